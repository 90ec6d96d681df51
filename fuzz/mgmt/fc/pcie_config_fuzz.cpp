/* Raw PCI configuration space (CopyToPcieConfig, mgmt/fc/inventory/hardware_queries.cpp):
 * the board's family, which decides its PCI Express class, and a length
 * from the input, then that many bytes of configuration space in a buffer
 * exactly that long, copied into a record of the size the function's
 * callers give for that length. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fc/inventory/board_map.h"
#include "fc/inventory/hardware_queries.h"
#include "mavrik/pcie_config.h"

namespace {

/* Past the 4096 bytes the copy takes, and short ones below its 64. */
constexpr std::uint32_t kMaxLength = 4100;

/* The board the copy is made for: board 0, of the family the input gives. */
void MapBoard(std::uint32_t family) {
  _gBoardNumberMap[0] = BoardMapEntry{};
  _gBoardNumberMap[0].adapter_family = family;
  _gBoardMapCount = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  MapBoard(input.ConsumeIntegral<std::uint16_t>());
  const auto length = input.ConsumeIntegralInRange<std::uint32_t>(0, kMaxLength);
  std::vector<std::uint8_t> config = input.ConsumeBytes<std::uint8_t>(length);
  config.resize(length);
  std::vector<std::uint8_t> record(std::min<std::size_t>(length, sizeof(PcieConfigRecord)));
  CopyToPcieConfig(0, record.data(), config.data(), length);
  return 0;
}
