/* The initiator's IPv6 address and counter readers
 * (mgmt/backend/iscsi/network/ipv6.h, sessions/statistics.h): the back
 * end starts once over the default adapter; each input holds the bytes
 * the firmware answers the interface, node attribute, statistics, session id and
 * session attribute commands with, before the routable addresses, the
 * LogicalHBA's statistics and a session's counters (where the adapter
 * has a session) are read, the counters once per handler. Every
 * property written must stay a text of the value buffer; the attribute
 * walk is run over the bytes directly too. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "model_reads.h"
#include "backend/iscsi/sessions/statistics.h"
#include "backend/command/node_context.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 4096;

node* Child(node* parent, const char* name) {
  return parent != nullptr ? fuzz_support::ChildGroup(parent, name) : nullptr;
}
node* Function() { return get_first_instance(fuzz_support::AdapterGroup(0), "iSCSIPhysicalHBA"); }
node* Ipv6() { return Child(Child(Child(Function(), "Network"), "TCPIPConfiguration"), "IPv6Configuration"); }
node* Lhba() { return get_first_instance(Function(), "LogicalHBA"); }
node* SessionStatistics() {
  for (node* t = get_first_instance(Lhba(), "Target"); t != nullptr; t = vori_next_instance(t))
    if (node* s = get_first_instance(t, "Session"); s != nullptr) return Child(s, "iSCSISessionStatistics");
  return nullptr;
}

/* Reads the properties of `group`: every one, or with `once_per_handler`
 * the first of each handler, for groups whose handlers read their whole
 * record and write every property of the group on each read (a second
 * read through the same handler runs the same code over the same bytes). */
void ReadAll(node* group, bool once_per_handler) {
  if (group == nullptr) return;
  char value[VORI_VALUE_SIZE] = {};
  std::vector<property_function> read;
  for (node* c = group->u.grp->next_child; c != nullptr && c != group; c = c->next_sibling) {
    if (c->node_type != VORI_NODE_PROPERTY) continue;
    if (once_per_handler) {
      if (std::find(read.begin(), read.end(), c->u.prop->func) != read.end()) continue;
      read.push_back(c->u.prop->func);
    }
    internal_get_property(group, c->node_name, value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Ipv6() == nullptr) fuzz_support::Fail("no IPv6Configuration");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fuzz_support::ResetSimulator();
  const std::vector<std::uint8_t>& reply = fuzz_support::TakeReply(in, kMaxReply);
  vori_find_session_attributes(reply.data(), reply.size(), in.ConsumeIntegral<std::uint32_t>());
  const struct {
    std::uint8_t subsystem, opcode;
  } kCommands[] = {{2, 24}, {2, 25}, {2, 30}, {6, 46}, {6, 47}, {6, 48}, {6, 29}};
  const std::size_t answered = in.ConsumeIntegralInRange<std::size_t>(1, std::size(kCommands));
  for (std::size_t i = 0; i < answered; ++i)
    fuzz_support::AnswerMailboxOf(kCommands[i].subsystem, kCommands[i].opcode, 0, reply);
  /* The IPv6 readers pick their record by the property's name. */
  const struct {
    node* group;
    bool once_per_handler;
  } kGroups[] = {{Ipv6(), false}, {Child(Lhba(), "iSCSIStatistics"), true}, {SessionStatistics(), true}};
  for (const auto& g : kGroups) {
    ReadAll(g.group, g.once_per_handler);
    fuzz_support::CheckTexts(g.group);
  }
  return 0;
}
