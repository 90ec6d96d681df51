/* The readers of the initiator's route and ARP tables and of the
 * discovery parameters' iSNS servers (mgmt/backend/iscsi/
 * route_tables.h, isns.h): the back end starts once over the default
 * adapter; each input holds the bytes the firmware answers the route
 * table, ARP table and discovery parameter commands with, before the
 * tables and the iSNS group are refreshed. Every property written must
 * stay a text of the value buffer. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "model_reads.h"
#include "backend/iscsi/network/isns.h"
#include "backend/iscsi/network/route_tables.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 4096;

node* Function() { return get_first_instance(fuzz_support::AdapterGroup(0), "iSCSIPhysicalHBA"); }
node* Tcpip() {
  return fuzz_support::ChildGroup(fuzz_support::ChildGroup(Function(), "Network"), "TCPIPConfiguration");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Tcpip() == nullptr) fuzz_support::Fail("no TCPIPConfiguration");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fuzz_support::ResetSimulator();
  const std::vector<std::uint8_t>& reply = fuzz_support::TakeReply(in, kMaxReply);
  for (const std::uint8_t opcode : {10, 8, 28}) fuzz_support::AnswerMailboxOf(2, opcode, 0, reply);
  node* routes = internal_get_node(Tcpip(), "RouteTable", VORI_NODE_GROUP);
  node* arp = internal_get_node(Tcpip(), "ARPTable", VORI_NODE_GROUP);
  node* isns = internal_get_node(Function(), "iSNS", VORI_NODE_GROUP);
  do_RefreshRouteTableEntry(routes, nullptr, nullptr);
  do_RefreshARPTableEntry(arp, nullptr, nullptr);
  group_iSNS(isns);
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(isns, "iSNSEnabled", value);
  fuzz_support::CheckTexts(Tcpip());
  fuzz_support::CheckTexts(isns);
  return 0;
}
