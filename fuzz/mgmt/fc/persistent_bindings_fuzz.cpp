/* The driver's binding list as libmavrik reads it for the current bindings
 * (mgmt/fc/scsi/persistent_bindings.cpp): the simulated driver answers the
 * binding-list callback from the input, so its count, types, flags and
 * entries are all the fuzzer's, and the caller's list has a room of the
 * fuzzer's choosing. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_target.h"
#include "fc/scsi/persistent_bindings.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

constexpr std::uint32_t kMaxRoom = 300;  // past the 255 entries read at once

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const std::uint32_t room = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxRoom);
      std::vector<std::uint8_t> buffer(8 + sizeof(FcpBindingEntry) * (room + 1));
      auto* list = reinterpret_cast<FcpBindingList*>(buffer.data());
      list->count = room;
      GetUnixCurPersistentBindings(static_cast<std::uint32_t>(b), list);
    },
    [](FuzzedDataProvider& in, int) {
      std::uint32_t state = in.ConsumeIntegral<std::uint32_t>();
      SetNodeState(in.ConsumeIntegral<std::uint32_t>(), &state);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_LIST_BIND, cb::BRFC_MGMT_GET_BRFCVRK_INFO};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
