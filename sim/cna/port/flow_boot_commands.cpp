/* The simulated firmware's pause, switch and network-boot commands: flow
 * control get (37), management flow control (205, read and write), switch
 * configuration get (152) and set (153), boot configuration get (66) and
 * set (67), PCI function mapping (83), all of the common subsystem, and the
 * OEM execution configuration (opcode 4 of the OEM subsystem, get and set). */
#include <algorithm>
#include <cstdint>

#include "cna_sim.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kOem = 21;
constexpr std::uint8_t kOpGetFlowControl = 37;
constexpr std::uint8_t kOpManageFlowControl = 205;
constexpr std::uint8_t kOpGetSwitch = 152;
constexpr std::uint8_t kOpSetSwitch = 153;
constexpr std::uint8_t kOpGetBootConfig = 66;
constexpr std::uint8_t kOpSetBootConfig = 67;
constexpr std::uint8_t kOpPciFunctionMapping = 83;
constexpr std::uint8_t kOpOemExecConfig = 4;
constexpr std::uint8_t kStatusNotSupported = 66;

/* Management flow control word 0: tx 0-3, rx 4-7, mode 11-12 (1 write),
 * port_number 24-29. */
constexpr std::uint32_t kFlowNibble = 0xF, kRxShift = 4, kModeShift = 11, kModeMask = 0x3, kPortShift = 24,
                        kPortMask = 0x3F;
/* Switch configuration: port_fwd_type bits 6-8 of the get's word 0 and of
 * the set's word 4. */
constexpr std::uint32_t kFwdShift = 6, kFwdMask = 0x7;
/* OEM execution configuration: macv bit 0, vlv bit 1, set bit 31 of word
 * 0; mac at 4, vlan_id at 12, vlan_prio at 14, vle bit 7 of byte 15. */
constexpr std::uint32_t kMacv = 1u << 0, kVlv = 1u << 1, kSet = 1u << 31;
constexpr std::size_t kOemSize = 48, kMacAt = 4, kVlanAt = 12, kPrioAt = 14, kVleAt = 15;
constexpr std::uint8_t kVleBit = 0x80;
/* PCI function mapping: expansion_ROM_enabled at 32 of 68 bytes. */
constexpr std::size_t kMappingSize = 68, kRomAt = 32;

FunctionBoot& OwnFunction(Command& cmd) { return cmd.adapter->flow_boot.functions[cmd.function->function]; }

std::span<std::uint8_t> Zeroed(Command& cmd, std::size_t size) {
  auto reply = cmd.Reply(size);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  return reply;
}

void GetFlowControl(Command& cmd) {
  auto reply = Zeroed(cmd, 4);
  if (reply.empty()) return;
  const PausePort& p = cmd.adapter->flow_boot.ports[cmd.function->port & 3];
  fc::PutU16LE(reply, 0, p.tx);
  fc::PutU16LE(reply, 2, p.rx);
}

void ManageFlowControl(Command& cmd) {
  auto reply = cmd.Reply(8);
  if (reply.empty()) return;
  const std::uint32_t word = fc::GetU32LE(reply, 0);
  const std::uint32_t port = (word >> kPortShift) & kPortMask;
  PausePort& p = cmd.adapter->flow_boot.ports[port & 3];
  if (((word >> kModeShift) & kModeMask) == 1) {
    p.tx = static_cast<std::uint8_t>(word & kFlowNibble);
    p.rx = static_cast<std::uint8_t>((word >> kRxShift) & kFlowNibble);
  }
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, 0, (p.tx & kFlowNibble) | (p.rx & kFlowNibble) << kRxShift | port << kPortShift);
}

void GetSwitch(Command& cmd) {
  const FunctionBoot& f = OwnFunction(cmd);
  if (f.switch_unsupported) return cmd.Fail(kStatusNotSupported, 0);
  auto reply = Zeroed(cmd, 16);
  if (!reply.empty()) fc::PutU32LE(reply, 0, (f.port_fwd_type & kFwdMask) << kFwdShift);
}

void SetSwitch(Command& cmd) {
  FunctionBoot& f = OwnFunction(cmd);
  if (f.switch_unsupported) return cmd.Fail(kStatusNotSupported, 0);
  auto reply = cmd.Reply(20);
  if (!reply.empty()) f.port_fwd_type = static_cast<std::uint8_t>((fc::GetU32LE(reply, 4) >> kFwdShift) & kFwdMask);
}

void GetBootConfig(Command& cmd) {
  auto reply = cmd.Reply(8);
  if (!reply.empty()) std::copy(OwnFunction(cmd).boot_config.begin(), OwnFunction(cmd).boot_config.end(), reply.begin());
}

void SetBootConfig(Command& cmd) {
  auto reply = cmd.Reply(8);
  if (!reply.empty()) std::copy_n(reply.begin(), 8, OwnFunction(cmd).boot_config.begin());
}

void PciFunctionMapping(Command& cmd) {
  auto reply = Zeroed(cmd, kMappingSize);
  if (!reply.empty()) fc::PutU32LE(reply, kRomAt, cmd.adapter->flow_boot.expansion_rom);
}

void OemExecConfig(Command& cmd) {
  auto reply = cmd.Reply(kOemSize);
  if (reply.empty()) return;
  FunctionBoot& f = OwnFunction(cmd);
  const std::uint32_t word = fc::GetU32LE(reply, 0);
  if ((word & kSet) != 0) {
    if ((word & kMacv) != 0) std::copy_n(reply.begin() + kMacAt, 6, f.volatile_mac.begin());
    if ((word & kVlv) != 0) {
      f.vlan_id = fc::GetU16LE(reply, kVlanAt);
      f.vlan_prio = reply[kPrioAt];
      f.vle = (reply[kVleAt] & kVleBit) != 0;
    }
    return;
  }
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  std::copy(f.volatile_mac.begin(), f.volatile_mac.end(), reply.begin() + kMacAt);
  fc::PutU16LE(reply, kVlanAt, f.vlan_id);
  fc::PutU8(reply, kPrioAt, f.vlan_prio);
  fc::PutU8(reply, kVleAt, f.vle ? kVleBit : 0);
}

const CommandRegistration kGetFlow(kCommon, kOpGetFlowControl, 0, GetFlowControl);
const CommandRegistration kManageFlow(kCommon, kOpManageFlowControl, 0, ManageFlowControl);
const CommandRegistration kGetSwitchConfig(kCommon, kOpGetSwitch, 0, GetSwitch);
const CommandRegistration kSetSwitchConfig(kCommon, kOpSetSwitch, 0, SetSwitch);
const CommandRegistration kGetBoot(kCommon, kOpGetBootConfig, 0, GetBootConfig);
const CommandRegistration kSetBoot(kCommon, kOpSetBootConfig, 0, SetBootConfig);
const CommandRegistration kMapping(kCommon, kOpPciFunctionMapping, 0, PciFunctionMapping);
const CommandRegistration kOemExec(kOem, kOpOemExecConfig, 0, OemExecConfig);

}  // namespace
}  // namespace sim::cna
