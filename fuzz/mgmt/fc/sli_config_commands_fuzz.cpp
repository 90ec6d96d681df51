/* Replies read by the SLI_CONFIG commands of adapter data and FCoE
 * diagnostics (sli_config_adapter_data.cpp, sli_config_fcoe.cpp): the VPD
 * and FRU lengths, the PHY details and the D_Port phase count come from the
 * input through the simulated driver, as do the callers' buffer sizes and
 * feature lengths. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_target.h"
#include "fc/mailbox/sli_config_adapter_data.h"
#include "fc/mailbox/sli_config_fcoe.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      std::vector<std::uint8_t> vpd(in.ConsumeIntegralInRange<std::uint32_t>(1000, 1100));
      std::uint32_t length = 0;
      if (in.ConsumeBool())
        SC_GetVPD_V0(Board(b), vpd.data(), static_cast<std::uint32_t>(vpd.size()), &length);
      else
        SC_GetVPD_V1(Board(b), in.ConsumeIntegral<std::uint8_t>(), vpd.data(), static_cast<std::uint32_t>(vpd.size()),
                     &length);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t out[SLI_CFG_PHY_CONFIG_WORDS];
      SC_GetPhyConfig(Board(b), out);
    },
    [](FuzzedDataProvider& in, int b) {
      std::vector<std::uint8_t> params(in.ConsumeIntegralInRange<std::uint32_t>(0, 300));
      SC_CommonSetFeature(Board(b), in.ConsumeIntegral<std::uint32_t>(), static_cast<std::uint32_t>(params.size()),
                          params.data());
    },
    [](FuzzedDataProvider& in, int b) {
      std::vector<std::uint8_t> fru(in.ConsumeIntegralInRange<std::uint32_t>(0, 2048));
      std::uint32_t length = static_cast<std::uint32_t>(fru.size());
      SC_GetFRUVPD(Board(b), fru.data(), &length);
    },
    [](FuzzedDataProvider& in, int b) { SC_Perform_FcoeSetLinkDiagState(Board(b), in.ConsumeIntegral<std::uint32_t>()); },
    [](FuzzedDataProvider& in, int b) { SC_Perform_FcoeSetDPortMode(Board(b), 0, in.ConsumeIntegral<std::uint32_t>()); },
    [](FuzzedDataProvider&, int b) {
      _RM_DIAG_RESULTS_DPORT record{};
      SC_Perform_FcoeGetDPortResults(Board(b), reinterpret_cast<std::uint8_t*>(&record));
    },
    [](FuzzedDataProvider&, int b) {
      char running[32], flash[32];
      KZU_SLI_CFG_GetFwVersion(Board(b), running, flash);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
