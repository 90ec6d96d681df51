/* The rm.conf line check that turns the feature log on
 * (mgmt/fc/features/feature_list.cpp): the fuzzer's bytes are rm.conf at the path
 * the feature list reads it from. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/paths.h"
#include "fc/features/feature_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = std::string(paths::kInstallDir) + "/rm.conf";
  fuzz_support::WriteInput(path, data, size);
  FeatureLogRequested(path);
  return 0;
}
