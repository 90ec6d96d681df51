/* SLI_CONFIG commands of the common subsystem that the management library
 * sends embedded in the mailbox: firmware configuration (the physical port
 * number), the physical port names and the feature query (the OEM
 * indicator). */
#include <algorithm>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"
#include "sli_config_commands_state.h"

namespace sim::fc {
namespace {

using namespace sli_config_common;
using sli_config::kOpcode;

static_assert(kFeatureAnswer < kMbxImageBytes);

SliConfigState& State(MailboxCall& m) { return m.board.Area<SliConfigState>(); }

/* Writes the response header; false when the test armed a failure for the
 * opcode, whose status then stands in it. */
bool Respond(MailboxCall& m, std::uint32_t responseBytes) {
  return SliConfigRespondIn(m, m.image.subspan(kPayload), responseBytes);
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

/* A setting of feature 6 or 19: kept, journaled, and FEC's in the
 * topology block. */
void KeepFeatureSetting(MailboxCall& m, std::uint32_t feature) {
  namespace cmd = sli_config_commands;
  const std::size_t at = kData + cmd::kFeatureParams;
  const std::size_t length =
      std::min<std::size_t>(GetU32LE(m.image, kData + cmd::kFeatureParamsLength), m.image.size() - at);
  std::vector<std::uint8_t> params(m.image.begin() + at, m.image.begin() + at + length);
  auto& state = m.board.Area<SliConfigAdapterDataState>();
  state.features[feature] = params;
  state.feature_settings.emplace_back(feature, params);
  if (feature != cmd::kFecFeature || params.size() < 4) return;
  std::uint8_t& byte = m.board.Area<AdapterFirmwareState>().topology[cmd::kTopologyFecByte];
  const bool on = (GetU32LE(params, 0) & cmd::kFecOnBit) != 0;
  byte = static_cast<std::uint8_t>(on ? byte | cmd::kTopologyFecOn : byte & ~cmd::kTopologyFecOn);
}

/* The feature query, and the settings of features 6 and 19, which the
 * board keeps (SliConfigAdapterDataState). */
std::uint16_t GetFeature(MailboxCall& m) {
  const std::uint32_t feature = GetU32LE(m.image, kFeatureId);
  namespace cmd = sli_config_commands;
  if (feature == cmd::kFecFeature || feature == cmd::kForcedSpeedFeature) KeepFeatureSetting(m, feature);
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
