/* The release files of the host's distribution (DistributionText,
 * mgmt/base/host_lookups.cpp): the first input byte chooses which file the
 * rest stands for. */
#include <cstdint>
#include <vector>

#include "base/host_lookups.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool suse = (data[0] & 1) != 0;
  const std::vector<char> text = fuzz_support::Terminated(data + 1, size - 1);
  DistributionText(suse ? nullptr : text.data(), suse ? text.data() : nullptr);
  return 0;
}
