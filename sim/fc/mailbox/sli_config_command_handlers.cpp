/* SLI_CONFIG commands of an SLI-4 board's adapter data and FCoE
 * diagnostics (sli_config_commands_state.h): VPD, PHY details, the FRU
 * EEPROM, the link-diagnostic state, D_Port mode and D_Port results. */
#include <algorithm>

#include "adapter_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"
#include "sli_config_commands_state.h"

namespace sim::fc {
namespace {

using namespace sli_config_commands;

SliConfigAdapterDataState& Data(MailboxCall& m) { return m.board.Area<SliConfigAdapterDataState>(); }
SliConfigFcoeState& Fcoe(MailboxCall& m) { return m.board.Area<SliConfigFcoeState>(); }

// Records the request, then lays the 1,024 VPD bytes behind the response header.
std::uint16_t GetVpd(MailboxCall& m) {
  auto payload = SliConfigPayload(m);
  if (payload.size() < kHeaderBytes + kVpdBytes) return kMbxCommandError;
  auto& state = Data(m);
  // Version and domain sit in the request header, which the response clears, so they are taken
  // first. A request that then fails with an armed status is recorded as well.
  state.vpd_requests.emplace_back(payload[kRequestVersion], payload[kRequestDomain]);
  if (SliConfigRespondIn(m, payload, kVpdBytes)) {
    std::copy(state.vpd.begin(), state.vpd.end(), payload.begin() + kHeaderBytes);
    // These overrides replace the lengths just written to the header; the number of VPD bytes
    // copied does not change with them.
    PutU32LE(payload, sli_config_common::kResponseLength, state.vpd_response_length.value_or(kVpdBytes));
    PutU32LE(payload, sli_config_common::kActualResponseLength, state.vpd_actual_length.value_or(kVpdBytes));
  }
  return kMbxSuccess;
}

std::uint16_t GetPhyDetails(MailboxCall& m) {
  auto payload = SliConfigPayload(m);
  // The seven fields below fill the 16 data bytes without a gap, so header and data need 32 bytes.
  if (payload.size() < kHeaderBytes + kPhyReplyBytes) return kMbxCommandError;
  if (SliConfigRespondIn(m, payload, kPhyReplyBytes)) {
    const auto& s = Data(m);
    auto data = payload.subspan(kHeaderBytes);
    PutU16LE(data, kPhyType, s.phy_type);
    PutU16LE(data, kInterfaceType, s.interface_type);
    PutU32LE(data, kMiscParams, s.misc_params);
    PutU16LE(data, kExtendedDetails, s.extended_details);
    PutU16LE(data, kFutureDetails, s.future_details);
    PutU16LE(data, kAutoSpeeds, s.auto_speeds);
    PutU16LE(data, kFixedSpeeds, s.fixed_speeds);
  }
  return kMbxSuccess;
}

// Reads a piece of the EEPROM. The reply's bytes begin at data 0, on top of the request's transfer
// size and offset, so both are read before anything is written.
std::uint16_t ReadFru(MailboxCall& m) {
  auto payload = SliConfigPayload(m);
  if (payload.size() < kHeaderBytes + 8) return kMbxCommandError;
  auto& state = Data(m);
  auto data = payload.subspan(kHeaderBytes);
  const std::uint32_t transfer = GetU32LE(data, kFruTransferSize);
  const std::uint32_t offset = GetU32LE(data, kFruOffset);
  state.fru_reads.push_back(offset);
  // An armed mailbox status ends the command before a response is built, leaving the payload as
  // the request had it; the offset is already journaled.
  if (auto it = state.fru_mailbox_status_at.find(offset); it != state.fru_mailbox_status_at.end()) return it->second;
  // Bytes from the offset to the EEPROM's end: offset 1500 of 1536 leaves 36. An offset at or past
  // the end gives 0 instead of wrapping.
  const std::uint32_t left = offset < state.fru_eeprom.size() ? static_cast<std::uint32_t>(state.fru_eeprom.size()) - offset : 0;
  const auto claimed = state.fru_reply_length_at.find(offset);
  // A claimed length takes the place of the computed one and may exceed what is there: claiming
  // 100 at offset 1500 puts 100 in the header, while at most 36 bytes are copied.
  const std::uint32_t length = claimed != state.fru_reply_length_at.end() ? claimed->second : std::min(transfer, left);
  if (SliConfigRespondIn(m, payload, length)) {
    // The copy has its own bounds, because neither a claimed length nor the transfer size is
    // checked against the room in the payload.
    const std::size_t bytes = std::min<std::size_t>({length, left, data.size() - kFruData});
    std::copy_n(state.fru_eeprom.begin() + offset, bytes, data.begin() + kFruData);
  }
  return kMbxSuccess;
}

/* The link-diagnostic state and D_Port mode: the parameters are kept. */
std::uint16_t KeepFcoeRequest(MailboxCall& m) {
  // Two opcodes share this handler, so the opcode is stored with the parameters to tell the
  // entries apart.
  auto payload = SliConfigPayload(m);
  if (payload.size() < kHeaderBytes) return kMbxCommandError;
  const std::uint8_t opcode = payload[sli_config::kOpcode];
  // The length comes from the request and is clipped to the bytes behind the header, so the copy
  // cannot run past the payload. It must be read before the response clears the header.
  const std::size_t length = std::min<std::size_t>(GetU32LE(payload, kRequestLength), payload.size() - kHeaderBytes);
  Fcoe(m).requests.emplace_back(opcode, std::vector<std::uint8_t>(payload.begin() + kHeaderBytes,
                                                                  payload.begin() + kHeaderBytes + length));
  // The result is ignored because no data follows the header in either case.
  SliConfigRespondIn(m, payload, 0);
  return kMbxSuccess;
}

std::uint16_t GetDPortResults(MailboxCall& m) {
  auto payload = SliConfigPayload(m);
  if (payload.size() < kHeaderBytes + kPhases) return kMbxCommandError;
  const auto& s = Fcoe(m);
  // Only whole 12-byte records count: a 232-byte payload leaves 200 bytes after header and fixed
  // fields, room for 16 records. The size check above keeps the subtraction from wrapping.
  const std::size_t room = (payload.size() - kHeaderBytes - kPhases) / kPhaseBytes;
  // Bounded by the claimed count, the room and the 32 phases stored, so a large num_phases cannot
  // index past either array.
  const std::size_t written = std::min<std::size_t>({s.num_phases, room, s.phases.size()});
  if (SliConfigRespondIn(m, payload, static_cast<std::uint32_t>(kPhases + written * kPhaseBytes))) {
    auto data = payload.subspan(kHeaderBytes);
    PutU8(data, kOverallResult, s.overall_result);
    // The claimed count goes out unclipped, while the response length covers just the records
    // written: with 3 phases, 16 + 3 * 12 = 52 bytes.
    PutU8(data, kNumPhases, s.num_phases);
    PutU32LE(data, kRoundTripLatency, s.round_trip_latency);
    PutU32LE(data, kLinkDistance, s.link_distance);
    PutU16LE(data, kFrameSize, s.frame_size);
    PutU16LE(data, kBuffersRequired, s.buffers_required);
    for (std::size_t i = 0; i < written; ++i) {
      auto record = data.subspan(kPhases + i * kPhaseBytes, kPhaseBytes);
      PutU8(record, kPhaseResult, s.phases[i].result);
      PutU8(record, kPhase, s.phases[i].phase);
      PutU8(record, kPhaseFlags, s.phases[i].flags);
      PutU32LE(record, kPhaseLatency, s.phases[i].latency);
      PutU32LE(record, kPhaseRemoteErrors, s.phases[i].remote_errors);
    }
  }
  return kMbxSuccess;
}

// The handlers have internal linkage and are reached through these registrations, keyed by
// subsystem and opcode; a new command needs an entry here.
const SliConfigRegistration kVpd(kCommonSubsystem, kGetVpd, GetVpd);
const SliConfigRegistration kPhy(kCommonSubsystem, kGetPhyDetails, GetPhyDetails);
const SliConfigRegistration kFru(kVendorSubsystem, kReadFru, ReadFru);
const SliConfigRegistration kLinkDiag(kFcoeSubsystem, kSetLinkDiagState, KeepFcoeRequest);
const SliConfigRegistration kDPortMode(kFcoeSubsystem, kSetDPortMode, KeepFcoeRequest);
const SliConfigRegistration kDPortResults(kFcoeSubsystem, kGetDPortResults, GetDPortResults);

}  // namespace
}  // namespace sim::fc
