/* Raw VPD (mgmt/fc/adapter/adapter_vpd.cpp): the fuzzer's bytes, in a buffer exactly
 * as long as they are, are rewritten into the readable form, and the
 * feature list's walk then reads every entry of that form with outputs of
 * the sizes the feature list gives. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fc/adapter/adapter_vpd.h"
#include "mavrik/status.h"
#include "vpd_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> vpd(data, data + size);
  const auto length = static_cast<std::uint32_t>(size);
  if (CRM_ConvertVPD(vpd.data(), length) == RM_STATUS_OK) vpd_walk::WalkEntries(vpd);
  return 0;
}
