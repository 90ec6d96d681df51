/* The configuration-parameter table and loopback replies read by libvrk
 * (vrk/loopback.cpp), answered from the input
 * (fuzz/support/driver_answers.h). The parameter count must stay within
 * the caller's table. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/loopback.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

// Goes 100 past VRK_LOOPBACK_MAX, so that the loopback test also meets sizes above the limit.
constexpr std::uint32_t kMaxLoopback = VRK_LOOPBACK_MAX + 100;

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) {
      Bytes table(VRK_CFG_TABLE_BYTES);
      // The result is the count itself, with no separate status, so the check is made
      // unconditionally; a negative result such as -1 would become 2^64 - 1 and exceed the bound.
      fuzz_support::CheckWithin(true, static_cast<std::uint64_t>(GetCfgParam(b, table.data())),
                                VRK_CFG_TABLE_BYTES / VRK_CFG_ENTRY_BYTES, "GetCfgParam");
    },
    [](FuzzedDataProvider& in, int b) {
      const auto size = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxLoopback);
      Bytes send = in.ConsumeBytes<std::uint8_t>(size);
      // ConsumeBytes gives fewer bytes when the input runs short; the zeros added here keep send
      // as long as bufSize says: a size of 64 with 10 bytes left gives 10 input bytes and 54
      // zeros.
      send.resize(size);
      Bytes receive(size);
      VRK_LOOPBACK loopback{};
      loopback.bufSize = size;
      // data() of an empty vector need not be null, so a size of 0 is turned into null here.
      loopback.send = send.empty() ? nullptr : send.data();
      loopback.receive = receive.empty() ? nullptr : receive.data();
      VRK_RunLoopbackTest(b, &loopback);
    },
    [](FuzzedDataProvider& in, int b) {
      VRK_ConfigLoopback(b, in.ConsumeIntegralInRange<std::uint32_t>(0, 3), in.ConsumeIntegral<std::uint32_t>());
    },
    [](FuzzedDataProvider&, int b) { VRK_EndLoopback(b); },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_GETCFG, cb::BRFC_MGMT_LOOPBACK_TEST, cb::BRFC_MGMT_LOOPBACK_MODE,
    cb::BRFC_MGMT_DIAG_MODE_END, cb::BRFC_MGMT_LIP, cb::BRFC_MGMT_GET_BRFCVRK_INFO
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
