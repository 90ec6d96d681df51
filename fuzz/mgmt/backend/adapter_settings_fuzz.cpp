/* The readers of the adapter settings replies (mgmt/backend/port):
 * the back end starts once over adapters of generations 3, 4 and 5. Byte 0
 * of an input picks the adapter; the rest is the reply the simulated
 * firmware gives to each command those readers send (additional
 * attributes, link status, profile and adapter configurations, ARI
 * settings, configured personality, boot configuration, QoS), and every
 * property they feed is read on that adapter, with the personality read
 * and written both ways. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "model_reads.h"
#include "backend/command/node_context.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/schema/handlers.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr int kAdapters = 3;
std::vector<std::uint8_t> g_reply;

using fuzz_support::ChildGroup;
using fuzz_support::ReadText;

void Answer(sim::cna::Command& cmd) {
  fuzz_support::AnswerWith(cmd, g_reply);
  /* The configured personality's length word comes from the reply too. */
  if (g_reply.size() >= 4)
    cmd.response_length = static_cast<std::uint32_t>(g_reply[0] | g_reply[1] << 8 | g_reply[2] << 16 |
                                                     static_cast<std::uint32_t>(g_reply[3]) << 24);
}

void ReadAdapter(node* vg) {
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  ReadText(port, "FCoELinkSpeed");
  node* configured = ChildGroup(ChildGroup(vg, "ProfileManagement"), "ConfiguredProfile");
  for (const char* name : {"IPLMaxFunctionNumber", "SettableMaxFunctionNumber", "MaxFunctionNumber"})
    ReadText(configured, name);
  node* personality = ChildGroup(vg, "Personality");
  ReadText(personality, "ConfiguredPersonality");
  ReadText(vg, "AdvancedMode");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  ReadText(nic, "MinBitsPerSecond");
  ReadText(nic, "MaxBitsPerSecond");
  const std::int32_t index = get_port_number(nic);
  VORI_get_adapter_current_personality(index, 0, 0, vg, personality);
  VORI_get_legacy_adapter_current_personality(index, 0, 0, vg, personality);
  VORI_set_adapter_personality(index, 0, 0, vg, "FCoE");
  VORI_set_legacy_adapter_personality(index, 0, 0, vg, "iSCSI");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  fuzz_support::ResetSimulator();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetAdapters({sim::cna::MakeAdapter(0, 3, 2), sim::cna::MakeAdapter(1, 4, 2), sim::cna::MakeAdapter(2, 5, 2)});
  /* Naming the handlers links their files, whose registration binds them. */
  if (vori_find_handler("handle_FCoELinkSpeed")->property != handle_FCoELinkSpeed ||
      vori_find_handler("handle_ConfiguredPersonality")->property != handle_ConfiguredPersonality ||
      vori_find_handler("handle_MaxFunctionNumber")->property != handle_MaxFunctionNumber ||
      vori_find_handler("handle_nic_bandwidth_softcap")->property != handle_nic_bandwidth_softcap)
    fuzz_support::Fail("handlers not registered");
  if (VORI_init() != VORI_STATUS_SUCCESS || fuzz_support::AdapterGroup(2) == nullptr) fuzz_support::Fail("no adapters");
  if (get_vg_type(fuzz_support::AdapterGroup(2)) != 5) fuzz_support::Fail("no generation-5 adapter");
  for (const std::uint8_t opcode : {5, 27, 66, 81, 82, 94, 114, 121, 164, 165}) sim.SetCommandHandler(1, opcode, 0, Answer);
  for (const std::uint8_t opcode : {5, 81, 164, 165}) sim.SetCommandHandler(1, opcode, 1, Answer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  g_reply.assign(data + 1, data + size);
  ReadAdapter(fuzz_support::AdapterGroup(data[0] % kAdapters));
  return 0;
}
