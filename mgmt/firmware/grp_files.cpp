#include "firmware/grp_files.h"

#include <sys/types.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/safe_file.h"
#include "fc/adapter/flash_objects.h"
#include "fc/mailbox/diag_trace.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

constexpr off_t kHeaderBytes = sizeof(_GRP_HEADER);
constexpr const char* kFirmwareObject = "/prg";

uint32_t WordAt(const _GRP_HEADER& header, std::size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(&header) + offset, sizeof word);
  return word;
}

uint32_t ReadAndCheck(_GRP_HEADER* header, const char* path, uint32_t magic, uint16_t typeId) {
  if (header == nullptr || path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* A regular file only, opened without blocking: a FIFO or device in its
   * place is refused at once. */
  const std::unique_ptr<FILE, int (*)(FILE*)> file(safe_file::OpenRegularStream(path), std::fclose);
  if (!file) return RM_STATUS_ERROR_READING_RESOURCE;
  const off_t start = ::ftello(file.get());
  const bool atEnd = ::fseeko(file.get(), 0, SEEK_END) == 0;
  const off_t end = ::ftello(file.get());
  if (!atEnd || start < 0 || end < 0) return RM_STATUS_ERROR_READING_RESOURCE;
  if (end - start < kHeaderBytes) return RM_STATUS_ERROR_SHORT_FWIMAGE;
  if (::fseeko(file.get(), start, SEEK_SET) != 0 ||
      std::fread(header, 1, kHeaderBytes, file.get()) != static_cast<std::size_t>(kHeaderBytes))
    return RM_STATUS_ERROR_READING_RESOURCE;
  SwapGRPHeaderForBigEndian(header);
  if (WordAt(*header, 4) != magic || (WordAt(*header, 8) >> 16) != typeId) return RM_STATUS_ERROR;
  return RM_STATUS_OK;
}

/* Every failure of a check is an incompatible image to its caller. */
uint32_t AsImageCheck(uint32_t status) { return status == RM_STATUS_OK ? status : uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE}; }

}  // namespace

void SwapGRPHeaderForBigEndian(_GRP_HEADER* header) {
  if (header == nullptr || isBigEndian() != 0) return;
  auto* bytes = reinterpret_cast<uint8_t*>(header);
  for (int word = 0; word < 3; ++word) SwapSizeN(bytes + 4 * word, 4);
}

uint32_t VerifyGRP_InitHeader(_GRP_HEADER* header, const char* path) {
  return ReadAndCheck(header, path, kGrpMagic, kGrpTypeId);
}

uint32_t VerifyGRP_G6_InitHeader(_GRP_HEADER* header, const char* path) {
  return ReadAndCheck(header, path, kGrpMagicG6, kGrpTypeIdG6);
}

uint32_t FFS_VerifyFirmware(uint32_t, uint32_t*, const char* path) { return FFS_VerifyFirmwareV2(path); }

uint32_t FFS_VerifyFirmwareV2(const char* path) {
  _GRP_HEADER header{};
  return AsImageCheck(VerifyGRP_InitHeader(&header, path));
}

uint32_t FFS_VerifyFirmwareG6(const char* path) {
  _GRP_HEADER header{};
  return AsImageCheck(VerifyGRP_G6_InitHeader(&header, path));
}

uint32_t FFS_DownloadFirmware(int32_t board, const char* path) {
  if (path == nullptr || path[0] == '\0') return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* Only a GRP file of either generation reaches the firmware object. */
  _GRP_HEADER header{};
  if (VerifyGRP_InitHeader(&header, path) != RM_STATUS_OK && VerifyGRP_G6_InitHeader(&header, path) != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("[FFS_DownloadFirmware] Error %s is not a GRP file\n", path);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  const uint32_t st = FFS_DownloadFile(board, kFirmwareObject, path);
  if (st != RM_STATUS_OK && st != RM_STATUS_FW_REBOOT_REQUIRED && st != RM_STATUS_FW_RESET_REQUIRED)
    LOG_FIRMWARE_DIAG("[FFS_DownloadFirmware] Error FFS_DownloadFile returned: %d\n", static_cast<int>(st));
  return st;
}
