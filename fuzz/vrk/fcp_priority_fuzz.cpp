/* libFuzzer target: the decode of the driver's FCP priority list and the
 * ordering of what it gave. The input is the caller's capacity (2 bytes),
 * then the list (zero-padded to its 35932 bytes). */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fcp_priority_internal.h"
#include "fcp_priority_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t capacity =
      static_cast<std::uint32_t>(data[0] | data[1] << 8) % (vrk::fcp_priority::kMaxCapacity + 1);
  std::vector<std::uint8_t> reply(vrk::fcp_priority::kBytes, 0);
  std::copy_n(data + 2, std::min(size - 2, reply.size()), reply.begin());
  const std::size_t bytes = sizeof(VRK_FCP_PRIORITY_LIST) + capacity * sizeof(VRK_FCP_PRIORITY_ENTRY);
  auto storage = std::make_unique<std::uint8_t[]>(bytes);
  auto* list = reinterpret_cast<VRK_FCP_PRIORITY_LIST*>(storage.get());
  list->count = capacity;
  vrk::DecodeFcpPriorityList(std::span<const std::uint8_t, vrk::fcp_priority::kBytes>(reply.data(), reply.size()),
                             list);
  /* Order the rules that arrived, as a caller sending them back would. */
  list->count = std::min({list->count, capacity, vrk::fcp_priority::kMaxEntries});
  if (vrk::order_fcp_priority_list(list) != VRK_SUCCESS) std::abort();
  return 0;
}
