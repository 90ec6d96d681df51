/* The FRU VPD keyword conversion (CRM_ConvertFRUVPD, mgmt/cna/port/fru_vpd.cpp)
 * over raw images and lengths of any size: the first four input bytes
 * give the length the caller claims, the rest is the raw image, in a
 * buffer of exactly its own size, so that any read or write past the
 * caller's length is caught. A conversion that succeeds says 256 bytes and
 * leaves the bytes after them as they were. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mavrik/cna_config.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t claimed = 0;
  std::memcpy(&claimed, data, 4);
  const std::size_t bytes = size - 4;
  // The claim never exceeds the buffer: the exported call cannot check a
  // length the caller overstates.
  std::uint32_t length = static_cast<std::uint32_t>(bytes == 0 ? 0 : claimed % (bytes + 1));
  auto buffer = std::make_unique<std::uint8_t[]>(bytes == 0 ? 1 : bytes);
  if (bytes > 0) std::memcpy(buffer.get(), data + 4, bytes);
  const std::uint32_t before = length;
  const std::uint32_t status = CRM_ConvertFRUVPD(buffer.get(), &length);
  if (status == RM_STATUS_OK) {
    if (length != RM_FRU_VPD_CONVERTED_BYTES || before < 1066) std::abort();
    if (std::memcmp(buffer.get() + length, data + 4 + length, bytes - length) != 0) std::abort();
  } else if (status != RM_STATUS_ERROR_INSUFFICIENT_BUFF || length != before ||
             std::memcmp(buffer.get(), data + 4, bytes) != 0) {
    std::abort();
  }
  return 0;
}
