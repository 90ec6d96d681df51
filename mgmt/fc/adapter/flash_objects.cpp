#include "fc/adapter/flash_objects.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/log.h"
#include "base/safe_file.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/flash_object_layout.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/sli_config.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

namespace sli = fc::sli_config_layout;
namespace obj = fc::read_object_layout;
namespace wr = fc::write_object_layout;
namespace ls = fc::list_objects_layout;
namespace del = fc::delete_object_layout;

constexpr uint32_t kTries = 1;
constexpr uint32_t kWaitMs = 300000;

/* The VPD object: at most this many bytes, a header before the VPD and a
 * trailer after it. */
constexpr uint32_t kVpdObjectMaxBytes = 2048;
constexpr uint32_t kVpdObjectHeader = 140;
constexpr uint32_t kVpdObjectTrailer = 4;

bool NameUsable(const char* name, std::size_t longest) {
  return name != nullptr && name[0] != '\0' && strnlen(name, longest + 1) <= longest;
}

/* What one object command came back with. */
struct Reply {
  int transport = 0;
  uint8_t status = 0;
  uint8_t additional = 0;
  bool Ok() const { return transport == 0 && status == 0; }
  bool Is(uint8_t s, uint8_t a) const { return transport == 0 && status == s && additional == a; }
};

/* One object command in a buffer that holds the mailbox and, for a
 * command with a descriptor, its data area. */
class ObjectCommand {
 public:
  /* `dataBytes` 0: no descriptor, a plain 64-word mailbox. */
  ObjectCommand(uint8_t opcode, const char* name, uint32_t requestBytes, uint32_t dataBytes)
      : descriptors_(dataBytes == 0 ? 0 : 1), words_((obj::kDataArea + dataBytes) / 4) {
    mb_.SetCommand(sli::kCommand);
    mb_.Set<sli::kEmbeddedFlags>(sli::kEmbedded);
    mb_.Set<sli::kPayloadLength>(sli::kEmbeddedPayloadBytes);
    mb_.Set<sli::kOpcode>(opcode);
    mb_.Set<sli::kSubsystem>(sli::kCommonSubsystem);
    mb_.Set<sli::kRequestLength>(requestBytes + descriptors_ * obj::kDescriptorBytes);
    SwapString(mb_.Bytes().data() + obj::kObjectName.offset, name);
    if (opcode == del::kOpcode) return;  // the name alone
    mb_.Set<obj::kDescriptorCount>(descriptors_);
    if (descriptors_ != 0) mb_.Set<obj::kDescriptorLength>(dataBytes);
  }

  template <fc::Field F>
  void Set(fc::UintOf<F.bytes> v) { mb_.Set<F>(v); }
  template <fc::Field F>
  fc::UintOf<F.bytes> Get() const { return mb_.Get<F>(); }
  uint32_t RequestLength() const { return mb_.Get<sli::kRequestLength>(); }
  uint32_t Descriptors() const { return descriptors_; }
  uint32_t BufferBytes() const { return words_ * 4; }

  Reply Issue(uint32_t board) {
    Reply r;
    r.transport = VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), words_, kTries, kWaitMs);
    r.status = mb_.Get<sli::kResponseStatus>();
    r.additional = mb_.Get<sli::kAdditionalStatus>();
    return r;
  }

  uint8_t* Data() { return mb_.Bytes().data() + obj::kDataArea; }
  const uint8_t* Data() const { return mb_.Bytes().data() + obj::kDataArea; }

 private:
  uint32_t descriptors_;
  uint32_t words_;
  fc::Mailbox<obj::kReadBufferBytes> mb_;
};

/* A failed read, size, count, list or delete command: logged, then 3 for a
 * missing object and 1 for anything else. */
uint32_t ReadFailure(const Reply& r, const char* function, const char* name) {
  LOG_FIRMWARE_DIAG("[%s]Error reading %s: vrkStatus %d, rsp status x%04x, rsp additionalStatus x%04x\n", function,
                    name, r.transport, r.status, r.additional);
  return r.Is(obj::kStatusFailed, obj::kAdditionalNoObject) ? RM_STATUS_ERROR_INVALID_HANDLE : RM_STATUS_ERROR;
}

/* Issues a command without data and judges it: 0, 3 or 1. */
uint32_t IssueAndJudge(ObjectCommand& command, uint32_t board, const char* function, const char* name) {
  const Reply r = command.Issue(board);
  return r.Ok() ? uint32_t{RM_STATUS_OK} : ReadFailure(r, function, name);
}

/* The results of a write: by the failed reply's statuses, and by the last
 * reply's change status. */
struct WriteFailure {
  uint8_t status;
  uint8_t additional;
  uint32_t result;
};
constexpr WriteFailure kWriteFailures[] = {
    {obj::kStatusFailed, obj::kAdditionalNoObject, RM_STATUS_ERROR_INVALID_HANDLE},
    {wr::kStatusSignature, wr::kAdditionalSignatureInvalid, RM_STATUS_ERROR_FW_SIGNATURE_INVALID},
    {wr::kStatusSignature, wr::kAdditionalSignatureMissing, RM_STATUS_ERROR_FW_SIGNATURE_MISSING},
};
/* Indexed by change status; any other change status gives 1. */
constexpr uint32_t kWriteChangeResults[] = {RM_STATUS_OK, RM_STATUS_FW_REBOOT_REQUIRED, RM_STATUS_FW_RESET_REQUIRED,
                                            RM_STATUS_FW_RESET_REQUIRED};

uint32_t WriteFailureResult(const Reply& r) {
  for (const WriteFailure& f : kWriteFailures)
    if (r.Is(f.status, f.additional)) {
      if (f.result == RM_STATUS_ERROR_FW_SIGNATURE_INVALID)
        LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject] Invalid Digital Signature:pWriteSubRsp->additionalStatus: 0x%x\n",
                          r.additional);
      if (f.result == RM_STATUS_ERROR_FW_SIGNATURE_MISSING)
        LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject] Missing Digital Signature:pWriteSubRsp->additionalStatus: 0x%x\n",
                          r.additional);
      return f.result;
    }
  return RM_STATUS_ERROR;
}

uint32_t ChangeStatusResult(uint8_t change) {
  return change < std::size(kWriteChangeResults) ? kWriteChangeResults[change] : uint32_t{RM_STATUS_ERROR};
}

/* The directory's object count into *count. */
uint32_t CountObjects(uint32_t board, const char* directory, uint32_t* count) {
  if (count == nullptr || !NameUsable(directory, ls::kMaxDirectoryLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *count = 0;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  ObjectCommand query(ls::kOpcode, directory, obj::kRequestBytes, 0);
  if (const uint32_t st = IssueAndJudge(query, board, "SLI_CFG_GetObjectListCount", directory); st != RM_STATUS_OK)
    return st;
  *count = query.Get<ls::kEntriesReturned>();
  return RM_STATUS_OK;
}

/* One chunk of a write; *taken the bytes the adapter took. */
uint32_t WriteChunk(uint32_t board, const char* name, const uint8_t* bytes, uint32_t chunk, uint32_t offset, bool last,
                    uint32_t flag, uint32_t* taken, uint8_t* change) {
  ObjectCommand command(wr::kOpcode, name, obj::kRequestBytes, obj::kChunkBytes);
  uint32_t word = chunk & wr::kWriteLengthMask;
  if (last) word |= wr::kEofBit;
  if (flag == 0) word |= wr::kNocBit;
  command.Set<wr::kWriteLength>(word);
  command.Set<wr::kWriteOffset>(offset);
  std::memcpy(command.Data(), bytes, chunk);
  if (last)
    LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject]Call VRK_IssueMboxWithRetryV2 for %s object: writeOffset: 0x%" PRIx32
                      ", desiredWriteLength: %" PRIu32 ", hostBufferDescriptorCount: %" PRIu32
                      ", hostBufferSize: %" PRIu32 ", request_length: %" PRIu32 "\n",
                      name, offset, chunk, command.Descriptors(), command.BufferBytes(), command.RequestLength());
  const Reply r = command.Issue(board);
  if (!r.Ok()) {
    LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject]Error writing %s object: writeOffset: 0x%" PRIx32
                      ", desiredWriteLength: %" PRIu32 ", hostBufferDescriptorCount: %" PRIu32
                      ", hostBufferSize: %" PRIu32 ", request_length: %" PRIu32
                      ", vrkStatus %d, rsp status x%04x, rsp additionalStatus x%04x\n",
                      name, offset, chunk, command.Descriptors(), command.BufferBytes(), command.RequestLength(),
                      r.transport, r.status, r.additional);
    return WriteFailureResult(r);
  }
  *taken = command.Get<wr::kActualWriteLength>();
  *change = command.Get<wr::kChangeStatus>();
  return RM_STATUS_OK;
}

/* Closes a FILE. */
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int isBigEndian(void) {
  const uint16_t probe = 1;
  uint8_t first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 0 ? 1 : 0;
}

void SwapSizeN(uint8_t* bytes, int n) {
  if (bytes == nullptr || n <= 1) return;
  std::reverse(bytes, bytes + n);
}

void SwapString(uint8_t* field, const char* name) {
  if (field == nullptr) return;
  std::memset(field, 0, obj::kObjectName.bytes);
  if (name == nullptr) return;
  std::memcpy(field, name, strnlen(name, obj::kMaxNameLength));
}

uint32_t SLI_CFG_GetObjectListCount(uint8_t board, const char* directory, uint32_t* count) {
  return CountObjects(board, directory, count);
}

uint32_t SLI_CFG_ListObjects(uint32_t board, uint8_t* entries, uint32_t capacity, const char* directory,
                             uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *count = 0;
  uint32_t total = 0;
  if (const uint32_t st = CountObjects(board, directory, &total); st != RM_STATUS_OK) return st;
  if (total > capacity) {
    *count = total;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (entries == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (uint32_t i = 0; i != total;) {
    ObjectCommand command(ls::kOpcode, directory, obj::kRequestBytes, ls::kEntryBytes);
    command.Set<ls::kEntriesWanted>(1);
    command.Set<ls::kFirstIndex>(static_cast<uint16_t>(i));
    if (const uint32_t st = IssueAndJudge(command, board, "SLI_CFG_ListObjects", directory); st != RM_STATUS_OK)
      return st;
    const uint32_t returned = command.Get<ls::kEntriesReturned>();
    if (returned > 1) {
      LOG_FIRMWARE_DIAG("[SLI_CFG_ListObjects]Error reading %s, Actual Count %" PRIu32 " > Requested count %d\n",
                        directory, returned, 1);
      return RM_STATUS_ERROR;
    }
    if (returned == 0) break;  // the directory ended early: what it gave stands
    std::memcpy(entries + std::size_t{*count} * ls::kEntryBytes, command.Data(), ls::kEntryBytes);
    *count += returned;
    i += returned;
  }
  return RM_STATUS_OK;
}

uint32_t SLI_CFG_GetObjectSize(uint32_t board, const char* name, uint32_t* size) {
  if (size == nullptr || !NameUsable(name, obj::kMaxNameLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  ObjectCommand query(obj::kOpcode, name, obj::kRequestBytes, 0);
  if (const uint32_t st = IssueAndJudge(query, board, "SLI_CFG_GetObjectSize", name); st != RM_STATUS_OK) return st;
  *size = query.Get<obj::kActualReadLength>();
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetObjectSize] %s size: 0x%" PRIx32 "\n", name, *size);
  return RM_STATUS_OK;
}

uint32_t SLI_CFG_ReadObject(uint32_t board, const char* name, uint8_t* buffer, uint32_t length, uint32_t* read) {
  if (read == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *read = 0;
  uint32_t size = 0;
  if (const uint32_t status = SLI_CFG_GetObjectSize(board, name, &size); status != RM_STATUS_OK) return status;
  if (size == 0) return RM_STATUS_OK;
  if (buffer != nullptr && length != 0 && length % 4 != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (buffer == nullptr || length < size) {
    *read = size;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  uint32_t offset = 0;
  for (uint32_t wanted = std::min(size, obj::kChunkBytes); wanted != 0;) {
    ObjectCommand chunk(obj::kOpcode, name, obj::kRequestBytes, obj::kChunkBytes);
    chunk.Set<obj::kReadLength>(wanted & obj::kReadLengthMask);
    chunk.Set<obj::kReadOffset>(offset);
    LOG_FIRMWARE_DIAG("[SLI_CFG_ReadObject]Call VRK_IssueMboxWithRetryV2 for %s object: readOffset: 0x%" PRIx32
                      ", desiredReadLength: %" PRIu32 ", hostBufferDescriptorCount: %" PRIu32
                      ", hostBufferSize: %" PRIu32 ", request_length: %" PRIu32 "\n",
                      name, offset, wanted, chunk.Descriptors(), chunk.BufferBytes(), chunk.RequestLength());
    if (const uint32_t status = IssueAndJudge(chunk, board, "SLI_CFG_ReadObject", name); status != RM_STATUS_OK)
      return status;
    const uint32_t got = chunk.Get<obj::kActualReadLength>();
    if (got > wanted) return RM_STATUS_ERROR_MORE_DATA;
    std::memcpy(buffer + offset, chunk.Data(), got);
    *read += got;
    offset += got;
    LOG_FIRMWARE_DIAG("[SLI_CFG_ReadObject]pReadSubRsp->actualReadLength: 0x%" PRIx32 "\n", got);
    if ((chunk.Get<obj::kEofWord>() & obj::kEofBit) != 0 || got == 0) break;
    wanted = std::min(size - offset, obj::kChunkBytes);
  }
  return RM_STATUS_OK;
}

uint32_t SLI_CFG_WriteObject(uint32_t board, const char* name, const void* data, uint32_t length, uint32_t* written,
                             uint32_t flag) {
  if (written == nullptr || !NameUsable(name, obj::kMaxNameLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *written = 0;
  if (length == 0) return RM_STATUS_OK;
  if (data == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (length % 4 != 0) return RM_STATUS_ERROR_INCOMP_IMAGE;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint8_t change = 0;
  for (uint32_t offset = 0; offset != length;) {
    const uint32_t remaining = length - offset;
    const uint32_t chunk = std::min(remaining, obj::kChunkBytes);
    uint32_t taken = 0;
    if (const uint32_t st =
            WriteChunk(board, name, bytes + offset, chunk, offset, remaining <= obj::kChunkBytes, flag, &taken, &change);
        st != RM_STATUS_OK)
      return st;
    *written += taken;
    if (taken > chunk) {
      LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject]Error: Actual length %" PRIu32 " > Request length %" PRIu32 " \n", taken,
                        chunk);
      return RM_STATUS_ERROR;
    }
    if (taken == 0) return RM_STATUS_ERROR;  // the adapter took nothing: asking again would never end
    offset += taken;
  }
  LOG_FIRMWARE_DIAG("[SLI_CFG_WriteObject]pWriteSubRsp->change_status: 0x%x\n", change);
  return ChangeStatusResult(change);
}

uint32_t SLI_CFG_DeleteObject(uint32_t board, const char* name) {
  if (!NameUsable(name, obj::kMaxNameLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  ObjectCommand command(del::kOpcode, name, del::kRequestBytes, 0);
  return IssueAndJudge(command, board, "SLI_CFG_DeleteObject", name);
}

uint32_t ReadWholeFile(std::FILE* file, std::vector<uint8_t>* image) {
  if (file == nullptr || image == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (std::fseek(file, 0, SEEK_END) != 0) return RM_STATUS_ERROR;
  const long end = std::ftell(file);
  if (end < 0 || static_cast<uint64_t>(end) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0)
    return RM_STATUS_ERROR;
  const auto size = static_cast<std::size_t>(end);
  try {
    image->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return RM_STATUS_ERROR_STALE_DATA;  // no memory for the image
  }
  /* A read cut short would write a truncated image: nothing is written. */
  if (std::fread(image->data(), 1, size, file) != size) {
    image->clear();
    return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

uint32_t FFS_DownloadFile(int32_t board, const char* objectName, const char* path) {
  if (path == nullptr || path[0] == '\0') return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* A regular file only, opened without blocking: a FIFO or device in its
   * place is refused at once, neither held open nor read as empty. */
  File file(safe_file::OpenRegularStream(path));
  if (!file) {
    LOG_FIRMWARE_DIAG("[FFS_DownloadFile] Error opening file %s:\n", path);
    return RM_STATUS_ERROR;
  }
  std::vector<uint8_t> image;
  if (const uint32_t st = ReadWholeFile(file.get(), &image); st != RM_STATUS_OK) return st;
  const auto size = static_cast<uint32_t>(image.size());
  LOG_FIRMWARE_DIAG("[FFS_DownloadFile] Calling SLI_CFG_WriteObject: board: %d, fileName: %s, objectName: %s, "
                    "objectsize: %" PRIu32 " bytes\n",
                    static_cast<int>(board), path, objectName != nullptr ? objectName : "", size);
  uint32_t written = 0;
  const uint32_t st = SLI_CFG_WriteObject(static_cast<uint32_t>(board), objectName, image.data(), size, &written, 1);
  if (st == RM_STATUS_OK)
    LOG_FIRMWARE_DIAG("[FFS_DownloadFile] %" PRIu32 " bytes written\n", written);
  else if (st != RM_STATUS_FW_REBOOT_REQUIRED && st != RM_STATUS_FW_RESET_REQUIRED)
    LOG_FIRMWARE_DIAG("[FFS_DownloadFile] Error SLI_CFG_WriteObject returned: %d\n", static_cast<int>(st));
  return st;
}

uint32_t FFS_ReadVPD(uint32_t board, const char* name, uint8_t* buffer, uint32_t length, uint32_t* outLength) {
  if (buffer == nullptr || length == 0 || name == nullptr || name[0] == '\0' || outLength == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::array<uint8_t, kVpdObjectMaxBytes> object{};
  uint32_t read = 0;
  const uint32_t status = SLI_CFG_ReadObject(board, name, object.data(), kVpdObjectMaxBytes, &read);
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("[FFS_ReadVPD] Error: SLI_CFG_ReadObject (%s) returned: %d\n", name, static_cast<int>(status));
    return status;
  }
  if (read < kVpdObjectHeader + kVpdObjectTrailer) return RM_STATUS_ERROR_MORE_DATA;
  const uint32_t vpd = read - kVpdObjectHeader - kVpdObjectTrailer;
  if (vpd > length) {
    LOG_FIRMWARE_DIAG("[FFS_ReadVPD] Error: The VPD buffer (%d bytes) is too small (%d bytes required).\n",
               static_cast<int>(length), static_cast<int>(vpd));
    return RM_STATUS_ERROR_MORE_DATA;
  }
  std::memcpy(buffer, object.data() + kVpdObjectHeader, vpd);
  *outLength = vpd;
  return RM_STATUS_OK;
}
