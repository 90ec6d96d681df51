/* libFuzzer target: the walk of the driver's discovered-FCF table. The
 * input is the capacity (2 bytes), then per driver call: an ok byte, the
 * next index and the active count (4 bytes each) and the 556-byte record
 * (what is left of the input, zero-padded). */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fcoe_internal.h"
#include "fcoe_layout.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  void Take(void* to, std::size_t n) {
    const std::size_t k = std::min(n, size - at);
    std::memset(to, 0, n);
    std::memcpy(to, data + at, k);
    at += k;
  }
  std::uint32_t Word() {
    std::uint8_t b[4];
    Take(b, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::uint8_t capacity_bytes[2];
  in.Take(capacity_bytes, 2);
  const std::uint16_t capacity = static_cast<std::uint16_t>((capacity_bytes[0] | capacity_bytes[1] << 8) % 8);
  const std::size_t bytes = sizeof(VRK_FCF_LIST) + capacity * sizeof(VRK_FCF_ENTRY);
  auto storage = std::make_unique<std::uint8_t[]>(bytes);
  auto* list = reinterpret_cast<VRK_FCF_LIST*>(storage.get());
  list->NoOfEntries = capacity;
  std::uint32_t calls = 0;
  const int rc = vrk::WalkFcfTable(
      [&](std::uint32_t, std::uint8_t* record) {
        ++calls;
        vrk::FcfFetch f;
        std::uint8_t ok = 0;
        in.Take(&ok, 1);
        f.ok = (ok & 1) != 0;
        f.next = in.Word();
        f.active = in.Word();
        in.Take(record, vrk::fcf_record::kBytes);
        return f;
      },
      list);
  if (calls > vrk::fcf_record::kMaxRecords) std::abort();
  if (rc == VRK_SUCCESS && list->NoOfEntries > capacity) std::abort();
  return 0;
}
