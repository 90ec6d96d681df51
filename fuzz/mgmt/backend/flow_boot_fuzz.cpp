/* The readers of the pause, switch and network-boot replies
 * (mgmt/backend/port): the back end starts once over a generation-3
 * and a generation-5 adapter. Byte 0 of an input picks the adapter; the
 * rest is the reply the simulated firmware gives to each of those
 * commands, and every property they feed is read on that adapter, with a
 * network-boot change that rewrites the configuration read. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "model_reads.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/flow_boot.h"
#include "backend/schema/handlers.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr int kAdapters = 2;
std::vector<std::uint8_t> g_reply;

using fuzz_support::ChildGroup;
using fuzz_support::ReadText;

void Answer(sim::cna::Command& cmd) { fuzz_support::AnswerWith(cmd, g_reply); }

void ReadAdapter(node* vg) {
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  ReadText(port, "TxFlowControl");
  ReadText(port, "RxFlowControl");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  ReadText(nic, "VEPAState");
  node* boot = ChildGroup(nic, "NetworkBootConfiguration");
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
  if (VORI_init() != VORI_STATUS_SUCCESS || fuzz_support::AdapterGroup(1) == nullptr) fuzz_support::Fail("no adapters");
  if (get_vg_type(fuzz_support::AdapterGroup(1)) != 5) fuzz_support::Fail("no generation-5 adapter");
  for (const std::uint8_t opcode : {37, 205, 152, 66, 67, 83}) sim.SetCommandHandler(1, opcode, 0, Answer);
  sim.SetCommandHandler(21, 4, 0, Answer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  g_reply.assign(data + 1, data + size);
  ReadAdapter(fuzz_support::AdapterGroup(data[0] % kAdapters));
  return 0;
}
