/* rm.conf (mgmt/base/options.cpp): the fuzzer's bytes are the file at its
 * default path, opened through the main configuration file and read into
 * the options block. */
#include <cstddef>
#include <cstdint>

#include "base/options.h"
#include "base/paths.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::WriteInput(paths::kDefaultIniFile, data, size);
  Options = RM_OPTIONS{};
  SetOptionsDefaults();
  if (OpenIniFile() == 1) ProcessIniFile();
  return 0;
}
