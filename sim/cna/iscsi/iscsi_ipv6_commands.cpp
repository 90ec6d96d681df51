/* The IPv6 requests of the initiator firmware's TCP/IP commands
 * (iscsi_ipv6.h). */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodeInterfaceInfo = 25;

constexpr std::uint8_t kTypeV6 = 16;
constexpr std::uint8_t kTypeRoutable = 48;
constexpr std::uint8_t kTypeLinkLocal = 80;
constexpr std::uint8_t kTypeAuto = 144;
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kDelete = 2;
/* Bits of config_states. */
constexpr std::uint16_t kStateAutoAssign = 0x400;
constexpr std::uint16_t kStateDhcp = 0x200;
constexpr std::uint16_t kStateStatic = 0x100;
/* Additional status of a request the firmware does not support. */
constexpr std::uint16_t kAddlInvalidRequest = 75;

/* Interface info: handle 0, ip_type 4 (request); count 8, config_states
 * 12 (version 1), 40-byte entries from 16 (type +2, address +4). */
constexpr std::size_t kInfoSize = 1296;
constexpr std::size_t kInfoCount = 8;
constexpr std::size_t kInfoStates = 12;
constexpr std::size_t kInfoEntries = 16;
constexpr std::size_t kEntrySize = 40;
constexpr std::size_t kEntryType = 2;
constexpr std::size_t kEntryAddress = 4;
constexpr std::size_t kMaxEntries = 32;
/* Address record: action 4, interface 8, entry 12, status 52. */
constexpr std::size_t kRecordSize = 56;
constexpr std::size_t kRecordAction = 4;
constexpr std::size_t kRecordEntry = 12;
constexpr std::size_t kRecordStatus = 52;
/* IP_ADDRESS_FORMAT: size 0, type 3, address 4; the gateway change has it
 * at 4 after the action. */
constexpr std::size_t kAddressRecord = 24;
constexpr std::size_t kAddressType = 3;
constexpr std::size_t kAddressBytes = 4;
constexpr std::size_t kGatewayChangeSize = 28;
constexpr std::size_t kGatewayChangeRecord = 4;

IscsiInterface& Interface(Command& cmd) { return IscsiOf(*cmd.function).interface; }
IscsiIpv6& V6(Command& cmd) { return Interface(cmd).ipv6; }

Ipv6 V6At(std::span<const std::uint8_t> p, std::size_t at) {
  Ipv6 a{};
  std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), a.size(), a.begin());
  return a;
}

bool IsEntryType(std::uint32_t type) { return type == kTypeRoutable || type == kTypeLinkLocal; }

void WriteInfo(Command& cmd, std::span<std::uint8_t> p, bool with_states) {
  const IscsiIpv6& v6 = V6(cmd);
  const std::uint32_t handle = Interface(cmd).handle;
  std::fill(p.begin(), p.begin() + kInfoSize, std::uint8_t{0});
  fc::PutU32LE(p, 0, handle);
  fc::PutU32LE(p, kInfoCount, v6.reported_count.value_or(static_cast<std::uint32_t>(v6.entries.size())));
  if (with_states) fc::PutU16LE(p, kInfoStates, v6.config_states);
  for (std::size_t i = 0; i < std::min(v6.entries.size(), kMaxEntries); ++i) {
    const std::size_t at = kInfoEntries + kEntrySize * i;
    fc::PutU16LE(p, at, kEntrySize);
    fc::PutU8(p, at + kEntryType, v6.entries[i].type);
    fc::PutBytes(p, at + kEntryAddress, v6.entries[i].address);
  }
  cmd.SetActualLength(kInfoSize);
}

/* Version 1 of the interface info: the IPv6 configuration states. */
void InterfaceStates(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kInfoSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  if (fc::GetU32LE(p, 0) != Interface(cmd).handle || fc::GetU32LE(p, 4) != kTypeV6)
    return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  if (V6(cmd).state_unsupported) return cmd.Fail(MB_STATUS_FAILED, kAddlInvalidRequest);
  WriteInfo(cmd, p, true);
}

const CommandRegistration kInterfaceStates(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeInterfaceInfo, 1, InterfaceStates);

}  // namespace

bool ServeIpv6InterfaceInfo(Command& cmd, std::span<std::uint8_t> p) {
  const std::uint32_t type = fc::GetU32LE(p, 4);
  if (type != kTypeV6 && !IsEntryType(type)) return false;
  WriteInfo(cmd, p, false);
  return true;
}

bool ServeIpv6AddressChange(Command& cmd, std::span<std::uint8_t> p) {
  const std::uint8_t type = p[kRecordEntry + kEntryType];
  if (!IsEntryType(type)) return false;
  IscsiIpv6& v6 = V6(cmd);
  const IscsiIpv6Entry e{type, V6At(p, kRecordEntry + kEntryAddress)};
  const std::uint32_t action = fc::GetU32LE(p, kRecordAction);
  const auto held = std::find(v6.entries.begin(), v6.entries.end(), e);
  const bool refused = v6.refused == e.address;
  if (action == kAdd && refused && v6.add_record_status != 0) {
    fc::PutU32LE(p, kRecordStatus, v6.add_record_status);
  } else if (action == kAdd && !refused) {
    v6.entries.push_back(e);
  } else if (action == kDelete && held != v6.entries.end()) {
    v6.entries.erase(held);
  } else {
    cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
    return true;
  }
  cmd.SetActualLength(kRecordSize);
  return true;
}

bool ServeIpv6Gateway(Command& cmd, std::span<std::uint8_t> p) {
  if (fc::GetU32LE(p, 0) != kTypeV6) return false;
  std::fill(p.begin(), p.begin() + kAddressRecord, std::uint8_t{0});
  fc::PutU16LE(p, 0, kAddressRecord);
  fc::PutU8(p, kAddressType, kTypeV6);
  fc::PutBytes(p, kAddressBytes, V6(cmd).gateway);
  cmd.SetActualLength(kAddressRecord);
  return true;
}

bool ServeIpv6GatewayChange(Command& cmd, std::span<std::uint8_t> p) {
  if (p.size() < kGatewayChangeSize || p[kGatewayChangeRecord + kAddressType] != kTypeV6) return false;
  IscsiIpv6& v6 = V6(cmd);
  const Ipv6 address = V6At(p, kGatewayChangeRecord + kAddressBytes);
  const std::uint32_t action = fc::GetU32LE(p, 0);
  const bool none = v6.gateway == Ipv6{};
  if (action == kAdd && none && v6.refused != address)
    v6.gateway = address;
  else if (action == kDelete && !none && v6.gateway == address)
    v6.gateway = {};
  else
    cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  return true;
}

bool ServeIpv6AutoAssign(Command& cmd, std::span<std::uint8_t> p, bool on) {
  if (fc::GetU32LE(p, 4) != kTypeAuto) return false;
  IscsiIpv6& v6 = V6(cmd);
  v6.auto_assign = on;
  /* The configuration state follows: automatic on, or static again
   * (unless DHCP holds the interface). */
  if (on) {
    v6.config_states = static_cast<std::uint16_t>((v6.config_states & ~kStateStatic) | kStateAutoAssign);
  } else {
    v6.config_states = static_cast<std::uint16_t>(v6.config_states & ~kStateAutoAssign);
    if ((v6.config_states & kStateDhcp) == 0) v6.config_states = static_cast<std::uint16_t>(v6.config_states | kStateStatic);
  }
  return true;
}

}  // namespace sim::cna
