/* The readers of the pause, switch and network-boot replies
 * (mgmt/vg/vori-backend/port): the back end starts once over a generation-3
 * and a generation-5 adapter; every input is the reply the simulated
 * firmware gives to each of those commands, and every property they feed
 * is read, on both adapters, with a network-boot change that rewrites the
 * configuration read. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "vg/vori-backend/node_context.h"
#include "vg/vori-backend/port/flow_boot.h"
#include "vg/vori-backend/schema/handlers.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

std::vector<std::uint8_t> g_reply;

node* Vg(int instance) {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  for (int i = 0; vg != nullptr && i < instance; ++i) vg = vori_next_instance(vg);
  return vg;
}
node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

void ReadText(node* group, const char* name) {
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(group, name, value);
  if (strnlen(value, sizeof value) == sizeof value) fuzz_support::Fail("property is no text");
}

void Answer(sim::cna::Command& cmd) {
  auto payload = cmd.Payload();
  std::fill(payload.begin(), payload.end(), std::uint8_t{0});
  std::copy_n(g_reply.begin(), std::min(payload.size(), g_reply.size()), payload.begin());
  cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
}

void ReadAdapter(node* vg) {
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  ReadText(port, "TxFlowControl");
  ReadText(port, "RxFlowControl");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  ReadText(nic, "VEPAState");
  node* boot = Group(nic, "NetworkBootConfiguration");
  for (const char* name : {"VLANId", "VLANPriority", "VolatileMACAddress", "NetworkBootMethod", "NetworkBootState"})
    ReadText(boot, name);
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  std::snprintf(params[0], sizeof params[0], "%s", "Disabled");
  node* action = internal_get_node(boot, "SetNetworkBoot", VORI_NODE_ACTION);
  VORI_do_action(boot->node_tag, action->node_tag, params, nullptr);
  VORI_reset_flow_control_properties(port, "NPAR");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  fuzz_support::ResetSimulator();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetAdapters({sim::cna::MakeAdapter(0, 3, 2), sim::cna::MakeAdapter(1, 5, 2)});
  /* Naming the handlers links their files, whose registration binds them. */
  if (vori_find_handler("handle_flow_control_properties")->property != handle_flow_control_properties ||
      vori_find_handler("handle_networkboot_config")->property != handle_networkboot_config)
    fuzz_support::Fail("handlers not registered");
  if (VORI_init() != VORI_STATUS_SUCCESS || Vg(1) == nullptr) fuzz_support::Fail("no adapters");
  if (get_vg_type(Vg(1)) != 5) fuzz_support::Fail("no generation-5 adapter");
  for (const std::uint8_t opcode : {37, 205, 152, 66, 67, 83}) sim.SetCommandHandler(1, opcode, 0, Answer);
  sim.SetCommandHandler(21, 4, 0, Answer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_reply.assign(data, data + size);
  ReadAdapter(Vg(0));
  ReadAdapter(Vg(1));
  return 0;
}
