#include "fc/adapter/flash_objects.h"

#include <algorithm>
#include <cinttypes>
#include <array>
#include <cstring>

#include "base/log.h"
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

constexpr uint32_t kTries = 1;
constexpr uint32_t kWaitMs = 300000;

/* The VPD object: at most this many bytes, a header before the VPD and a
 * trailer after it. */
constexpr uint32_t kVpdObjectMaxBytes = 2048;
constexpr uint32_t kVpdObjectHeader = 140;
constexpr uint32_t kVpdObjectTrailer = 4;


bool NameUsable(const char* name) {
  return name != nullptr && name[0] != '\0' && std::strlen(name) <= obj::kMaxNameLength;
}

/* One read-object command: the size query (no descriptor, a plain 64-word
 * mailbox) or one chunk's read (one descriptor, the data area after the
 * mailbox). */
class ReadObjectCommand {
 public:
  ReadObjectCommand(const char* name, uint32_t wanted, uint32_t offset) : descriptors_(wanted == 0 ? 0 : 1) {
    mb_.SetCommand(sli::kCommand);
    mb_.Set<sli::kEmbeddedFlags>(sli::kEmbedded);
    mb_.Set<sli::kPayloadLength>(sli::kEmbeddedPayloadBytes);
    mb_.Set<sli::kOpcode>(obj::kOpcode);
    mb_.Set<sli::kSubsystem>(sli::kCommonSubsystem);
    mb_.Set<sli::kRequestLength>(obj::kRequestBytes + descriptors_ * obj::kDescriptorBytes);
    mb_.Set<obj::kReadLength>(wanted & obj::kReadLengthMask);
    mb_.Set<obj::kReadOffset>(offset);
    mb_.CopyIn<obj::kObjectName>(name, std::strlen(name));
    mb_.Set<obj::kDescriptorCount>(descriptors_);
    if (descriptors_ != 0) mb_.Set<obj::kDescriptorLength>(obj::kChunkBytes);
  }

  /* Sends the command; 0, 3 (no such object) or 1. */
  uint32_t Issue(uint32_t board, const char* function, const char* name) {
    const uint32_t words = descriptors_ == 0 ? sli::kMailboxWords : obj::kReadBufferWords;
    const int transport = VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), words, kTries, kWaitMs);
    const uint8_t status = mb_.Get<sli::kResponseStatus>();
    const uint8_t additional = mb_.Get<sli::kAdditionalStatus>();
    if (transport == 0 && status == 0) return RM_STATUS_OK;
    LOG_FIRMWARE_DIAG("[%s]Error reading %s: vrkStatus %d, rsp status x%04x, rsp additionalStatus x%04x\n", function, name,
               transport, status, additional);
    return status == obj::kStatusFailed && additional == obj::kAdditionalNoObject ? RM_STATUS_ERROR_INVALID_HANDLE
                                                                                   : RM_STATUS_ERROR;
  }

  uint32_t ActualLength() const { return mb_.Get<obj::kActualReadLength>(); }
  bool Eof() const { return (mb_.Get<obj::kEofWord>() & obj::kEofBit) != 0; }
  /* The first `count` bytes of the data area (at most a chunk). */
  void CopyData(uint8_t* out, uint32_t count) const {
    std::memcpy(out, mb_.Bytes().data() + obj::kDataArea, std::min(count, obj::kChunkBytes));
  }

 private:
  uint32_t descriptors_;
  fc::Mailbox<obj::kReadBufferBytes> mb_;
};

}  // namespace

uint32_t SLI_CFG_GetObjectSize(uint32_t board, const char* name, uint32_t* size) {
  if (size == nullptr || !NameUsable(name)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  ReadObjectCommand query(name, 0, 0);
  const uint32_t status = query.Issue(board, "SLI_CFG_GetObjectSize", name);
  if (status != RM_STATUS_OK) return status;
  *size = query.ActualLength();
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
    ReadObjectCommand chunk(name, wanted, offset);
    if (const uint32_t status = chunk.Issue(board, "SLI_CFG_ReadObject", name); status != RM_STATUS_OK)
      return status;
    const uint32_t got = chunk.ActualLength();
    if (got > wanted) return RM_STATUS_ERROR_MORE_DATA;
    chunk.CopyData(buffer + offset, got);
    *read += got;
    offset += got;
    if (chunk.Eof() || got == 0) break;
    wanted = std::min(size - offset, obj::kChunkBytes);
  }
  return RM_STATUS_OK;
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
