#include "demo_phy_channels.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include "demo_library.h"
#include "mavrik/controller_settings.h"
#include "mavrik/model_access.h"
#include "mavrik/phy_channels.h"

namespace {

unsigned U(uint32_t v) { return static_cast<unsigned>(v); }

void ShowPhy(uint32_t port) {
  MAL_10GBASET_ATTRIBUTES a{};
  const uint32_t st = DEMO_ENTRY(MAL_10GBaseT_GetAttributes)(port, &a);
  std::printf("      10GBASE-T attributes (%u): diag status 0x%08x (length %u, link %u), temperature %u, NVP %u, "
              "link down reason %u\n",
              U(st), U(a.DiagStatus),
              U(MAL_DIAG_FIELD(a.DiagStatus, MAL_DIAG_ESTIMATED_LENGTH_SHIFT, MAL_DIAG_ESTIMATED_LENGTH_MASK)),
              U(MAL_DIAG_FIELD(a.DiagStatus, MAL_DIAG_LINK_STATE_SHIFT, MAL_DIAG_BIT_MASK)), U(a.Temperature),
              U(a.CableNVP), U(a.LinkDownReason));
  MAL_10GBASET_TDR_RESULTS r{};
  const uint32_t tst = DEMO_ENTRY(MAL_10GBaseT_GetTDRResult)(port, &r);
  std::printf("      TDR results (%u): pairs %u %u %u %u, lengths %u %u %u %u, NVP used %u\n", U(tst), U(r.PairAResult),
              U(r.PairBResult), U(r.PairCResult), U(r.PairDResult), U(r.PairALengthEstimation),
              U(r.PairBLengthEstimation), U(r.PairCLengthEstimation), U(r.PairDLengthEstimation), U(r.NVPUsed));
}

void ShowChannels(uint32_t port) {
  std::vector<MAL_CHANNEL_INFO> channels(MAL_PORT_CHANNELS_MOST);
  const uint32_t st = DEMO_ENTRY(MAL_GetChannelMgmtPortInfo)(port, channels.data());
  std::printf("      channels (%u):\n", U(st));
  if (st != 0) return;
  for (const MAL_CHANNEL_INFO& c : channels) {
    if (c.Type[0] == '\0') break;
    std::printf("        function %u %s, link %u, LPVID %u, bandwidth %u-%u%%, %s\n", U(c.FunctionNumber), c.Type,
                U(c.LogicalLinkState), U(c.LPVID), U(c.MinBandwidth), U(c.MaxBandwidth), c.vNICName);
  }
}

void ShowConfig(const char* which, const MAL_PM_PORT_CONFIG& c) {
  std::printf("      %s profile %u, %u ports:", which, U(c.ProfileId), U(c.PortCount));
  for (uint32_t i = 0; i < c.PortCount && i < MAL_PM_PORTS_MOST; ++i) {
    std::printf(" [");
    for (uint32_t j = 0; j < c.Ports[i].FunctionCount && j < MAL_PM_FUNCTIONS_MOST; ++j)
      std::printf("%s%u", j > 0 ? " " : "", U(c.Ports[i].Functions[j].Protocol));
    std::printf("]");
  }
  std::printf("\n");
}

/* The tag of the node `path` names under `tag`, one name per step; the
 * last of kind `last`. 0 when a step is missing. */
uint32_t NodeTag(uint32_t tag, std::initializer_list<const char*> path, uint32_t last) {
  std::size_t i = 0;
  for (const char* name : path) {
    const uint32_t kind = ++i == path.size() ? last : uint32_t{MAL_NODE_GROUP};
    if (DEMO_ENTRY(MAL_get_node_tag)(tag, name, &tag, kind) != 0) return 0;
  }
  return tag;
}

void ShowLinkConfigurations(uint32_t controller) {
  MAL_LINK_RECONFIG_INFO l{};
  const uint32_t st = DEMO_ENTRY(MAL_GetPortLinkReconfigInfo)(controller, &l);
  std::printf("      link configurations (%u): active %d, configured %d", U(st), static_cast<int>(l.active_id),
              static_cast<int>(l.configured_id));
  for (uint32_t i = 0; i < l.count && i < MAL_LINK_CONFIG_MAX; ++i)
    std::printf("%s %d \"%s\"", i == 0 ? ":" : ",", static_cast<int>(l.entries[i].id), l.entries[i].description);
  std::printf("\n");
}

}  // namespace

void ShowPortPhyAndChannels(uint32_t port) {
  ShowPhy(port);
  ShowChannels(port);
}

void ShowControllerProfiles(uint32_t controller) {
  auto info = std::make_unique<MAL_PROFILE_INFO>();
  const uint32_t st = DEMO_ENTRY(MAL_GetProfileInfo)(controller, info.get());
  std::printf("    profiles (%u): %u, reboot required %u\n", U(st), U(info->ProfileCount), U(info->RebootRequired));
  for (uint32_t i = 0; i < info->ProfileCount && i < MAL_PM_PROFILES_MOST; ++i)
    std::printf("      profile %u: %s, %u protocols\n", U(info->Profiles[i].ProfileId),
                info->Profiles[i].ProfileDescription, U(info->Profiles[i].ProtocolCount));
  if (st != 0) return;
  ShowConfig("active", info->Active);
  ShowConfig("configured", info->Configured);
}

void SaveChangedProfile(uint32_t controller) {
  const uint32_t pm = NodeTag(controller, {"ProfileManagement"}, MAL_NODE_GROUP);
  const uint32_t function = NodeTag(pm, {"ConfiguredProfile", "Port0", "Function0"}, MAL_NODE_GROUP);
  const uint32_t protocol = NodeTag(function, {"Protocol"}, MAL_NODE_PROPERTY);
  const uint32_t save = NodeTag(pm, {"SaveProfile"}, MAL_NODE_ACTION);
  if (pm == 0 || protocol == 0 || save == 0) return;
  const uint32_t set = DEMO_ENTRY(MAL_set_property_val)(function, protocol, "iSCSI", 5);
  std::printf("    pending protocol of the first function set to iSCSI (%u); SaveProfile\n", U(set));
  char params[MAL_PARAM_COUNT][MAL_VALUE_SIZE];
  for (auto& p : params) p[0] = static_cast<char>(0xFF);
  std::vector<uint32_t> made(MAL_NEW_TAGS_SIZE);
  int32_t code = 0;
  std::vector<char> text(MAL_STATUS_TEXT_SIZE);
  const uint32_t st = DEMO_ENTRY(MAL_do_action_with_status)(pm, save, params, made.data(), &code, text.data());
  std::printf("      SaveProfile %u, status %d: %s\n", U(st), static_cast<int>(code), text.data());
  ShowControllerProfiles(controller);
  ShowLinkConfigurations(controller);
}
