/* Firmware commands of a function's identity and state: the MAC query,
 * PCI configuration reads, the OEM attributes,
 * the reset-needed flag, the multi-channel capabilities, the firmware
 * configuration, the
 * PHY details and the switch type (the additional attributes are in
 * adapter_data_commands.cpp). A virtual function refuses the
 * adapter-wide reads (status 5 with the function's refusal: additional
 * status 0, not from a VF, or 96, insufficient privilege). */
#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

/* MAC query (72 bytes): the address record (size u16 at 0, address at 2),
 * then eight SEEPROM records of 8 bytes from 8, one per PF. */
constexpr std::size_t kMacQuerySize = 72;
constexpr std::size_t kMacRecordSize = 8;
constexpr std::size_t kMacAddress = 2;
constexpr std::size_t kSeepromMacs = 8;
constexpr std::size_t kSeepromMacCount = 8;

/* PCI configuration read (264 bytes): offset u32 at 0, data_length u32 at
 * 4, the space from byte 0 at 8. */
constexpr std::size_t kPciReadSize = 264;
constexpr std::size_t kPciOffset = 0;
constexpr std::size_t kPciLength = 4;
constexpr std::size_t kPciData = 8;

/* OEM attributes (44 bytes): maker serial u8[12] at 0, OEM serial u8[24]
 * at 12, personality management word u32 at 36. */
constexpr std::size_t kOemSize = 44;
constexpr std::size_t kMakerSerial = 0;
constexpr std::size_t kOemSerial = 12;
constexpr std::size_t kPersonalityWord = 36;

/* Reset needed (4 bytes): the flag u8 at 0. */
constexpr std::size_t kFlagSize = 4;

/* Firmware configuration (156 bytes): asic_revision u32 at 4,
 * function_mode u32 at 12. */
constexpr std::size_t kFwConfigSize = 156;
constexpr std::size_t kAsicRevision = 4;
constexpr std::size_t kFunctionMode = 12;
constexpr std::size_t kFunctionCaps = 120;
/* ulp[0] and ulp[1] sq_count. */
constexpr std::size_t kSqCount0 = 32;
constexpr std::size_t kSqCount1 = 84;
constexpr std::size_t kCapabilitiesSize = 12;
constexpr std::uint8_t kOpcodeCapabilities = 123;

/* PHY details (24 bytes): phy_type u16 at 0, interface_type u16 at 2. */
constexpr std::size_t kPhyDetailsSize = 24;
constexpr std::size_t kPhyType = 0;
constexpr std::size_t kInterfaceType = 2;
constexpr std::size_t kExtendedPhyDetails = 8;
constexpr std::size_t kAutoSpeeds = 12;
constexpr std::size_t kFixedSpeeds = 14;
constexpr std::uint8_t kOpcodePhyDetails = 102;


/* True (and the command refused) when a virtual function sent it. */
bool RefusedFromVf(Command& cmd) {
  if (!cmd.function->vf) return false;
  cmd.Fail(MB_STATUS_UNAUTHORIZED, cmd.function->vf_refusal);
  return true;
}

void MacQuery(Command& cmd) {
  auto reply = cmd.Reply(kMacQuerySize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU16LE(reply, 0, kMacRecordSize);
  fc::PutBytes(reply, kMacAddress, cmd.function->mac);
  std::size_t n = 0;
  for (const Function& f : cmd.adapter->functions) {
    if (f.kind != Kind::kNic || n == kSeepromMacCount) continue;
    const std::size_t at = kSeepromMacs + n++ * kMacRecordSize;
    fc::PutU16LE(reply, at, kMacRecordSize);
    fc::PutBytes(reply, at + kMacAddress, f.FactoryMac());
  }
}

void ReadPciConfig(Command& cmd) {
  if (RefusedFromVf(cmd)) return;
  auto reply = cmd.Reply(kPciReadSize);
  if (reply.empty()) return;
  /* The offset and length are echoed; the space comes whole from byte 0. */
  fc::PutU32LE(reply, kPciOffset, fc::GetU32LE(reply, kPciOffset));
  fc::PutU32LE(reply, kPciLength, fc::GetU32LE(reply, kPciLength));
  fc::PutBytes(reply, kPciData, cmd.function->config);
}

void OemAttributes(Command& cmd) {
  auto reply = cmd.Reply(kOemSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutText(reply, kMakerSerial, 12, cmd.adapter->serial);
  fc::PutText(reply, kOemSerial, 24, cmd.adapter->serial);
  fc::PutU32LE(reply, kPersonalityWord, cmd.adapter->oem_personality_word);
}

void ResetNeeded(Command& cmd) {
  auto reply = cmd.Reply(kFlagSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  reply[0] = cmd.adapter->reset_needed;
}

/* The multi-channel capability bits (12 bytes: capabilities, switch_type,
 * rsvd0). */
void Capabilities(Command& cmd) {
  auto reply = cmd.Reply(kCapabilitiesSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, 0, cmd.adapter->mc_capabilities);
}

void FirmwareConfig(Command& cmd) {
  if (RefusedFromVf(cmd)) return;
  auto reply = cmd.Reply(kFwConfigSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, kAsicRevision, cmd.adapter->asic_revision);
  fc::PutU32LE(reply, kFunctionMode, 0);
  fc::PutU32LE(reply, kFunctionCaps, cmd.adapter->function_caps);
  fc::PutU32LE(reply, kSqCount0, cmd.adapter->sq_counts[0]);
  fc::PutU32LE(reply, kSqCount1, cmd.adapter->sq_counts[1]);
}

void PhyDetails(Command& cmd) {
  auto reply = cmd.Reply(kPhyDetailsSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU16LE(reply, kPhyType, cmd.adapter->phy_type);
  fc::PutU16LE(reply, kInterfaceType, cmd.adapter->interface_type);
  const PortLink& link = cmd.adapter->link.ports[cmd.function->port & 3];
  fc::PutU16LE(reply, kExtendedPhyDetails, link.extended_phy_details);
  fc::PutU16LE(reply, kAutoSpeeds, link.auto_speeds);
  fc::PutU16LE(reply, kFixedSpeeds, link.fixed_speeds);
}

void SetSwitchType(Command& cmd) { cmd.SetActualLength(0); }

const CommandRegistration kMacQuery(MB_SUBSYSTEM_COMMON, MB_OPCODE_MAC_QUERY, 0, MacQuery);
const CommandRegistration kReadPciConfig(MB_SUBSYSTEM_COMMON, MB_OPCODE_READ_PCI_CONFIG, 0, ReadPciConfig);
const CommandRegistration kOem(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_OEM_ATTRIBUTES, 0, OemAttributes);
const CommandRegistration kResetNeeded(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_RESET_NEEDED, 0, ResetNeeded);
const CommandRegistration kCapabilities(MB_SUBSYSTEM_COMMON, kOpcodeCapabilities, 0, Capabilities);
const CommandRegistration kFwConfig(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_FW_CONFIG, 0, FirmwareConfig);
const CommandRegistration kPhyDetails(MB_SUBSYSTEM_COMMON, kOpcodePhyDetails, 0, PhyDetails);
const CommandRegistration kSwitchType(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_SWITCH_TYPE, 0, SetSwitchType);

}  // namespace
}  // namespace sim::cna
