/* The readers of the NIC functions' MAC, SR-IOV and virtual-function
 * replies (mgmt/backend/port): the back end starts once over the
 * default adapter; each input's first byte chooses the reader, the rest is
 * the firmware's reply (or, for the SR-IOV rewrite, the census and saved
 * profile lists; for the virtual functions, the driver information). The
 * reply is exactly the command's size at most, so a read past it shows. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "driver_names.h"
#include "fuzz_support.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/nic_functions.h"
#include "backend/port/nic/sriov_state.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

node* Vg() { return get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen"); }
node* Nic() { return get_first_instance(Vg(), "NICPhysicalHBA"); }
node* Iscsi() { return get_first_instance(Vg(), "iSCSIPhysicalHBA"); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Nic() == nullptr || Iscsi() == nullptr)
    fuzz_support::Fail("no NIC or iSCSI function");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::uint8_t choice = in.ConsumeIntegral<std::uint8_t>();
  node* nic = Nic();
  node* iscsi = Iscsi();
  node* nic_config = internal_get_node(internal_get_node(iscsi, "Network", VORI_NODE_GROUP), "NICConfiguration",
                                       VORI_NODE_GROUP);
  const std::int32_t function = get_port_number(nic);
  fuzz_support::ResetSimulator();
  switch (choice % 5) {
    case 0: { /* the legacy configuration of the stored MAC */
      const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
      fuzz_support::AnswerMailbox(81, 0, reply);
      VORI_get_legacy_last_configured_mac(iscsi, nic_config, nullptr);
      VORI_get_legacy_last_configured_mac(nic, nic, nullptr);
      break;
    }
    case 1: { /* the version-1 legacy configuration of the SR-IOV state */
      const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
      fuzz_support::AnswerMailbox(81, 1, reply);
      VORI_get_legacy_sriov_state(3, nic, function, get_domain_id(nic), get_phba_port_number(nic), Vg());
      break;
    }
    case 2: { /* the common profile configuration */
      const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
      fuzz_support::AnswerMailbox(164, 0, reply);
      VORI_get_legacy_sriov_state(4, nic, function, get_domain_id(nic), get_phba_port_number(nic), Vg());
      break;
    }
    case 3: { /* the census and saved lists the SR-IOV rewrite merges */
      sim::cna::Adapter* a = sim::cna::TheSimulator().FindAdapter(0);
      a->profiles.census = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 22620));
      a->profiles.saved = in.ConsumeRemainingBytes<std::uint8_t>();
      VORI_set_sli_sriov_state(Vg(), 0, "Enabled", function, get_domain_id(nic), get_phba_port_number(nic), 2);
      break;
    }
    default: { /* the driver information of the virtual functions */
      const std::vector<std::uint8_t> info = in.ConsumeRemainingBytes<std::uint8_t>();
      sim::cna::TheSimulator().SetAnswerRewrite(
          sim::cna::Route::kNicCallback, sim::cna::CVNNET_CB_DRV_INFO,
          [&info](std::span<std::uint8_t>, std::span<std::uint8_t> param, int result) {
            std::copy_n(info.begin(), std::min(param.size(), info.size()), param.begin());
            return result;
          });
      char value[VORI_VALUE_SIZE] = {};
      for (const char* name : {"TxRate", "VLANID", "MACAddress", "LinkStatus"})
        VORI_get_vf_params(function, choice % 64, value, name);
      if (strnlen(value, sizeof value) == sizeof value) fuzz_support::Fail("VF parameter is no text");
      break;
    }
  }
  fuzz_support::ResetSimulator();
  return 0;
}
