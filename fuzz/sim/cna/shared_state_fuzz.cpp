/* libFuzzer target: the shared state file of a simulated converged
 * adapter, after its header. Bytes that decode are a whole state: written
 * out again and read back, they give the same bytes once more. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "shared_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto state = sim::cna::DecodeSharedState(std::span(data, size));
  if (!state) return 0;
  sim::cna::Adapter adapter;
  adapter.dcb = *state;
  const std::vector<std::uint8_t> bytes = sim::cna::EncodeSharedState(adapter);
  const auto again = sim::cna::DecodeSharedState(bytes);
  if (!again) std::abort();
  adapter.dcb = *again;
  if (sim::cna::EncodeSharedState(adapter) != bytes) std::abort();
  return 0;
}
