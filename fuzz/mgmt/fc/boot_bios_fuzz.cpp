/* Replies read by the boot BIOS code of libmavrik (mgmt/fc/adapter/boot_bios.cpp,
 * the profile and boot-configuration commands of sli_config.cpp): the
 * simulated driver answers the mailbox, SLI_CONFIG and memory commands from
 * the input, so the wakeup record, the flash and RAM load lists (their
 * links, program ids and the images the descriptions are read from) and
 * the profile descriptors and their counts and lengths are all the
 * fuzzer's. An image file from the input gives the wakeup record an
 * absolute image would leave. */
#include <cstdint>
#include <cstdio>
#include <vector>

#include "callback_ids.h"
#include "driver_target.h"
#include "fc/adapter/boot_bios.h"
#include "fc/mailbox/sli_config.h"
#include "firmware/wakeup_images.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

constexpr std::uint32_t kMaxDescriptors = 50;  // past the 41 the payload holds

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) {
      fc::LoadList list;
      ReadFlashLoadList(Board(b), &list);
    },
    [](FuzzedDataProvider&, int b) {
      fc::BootBiosState state;
      IsBootBiosEnabled(Board(b), &state);
    },
    [](FuzzedDataProvider& in, int b) {
      const fc::ProgramId id{{in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()}};
      UpdateWakeupParms(Board(b), &id);
    },
    [](FuzzedDataProvider&, int b) { DisableBootBios(Board(b)); },
    [](FuzzedDataProvider& in, int b) {
      std::uint32_t count = in.ConsumeIntegralInRange<std::uint32_t>(1, kMaxDescriptors);
      std::vector<std::uint8_t> descriptors(count * 72);
      SC_CommonGetProfileConfig_V0(Board(b), 0, 0, 0, descriptors.data(), &count);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint8_t presented = 0, fixed = 0;
      SC_GetXROMPresentation(Board(b), &presented, &fixed);
    },
    [](FuzzedDataProvider& in, int b) { SC_SetXROMPresentation(Board(b), in.ConsumeIntegral<std::uint8_t>()); },
    [](FuzzedDataProvider&, int b) {
      std::uint8_t state = 0;
      SC_PerformCommonGetBootConfig(Board(b), &state);
    },
    [](FuzzedDataProvider&, int b) {
      fc::LoadList list;
      ReadRamLoadList(Board(b), &list);
    },
    [](FuzzedDataProvider& in, int b) { DeleteImageType(Board(b), in.ConsumeIntegral<std::uint8_t>()); },
    [](FuzzedDataProvider& in, int b) {
      fc::LoadListEntry entry{};
      entry.imageAddress = in.ConsumeIntegral<std::uint32_t>();
      entry.imageLength = in.ConsumeIntegral<std::uint32_t>();
      entry.id = {{in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()}};
      GetProgramDescription(Board(b), in.ConsumeBool() ? 1 : 0, &entry);
      if (entry.description[sizeof entry.description - 1] != '\0') fuzz_support::Fail("description without an end");
    },
    [](FuzzedDataProvider& in, int b) {
      std::vector<std::uint8_t> file = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4096));
      if (file.empty()) return;
      FILE* f = fmemopen(file.data(), file.size(), "rb");
      if (f == nullptr) return;
      std::uint32_t header[32];
      fc::WakeupParms out;
      BuildWakeupParms(Board(b), f, header, &out);
      std::fclose(f);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_READ_MEM};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
