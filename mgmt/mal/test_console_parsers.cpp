/*
 * The test console's argument conventions and record builders: argument
 * numbers, the IPv4 and MAC parsers, the records of the name-and-value
 * setters with their unchanged markers, the CHAP setters and the adding
 * and login commands.
 */
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mal/test_console.h"
#include "mavrik/controller_settings.h"

namespace {

/* A number the console takes: any 32-bit pattern, written signed
 * (-2147483648 up) or unsigned (up to 4294967295). */
bool FitsInWord(long long value) { return value >= INT32_MIN && value <= static_cast<long long>(UINT32_MAX); }

/* The value of `text` read in `base`; out of range (refused by
 * ConsoleNumberFits) when it lies outside 32 bits. */
int32_t WordOf(const char* text, int base) {
  const long long value = std::strtoll(text, nullptr, base);
  return FitsInWord(value) ? static_cast<int32_t>(static_cast<uint32_t>(value)) : -1;
}

bool HexText(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

/* The parts of `text` between separators `sep`; runs of separators count
 * as one when `collapse`. */
std::vector<std::string_view> Split(std::string_view text, char sep, bool collapse) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(sep, start), text.size());
    if (!collapse || end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool OnlyOf(std::string_view text, bool hex, char sep, size_t separators) {
  size_t seen = 0;
  for (const char c : text) {
    if (c == sep)
      ++seen;
    else if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  }
  return seen == separators;
}

/* Parses `parts` bytes of the text into `out` (base 10 or 16). */
uint32_t ParseBytes(const char* text, size_t least, size_t most, bool hex, char sep, size_t parts, uint8_t* out) {
  if (out == nullptr || text == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const std::string_view t(text);
  if (t.size() < least || t.size() > most || !OnlyOf(t, hex, sep, parts - 1))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const auto pieces = Split(t, sep, true);
  if (pieces.size() < parts) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  uint8_t bytes[6] = {};
  for (size_t i = 0; i < parts; ++i) {
    const std::string piece(pieces[i]);
    const unsigned long value = std::strtoul(piece.c_str(), nullptr, hex ? 16 : 10);
    if (value > 255) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
    bytes[i] = static_cast<uint8_t>(value);
  }
  std::memcpy(out, bytes, parts);
  return RM_STATUS_OK;
}

/* An address argument: parsed when `always` or not empty. */
uint32_t OptionalIp(const char* text, bool always, uint8_t* out) {
  if (!always && text[0] == '\0') return RM_STATUS_OK;
  return MAL_StrToIpAddress(out, text);
}

/* ---- Name-and-value setters ---- */

enum class Kind { kNumber, kText, kIpv4, kMac };

struct NamedField {
  const char* name;
  Kind kind;
  size_t offset;
  size_t width;  // texts: the field's bytes
};

/* How a setter's record starts: all zero, every byte 0xFF, or the TCP/IP
 * record's four integers -1. */
enum class Start { kZero, kAllOnes, kTcpIp, kNicPhys };

struct NamedSetter {
  uint32_t command;
  size_t size;
  Start start;
  std::vector<NamedField> fields;
};

#define FIELD(name, kind, type, member) \
  NamedField { name, Kind::kind, offsetof(type, member), sizeof(static_cast<type*>(nullptr)->member) }

const std::vector<NamedSetter>& Setters() {
  static const std::vector<NamedSetter> setters = {
      {31, sizeof(MAL_PORT_PHYS_SETTINGS), Start::kAllOnes,
       {FIELD("PortState", kNumber, MAL_PORT_PHYS_SETTINGS, port_state),
        FIELD("BeaconState", kNumber, MAL_PORT_PHYS_SETTINGS, beacon_state)}},
      {33, sizeof(uint32_t), Start::kAllOnes, {{"iSCSIBIOSEnable", Kind::kNumber, 0, sizeof(uint32_t)}}},
      {35, sizeof(MAL_NIC_PHYS_SETTINGS), Start::kNicPhys, {FIELD("MacAddress", kMac, MAL_NIC_PHYS_SETTINGS, mac)}},
      {37, sizeof(MAL_TCPIP_CONFIG), Start::kTcpIp,
       {FIELD("DHCPEnabled", kNumber, MAL_TCPIP_CONFIG, dhcp_enabled),
        FIELD("Priority", kNumber, MAL_TCPIP_CONFIG, vlan_priority),
        FIELD("VLANEnabled", kNumber, MAL_TCPIP_CONFIG, vlan_enabled),
        FIELD("VLANId", kNumber, MAL_TCPIP_CONFIG, vlan_id),
        FIELD("DefaultGateway", kIpv4, MAL_TCPIP_CONFIG, default_gateway),
        FIELD("InitiatorIPAddress", kIpv4, MAL_TCPIP_CONFIG, initiator_ip),
        FIELD("InitiatorSubnetMask", kIpv4, MAL_TCPIP_CONFIG, subnet_mask)}},
      {41, sizeof(MAL_ISCSI_LOGICAL_PROPERTIES), Start::kZero,
       {FIELD("InitiatorAlias", kText, MAL_ISCSI_LOGICAL_PROPERTIES, initiator_alias),
        FIELD("InitiatoriSCSIName", kText, MAL_ISCSI_LOGICAL_PROPERTIES, initiator_name),
        FIELD("MaxBytesPerSecond", kNumber, MAL_ISCSI_LOGICAL_PROPERTIES, qos.max_bytes_per_second),
        FIELD("MaxIosPerSecond", kNumber, MAL_ISCSI_LOGICAL_PROPERTIES, qos.max_ios_per_second)}},
      {42, sizeof(MAL_LOGIN_OPTIONS), Start::kZero,
       {FIELD("DataDigest", kText, MAL_LOGIN_OPTIONS, data_digest),
        FIELD("HeaderDigest", kText, MAL_LOGIN_OPTIONS, header_digest),
        FIELD("ImmediateData", kText, MAL_LOGIN_OPTIONS, immediate_data),
        FIELD("InitialR2T", kText, MAL_LOGIN_OPTIONS, initial_r2t)}},
      {71, sizeof(int32_t), Start::kAllOnes, {{"ETO", Kind::kNumber, 0, sizeof(int32_t)}}},
      {101, sizeof(MAL_LLDP_PROPERTIES), Start::kAllOnes,
       {FIELD("PortDescriptionTLV", kNumber, MAL_LLDP_PROPERTIES, port_description_tlv),
        FIELD("RxState", kNumber, MAL_LLDP_PROPERTIES, rx_state),
        FIELD("SystemCapabilitiesTLV", kNumber, MAL_LLDP_PROPERTIES, system_capabilities_tlv),
        FIELD("SystemDescriptionTLV", kNumber, MAL_LLDP_PROPERTIES, system_description_tlv),
        FIELD("SystemNameTLV", kNumber, MAL_LLDP_PROPERTIES, system_name_tlv),
        FIELD("TxState", kNumber, MAL_LLDP_PROPERTIES, tx_state)}},
      {103, sizeof(MAL_DCBX_PORT_VARS), Start::kAllOnes,
       {FIELD("DCBXState", kNumber, MAL_DCBX_PORT_VARS, dcbx_state),
        FIELD("DCBXMode", kNumber, MAL_DCBX_PORT_VARS, dcbx_mode)}},
      {105, sizeof(MAL_PFC_PROPERTIES), Start::kAllOnes,
       {FIELD("Advertise", kNumber, MAL_PFC_PROPERTIES, admin_advertise),
        FIELD("Enabled", kNumber, MAL_PFC_PROPERTIES, admin_enabled),
        FIELD("PriorityBitMap", kNumber, MAL_PFC_PROPERTIES, admin_priority_bit_map),
        FIELD("Willing", kNumber, MAL_PFC_PROPERTIES, admin_willing)}},
      {107, sizeof(MAL_PG_PROPERTIES), Start::kAllOnes,
       {FIELD("Advertise", kNumber, MAL_PG_PROPERTIES, admin_advertise),
        FIELD("Enabled", kNumber, MAL_PG_PROPERTIES, admin_enabled),
        FIELD("Willing", kNumber, MAL_PG_PROPERTIES, admin_willing)}},
      {111, sizeof(MAL_APP_TLV_PROPERTIES), Start::kAllOnes,
       {FIELD("Advertise", kNumber, MAL_APP_TLV_PROPERTIES, admin_advertise),
        FIELD("Enabled", kNumber, MAL_APP_TLV_PROPERTIES, admin_enabled),
        FIELD("Willing", kNumber, MAL_APP_TLV_PROPERTIES, admin_willing)}},
      {423, sizeof(MAL_CHANNEL_MGMT_CNA_INFO), Start::kAllOnes,
       {FIELD("ConfiguredManagementType", kText, MAL_CHANNEL_MGMT_CNA_INFO, ConfiguredType)}},
  };
  return setters;
}
#undef FIELD

/* Commands 51 and 72 take the login-options record of command 42. */
uint32_t SetterCommand(uint32_t command) { return command == 51 || command == 72 ? 42 : command; }

const NamedSetter* FindSetter(uint32_t command) {
  command = SetterCommand(command);
  for (const NamedSetter& s : Setters())
    if (s.command == command) return &s;
  return nullptr;
}

void StartRecord(const NamedSetter& s, void* record) {
  std::memset(record, s.start == Start::kAllOnes ? 0xFF : 0, s.size);
  if (s.start == Start::kTcpIp) {
    auto* c = static_cast<MAL_TCPIP_CONFIG*>(record);
    c->vlan_enabled = c->dhcp_enabled = MAL_UNCHANGED;
    c->vlan_id = c->vlan_priority = -1;
  } else if (s.start == Start::kNicPhys) {
    auto* n = static_cast<MAL_NIC_PHYS_SETTINGS*>(record);
    n->reserved = n->max_bits_per_second = n->sriov_state = n->vepa_state = MAL_UNCHANGED;
  }
}

uint32_t StoreValue(const NamedField& f, const char* value, uint8_t* field) {
  switch (f.kind) {
    case Kind::kNumber: {
      if (!ConsoleDecimalFits(value)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
      const int32_t n = ConsoleDecimal(value);
      std::memcpy(field, &n, sizeof n);
      return RM_STATUS_OK;
    }
    case Kind::kText:
      ConsoleCopy(reinterpret_cast<char*>(field), f.width, value);
      return RM_STATUS_OK;
    case Kind::kIpv4:
      return MAL_StrToIpAddress(field, value);
    case Kind::kMac:
      return value[0] == '\0' ? static_cast<uint32_t>(RM_STATUS_OK) : MAL_StrToMacAddress(field, value);
  }
  return RM_STATUS_ERROR_BAD_PARAM_NAME;
}

/* The first `count` comma parts of `text` into the auth record's fields. */
void StoreCredentials(const std::vector<std::string_view>& parts, MAL_AUTH_OPTIONS* auth) {
  struct Slot {
    char* field;
    size_t width;
  };
  const Slot slots[] = {{auth->initiator_chap_name, sizeof auth->initiator_chap_name},
                        {auth->initiator_secret, sizeof auth->initiator_secret},
                        {auth->target_chap_name, sizeof auth->target_chap_name},
                        {auth->target_secret, sizeof auth->target_secret}};
  for (size_t i = 0; i < parts.size() && i < std::size(slots); ++i)
    ConsoleCopy(slots[i].field, slots[i].width, std::string(parts[i]).c_str());
}

}  // namespace

int32_t ConsoleNumber(const char* text) {
  if (text == nullptr) return 0;
  return HexText(text) ? WordOf(text + 2, 16) : WordOf(text, 10);
}

bool ConsoleNumberFits(const char* text) {
  if (text == nullptr) return true;
  return FitsInWord(HexText(text) ? std::strtoll(text + 2, nullptr, 16) : std::strtoll(text, nullptr, 10));
}

int32_t ConsoleDecimal(const char* text) { return text == nullptr ? 0 : WordOf(text, 10); }

bool ConsoleDecimalFits(const char* text) { return text == nullptr || FitsInWord(std::strtoll(text, nullptr, 10)); }

ConsoleArgs ConsoleReadArgs(const char* const texts[6]) {
  ConsoleArgs a;
  for (int i = 0; i < 6; ++i) {
    a.text[i + 1] = texts[i] != nullptr ? texts[i] : "";
    a.number[i + 1] = ConsoleNumber(texts[i]);
    a.fits[i + 1] = ConsoleNumberFits(texts[i]);
  }
  return a;
}

void ConsoleCopy(char* field, size_t width, const char* text) {
  if (width == 0) return;
  const size_t n = text == nullptr ? 0 : strnlen(text, width - 1);
  if (n > 0) std::memcpy(field, text, n);
  field[n] = '\0';
}

uint32_t MAL_StrToIpAddress(uint8_t* address, const char* text) {
  return ParseBytes(text, 7, 15, false, '.', 4, address);
}

uint32_t MAL_StrToMacAddress(uint8_t* mac, const char* text) { return ParseBytes(text, 17, 17, true, '-', 6, mac); }

size_t ConsoleSetterSize(uint32_t command) {
  const NamedSetter* s = FindSetter(command);
  return s != nullptr ? s->size : 0;
}

uint32_t ConsoleBuildSetter(uint32_t command, const char* name, const char* value, void* record) {
  const NamedSetter* s = FindSetter(command);
  if (s == nullptr || name == nullptr) return RM_STATUS_ERROR_BAD_PARAM_NAME;
  for (const NamedField& f : s->fields) {
    if (strcasecmp(f.name, name) != 0) continue;
    StartRecord(*s, record);
    return StoreValue(f, value != nullptr ? value : "", static_cast<uint8_t*>(record) + f.offset);
  }
  return RM_STATUS_ERROR_BAD_PARAM_NAME;
}

uint32_t ConsoleBuildAuth(const char* method, const char* credentials, bool needAll, MAL_AUTH_OPTIONS* auth) {
  std::memset(auth, 0, sizeof *auth);
  ConsoleCopy(auth->method, sizeof auth->method, method);
  if (strcasecmp(auth->method, "None") == 0) return RM_STATUS_OK;
  const std::string_view list(credentials != nullptr ? credentials : "");
  const auto parts = list.empty() ? std::vector<std::string_view>{} : Split(list, ',', false);
  if (needAll && parts.size() < 4) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  StoreCredentials(parts, auth);
  return RM_STATUS_OK;
}

uint32_t ConsoleBuildPortal(const ConsoleArgs& a, MAL_SEND_TARGET_PORTAL_ADDRESS* portal) {
  std::memset(portal, 0, sizeof *portal);
  if (!ConsoleDecimalFits(a.text[3])) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (a.text[3][0] != '\0') portal->port_number = static_cast<uint32_t>(ConsoleDecimal(a.text[3]));
  return OptionalIp(a.text[2], false, portal->address.ipv4);
}

uint32_t ConsoleBuildTarget(const ConsoleArgs& a, MAL_ADD_TARGET_REQUEST* target) {
  std::memset(target, 0, sizeof *target);
  ConsoleCopy(target->target_name, sizeof target->target_name, a.text[2]);
  target->port_number = static_cast<uint32_t>(a.number[4]);
  return OptionalIp(a.text[3], true, target->address.ipv4);
}

uint32_t ConsoleBuildLogin(const ConsoleArgs& a, MAL_TARGET_LOGIN_REQUEST* login) {
  std::memset(login, 0, sizeof *login);
  login->port_number = a.number[3] != 0 ? static_cast<uint32_t>(a.number[3]) : MAL_UNCHANGED;
  ConsoleCopy(login->session_initiator_name, sizeof login->session_initiator_name, a.text[4]);
  login->isid_qualifier = a.number[5] != 0 ? static_cast<uint32_t>(a.number[5]) : MAL_UNCHANGED;
  return OptionalIp(a.text[2], false, login->address.ipv4);
}

uint32_t ConsoleBuildIsnsServer(const ConsoleArgs& a, MAL_ISNS_SERVER* server) {
  std::memset(server, 0, sizeof *server);
  if (!ConsoleDecimalFits(a.text[3])) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (a.text[3][0] != '\0') server->port_number = ConsoleDecimal(a.text[3]);
  return OptionalIp(a.text[2], false, server->address.ipv4);
}

uint32_t ConsoleBuildArpEntry(const ConsoleArgs& a, MAL_ARP_TABLE_ENTRY* entry) {
  std::memset(entry, 0, sizeof *entry);
  if (const uint32_t st = OptionalIp(a.text[2], false, entry->ip); st != RM_STATUS_OK) return st;
  return a.text[3][0] == '\0' ? static_cast<uint32_t>(RM_STATUS_OK) : MAL_StrToMacAddress(entry->mac, a.text[3]);
}

uint32_t ConsoleBuildRoute(const ConsoleArgs& a, MAL_ROUTE_TABLE_ENTRY* route) {
  std::memset(route, 0, sizeof *route);
  uint8_t* const fields[] = {route->destination, route->subnet_mask, route->gateway};
  for (int i = 0; i < 3; ++i)
    if (const uint32_t st = OptionalIp(a.text[i + 2], false, fields[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

void ConsoleBuildExtFatModule(const ConsoleArgs& a, MAL_EXTFAT_MODULE* module) {
  std::memset(module, 0, sizeof *module);
  MAL_EXTFAT_MODE& m = module->Modes[0];
  ConsoleCopy(m.Mode, sizeof m.Mode, a.text[2]);
  m.TraceLevel = static_cast<uint32_t>(a.number[3]);
  m.PortMask = static_cast<uint32_t>(a.number[4]);
  m.PCIFunctionMask = static_cast<uint32_t>(a.number[5]);
}

void ConsoleBuildAppTlv(const ConsoleArgs& a, MAL_APP_TLV* tlv) {
  tlv->protocol_selector = static_cast<uint32_t>(a.number[2]);
  tlv->protocol_id = static_cast<uint32_t>(a.number[3]);
  tlv->priority_bit_map = static_cast<uint32_t>(a.number[4]);
  tlv->oui = static_cast<uint32_t>(a.number[5]);
}

uint32_t ConsoleBuildPgGroup(const ConsoleArgs& a, bool bandwidth, MAL_PG_PROPERTIES* pg) {
  const uint32_t group = static_cast<uint32_t>(a.number[2]);
  if (group >= MAL_PG_COUNT) return RM_STATUS_ERROR_ILLEGAL_INDEX;
  if (!ConsoleDecimalFits(a.text[3])) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  std::memset(pg, 0xFF, sizeof *pg);
  const uint32_t value = static_cast<uint32_t>(ConsoleDecimal(a.text[3]));
  (bandwidth ? pg->admin_pg[group].bandwidth : pg->admin_pg[group].priority_membership) = value;
  return RM_STATUS_OK;
}
