/* The readers of the DCBX and LLDP replies (mgmt/backend/port): the
 * back end starts once over the default adapter; each input's first byte
 * chooses the command, the rest is the firmware's reply to it (cut at, and
 * zero beyond, the command's payload). The properties that read the reply
 * are read, and each must stay a text. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "backend/command/node_context.h"
#include "backend/port/dcb/dcb.h"
#include "backend/schema/builders.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

node* Vg() { return get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen"); }
node* Port() { return get_first_instance(Vg(), "PortDiscoveryAndConfiguration"); }
node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }
node* Dcbx(const char* feature, const char* group) { return Group(Group(Group(Port(), "DCBX"), feature), group); }

node* g_pg = nullptr;
node* g_tlv = nullptr;

void ReadText(node* group, const char* name) {
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(group, name, value);
  if (strnlen(value, sizeof value) == sizeof value) fuzz_support::Fail("property is no text");
}

void ReadAll(node* group, std::initializer_list<const char*> names) {
  for (const char* name : names) ReadText(group, name);
}

void Answer(std::uint8_t subsystem, std::uint8_t opcode, const std::vector<std::uint8_t>& reply) {
  fuzz_support::AnswerMailboxOf(subsystem, opcode, 0, reply);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Port() == nullptr) fuzz_support::Fail("no port group");
  /* The port discovery builds the instances at start; one is added where it built none. */
  node* pgs = Dcbx("PriorityGroups", "PeerPGSetting");
  node* tlvs = Dcbx("ApplicationTLVGroups", "PeerTLVSetting");
  g_pg = get_first_instance(pgs, "PG");
  if (g_pg == nullptr) g_pg = initialize_PeerPGSetting_PG(pgs, nullptr, nullptr, nullptr);
  g_tlv = get_first_instance(tlvs, "ApplicationTLV");
  if (g_tlv == nullptr) g_tlv = initialize_PeerTLVSetting_ApplicationTLV(tlvs, nullptr, nullptr, nullptr);
  if (g_pg == nullptr || g_tlv == nullptr) fuzz_support::Fail("no PG or application TLV instance");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::uint8_t choice = in.ConsumeIntegral<std::uint8_t>();
  const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
  fuzz_support::ResetSimulator();
  node* dcbx = Group(Port(), "DCBX");
  node* lldp = Group(Port(), "LLDP");
  switch (choice % 5) {
    case 0: /* the DCBX configuration in each group's view */
      Answer(16, 1, reply);
      ReadAll(Dcbx("PFC", "PeerPFCSetting"), {"Enabled", "PriorityBitMap"});
      ReadAll(Dcbx("PFC", "OperationalPFCSettings"), {"OperationalMode", "PriorityBitMap"});
      ReadAll(Dcbx("PriorityGroups", "AdministratorPGSetting"), {"Willing", "NumPGSupported"});
      ReadAll(g_pg, {"Bandwidth", "PriorityMembership"});
      ReadAll(g_tlv, {"ProtocolID", "OUI", "PriorityBitMap"});
      ReadText(Group(dcbx, "DCBXPortVars"), "DCBXState");
      break;
    case 1: /* the operating parameters behind OperationalMode */
      Answer(1, 108, reply);
      ReadText(Dcbx("PriorityGroups", "OperationalPGSettings"), "OperationalMode");
      break;
    case 2: /* the MIB and the mode */
      Answer(16, 3, reply);
      Answer(16, 4, reply);
      ReadAll(Group(dcbx, "DCBXPortVars"), {"SequenceNumber", "DCBXMode"});
      ReadText(Group(dcbx, "DCBXStatistics"), "TxPacketCount");
      break;
    case 3: /* the LLDP parameters, local and peer */
      Answer(15, 1, reply);
      ReadAll(Group(lldp, "LocalConfiguration"), {"TxState", "ChassisId", "SystemDescription"});
      ReadAll(Group(lldp, "PeerConfiguration"), {"ChassisType", "PortType", "SystemCapabilities", "PortDescription"});
      break;
    default: /* the LLDP statistics */
      Answer(15, 3, reply);
      ReadText(Group(lldp, "LLDPStatistics"), "RxPacketCount");
      break;
  }
  fuzz_support::ResetSimulator();
  return 0;
}
