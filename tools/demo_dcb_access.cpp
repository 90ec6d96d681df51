#include "demo_dcb_access.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_library.h"
#include "mavrik/controller_settings.h"
#include "mavrik/dcb_access.h"

namespace {

unsigned U(uint32_t v) { return static_cast<unsigned>(v); }

/* A field as a number, or "-" where the getter stopped before it. */
std::string N(uint32_t v) { return v == MAL_FIELD_UNCHANGED ? "-" : std::to_string(v); }
std::string X(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%" PRIx32, v);
  return v == MAL_FIELD_UNCHANGED ? "-" : text;
}

/* A record whose every word holds the setters' unchanged marker, so that
 * what a getter did not reach shows as such. */
template <class R>
void Unread(R& r) {
  std::memset(&r, 0xFF, sizeof r);
}

void ShowLldpAndDcbx(uint32_t port) {
  MAL_LLDP_PROPERTIES l;
  Unread(l);
  const uint32_t st = DEMO_ENTRY(MAL_GetLldpProperties)(port, &l);
  std::printf("      LLDP (%u): transmit %s, receive %s, TLVs: port description %s, system description %s, "
              "system name %s, system capabilities %s\n",
              U(st), N(l.tx_state).c_str(), N(l.rx_state).c_str(), N(l.port_description_tlv).c_str(),
              N(l.system_description_tlv).c_str(), N(l.system_name_tlv).c_str(), N(l.system_capabilities_tlv).c_str());
  MAL_DCBX_PORT_VARS v;
  Unread(v);
  const uint32_t vst = DEMO_ENTRY(MAL_GetDcbxPortVars)(port, &v);
  std::printf("      DCBX (%u): version %d of %d, mode %s (1 CEE, 0 CIN), state %s\n", U(vst), v.operating_version,
              v.max_version, N(v.dcbx_mode).c_str(), N(v.dcbx_state).c_str());
}

void ShowPfc(uint32_t port) {
  MAL_PFC_PROPERTIES p;
  Unread(p);
  const uint32_t st = DEMO_ENTRY(MAL_GetPfcProperties)(port, &p);
  std::printf("      PFC (%u): administrator willing %s, advertise %s, enabled %s, priorities %s; operational synced %s, "
              "error %s, mode %s, priorities %s\n",
              U(st), N(p.admin_willing).c_str(), N(p.admin_advertise).c_str(), N(p.admin_enabled).c_str(),
              X(p.admin_priority_bit_map).c_str(), N(p.oper_synced).c_str(), N(p.oper_error).c_str(),
              N(p.oper_operational_mode).c_str(), X(p.oper_priority_bit_map).c_str());
}

void PriorityGroupLine(const char* which, const MAL_PG_ENTRY (&pg)[MAL_PG_COUNT], uint32_t supported, uint32_t pg15) {
  std::printf("        %s, %s supported:", which, N(supported).c_str());
  for (int n = 0; n < MAL_PG_COUNT; ++n)
    std::printf(" PG%d %s %s%%", n, X(pg[n].priority_membership).c_str(), N(pg[n].bandwidth).c_str());
  std::printf(", PG15 %s\n", X(pg15).c_str());
}

void ShowPriorityGroups(uint32_t port) {
  MAL_PG_PROPERTIES p;
  Unread(p);
  const uint32_t st = DEMO_ENTRY(MAL_GetPGProperties)(port, &p);
  std::printf("      priority groups (%u): administrator willing %s, advertise %s, enabled %s; operational synced %s, "
              "error %s, mode %s\n",
              U(st), N(p.admin_willing).c_str(), N(p.admin_advertise).c_str(), N(p.admin_enabled).c_str(),
              N(p.oper_synced).c_str(), N(p.oper_error).c_str(), N(p.oper_operational_mode).c_str());
  PriorityGroupLine("administrator", p.admin_pg, p.admin_num_pg_supported, p.admin_pg15_priority_membership);
  PriorityGroupLine("operational", p.oper_pg, p.oper_num_pg_supported, p.oper_pg15_priority_membership);
}

void AppTlvLines(const char* which, const MAL_APP_TLV (&tlv)[MAL_APP_TLV_COUNT]) {
  int shown = 0;
  for (int n = 0; n < MAL_APP_TLV_COUNT; ++n) {
    if (tlv[n].protocol_id == MAL_FIELD_UNCHANGED) continue;  // no such instance
    std::printf("        %s %d: selector %u, protocol 0x%04" PRIx32 ", priorities 0x%" PRIx32 ", OUI 0x%06" PRIx32 "\n",
                which, n, U(tlv[n].protocol_selector), tlv[n].protocol_id, tlv[n].priority_bit_map, tlv[n].oui);
    ++shown;
  }
  if (shown == 0) std::printf("        %s: none\n", which);
}

void ShowAppTlvs(uint32_t port) {
  MAL_APP_TLV_PROPERTIES p;
  Unread(p);
  const uint32_t st = DEMO_ENTRY(MAL_GetAppTlvProperties)(port, &p);
  std::printf("      application TLVs (%u): administrator willing %s, advertise %s, enabled %s; operational synced %s, "
              "error %s, mode %s\n",
              U(st), N(p.admin_willing).c_str(), N(p.admin_advertise).c_str(), N(p.admin_enabled).c_str(),
              N(p.oper_synced).c_str(), N(p.oper_error).c_str(), N(p.oper_operational_mode).c_str());
  AppTlvLines("administrator", p.admin_tlv);
  AppTlvLines("operational", p.oper_tlv);
}

}  // namespace

void ShowPortDcbSettings(uint32_t port) {
  ShowLldpAndDcbx(port);
  ShowPfc(port);
  ShowPriorityGroups(port);
  ShowAppTlvs(port);
}

void ShowControllerSettings(uint32_t controller) {
  MAL_PERSONALITY_INFO p{};
  const uint32_t st = DEMO_ENTRY(MAL_GetAdapterPersonalityInfo)(controller, &p);
  std::printf("    personality (MAL_GetAdapterPersonalityInfo %u): current %s, configured %s, %u available:", U(st),
              p.current_personality, p.configured_personality, U(p.count));
  for (uint32_t i = 0; i < p.count && i < MAL_PERSONALITY_MAX; ++i) std::printf(" %s", p.available_personalities[i]);
  std::printf("\n");
  MAL_LINK_RECONFIG_INFO l{};
  const uint32_t lst = DEMO_ENTRY(MAL_GetPortLinkReconfigInfo)(controller, &l);
  std::printf("    link configurations (MAL_GetPortLinkReconfigInfo %u): active %d, configured %d, %u with an id\n",
              U(lst), l.active_id, l.configured_id, U(l.count));
  for (const MAL_LINK_CONFIG_ENTRY& e : l.entries)  // the record was cleared: an entry read has a text or an id
    if (e.id != 0 || e.description[0] != '\0') std::printf("      %d: %s\n", e.id, e.description);
}
