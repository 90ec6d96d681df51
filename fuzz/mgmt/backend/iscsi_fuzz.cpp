/* The iSCSI back end's readers of firmware replies and of the parsed
 * send-targets answer (mgmt/backend/iscsi): the back end starts
 * once over the default adapter; each input either is a send-targets
 * answer, or holds the bytes and lengths the firmware answers the target,
 * session and discovery commands with, before the target and session
 * refreshes run, or those the SCSI pass-through answers with while the
 * default target's LUNs are rebuilt and read. Every property written must
 * stay a text of the value buffer, and nothing may be read past a reply. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/sessions/luns.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 4096;

node* Lhba() {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  return get_first_instance(get_first_instance(vg, "iSCSIPhysicalHBA"), "LogicalHBA");
}

void CheckTexts(node* group) {
  if (group == nullptr || group->node_type != VORI_NODE_GROUP) return;
  for (node* c = group->u.grp->next_child; c != nullptr && c != group; c = c->next_sibling) {
    if (c->node_type == VORI_NODE_PROPERTY && strnlen(c->u.prop->val, VORI_VALUE_SIZE) == VORI_VALUE_SIZE)
      fuzz_support::Fail("%s is no text", c->node_name);
    if (c->node_type == VORI_NODE_GROUP) CheckTexts(c);
  }
}

/* A firmware handler answering `reply`, whose answered length is `length`
 * (more than the payload: status 4). */
sim::cna::CommandHandler Answering(const std::vector<std::uint8_t>& reply, std::uint16_t length) {
  return [&reply, length](sim::cna::Command& cmd) {
    auto payload = cmd.Payload();
    std::memcpy(payload.data(), reply.data(), std::min(payload.size(), reply.size()));
    cmd.SetActualLength(std::min<std::uint32_t>(length, static_cast<std::uint32_t>(payload.size())));
    if (length > payload.size()) {
      cmd.SetActualLength(length);
      cmd.Fail(4, 0);
    }
  };
}

/* The LUNs of every target rebuilt and their properties read, while the
 * pass-through answers from `reply`. */
void ReadLuns(node* lhba, const std::vector<std::uint8_t>& reply, std::uint16_t length) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  const std::uint32_t domain = get_domain_id(lhba), port = get_phba_port_number(lhba);
  get_all_targets(lhba, get_port_number(lhba), domain, port, 0, nullptr, nullptr, params);
  get_all_sessions(lhba, get_port_number(lhba), domain, port, nullptr, nullptr, params);
  sim::cna::TheSimulator().SetCommandHandler(6, 59, 0, Answering(reply, length));
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) {
    char check[VORI_VALUE_SIZE] = "0";
    get_all_luns(t, domain, port, t, internal_get_node(t, "ReScanLUNS", VORI_NODE_ACTION), params, check);
    for (node* l = get_first_instance(t, "LUN"); l != nullptr; l = vori_next_instance(l)) {
      get_read_capacity(domain, port, l);
      get_std_inquiry_props(0, domain, port, l, 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Lhba() == nullptr) fuzz_support::Fail("no LogicalHBA");
  /* Read through its device, so that the time-outs are read. */
  vori_glob.iscsi.driver_type[get_port_number(Lhba()) - 1] &= ~VORI_CHANNEL_CALLBACK;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  node* lhba = Lhba();
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  const int kind = in.ConsumeIntegralInRange(0, 2);
  if (kind == 2) {
    fuzz_support::ResetSimulator();
    const std::uint16_t length = in.ConsumeIntegral<std::uint16_t>();
    const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
    ReadLuns(lhba, reply, length);
    fuzz_support::ResetSimulator();
  } else if (kind == 1) {
    const std::vector<std::uint8_t> answer = in.ConsumeRemainingBytes<std::uint8_t>();
    BuildTargetInfoList(answer.data(), answer.size(), lhba, lhba, internal_get_node(lhba, "AddTarget", VORI_NODE_ACTION),
                        params);
  } else {
    fuzz_support::ResetSimulator();
    const std::vector<std::uint8_t> reply =
        in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxReply));
    const std::uint16_t length = in.ConsumeIntegral<std::uint16_t>();
    const sim::cna::CommandHandler answer = Answering(reply, length);
    const struct {
      std::uint8_t subsystem, opcode;
    } kCommands[] = {{6, 30}, {6, 32}, {6, 29}, {6, 14}, {6, 16}, {2, 28}};
    const std::size_t answered = in.ConsumeIntegralInRange<std::size_t>(1, std::size(kCommands));
    for (std::size_t i = 0; i < answered; ++i)
      sim::cna::TheSimulator().SetCommandHandler(kCommands[i].subsystem, kCommands[i].opcode, 0, answer);
    const std::uint32_t domain = get_domain_id(lhba), port = get_phba_port_number(lhba);
    const std::int32_t function = get_port_number(lhba);
    get_all_targets(lhba, function, domain, port, in.ConsumeBool(), nullptr, nullptr, params);
    get_all_sessions(lhba, function, domain, port, nullptr, nullptr, params);
    for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) group_Target(t);
    fuzz_support::ResetSimulator();
  }
  CheckTexts(lhba);
  /* The next input starts without targets. */
  purge_nodes_within(lhba, "Target");
  return 0;
}
