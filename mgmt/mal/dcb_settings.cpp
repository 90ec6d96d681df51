/*
 * The data-centre bridging records of a converged port: getters over the
 * local, administrator, operational and peer setting groups, one walk for
 * the six flag setters over their table, the priority-group and
 * application-TLV actions.
 */
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mavrik/dcb_access.h"

namespace {

constexpr uint32_t kPgDefaultCount = 8;  // NumPGSupported shown for 0 (and for an unreadable administrator one)
constexpr int kLastAppTlvInstance = MAL_APP_TLV_COUNT - 1;

constexpr const char* kLldpLocal[] = {"LLDP", "LocalConfiguration"};
constexpr const char* kDcbxPortVars[] = {"DCBX", "DCBXPortVars"};
constexpr const char* kPfcAdmin[] = {"DCBX", "PFC", "AdministratorPFCSetting"};
constexpr const char* kPgAdmin[] = {"DCBX", "PriorityGroups", "AdministratorPGSetting"};
constexpr const char* kQcnAdmin[] = {"DCBX", "QCN", "AdministratorQCNSetting"};
constexpr const char* kTlvGroups[] = {"DCBX", "ApplicationTLVGroups"};
constexpr const char* kTlvAdmin[] = {"DCBX", "ApplicationTLVGroups", "AdministratorTLVSetting"};

/* One field a setter writes: the property, the record's word and its
 * texts for 1 and 0; a row without texts is a bit map written "0x%x". */
struct SetterRow {
  const char* name;
  size_t offset;
  const char* on;
  const char* off;
};

struct Setter {
  std::span<const char* const> path;  // the group, from the port
  std::span<const SetterRow> rows;    // in the order they are written
};

#define ROW(record, field, name, on, off) {name, offsetof(record, field), on, off}

constexpr SetterRow kLldpRows[] = {
    ROW(MAL_LLDP_PROPERTIES, port_description_tlv, "PortDescriptionTLV", "enabled", "disabled"),
    ROW(MAL_LLDP_PROPERTIES, rx_state, "RxState", "enabled", "disabled"),
    ROW(MAL_LLDP_PROPERTIES, system_capabilities_tlv, "SystemCapabilitiesTLV", "enabled", "disabled"),
    ROW(MAL_LLDP_PROPERTIES, system_description_tlv, "SystemDescriptionTLV", "enabled", "disabled"),
    ROW(MAL_LLDP_PROPERTIES, system_name_tlv, "SystemNameTLV", "enabled", "disabled"),
    ROW(MAL_LLDP_PROPERTIES, tx_state, "TxState", "enabled", "disabled"),
};
constexpr SetterRow kDcbxRows[] = {
    ROW(MAL_DCBX_PORT_VARS, dcbx_mode, "DCBXMode", "CEE", "CIN"),
    ROW(MAL_DCBX_PORT_VARS, dcbx_state, "DCBXState", "enabled", "disabled"),
};
constexpr SetterRow kPfcRows[] = {
    ROW(MAL_PFC_PROPERTIES, admin_priority_bit_map, "PriorityBitMap", nullptr, nullptr),
    ROW(MAL_PFC_PROPERTIES, admin_enabled, "Enabled", "yes", "no"),
    ROW(MAL_PFC_PROPERTIES, admin_advertise, "Advertise", "yes", "no"),
    ROW(MAL_PFC_PROPERTIES, admin_willing, "Willing", "yes", "no"),
};
constexpr SetterRow kPgRows[] = {
    ROW(MAL_PG_PROPERTIES, admin_enabled, "Enabled", "yes", "no"),
    ROW(MAL_PG_PROPERTIES, admin_advertise, "Advertise", "yes", "no"),
    ROW(MAL_PG_PROPERTIES, admin_willing, "Willing", "yes", "no"),
};
constexpr SetterRow kQcnRows[] = {
    ROW(MAL_QCN_PROPERTIES, admin_enabled, "Enabled", "yes", "no"),
    ROW(MAL_QCN_PROPERTIES, admin_advertise, "Advertise", "yes", "no"),
    ROW(MAL_QCN_PROPERTIES, admin_willing, "Willing", "yes", "no"),
};
constexpr SetterRow kAppTlvRows[] = {
    ROW(MAL_APP_TLV_PROPERTIES, admin_advertise, "Advertise", "yes", "no"),
    ROW(MAL_APP_TLV_PROPERTIES, admin_enabled, "Enabled", "yes", "no"),
    ROW(MAL_APP_TLV_PROPERTIES, admin_willing, "Willing", "yes", "no"),
};

#undef ROW

constexpr Setter kLldpSetter = {kLldpLocal, kLldpRows};
constexpr Setter kDcbxSetter = {kDcbxPortVars, kDcbxRows};
constexpr Setter kPfcSetter = {kPfcAdmin, kPfcRows};
constexpr Setter kPgSetter = {kPgAdmin, kPgRows};
constexpr Setter kQcnSetter = {kQcnAdmin, kQcnRows};
constexpr Setter kAppTlvSetter = {kTlvAdmin, kAppTlvRows};

/* A row's text for `value` into `text`: false for a two-valued field that
 * holds neither 1 nor 0. */
bool RowText(const SetterRow& row, uint32_t value, char (&text)[16]) {
  if (row.on == nullptr) {
    std::snprintf(text, sizeof text, "0x%" PRIx32, value);
    return true;
  }
  if (value > 1) return false;
  std::snprintf(text, sizeof text, "%s", value == 1 ? row.on : row.off);
  return true;
}

/* The one walk of the flag setters. */
uint32_t SetFields(const Setter& setter, uint32_t port, const void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(port, setter.path, &group); st != RM_STATUS_OK) return st;
  for (const SetterRow& row : setter.rows) {
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + row.offset, sizeof value);
    if (value == MAL_FIELD_UNCHANGED) continue;
    char text[16];
    if (!RowText(row, value, text)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
    uint32_t tag = 0;
    if (const uint32_t st = MAL_get_node_tag(group, row.name, &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK)
      return st;
    if (const uint32_t st = MAL_set_property_val(group, tag, text, static_cast<uint32_t>(std::strlen(text)));
        st != RM_STATUS_OK)
      return st;
  }
  return RM_STATUS_OK;
}

/* The tags of the setting groups `names` of the DCBX feature group
 * `feature`, written to `out` only when all are found. */
template <size_t N>
uint32_t SettingTags(uint32_t port, const char* feature, const char* const (&names)[N], uint32_t* const (&out)[N]) {
  for (uint32_t* o : out)
    if (o == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(port, {"DCBX", feature}, &group); st != RM_STATUS_OK) return st;
  uint32_t tags[N] = {};
  for (size_t i = 0; i < N; ++i)
    if (const uint32_t st = MAL_get_node_tag(group, names[i], &tags[i], MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  for (size_t i = 0; i < N; ++i) *out[i] = tags[i];
  return RM_STATUS_OK;
}

/* "NumPGSupported" of a setting group: 8 for 0, `unreadable` when it cannot be read. */
uint32_t NumPgSupported(uint32_t setting, uint32_t unreadable) {
  int32_t n = 0;
  if (MalReads().Then(MAL_GetIntProperties, setting, {MalWord("NumPGSupported", &n)}).status() != RM_STATUS_OK)
    return unreadable;
  return n == 0 ? kPgDefaultCount : static_cast<uint32_t>(n);
}

/* "PG15PriorityMembership" of a setting group; 0 when it is missing or unreadable. */
uint32_t Pg15Membership(uint32_t setting) {
  uint32_t membership = 0;
  MalReads().Then(MAL_GetHexProperties, setting, {MalWord("PG15PriorityMembership", &membership)});
  return membership;
}

/* Groups "PG0" to "PG7" of a setting group into `pg`. */
uint32_t ReadPriorityGroups(uint32_t setting, MAL_PG_ENTRY (&pg)[MAL_PG_COUNT]) {
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) {
    uint32_t group = 0;
    if (const uint32_t st = MalInstanceTag(setting, "PG", n, &group); st != RM_STATUS_OK) return st;
    const uint32_t st = MalReads()
                            .Then(MAL_GetIntProperties, group, {MalWord("Bandwidth", &pg[n].bandwidth)})
                            .Then(MAL_GetHexProperties, group, {MalWord("PriorityMembership", &pg[n].priority_membership)})
                            .status();
    if (st != RM_STATUS_OK) return st;
  }
  return RM_STATUS_OK;
}

/* The "ApplicationTLV" instances of a setting group into `tlv`, each at
 * its own instance number (the slot of its entry in the adapter's table):
 * a slot left empty is no end of the list. */
uint32_t ReadAppTlvs(uint32_t setting, MAL_APP_TLV (&tlv)[MAL_APP_TLV_COUNT]) {
  uint32_t instances[MAL_TAG_LIST_SIZE] = {};
  uint32_t count = 0;
  if (const uint32_t st = MAL_get_valid_instances(setting, "ApplicationTLV", instances, &count); st != RM_STATUS_OK)
    return st;
  for (uint32_t i = 0; i < count && i < MAL_TAG_LIST_SIZE; ++i) {
    const uint32_t n = instances[i];
    if (n >= MAL_APP_TLV_COUNT) continue;
    uint32_t group = 0;
    if (const uint32_t st = MalInstanceTag(setting, "ApplicationTLV", n, &group); st != RM_STATUS_OK) return st;
    MAL_APP_TLV& t = tlv[n];
    const uint32_t st = MalReads()
                            .Then(MAL_GetHexProperties, group,
                                  {MalWord("OUI", &t.oui), MalWord("PriorityBitMap", &t.priority_bit_map),
                                   MalWord("ProtocolID", &t.protocol_id), MalWord("ProtocolSelector", &t.protocol_selector)})
                            .status();
    if (st != RM_STATUS_OK) return st;
  }
  return RM_STATUS_OK;
}

/* Runs "ConfigurePGSettings" of administrator group `n` with the entry's
 * values, or the group's current ones where the entry holds the marker. */
uint32_t ConfigurePriorityGroup(uint32_t admin, uint32_t n, const MAL_PG_ENTRY& entry) {
  uint32_t group = 0;
  if (const uint32_t st = MalInstanceTag(admin, "PG", n, &group); st != RM_STATUS_OK) return st;
  uint32_t membership = entry.priority_membership;
  if (membership == MAL_FIELD_UNCHANGED) {
    membership = 0;
    const uint32_t st =
        MalReads().Then(MAL_GetHexProperties, group, {MalWord("PriorityMembership", &membership)}).status();
    if (st != RM_STATUS_OK) return st;
  }
  uint32_t bandwidth = entry.bandwidth;
  if (bandwidth == MAL_FIELD_UNCHANGED) {
    bandwidth = 0;
    const uint32_t st = MalReads().Then(MAL_GetIntProperties, group, {MalWord("Bandwidth", &bandwidth)}).status();
    if (st != RM_STATUS_OK) return st;
  }
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "0x%" PRIx32, membership);                    // PriorityMembership
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%" PRId32, static_cast<int32_t>(bandwidth));  // Bandwidth
  return MalRunAction(group, "ConfigurePGSettings", block);
}

}  // namespace

extern "C" {

uint32_t MAL_GetTags_PFC(uint32_t port, uint32_t* admin, uint32_t* oper) {
  static constexpr const char* kNames[] = {"AdministratorPFCSetting", "OperationalPFCSettings"};
  return SettingTags(port, "PFC", kNames, {admin, oper});
}

uint32_t MAL_GetTags_PGSettings(uint32_t port, uint32_t* admin, uint32_t* oper) {
  static constexpr const char* kNames[] = {"AdministratorPGSetting", "OperationalPGSettings"};
  return SettingTags(port, "PriorityGroups", kNames, {admin, oper});
}

uint32_t MAL_GetTags_QCN(uint32_t port, uint32_t* admin, uint32_t* oper, uint32_t* peer) {
  static constexpr const char* kNames[] = {"AdministratorQCNSetting", "OperationalQCNSettings", "PeerQCNSetting"};
  return SettingTags(port, "QCN", kNames, {admin, oper, peer});
}

uint32_t MAL_GetLldpProperties(uint32_t port, MAL_LLDP_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  return MalReads(MalFindGroup(port, kLldpLocal, &group))
      .Then(MAL_GetBoolProperties, group,
            {MalWord("PortDescriptionTLV", &p->port_description_tlv), MalWord("RxState", &p->rx_state),
             MalWord("SystemCapabilitiesTLV", &p->system_capabilities_tlv),
             MalWord("SystemDescriptionTLV", &p->system_description_tlv),
             MalWord("SystemNameTLV", &p->system_name_tlv), MalWord("TxState", &p->tx_state)})
      .status();
}

uint32_t MAL_GetDcbxPortVars(uint32_t port, MAL_DCBX_PORT_VARS* v) {
  if (v == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(port, kDcbxPortVars, &group); st != RM_STATUS_OK) return st;
  MalReads().Then(MAL_GetIntProperties, group,  // the versions' result is not reported
                  {MalWord("MaxVersion", &v->max_version), MalWord("OperatingVersion", &v->operating_version)});
  return MalReads()
      .Then(MAL_GetBoolProperties, group, {MalWord("DCBXMode", &v->dcbx_mode), MalWord("DCBXState", &v->dcbx_state)})
      .status();
}

uint32_t MAL_GetPfcProperties(uint32_t port, MAL_PFC_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  p->oper_priority_bit_map = MAL_FIELD_UNCHANGED;
  uint32_t admin = 0, oper = 0;
  return MalReads(MAL_GetTags_PFC(port, &admin, &oper))
      .Then(MAL_GetHexProperties, admin, {MalWord("PriorityBitMap", &p->admin_priority_bit_map)})
      .Then(MAL_GetBoolProperties, admin,
            {MalWord("Advertise", &p->admin_advertise), MalWord("Enabled", &p->admin_enabled),
             MalWord("Willing", &p->admin_willing)})
      .Then(MAL_GetHexProperties, oper, {MalWord("PriorityBitMap", &p->oper_priority_bit_map)})
      .Then(MAL_GetBoolProperties, oper,
            {MalWord("OperationalMode", &p->oper_operational_mode), MalWord("Error", &p->oper_error),
             MalWord("Synced", &p->oper_synced)})
      .status();
}

uint32_t MAL_GetQCNProperties(uint32_t port, MAL_QCN_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t admin = 0, oper = 0, peer = 0;
  return MalReads(MAL_GetTags_QCN(port, &admin, &oper, &peer))
      .Then(MAL_GetHexProperties, admin, {MalWord("CNPVBitMap", &p->admin_cnpv_bit_map)})
      .Then(MAL_GetBoolProperties, admin,
            {MalWord("Advertise", &p->admin_advertise), MalWord("Enabled", &p->admin_enabled),
             MalWord("Willing", &p->admin_willing)})
      .Then(MAL_GetHexProperties, oper,
            {MalWord("CNPVBitMap", &p->oper_cnpv_bit_map), MalWord("ReadyBitMap", &p->oper_ready_bit_map)})
      .Then(MAL_GetBoolProperties, oper,
            {MalWord("Error", &p->oper_error), MalWord("OperationalMode", &p->oper_operational_mode),
             MalWord("Synced", &p->oper_synced)})
      .Then(MAL_GetHexProperties, peer,
            {MalWord("CNPVBitMap", &p->peer_cnpv_bit_map), MalWord("ReadyBitMap", &p->peer_ready_bit_map)})
      .Then(MAL_GetBoolProperties, peer,
            {MalWord("Error", &p->peer_error), MalWord("Advertise", &p->peer_advertise),
             MalWord("Enabled", &p->peer_enabled), MalWord("Willing", &p->peer_willing)})
      .status();
}

uint32_t MAL_GetPGProperties(uint32_t port, MAL_PG_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t admin = 0, oper = 0;
  if (const uint32_t st = MAL_GetTags_PGSettings(port, &admin, &oper); st != RM_STATUS_OK) return st;
  p->oper_num_pg_supported = NumPgSupported(oper, 0);
  p->admin_num_pg_supported = NumPgSupported(admin, kPgDefaultCount);
  uint32_t st = MalReads()
                    .Then(MAL_GetBoolProperties, admin,
                          {MalWord("Advertise", &p->admin_advertise), MalWord("Enabled", &p->admin_enabled),
                           MalWord("Willing", &p->admin_willing)})
                    .status();
  if (st == RM_STATUS_OK) st = ReadPriorityGroups(admin, p->admin_pg);
  if (st == RM_STATUS_OK)
    st = MalReads()
             .Then(MAL_GetBoolProperties, oper,
                   {MalWord("OperationalMode", &p->oper_operational_mode), MalWord("Error", &p->oper_error),
                    MalWord("Synced", &p->oper_synced)})
             .status();
  if (st == RM_STATUS_OK) st = ReadPriorityGroups(oper, p->oper_pg);
  if (st != RM_STATUS_OK) return st;
  p->oper_pg15_priority_membership = Pg15Membership(oper);
  p->admin_pg15_priority_membership = Pg15Membership(admin);
  return RM_STATUS_OK;
}

uint32_t MAL_GetAppTlvProperties(uint32_t port, MAL_APP_TLV_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t groups = 0, admin = 0, oper = 0;
  if (const uint32_t st = MalFindGroup(port, kTlvGroups, &groups); st != RM_STATUS_OK) return st;
  uint32_t st = MalReads(MalFindGroup(groups, {"AdministratorTLVSetting"}, &admin))
                    .Then(MAL_GetBoolProperties, admin,
                          {MalWord("Advertise", &p->admin_advertise), MalWord("Enabled", &p->admin_enabled),
                           MalWord("Willing", &p->admin_willing)})
                    .status();
  if (st == RM_STATUS_OK) st = ReadAppTlvs(admin, p->admin_tlv);
  if (st == RM_STATUS_OK)
    st = MalReads(MalFindGroup(groups, {"OperationalTLVSettings"}, &oper))
             .Then(MAL_GetBoolProperties, oper,
                   {MalWord("OperationalMode", &p->oper_operational_mode), MalWord("Error", &p->oper_error),
                    MalWord("Synced", &p->oper_synced)})
             .status();
  if (st == RM_STATUS_OK) st = ReadAppTlvs(oper, p->oper_tlv);
  return st;
}

uint32_t MAL_SetLldpProperties(uint32_t port, const MAL_LLDP_PROPERTIES* p) { return SetFields(kLldpSetter, port, p); }
uint32_t MAL_SetDcbxPortVars(uint32_t port, const MAL_DCBX_PORT_VARS* v) { return SetFields(kDcbxSetter, port, v); }
uint32_t MAL_SetPfcProperties(uint32_t port, const MAL_PFC_PROPERTIES* p) { return SetFields(kPfcSetter, port, p); }
uint32_t MAL_SetPGProperties(uint32_t port, const MAL_PG_PROPERTIES* p) { return SetFields(kPgSetter, port, p); }
uint32_t MAL_SetQCNProperties(uint32_t port, const MAL_QCN_PROPERTIES* p) { return SetFields(kQcnSetter, port, p); }
uint32_t MAL_SetAppTlvProperties(uint32_t port, const MAL_APP_TLV_PROPERTIES* p) {
  return SetFields(kAppTlvSetter, port, p);
}

uint32_t MAL_SetPGPriorities(uint32_t port, const MAL_PG_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t admin = 0;
  if (const uint32_t st = MalFindGroup(port, kPgAdmin, &admin); st != RM_STATUS_OK) return st;
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n)
    if (const uint32_t st = ConfigurePriorityGroup(admin, n, p->admin_pg[n]); st != RM_STATUS_OK) return st;
  if (p->admin_pg15_priority_membership == MAL_FIELD_UNCHANGED) return RM_STATUS_OK;
  uint32_t tag = 0;
  if (MAL_get_node_tag(admin, "PG15PriorityMembership", &tag, MAL_NODE_PROPERTY) != RM_STATUS_OK)
    return RM_STATUS_OK;  // a port without the property
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%" PRId32, static_cast<int32_t>(p->admin_pg15_priority_membership));
  return MAL_set_property_val(admin, tag, text, static_cast<uint32_t>(n));
}

uint32_t MAL_SetPGBandwidths(uint32_t port, const MAL_PG_PROPERTIES* p) { return MAL_SetPGPriorities(port, p); }

uint32_t MAL_AddAppTlv(uint32_t port, const MAL_APP_TLV* tlv) {
  if (tlv == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t admin = 0;
  if (const uint32_t st = MalFindGroup(port, kTlvAdmin, &admin); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%" PRId32, static_cast<int32_t>(tlv->protocol_selector));
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%" PRId32, static_cast<int32_t>(tlv->protocol_id));
  std::snprintf(block.params[2], MAL_VALUE_SIZE, "%" PRId32, static_cast<int32_t>(tlv->priority_bit_map));
  block.params[3][0] = static_cast<char>(MAL_PARAM_ABSENT);  // OUI: the adapter's own
  return MalRunAction(admin, "AddApplicationTLV", block);
}

uint32_t MAL_DelAppTlv(uint32_t port) {
  uint32_t admin = 0, action = 0;
  if (const uint32_t st = MalFindGroup(port, kTlvAdmin, &admin); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_get_node_tag(admin, "DeleteApplicationTLV", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  /* Every instance number is tried; one that does not exist fails quietly. */
  bool busy = false;
  for (int n = kLastAppTlvInstance; n >= 0; --n) {
    MalActionBlock block;
    std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", n);  // InstanceNumber
    if (MAL_do_action(admin, action, block.params, block.newTags, 1) == RM_STATUS_ERROR_ADAPTER_BUSY) busy = true;
  }
  /* What is left says whether the list was emptied: a delete that the
   * backend failed, or that met a busy adapter, must not read as done. */
  uint32_t instances[MAL_TAG_LIST_SIZE] = {};
  uint32_t left = 0;
  if (const uint32_t st = MAL_get_valid_instances(admin, "ApplicationTLV", instances, &left); st != RM_STATUS_OK)
    return st;
  if (left == 0) return RM_STATUS_OK;
  return busy ? RM_STATUS_ERROR_ADAPTER_BUSY : RM_STATUS_ERROR_MAL_OR_VORI;
}

uint32_t MAL_GetTlvProperties(uint32_t, void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t MAL_SetTlvProperties(uint32_t, void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

}  // extern "C"

static_assert(sizeof(MAL_LLDP_PROPERTIES) == 24 && offsetof(MAL_LLDP_PROPERTIES, system_capabilities_tlv) == 20);
static_assert(sizeof(MAL_DCBX_PORT_VARS) == 16 && offsetof(MAL_DCBX_PORT_VARS, dcbx_state) == 12);
static_assert(sizeof(MAL_PFC_PROPERTIES) == 40 && offsetof(MAL_PFC_PROPERTIES, admin_priority_bit_map) == 12 &&
              offsetof(MAL_PFC_PROPERTIES, oper_synced) == 24 && offsetof(MAL_PFC_PROPERTIES, oper_priority_bit_map) == 36);
static_assert(sizeof(MAL_PG_ENTRY) == 12 && offsetof(MAL_PG_ENTRY, bandwidth) == 8);
static_assert(sizeof(MAL_PG_PROPERTIES) == 240 && offsetof(MAL_PG_PROPERTIES, admin_willing) == 96 &&
              offsetof(MAL_PG_PROPERTIES, admin_pg15_priority_membership) == 112 &&
              offsetof(MAL_PG_PROPERTIES, oper_pg) == 116 && offsetof(MAL_PG_PROPERTIES, oper_synced) == 220 &&
              offsetof(MAL_PG_PROPERTIES, oper_num_pg_supported) == 232);
static_assert(sizeof(MAL_QCN_PROPERTIES) == 64 && offsetof(MAL_QCN_PROPERTIES, admin_willing) == 16 &&
              offsetof(MAL_QCN_PROPERTIES, peer_advertise) == 20 && offsetof(MAL_QCN_PROPERTIES, oper_error) == 44);
static_assert(sizeof(MAL_APP_TLV) == 16 && offsetof(MAL_APP_TLV, oui) == 12);
static_assert(sizeof(MAL_APP_TLV_PROPERTIES) == 512 && offsetof(MAL_APP_TLV_PROPERTIES, admin_tlv) == 12 &&
              offsetof(MAL_APP_TLV_PROPERTIES, unused) == 252 && offsetof(MAL_APP_TLV_PROPERTIES, oper_synced) == 260 &&
              offsetof(MAL_APP_TLV_PROPERTIES, oper_tlv) == 272);
