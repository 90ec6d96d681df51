#include "firmware/relative_download.h"

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/feature_query.h"
#include "base/shared_services.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "firmware/aif_files.h"
#include "firmware/download_mailbox_layout.h"
#include "firmware/image_layout.h"
#include "firmware/program_id_tables.h"
#include "firmware/signed_images.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

namespace dl = firmware::down_load;
using fc::ProgramId;

constexpr uint32_t kRefusedFamily = 0xF300;
constexpr uint32_t kSignedFamily = 0xF180;
constexpr uint32_t kVpdRecordVersion = 1;
constexpr uint32_t kTestProgram = 0;

/* How the VPD program-type list judged the program. */
enum class VpdVerdict { kNoList, kNamed, kNotNamed };

ProgramId HeaderId(const uint32_t (&header)[firmware::kPrgHeaderWords]) { return {{header[1], header[2]}}; }

VpdVerdict JudgeByVpd(uint32_t board, const ProgramId& id) {
  char list[256];
  firmware::VpdProgramTypes(board, list);
  if (list[0] == '\0') return VpdVerdict::kNoList;
  const uint8_t type = static_cast<uint8_t>(fc::ProgramType(id));
  return checkVPDProgType(list, type, ProgramIdByte(id.word[0])) == 0 ? VpdVerdict::kNamed : VpdVerdict::kNotNamed;
}

/* The program-id tables' judgement of a program by its type. */
uint32_t JudgeByTables(uint32_t family, const ProgramId& id, uint8_t pSeries) {
  switch (fc::ProgramType(id)) {
    case kTestProgram: return RM_STATUS_OK;
    case fc::kProgramFunctional: return CheckFuncFwPrg(family, &id, pSeries);
    case fc::kProgramBootBios: return CheckBootBiosPrg(family, &id, pSeries);
    case fc::kProgramSli1: return CheckSli1Prg(family, &id, pSeries);
    case fc::kProgramSli2: return CheckSli2Prg(family, &id, pSeries);
    case fc::kProgramSli3: return CheckSli3Prg(family, &id, pSeries);
    default: return RM_STATUS_ERROR_FW_PROGRAM_TYPE;
  }
}

/* Whether the program may go to this adapter: steps before any byte of
 * it is sent. The file stands after the header. */
uint32_t CheckProgram(uint32_t board, FILE* f, const uint32_t (&header)[firmware::kPrgHeaderWords], uint8_t* zeroize) {
  const ProgramId id = HeaderId(header);
  const uint32_t family = AdapterFamily(board);
  if (family == kRefusedFamily) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  const uint8_t pSeries = firmware::PSeriesPort(board) ? 1 : 0;
  const VpdVerdict vpd = JudgeByVpd(board, id);
  LOG_FIRMWARE_DIAG("[StartRelativeDownload] pSeries: %u, VPD verdict: %d\n", pSeries, static_cast<int>(vpd));
  if (pSeries == 0 && vpd == VpdVerdict::kNotNamed && fc::ProgramType(id) != kTestProgram)
    return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  if (vpd != VpdVerdict::kNamed)
    if (const uint32_t status = JudgeByTables(family, id, pSeries); status != RM_STATUS_OK) return status;
  if (family != kSignedFamily) return RM_STATUS_OK;
  if (fc::ProgramType(id) == fc::kProgramBootBios) return ValidateHolvickOrPyrrinBootProgId(f, family);
  uint8_t noZeroize = 0;
  return AuthenticatePRG(board, f, header, zeroize != nullptr ? zeroize : &noZeroize);
}

uint32_t Failed(const fc::MailboxView& mb, uint32_t result) {
  gErrorData = {mb.Command(), mb.Status()};
  return result;
}

uint32_t Erase(uint32_t board, const ProgramId& id, uint32_t length) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(dl::kCommand);
  for (unsigned shift : {dl::kMethodShift, dl::kUpdateFlashShift, dl::kEraseShift})
    mb.SetBits<dl::kFlags>(shift, dl::kBit);
  mb.Set<dl::kLength>(length);
  mb.Set<dl::kIdWord0>(id.word[0]);
  mb.Set<dl::kIdWord1>(id.word[1]);
  LOG_FIRMWARE_DIAG("\n[StartRelativeDownload] *** CALLING ERASE_FLASH...");
  const uint32_t result = IssueMboxWithRetry(board, mb.Record(), dl::kEraseWords, dl::kEraseReplyBytes);
  if (result != RM_STATUS_OK) {
    const bool noRoom = result == dl::kStatusNoFlash || mb.Status() == dl::kStatusNoFlash;
    return Failed(mb, noRoom ? uint32_t{RM_STATUS_ERROR_FLASH_NO_ROOM} : result);
  }
  LOG_FIRMWARE_DIAG("[StartRelativeDownload] *** DONE ERASE_FLASH (board:0x%x)...", board);
  return RM_STATUS_OK;
}

/* One piece of the image, the last when `last`. */
uint32_t SendPiece(uint32_t board, const uint8_t* bytes, std::size_t size, bool swap, bool absolute, bool last) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(dl::kCommand);
  mb.SetBits<dl::kFlags>(dl::kMethodShift, dl::kBit);
  mb.SetBits<dl::kFlags>(dl::kUpdateFlashShift, dl::kBit);
  if (absolute) mb.SetBits<dl::kFlags>(dl::kAbsoluteShift, dl::kBit);
  if (last) {
    LOG_FIRMWARE_DIAG("[StartRelativeDownload] Setting load_cmplt bit to 1.  *Last packet*\n");
    mb.SetBits<dl::kFlags>(dl::kLoadCompleteShift, dl::kBit);
  }
  mb.Set<dl::kLength>(static_cast<uint32_t>(size));
  mb.Set<dl::kDataOffset>(dl::kDataAt);
  uint8_t data[dl::kPieceBytes] = {};
  if (swap)
    firmware::PutHostWords(data, bytes, size);
  else
    std::memcpy(data, bytes, size);
  mb.CopyIn<dl::kData>(data, size);
  const uint32_t result = IssueMboxWithRetry(board, mb.Record(), dl::kProgramWords, dl::kProgramReplyBytes);
  if (result == RM_STATUS_OK) return RM_STATUS_OK;
  return Failed(mb, mb.Status() == dl::kStatusSignatureRefused ? uint32_t{RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED}
                                                              : result);
}

uint32_t SendImage(uint32_t board, FILE* f, uint32_t length, bool swap, bool absolute) {
  LOG_FIRMWARE_DIAG("[StartRelativeDownload] *** CALLING PROGRAM_FLASH (board:0x%x)...", board);
  for (uint32_t remaining = length; remaining > 0;) {
    const auto size = static_cast<uint32_t>(std::min<std::size_t>(remaining, dl::kPieceBytes));
    uint8_t bytes[dl::kPieceBytes];
    if (std::fread(bytes, 1, size, f) != size) return RM_STATUS_ERROR_FW_FILE_READ;
    remaining -= size;
    if (const uint32_t status = SendPiece(board, bytes, size, swap, absolute, remaining == 0); status != RM_STATUS_OK)
      return status;
  }
  LOG_FIRMWARE_DIAG("[StartRelativeDownload] *** DONE PROGRAM_FLASH (board: 0x%x)...", board);
  return RM_STATUS_OK;
}

/* Erases and programs the image that starts at `start`. */
uint32_t WriteProgram(uint32_t board, FILE* f, uint64_t start, const ProgramId& id, uint32_t length, uint16_t eraseMode,
                      bool swap, bool absolute) {
  // An image shorter than its header cannot be one that folds.
  if (length < firmware::kPrgHeaderBytes) return RM_STATUS_ERROR_FW_CHECKSUM;
  if (!firmware::SeekFile(f, start)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (ValidateFileChecksum(f, length / firmware::kWordBytes - 1) != 0) return RM_STATUS_ERROR_FW_CHECKSUM;
  GetAdapterState(board);  // polled once, as the adapter expects; the state is not used
  if (eraseMode == firmware::kEraseBeforeProgram)
    if (const uint32_t status = Erase(board, id, length); status != RM_STATUS_OK) return status;
  if (!firmware::SeekFile(f, start)) return RM_STATUS_ERROR_FW_FILE_READ;
  return SendImage(board, f, length, swap, absolute);
}

/* The wakeup step of a checked-only program: its slot in the caller's
 * record, nothing sent. */
void SetSlotOnly(const ProgramId& id, fc::WakeupParms* record) {
  if (record == nullptr) return;
  if (ProgramId* slot = fc::WakeupSlot(*record, fc::ProgramType(id)); slot != nullptr) *slot = id;
}

void AppendId(const ProgramId& id, uint32_t* idList, uint8_t* idCount) {
  if (idList == nullptr || idCount == nullptr || *idCount >= firmware::kAbsoluteIdListEntries) return;
  std::memcpy(idList + 2 * *idCount, &id, sizeof id);
  ++*idCount;
}

uint32_t NameInWakeup(uint32_t board, const ProgramId& id, fc::WakeupParms* wakeup, bool absolute, bool written,
                      uint32_t* idList, uint8_t* idCount) {
  if (absolute) {
    if (!written)
      SetSlotOnly(id, wakeup);
    else if (wakeup != nullptr)
      UpdateTempWakeupParms(board, &id, wakeup);  // a type without a slot is no failure here
    AppendId(id, idList, idCount);
    return RM_STATUS_OK;
  }
  if (!written) {
    SetSlotOnly(id, wakeup);
    return RM_STATUS_OK;
  }
  const uint32_t status = UpdateWakeupParms(board, &id);
  return status == RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE ? uint32_t{RM_STATUS_OK} : status;
}

}  // namespace

namespace firmware {

bool PSeriesPort(uint32_t board) {
  HBA_NAME name{};
  uint32_t answer = 0;
  return CvnGetWwpn(board, &name) == 0 && AskHbaFeature(name, FEATURE_TAG_IBM_PSERIES, &answer) == 0 && answer == 1;
}

void VpdProgramTypes(uint32_t board, char (&list)[256]) {
  list[0] = '\0';
  VRK_VPD record{};
  record.version = kVpdRecordVersion;
  if (CVNVRKGetVPD(static_cast<int>(board), &record) != 0) return;
  static_assert(sizeof record.programType == sizeof list);
  std::memcpy(list, record.programType, sizeof list);
  list[sizeof list - 1] = '\0';
}

void PutHostWords(uint8_t* dst, const uint8_t* src, std::size_t size) {
  std::memcpy(dst, src, size);
  for (std::size_t at = 0; at + kWordBytes <= size; at += kWordBytes) {
    const uint32_t word = FileWord(src + at);
    std::memcpy(dst + at, &word, sizeof word);
  }
}

}  // namespace firmware

uint32_t StartRelativeDownload(uint32_t board, uint16_t eraseMode, uint16_t swap, FILE* f, fc::WakeupParms* wakeup,
                               uint8_t absolute, uint32_t* idList, uint8_t* idCount, uint8_t download,
                               uint8_t* zeroize) {
  if (f == nullptr) return RM_STATUS_ERROR;
  const std::optional<uint64_t> start = firmware::FilePosition(f);
  if (!start) return RM_STATUS_ERROR_FW_FILE_READ;
  uint32_t header[firmware::kPrgHeaderWords];
  if (const uint32_t status = ReadPRGImageHeader(f, header); status != RM_STATUS_OK) return status;
  if (ValidateChecksum(&header[1], &header[firmware::kPrgHeaderWords - 1]) != 0) return RM_STATUS_ERROR_FW_CHECKSUM;
  if (const uint32_t status = CheckProgram(board, f, header, zeroize); status != RM_STATUS_OK) return status;
  const ProgramId id = HeaderId(header);
  if (download != 0) {
    const uint64_t programStart = absolute != 0 ? *start : 0;
    const uint32_t status = WriteProgram(board, f, programStart, id, header[firmware::kPrgWordLength], eraseMode,
                                         swap == firmware::kSwapWords, absolute != 0);
    if (status != RM_STATUS_OK) return status;
  }
  return NameInWakeup(board, id, wakeup, absolute != 0, download != 0, idList, idCount);
}
