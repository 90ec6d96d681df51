/* The property model's settings file (VORI_update_loglevel,
 * mgmt/vori/core/backend_services.cpp): the fuzzer's bytes are the file at
 * its fixed path. The log level must stay within 0 to 6 whatever it says. */
#include <cstdint>

#include "fuzz_support.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::WriteInput(VORI_SETTINGS_PATH, data, size);
  vori_debug_level = VORI_LOG_DEBUG;
  VORI_update_loglevel();
  if (vori_debug_level < 0 || vori_debug_level > VORI_LOG_DEBUG)
    fuzz_support::Fail("log level %d", static_cast<int>(vori_debug_level));
  return 0;
}
