/* The texts of a config region in a dump from any region bytes (at most
 * the 1,000 a dump reads): the word list, region 4's wake-up parameters
 * and region 14's VPD decoding, whatever its tags and lengths. A text can
 * only be as long as the bytes allow. */
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "diag/dumps/config_region_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size < kDumpedRegionBytes ? size : kDumpedRegionBytes);
  const std::string words = ConfigRegionWordsText(bytes);
  if (words.size() != bytes.size() / 4 * 10 + (bytes.size() / 4 > 8 ? (bytes.size() / 4 - 1) / 8 * 2 : 0))
    std::abort();
  if (WakeupParamsText(bytes).size() != 253) std::abort();
  // Every shown byte costs at least one byte read; the labels are bounded.
  const std::string vpd = VpdText(bytes);
  if (vpd.size() > 8 * bytes.size() + 16) std::abort();
  return 0;
}
