/* Replies read by the adapter attribute list's SLI-4 readers (the firmware
 * version and controller attribute commands of sli_config_attributes.cpp)
 * and the program version texts: the simulated driver answers the
 * SLI_CONFIG commands from the input, and program ids come from it too. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_target.h"
#include "fc/adapter/program_texts.h"
#include "fc/mailbox/sli_config_attributes.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) {
      char versions[kFwVersionBytes];
      SLI_CFG_GetFwVersion(Board(b), versions);
    },
    [](FuzzedDataProvider&, int b) {
      std::vector<char> record(kCntlAddlRecordBytes, 0);
      SC_PerformCommonGetCntlAddlAttributes(Board(b), record.data());
    },
    [](FuzzedDataProvider& in, int) {
      const std::uint32_t id = in.ConsumeIntegral<std::uint32_t>();
      char text[kProgramTextBytes] = {};
      ShowEncodedRev(&id, text);
      GetVersionString(&id, text);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
