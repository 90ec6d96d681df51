/* The iSCSI initiator firmware's TCP/IP commands over the function's
 * network interface (iscsi_interface.h). */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodePing = 6;
constexpr std::uint8_t kOpcodeSetVlan = 14;
constexpr std::uint8_t kOpcodeStartDhcp = 17;
constexpr std::uint8_t kOpcodeReleaseDhcp = 18;
constexpr std::uint8_t kOpcodeModifyAddress = 21;
constexpr std::uint8_t kOpcodeGetGateway = 22;
constexpr std::uint8_t kOpcodeModifyGateway = 23;
constexpr std::uint8_t kOpcodeInterfaceIds = 24;
constexpr std::uint8_t kOpcodeInterfaceInfo = 25;

// The address types a request carries. Some commands hold them in a 32-bit word and others in a
// single byte, so each handler reads its own form.
constexpr std::uint32_t kTypeV4 = 1;
constexpr std::uint32_t kTypeV4Dhcp = 5;
constexpr std::uint8_t kTypeV6 = 16;
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kDelete = 2;

/* IP_ADDRESS_FORMAT: size u16 at 0, type u8 at 3, address from 4. */
constexpr std::size_t kAddressRecord = 24;
constexpr std::size_t kAddressType = 3;
constexpr std::size_t kAddressBytes = 4;
/* IP_ADDRESS_SUBNET_FORMAT: size 0, type u8 at 2, address 4, mask 20. */
constexpr std::size_t kEntrySize = 40;
// The type is at 2 in this format but at 3 in the plain address record, so the two sets of offsets
// cannot be exchanged.
constexpr std::size_t kEntryType = 2;
constexpr std::size_t kEntryAddress = 4;
constexpr std::size_t kEntryMask = 20;

/* Interface ids: count 0, handles from 4 (room for 32). */
constexpr std::size_t kIdsSize = 132;
/* Interface info. */
constexpr std::size_t kInfoSize = 1296;
constexpr std::size_t kInfoVlan = 4;
constexpr std::size_t kInfoCount = 8;
constexpr std::size_t kInfoDhcp = 12;
constexpr std::size_t kInfoEntries = 16;
/* Address record: count 0, action 4, interface 8, entry 12, status 52. */
constexpr std::size_t kRecordSize = 56;
constexpr std::size_t kRecordAction = 4;
constexpr std::size_t kRecordInterface = 8;
constexpr std::size_t kRecordEntry = 12;
// The 40-byte entry at 12 ends here, and this 4-byte status completes the 56-byte record.
constexpr std::size_t kRecordStatus = 52;
/* Gateway change: action 0, address record 4. */
constexpr std::size_t kGatewayChangeSize = 28;
// The action word takes the first 4 bytes, which puts the type at 4 + 3 = 7 and the address at 8.
constexpr std::size_t kGatewayChangeRecord = 4;
/* Ping reply: ttl 0, time 4. */
constexpr std::size_t kPingSize = 24;

IscsiInterface& Interface(Command& cmd) { return IscsiOf(*cmd.function).interface; }

Ipv4 V4At(std::span<const std::uint8_t> p, std::size_t at) { return {p[at], p[at + 1], p[at + 2], p[at + 3]}; }

/* The request's payload of at least `size` bytes whose interface handle
 * at `handle_at` names the interface; empty (the command failed) else. */
std::span<std::uint8_t> Request(Command& cmd, std::size_t size, std::optional<std::size_t> handle_at) {
  // Hands back the whole payload, which may be longer than `size`; callers therefore clear and
  // report only their own record's length.
  auto p = cmd.Payload();
  // Comes before the handle is read, so that read stays inside the payload as long as `handle_at`
  // + 4 is within `size`.
  if (p.size() < size) {
    cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
    return {};
  }
  // Gateway and ping requests carry no interface handle and pass nullopt, which skips this test.
  if (handle_at && fc::GetU32LE(p, *handle_at) != Interface(cmd).handle) {
    cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
    return {};
  }
  return p;
}

void InterfaceIds(Command& cmd) {
  auto out = cmd.Reply(kIdsSize);
  if (out.empty()) return;
  const IscsiInterface& i = Interface(cmd);
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  // Without an interface the command still succeeds, with a count of 0 and no handle.
  fc::PutU32LE(out, 0, i.present ? 1 : 0);
  if (i.present) fc::PutU32LE(out, 4, i.handle);
}

void InterfaceInfo(Command& cmd) {
  auto p = Request(cmd, kInfoSize, 0);
  // The order matters: an empty span means the command has already failed, and the IPv6 handler
  // then gets the request before the IPv4 type check would reject it. True from it ends this
  // handler.
  if (p.empty() || ServeIpv6InterfaceInfo(cmd, p)) return;
  // Has to be read before the buffer is cleared, because the reply puts the VLAN word at the same
  // offset 4.
  if (fc::GetU32LE(p, 4) != kTypeV4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const IscsiInterface& i = Interface(cmd);
  std::fill(p.begin(), p.begin() + kInfoSize, std::uint8_t{0});
  fc::PutU32LE(p, 0, i.handle);
  fc::PutU32LE(p, kInfoVlan, i.vlan_priority);
  // The interface holds at most one IPv4 entry, so the count is 0 or 1 and the single entry sits
  // at 16.
  fc::PutU32LE(p, kInfoCount, i.entry ? 1 : 0);
  fc::PutU32LE(p, kInfoDhcp, i.dhcp ? 1 : 0);
  if (i.entry) {
    fc::PutU16LE(p, kInfoEntries, kEntrySize);
    fc::PutU8(p, kInfoEntries + kEntryType, kTypeV4);
    fc::PutBytes(p, kInfoEntries + kEntryAddress, i.entry->address);
    fc::PutBytes(p, kInfoEntries + kEntryMask, i.entry->mask);
  }
  cmd.SetActualLength(kInfoSize);
}

void ModifyAddress(Command& cmd) {
  auto p = Request(cmd, kRecordSize, kRecordInterface);
  if (p.empty() || ServeIpv6AddressChange(cmd, p)) return;
  IscsiInterface& i = Interface(cmd);
  // The type byte is at 12 + 2 = 14 of the record, the address at 16 and the mask at 32.
  if (p[kRecordEntry + kEntryType] != kTypeV4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const IscsiAddressEntry e{V4At(p, kRecordEntry + kEntryAddress), V4At(p, kRecordEntry + kEntryMask)};
  const std::uint32_t action = fc::GetU32LE(p, kRecordAction);
  // There is one slot, so an add replaces the entry already there. The refused address fails the
  // command and leaves the slot as it was.
  if (action == kAdd && i.refused != e.address) {
    i.entry = e;
    // This status belongs to the record, apart from the command's own: an add can store the entry
    // and still report a nonzero value here.
    fc::PutU32LE(p, kRecordStatus, i.add_record_status);
  } else if (action == kDelete && i.entry && i.entry->address == e.address && i.entry->mask == e.mask) {
    // Reached only when both address and mask match the entry; the right address with another mask
    // fails.
    i.entry.reset();
  } else {
    return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  }
  cmd.SetActualLength(kRecordSize);
}

void StartDhcp(Command& cmd) {
  auto p = Request(cmd, 16, 0);
  // The last argument tells the shared IPv6 handler a start (true) from a release (false).
  if (p.empty() || ServeIpv6AutoAssign(cmd, p, true)) return;
  if (fc::GetU32LE(p, 4) != kTypeV4Dhcp) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiInterface& i = Interface(cmd);
  // Returns without failing the command, and neither the DHCP flag nor the entry changes.
  if (!i.dhcp_starts) return;
  i.dhcp = true;
  // The offer takes the place of any address set before.
  i.entry = i.dhcp_offer;
}

void ReleaseDhcp(Command& cmd) {
  auto p = Request(cmd, 8, 0);
  if (p.empty() || ServeIpv6AutoAssign(cmd, p, false)) return;
  if (fc::GetU32LE(p, 4) != kTypeV4Dhcp) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiInterface& i = Interface(cmd);
  i.dhcp = false;
  // The address goes together with the flag, so the interface info then counts 0 entries.
  i.entry.reset();
}

void SetVlan(Command& cmd) {
  auto p = Request(cmd, 8, 0);
  // The whole word is kept undivided, and interface info returns it unchanged at its own offset 4.
  if (!p.empty()) Interface(cmd).vlan_priority = fc::GetU32LE(p, 4);
}

void GetGateway(Command& cmd) {
  auto p = Request(cmd, kAddressRecord, std::nullopt);
  if (p.empty() || ServeIpv6Gateway(cmd, p)) return;
  // The request has the type as a word at 0, while the reply has its size there and the type at 3;
  // it must be read before the clearing below.
  if (fc::GetU32LE(p, 0) != kTypeV4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  std::fill(p.begin(), p.begin() + kAddressRecord, std::uint8_t{0});
  fc::PutU16LE(p, 0, kAddressRecord);
  fc::PutU8(p, kAddressType, kTypeV4);
  // When no gateway is set, the command still succeeds and the address reads as zeros.
  fc::PutBytes(p, kAddressBytes, Interface(cmd).gateway);
  cmd.SetActualLength(kAddressRecord);
}

void ModifyGateway(Command& cmd) {
  auto p = Request(cmd, kGatewayChangeSize, std::nullopt);
  if (p.empty() || ServeIpv6GatewayChange(cmd, p)) return;
  IscsiInterface& i = Interface(cmd);
  if (p[kGatewayChangeRecord + kAddressType] != kTypeV4)
    return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const Ipv4 address = V4At(p, kGatewayChangeRecord + kAddressBytes);
  const std::uint32_t action = fc::GetU32LE(p, 0);
  // An all-zero address stands for no gateway; there is no separate flag.
  const bool none = i.gateway == Ipv4{};
  // Unlike an interface address, a gateway is not replaced by an add: the old one must be deleted
  // first, or the command fails.
  if (action == kAdd && none && i.refused != address) {
    i.gateway = address;
  } else if (action == kDelete && !none && i.gateway == address) {
    // Back to the all-zero value, which lets the next add through.
    i.gateway = {};
  } else {
    cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  }
}

void Ping(Command& cmd) {
  auto p = Request(cmd, kPingSize, std::nullopt);
  if (p.empty()) return;
  const IscsiInterface& i = Interface(cmd);
  const std::uint8_t type = p[kAddressType];
  // The comparison reads at most 4 + 16 = 20 bytes, within the 24 checked. For IPv4 only the first
  // 4 bytes count, so whatever follows them in the request is ignored.
  const std::size_t length = type == kTypeV6 ? 16 : 4;
  // Nothing is sent: a host answers when the interface's reachable list holds the same type and
  // address.
  const bool reached = std::any_of(i.reachable.begin(), i.reachable.end(), [&](const IscsiAddress& h) {
    return h.type == type && std::equal(h.bytes.begin(), h.bytes.begin() + length, p.begin() + kAddressBytes);
  });
  // A type other than IPv4 or IPv6 gets the same unreachable answer, even if the list has an entry
  // of that type.
  if ((type != kTypeV4 && type != kTypeV6) || !reached) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_HOST_UNREACHABLE);
  // Clears the requested address, so it has to wait until the search is done.
  std::fill(p.begin(), p.begin() + kPingSize, std::uint8_t{0});
  fc::PutU32LE(p, 0, i.ping_ttl);
  fc::PutU32LE(p, 4, i.ping_time);
  cmd.SetActualLength(kPingSize);
}

// All nine belong to the network subsystem; the IPv6 forms share these opcodes and branch off
// inside the handlers.
const CommandRegistration kPing(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodePing, 0, Ping);
const CommandRegistration kSetVlan(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeSetVlan, 0, SetVlan);
const CommandRegistration kStartDhcp(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeStartDhcp, 0, StartDhcp);
const CommandRegistration kReleaseDhcp(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeReleaseDhcp, 0, ReleaseDhcp);
const CommandRegistration kModifyAddress(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeModifyAddress, 0, ModifyAddress);
const CommandRegistration kGetGateway(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeGetGateway, 0, GetGateway);
const CommandRegistration kModifyGateway(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeModifyGateway, 0, ModifyGateway);
const CommandRegistration kInterfaceIds(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeInterfaceIds, 0, InterfaceIds);
const CommandRegistration kInterfaceInfo(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeInterfaceInfo, 0, InterfaceInfo);

}  // namespace
}  // namespace sim::cna
