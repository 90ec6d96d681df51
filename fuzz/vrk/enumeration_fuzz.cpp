/* The board descriptions of the enumeration read by libvrk
 * (vrk/enumeration.cpp): each of the 32 instances is described by a reply
 * answered from the input (fuzz/support/driver_answers.h), into the
 * caller's table of as many records as it declares. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/setup.h"

namespace {

namespace cb = sim::fc::cb;

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int) {
      std::vector<VRK_ADAPTER_INFO> records(VRK_MAX_BOARDS);
      InitDiagEnv(records.data());
    },
    [](FuzzedDataProvider& in, int) {
      const auto max = in.ConsumeIntegralInRange<std::uint32_t>(0, VRK_MAX_BOARDS);
      std::vector<VRK_BOARD_INFO> records(max);
      VRK_InitDiagEnv(records.empty() ? nullptr : records.data(), max);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_INITBRDS};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
