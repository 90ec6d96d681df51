/*
 * The initiator of a converged iSCSI function: its names, default login
 * options and CHAP settings, its TCP/IP settings, and a ping from it. The
 * setters compare each group with the model's current values and write
 * only what changed; the TCP/IP setter checks every limit before its one
 * write. Secrets never reach the debug log.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <strings.h>

#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna/iscsi/iscsi_steps.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/status.h"
#include "vori/core/validate.h"

namespace {

using iscsi_steps::CopyCut;
using iscsi_steps::Failed;
using Tags = iscsi_steps::PortTags;

constexpr size_t kNameCopied = 223;
constexpr size_t kAliasCopied = 31;
constexpr size_t kChapNameCompared = 255;
constexpr size_t kSecretCompared = 16;
constexpr size_t kSpeedTextRead = 31;
constexpr uint32_t kVlanIdMost = 4094;
constexpr uint32_t kPriorityMost = 7;
constexpr const char* kMasked = "********";
constexpr const char* kMethodNone = "None";
constexpr const char* kMethodOneWay = "One-Way CHAP";
constexpr const char* kMethodMutual = "Mutual CHAP";


bool Differs(const char* a, const char* b, size_t most) { return std::strncmp(a, b, most) != 0; }

void DumpAuth(const char* heading, uint32_t method, const char* initiatorName, const char* targetName) {
  iSCSI_WriteDebugLog("%s AuthenticationMethod = %u", heading, method);
  iSCSI_WriteDebugLog("   InitiatorCHAPName = %.255s", initiatorName);
  iSCSI_WriteDebugLog("   InitiatorSecret = %s", kMasked);
  iSCSI_WriteDebugLog("   TargetCHAPName = %.255s", targetName);
  iSCSI_WriteDebugLog("   TargetSecret = %s", kMasked);
}

void DumpLoginTexts(const char* heading, const MAL_LOGIN_OPTIONS& o) {
  iSCSI_WriteDebugLog("%s InitialR2T = %.15s, ImmediateData = %.15s, HeaderDigest = %.31s, DataDigest = %.31s", heading,
                      o.initial_r2t, o.immediate_data, o.header_digest, o.data_digest);
}

void DumpCurrent(const MAL_ISCSI_LOGICAL_PROPERTIES& p) {
  iSCSI_WriteDebugLog("Current: AuthenticationMethod = %.255s", p.auth.method);
  DumpAuth("  CHAP:", 0, p.auth.initiator_chap_name, p.auth.target_chap_name);
  const MAL_DEFAULT_LOGIN_OPTIONS& d = p.default_login;
  DumpLoginTexts("  Default login:", d.options);
  iSCSI_WriteDebugLog("   MaxConnections = %d, MaxOutstandingR2T = %d, FirstBurstLength = %d, MaxBurstLength = %d",
                      d.max_connections, d.max_outstanding_r2t, d.first_burst_length, d.max_burst_length);
  iSCSI_WriteDebugLog("   DefaultTime2Wait = %d, DefaultTime2Retain = %d, ErrorRecoveryLevel = %d", d.default_time2wait,
                      d.default_time2retain, d.error_recovery_level);
  iSCSI_WriteDebugLog("   DataPDUInOrder = %d, DataSequenceInOrder = %d, MaxRecvDataSegmentLength = %d",
                      d.data_pdu_in_order, d.data_sequence_in_order, d.max_recv_data_segment_length);
  iSCSI_WriteDebugLog("  InitiatoriSCSIName = %.223s", p.initiator_name);
  iSCSI_WriteDebugLog("  InitiatorAlias = %.31s", p.initiator_alias);
  iSCSI_WriteDebugLog("  DefaultiSCSIName = %.223s", p.default_name);
  DumpLoginTexts("  Login:", p.login);
}

void DumpNew(const RM_ISCSI_INITIATOR_PROPERTIES& p) {
  DumpAuth("New:", p.AuthInfo.method, p.AuthInfo.initiatorChapName, p.AuthInfo.targetChapName);
  iSCSI_WriteDebugLog("   InitiatoriSCSIName = %.223s", p.InitiatoriSCSIName);
  iSCSI_WriteDebugLog("   InitiatorAlias = %.31s", p.InitiatorAlias);
  iSCSI_WriteDebugLog("   DefaultiSCSIName = %.223s", p.DefaultiSCSIName);
  iSCSI_WriteDebugLog("   Login = %u %u %u %u", p.LoginOptions.InitialR2T, p.LoginOptions.ImmediateData,
                      p.LoginOptions.HeaderDigest, p.LoginOptions.DataDigest);
}

bool KnownMethod(const char* method) {
  return strcasecmp(method, kMethodNone) == 0 || strcasecmp(method, kMethodOneWay) == 0 ||
         strcasecmp(method, kMethodMutual) == 0;
}

/* Whether the asked CHAP settings differ from the model's. A method text
 * the model holds outside the three known ones gives RM_STATUS_ERROR
 * whatever is asked: the caller's method is always one of the three, so
 * comparing it first would never reach that check. */
uint32_t ChapChanged(const MAL_AUTH_OPTIONS& now, const MAL_AUTH_OPTIONS& asked, bool* changed) {
  if (!KnownMethod(now.method)) {
    iSCSI_WriteDebugLog("Could not determine AuthenticationMethod. %.255s", now.method);
    return RM_STATUS_ERROR;
  }
  *changed = strncasecmp(now.method, asked.method, sizeof now.method) != 0;
  if (*changed || strcasecmp(now.method, kMethodNone) == 0) return RM_STATUS_OK;
  const bool initiator = Differs(now.initiator_chap_name, asked.initiator_chap_name, kChapNameCompared) ||
                         Differs(now.initiator_secret, asked.initiator_secret, kSecretCompared);
  const bool target = Differs(now.target_chap_name, asked.target_chap_name, kChapNameCompared) ||
                      Differs(now.target_secret, asked.target_secret, kSecretCompared);
  *changed = strcasecmp(now.method, kMethodMutual) == 0 ? initiator || target : initiator;
  return RM_STATUS_OK;
}

uint32_t WriteChap(uint32_t logical, const MAL_ISCSI_LOGICAL_PROPERTIES& now, const RM_ISCSI_AUTH_INFO& asked) {
  auto chap = std::make_unique<MAL_AUTH_OPTIONS>();
  iSCSI_CopyToMal_AuthInfo(&asked, chap.get());
  bool changed = false;
  if (const uint32_t status = ChapChanged(now.auth, *chap, &changed); status != RM_STATUS_OK) return status;
  if (!changed) return RM_STATUS_OK;
  if (const uint32_t status = MAL_SetiSCSIAuthOptions(logical, chap.get()); status != RM_STATUS_OK)
    return Failed("CRM_iSCSI_SetInitiatorProperties", "MAL_SetiSCSIAuthOptions", status);
  return RM_STATUS_OK;
}

uint32_t WriteLogin(uint32_t logical, const MAL_LOGIN_OPTIONS& now, const RM_ISCSI_LOGIN_OPTIONS& asked) {
  MAL_LOGIN_OPTIONS login{};
  iSCSI_CopyToMal_LoginOptions(&asked, &login);
  if (!Differs(now.initial_r2t, login.initial_r2t, sizeof login.initial_r2t) &&
      !Differs(now.immediate_data, login.immediate_data, sizeof login.immediate_data) &&
      !Differs(now.header_digest, login.header_digest, sizeof login.header_digest) &&
      !Differs(now.data_digest, login.data_digest, sizeof login.data_digest))
    return RM_STATUS_OK;
  if (const uint32_t status = MAL_SetiSCSILoginOptions(logical, &login); status != RM_STATUS_OK)
    return Failed("CRM_iSCSI_SetInitiatorProperties", "MAL_SetiSCSILoginOptions", status);
  return RM_STATUS_OK;
}

uint32_t WriteNames(uint32_t logical, const MAL_ISCSI_LOGICAL_PROPERTIES& now, const RM_ISCSI_INITIATOR_PROPERTIES& asked) {
  auto names = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  CopyCut(names->default_name, sizeof names->default_name, asked.DefaultiSCSIName, kNameCopied);
  if (const uint32_t status = iSCSI_validate_InitName(asked.InitiatoriSCSIName); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("Invalid format for InitiatorName. status 0x%x", status);
    return status;
  }
  CopyCut(names->initiator_name, sizeof names->initiator_name, asked.InitiatoriSCSIName, kNameCopied);
  CopyCut(names->initiator_alias, sizeof names->initiator_alias, asked.InitiatorAlias, kAliasCopied);
  if (!Differs(now.default_name, names->default_name, sizeof names->default_name) &&
      !Differs(now.initiator_name, names->initiator_name, kNameCopied) &&
      !Differs(now.initiator_alias, names->initiator_alias, kAliasCopied))
    return RM_STATUS_OK;
  if (const uint32_t status = MAL_SetiSCSILogicalProperties(logical, names.get()); status != RM_STATUS_OK)
    return Failed("CRM_iSCSI_SetInitiatorProperties", "MAL_SetiSCSILogicalProperties", status);
  return RM_STATUS_OK;
}

void FillDefaults(RM_ISCSI_DEFAULT_LOGIN_OPTIONS* to, const MAL_DEFAULT_LOGIN_OPTIONS& from) {
  iSCSI_CopyFromMal_LoginOptions(&to->LoginOptions, &from.options);
  to->MaxConnections = static_cast<uint32_t>(from.max_connections);
  to->MaxOutstandingR2T = static_cast<uint32_t>(from.max_outstanding_r2t);
  to->FirstBurstLength = static_cast<uint32_t>(from.first_burst_length);
  to->MaxBurstLength = static_cast<uint32_t>(from.max_burst_length);
  to->MaxRecvDataSegmentLength = static_cast<uint32_t>(from.max_recv_data_segment_length);
  to->DefaultTime2Wait = static_cast<uint8_t>(from.default_time2wait);
  to->DefaultTime2Retain = static_cast<uint8_t>(from.default_time2retain);
  to->ErrorRecoveryLevel = static_cast<uint8_t>(from.error_recovery_level);
  to->DataPDUInOrder = static_cast<uint8_t>(from.data_pdu_in_order);
  to->DataSequenceInOrder = static_cast<uint8_t>(from.data_sequence_in_order);
}

/* ---- TCP/IP ---- */

uint8_t SpeedCode(const char* text) {
  static constexpr const char* kSpeeds[] = {"less than 1Mb", "less than 1Gb", "1Gb", "10Gb"};
  for (uint8_t i = 0; i < 4; ++i)
    if (strncasecmp(text, kSpeeds[i], kSpeedTextRead) == 0 && strnlen(text, kSpeedTextRead + 1) <= kSpeedTextRead)
      return static_cast<uint8_t>(i + 1);
  return 0;
}

uint8_t MaxSpeedCode(const char* text) {
  return (text[0] >= '1' && text[0] <= '4' && text[1] == '\0') ? static_cast<uint8_t>(text[0] - '0') : 0;
}

void DumpTcpIp(const char* heading, const MAL_TCPIP_CONFIG& c) {
  const uint8_t* a = c.initiator_ip;
  const uint8_t* m = c.subnet_mask;
  const uint8_t* g = c.default_gateway;
  iSCSI_WriteDebugLog("%s IP %u.%u.%u.%u mask %u.%u.%u.%u gateway %u.%u.%u.%u DHCP %u VLAN %u id %d priority %d IPv6 %u",
                      heading, a[0], a[1], a[2], a[3], m[0], m[1], m[2], m[3], g[0], g[1], g[2], g[3], c.dhcp_enabled,
                      c.vlan_enabled, c.vlan_id, c.vlan_priority, c.ipv6_enabled);
}

bool AllZero(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}
bool AllOnes(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

/* The request's value into `to` when it differs from `now` (changed), else the leave-unchanged mark. */
void TakeIfDiffers(uint8_t (&to)[4], const uint8_t* asked, const uint8_t (&now)[4], bool* changed) {
  if (std::memcmp(asked, now, 4) != 0) {
    std::memcpy(to, asked, 4);
    *changed = true;
  } else {
    std::memset(to, 0xFF, 4);
  }
}

void Ipv4Part(const RM_ISCSI_NETWORK_PROPERTIES& asked, const MAL_TCPIP_CONFIG& now, MAL_TCPIP_CONFIG* out,
              bool* changed) {
  const bool dhcp = asked.DHCPEnabled != 0;
  if (dhcp == (now.dhcp_enabled != 0)) {
    if (dhcp) return;  // address, mask and gateway stay marked unchanged
    TakeIfDiffers(out->initiator_ip, asked.InitiatorIPAddress.address, now.initiator_ip, changed);
    TakeIfDiffers(out->subnet_mask, asked.InitiatorSubnetMask.address, now.subnet_mask, changed);
    if (!AllOnes(asked.DefaultGateway.address, 4))
      TakeIfDiffers(out->default_gateway, asked.DefaultGateway.address, now.default_gateway, changed);
    return;
  }
  out->dhcp_enabled = dhcp ? 1 : 0;
  *changed = true;
  if (dhcp) return;
  std::memcpy(out->initiator_ip, asked.InitiatorIPAddress.address, 4);
  std::memcpy(out->subnet_mask, asked.InitiatorSubnetMask.address, 4);
  std::memcpy(out->default_gateway, asked.DefaultGateway.address, 4);
}

/* A new IPv6 address into `out` (changed); an unchanged one keeps the
 * leave-unchanged mark `out` starts with, so that nothing is sent for it. */
void Ipv6Address(const _RM_IP_INFO& asked, const MAL_IPV6_FIELD& now, MAL_IPV6_FIELD* out, bool* changed) {
  if (AllOnes(asked.address, 16) || std::memcmp(asked.address, now.address, 16) == 0) return;
  std::memcpy(out->address, asked.address, 16);
  out->text[0] = '\0';
  *changed = true;
}

/* The IPv6 fields: only those the caller changed are taken; the
 * auto-assignment stays marked unchanged unless it is switched. */
void Ipv6Part(const RM_ISCSI_NETWORK_PROPERTIES& asked, const MAL_TCPIP_CONFIG& now, MAL_TCPIP_CONFIG* out,
              bool* changed) {
  if (now.ipv6_enabled == 0) return;
  out->ipv6_enabled = now.ipv6_enabled;
  out->ipv6_auto_assign = MAL_UNCHANGED;
  if ((asked.IPv6AutoAssign != 0) != (now.ipv6_auto_assign != 0)) {
    out->ipv6_auto_assign = asked.IPv6AutoAssign != 0 ? 1 : 0;
    *changed = true;
  }
  Ipv6Address(asked.IPv6DefaultGateway, now.default_ipv6_gateway, &out->default_ipv6_gateway, changed);
  Ipv6Address(asked.LinkLocalAddress, now.link_local, &out->link_local, changed);
  Ipv6Address(asked.RoutableAddress1, now.routable1, &out->routable1, changed);
  Ipv6Address(asked.RoutableAddress2, now.routable2, &out->routable2, changed);
}

void VlanPart(const RM_ISCSI_NETWORK_PROPERTIES& asked, const MAL_TCPIP_CONFIG& now, MAL_TCPIP_CONFIG* out,
              bool* changed) {
  const bool on = asked.VLANEnabled != 0;
  if (on == (now.vlan_enabled != 0)) {
    if (!on) return;
    if (static_cast<int32_t>(asked.VLANId) != now.vlan_id) {
      out->vlan_id = asked.VLANId;
      *changed = true;
    }
    if (static_cast<int32_t>(asked.VLANPriority) != now.vlan_priority) {
      out->vlan_priority = asked.VLANPriority;
      *changed = true;
    }
    return;
  }
  out->vlan_enabled = on ? 1 : 0;
  *changed = true;
  if (!on) return;
  out->vlan_id = asked.VLANId;
  out->vlan_priority = asked.VLANPriority;
}

/* The request's limits: 445 an IPv4 address or mask of zeros with DHCP off, 21 a VLAN id or priority out of range. */
uint32_t CheckLimits(const RM_ISCSI_NETWORK_PROPERTIES& asked) {
  if (asked.DHCPEnabled == 0 &&
      (AllZero(asked.InitiatorIPAddress.address, 4) || AllZero(asked.InitiatorSubnetMask.address, 4))) {
    iSCSI_WriteDebugLog("IPv4 cannot be set to all zeroes.");
    return RM_STATUS_ERROR_IPV4_ALL_ZEROES;
  }
  if (asked.VLANId > kVlanIdMost || asked.VLANPriority > kPriorityMost) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return RM_STATUS_OK;
}

/* Whether an IPv6 field taken for the write holds the kind of address it
 * takes: the link-local address one of fe80::/10, a routable address a
 * routable one, the gateway no loopback or multicast address. Zero (a
 * delete) and the leave-unchanged mark fit every field. */
bool Ipv6KindsFit(const MAL_TCPIP_CONFIG& out) {
  const auto fits = [](const MAL_IPV6_FIELD& f, std::initializer_list<VoriIpv6Kind> kinds) {
    if (AllOnes(f.address, 16)) return true;
    const VoriIpv6Kind kind = vori_ipv6_kind(f.address);
    return kind == VoriIpv6Kind::kUnspecified || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  return fits(out.link_local, {VoriIpv6Kind::kLinkLocal}) && fits(out.routable1, {VoriIpv6Kind::kRoutable}) &&
         fits(out.routable2, {VoriIpv6Kind::kRoutable}) &&
         fits(out.default_ipv6_gateway, {VoriIpv6Kind::kLinkLocal, VoriIpv6Kind::kRoutable});
}

}  // namespace

extern "C" {

uint32_t CRM_iSCSI_GetInitiatorProperties(HBA_NAME port, RM_ISCSI_INITIATOR_PROPERTIES* properties,
                                          RM_ISCSI_DEFAULT_LOGIN_OPTIONS* defaults) {
  if (properties == nullptr || defaults == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  auto now = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  if (const uint32_t status = MAL_GetiSCSILogicalProperties(tags.logical, now.get()); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("Could not get Logical HBA Props. status 0x%x", status);
    return status;
  }
  DumpCurrent(*now);
  iSCSI_CopyFromMal_AuthInfo(&properties->AuthInfo, &now->auth);
  CopyCut(properties->InitiatoriSCSIName, sizeof properties->InitiatoriSCSIName, now->initiator_name, kNameCopied);
  CopyCut(properties->DefaultiSCSIName, sizeof properties->DefaultiSCSIName, now->default_name, kNameCopied);
  CopyCut(properties->InitiatorAlias, sizeof properties->InitiatorAlias, now->initiator_alias, kAliasCopied);
  iSCSI_CopyFromMal_LoginOptions(&properties->LoginOptions, &now->login);
  FillDefaults(defaults, now->default_login);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetInitiatorProperties(HBA_NAME port, const RM_ISCSI_INITIATOR_PROPERTIES* properties) {
  if (properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  DumpNew(*properties);
  auto now = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  if (const uint32_t status = MAL_GetiSCSILogicalProperties(tags.logical, now.get()); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("Could not get Logical HBA Props. status 0x%x", status);
    return status;
  }
  if (const uint32_t status = WriteChap(tags.logical, *now, properties->AuthInfo); status != RM_STATUS_OK)
    return status;
  if (const uint32_t status = WriteLogin(tags.logical, now->login, properties->LoginOptions); status != RM_STATUS_OK)
    return status;
  return WriteNames(tags.logical, *now, *properties);
}

uint32_t CRM_Ini_GetNetworkProperties(HBA_NAME port, RM_ISCSI_NETWORK_PROPERTIES* network) {
  if (network == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  MAL_NIC_CONFIG_PROPERTIES nic{};
  if (const uint32_t status = MAL_GetiSCSINicConfigProperties(tags.physical, &nic); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetiSCSINicConfigProperties", status);
  iSCSI_WriteDebugLog("NIC: link %.31s speed %.31s max %.31s port %d MTU %d", nic.logical_link_status, nic.port_speed,
                      nic.max_port_speed, nic.active_port, nic.max_mtu);
  network->PortSpeed = SpeedCode(nic.port_speed);
  network->PortMaxSpeed = MaxSpeedCode(nic.max_port_speed);
  network->LinkStatus = strncasecmp(nic.logical_link_status, "Up", sizeof nic.logical_link_status) == 0 ? 1 : 2;
  network->MaxMTUSize = static_cast<uint16_t>(nic.max_mtu);
  network->ActivePort = static_cast<uint8_t>(nic.active_port);
  std::memcpy(network->MACAddress, nic.mac, sizeof network->MACAddress);
  auto tcpip = std::make_unique<MAL_TCPIP_CONFIG>();
  if (const uint32_t status = MAL_GetTcpIpConfig(tags.physical, tcpip.get()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetTcpIpConfig", status);
  DumpTcpIp("TCP/IP:", *tcpip);
  iSCSI_CopyFromMal_IPAddress(&network->DefaultGateway, tcpip->default_gateway, 0);
  iSCSI_CopyFromMal_IPAddress(&network->InitiatorIPAddress, tcpip->initiator_ip, 0);
  iSCSI_CopyFromMal_IPAddress(&network->InitiatorSubnetMask, tcpip->subnet_mask, 0);
  network->DHCPEnabled = static_cast<uint8_t>(tcpip->dhcp_enabled);
  network->VLANEnabled = static_cast<uint8_t>(tcpip->vlan_enabled);
  network->VLANId = static_cast<uint16_t>(tcpip->vlan_id);
  network->VLANPriority = static_cast<uint8_t>(tcpip->vlan_priority);
  network->IPv6Enabled = static_cast<uint8_t>(tcpip->ipv6_enabled);
  if (tcpip->ipv6_enabled == 0) return RM_STATUS_OK;
  network->IPv6AutoAssign = static_cast<uint8_t>(tcpip->ipv6_auto_assign);
  iSCSI_CopyFromMal_IPv6Address(&network->LinkLocalAddress, tcpip->link_local.address, 0);
  iSCSI_CopyFromMal_IPv6Address(&network->IPv6DefaultGateway, tcpip->default_ipv6_gateway.address, 0);
  iSCSI_CopyFromMal_IPv6Address(&network->RoutableAddress1, tcpip->routable1.address, 0);
  iSCSI_CopyFromMal_IPv6Address(&network->RoutableAddress2, tcpip->routable2.address, 0);
  return RM_STATUS_OK;
}

uint32_t CRM_Ini_SetNetworkProperties(HBA_NAME port, const RM_ISCSI_NETWORK_PROPERTIES* network) {
  if (network == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  auto now = std::make_unique<MAL_TCPIP_CONFIG>();
  if (const uint32_t status = MAL_GetTcpIpConfig(tags.physical, now.get()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetTcpIpConfig", status);
  DumpTcpIp("Current:", *now);
  iSCSI_WriteDebugLog("New: DHCP %u VLAN %u id %u priority %u IPv6 auto %u", network->DHCPEnabled,
                      network->VLANEnabled, network->VLANId, network->VLANPriority, network->IPv6AutoAssign);
  auto out = std::make_unique<MAL_TCPIP_CONFIG>();
  std::memset(out.get(), 0xFF, sizeof *out);
  out->ipv6_enabled = 0;  // the IPv6 fields are applied only when the adapter has IPv6 on
  bool changed = false;
  Ipv4Part(*network, *now, out.get(), &changed);
  if (const uint32_t status = CheckLimits(*network); status != RM_STATUS_OK) return status;
  Ipv6Part(*network, *now, out.get(), &changed);
  if (!Ipv6KindsFit(*out)) {
    iSCSI_WriteDebugLog("An IPv6 address is not of the kind its field takes.");
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  }
  VlanPart(*network, *now, out.get(), &changed);
  if (!changed) return RM_STATUS_OK;
  if (const uint32_t status = MAL_SetTcpIpConfig(tags.physical, out.get()); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("Could not set TcpIp Config. status 0x%x", status);
    return status;
  }
  return RM_STATUS_OK;
}

uint32_t CRM_Ping(HBA_NAME port, const _RM_IP_INFO* host, uint8_t* reachable) {
  if (host == nullptr || reachable == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  const uint32_t status = (host->flags & RM_IP_FLAG_IPV6) != 0 ? MAL_PingIPv6(tags.physical, host->address)
                                                               : MAL_Ping(tags.physical, host->address);
  *reachable = status == RM_STATUS_OK ? 1 : 0;
  return status;
}

}  // extern "C"
