/* Mailbox and register replies read by libmavrik's Fibre Channel helpers
 * (mgmt/fc/mailbox/adapter_mailbox.cpp and region_reads.cpp,
 * mgmt/fc/inventory/adapter_identification.cpp and adapter_family.cpp): the
 * simulated driver answers
 * the mailbox, dump, PCI, memory, register and driver-information commands
 * from the input (fuzz/support/driver_answers.h), and one helper runs with
 * every out buffer exactly as large as its callers give. */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/region_reads.h"
#include "fc/mailbox/port_facts.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMaxDumpWords = 1100;   // past the 1024 the helper takes
constexpr std::uint32_t kMaxMemoryWords = 40;    // past the 26 one mailbox holds

// Entries drop the helpers' results, since a refused or failed reply is as valid an outcome as a
// good one. What counts is that a helper stays inside its buffer: a vector sized to the byte lets
// AddressSanitizer report a write even one byte past the end.
const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) { Bytes out(4); ReadNvparms(b, out.data()); },
    [](FuzzedDataProvider&, int b) { Bytes out(40); PartSlim(b, out.data()); },
    [](FuzzedDataProvider&, int b) { Bytes out(44); ReadConfig(b, out.data()); },
    [](FuzzedDataProvider&, int b) { Bytes out(48); ReadRconfig(b, out.data()); },
    [](FuzzedDataProvider&, int b) { Bytes out(32); ReadXri(b, out.data()); },
    [](FuzzedDataProvider&, int b) { Bytes out(40); ReadLinkStatus(b, out.data()); },
    [](FuzzedDataProvider& in, int b) { Bytes out(48); ReadStatus(b, out.data(), in.ConsumeIntegral<std::uint32_t>()); },
    [](FuzzedDataProvider& in, int b) {
      // The mailbox image type supplies the storage here, so its size follows the type and not a
      // number repeated in this table.
      fc::Sli3Mailbox record;
      ReadRev(b, record.Record(), in.ConsumeIntegral<std::uint32_t>());
    },
    [](FuzzedDataProvider&, int b) {
      fc::Sli4Mailbox record;
      ReadRev4(b, record.Record());
    },
    [](FuzzedDataProvider&, int b) { Bytes out(252); ReadForcedLinkSpeed(b, out.data()); },
    [](FuzzedDataProvider& in, int b) {
      // Drawn in its own statement because both the buffer size and the call need the same count.
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxMemoryWords);
      // A count of 0 still allocates one byte, as data() of an empty vector may be null. A count
      // of 27, the first past one mailbox, gives 108 bytes.
      Bytes out(std::max<std::size_t>(count * 4, 1));
      DumpMemory(b, out.data(), in.ConsumeIntegral<std::uint32_t>(), count);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t out[2];
      ReadUla(b, out);
    },
    [](FuzzedDataProvider& in, int b) {
      // Three separate statements fix the order of the draws. As arguments of one call they could
      // be evaluated in any order, and a saved input could then mean different things under
      // different compilers.
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxDumpWords);
      const auto region = in.ConsumeIntegral<std::uint32_t>();
      const auto offset = in.ConsumeIntegral<std::uint32_t>();
      // The buffer follows the requested count even past the helper's limit: 1100 words give 4400
      // bytes, where 1024 would need 4096.
      Bytes out(std::max<std::size_t>(count * 4, 1));
      std::uint32_t length = 0;
      DumpConfigurationData(b, out.data(), region, count, offset, &length);
    },
    [](FuzzedDataProvider&, int b) { Bytes out(8); ReadFlashIEEEAddress(b, out.data()); },
    [](FuzzedDataProvider&, int b) { ReadJedecID(b); },
    [](FuzzedDataProvider&, int b) { GetAdapterFamily(b); },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t first = 0, second = 0;
      GetMaxSramSize(b, &first, &second);
    },
    [](FuzzedDataProvider&, int b) {
      // Left unset because they are outputs only; nothing here reads them after the call.
      std::uint16_t device, vendor, subsystem, subsystem_vendor;
      std::uint8_t revision, single_function;
      ReadHbaPciIds(b, &device, &vendor, &subsystem, &subsystem_vendor, &revision, &single_function);
    },
    [](FuzzedDataProvider&, int b) { GetAdapterState(b); },
    [](FuzzedDataProvider&, int b) { CheckPostStatus(b); },
    [](FuzzedDataProvider&, int b) { CvnIsSli4(b); },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_READ_PCI, cb::BRFC_MGMT_READ_MEM, cb::BRFC_MGMT_READ_CTLREG,
    cb::BRFC_MGMT_SETDIAG
};

}  // namespace

// The span takes its length from the array, so a callback added to kCallbacks needs no second
// edit. The array has static storage and outlives the span.
const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
