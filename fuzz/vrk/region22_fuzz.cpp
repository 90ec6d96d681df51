/* libFuzzer target: the entries of a region 22 read. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "region_images.h"

// Gives the whole input to DecodeRegion22 and aborts when a successful decode reports more entries
// than the fixed table holds; a full table passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VRK_REGION22_ENTRY entries[VRK_REGION22_MAX_ENTRIES];
  std::uint32_t count = 0;
  if (vrk::DecodeRegion22(std::span<const std::uint8_t>(data, size), entries, &count) == VRK_SUCCESS &&
      count > VRK_REGION22_MAX_ENTRIES)
    std::abort();
  return 0;
}
