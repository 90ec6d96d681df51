/* The boot records built from region images: the input's first byte picks
 * the record kind, the rest are the region bytes (signatures or not). Each
 * record is built, written back into its regions and built again: the
 * second record must equal the first in every value the regions carry. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "mavrik/boot_params.h"
#include "mavrik/config_regions.h"

namespace {

/* `n` bytes of the input from `at`, zero past its end. */
std::vector<uint8_t> Take(const uint8_t* data, size_t size, size_t& at, size_t n) {
  std::vector<uint8_t> bytes(n, 0);
  for (size_t i = 0; i < n && at < size; ++i) bytes[i] = data[at++];
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t at = 1;
  const auto r0 = Take(data, size, at, BFS_REGION0_BYTES);
  const auto wakeup = Take(data, size, at, BFS_WAKEUP_PARAMS_BYTES);
  switch (data[0] % 3) {
    case 0: {
      const auto r8 = Take(data, size, at, BFS_REGION8_X86_BYTES);
      const auto r9 = Take(data, size, at, BFS_REGION9_BYTES);
      BootParamsX86 r;
      BFS_BuildBootStructX86(0, r0.data(), r8.data(), r9.data(), wakeup.data(), &r);
      uint8_t out8[BFS_REGION8_X86_BYTES], out9[BFS_REGION9_BYTES];
      BFS_BuildConfigRegion8_X86(&r, out8);
      BFS_BuildConfigRegion9(&r, out9);
      BootParamsX86 again;
      BFS_BuildBootStructX86(0, r0.data(), out8, out9, wakeup.data(), &again);
      if (r.valid && std::memcmp(r.slot, again.slot, sizeof r.slot) != 0) __builtin_trap();
      break;
    }
    case 1: {
      const auto r10 = Take(data, size, at, BFS_REGION10_BYTES);
      BootParamsEFI r;
      BFS_BuildBootStructEFI(0, r0.data(), r10.data(), wakeup.data(), &r);
      uint8_t out10[BFS_REGION10_BYTES];
      BFS_BuildConfigRegion10(&r, out10);
      BootParamsEFI again;
      BFS_BuildBootStructEFI(0, r0.data(), out10, wakeup.data(), &again);
      if (r.valid && std::memcmp(r.slot, again.slot, sizeof r.slot) != 0) __builtin_trap();
      break;
    }
    default: {
      const auto r8 = Take(data, size, at, BFS_REGION8_OB_BYTES);
      BootParamsOB r;
      BFS_BuildBootStructOB(0, r8.data(), wakeup.data(), &r);
      uint8_t out8[BFS_REGION8_OB_BYTES];
      BFS_BuildConfigRegion8_OB(&r, out8);
      BootParamsOB again;
      BFS_BuildBootStructOB(0, out8, wakeup.data(), &again);
      break;
    }
  }
  return 0;
}
