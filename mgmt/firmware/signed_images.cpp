#include "firmware/signed_images.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "base/paths.h"
#include "base/log.h"
#include "base/safe_file.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "firmware/image_layout.h"
#include "firmware/security_mailbox_layout.h"
#include "mavrik/log.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

KekEntry gADL_KEK_Data[kKekEntries];

namespace {

namespace sec = firmware::security_mailbox;
using firmware::FilePosition;
using firmware::SeekFile;

constexpr uint32_t kKekStepFailed = kDownloadKekFailed;
/* The block's distance from the end of the data that precedes it. */
constexpr int64_t kBlockBack = 268, kBlockBackShort = 264;
constexpr std::size_t kKeyFileMax = 4096;

/* The id texts of gADL_KEK_Data while it is loaded. */
char gKekIds[kKekEntries][kKekIdMax + 1];
/* Guards gADL_KEK_Data and gKekIds. */
std::mutex gKekLock;

void Wipe(void* bytes, std::size_t size) { explicit_bzero(bytes, size); }

/* gADL_KEK_Data filled from the key file for as long as this lives, wiped
 * after. */
class LoadedKeys {
 public:
  LoadedKeys() : lock_(gKekLock) {
    char text[kKeyFileMax];
    std::size_t used = 0;
    const int fd = safe_file::OpenPrivate(paths::kDownloadKeysFile, kKeyFileMax);
    if (fd >= 0) {
      ssize_t n;
      while (used < sizeof text && (n = read(fd, text + used, sizeof text - used)) > 0)
        used += static_cast<std::size_t>(n);
      close(fd);
      loaded_ = firmware::ParseDownloadKeys(std::string_view(text, used), gADL_KEK_Data, gKekIds);
    }
    Wipe(text, sizeof text);
  }
  ~LoadedKeys() {
    Wipe(gADL_KEK_Data, sizeof gADL_KEK_Data);
    Wipe(gKekIds, sizeof gKekIds);
  }
  LoadedKeys(const LoadedKeys&) = delete;
  LoadedKeys& operator=(const LoadedKeys&) = delete;

  /* The entry whose id `id` begins with (as many characters as the
   * entry's id has), or -1. */
  int Find(const char* id) const {
    if (!loaded_ || id == nullptr) return -1;
    for (std::size_t i = 0; i < kKekEntries; ++i)
      if (std::strncmp(id, gADL_KEK_Data[i].id, gADL_KEK_Data[i].idLength) == 0) return static_cast<int>(i);
    return -1;
  }

 private:
  std::lock_guard<std::mutex> lock_;
  bool loaded_ = false;
};

/* Reverses each group of four bytes (the option ROM's and the key id's
 * bytes travel that way). */
void ReverseGroups(uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}

/* Reads `size` bytes, reversing each group of four. */
uint32_t ReadReversed(FILE* f, uint8_t* out, std::size_t size) {
  const uint32_t status = firmware::ReadFileBytes(f, out, size);
  if (status == RM_STATUS_OK) ReverseGroups(out, size);
  return status;
}

uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
uint32_t Le32(const uint8_t* b) { return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24); }
void PutBe32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

/* Seeks to `offset` from the option ROM's start `p` and reads a group. */
uint32_t ReadRomWord(FILE* f, uint64_t at, uint32_t* value) {
  uint8_t group[4];
  if (!SeekFile(f, at)) return RM_STATUS_ERROR_FW_FILE_READ;
  const uint32_t status = ReadReversed(f, group, sizeof group);
  if (status == RM_STATUS_OK) *value = Le32(group);
  return status;
}

/* The result of a key command that failed, after logging and recording it. */
uint32_t KeyCommandFailure(const char* name, uint32_t board, int result, fc::MailboxView& mb) {
  LOG_FIRMWARE_DIAG("[%s] VRK_IssueMboxWithRetry (Board %d): returnStat %d, mbxCommand= 0x%x, mbxStatus=0x%x\n", name,
                    static_cast<int>(board), result, mb.Command(), static_cast<unsigned>(mb.Status()));
  gErrorData = {mb.Command(), mb.Status()};
  return mb.Status() == sec::kStatusNotSupported ? uint32_t{RM_STATUS_ERROR_NOT_SUPPORTED} : kKekStepFailed;
}

int IssueKeyCommand(uint32_t board, fc::MailboxView& mb) {
  return VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), sec::kKeyCommandWords, sec::kKeyReplyBytes,
                                sec::kKeyTries, sec::kKeyBusyWaitMs);
}

/* The block offset of an image from the data before it; nullopt when the
 * block would start before that position. */
std::optional<int32_t> BlockOffset(uint32_t word, int64_t back) {
  const int64_t offset = int64_t{word} - back;
  if (offset < 0 || offset > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(offset);
}

/* ValidateKekIdFromImage's verdict as an IsAuthenticated_ result. */
uint32_t SignedVerdict(FILE* file, int32_t offset, uint8_t* signedFlag) {
  const uint32_t status = ValidateKekIdFromImage(file, offset, signedFlag);
  if (status == RM_STATUS_ERROR_FW_FILE_READ) return status;
  return status == RM_STATUS_OK && *signedFlag != 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_UNSIGNED;
}

/* The PRG header at the file's position, the position kept. */
uint32_t PeekPrgHeader(FILE* file, uint32_t (&header)[firmware::kPrgHeaderWords]) {
  const std::optional<uint64_t> at = FilePosition(file);
  if (!at) return RM_STATUS_ERROR_FW_FILE_READ;
  const uint32_t status = ReadPRGImageHeader(file, header);
  if (!SeekFile(file, *at)) return RM_STATUS_ERROR_FW_FILE_READ;
  return status;
}

/* Reads the image's key id `offset` bytes on, keeps the position, and brings
 * the board to that key. */
uint32_t AuthenticateAt(uint32_t board, FILE* file, std::optional<int32_t> offset, uint8_t* signedFlag) {
  if (!offset) return RM_STATUS_ERROR_FW_UNSIGNED;
  const std::optional<uint64_t> at = FilePosition(file);
  if (!at) return RM_STATUS_ERROR_FW_FILE_READ;
  char id[firmware::kKekIdBytes + 1] = {};
  uint32_t length = firmware::kKekIdBytes;
  const uint32_t read = ReadKekIdFromImage(file, id, &length, *offset, signedFlag);
  if (!SeekFile(file, *at)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (read != RM_STATUS_OK) return read;
  const uint32_t status = ProcessKek(board, id);
  return status == RM_STATUS_ERROR_NOT_SUPPORTED ? uint32_t{RM_STATUS_OK} : status;
}

constexpr uint32_t kBootCheckedFamilies[] = {0xF100, 0xF104, 0xF10B, 0xF111, 0xF112, 0xF180, 0x338F};
constexpr uint16_t kSignedFamily = 0xF180;

}  // namespace

uint32_t ReadBootImagePciHeader(FILE* file, uint8_t pciData[28]) {
  if (file == nullptr || pciData == nullptr) return RM_STATUS_ERROR;
  const std::optional<uint64_t> p = FilePosition(file);
  if (!p) return RM_STATUS_ERROR_FW_FILE_READ;
  uint32_t signature = 0;
  if (const uint32_t status = ReadRomWord(file, *p, &signature); status != RM_STATUS_OK) return status;
  if ((signature & 0xFFFF) != sec::kRomSignature) {
    LOG_FIRMWARE_DIAG("[ReadBootImagePciHeader] Error: ImageSignature is invalid.  Signature is 0x%x\n", signature);
    return RM_STATUS_ERROR;
  }
  uint32_t structure = 0;
  if (const uint32_t status = ReadRomWord(file, *p + sec::kRomPciOffset, &structure); status != RM_STATUS_OK)
    return status;
  if (structure == 0) return RM_STATUS_ERROR;
  std::memset(pciData, 0, sec::kPciDataBytes);
  if (!SeekFile(file, *p + structure % 256)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (const uint32_t status = ReadReversed(file, pciData, sec::kPciDataBytes); status != RM_STATUS_OK) return status;
  if (std::memcmp(pciData, sec::kPciSignature, 4) != 0) {
    LOG_FIRMWARE_DIAG("[ReadBootImagePciHeader] Error: pPciHeader->Signature is invalid.  Signature is %c%c%c%c\n",
                      pciData[0], pciData[1], pciData[2], pciData[3]);
    return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

uint32_t ValidateHolvickOrPyrrinBootProgId(FILE* file, uint32_t family) {
  bool checked = false;
  for (uint32_t f : kBootCheckedFamilies) checked = checked || f == family;
  if (!checked) return RM_STATUS_OK;
  const std::optional<uint64_t> at = file == nullptr ? std::nullopt : FilePosition(file);
  uint8_t pci[sec::kPciDataBytes] = {};
  uint32_t status = ReadBootImagePciHeader(file, pci);
  if (at && !SeekFile(file, *at) && status == RM_STATUS_OK) status = RM_STATUS_ERROR_FW_FILE_READ;
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("[ValidateHolvickOrPyrrinBootProgId] Error: ReadBootImagePciHeader returned = %d\n",
                      static_cast<int>(status));
    return status;
  }
  const uint16_t device = Le16(pci + sec::kPciDeviceId);
  if ((family == kSignedFamily) == (device == kSignedFamily)) return RM_STATUS_OK;
  LOG_FIRMWARE_DIAG("[ValidateHolvickOrPyrrinBootProgId] adapterFamily: 0x%x != PciHeader.DevId: 0x%x. Returning "
                    "INCOMPAT_IMAGE_ERROR | INCORRECT_ADPT\n",
                    family, static_cast<unsigned>(device));
  return RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

uint32_t ZeroizeSecurityData(uint32_t board) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(sec::kCommand);
  mb.Set<sec::kSubcommand>(sec::kZeroize);
  const int result = VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), sec::kZeroizeWords,
                                            sec::kZeroizeReplyBytes, 1, 0);
  if (result != 0 && mb.Status() != MAILBOX_STATUS_DRIVER_FAILED) {
    LOG_FIRMWARE_DIAG("[ZeroizeSecurityData] VRK_IssueMboxWithRetry (Board %d): returnStat %d, mbxCommand= 0x%x, "
                      "mbxStatus=0x%x\n",
                      static_cast<int>(board), result, mb.Command(), static_cast<unsigned>(mb.Status()));
    gErrorData = {mb.Command(), mb.Status()};
  }
  return GetAdapterState(board) == fc::kAdapterReady ? uint32_t{RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS} : uint32_t{RM_STATUS_OK};
}

uint32_t SetDownloadKek(uint32_t board, const KekEntry* entry) {
  if (entry == nullptr) return kKekStepFailed;
  fc::Sli3Mailbox mb;
  mb.SetCommand(sec::kCommand);
  mb.Set<sec::kSubcommand>(sec::kSetKek);
  mb.Set<sec::kSetByte8>(sec::kSetByte8Value);
  mb.Set<sec::kSetByte9>(sec::kSetByte9Value);
  mb.Set<sec::kSetByte10>(sec::kSetByte10Value);
  mb.Set<sec::kSetByte12>(sec::kSetByte12Value);
  mb.Set<sec::kSetByte13>(sec::kSetByte13Value);
  mb.Set<sec::kSetIdLength>(static_cast<uint16_t>(entry->idLength));
  uint8_t words[8];
  PutBe32(words, entry->keyWord12);
  PutBe32(words + 4, entry->keyWord8);
  mb.CopyIn<sec::kSetKeyWords>(words, sizeof words);
  mb.CopyIn<sec::kSetKeyBlob>(entry->keyBlob, sizeof entry->keyBlob);
  uint8_t id[sec::kSetIdText.bytes] = {};
  if (entry->id != nullptr) std::memcpy(id, entry->id, std::min<std::size_t>(entry->idLength, sizeof id));
  ReverseGroups(id, sizeof id);
  mb.CopyIn<sec::kSetIdText>(id, sizeof id);
  Wipe(id, sizeof id);
  Wipe(words, sizeof words);
  const int result = IssueKeyCommand(board, mb);
  const uint32_t status = result == 0 ? uint32_t{RM_STATUS_OK} : KeyCommandFailure("SetKEK", board, result, mb);
  mb.Clear();
  return status;
}

uint32_t GetDownloadKekId(uint32_t board, char* id, uint32_t* idLength) {
  if (id == nullptr || idLength == nullptr || *idLength < firmware::kKekIdBytes) return kKekStepFailed;
  fc::Sli3Mailbox mb;
  mb.SetCommand(sec::kCommand);
  mb.Set<sec::kSubcommand>(sec::kGetKekId);
  const int result = IssueKeyCommand(board, mb);
  if (result != 0) return KeyCommandFailure("GetKEK_ID", board, result, mb);
  uint8_t text[sec::kGetIdText.bytes];
  mb.CopyOut<sec::kGetIdText>(text);
  ReverseGroups(text, sizeof text);
  std::memcpy(id, text, sizeof text);
  id[sizeof text] = '\0';
  *idLength = mb.Get<sec::kGetIdLength>();
  return RM_STATUS_OK;
}

uint32_t ReadKekIdFromImage(FILE* file, char* id, uint32_t* idLength, int32_t offset, uint8_t* signedFlag) {
  if (file == nullptr || id == nullptr || idLength == nullptr || signedFlag == nullptr ||
      *idLength < firmware::kKekIdBytes)
    return kKekStepFailed;
  if (fseeko(file, offset, SEEK_CUR) != 0) {
    LOG_FIRMWARE_DIAG("[ReadKekIdFromPRG] Failed seeking file pointer\n");
    return RM_STATUS_ERROR_FW_FILE_READ;
  }
  uint8_t block[firmware::kKeyBlockBytes];
  if (const uint32_t status = firmware::ReadFileBytes(file, block, sizeof block); status != RM_STATUS_OK)
    return status;
  if (firmware::FileWord(block + offsetof(firmware::KeyBlock, signedWord)) != 0) *signedFlag = 1;
  std::memcpy(id, block + offsetof(firmware::KeyBlock, kekId), firmware::kKekIdBytes);
  *idLength = static_cast<uint32_t>(strnlen(id, firmware::kKekIdBytes));
  return RM_STATUS_OK;
}

uint32_t ValidateKekIdFromImage(FILE* file, int32_t offset, uint8_t* signedFlag) {
  const std::optional<uint64_t> at = file == nullptr ? std::nullopt : FilePosition(file);
  if (!at) return kKekStepFailed;
  char id[firmware::kKekIdBytes + 1] = {};
  uint32_t length = firmware::kKekIdBytes;
  const uint32_t read = ReadKekIdFromImage(file, id, &length, offset, signedFlag);
  if (!SeekFile(file, *at)) return RM_STATUS_ERROR_FW_FILE_READ;
  if (read != RM_STATUS_OK) return kKekStepFailed;
  const LoadedKeys keys;
  if (keys.Find(id) < 0) {
    LOG_FIRMWARE_DIAG("[ValidateKekIdFromImage] Error: Target KEK ID for download was not known.\n");
    return kKekStepFailed;
  }
  return RM_STATUS_OK;
}

namespace {

/* Whether the board's id text names entry `index`. */
bool BoardHolds(const char* boardId, std::size_t index) {
  return std::strncmp(boardId, gADL_KEK_Data[index].id, gADL_KEK_Data[index].idLength) == 0;
}

/* The board's key id into boardId (kKekIdBytes + 1 bytes) and its length. */
uint32_t ReadBoardKek(uint32_t board, char* boardId, uint32_t* length) {
  *length = firmware::kKekIdBytes;
  std::memset(boardId, 0, firmware::kKekIdBytes + 1);
  return GetDownloadKekId(board, boardId, length);
}

/* The entries from `target` up the chain to the one the board holds (that
 * one last); 0 entries when the chain reaches a root or three steps first. */
std::size_t UpdatePath(const char* boardId, std::size_t target, std::size_t (&path)[kKekEntries]) {
  std::size_t index = target;
  for (std::size_t n = 0; n < kKekEntries; ++n) {
    path[n] = index;
    if (BoardHolds(boardId, index)) return n + 1;
    const KekEntry& entry = gADL_KEK_Data[index];
    if ((entry.flags & kKekRoot) != 0 || (entry.parent & 0xFF) >= kKekEntries) return 0;
    index = entry.parent & 0xFF;
  }
  return 0;
}

}  // namespace

uint32_t ProcessKek(uint32_t board, const char* targetId) {
  const LoadedKeys keys;
  const int found = keys.Find(targetId);
  if (found < 0) {
    LOG_FIRMWARE_DIAG("[ProcessKEK] Error: Target KEK ID for download was not known.\n");
    return kKekStepFailed;
  }
  const auto target = static_cast<std::size_t>(found);
  LOG_FIRMWARE_DIAG("[ProcessKEK] TARGET KEK FOUND\n");
  char boardId[firmware::kKekIdBytes + 1];
  uint32_t length = 0;
  LOG_FIRMWARE_DIAG("[ProcessKEK] READ INITIAL HBA DOWNLOAD KEK\n");
  uint32_t status = ReadBoardKek(board, boardId, &length);
  if (status == RM_STATUS_ERROR_NOT_SUPPORTED) {
    rm_fprintf(LogFp, "[ProcessKEK] ERROR: GetDownloadKekId command not supported.\n");
    return status;
  }
  if (status != RM_STATUS_OK) {
    rm_fprintf(LogFp, "[ProcessKEK] ERROR: Failed to get the board KEK ID string.\n");
    return kKekStepFailed;
  }
  LOG_FIRMWARE_DIAG("[ProcessKEK] INITIAL HBA DOWNLOAD KEK READ\n");
  LOG_FIRMWARE_DIAG("[ProcessKEK] CALCULATE UPDATE PATH TO REACH TARGET KEK\n");
  std::size_t path[kKekEntries];
  const std::size_t steps = UpdatePath(boardId, target, path);
  if (steps == 0) {
    LOG_FIRMWARE_DIAG("[ProcessKEK] ERROR: Could not find a valid path to the required download KEK.  HBA may need "
                      "to be zeroized.\n");
    return kKekStepFailed;
  }
  LOG_FIRMWARE_DIAG("[ProcessKEK] UPDATE PATH FOUND\n");
  if (steps == 1) {
    LOG_FIRMWARE_DIAG("[ProcessKEK] HBA already has the required download KEK, no SET KEK operation required!\n");
    return RM_STATUS_OK;
  }
  LOG_FIRMWARE_DIAG("[ProcessKEK] PERFORM UPDATE STEPS\n");
  for (std::size_t i = steps - 1; i-- > 0;) {
    status = SetDownloadKek(board, &gADL_KEK_Data[path[i]]);
    if (status == RM_STATUS_ERROR_NOT_SUPPORTED) {
      rm_fprintf(LogFp, "[ProcessKEK] ERROR: SetDownloadKek command not supported.\n");
      return status;
    }
    if (status != RM_STATUS_OK) {
      LOG_FIRMWARE_DIAG("[ProcessKEK] ERROR: Failed to update download KEK. SET_KEK failure.\n");
      return kKekStepFailed;
    }
  }
  LOG_FIRMWARE_DIAG("[ProcessKEK] HBA UPDATED TO TARGET KEK\n");
  LOG_FIRMWARE_DIAG("[ProcessKEK] VERIFY KEK UPDATE BY READING KEK ID\n");
  status = ReadBoardKek(board, boardId, &length);
  if (status == RM_STATUS_ERROR_NOT_SUPPORTED) return status;
  if (status != RM_STATUS_OK) {
    rm_fprintf(LogFp, "[ProcessKEK] ERROR: Failed to verify the set KEK ID string.\n");
    return kKekStepFailed;
  }
  return std::strcmp(boardId, targetId) == 0 ? uint32_t{RM_STATUS_OK} : kKekStepFailed;
}

uint32_t IsAuthenticated_AWC(FILE* file, const uint32_t aifHeader[32], uint8_t* signedFlag) {
  if (file == nullptr || aifHeader == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *signedFlag = 0;
  firmware::AifHeader aif;
  std::memcpy(&aif, aifHeader, sizeof aif);
  if (aif.rosize == 0) {
    LOG_FIRMWARE_DIAG("[AuthenticateAWC] Failed reading KEK from AWC image\n");
    return RM_STATUS_ERROR_FW_FILE_READ;
  }
  const std::optional<int32_t> offset = BlockOffset(aif.rosize, kBlockBack);
  return offset ? SignedVerdict(file, *offset, signedFlag) : RM_STATUS_ERROR_FW_UNSIGNED;
}

uint32_t IsAuthenticated_PRG(FILE* file, const uint32_t prgHeader[12], uint8_t* signedFlag, uint8_t large) {
  if (file == nullptr || prgHeader == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *signedFlag = 0;
  if ((prgHeader[firmware::kPrgWordFlags] & firmware::kPrgFlagSigned) == 0) return RM_STATUS_ERROR_FW_UNSIGNED;
  const std::optional<int32_t> offset =
      BlockOffset(prgHeader[firmware::kPrgWordSignature], large != 0 ? kBlockBackShort : kBlockBack);
  return offset ? SignedVerdict(file, *offset, signedFlag) : RM_STATUS_ERROR_FW_UNSIGNED;
}

uint32_t IsAuthenticated_FWC(FILE* file, uint8_t* signedFlag) {
  if (file == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *signedFlag = 0;
  uint32_t header[firmware::kPrgHeaderWords];
  if (const uint32_t status = PeekPrgHeader(file, header); status != RM_STATUS_OK) return status;
  if ((header[firmware::kPrgWordFlags] & firmware::kPrgFlagSigned) == 0) return RM_STATUS_ERROR_FW_UNSIGNED;
  const std::optional<int32_t> offset = BlockOffset(header[firmware::kPrgWordSignature], kBlockBackShort);
  return offset ? SignedVerdict(file, *offset, signedFlag) : RM_STATUS_ERROR_FW_UNSIGNED;
}

uint32_t AuthenticateAWC(uint32_t board, FILE* file, const uint32_t aifHeader[32], uint8_t* signedFlag) {
  if (file == nullptr || aifHeader == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  firmware::AifHeader aif;
  std::memcpy(&aif, aifHeader, sizeof aif);
  return AuthenticateAt(board, file, BlockOffset(aif.rosize, kBlockBack), signedFlag);
}

uint32_t AuthenticatePRG(uint32_t board, FILE* file, const uint32_t prgHeader[12], uint8_t* signedFlag) {
  if (file == nullptr || prgHeader == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return AuthenticateAt(board, file, BlockOffset(prgHeader[firmware::kPrgWordSignature], kBlockBack), signedFlag);
}

uint32_t AuthenticateFWC(uint32_t board, FILE* file, uint8_t* signedFlag) {
  if (file == nullptr || signedFlag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t header[firmware::kPrgHeaderWords];
  if (const uint32_t status = PeekPrgHeader(file, header); status != RM_STATUS_OK) return status;
  return AuthenticateAt(board, file, BlockOffset(header[firmware::kPrgWordSignature], kBlockBackShort), signedFlag);
}

uint32_t IsLargeSizePyrrinDwcPrg(uint32_t programIdWord0) {
  const uint32_t type = programIdWord0 >> 24;
  if (type != fc::kProgramFunctional && type != fc::kProgramSli2 && type != fc::kProgramSli3) return 0;
  const uint8_t version = static_cast<uint8_t>(programIdWord0 >> 8);
  return version < 0x10 || (version & 0xF) == 0 ? 1 : 0;
}
