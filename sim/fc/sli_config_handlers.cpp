/* SLI_CONFIG commands of the common subsystem that the management library
 * sends embedded in the mailbox: firmware configuration (the physical port
 * number), the physical port names and the feature query (the OEM
 * indicator). */
#include <tuple>

#include "adapter_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"

namespace sim::fc {
namespace {

using namespace sli_config_common;
using sli_config::kOpcode;

static_assert(kFeatureAnswer < kMbxImageBytes);

SliConfigState& State(MailboxCall& m) { return m.board.Area<SliConfigState>(); }

/* Writes the response header; false when the test armed a failure for the
 * opcode, whose status then stands in it. */
bool Respond(MailboxCall& m, std::uint32_t responseBytes) {
  const std::uint8_t opcode = m.image[kPayload + kOpcode];
  const std::uint8_t subsystem = m.image[kPayload + sli_config::kSubsystem];
  std::uint8_t status = 0, additional = 0;
  if (auto it = State(m).response_status.find(opcode); it != State(m).response_status.end())
    std::tie(status, additional) = it->second;
  for (std::size_t i = 0; i < kHeaderBytes; ++i) m.image[kPayload + i] = 0;
  PutU8(m.image, kPayload + kOpcode, opcode);
  PutU8(m.image, kPayload + sli_config::kSubsystem, subsystem);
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

const SliConfigRegistration kFirmwareConfig(sli_config_common::kCommonSubsystem, kGetFirmwareConfig, GetFirmwareConfig);
const SliConfigRegistration kPortName(sli_config_common::kCommonSubsystem, kGetPortName, GetPortName);
const SliConfigRegistration kFeature(sli_config_common::kCommonSubsystem, kGetFeature, GetFeature);

}  // namespace

bool SliConfigRespond(MailboxCall& m, std::uint32_t responseBytes) { return Respond(m, responseBytes); }

}  // namespace sim::fc
