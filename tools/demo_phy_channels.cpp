#include "demo_phy_channels.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "demo_library.h"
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
