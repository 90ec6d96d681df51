/* Firmware commands of an adapter's data: additional attributes (boot
 * image versions, IPL file, on-die temperature, the port's FCoE name),
 * available and configured personalities,
 * the features query,
 * function VPD (version 0, and version 1 on generation 4), the FRU EEPROM,
 * the flex-function name and the NC-SI configuration get and set. Replies
 * are written at the offsets of each record's layout. */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

/* Opcodes of these commands (common subsystem unless stated). */
constexpr std::uint8_t kOpFeatures = 191;
constexpr std::uint8_t kOpVpd = 91;
constexpr std::uint8_t kOpFruEeprom = 3;     /* FRU and QFV */
constexpr std::uint8_t kOpQfv = 2;           /* FRU and QFV */
constexpr std::uint8_t kOpGetNcsi = 86;
constexpr std::uint8_t kOpSetNcsi = 87;

/* Additional attributes (612 bytes): 0 ipl_file_number u16, 2
 * ipl_file_version u8, 4 on_die_temperature u8, version texts of 32 bytes
 * at 28 (FCoE universal), 60, 92, 124, 156 (UEFI BIOS), 188, 220, 252,
 * 316 (PXE BIOS), 356 ext_phy_version, 516 ext_phy_crc_label u8[8], 524
 * ipl_file_name u8[16]. */
constexpr std::size_t kAdditionalSize = 612;
constexpr std::size_t kIplFileNumber = 0;
constexpr std::size_t kIplFileVersion = 2;
constexpr std::size_t kTemperature = 4;
constexpr std::size_t kFcoeUniversal = 28;
constexpr std::size_t kUefiBios = 156;
constexpr std::size_t kPxeBios = 316;
constexpr std::size_t kExtPhyVersion = 356;
constexpr std::size_t kFcoeDefaultWwpn = 348;
constexpr std::size_t kExtPhyCrcLabel = 516;
constexpr std::size_t kVersionWidth = 32;
constexpr std::uint8_t kSimTemperature = 55;
constexpr std::uint16_t kSimIplFile = 5;
constexpr std::uint8_t kSimIplVersion = 0x1A;

/* Available personalities: a 512-byte payload, the text from its start,
 * its length in the header's response_length. */
constexpr std::size_t kPersonalitiesSize = 512;
constexpr std::uint8_t kOpConfiguredPersonality = 114;


/* Features (16 bytes): feature u32 at 0, parameters at 8. */
constexpr std::size_t kFeaturesSize = 16;
constexpr std::size_t kFeature = 0;
constexpr std::size_t kFeatureParams = 8;
constexpr std::uint32_t kFeatureOneView = 20;

/* Function VPD (1,032 bytes) and FRU EEPROM (1,024 bytes): data from 0;
 * the FRU request's Transfer_size u32 at 0, EEPROM_offset u32 at 4. */
constexpr std::size_t kVpdSize = 1032;
constexpr std::size_t kVpdData = 1024;
constexpr std::size_t kFruSize = 1024;
constexpr std::size_t kFruOffset = 4;

/* Flex-function name (36 bytes): word 0 bit 0 wr, bits 8..15 qfv_length;
 * the name's 32 bytes at 4. */
constexpr std::size_t kQfvSize = 36;
constexpr std::size_t kQfvString = 4;
constexpr std::size_t kQfvWidth = 32;

/* NC-SI configuration (72 bytes): 0 ncsi_state u8, 1 handshake u8, the
 * static block at 8 and the dynamic block at 40 (32 bytes each); the set
 * carries one dynamic block. */
constexpr std::size_t kNcsiSize = 72;
constexpr std::size_t kNcsiState = 0;
constexpr std::size_t kNcsiHandshake = 1;
constexpr std::size_t kNcsiStatic = 8;
constexpr std::size_t kNcsiDynamic = 40;
constexpr std::size_t kNcsiBlock = 32;

/* The reply area, zeroed; none (status 4 answered) when shorter than `size`. */
std::span<std::uint8_t> ZeroedReply(Command& cmd, std::size_t size) {
  auto reply = cmd.Reply(size);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  return reply;
}

std::array<std::uint8_t, 8> FcoeWwpn(const Adapter& a, std::uint8_t port) {
  const auto it = a.fcoe_wwpn.find(port);
  if (it != a.fcoe_wwpn.end()) return it->second;
  std::array<std::uint8_t, 8> wwpn{};
  for (const Function& f : a.functions) {
    if (f.kind != Kind::kFcoe || f.port != port) continue;
    wwpn = {0x10, 0x00, f.mac[0], f.mac[1], f.mac[2], f.mac[3], f.mac[4], f.mac[5]};
    break;
  }
  return wwpn;
}

void AdditionalAttributes(Command& cmd) {
  auto reply = ZeroedReply(cmd, kAdditionalSize);
  if (reply.empty()) return;
  fc::PutU16LE(reply, kIplFileNumber, kSimIplFile);
  fc::PutU8(reply, kIplFileVersion, kSimIplVersion);
  fc::PutU8(reply, kTemperature, kSimTemperature);
  fc::PutText(reply, kFcoeUniversal, kVersionWidth, "4.2.310.0");
  fc::PutText(reply, kUefiBios, kVersionWidth, "11.2.156.0");
  fc::PutText(reply, kPxeBios, kVersionWidth, "11.2.156.2");
  fc::PutText(reply, kExtPhyVersion, kVersionWidth, "2.1.07");
  fc::PutText(reply, kExtPhyCrcLabel, 8, "1A2B3C4D");
  fc::PutBytes(reply, kFcoeDefaultWwpn, FcoeWwpn(*cmd.adapter, cmd.function->port));
}

/* The configured personality: its text over the payload (cut there), its
 * whole length in the header's response_length. Unset: "iSCSI" when the
 * adapter has an iSCSI function, else "FCoE" with an FCoE function, else
 * "NIC". */
void ConfiguredPersonality(Command& cmd) {
  auto reply = cmd.Payload();
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  std::string text = cmd.adapter->profiles.configured_personality;
  if (text.empty()) {
    text = "NIC";
    for (const Kind k : {Kind::kFcoe, Kind::kIscsi})
      for (const Function& f : cmd.adapter->functions)
        if (f.kind == k) text = k == Kind::kIscsi ? "iSCSI" : "FCoE";
  }
  fc::PutText(reply, 0, reply.size(), text);
  cmd.SetActualLength(static_cast<std::uint32_t>(std::min(text.size(), reply.size())));
  cmd.response_length = static_cast<std::uint32_t>(text.size());
}

void AvailablePersonalities(Command& cmd) {
  auto reply = ZeroedReply(cmd, kPersonalitiesSize);
  if (reply.empty()) return;
  const std::string& text = cmd.adapter->personalities;
  fc::PutText(reply, 0, kPersonalitiesSize, text);
  cmd.response_length = static_cast<std::uint32_t>(std::min(text.size(), kPersonalitiesSize));
}

void Features(Command& cmd) {
  auto reply = cmd.Payload();
  if (reply.size() < kFeaturesSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(kFeaturesSize);
  if (fc::GetU32LE(reply, kFeature) != kFeatureOneView) return cmd.Fail(MB_STATUS_NOT_SUPPORTED, MB_ADDL_NONE);
  fc::PutU32LE(reply, kFeatureParams, cmd.adapter->oneview ? 1 : 0);
}

/* A small VPD image of the function: identifier string, then read-only
 * fields with the serial number, then a byte pattern. */
void FillVpd(Command& cmd, std::span<std::uint8_t> reply) {
  const std::string id = "Converged adapter";
  fc::PutU8(reply, 0, 0x82);
  fc::PutU16LE(reply, 1, static_cast<std::uint16_t>(id.size()));
  fc::PutText(reply, 3, id.size(), id);
  std::size_t at = 3 + id.size();
  fc::PutU8(reply, at, 0x90);
  fc::PutText(reply, at + 3, 2, "SN");
  fc::PutText(reply, at + 6, 16, cmd.adapter->serial);
  for (std::size_t i = at + 22; i < kVpdData; ++i)
    fc::PutU8(reply, i, static_cast<std::uint8_t>(i + cmd.function->function));
}

void VpdV0(Command& cmd) {
  auto reply = ZeroedReply(cmd, kVpdSize);
  if (!reply.empty()) FillVpd(cmd, reply);
}

void VpdV1(Command& cmd) {
  if (cmd.adapter->generation != 4) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_INVALID_OPCODE);
  VpdV0(cmd);
}

void FruEeprom(Command& cmd) {
  auto reply = cmd.Payload();
  if (reply.size() < kFruSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(kFruSize);
  const std::uint32_t offset = fc::GetU32LE(reply, kFruOffset);
  for (std::size_t i = 0; i < kFruSize; ++i) fc::PutU8(reply, i, static_cast<std::uint8_t>((offset + i) * 7));
}

void Qfv(Command& cmd) {
  auto reply = cmd.Payload();
  if (reply.size() < kQfvSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(kQfvSize);
  const std::uint32_t word = fc::GetU32LE(reply, 0);
  if ((word & 1) != 0) {
    const std::size_t length = std::min<std::size_t>((word >> 8) & 0xFF, kQfvWidth);
    std::string name(reinterpret_cast<const char*>(reply.data() + kQfvString), length);
    cmd.adapter->qfv_name = name.substr(0, name.find('\0'));
    return;
  }
  const std::string& name = cmd.adapter->qfv_name;
  fc::PutU32LE(reply, 0, static_cast<std::uint32_t>(std::min(name.size(), kQfvWidth)) << 8);
  fc::PutText(reply, kQfvString, kQfvWidth, name);
}

void GetNcsi(Command& cmd) {
  auto reply = ZeroedReply(cmd, kNcsiSize);
  if (reply.empty()) return;
  fc::PutU8(reply, kNcsiState, cmd.adapter->ncsi_state);
  fc::PutU8(reply, kNcsiHandshake, cmd.adapter->ncsi_handshake);
  fc::PutBytes(reply, kNcsiStatic, cmd.adapter->ncsi_static);
  fc::PutBytes(reply, kNcsiDynamic, cmd.adapter->ncsi_dynamic);
}

void SetNcsi(Command& cmd) {
  auto request = cmd.Payload();
  if (request.size() < kNcsiBlock) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  std::copy_n(request.begin(), kNcsiBlock, cmd.adapter->ncsi_dynamic.begin());
  cmd.SetActualLength(4);
}

const CommandRegistration kAdditional(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES, 0,
                                      AdditionalAttributes);
const CommandRegistration kPersonalities(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_AVAILABLE_PERSONALITIES, 0,
                                         AvailablePersonalities);
const CommandRegistration kConfigured(MB_SUBSYSTEM_COMMON, kOpConfiguredPersonality, 0, ConfiguredPersonality);
const CommandRegistration kFeatures(MB_SUBSYSTEM_COMMON, kOpFeatures, 0, Features);
const CommandRegistration kVpdV0(MB_SUBSYSTEM_COMMON, kOpVpd, 0, VpdV0);
const CommandRegistration kVpdV1(MB_SUBSYSTEM_COMMON, kOpVpd, 1, VpdV1);
const CommandRegistration kFru(MB_SUBSYSTEM_FRU_QFV, kOpFruEeprom, 0, FruEeprom);
const CommandRegistration kQfv(MB_SUBSYSTEM_FRU_QFV, kOpQfv, 0, Qfv);
const CommandRegistration kGetNcsi(MB_SUBSYSTEM_COMMON, kOpGetNcsi, 0, GetNcsi);
const CommandRegistration kSetNcsi(MB_SUBSYSTEM_COMMON, kOpSetNcsi, 0, SetNcsi);

}  // namespace
}  // namespace sim::cna
