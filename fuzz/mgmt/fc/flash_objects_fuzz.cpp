/* Object replies read by libmavrik's flash object commands
 * (mgmt/fc/adapter/flash_objects.cpp): the simulated driver answers the mailbox,
 * SLI_CONFIG and driver-information commands from the input
 * (fuzz/support/driver_answers.h), and the size query, the object read,
 * the VPD object read, the directory list and the object write run with
 * buffers exactly as large as the input says; what they report read,
 * listed or written must lie within those buffers. */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/adapter/flash_objects.h"
#include "mavrik/sli_config.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

/* Past the 2048 bytes the VPD object reader takes, in whole words. */
constexpr std::uint32_t kMaxCapacity = 2600;
constexpr std::size_t kMaxName = 110;
constexpr std::uint32_t kMaxEntries = 8;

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
    [](FuzzedDataProvider& in, int b) {
      const std::string directory = in.ConsumeBool() ? std::string("/dbg") : in.ConsumeRandomLengthString(kMaxName);
      const std::uint32_t capacity = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxEntries);
      Bytes entries(std::max<std::size_t>(capacity * SLI_CFG_OBJECT_ENTRY_BYTES, 1));
      std::uint32_t count = 0;
      const bool ok =
          SLI_CFG_ListObjects(static_cast<std::uint32_t>(b), entries.data(), capacity, directory.c_str(), &count) == 0;
      fuzz_support::CheckWithin(ok, count, capacity, "SLI_CFG_ListObjects");
    },
    [](FuzzedDataProvider& in, int b) {
      const std::string name = in.ConsumeBool() ? std::string("/prg") : in.ConsumeRandomLengthString(kMaxName);
      const std::uint32_t length = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxCapacity);
      const Bytes data(std::max<std::size_t>(length, 1), 0x5A);
      std::uint32_t written = 0;
      const std::uint32_t st =
          SLI_CFG_WriteObject(static_cast<std::uint32_t>(b), name.c_str(), data.data(), length, &written, 1);
      fuzz_support::CheckWithin(st == 0, written, length, "SLI_CFG_WriteObject");
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
