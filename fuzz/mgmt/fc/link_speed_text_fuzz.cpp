/* A front end's speed text as the link-speed setting converts it
 * (mgmt/fc/ports/link_speed.cpp): any bytes with any length, not NUL-ended. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fc/ports/link_speed.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  /* Exactly the bytes given, so that a read past them is seen. */
  std::vector<char> text(data, data + size);
  std::uint16_t code = 0x5555;
  const uint32_t status = strSpeedValToInitLinkCode(&code, text.data(), static_cast<uint32_t>(size));
  if (status != RM_STATUS_OK) {
    if (status != RM_STATUS_ERROR_INVALID_ARGUMENT || code != 0x5555) std::abort();
    return 0;
  }
  char back[kLinkCodeTextBytes];
  if (code != kLinkCodeAuto && initLinkCodeToSpeedValString(code, back, sizeof back) != RM_STATUS_OK) std::abort();
  return 0;
}
