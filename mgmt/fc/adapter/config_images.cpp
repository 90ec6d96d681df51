#include "fc/adapter/config_images.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "fc/mailbox/adapter_mailbox.h"
#include "mavrik/status.h"

namespace {

/* The image length of each region a file may be written to. */
struct RegionLength {
  uint32_t first, last, bytes;
};
constexpr RegionLength kRegionLengths[] = {{0, 4, 60}, {5, 7, 68}, {15, 15, 12}, {16, 16, 8}};
constexpr uint32_t kLongestImage = 68;

std::optional<uint32_t> ImageLength(uint32_t region) {
  for (const RegionLength& r : kRegionLengths)
    if (region >= r.first && region <= r.last) return r.bytes;
  return std::nullopt;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

uint32_t LoadConfigImage(uint32_t board, const char* path, uint32_t region) {
  if (path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::optional<uint32_t> length = ImageLength(region);
  if (!length) return RM_STATUS_ERROR_CONFIG_REGION_LENGTH | (region & 0xFFFFu);
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path, "rb"));
  if (!f) return RM_STATUS_ERROR_FW_FILE_OPEN;
  uint8_t data[kLongestImage];
  if (std::fread(data, 1, *length, f.get()) != *length)
    return std::feof(f.get()) != 0 ? RM_STATUS_ERROR_FW_IMAGE_EOF : RM_STATUS_ERROR_FW_FILE_READ;
  return UpdateConfig(board, data, region, *length, *length);
}
