/* The channel readers (mgmt/backend/port): the back end starts once
 * over the default adapter; each input's first byte chooses the reader, the
 * rest is the firmware's profile configuration or capabilities reply. The
 * channels are built from the reply, then every parameter is read from it
 * again, as a configuration of the full reply size. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channels.h"
#include "backend/port/profiles/profile_layouts.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

node* Vg() { return get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen"); }
node* Port() { return get_first_instance(Vg(), "PortDiscoveryAndConfiguration"); }
node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

void ReadText(node* group, const char* name) {
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(group, name, value);
  if (strnlen(value, sizeof value) == sizeof value) fuzz_support::Fail("property is no text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Port() == nullptr) fuzz_support::Fail("no port group");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::uint8_t choice = in.ConsumeIntegral<std::uint8_t>();
  const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
  fuzz_support::ResetSimulator();
  node* cm = Group(Port(), "ChannelManagement");
  switch (choice % 3) {
    case 0: { /* the channels and their parameters */
      fuzz_support::AnswerMailbox(164, 1, reply);
      purge_nodes_within(cm, "Channel");
      VORI_get_multi_channels_info(0, Port());
      std::vector<std::uint8_t> config(profile_layout::kConfigReplySize);
      std::copy_n(reply.begin(), std::min(reply.size(), config.size()), config.begin());
      for (node* c = get_first_instance(cm, "Channel"); c != nullptr; c = vori_next_instance(c))
        for (const char* name : {"LogicalLinkState", "LPVID", "OuterVLANID", "MinBandWidth", "MaxBandWidth"})
          VORI_get_mchannel_params(c, name, config.data());
      purge_nodes_within(cm, "Channel");
      break;
    }
    case 1: /* the capabilities */
      fuzz_support::AnswerMailbox(123, 0, reply);
      ReadText(Group(Vg(), "ChannelManagement"), "SupportedMCTypes");
      break;
    default: /* the port types of a configuration */
      fuzz_support::AnswerMailbox(164, 1, reply);
      ReadText(Group(Vg(), "ChannelManagement"), "CurrentManagementType");
      ReadText(Group(Vg(), "ChannelManagement"), "ConfiguredManagementType");
      break;
  }
  fuzz_support::ResetSimulator();
  return 0;
}
