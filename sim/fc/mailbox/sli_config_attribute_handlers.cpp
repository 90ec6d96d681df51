/* SLI_CONFIG commands of the common subsystem that read firmware and boot
 * code versions (sli_config_attributes_state.h). */
#include <algorithm>
#include <tuple>

#include "adapter_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"
#include "sli_config_attributes_state.h"

namespace sim::fc {
namespace {

using namespace sli_config_attributes;

SliConfigAttributesState& Attributes(MailboxCall& m) { return m.board.Area<SliConfigAttributesState>(); }

std::span<std::uint8_t> Payload(MailboxCall& m) { return SliConfigPayload(m); }

bool Respond(MailboxCall& m, std::span<std::uint8_t> payload, std::uint32_t responseBytes) {
  return SliConfigRespondIn(m, payload, responseBytes);
}

// Answers with two fixed 32-byte text fields. An armed response status still completes the mailbox
// command with kMbxSuccess; the failure shows only in the response header, and the data fields are
// not filled.
std::uint16_t GetFirmwareVersion(MailboxCall& m) {
  auto payload = Payload(m);
  // Checked before responding, since the header and both fields are written into this same span:
  // 16 + 64 = 80 bytes are needed.
  if (payload.size() < kHeaderBytes + kFirmwareVersionBytes) return kMbxCommandError;
  if (Respond(m, payload, kFirmwareVersionBytes)) {
    auto data = payload.subspan(kHeaderBytes);
    PutText(data, kRunning, kVersionBytes, Attributes(m).running_firmware);
    PutText(data, kFlash, kVersionBytes, Attributes(m).flash_firmware);
  }
  return kMbxSuccess;
}

std::uint16_t GetControllerAttributes(MailboxCall& m) {
  auto payload = Payload(m);
  // This constant already includes the header, unlike kFirmwareVersionBytes, so the response
  // length below subtracts it: 620 - 16 = 604.
  if (payload.size() < kControllerAttributesBytes) return kMbxCommandError;
  if (Respond(m, payload, kControllerAttributesBytes - kHeaderBytes)) {
    auto data = payload.subspan(kHeaderBytes);
    const auto& a = Attributes(m);
    // Versions and offsets are paired by index, so boot_versions and kBootVersions must keep the
    // same number of entries and the same order.
    for (std::size_t i = 0; i < a.boot_versions.size(); ++i)
      PutText(data, kBootVersions[i], kVersionBytes, a.boot_versions[i]);
    PutText(data, kIplFileName, kIplFileNameBytes, a.ipl_file_name);
  }
  return kMbxSuccess;
}

const SliConfigRegistration kFirmwareVersion(sli_config_common::kCommonSubsystem, kGetFirmwareVersion,
                                             GetFirmwareVersion);
const SliConfigRegistration kControllerAttributes(sli_config_common::kCommonSubsystem, kGetControllerAttributes,
                                                  GetControllerAttributes);

}  // namespace

/* The request header and what follows it: in the image when embedded, else
 * the payload after the image. */
std::span<std::uint8_t> SliConfigPayload(MailboxCall& m) {
  const bool embedded = (m.Word(sli_config::kFlagsWord) & sli_config::kEmbedded) != 0;
  return embedded ? m.image.subspan(sli_config::kEmbeddedRequest) : m.data;
}

/* Writes the response header over the request header; false when the test
 * armed a response status for the opcode. */
bool SliConfigRespondIn(MailboxCall& m, std::span<std::uint8_t> payload, std::uint32_t responseBytes) {
  namespace common = sli_config_common;
  // Opcode and subsystem are saved first because the response header overwrites the request header
  // in place. Callers must have checked that the payload holds the 16 header bytes, and must have
  // read any other request field they need.
  const std::uint8_t opcode = payload[sli_config::kOpcode];
  const std::uint8_t subsystem = payload[sli_config::kSubsystem];
  std::uint8_t status = 0, additional = 0;
  const auto& armed = m.board.Area<SliConfigState>().response_status;
  // The lookup goes by opcode alone, so an armed status applies to that opcode in whichever
  // subsystem it arrives. Without an entry both status bytes stay 0.
  if (auto it = armed.find(opcode); it != armed.end()) std::tie(status, additional) = it->second;
  std::fill_n(payload.begin(), sli_config_attributes::kHeaderBytes, std::uint8_t{0});
  PutU8(payload, sli_config::kOpcode, opcode);
  PutU8(payload, sli_config::kSubsystem, subsystem);
  PutU8(payload, common::kStatus, status);
  PutU8(payload, common::kAdditionalStatus, additional);
  // An armed failure reports a response length of 0 but keeps the actual length: a failed firmware
  // version read shows 0 and 64.
  PutU32LE(payload, common::kResponseLength, status == 0 ? responseBytes : 0);
  PutU32LE(payload, common::kActualResponseLength, responseBytes);
  return status == 0;
}

}  // namespace sim::fc
