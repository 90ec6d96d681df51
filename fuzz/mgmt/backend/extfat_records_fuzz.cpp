/* Fuzz target: the walk over an extended-trace capabilities record's
 * module records. The input is the record, exactly its size, so a read
 * past it shows; every module found has its mode records read as the
 * back end reads them. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "backend/diagnostics/extfat_records.h"
#include "backend/diagnostics/firmware_logging.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t sum = 0;
  for (std::uint32_t k = 0; k < 80; ++k) {
    std::size_t offset = 0;
    std::uint32_t n = 0;
    if (vori_extfat_find_module(data, size, k, &offset, &n) != VoriModuleWalk::kFound) break;
    for (std::uint32_t j = 0; j < n; ++j) {
      EXT_FAT_MODE m{};
      std::memcpy(&m, data + offset + sizeof(EXT_FAT_MODULE) + j * sizeof m, sizeof m);
      sum += m.trace_level + m.port_mask + m.function_mask;
    }
  }
  return static_cast<int>(sum & 0);
}
