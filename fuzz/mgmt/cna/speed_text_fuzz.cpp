/* A function's or port's speed and link texts as the converged model
 * converts them (mgmt/cna/model/speed_lists.cpp): any bytes, not NUL-ended. */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cna/model/speed_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string shown = "unchanged";
  if (ConvertSpeedText(text, &shown)) {
    if (shown.find(" Gbit/sec") == std::string::npos && shown.find(" Mbit/sec") == std::string::npos) std::abort();
    if (shown.size() != size + 7) std::abort();  // "Gb" or "Mb" became a nine-character unit
  } else if (shown != "unchanged" || SpeedTextOrNotAvailable(text) != kSpeedNotAvailable) {
    std::abort();
  }
  const uint32_t code = ISCSISpeedCode(text);
  if (code != 0 && (code & (code - 1)) != 0) std::abort();  // one speed bit at most
  const uint32_t state = LogicalLinkStateFromText(text);
  if (state != 1 && state != 2 && state != 6 && state != 23) std::abort();
  return 0;
}
