/* libFuzzer target: the shared state file of a simulated converged
 * adapter, after its header. The format is exact: bytes that decode are
 * the very bytes their state is written as; and that state put into an
 * adapter of the default topology is written out as a state that decodes
 * again. */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "shared_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  auto state = sim::cna::DecodeSharedState(input);
  if (!state) return 0;
  const std::vector<std::uint8_t> bytes = sim::cna::EncodeSharedState(*state);
  if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), input.begin())) std::abort();
  sim::cna::Adapter adapter = sim::cna::DefaultAdapters().at(0);
  sim::cna::ApplySharedState(std::move(*state), adapter);
  const std::vector<std::uint8_t> applied = sim::cna::EncodeSharedState(adapter);
  if (sim::cna::EncodeSharedState(sim::cna::CaptureSharedState(adapter)) != applied) std::abort();
  if (!sim::cna::DecodeSharedState(applied)) std::abort();
  return 0;
}
