/* SLI_CONFIG commands of the common subsystem that the management library
 * sends embedded in the mailbox: firmware configuration (the physical port
 * number), the physical port names and the feature query (the OEM
 * indicator). */
#include <tuple>

#include "adapter_state.h"
#include "mailbox.h"

namespace sim::fc {
namespace {

/* The embedded payload starts at image byte 24: the 16-byte request
 * header, then the parameters; the firmware writes a 16-byte response
 * header over it, then the response data. */
constexpr std::size_t kPayload = 24;
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kOpcode = 0;
constexpr std::size_t kSubsystem = 1;
constexpr std::size_t kStatus = 4;
constexpr std::size_t kAdditionalStatus = 5;
constexpr std::size_t kResponseLength = 8;
constexpr std::size_t kActualResponseLength = 12;
constexpr std::size_t kData = kPayload + kHeaderBytes;

constexpr std::uint8_t kCommonSubsystem = 1;
constexpr std::uint8_t kGetFirmwareConfig = 0x3A;
constexpr std::uint8_t kGetPortName = 0x4D;
constexpr std::uint8_t kGetFeature = 0xBF;

/* Firmware configuration: phys_port at data byte 8 of 16. */
constexpr std::size_t kPhysicalPort = kData + 8;
constexpr std::uint32_t kFirmwareConfigBytes = 16;
/* Port names: one character per physical port at data bytes 0-3. */
constexpr std::size_t kPortNames = kData;
constexpr std::uint32_t kPortNameBytes = 4;
/* Feature query: the feature id at data byte 0; the reply's first
 * parameter byte (data byte 8) carries the answer in bit 0. */
constexpr std::size_t kFeatureId = kData;
constexpr std::size_t kFeatureAnswer = kData + 8;
constexpr std::uint32_t kFeatureReplyBytes = 12;
constexpr std::uint32_t kOemIndicatorFeature = 20;
static_assert(kFeatureAnswer < kMbxImageBytes);

SliConfigState& State(MailboxCall& m) { return m.board.Area<SliConfigState>(); }

/* Writes the response header; false when the test armed a failure for the
 * opcode, whose status then stands in it. */
bool Respond(MailboxCall& m, std::uint32_t responseBytes) {
  const std::uint8_t opcode = m.image[kPayload + kOpcode];
  const std::uint8_t subsystem = m.image[kPayload + kSubsystem];
  std::uint8_t status = 0, additional = 0;
  if (auto it = State(m).response_status.find(opcode); it != State(m).response_status.end())
    std::tie(status, additional) = it->second;
  for (std::size_t i = 0; i < kHeaderBytes; ++i) m.image[kPayload + i] = 0;
  PutU8(m.image, kPayload + kOpcode, opcode);
  PutU8(m.image, kPayload + kSubsystem, subsystem);
  PutU8(m.image, kPayload + kStatus, status);
  PutU8(m.image, kPayload + kAdditionalStatus, additional);
  PutU32LE(m.image, kPayload + kResponseLength, status == 0 ? responseBytes : 0);
  PutU32LE(m.image, kPayload + kActualResponseLength, responseBytes);
  return status == 0;
}

std::uint16_t GetFirmwareConfig(MailboxCall& m) {
  if (Respond(m, kFirmwareConfigBytes))
    PutU32LE(m.image, kPhysicalPort, State(m).physical_port.value_or(m.board.pci_function));
  return kMbxSuccess;
}

std::uint16_t GetPortName(MailboxCall& m) {
  if (Respond(m, kPortNameBytes))
    for (std::size_t i = 0; i < kPortNameBytes; ++i)
      PutU8(m.image, kPortNames + i, static_cast<std::uint8_t>(State(m).port_names[i]));
  return kMbxSuccess;
}

std::uint16_t GetFeature(MailboxCall& m) {
  const std::uint32_t feature = GetU32LE(m.image, kFeatureId);
  if (Respond(m, kFeatureReplyBytes))
    PutU8(m.image, kFeatureAnswer, feature == kOemIndicatorFeature && State(m).oem_indicator ? 1 : 0);
  return kMbxSuccess;
}

const SliConfigRegistration kFirmwareConfig(kCommonSubsystem, kGetFirmwareConfig, GetFirmwareConfig);
const SliConfigRegistration kPortName(kCommonSubsystem, kGetPortName, GetPortName);
const SliConfigRegistration kFeature(kCommonSubsystem, kGetFeature, GetFeature);

}  // namespace
}  // namespace sim::fc
