/* The VPD merge of converged adapter discovery (mgmt/cna/model/cna_adapter.cpp):
 * the bytes MAL_GetVPD returns (up to the 1,024 of its buffer, at the head
 * of a zeroed buffer of that size, as discovery reads them) are converted
 * and their keywords listed; every value fits the 256 bytes of an entry. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cna/model/cna_adapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBuffer = 1024;
  const std::size_t length = size < kBuffer ? size : kBuffer;
  std::vector<std::uint8_t> buffer(kBuffer, 0);
  if (length > 0) std::memcpy(buffer.data(), data, length);
  for (const VpdKeyword& k : ReadVpdKeywords(buffer.data(), static_cast<std::uint32_t>(length)))
    if (k.keyword.size() > 2 || k.value.size() > 256) std::abort();
  return 0;
}
