/* The readers of the initiator's route and ARP tables and of the
 * discovery parameters' iSNS servers (mgmt/vg/vori-backend/iscsi/
 * route_tables.h, isns.h): the back end starts once over the default
 * adapter; each input holds the bytes the firmware answers the route
 * table, ARP table and discovery parameter commands with, before the
 * tables and the iSNS group are refreshed. Every property written must
 * stay a text of the value buffer. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "vg/vori-backend/iscsi/isns.h"
#include "vg/vori-backend/iscsi/route_tables.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 4096;

node* Function() {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  return get_first_instance(vg, "iSCSIPhysicalHBA");
}
node* Tcpip() {
  node* network = internal_get_node(Function(), "Network", VORI_NODE_GROUP);
  return internal_get_node(network, "TCPIPConfiguration", VORI_NODE_GROUP);
}

void CheckTexts(node* group) {
  for (node* c = group->u.grp->next_child; c != nullptr && c != group; c = c->next_sibling) {
    if (c->node_type == VORI_NODE_PROPERTY && strnlen(c->u.prop->val, VORI_VALUE_SIZE) == VORI_VALUE_SIZE)
      fuzz_support::Fail("%s is no text", c->node_name);
    if (c->node_type == VORI_NODE_GROUP) CheckTexts(c);
  }
}

/* Answers `reply` over the payload, as long as the payload is; the rest
 * of a longer payload is zero. */
sim::cna::CommandHandler Answering(const std::vector<std::uint8_t>& reply) {
  return [&reply](sim::cna::Command& cmd) {
    auto payload = cmd.Payload();
    std::fill(payload.begin(), payload.end(), std::uint8_t{0});
    if (!reply.empty()) std::memcpy(payload.data(), reply.data(), std::min(payload.size(), reply.size()));
    cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  fuzz_support::ResetSimulator();
  if (VORI_init() != VORI_STATUS_SUCCESS || Tcpip() == nullptr) fuzz_support::Fail("no TCPIPConfiguration");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fuzz_support::ResetSimulator();
  const std::vector<std::uint8_t> reply =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxReply));
  const sim::cna::CommandHandler answer = Answering(reply);
  for (const std::uint8_t opcode : {10, 8, 28}) sim::cna::TheSimulator().SetCommandHandler(2, opcode, 0, answer);
  node* routes = internal_get_node(Tcpip(), "RouteTable", VORI_NODE_GROUP);
  node* arp = internal_get_node(Tcpip(), "ARPTable", VORI_NODE_GROUP);
  node* isns = internal_get_node(Function(), "iSNS", VORI_NODE_GROUP);
  do_RefreshRouteTableEntry(routes, nullptr, nullptr);
  do_RefreshARPTableEntry(arp, nullptr, nullptr);
  group_iSNS(isns);
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(isns, "iSNSEnabled", value);
  CheckTexts(Tcpip());
  CheckTexts(isns);
  fuzz_support::ResetSimulator();
  return 0;
}
