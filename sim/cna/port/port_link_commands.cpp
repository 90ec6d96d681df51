/* The simulated firmware's port link commands: link status (both
 * versions), port state, transmit throttle, link speed get and set, port
 * name, vNIC function name and configuration, and QoS get and set. */
#include <algorithm>
#include <cstdint>

#include "cna_sim.h"

namespace sim::cna {
namespace {

// Handlers here read and change the adapter's shared link state, by physical port or by PCI
// function. The registration objects at the end bind each handler to a subsystem, opcode and
// header version. A handler gets one buffer from the command, which holds the request first and
// the answer afterwards, so input must be read before the buffer is cleared or overwritten. An
// empty buffer ends the handler with the state unchanged.
constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kOpLinkStatus = 5;
constexpr std::uint8_t kOpQosGet = 27;
constexpr std::uint8_t kOpQosSet = 28;
constexpr std::uint8_t kOpSetLinkSpeed = 57;
constexpr std::uint8_t kOpSetPortState = 62;
constexpr std::uint8_t kOpVnicConfig = 64;
constexpr std::uint8_t kOpGetPortState = 71;
constexpr std::uint8_t kOpPortName = 77;
constexpr std::uint8_t kOpVnicName = 120;
constexpr std::uint8_t kOpSetThrottle = 132;
constexpr std::uint8_t kOpGetThrottle = 133;
constexpr std::uint8_t kOpGetLinkSpeed = 134;
constexpr std::uint8_t kStatusFailed = 1;
constexpr std::uint8_t kStatusIllegalField = 3;
constexpr std::uint16_t kAddlInvalidOpcode = 30;
constexpr std::uint8_t kPortMask = 0x3F;

// The mask keeps the index inside the four-entry array: port 5 lands on ports[1].
PortLink& PortOf(Command& cmd, std::uint8_t port) { return cmd.adapter->link.ports[port & 3]; }
PortLink& OwnPort(Command& cmd) { return PortOf(cmd, cmd.function->port); }
// The map's operator[] inserts a default entry for a function not seen before, so even a get can
// add one; by default it knows the vNIC commands and has no vNIC enabled.
FunctionLink& OwnFunction(Command& cmd) { return cmd.adapter->link.functions[cmd.function->function]; }

// Clearing wipes the request too, so this suits only handlers that take no input from the payload.
// Bytes they don't write afterwards answer zero.
std::span<std::uint8_t> Zeroed(Command& cmd, std::size_t size) {
  auto reply = cmd.Reply(size);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  return reply;
}

void LinkStatusV0(Command& cmd) {
  auto reply = Zeroed(cmd, 12);
  if (reply.empty()) return;
  const PortLink& p = OwnPort(cmd);
  fc::PutU8(reply, 0, cmd.function->port);
  fc::PutU8(reply, 2, p.speed_code);
  fc::PutU16LE(reply, 6, p.qos_link_speed);
  fc::PutU32LE(reply, 8, p.logical_link);
}

// Differs from version 0 in two fields: the port number is cut to six bits, and the logical link
// is one byte instead of a 32-bit word.
void LinkStatusV1(Command& cmd) {
  auto reply = Zeroed(cmd, 12);
  if (reply.empty()) return;
  const PortLink& p = OwnPort(cmd);
  fc::PutU8(reply, 0, cmd.function->port & kPortMask);
  fc::PutU8(reply, 2, p.speed_code);
  fc::PutU16LE(reply, 6, p.qos_link_speed);
  fc::PutU8(reply, 8, p.logical_link);
}

void GetPortStateV0(Command& cmd) {
  auto reply = Zeroed(cmd, 4);
  if (!reply.empty()) fc::PutU32LE(reply, 0, OwnPort(cmd).enabled ? 1 : 0);
}

void SetPortStateV0(Command& cmd) {
  auto reply = cmd.Reply(4);
  // Only the exact value 1 enables the port; 0, 2 or 3 disable it.
  if (!reply.empty()) OwnPort(cmd).enabled = fc::GetU32LE(reply, 0) == 1;
}

void GetPortStateV1(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (reply.empty()) return;
  // The port number sits in byte 2 of the request, so the state has to be fetched before the fill
  // erases it.
  const bool enabled = PortOf(cmd, reply[2] & kPortMask).enabled;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU8(reply, 0, enabled ? 1 : 0);
}

void SetPortStateV1(Command& cmd) {
  auto reply = cmd.Reply(4);
  // Bit 0 alone decides here, so a first byte of 3 enables the port, unlike in version 0.
  if (!reply.empty()) PortOf(cmd, reply[2] & kPortMask).enabled = (reply[0] & 1) != 0;
}

void GetThrottle(Command& cmd) {
  auto reply = Zeroed(cmd, 4);
  if (!reply.empty()) fc::PutU32LE(reply, 0, OwnPort(cmd).throttle);
}

void SetThrottle(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (!reply.empty()) OwnPort(cmd).throttle = fc::GetU32LE(reply, 0);
}

void GetLinkSpeed(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (reply.empty()) return;
  // Byte 0 selects the port and is then overwritten by the speed, so the lookup comes first.
  const PortLink& p = PortOf(cmd, reply[0] & kPortMask);
  fc::PutU16LE(reply, 0, p.mac_speed);
  fc::PutU16LE(reply, 2, p.cable_length);
}

void SetLinkSpeed(Command& cmd) {
  auto reply = cmd.Reply(8);
  if (reply.empty()) return;
  PortLink& p = PortOf(cmd, reply[0]);
  // Refusing before the assignments leaves both the old speed and the old cable length in place.
  if (p.refuse_speed) return cmd.Fail(kStatusIllegalField, 0);
  p.mac_speed = fc::GetU16LE(reply, 2);
  p.cable_length = fc::GetU16LE(reply, 4);
}

// `ports` may be at most 4, the size of both the reply and the port array. An unnamed port 2
// answers '2'; slots from `ports` on stay zero.
void PortName(Command& cmd, std::size_t ports) {
  auto reply = Zeroed(cmd, 4);
  if (reply.empty()) return;
  for (std::size_t i = 0; i < ports; ++i) {
    const char name = cmd.adapter->link.ports[i].name;
    fc::PutU8(reply, i, static_cast<std::uint8_t>(name != 0 ? name : '0' + static_cast<char>(i)));
  }
}

void VnicName(Command& cmd) {
  const FunctionLink& f = OwnFunction(cmd);
  if (!f.knows_vnic) return cmd.Fail(kStatusFailed, kAddlInvalidOpcode);
  auto reply = Zeroed(cmd, 92);
  if (reply.empty()) return;
  fc::PutU32LE(reply, 0, f.vnic ? 1 : 0);
  // A 12-character name fills bytes 4 to 15 and a longer one is cut; the cleared reply pads
  // shorter names with zeros.
  const std::size_t n = std::min<std::size_t>(f.vnic_name.size(), 12);
  std::copy_n(f.vnic_name.begin(), n, reply.begin() + 4);
}

void VnicConfig(Command& cmd) {
  const FunctionLink& f = OwnFunction(cmd);
  if (!f.knows_vnic) return cmd.Fail(kStatusFailed, kAddlInvalidOpcode);
  auto reply = Zeroed(cmd, 24);
  if (reply.empty()) return;
  fc::PutU32LE(reply, 0, f.vnic ? 1 : 0);
  fc::PutU32LE(reply, 4, f.vlan_id);
  fc::PutU32LE(reply, 12, f.qos_min);
  fc::PutU32LE(reply, 16, f.qos_max);
  // The logical link belongs to the physical port, so functions on the same port report the same
  // value.
  fc::PutU32LE(reply, 20, OwnPort(cmd).logical_link);
}

/* QoS get (32 bytes): max_bits_per_second_NIC at 0, max_ios_per_second_iSCSI
 * at 8, max_bytes_per_second_iSCSI at 12. */
void QosGet(Command& cmd) {
  auto reply = Zeroed(cmd, 32);
  if (reply.empty()) return;
  const FunctionLink& f = OwnFunction(cmd);
  fc::PutU32LE(reply, 0, f.max_bits_per_second);
  fc::PutU32LE(reply, 8, f.max_ios_per_second);
  fc::PutU32LE(reply, 12, f.max_bytes_per_second);
}

/* QoS set (36 bytes): valid_flags at 0 (0x4 the I/O rate at 12, 0x40 the
 * byte rate at 16). */
void QosSet(Command& cmd) {
  auto request = cmd.Reply(36);
  if (request.empty()) return;
  const std::uint32_t valid = fc::GetU32LE(request, 0);
  FunctionLink& f = OwnFunction(cmd);
  // The flags act independently: 0x44 updates both rates, 0x4 leaves the byte rate alone. The
  // request offsets differ from the get's, where these rates sit at 8 and 12.
  if ((valid & 0x4) != 0) f.max_ios_per_second = fc::GetU32LE(request, 12);
  if ((valid & 0x40) != 0) f.max_bytes_per_second = fc::GetU32LE(request, 16);
}

const CommandRegistration kLinkV0(kCommon, kOpLinkStatus, 0, LinkStatusV0);
const CommandRegistration kLinkV1(kCommon, kOpLinkStatus, 1, LinkStatusV1);
const CommandRegistration kGetStateV0(kCommon, kOpGetPortState, 0, GetPortStateV0);
const CommandRegistration kSetStateV0(kCommon, kOpSetPortState, 0, SetPortStateV0);
const CommandRegistration kGetStateV1(kCommon, kOpGetPortState, 1, GetPortStateV1);
const CommandRegistration kSetStateV1(kCommon, kOpSetPortState, 1, SetPortStateV1);
const CommandRegistration kGetThrottle(kCommon, kOpGetThrottle, 0, GetThrottle);
const CommandRegistration kSetThrottle(kCommon, kOpSetThrottle, 0, SetThrottle);
const CommandRegistration kGetSpeed(kCommon, kOpGetLinkSpeed, 0, GetLinkSpeed);
const CommandRegistration kSetSpeed(kCommon, kOpSetLinkSpeed, 1, SetLinkSpeed);
// The lambdas fix the port count per version: two names for version 0, four for version 1.
const CommandRegistration kNameV0(kCommon, kOpPortName, 0, [](Command& c) { PortName(c, 2); });
const CommandRegistration kNameV1(kCommon, kOpPortName, 1, [](Command& c) { PortName(c, 4); });
const CommandRegistration kVnicName(kCommon, kOpVnicName, 0, VnicName);
const CommandRegistration kVnicConfig(kCommon, kOpVnicConfig, 0, VnicConfig);
const CommandRegistration kQos(kCommon, kOpQosGet, 0, QosGet);
const CommandRegistration kQosSet(kCommon, kOpQosSet, 0, QosSet);

}  // namespace
}  // namespace sim::cna
