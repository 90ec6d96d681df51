/* Board-state and dump replies read by libvrk (vrk/board_env.cpp): the
 * diagnostic states, the revision words, the dump mailbox data with its
 * byte counts, the dump-region descriptor and the configuration-region
 * dump steps, answered from the input (fuzz/support/driver_answers.h). A
 * dump that succeeds must not report more bytes than the caller's room. */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "region_reads.h"
#include "vrk/board_env.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMaxEnv = VRK_ENV_DUMP_OFFLINE + 1;
constexpr std::uint32_t kMaxBuffer = 4200;         // past the driver's 4096
constexpr std::uint32_t kLastRegion = 170;         // past every region the library knows

std::uint32_t Region(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, kLastRegion)
                          : in.ConsumeIntegral<std::uint32_t>();
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) { SetBrdEnv(b, in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxEnv)); },
    [](FuzzedDataProvider& in, int) { SetDiagEnv(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxEnv)); },
    [](FuzzedDataProvider& in, int b) { VRK_ResetAdapter(b, in.ConsumeIntegralInRange<std::uint32_t>(0, 4)); },
    [](FuzzedDataProvider& in, int b) { VRK_SetDumpEnv(b, in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxEnv)); },
    [](FuzzedDataProvider& in, int b) {
      const auto type = in.ConsumeIntegralInRange<std::uint32_t>(0, 5);
      const auto selector = in.ConsumeIntegral<std::uint32_t>();
      const std::uint32_t region = Region(in);
      const auto offset = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxBuffer)
                                           : in.ConsumeIntegral<std::uint32_t>();
      Bytes buffer(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxBuffer));
      std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
      const int r =
          VRK_IssueDumpMBox(b, type, selector, region, offset, buffer.empty() ? nullptr : buffer.data(), &length);
      fuzz_support::CheckWithin(r == 0, length, buffer.size(), "VRK_IssueDumpMBox");
    },
    [](FuzzedDataProvider& in, int b) {
      const auto kind = in.ConsumeIntegral<std::uint32_t>();
      Bytes buffer(std::max<std::uint32_t>(in.ConsumeIntegralInRange<std::uint32_t>(0, 64), 1));
      std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
      if (in.ConsumeBool()) length = in.ConsumeIntegralInRange<std::uint32_t>(0, length);
      /* The length reported is the driver's count, also above the capacity;
       * the bytes copied stay within `buffer` (the address checker sees
       * that). */
      VRK_GetDriverDumpRegion(b, kind, buffer.data(), &length);
    },
    [](FuzzedDataProvider& in, int b) {
      /* The caller's buffer holds the region's size. */
      const std::uint32_t region = Region(in);
      Bytes data(std::max<std::uint32_t>(valid_region(region), 1));
      std::uint32_t length = 0;
      vrk::LEG_IssueDumpMBox(b, data.data(), &length, region);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_SETDIAG, cb::BRFC_MGMT_GET_VRK_REV, cb::BRFC_MGMT_RESET, cb::BRFC_MGMT_INDUCE_DUMP,
    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_GET_DUMPREGION, cb::BRFC_MGMT_MBOX,
    cb::BRFC_MGMT_GET_BRFCVRK_INFO
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
