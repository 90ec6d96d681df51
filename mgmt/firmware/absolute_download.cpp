#include "firmware/absolute_download.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "fc/inventory/board_map.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "firmware/absolute_mailbox_layout.h"
#include "firmware/aif_files.h"
#include "firmware/download_mailbox_layout.h"
#include "firmware/flash_cleanup.h"
#include "firmware/image_layout.h"
#include "firmware/program_id_tables.h"
#include "firmware/relative_download.h"
#include "firmware/signed_images.h"
#include "firmware/wakeup_images.h"
#include "mavrik/status.h"

namespace {

namespace dl = firmware::down_load;
namespace sm = firmware::load_sm;
namespace la = firmware::load_area;
using firmware::AifHeader;
using fc::ProgramId;
using fc::WakeupParms;

constexpr uint32_t kSignedFamily = 0xF180;
constexpr uint32_t kPieceBytes = 64;
/* Bit 31 of a DWC word: a bitmap word first, erased flash or no program
 * length later. */
constexpr uint32_t kNotALength = 0x80000000u;

uint32_t Failed(const fc::MailboxView& mb, uint32_t result) {
  gErrorData = {mb.Command(), mb.Status()};
  return result;
}

uint64_t CheckWordBytes(int checksumType) {
  return checksumType == static_cast<int>(kChecksumWords) ? firmware::kWordBytes : uint32_t{RM_STATUS_OK};
}

uint32_t ReadAifHeader(FILE* f, AifHeader* out) {
  uint32_t words[firmware::kAifHeaderWords];
  const uint32_t status = firmware::ReadFileWords(f, words, firmware::kAifHeaderWords);
  if (status == RM_STATUS_OK) std::memcpy(out, words, sizeof *out);
  return status;
}

/* Reads the next piece of at most kPieceBytes. */
bool ReadPiece(FILE* f, uint8_t (&bytes)[kPieceBytes], uint32_t size) {
  return std::fread(bytes, 1, size, f) == size;
}

// ---- LOAD_SM: single-area images of the families without an expansion ROM

/* The region an absolute image of the family may be based at. */
uint32_t RegionSize(uint32_t family) { return family == 0xF980 || family == 0xF098 ? 0x40000 : 0x20000; }

/* The bytes erased for an image based at `imagebase`. */
uint64_t EraseLength(uint32_t imagebase, uint64_t imageLength) {
  if (imagebase == 0x20000) return 0x50000;
  if (imagebase == 0x40000) return 0x140000;
  return imageLength;
}

/* The initial-load program id bytes a family takes from an image based at
 * its region. Families without a row take any. */
struct InitialLoadRule {
  uint32_t family;
  bool versionRule;
  std::vector<uint8_t> ids;
};
const InitialLoadRule kInitialLoadRules[] = {
    {0x1AE5, false, {0x01, 0x02, 0x09, 0x80}}, {0xF700, false, {0x11, 0x12, 0x90}},
    {0xF800, true, {0x21, 0x22, 0x23, 0xA0}},  {0xF802, false, {0x21, 0x22, 0x23, 0xA0}},
    {0xF085, false, {0xB0}},                   {0xF900, false, {0x41, 0x42, 0x43, 0xC0}},
    {0xF095, false, {0xD0}},
};

/* The device an image based at 0 must be built for, by family. */
struct OwnDevice {
  uint32_t family;
  uint32_t device;
};
constexpr OwnDevice kOwnDevices[] = {{0xF300, 0xF300}, {0x1AE5, 0x1AE5}, {0xF700, 0xF700}, {0xF800, 0xF800},
                                     {0xF900, 0xF900}, {0xF085, 0xF085}, {0xF095, 0xF095}, {0xF802, 0xF800}};
constexpr uint32_t kVersionRuleFamily = 0xF800;

/* The initial-load word 0 of the record the image would give (0 when it
 * names none); a failure of the build other than "none found". */
uint32_t BuiltInitialLoad(uint32_t board, FILE* f, WakeupParms* built, bool* found, uint32_t* word0) {
  if (!firmware::SeekFile(f, 0)) return RM_STATUS_ERROR_FW_FILE_READ;
  uint32_t header[firmware::kAifHeaderWords];
  const uint32_t status = BuildWakeupParms(board, f, header, built);
  if (status != 0 && status != 1) return status;
  *found = status == 1;
  *word0 = *found ? built->initialLoad.word[0] : uint32_t{RM_STATUS_OK};
  return RM_STATUS_OK;
}

uint32_t CheckInitialLoad(uint32_t board, FILE* f, uint32_t family) {
  WakeupParms built{};
  bool found = false;
  uint32_t word0 = 0;
  if (const uint32_t status = BuiltInitialLoad(board, f, &built, &found, &word0); status != RM_STATUS_OK)
    return status;
  for (const InitialLoadRule& rule : kInitialLoadRules) {
    if (rule.family != family) continue;
    if (rule.versionRule && ProgramVersionRefused(family, word0)) return RM_STATUS_ERROR_FW_VERSION;
    const uint8_t id = ProgramIdByte(word0);
    return std::find(rule.ids.begin(), rule.ids.end(), id) != rule.ids.end() ? uint32_t{RM_STATUS_OK}
                                                                               : RM_STATUS_ERROR_FW_INCOMPATIBLE;
  }
  return RM_STATUS_OK;
}

uint32_t CheckOwnDevice(uint32_t board, FILE* f, uint32_t family) {
  for (const OwnDevice& own : kOwnDevices) {
    if (own.family != family) continue;
    if (GetAbsImageType(f, nullptr) != own.device) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
    if (family != kVersionRuleFamily) return RM_STATUS_OK;
    WakeupParms built{};
    bool found = false;
    uint32_t word0 = 0;
    if (const uint32_t status = BuiltInitialLoad(board, f, &built, &found, &word0); status != RM_STATUS_OK)
      return status;
    return found && ProgramVersionRefused(family, word0) ? RM_STATUS_ERROR_FW_VERSION : uint32_t{RM_STATUS_OK};
  }
  return RM_STATUS_OK;
}

uint32_t LoadSmErase(uint32_t board, uint32_t address) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(sm::kCommand);
  for (unsigned shift : {dl::kMethodShift, dl::kUpdateFlashShift, dl::kEraseShift})
    mb.SetBits<sm::kFlags>(shift, dl::kBit);
  mb.Set<sm::kAddress>(address);
  mb.Set<sm::kLength>(sm::kEraseBlockBytes);
  const uint32_t result = IssueMboxWithRetry(board, mb.Record(), sm::kEraseWords, sm::kEraseReplyBytes);
  return result == RM_STATUS_OK ? uint32_t{RM_STATUS_OK} : Failed(mb, result);
}

uint32_t LoadSmProgram(uint32_t board, uint32_t address, const uint8_t* bytes, uint32_t size, bool last) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(sm::kCommand);
  mb.SetBits<sm::kFlags>(dl::kMethodShift, dl::kBit);
  mb.SetBits<sm::kFlags>(dl::kUpdateFlashShift, dl::kBit);
  if (last) mb.SetBits<sm::kFlags>(dl::kLoadCompleteShift, dl::kBit);
  mb.Set<sm::kAddress>(address);
  mb.Set<sm::kLength>(size);
  mb.Set<sm::kDataOffset>(static_cast<uint32_t>(sm::kData.offset));
  uint8_t data[kPieceBytes] = {};
  firmware::PutHostWords(data, bytes, size);
  mb.CopyIn<sm::kData>(data, size);
  const uint32_t result = IssueMboxWithRetry(board, mb.Record(), sm::kProgramWords, sm::kProgramReplyBytes);
  return result == RM_STATUS_OK ? uint32_t{RM_STATUS_OK} : Failed(mb, result);
}

/* Erases and programs the image that follows the header. */
uint32_t WriteSingleImage(uint32_t board, FILE* f, uint32_t imagebase, uint64_t imageLength) {
  const uint64_t end = imagebase + EraseLength(imagebase, imageLength);
  LOG_FIRMWARE_DIAG("[StartAbsDownload] erasing 0x%x to 0x%llx\n", imagebase, static_cast<unsigned long long>(end));
  for (uint64_t block = imagebase; block < end; block += sm::kEraseBlockBytes)
    if (const uint32_t status = LoadSmErase(board, static_cast<uint32_t>(block)); status != RM_STATUS_OK)
      return status;
  for (uint64_t done = 0; done < imageLength;) {
    const auto size = static_cast<uint32_t>(std::min<uint64_t>(imageLength - done, kPieceBytes));
    uint8_t bytes[kPieceBytes];
    if (!ReadPiece(f, bytes, size)) return RM_STATUS_ERROR_FW_FILE_READ;
    const bool last = done + size == imageLength;
    if (const uint32_t status = LoadSmProgram(board, static_cast<uint32_t>(imagebase + done), bytes, size, last);
        status != RM_STATUS_OK)
      return status;
    done += size;
  }
  return RM_STATUS_OK;
}

// ---- LOAD_AREA: the areas of a 2 MB layout

struct AreaAnswer {
  uint8_t progress = 0;
  uint32_t address = 0;
};

/* One LOAD_AREA exchange; `data` null for the erase steps. */
uint32_t LoadArea(uint32_t board, uint8_t step, uint8_t area, uint32_t address, uint32_t length,
                  const uint8_t* data, bool last, AreaAnswer* answer) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(la::kCommand);
  const bool erase = data == nullptr;
  if (erase) {
    mb.SetBits<la::kFlags>(dl::kUpdateFlashShift, dl::kBit);
    mb.SetBits<la::kFlags>(dl::kEraseShift, dl::kBit);
  } else {
    mb.SetBits<la::kFlags>(dl::kMethodShift, dl::kBit);
    mb.SetBits<la::kFlags>(dl::kUpdateFlashShift, dl::kBit);
    if (last) mb.SetBits<la::kFlags>(dl::kLoadCompleteShift, dl::kBit);
    mb.Set<la::kDataOffset>(static_cast<uint32_t>(la::kData.offset));
    uint8_t host[kPieceBytes] = {};
    firmware::PutHostWords(host, data, length);
    mb.CopyIn<la::kData>(host, length);
  }
  mb.Set<la::kStep>(step);
  mb.Set<la::kArea>(area);
  mb.Set<la::kAddress>(address);
  mb.Set<la::kLength>(length);
  const uint32_t result =
      erase ? IssueMboxWithRetry(board, mb.Record(), la::kEraseWords, la::kEraseReplyBytes)
            : IssueMboxWithRetry(board, mb.Record(), la::kDownloadWords, la::kDownloadReplyBytes);
  if (result != RM_STATUS_OK) {
    const bool refused = !erase && mb.Status() == dl::kStatusSignatureRefused;
    return Failed(mb, refused ? uint32_t{RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED} : result);
  }
  answer->progress = mb.Get<la::kProgress>();
  answer->address = mb.Get<la::kAddress>();
  return RM_STATUS_OK;
}

/* StartFlashErase, then ContinueFlashErase at the answer's address until
 * the adapter reports the erase finished. */
uint32_t EraseArea(uint32_t board, const AifHeader& h) {
  const auto area = static_cast<uint8_t>(h.Area_ID);
  AreaAnswer answer;
  uint32_t status = LoadArea(board, la::kStartFlashErase, area, h.imagebase, h.Area_Size, nullptr, false, &answer);
  for (uint32_t steps = 0; status == RM_STATUS_OK && answer.progress != la::kEraseDone; ++steps) {
    if (steps == firmware::kMaxEraseSteps) return RM_STATUS_ERROR_EXP_ROM_ERASE;
    status = LoadArea(board, la::kContinueFlashErase, area, answer.address, h.Area_Size, nullptr, false, &answer);
  }
  return status;
}

/* The image in pieces while the adapter asks for the next one. An adapter
 * that stops asking before the last piece, even with "download finished",
 * has not taken the image whole: a failure. */
uint32_t DownloadArea(uint32_t board, FILE* f, const AifHeader& h, uint64_t imageLength) {
  const auto area = static_cast<uint8_t>(h.Area_ID);
  AreaAnswer answer;
  uint32_t address = h.imagebase;
  uint64_t done = 0;
  while (done < imageLength) {
    if (done > 0) {
      if (answer.progress != la::kNextPiece) break;
      if (answer.address != address) {
        std::printf("Next Address Mismatched!!!\n");
        address = answer.address;
      }
    }
    const auto size = static_cast<uint32_t>(std::min<uint64_t>(imageLength - done, kPieceBytes));
    uint8_t bytes[kPieceBytes];
    if (!ReadPiece(f, bytes, size)) return RM_STATUS_ERROR_FW_FILE_READ;
    const bool last = done + size == imageLength;
    const uint8_t step = last ? la::kCmdEndDownload : la::kCmdDownload;
    if (const uint32_t status = LoadArea(board, step, area, address, size, bytes, last, &answer);
        status != RM_STATUS_OK)
      return status;
    done += size;
    address += size;
  }
  if (done < imageLength) return RM_STATUS_ERROR_EXP_ROM_ERASE;
  return answer.progress == la::kDownloadDone ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_EXP_ROM_ERASE;
}

/* What one area's run works with. */
struct AreaRun {
  uint32_t board;
  int fileKind;
  FILE* f;
  uint64_t afterHeader;
  const uint32_t* words;
  WakeupParms* record;
  uint32_t* idList;
  uint8_t* idCount;
  uint8_t robust;
  uint8_t* zeroize;
};

uint32_t CheckAwcArea(const AreaRun& run, const AifHeader& h, bool* skip) {
  const uint32_t family = AdapterFamily(run.board);
  if (run.fileKind == kFileKindAll) {
    uint32_t running = 0;
    if (DumpMemory(run.board, &running, firmware::kRunningAwcVersionAt, 1) != RM_STATUS_OK)
      return RM_STATUS_ERROR_FW_AWC_VERSION_READ;
    if (running == h.AVersion && SkipAWC(run.board, GetAbsImageType(run.f, nullptr)) == 0) {
      *skip = true;
      return RM_STATUS_OK;
    }
  }
  if (family != kSignedFamily) return RM_STATUS_OK;
  if (!firmware::SeekFile(run.f, run.afterHeader)) return RM_STATUS_ERROR_FW_FILE_READ;
  uint8_t noZeroize = 0;
  return AuthenticateAWC(run.board, run.f, run.words, run.zeroize != nullptr ? run.zeroize : &noZeroize);
}

/* The checks of an area by its kind before it is written whole: a skipped
 * AWC answers *skip true; a DWC handled program by program answers *done
 * true with its result in *dwcResult. */
uint32_t CheckArea(const AreaRun& run, const AifHeader& h, bool* skip, bool* done, uint32_t* dwcResult) {
  const uint32_t family = AdapterFamily(run.board);
  uint8_t noZeroize = 0;
  uint8_t* zeroize = run.zeroize != nullptr ? run.zeroize : &noZeroize;
  if (!firmware::SeekFile(run.f, run.afterHeader)) return RM_STATUS_ERROR_FW_FILE_READ;
  switch (h.zinit_br) {
    case firmware::kAreaAwc: return CheckAwcArea(run, h, skip);
    case firmware::kAreaDwc:
      if (run.robust != 0) {
        *done = true;
        *dwcResult = ProcessDWCviaPRGs(run.board, run.f, run.words, run.record, run.idList, run.idCount, 1, zeroize);
        return RM_STATUS_OK;
      }
      if (family != kSignedFamily) return RM_STATUS_OK;
      return ProcessDWCviaPRGs(run.board, run.f, run.words, run.record, run.idList, run.idCount, 0, zeroize);
    case firmware::kAreaBwc:
      if (family != kSignedFamily) return RM_STATUS_OK;
      if (!firmware::SeekFile(run.f, run.afterHeader + firmware::kPrgHeaderBytes)) return RM_STATUS_ERROR_FW_FILE_READ;
      return ValidateHolvickOrPyrrinBootProgId(run.f, family);
    case firmware::kAreaFwc: return family == kSignedFamily ? AuthenticateFWC(run.board, run.f, zeroize) : uint32_t{RM_STATUS_OK};
    default: return RM_STATUS_ERROR_ILLEGAL_INDEX;
  }
}

// ---- DWC areas program by program

/* Hands each program from `base` to `visit` (its offset and header) until
 * the walk ends: the end of the file, a read or seek failure, a length
 * word of erased flash or one below a header, or the tag of a BWC area.
 * Returns 0 at the end, else the first non-zero answer of `visit`. */
uint32_t WalkDwcPrograms(FILE* f, uint64_t base,
                         const std::function<uint32_t(uint64_t, const uint32_t (&)[firmware::kPrgHeaderWords])>& visit) {
  for (;;) {
    if (!firmware::SeekFile(f, base)) return RM_STATUS_OK;
    uint32_t header[firmware::kPrgHeaderWords];
    if (ReadPRGImageHeader(f, header) != RM_STATUS_OK) return RM_STATUS_OK;
    const uint32_t length = header[firmware::kPrgWordLength];
    if ((length & kNotALength) != 0 || header[firmware::kPrgWordFlags] == firmware::kAreaBwc) return RM_STATUS_OK;
    // A length below one header would visit the same program again.
    if (length < firmware::kPrgHeaderBytes) return RM_STATUS_OK;
    if (const uint32_t status = visit(base, header); status != RM_STATUS_OK) return status;
    base += length;
  }
}

/* A program's header and image fold to 0 and lie within the file. */
uint32_t FoldProgram(FILE* f, uint64_t at, const uint32_t (&header)[firmware::kPrgHeaderWords],
                     uint64_t fileSize) {
  if (ValidateChecksum(&header[1], &header[firmware::kPrgHeaderWords - 1]) != 0) return RM_STATUS_ERROR_FW_CHECKSUM;
  const uint32_t length = header[firmware::kPrgWordLength];
  if (at + length > fileSize) return RM_STATUS_ERROR_FW_IMAGE_EOF;
  return FoldsToZero(f, at, length / firmware::kWordBytes) ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_CHECKSUM;
}

/* What the DWC walk does after one program's download: 0 goes on. */
std::optional<uint32_t> DecideProgram(uint32_t result) {
  switch (result) {
    case RM_STATUS_OK:
    case RM_STATUS_ERROR_FW_FILE_READ:
    case RM_STATUS_ERROR_FW_IMAGE_EOF:
    case RM_STATUS_ERROR_FW_FILE_OFFSET:
    case RM_STATUS_ERROR_FW_INCOMPATIBLE:
    case RM_STATUS_ERROR_FW_CHECKSUM:
    case RM_STATUS_ERROR_FW_PROGRAM_TYPE: return RM_STATUS_OK;
    case RM_STATUS_ERROR_FLASH_NO_ROOM: return RM_STATUS_ERROR_FW_NO_FLASH;
    case RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED: return RM_STATUS_ERROR_FW_SIGNATURE_CHECK;
    case RM_STATUS_ERROR_FW_UNSIGNED: return RM_STATUS_ERROR_FW_UNSIGNED;
    case kDownloadKekFailed: return RM_STATUS_ERROR;
    default: return std::nullopt;  // tried once more
  }
}

bool SameRecord(const WakeupParms& a, const WakeupParms& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void LogRecords(const WakeupParms& before, const WakeupParms& after) {
  const struct {
    const char* name;
    ProgramId WakeupParms::*slot;
  } slots[] = {{"Initial", &WakeupParms::initialLoad}, {"B. Bios", &WakeupParms::boot_bios_wd},
               {"SLI-1", &WakeupParms::sli1_prog_id},  {"SLI-2", &WakeupParms::sli2_prog_id},
               {"SLI-3", &WakeupParms::sli3_prog_id},  {"eROM", &WakeupParms::EROM_prog_wd}};
  for (const auto& s : slots)
    LOG_FIRMWARE_DIAG("[StartAbsDownload2Mb] %-8s old %08x %08x new %08x %08x\n", s.name, (before.*s.slot).word[0],
                      (before.*s.slot).word[1], (after.*s.slot).word[0], (after.*s.slot).word[1]);
}

/* Robust mode: off only on the signed family for an `.all` or `.dwc` file
 * when a current initial-load, SLI-2 or SLI-3 program is a large one. */
bool RobustMode(uint32_t family, int fileKind, const WakeupParms& current) {
  if (family != kSignedFamily || (fileKind != kFileKindAll && fileKind != firmware::kFileKindDwc)) return true;
  for (const ProgramId* id : {&current.initialLoad, &current.sli2_prog_id, &current.sli3_prog_id})
    if (IsLargeSizePyrrinDwcPrg(id->word[0]) != 0) return false;
  return true;
}

/* Without robust mode the download starts from a record naming only the
 * boot BIOS. */
void ClearForNonRobust(WakeupParms* working) {
  WakeupParms cleared{};
  cleared.boot_bios_wd = working->boot_bios_wd;
  cleared.EROM_prog_wd = working->EROM_prog_wd;
  *working = cleared;
}

/* Deletes the flash programs the download made obsolete. Every program the
 * new record names is kept, the record's slots first (a keep id decides
 * for its type and id byte), then the programs the download wrote. */
void DeleteObsolete(uint32_t board, const WakeupParms& record, const uint32_t* idList, uint8_t idCount) {
  std::vector<ProgramId> keep;
  for (const ProgramId* slot : {&record.initialLoad, &record.boot_bios_wd, &record.sli1_prog_id, &record.sli2_prog_id,
                                &record.sli3_prog_id, &record.sli4_prog_id, &record.EROM_prog_wd})
    if (!fc::IsEmptySlot(*slot)) keep.push_back(*slot);
  for (uint8_t n = 0; n < std::min(idCount, firmware::kAbsoluteIdListEntries); ++n) {
    ProgramId id;
    std::memcpy(&id, idList + 2 * n, sizeof id);
    keep.push_back(id);
  }
  DeleteOldPRGs(board, keep.data(), static_cast<uint8_t>(keep.size()));
}

/* The areas from the file's start. */
uint32_t RunAreas(uint32_t board, int fileKind, FILE* f, int checksumType, WakeupParms* working, uint32_t* idList,
                  uint8_t* idCount, uint8_t robust, uint8_t* zeroize) {
  const std::optional<uint64_t> size = firmware::FileSize(f);
  if (!size || !firmware::SeekFile(f, 0)) return RM_STATUS_ERROR_FW_FILE_READ;
  for (uint64_t running = 0;;) {
    const uint64_t areaOffset = running;
    AifHeader h;
    const uint32_t read = ReadAifHeader(f, &h);
    if (read == RM_STATUS_ERROR_FW_IMAGE_EOF) return RM_STATUS_OK;
    if (read != RM_STATUS_OK) return RM_STATUS_ERROR_FW_FILE_READ;
    if (h.compress_br != firmware::kAifNoCompression) return RM_STATUS_OK;
    running += firmware::kAifHeaderBytes + uint64_t{h.rosize} + CheckWordBytes(checksumType);
    if (areaOffset > static_cast<uint64_t>(LONG_MAX)) return RM_STATUS_ERROR_FW_FILE_READ;
    const uint32_t status = ProcessLoadAreaAbs2Mb(board, fileKind, 0, f, static_cast<long>(areaOffset), checksumType,
                                                  working, idList, idCount, robust, zeroize);
    if (status != RM_STATUS_OK) {
      std::printf("Error %08lx\n", static_cast<unsigned long>(status));
      return status;
    }
    if (!firmware::SeekFile(f, running)) return RM_STATUS_ERROR_FW_FILE_READ;
    if (running >= *size) {
      GetAdapterState(board);  // polled once after the last area; the state is not used
      return RM_STATUS_OK;
    }
  }
}

}  // namespace

uint32_t StartAbsDownload(uint32_t board, FILE* f, int checksumType) {
  if (f == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t family = AdapterFamily(board);
  AifHeader h;
  if (!firmware::SeekFile(f, 0) || ReadAifHeader(f, &h) != RM_STATUS_OK) return RM_STATUS_ERROR_FW_FILE_READ;
  const uint64_t imageLength = uint64_t{h.rosize} + h.rwsize;
  const uint64_t total = imageLength + firmware::kAifHeaderBytes + CheckWordBytes(checksumType);
  if (h.imagebase != 0 && h.imagebase != RegionSize(family)) return RM_STATUS_ERROR_FW_IMAGE_BASE;
  const std::optional<uint64_t> size = firmware::FileSize(f);
  if (!size) return RM_STATUS_ERROR_FW_FILE_READ;
  if (*size < total) return RM_STATUS_ERROR_FW_IMAGE_EOF;
  const uint32_t check = h.imagebase != 0 ? CheckInitialLoad(board, f, family) : CheckOwnDevice(board, f, family);
  if (check != RM_STATUS_OK) return check;
  WakeupParms record{};
  bool found = false;
  uint32_t word0 = 0;
  if (const uint32_t status = BuiltInitialLoad(board, f, &record, &found, &word0); status != RM_STATUS_OK)
    return status;
  if (checksumType == static_cast<int>(kChecksumWords) && !FoldsToZero(f, 0, total / firmware::kWordBytes))
    return RM_STATUS_ERROR_FW_CHECKSUM;
  if (!firmware::SeekFile(f, firmware::kAifHeaderBytes)) return RM_STATUS_ERROR_FW_FILE_READ;
  GetAdapterState(board);  // polled once, as the adapter expects; the state is not used
  if (const uint32_t status = WriteSingleImage(board, f, h.imagebase, imageLength); status != RM_STATUS_OK)
    return status;
  return found ? UpdateAbsWakeupParms(board, &record) : uint32_t{RM_STATUS_OK};
}

uint32_t StartAbsDownload2Mb(uint32_t board, int fileKind, FILE* f, int checksumType, uint32_t* idList,
                             uint8_t* idCount, uint8_t* zeroize) {
  if (f == nullptr || idList == nullptr || idCount == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char vpdList[256];
  firmware::VpdProgramTypes(board, vpdList);
  uint8_t verified = firmware::PSeriesPort(board) ? 1 : uint32_t{RM_STATUS_OK};
  const uint32_t family = AdapterFamily(board);
  uint32_t allKind = 0;
  if (!firmware::SeekFile(f, 0)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (const uint32_t status = CheckWindrelImageFile(family, fileKind, f, checksumType, &allKind, vpdList, &verified);
      status != RM_STATUS_OK)
    return status;
  if (!firmware::SeekFile(f, 0)) return RM_STATUS_ERROR_FW_FILE_READ;
  WakeupParms old{};
  if (ReadWakeupParms(board, &old) != RM_STATUS_OK) return RM_STATUS_ERROR_MAILBOX_COMMAND;
  WakeupParms working = old;
  const bool robust = RobustMode(family, fileKind, old);
  if (!robust) {
    LOG_FIRMWARE_DIAG("[StartAbsDownload2Mb] non-robust download. Reseting WakeUps (before downloading)\n");
    ClearForNonRobust(&working);
  }
  if (const uint32_t status = RunAreas(board, fileKind, f, checksumType, &working, idList, idCount, robust ? 1 : 0,
                                       zeroize);
      status != RM_STATUS_OK)
    return status;
  if (SameRecord(working, old)) return RM_STATUS_OK;
  LogRecords(old, working);
  if (const uint32_t status = UpdateAbsWakeupParms(board, &working); status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("Update Wakeup Parameters Error %08x\n", status);
    return status;
  }
  if (*idCount > 0 && robust) DeleteObsolete(board, working, idList, *idCount);
  return RM_STATUS_OK;
}

uint32_t ProcessLoadAreaAbs2Mb(uint32_t board, int fileKind, uint32_t /*reserved*/, FILE* f, long areaOffset,
                               int checksumType, WakeupParms* record, uint32_t* idList, uint8_t* idCount,
                               uint8_t robust, uint8_t* zeroize) {
  if (f == nullptr || record == nullptr || areaOffset < 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const auto start = static_cast<uint64_t>(areaOffset);
  uint32_t words[firmware::kAifHeaderWords];
  if (!firmware::SeekFile(f, start) || firmware::ReadFileWords(f, words, firmware::kAifHeaderWords) != RM_STATUS_OK)
    return RM_STATUS_ERROR_FW_FILE_READ;
  AifHeader h;
  std::memcpy(&h, words, sizeof h);
  const uint64_t imageLength = uint64_t{h.rosize} + h.rwsize;
  const uint64_t total = imageLength + firmware::kAifHeaderBytes + CheckWordBytes(checksumType);
  const std::optional<uint64_t> size = firmware::FileSize(f);
  if (!size) return RM_STATUS_ERROR_FW_FILE_READ;
  if (start + total > *size) return RM_STATUS_ERROR_FW_IMAGE_EOF;
  const AreaRun run{board, fileKind, f, start + firmware::kAifHeaderBytes, words, record, idList, idCount, robust,
                    zeroize};
  bool skip = false, done = false;
  uint32_t dwcResult = RM_STATUS_OK;
  if (const uint32_t status = CheckArea(run, h, &skip, &done, &dwcResult); status != RM_STATUS_OK) return status;
  if (skip) return RM_STATUS_OK;
  if (done) return dwcResult;
  if (checksumType == static_cast<int>(kChecksumWords) && !FoldsToZero(f, start, total / firmware::kWordBytes))
    return RM_STATUS_ERROR_FW_CHECKSUM;
  if (!firmware::SeekFile(f, run.afterHeader)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (GetAdapterState(board) != fc::kAdapterMailboxNotReady) GetAdapterState(board);
  if (const uint32_t status = EraseArea(board, h); status != RM_STATUS_OK) return status;
  if (const uint32_t status = DownloadArea(board, f, h, imageLength); status != RM_STATUS_OK) return status;
  if (h.zinit_br == firmware::kAreaBwc) BuildWakeupParms2Mb_BWC(board, fileKind, f, areaOffset, words, record);
  return RM_STATUS_OK;
}

uint32_t ProcessDWCviaPRGs(uint32_t board, FILE* f, const uint32_t* /*header*/, WakeupParms* record,
                           uint32_t* idList, uint8_t* idCount, uint8_t download, uint8_t* zeroize) {
  if (f == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t first = 0;
  const uint32_t read = firmware::ReadFileWords(f, &first, 1);
  if (read != RM_STATUS_OK) return read;
  const std::optional<uint64_t> after = firmware::FilePosition(f);
  const std::optional<uint64_t> size = firmware::FileSize(f);
  if (!after || !size) return RM_STATUS_ERROR_FW_FILE_READ;
  // A first word with bit 31 set is the area's bitmap word.
  const uint64_t base = (first & kNotALength) != 0 ? *after : *after - firmware::kWordBytes;
  // Every program folds before the first is erased: a corrupt file is
  // refused whole, not half written.
  if (const uint32_t status = WalkDwcPrograms(
          f, base, [&](uint64_t at, const uint32_t (&h)[firmware::kPrgHeaderWords]) {
            return FoldProgram(f, at, h, *size);
          });
      status != RM_STATUS_OK)
    return status;
  return WalkDwcPrograms(f, base, [&](uint64_t at, const uint32_t (&)[firmware::kPrgHeaderWords]) -> uint32_t {
    const auto once = [&] {
      if (!firmware::SeekFile(f, at)) return uint32_t{RM_STATUS_ERROR_FW_FILE_READ};
      return StartRelativeDownload(board, firmware::kEraseBeforeProgram, firmware::kSwapWords, f, record, 1, idList,
                                   idCount, download, zeroize);
    };
    const std::optional<uint32_t> decided = DecideProgram(once());
    if (decided) return *decided;
    LOG_FIRMWARE_DIAG("[ProcessDWCviaPRGs]One PRG failed the download (board: 0x%x). Retrying ...\n", board);
    return once();
  });
}

uint32_t SkipAWC(uint32_t board, uint32_t imageDevice) {
  struct Pair {
    std::vector<uint32_t> families;
    uint32_t device;
  };
  static const Pair kSameDevice[] = {
      {{0xF980, 0xF98D}, 0xF980},
      {{0xF098}, 0xF098},
      {{0xFA00, 0xFA0D, 0xFC00}, 0xFA00},
      {{0xF0A5, 0xFDA5}, 0xF0A5},
      {{0xF0A1}, 0xF0A1},
      {{0xFD00, 0xFD0D, 0xFC10, 0xFC1D, 0xFD11, 0xFD12}, 0xFD00},
      {{0xFE00, 0xFE0D, 0xFE04, 0xFC20, 0xFC2D, 0xFE11, 0xFE12}, 0xFE00},
      {{0xF0D5}, 0xF0D5},
      {{0xF0D1}, 0xF0D1},
      {{0xF0E5}, 0xF0E5},
      {{0xF0E1}, 0xF0E1},
      {{0xF0F5, 0xF0F6, 0xF0F7}, 0xF0F5},
      {{0xF100, 0xF104, 0xF10A, 0xF10B, 0xF111, 0xF112, 0xFC40, 0x338F}, 0xF100},
      {{0xF015}, 0xF015},
      {{0xF011}, 0xF011},
      {{0xF180}, 0xF180},
      {{0xFE05, 0xFED5}, 0xFE05},
      {{0xE100, 0xE10A, 0xE10C, 0xE131, 0xFC50}, 0xE100},
  };
  const uint32_t family = AdapterFamily(board);
  for (const Pair& p : kSameDevice) {
    if (p.device != imageDevice || std::find(p.families.begin(), p.families.end(), family) == p.families.end())
      continue;
    if (family != 0xF980 && family != 0xF098) std::printf("AWC in ALL with same Version, same ID: Skip!!!\n");
    return 0;
  }
  return 1;
}
