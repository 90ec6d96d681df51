/* Read-object replies read by libmavrik's flash object readers
 * (mgmt/fc/adapter/flash_objects.cpp): the simulated driver answers the mailbox,
 * SLI_CONFIG and driver-information commands from the input
 * (fuzz/support/driver_answers.h), and the size query, the object read and
 * the VPD object read run with buffers exactly as large as the input says;
 * what they report read must lie within those buffers. */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/adapter/flash_objects.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

/* Past the 2048 bytes the VPD object reader takes, in whole words. */
constexpr std::uint32_t kMaxCapacity = 2600;
constexpr std::size_t kMaxName = 110;

std::string Name(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? std::string("/vpd/fc_pf.vpd") : in.ConsumeRandomLengthString(kMaxName);
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const std::string name = Name(in);
      std::uint32_t size = 0;
      SLI_CFG_GetObjectSize(static_cast<std::uint32_t>(b), name.c_str(), &size);
    },
    [](FuzzedDataProvider& in, int b) {
      const std::string name = Name(in);
      const std::uint32_t length = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxCapacity / 4) * 4;
      Bytes out(std::max<std::size_t>(length, 1));
      std::uint32_t read = 0;
      const bool ok = SLI_CFG_ReadObject(static_cast<std::uint32_t>(b), name.c_str(), out.data(), length, &read) == 0;
      fuzz_support::CheckWithin(ok, read, length, "SLI_CFG_ReadObject");
    },
    [](FuzzedDataProvider& in, int b) {
      const std::string name = Name(in);
      const std::uint32_t length = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxCapacity);
      Bytes out(std::max<std::size_t>(length, 1));
      std::uint32_t vpd = 0;
      const bool ok = FFS_ReadVPD(static_cast<std::uint32_t>(b), name.c_str(), out.data(), length, &vpd) == 0;
      fuzz_support::CheckWithin(ok, vpd, length, "FFS_ReadVPD");
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
