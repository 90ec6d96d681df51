/* libFuzzer target: the decode of the driver's OAS rule list. The input is
 * the driver's rule count (4 bytes), the caller's capacity (2 bytes), then
 * the list (zero-padded to its 6656 bytes). */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "oas_internal.h"
#include "oas_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::uint32_t rules = 0;
  std::memcpy(&rules, data, 4);
  const std::uint32_t capacity = static_cast<std::uint32_t>(data[4] | data[5] << 8) % 300;
  std::vector<std::uint8_t> reply(vrk::oas_list::kBytes, 0);
  std::copy_n(data + 6, std::min(size - 6, reply.size()), reply.begin());
  const std::size_t bytes = sizeof(VRK_OAS_LUN_LIST) + capacity * sizeof(VRK_OAS_LUN_ENTRY);
  auto storage = std::make_unique<std::uint8_t[]>(bytes);
  auto* list = reinterpret_cast<VRK_OAS_LUN_LIST*>(storage.get());
  list->count = capacity;
  vrk::DecodeOasList(std::span<const std::uint8_t, vrk::oas_list::kBytes>(reply.data(), reply.size()), rules, list);
  return 0;
}
