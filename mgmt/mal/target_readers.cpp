/*
 * The records of an iSCSI initiator's targets, their portals, sessions,
 * connections and LUNs, and of its send-target portals; and the two
 * writers of that area: a portal added to a target, and a session marked
 * as the boot session.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "mal/model_access.h"
#include "mal/settings.h"
#include "vori/vori_backend_status.h"

namespace {

/* Instances listed at once, as the model may have them. */
struct TagList {
  uint32_t tags[MAL_TAG_LIST_SIZE] = {};
  uint32_t count = MAL_TAG_LIST_SIZE;
};

/* The addresses of one record read into its blocks, with the flags bit
 * that says IPv6; `first` names the property whose text decides the form. */
struct AddressSet {
  const char* first;
  const char* const* names;
  MAL_IP_ADDRESS* const* blocks;
  size_t count;
  uint8_t* flags;
  bool copyOnFailure;  // the IPv6 copy and texts happen whether or not the reader succeeded
};

template <class Address>
uint32_t ReadEach(uint32_t (*reader)(uint32_t, uint32_t, MAL_PROP_ENTRY*), uint32_t group, const AddressSet& set,
                  Address* fields) {
  MAL_PROP_ENTRY e[3];
  for (size_t i = 0; i < set.count; ++i) e[i] = {set.names[i], &fields[i], sizeof fields[i]};
  return reader(group, static_cast<uint32_t>(set.count), e);
}

uint32_t ReadAddresses(uint32_t group, const AddressSet& set) {
  char first[MAL_VALUE_SIZE] = {};
  MalValueText(group, set.first, first);  // a failure shows as a text that is no IPv4 address
  if (IsIpv4(first) != 0) {
    uint8_t v4[3][4] = {};
    const uint32_t st = ReadEach(MAL_GetIpAddrProperties, group, set, v4);
    if (st != RM_STATUS_OK) return st;
    for (size_t i = 0; i < set.count; ++i) std::memcpy(set.blocks[i]->ipv4, v4[i], 4);
    *set.flags &= static_cast<uint8_t>(~MAL_ADDRESS_IPV6);
    return RM_STATUS_OK;
  }
  MAL_IPV6_FIELD v6[3] = {};
  for (size_t i = 0; i < set.count; ++i) std::memcpy(v6[i].address, set.blocks[i]->ipv6, 16);
  const uint32_t st = ReadEach(MAL_GetIpV6AddrProperties, group, set, v6);
  if (st != RM_STATUS_OK && !set.copyOnFailure) return st;
  for (size_t i = 0; i < set.count; ++i) {
    std::memcpy(set.blocks[i]->ipv6, v6[i].address, 16);
    Ipv6AddressToString(set.blocks[i]->ipv6, set.blocks[i]->ipv6_text);
  }
  *set.flags |= MAL_ADDRESS_IPV6;
  return st;
}

/* The session's child group "Connection0". */
uint32_t ConnectionGroup(uint32_t session, uint32_t* tag) { return MalChildGroup(session, "Connection0", tag); }

}  // namespace

extern "C" {

uint32_t MAL_GetGroup_TargetPortal(uint32_t portal, MAL_TARGET_PORTAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY numbers[] = {{"TargetPortNumber", &p->port_number, 4}, {"PortalGroupTag", &p->portal_group_tag, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, portal, numbers); st != RM_STATUS_OK) return st;
  static constexpr const char* kNames[] = {"TargetIPAddress"};
  MAL_IP_ADDRESS* const blocks[] = {&p->address};
  return ReadAddresses(portal, {kNames[0], kNames, blocks, 1, &p->flags, false});
}

uint32_t MAL_GetGroup_Target(uint32_t target, MAL_TARGET_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY alias[] = {{"TargetAlias", p->alias, sizeof p->alias}};
  MalRead(MAL_GetStringProperties, target, alias);  // unreadable: empty, and no failure
  MAL_PROP_ENTRY name[] = {{"TargetISCSIName", p->name, sizeof p->name}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, target, name); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY eto[] = {{"ETO", &p->eto, 4}};
  return MalRead(MAL_GetIntProperties, target, eto);
}

uint32_t MAL_GetTargetProperties(uint32_t target, MAL_TARGET_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_GetGroup_Target(target, p); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_LoginOptions(target, "Target", &p->login); st != RM_STATUS_OK) return st;
  uint32_t options = 0, authentication = 0;
  if (const uint32_t st = MalChildGroup(target, "TargetLoginOptions", &options); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalChildGroup(options, "Authentication", &authentication); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_Authentication(authentication, &p->auth); st != RM_STATUS_OK) return st;
  const auto portals = std::make_unique<TagList>();
  if (const uint32_t st = MAL_EnumerateTargetSubGroup(target, 0, &portals->count, portals->tags); st != RM_STATUS_OK)
    return st;
  const uint32_t n = std::min<uint32_t>(portals->count, MAL_TARGET_PORTALS);
  for (uint32_t i = 0; i < n; ++i)
    if (const uint32_t st = MAL_GetGroup_TargetPortal(portals->tags[i], &p->portals[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

uint32_t MAL_GetGroup_SendTargetPortal(uint32_t portal, MAL_SEND_TARGET_PORTAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY port[] = {{"PortNumber", &p->port_number, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, portal, port); st != RM_STATUS_OK) return st;
  static constexpr const char* kNames[] = {"IpAddress"};
  MAL_IP_ADDRESS* const blocks[] = {&p->address};
  if (const uint32_t st = ReadAddresses(portal, {kNames[0], kNames, blocks, 1, &p->flags, false}); st != RM_STATUS_OK)
    return st;
  MAL_PROP_ENTRY mac[] = {{"PortMacAddress", p->port_mac, sizeof p->port_mac}};
  return MalRead(MAL_GetMacAddrProperties, portal, mac);
}

uint32_t MAL_GetSendTargetPortals(uint32_t logicalHba, uint32_t* count, MAL_SEND_TARGET_PORTAL_PROPERTIES* portals) {
  if (count == nullptr || portals == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*count < MAL_SEND_TARGET_PORTALS_LEAST) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  /* Never more than the caller's array holds, whatever the model lists. */
  const uint32_t capacity = std::min<uint32_t>(*count, MAL_SEND_TARGET_PORTALS);
  const auto listed = std::make_unique<TagList>();
  if (const uint32_t st = MAL_EnumerateSendTargetPortals(logicalHba, &listed->count, listed->tags); st != RM_STATUS_OK)
    return st;
  const uint32_t n = std::min(listed->count, capacity);
  *count = n;
  for (uint32_t i = 0; i < n; ++i)
    if (const uint32_t st = MAL_GetGroup_SendTargetPortal(listed->tags[i], &portals[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

uint32_t MAL_GetSendTargetPortalProperties(uint32_t portal, MAL_STP_OPTIONS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t options = 0, authentication = 0;
  if (const uint32_t st = MalChildGroup(portal, "SendTargetPortalLoginOptions", &options); st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = MalChildGroup(options, "Authentication", &authentication); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_Authentication(authentication, &p->auth); st != RM_STATUS_OK) return st;
  return MAL_GetGroup_LoginOptions(portal, "SendTargetPortal", &p->login);
}

uint32_t MAL_GetGroup_Session(uint32_t session, MAL_SESSION_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY texts[] = {{"iSCSIBoot", p->iscsi_boot, sizeof p->iscsi_boot},
                            {"SessionInitiatorName", p->initiator_name, sizeof p->initiator_name},
                            {"SessionStatus", p->status, sizeof p->status}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, session, texts); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY tsih[] = {{"SessionTSIH", &p->tsih, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, session, tsih); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY qualifier[] = {{"ISIDQualifier", &p->isid_qualifier, 4}};
  if (const uint32_t st = MalRead(MAL_GetHexProperties, session, qualifier); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY isid[] = {{"ISID", &p->isid, 8}};
  if (const uint32_t st = MalRead(MAL_GetHex64Properties, session, isid); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY persistent[] = {{"Persistent", &p->persistent, 4}};
  return MalRead(MAL_GetBoolProperties, session, persistent);
}

uint32_t MAL_GetGroup_SessionNegotiatedLoginOptions(uint32_t session, MAL_SESSION_LOGIN_OPTIONS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(session, "SessionNegotiatedLoginOptions", &group); st != RM_STATUS_OK)
    return st;
  MAL_PROP_ENTRY texts[] = {{"InitialR2T", p->initial_r2t, sizeof p->initial_r2t},
                            {"ImmediateData", p->immediate_data, sizeof p->immediate_data}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, group, texts); st != RM_STATUS_OK) return st;
  std::array<MAL_PROP_ENTRY, 9> numbers = MalLoginNumberEntries(*p);
  return MAL_GetIntProperties(group, static_cast<uint32_t>(numbers.size()), numbers.data());
}

uint32_t MAL_GetGroup_iSCSISessionStatistics(uint32_t session, MAL_SESSION_STATISTICS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(session, "iSCSISessionStatistics", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY texts[] = {{"SessionDirection", p->direction, sizeof p->direction},
                            {"SessionTargetAlias", p->target_alias, sizeof p->target_alias}};
  MalRead(MAL_GetStringProperties, group, texts);
  MAL_PROP_ENTRY numbers[] = {{"CmdPdus", &p->cmd_pdus, 4},
                              {"RspPdus", &p->rsp_pdus, 4},
                              {"TxDataOctetsHigh", &p->tx_data_octets_high, 4},
                              {"RxDataOctetsHigh", &p->rx_data_octets_high, 4},
                              {"DigestErrors", &p->digest_errors, 4},
                              {"CxnTimeoutErrors", &p->cxn_timeout_errors, 4}};
  MalRead(MAL_GetIntProperties, group, numbers);
  return RM_STATUS_OK;  // counters are best effort: what could not be read keeps its missing value
}

uint32_t MAL_GetGroup_Connection(uint32_t session, MAL_CONNECTION_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t connection = 0;
  if (const uint32_t st = ConnectionGroup(session, &connection); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY status[] = {{"Status", p->status, sizeof p->status}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, connection, status); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY numbers[] = {{"iSCSIConnectionID", &p->connection_id, 4},
                              {"SourcePortNumber", &p->source_port, 4},
                              {"DestinationPortNumber", &p->destination_port, 4},
                              {"RedirectedDestinationPort", &p->redirected_destination_port, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, connection, numbers); st != RM_STATUS_OK) return st;
  static constexpr const char* kNames[] = {"SourceIPAddress", "DestinationIPAddress", "RedirectedDestinationIPAddress"};
  MAL_IP_ADDRESS* const blocks[] = {&p->source, &p->destination, &p->redirected_destination};
  return ReadAddresses(connection, {"DestinationIPAddress", kNames, blocks, 3, &p->flags, true});
}

uint32_t MAL_GetGroup_ConnectionNegotiatedLoginOptions(uint32_t session, MAL_CONNECTION_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t connection = 0, group = 0;
  if (const uint32_t st = ConnectionGroup(session, &connection); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalChildGroup(connection, "ConnectionNegotiatedLoginOptions", &group); st != RM_STATUS_OK)
    return st;
  MAL_PROP_ENTRY texts[] = {{"AuthenticationMethod", p->auth_method, sizeof p->auth_method},
                            {"DataDigest", p->data_digest, sizeof p->data_digest},
                            {"HeaderDigest", p->header_digest, sizeof p->header_digest}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, group, texts); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY numbers[] = {{"MaxSendDataSegmentLength", &p->max_send_data_segment_length, 4},
                              {"TCPMSS", &p->tcp_mss, 4}};
  return MalRead(MAL_GetIntProperties, group, numbers);
}

uint32_t MAL_GetSessionProperties(uint32_t session, MAL_SESSION_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_GetGroup_Session(session, p); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_SessionNegotiatedLoginOptions(session, &p->login); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_iSCSISessionStatistics(session, &p->statistics); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_Connection(session, &p->connections[0]); st != RM_STATUS_OK) return st;
  return MAL_GetGroup_ConnectionNegotiatedLoginOptions(session, &p->connections[0]);
}

uint32_t MAL_GetGroup_LUN(uint32_t lun, MAL_LUN_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY texts[] = {{"LUNNumber", p->lun_number, sizeof p->lun_number},
                            {"LUNSize", p->lun_size, sizeof p->lun_size},
                            {"BlockSize", p->block_size, sizeof p->block_size},
                            {"DeviceVendorName", p->vendor_name, sizeof p->vendor_name},
                            {"DeviceModelNumber", p->model_number, sizeof p->model_number},
                            {"LUNSerialNumber", p->serial_number, sizeof p->serial_number}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, lun, texts); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY type[] = {{"LUNType", &p->lun_type, 4}};
  return MalRead(MAL_GetHexProperties, lun, type);
}

uint32_t MAL_GetLunProperties(uint32_t lun, MAL_LUN_PROPERTIES* p) { return MAL_GetGroup_LUN(lun, p); }

uint32_t MAL_AddTargetPortalToTarget(uint32_t target, const MAL_TARGET_PORTAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(target, "AddTargetPortal", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  MalAddressText(p->address, p->flags, block.params[0]);  // IPAddress
  if (p->port_number == 0) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%d", static_cast<int>(p->port_number));  // PortNumber
  int32_t code = 0;
  const uint32_t st = MalDoActionWithStatus(target, action, block, 0, &code);
  if (st == RM_STATUS_OK) return st;
  return code == VORI_STATUS_PORTAL_FOUND ? static_cast<uint32_t>(RM_STATUS_ERROR_DUPLICATE) : st;
}

uint32_t MAL_SetSession_iSCSIBoot(uint32_t session, uint32_t value) {
  if (value > 1) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(session, "iSCSIBoot", &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK) return st;
  const char* text = value == 1 ? "true" : "false";
  return MAL_set_property_val(session, tag, text, static_cast<uint32_t>(std::strlen(text)));
}

}  // extern "C"

static_assert(sizeof(MAL_IP_ADDRESS) == 84 && offsetof(MAL_IP_ADDRESS, ipv6) == 4 &&
              offsetof(MAL_IP_ADDRESS, ipv6_text) == 20);
static_assert(sizeof(MAL_TARGET_PORTAL_PROPERTIES) == 96 && offsetof(MAL_TARGET_PORTAL_PROPERTIES, port_number) == 84 &&
              offsetof(MAL_TARGET_PORTAL_PROPERTIES, flags) == 92);
static_assert(sizeof(MAL_TARGET_PROPERTIES) == 7564 && offsetof(MAL_TARGET_PROPERTIES, login) == 6144 &&
              offsetof(MAL_TARGET_PROPERTIES, auth) == 6240 && offsetof(MAL_TARGET_PROPERTIES, name) == 7048 &&
              offsetof(MAL_TARGET_PROPERTIES, alias) == 7304 && offsetof(MAL_TARGET_PROPERTIES, eto) == 7560);
static_assert(sizeof(MAL_SEND_TARGET_PORTAL_PROPERTIES) == 100 &&
              offsetof(MAL_SEND_TARGET_PORTAL_PROPERTIES, flags) == 84 &&
              offsetof(MAL_SEND_TARGET_PORTAL_PROPERTIES, port_mac) == 85 &&
              offsetof(MAL_SEND_TARGET_PORTAL_PROPERTIES, port_number) == 92 &&
              offsetof(MAL_SEND_TARGET_PORTAL_PROPERTIES, persistent) == 96);
static_assert(sizeof(MAL_STP_OPTIONS) == 904 && offsetof(MAL_STP_OPTIONS, auth) == 96);
static_assert(sizeof(MAL_SESSION_LOGIN_OPTIONS) == 68 && offsetof(MAL_SESSION_LOGIN_OPTIONS, max_connections) == 32);
static_assert(sizeof(MAL_SESSION_STATISTICS) == 536 && offsetof(MAL_SESSION_STATISTICS, direction) == 24 &&
              offsetof(MAL_SESSION_STATISTICS, target_alias) == 280);
static_assert(sizeof(MAL_CONNECTION_PROPERTIES) == 408 && offsetof(MAL_CONNECTION_PROPERTIES, source) == 104 &&
              offsetof(MAL_CONNECTION_PROPERTIES, destination) == 188 &&
              offsetof(MAL_CONNECTION_PROPERTIES, redirected_destination) == 272 &&
              offsetof(MAL_CONNECTION_PROPERTIES, connection_id) == 356 &&
              offsetof(MAL_CONNECTION_PROPERTIES, status) == 372 && offsetof(MAL_CONNECTION_PROPERTIES, flags) == 404);
static_assert(sizeof(MAL_SESSION_PROPERTIES) == 2536 && offsetof(MAL_SESSION_PROPERTIES, statistics) == 68 &&
              offsetof(MAL_SESSION_PROPERTIES, connections) == 604 && offsetof(MAL_SESSION_PROPERTIES, isid) == 2240 &&
              offsetof(MAL_SESSION_PROPERTIES, isid_qualifier) == 2248 &&
              offsetof(MAL_SESSION_PROPERTIES, initiator_name) == 2256 &&
              offsetof(MAL_SESSION_PROPERTIES, iscsi_boot) == 2512 &&
              offsetof(MAL_SESSION_PROPERTIES, persistent) == 2528);
static_assert(sizeof(MAL_LUN_PROPERTIES) == 1540 && offsetof(MAL_LUN_PROPERTIES, lun_number) == 4 &&
              offsetof(MAL_LUN_PROPERTIES, serial_number) == 1284);
