/* The bridge ASIC's firmware files: reading one, its checks, the mapping
 * of the results and the download. */
#include "config/obrenne_firmware.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "base/options.h"
#include "config/obrenne_commands.h"
#include "fc/inventory/adapter_identification.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr char OBRENNE_FW_FILE_OPEN_ERROR[] = "\nObrenne Firmware File Open Error:";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR[] = "\nObrenne Firmware File Validation Error:";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_1[] = "\nError 1: File Size is not mod-4";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_2[] = "\nError 2: obrenne_image_hdr_t.file_length != file size: ";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_3[] = "\nError 3: 32-bit XOR Checksum Error: ";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_4[] =
    "\nError 4: obrenne_image_hdr_t.version != obrenne_version_hdr_t.version";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_5[] =
    "\nError 5: obrenne_image_hdr_t.checksum_offset != file size minus 4 bytes";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_6[] = "\nError 6: obrenne_version_hdr_t.padded: invalid";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_7[] = "\nError 7: obrenne_image_hdr_t.image_length: invalid";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_8[] = "\nError 8: obrenne_image_hdr_t.image_length: invalid";
constexpr char OBRENNE_FW_FILE_VALIDATION_ERROR_9[] = "\nError 9: obrenne_version_hdr_t.type: invalid";

/* The command head in front of the image: code, image size, image type. */
constexpr uint32_t kDownloadHeadWords = 3;
constexpr uint32_t kDownloadHeadBytes = 4 * kDownloadHeadWords;

bool Tracing() { return (Options.LOG_MODE & kLogObrenneCommands) != 0; }

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeBytes>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

uint32_t Stored(const uint8_t* file, size_t offset) {
  uint32_t v;
  std::memcpy(&v, file + offset, sizeof v);
  return v;
}
uint32_t Converted(const uint8_t* file, size_t offset) { return ObrenneWord(Stored(file, offset)); }

uint32_t Invalid(uint32_t code, const char* text) {
  rm_fprintf(LogFp, "%s", OBRENNE_FW_FILE_VALIDATION_ERROR);
  rm_fprintf(LogFp, "%s", text);
  return code;
}

uint32_t OpenError() {
  rm_fprintf(LogFp, "%s", OBRENNE_FW_FILE_OPEN_ERROR);
  return OBRENNE_FILE_OPEN_ERROR;
}

bool ReadAll(int fd, uint8_t* into, uint32_t size) {
  for (uint32_t done = 0; done < size;) {
    const ssize_t n = ::read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

/* Reads the file once into a buffer of its size plus `headRoom` bytes in
 * front, after the size checks; the file must be a regular file of the
 * size first seen. */
uint32_t LoadObrenneFile(const char* path, uint32_t headRoom, Bytes* buffer, uint32_t* fileSize) {
  if (Tracing()) {
    rm_printf("\nEPT: VerifyObrenneFirmwareFile: ");
    rm_printf("\n pFileName=%s", path != nullptr ? path : "");
  }
  struct stat seen {};
  if (path == nullptr || ::stat(path, &seen) != 0) return OpenError();
  if (seen.st_size < 0 || static_cast<uint64_t>(seen.st_size) > UINT32_MAX - headRoom) return OBRENNE_FILE_NO_MEMORY;
  const auto size = static_cast<uint32_t>(seen.st_size);
  *fileSize = size;
  if (size % 4 != 0) return Invalid(OBRENNE_FILE_SIZE_NOT_MOD4, OBRENNE_FW_FILE_VALIDATION_ERROR_1);
  /* Not blocking on a FIFO put in the file's place. */
  const Fd fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size != seen.st_size)
    return OpenError();
  Bytes bytes(static_cast<uint8_t*>(std::calloc(size_t{size} + headRoom, 1)));
  if (bytes == nullptr) return OBRENNE_FILE_NO_MEMORY;
  if (!ReadAll(fd.get(), bytes.get() + headRoom, size)) return OpenError();
  *buffer = std::move(bytes);
  return OBRENNE_FILE_OK;
}

/* Reads and checks the file; on success `buffer` holds it at `headRoom`. */
uint32_t LoadCheckedFile(const char* path, uint32_t headRoom, Bytes* buffer, uint32_t* imageType,
                         uint32_t* fileSize) {
  /* The caller's size stays unless the file's is known. */
  uint32_t size = fileSize != nullptr ? *fileSize : 0;
  const uint32_t loaded = LoadObrenneFile(path, headRoom, buffer, &size);
  if (fileSize != nullptr) *fileSize = size;
  if (loaded != OBRENNE_FILE_OK) return loaded;
  uint32_t type = 0;
  const uint32_t checked = CheckObrenneImage(buffer->get() + headRoom, size, &type);
  if (checked != OBRENNE_FILE_OK) {
    buffer->reset();
    return checked;
  }
  if (imageType != nullptr) *imageType = type;
  return OBRENNE_FILE_OK;
}

uint32_t ResetTo(uint32_t board, uint32_t image) { return CRM_ObrenneCmd_Reset(board, image); }

/* One download attempt over the buffer (the head room, then the file). */
uint32_t Attempt(uint32_t board, uint8_t* buffer, uint32_t size, uint32_t type, bool resetFirst) {
  if (!resetFirst) {
    const uint32_t mode = CRM_ObrenneCmd_SetMode(board, kObrenneModeMaintenance);
    if (mode != RM_STATUS_OK) return mode;
  }
  const uint32_t head[kDownloadHeadWords] = {OBRENNE_CMD_DOWNLOAD, size, type};
  std::memcpy(buffer, head, sizeof head);
  uint32_t reply = 0, replyBytes = sizeof reply;
  const uint32_t status = IssueObrenneCommand(board, reinterpret_cast<uint32_t*>(buffer), size + kDownloadHeadBytes,
                                              kDownloadHeadWords, &reply, &replyBytes);
  if (status != RM_STATUS_OK) return status;
  return ResetTo(board, kObrenneImageOperational);
}

}  // namespace

uint32_t CheckObrenneImage(const uint8_t* file, uint32_t size, uint32_t* imageType) {
  constexpr uint32_t kTrailer = sizeof(obrenne_version_hdr_t);
  if (file == nullptr || size < sizeof(obrenne_image_hdr_t))
    return Invalid(OBRENNE_FILE_LENGTH_WRONG, OBRENNE_FW_FILE_VALIDATION_ERROR_2);
  const uint8_t* trailer = file + size - kTrailer;
  const uint32_t fileLength = Converted(file, offsetof(obrenne_image_hdr_t, file_length));
  if (fileLength != size) {
    Invalid(OBRENNE_FILE_LENGTH_WRONG, OBRENNE_FW_FILE_VALIDATION_ERROR_2);
    rm_fprintf(LogFp, "Int=%d, Ext=%d", static_cast<int>(fileLength), static_cast<int>(size));
    return OBRENNE_FILE_LENGTH_WRONG;
  }
  /* The words as stored: their XOR is the same in either byte order. */
  uint32_t computed = 0;
  for (uint32_t at = 0; at + 4 <= size - kTrailer; at += 4) computed ^= Stored(file, at);
  const uint32_t internal = Stored(trailer, offsetof(obrenne_version_hdr_t, checksum));
  if (computed != internal) {
    Invalid(OBRENNE_FILE_CHECKSUM_WRONG, OBRENNE_FW_FILE_VALIDATION_ERROR_3);
    rm_fprintf(LogFp, "CS(internal)=0x%08" PRIX32 ", CS(computed)=0x%08" PRIX32, ObrenneWord(internal),
               ObrenneWord(computed));
    return OBRENNE_FILE_CHECKSUM_WRONG;
  }
  if (Stored(file, offsetof(obrenne_image_hdr_t, version)) != Stored(trailer, offsetof(obrenne_version_hdr_t, version)))
    return Invalid(OBRENNE_FILE_VERSION_MISMATCH, OBRENNE_FW_FILE_VALIDATION_ERROR_4);
  if (Converted(file, offsetof(obrenne_image_hdr_t, checksum_offset)) != size - 4)
    return Invalid(OBRENNE_FILE_CHECKSUM_OFFSET_WRONG, OBRENNE_FW_FILE_VALIDATION_ERROR_5);
  const uint32_t padded = Converted(trailer, offsetof(obrenne_version_hdr_t, padded));
  if (padded > 1) return Invalid(OBRENNE_FILE_PADDED_INVALID, OBRENNE_FW_FILE_VALIDATION_ERROR_6);
  const uint32_t imageLength = Converted(file, offsetof(obrenne_image_hdr_t, image_length));
  if (padded == 0 && imageLength != size - kTrailer)
    return Invalid(OBRENNE_FILE_IMAGE_LENGTH_UNPADDED, OBRENNE_FW_FILE_VALIDATION_ERROR_7);
  if (padded == 1 && imageLength >= size - kTrailer)
    return Invalid(OBRENNE_FILE_IMAGE_LENGTH_PADDED, OBRENNE_FW_FILE_VALIDATION_ERROR_8);
  const uint32_t type = Converted(trailer, offsetof(obrenne_version_hdr_t, type));
  if (type != 1 && type != 2) return Invalid(OBRENNE_FILE_TYPE_INVALID, OBRENNE_FW_FILE_VALIDATION_ERROR_9);
  if (imageType != nullptr) *imageType = type;
  return OBRENNE_FILE_OK;
}

uint32_t VerifyObrenneFirmwareFile(const char* path, uint32_t* imageType, uint32_t* fileSize) {
  Bytes buffer;
  return LoadCheckedFile(path, 0, &buffer, imageType, fileSize);
}

uint32_t MapObrenneFwDownloadStatus(uint32_t code) {
  if (code == RM_STATUS_OK || code == RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED) return code;
  if (code == OBRENNE_FILE_OPEN_ERROR) return RM_STATUS_ERROR_OPENING_RESOURCE;
  if (code >= OBRENNE_FILE_SIZE_NOT_MOD4 && code <= OBRENNE_FILE_TYPE_INVALID) return RM_STATUS_ERROR_BAD_CHECKSUM;
  return RM_STATUS_ERROR;
}

uint32_t CRM_ObrenneDownload(uint32_t board, const char* path, uint32_t /*flags*/) {
  if (!IsBramwick(board) || ObrenneFeatureOff(board, FEATURE_TAG_CEEDOWNLOAD))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  Bytes buffer;
  uint32_t type = 0, size = 0;
  const uint32_t checked = LoadCheckedFile(path, kDownloadHeadBytes, &buffer, &type, &size);
  if (checked != OBRENNE_FILE_OK) return checked;
  if (Tracing()) {
    rm_printf("\nReturned file size = %d.", static_cast<int>(size));
    rm_printf("\nMallocSize = %d.", static_cast<int>(size + kDownloadHeadBytes));
  }
  const bool resetFirst = (Options.DBG_MODE & kDbgObrenneResetBeforeDownload) != 0;
  if (resetFirst) {
    const uint32_t golden = ResetTo(board, kObrenneImageGolden);
    if (golden != RM_STATUS_OK) return golden;
  }
  uint32_t status = Attempt(board, buffer.get(), size, type, resetFirst);
  if (status == RM_STATUS_OK) return status;
  /* The one recovery: the golden image, then a second attempt. */
  status = ResetTo(board, kObrenneImageGolden);
  if (status != RM_STATUS_OK) return status;
  return Attempt(board, buffer.get(), size, type, resetFirst);
}
