/*
 * The iSCSI record converters: model texts to API codes and back, with
 * the words each field may hold kept as tables.
 */
#include "cna/iscsi/iscsi_records.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "vori/core/secret_mask.h"

namespace {

struct Word {
  const char* text;
  uint32_t code;
};

/* Session states in the order they are tried; anything else is unknown. */
constexpr Word kSessionStates[] = {
    {"OPEN", RM_ISCSI_SESSION_OPEN},
    {"CLOSED", RM_ISCSI_SESSION_CLOSED},
    {"LOGIN IN PROGRESS", RM_ISCSI_SESSION_LOGIN_IN_PROGRESS},
    {"LOGIN FAILED", RM_ISCSI_SESSION_LOGIN_FAILED},
    {"IN RECOVERY", RM_ISCSI_SESSION_IN_RECOVERY},
    {"DELETED", RM_ISCSI_SESSION_DELETED},
    {"UNKNOWN", RM_ISCSI_SESSION_UNKNOWN},
};
constexpr Word kConnectionStates[] = {
    {"LOGGED-IN", RM_ISCSI_CONNECTION_LOGGED_IN},
    {"CONNECTION CLOSED", RM_ISCSI_CONNECTION_CLOSED},
};
/* A connection's negotiated method (whole text). */
constexpr Word kNegotiatedMethods[] = {
    {"ONE-WAY CHAP", RM_ISCSI_AUTH_ONE_WAY_CHAP},
    {"MUTUAL CHAP", RM_ISCSI_AUTH_MUTUAL_CHAP},
};
constexpr Word kDirections[] = {{"1", 1}, {"2", 2}};
/* The CHAP method texts written to the model; any other code is "None". */
constexpr Word kMethodTexts[] = {
    {"One-Way CHAP", RM_ISCSI_AUTH_ONE_WAY_CHAP},
    {"Mutual CHAP", RM_ISCSI_AUTH_MUTUAL_CHAP},
};

constexpr size_t kChapNameFromModel = 254;
constexpr size_t kChapNameToModel = 255;
constexpr size_t kSecretToModel = 16;
constexpr size_t kAliasLength = 255;

template <size_t N>
constexpr size_t Width(const char (&)[N]) {
  return N;
}

/* The field holds a terminated text equal to `word`, in any case. */
bool FieldEquals(const char* field, size_t width, const char* word) {
  return strnlen(field, width) < width && strcasecmp(field, word) == 0;
}

/* The code of the first word the field equals, or `otherwise`. */
template <size_t N>
uint32_t FieldCode(const char* field, size_t width, const Word (&words)[N], uint32_t otherwise) {
  for (const Word& w : words)
    if (FieldEquals(field, width, w.text)) return w.code;
  return otherwise;
}

/* The field begins with `prefix` in any case (strncasecmp stops at a
 * terminator; the prefixes are shorter than their fields). */
bool FieldStartsWith(const char* field, const char* prefix) {
  return strncasecmp(field, prefix, std::strlen(prefix)) == 0;
}

/* At most `most` characters of the field, up to its terminator, as a
 * terminated text in `to` (of `size` bytes). */
void CopyText(char* to, size_t size, const char* from, size_t width, size_t most) {
  const size_t n = std::min({strnlen(from, width), most, size - 1});
  std::memmove(to, from, n);  // `to` may be `from` (a secret kept in place)
  to[n] = '\0';
}

template <size_t N>
void WriteText(char (&to)[N], const char* text) {
  CopyText(to, N, text, std::strlen(text) + 1, N - 1);
}

/* A secret for the model: the mask stands for the stored secret, which
 * an empty text keeps. */
void WriteSecret(char* to, size_t size, const char* from, size_t width) {
  CopyText(to, size, from, width, kSecretToModel);
  if (std::strcmp(to, VORI_SECRET_MASK) == 0) to[0] = '\0';
}

uint8_t YesNo(const char* field) { return FieldStartsWith(field, "YES") ? 1 : 0; }
uint8_t Digest(const char* field) { return FieldStartsWith(field, "CRC32C") ? 1 : 0; }

uint32_t ChapMethod(const char* method) {
  if (strncasecmp(method, "ONE-WAY CHAP", 12) == 0) return RM_ISCSI_AUTH_ONE_WAY_CHAP;
  if (strncasecmp(method, "MUTUAL CHAP", 12) == 0) return RM_ISCSI_AUTH_MUTUAL_CHAP;  // its terminator too
  return RM_ISCSI_AUTH_NONE;
}

const char* MethodText(uint32_t method) {
  for (const Word& w : kMethodTexts)
    if (w.code == method) return w.text;
  return "None";
}

uint16_t Port(int32_t value) { return static_cast<uint16_t>(value); }

}  // namespace

void iSCSI_CopyFromMal_IPAddress(_RM_IP_INFO* to, const uint8_t ipv4[4], uint16_t port) {
  std::memcpy(to->address, ipv4, 4);
  to->port = port;
  to->flags &= static_cast<uint8_t>(~RM_IP_FLAG_IPV6);
}

void iSCSI_CopyFromMal_IPv6Address(_RM_IP_INFO* to, const uint8_t ipv6[16], uint16_t port) {
  std::memcpy(to->address, ipv6, 16);
  to->port = port;
  to->flags |= RM_IP_FLAG_IPV6;
}

void iSCSI_CopyFromMal_Target(RM_ISCSI_TARGET* to, const MAL_TARGET_PROPERTIES* from) {
  CopyText(to->Name, sizeof to->Name, from->name, Width(from->name), sizeof to->Name - 1);
  CopyText(to->Alias, sizeof to->Alias, from->alias, Width(from->alias), sizeof to->Alias - 1);
}

void iSCSI_CopyFromMal_LoginOptions(RM_ISCSI_LOGIN_OPTIONS* to, const MAL_LOGIN_OPTIONS* from) {
  to->InitialR2T = YesNo(from->initial_r2t);
  to->ImmediateData = YesNo(from->immediate_data);
  to->HeaderDigest = Digest(from->header_digest);
  to->DataDigest = Digest(from->data_digest);
}

void iSCSI_CopyFromMal_AuthInfo(RM_ISCSI_AUTH_INFO* to, const MAL_AUTH_OPTIONS* from) {
  to->method = ChapMethod(from->method);
  CopyText(to->initiatorChapName, sizeof to->initiatorChapName, from->initiator_chap_name,
           Width(from->initiator_chap_name), kChapNameFromModel);
  CopyText(to->targetChapName, sizeof to->targetChapName, from->target_chap_name, Width(from->target_chap_name),
           kChapNameFromModel);
  CopyText(to->initiatorSecret, sizeof to->initiatorSecret, from->initiator_secret, Width(from->initiator_secret),
           Width(from->initiator_secret) - 1);
  CopyText(to->targetSecret, sizeof to->targetSecret, from->target_secret, Width(from->target_secret),
           Width(from->target_secret) - 1);
  to->initiatorNameValid = 1;
  to->targetNameValid = 1;
  to->initiatorSecretValid = 1;
  to->targetSecretValid = 0;
}

void iSCSI_CopyFromMal_SessionStatus(uint32_t* to, const char* text) {
  if (to == nullptr || text == nullptr) return;
  *to = FieldCode(text, Width(MAL_SESSION_PROPERTIES{}.status), kSessionStates, RM_ISCSI_SESSION_UNKNOWN);
}

void iSCSI_CopyFromMal_ConnectionStatus(uint32_t* to, const char* text) {
  if (to == nullptr || text == nullptr) return;
  *to = FieldCode(text, Width(MAL_CONNECTION_PROPERTIES{}.status), kConnectionStates, RM_ISCSI_CONNECTION_OTHER);
}

void iSCSI_CopyFromMal_ConnectionNegoLoginOptions(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from) {
  if (to == nullptr || from == nullptr) return;
  to->MaxSendDataSegmentLength = static_cast<uint32_t>(from->max_send_data_segment_length);
  to->TCPMSS = static_cast<uint32_t>(from->tcp_mss);
  to->AuthMethod = FieldCode(from->auth_method, Width(from->auth_method), kNegotiatedMethods, RM_ISCSI_AUTH_NONE);
  to->HeaderDigest = FieldEquals(from->header_digest, Width(from->header_digest), "CRC32C") ? 1 : 0;
  to->DataDigest = FieldEquals(from->data_digest, Width(from->data_digest), "CRC32C") ? 1 : 0;
}

void iSCSI_CopyFromMal_Connection(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from) {
  if (to == nullptr || from == nullptr) return;
  if ((from->flags & MAL_ADDRESS_IPV6) != 0) {
    iSCSI_CopyFromMal_IPv6Address(&to->Source, from->source.ipv6, Port(from->source_port));
    iSCSI_CopyFromMal_IPv6Address(&to->Destination, from->destination.ipv6, Port(from->destination_port));
    iSCSI_CopyFromMal_IPv6Address(&to->RedirectedDestination, from->redirected_destination.ipv6,
                                  Port(from->redirected_destination_port));
  } else {
    iSCSI_CopyFromMal_IPAddress(&to->Source, from->source.ipv4, Port(from->source_port));
    iSCSI_CopyFromMal_IPAddress(&to->Destination, from->destination.ipv4, Port(from->destination_port));
    iSCSI_CopyFromMal_IPAddress(&to->RedirectedDestination, from->redirected_destination.ipv4,
                                Port(from->redirected_destination_port));
  }
  iSCSI_CopyFromMal_ConnectionNegoLoginOptions(to, from);
  to->ConnectionId = static_cast<uint32_t>(from->connection_id);
  iSCSI_CopyFromMal_ConnectionStatus(&to->Status, from->status);
}

void iSCSI_CopyFromMal_SessionLoginOptions(RM_ISCSI_SESSION_LOGIN_OPTIONS* to, const MAL_SESSION_LOGIN_OPTIONS* from) {
  if (to == nullptr || from == nullptr) return;
  to->MaxConnections = static_cast<uint32_t>(from->max_connections);
  to->MaxOutstandingR2T = static_cast<uint32_t>(from->max_outstanding_r2t);
  to->FirstBurstLength = static_cast<uint32_t>(from->first_burst_length);
  to->MaxBurstLength = static_cast<uint32_t>(from->max_burst_length);
  to->InitialR2T = FieldEquals(from->initial_r2t, Width(from->initial_r2t), "YES") ? 1 : 0;
  to->ImmediateData = FieldEquals(from->immediate_data, Width(from->immediate_data), "YES") ? 1 : 0;
  to->DefaultTime2Wait = static_cast<uint8_t>(from->default_time2wait);
  to->DefaultTime2Retain = static_cast<uint8_t>(from->default_time2retain);
  to->ErrorRecoveryLevel = static_cast<uint8_t>(from->error_recovery_level);
  to->DataPDUInOrder = static_cast<uint8_t>(from->data_pdu_in_order);
  to->DataSequenceInOrder = static_cast<uint8_t>(from->data_sequence_in_order);
}

void iSCSI_CopyFromMal_SessionStatistics(RM_ISCSI_SESSION_STATISTICS* to, const MAL_SESSION_STATISTICS* from) {
  if (to == nullptr || from == nullptr) return;
  to->CmdPdus = static_cast<uint32_t>(from->cmd_pdus);
  to->RspPdus = static_cast<uint32_t>(from->rsp_pdus);
  to->TxDataOctetsHigh = static_cast<uint32_t>(from->tx_data_octets_high);
  to->RxDataOctetsHigh = static_cast<uint32_t>(from->rx_data_octets_high);
  to->DigestErrors = static_cast<uint32_t>(from->digest_errors);
  to->CxnTimeoutErrors = static_cast<uint32_t>(from->cxn_timeout_errors);
  CopyText(to->SessionTargetAlias, sizeof to->SessionTargetAlias, from->target_alias, Width(from->target_alias),
           kAliasLength);
  to->SessionDirection = FieldCode(from->direction, Width(from->direction), kDirections, 0);
}

void iSCSI_CopyFromMal_ARPTableEntry(RM_ISCSI_ARP_ENTRY* to, const MAL_ARP_TABLE_ENTRY* from) {
  iSCSI_CopyFromMal_IPAddress(&to->IPAddress, from->ip, 0);
  std::memcpy(to->MACAddress, from->mac, sizeof to->MACAddress);
}

void iSCSI_CopyFromMal_RouteTableEntry(RM_ISCSI_ROUTE_ENTRY* to, const MAL_ROUTE_TABLE_ENTRY* from) {
  to->reserved = 0;
  std::memcpy(to->Destination, from->destination, 4);
  std::memcpy(to->SubnetMask, from->subnet_mask, 4);
  std::memcpy(to->Gateway, from->gateway, 4);
}

void iSCSI_CopyToMal_IPAddress(uint8_t to[4], const uint8_t from[4]) { std::memcpy(to, from, 4); }

void iSCSI_CopyToMal_IPv6Address(uint8_t to[16], const uint8_t from[16]) { std::memcpy(to, from, 16); }

void iSCSI_CopyToMal_iSCSIPortal(const _RM_IP_INFO* from, MAL_TARGET_PORTAL_PROPERTIES* to) {
  to->port_number = from->port;
  const bool ipv6 = (from->flags & RM_IP_FLAG_IPV6) != 0;
  to->flags = static_cast<uint8_t>((to->flags & ~MAL_ADDRESS_IPV6) | (ipv6 ? MAL_ADDRESS_IPV6 : 0));
  if (ipv6)
    iSCSI_CopyToMal_IPv6Address(to->address.ipv6, from->address);
  else
    iSCSI_CopyToMal_IPAddress(to->address.ipv4, from->address);
}

void iSCSI_CopyToMal_LoginOptions(const RM_ISCSI_LOGIN_OPTIONS* from, MAL_LOGIN_OPTIONS* to) {
  WriteText(to->initial_r2t, from->InitialR2T == 1 ? "Yes" : "No");
  WriteText(to->immediate_data, from->ImmediateData == 1 ? "Yes" : "No");
  WriteText(to->header_digest, from->HeaderDigest == 1 ? "CRC32C" : "None");
  WriteText(to->data_digest, from->DataDigest == 1 ? "CRC32C" : "None");
}

void iSCSI_CopyToMal_AuthInfo(const RM_ISCSI_AUTH_INFO* from, MAL_AUTH_OPTIONS* to) {
  WriteText(to->method, MethodText(from->method));
  if (from->initiatorNameValid == 1)
    CopyText(to->initiator_chap_name, sizeof to->initiator_chap_name, from->initiatorChapName,
             sizeof from->initiatorChapName, kChapNameToModel);
  if (from->targetNameValid == 1)
    CopyText(to->target_chap_name, sizeof to->target_chap_name, from->targetChapName, sizeof from->targetChapName,
             kChapNameToModel);
  if (from->initiatorSecretValid == 1)
    WriteSecret(to->initiator_secret, sizeof to->initiator_secret, from->initiatorSecret, sizeof from->initiatorSecret);
  else
    WriteSecret(to->initiator_secret, sizeof to->initiator_secret, to->initiator_secret, sizeof to->initiator_secret);
  if (from->targetSecretValid == 1)
    WriteSecret(to->target_secret, sizeof to->target_secret, from->targetSecret, sizeof from->targetSecret);
  else
    WriteSecret(to->target_secret, sizeof to->target_secret, to->target_secret, sizeof to->target_secret);
}

void iSCSI_CopyToMal_ARPTableEntry(MAL_ARP_TABLE_ENTRY* to, const RM_ISCSI_ARP_ENTRY* from) {
  iSCSI_CopyToMal_IPAddress(to->ip, from->IPAddress.address);
  std::memcpy(to->mac, from->MACAddress, sizeof to->mac);
}

void iSCSI_CopyToMal_RouteTableEntry(MAL_ROUTE_TABLE_ENTRY* to, const RM_ISCSI_ROUTE_ENTRY* from) {
  std::memcpy(to->destination, from->Destination, 4);
  std::memcpy(to->subnet_mask, from->SubnetMask, 4);
  std::memcpy(to->gateway, from->Gateway, 4);
}
