/* Pass-through callbacks: SCSI and FCP commands to the remote ports' logical
 * units, ELS requests, CT requests to the fabric's name server, and the
 * management command and response pair. */
#include <algorithm>

#include "fabric_server.h"
#include "passthru_state.h"
#include "passthru_wire.h"
#include "scsi_target.h"

namespace sim::fc {
namespace {

/* Runs the request's FCP command on its target; nullopt (with the status
 * set) when the board sees no such port. */
std::optional<ScsiOutcome> RunOnTarget(Call& call, std::span<std::uint8_t> request) {
  static_assert(scsi_request::kTarget == fcp_request::kTarget && scsi_request::kCmnd == fcp_request::kCmnd);
  auto* luns = Luns(*call.board, ReadWwn(request, scsi_request::kTarget));
  if (luns == nullptr) {
    call.SetStatus(kStatusNotFound);
    return std::nullopt;
  }
  auto data = call.Param(2);
  const std::size_t sent = std::min<std::size_t>(call.Word(kWordLengthSent), data.size());
  return RunScsiCommand(*luns, request.subspan(scsi_request::kCmnd, fcp_command::kBytes), data.first(sent));
}

/* The data-in bytes into the data buffer, their count into word 3. */
void ReturnData(Call& call, const ScsiOutcome& o) {
  auto data = call.Param(2);
  const std::size_t n = std::min(o.data.size(), data.size());
  PutBytes(data, 0, std::span(o.data).first(n));
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(n));
}

/* BRFC_MGMT_HBA_SEND_SCSI: a check condition comes back as sense data. */
int SendScsi(Call& call) {
  auto request = call.Param(1);
  auto o = RunOnTarget(call, request);
  if (!o) return 0;
  ReturnData(call, *o);
  const std::size_t n = std::min(o->sense.size(), scsi_request::kSenseBytes);
  PutBytes(request, scsi_request::kSense, std::span(o->sense).first(n));
  PutU32LE(request, scsi_request::kSenseLength, static_cast<std::uint32_t>(n));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_FCP: the FCP_RSP (status byte 11, sense from byte 32
 * with its length flag) in the response area; the length word returns the
 * response bytes written. A capacity below the response is refused. */
int SendFcp(Call& call) {
  using namespace fcp_request;
  auto request = call.Param(1);
  const std::uint32_t capacity = GetU32LE(request, kResponseLength);
  auto o = RunOnTarget(call, request);
  if (!o) return 0;
  const std::size_t sense = std::min<std::size_t>(o->sense.size(), kResponseBytes - fcp_rsp::kSense);
  const std::uint32_t length =
      static_cast<std::uint32_t>(o->sense.empty() ? fcp_rsp::kBytesWithoutSense : fcp_rsp::kSense + sense);
  if (capacity < length) {
    PutU32LE(request, kResponseLength, length);
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  ReturnData(call, *o);
  auto response = request.subspan(kResponse, kResponseBytes);
  std::fill(response.begin(), response.end(), 0);
  PutU8(response, fcp_rsp::kFlags, o->sense.empty() ? 0 : fcp_rsp::kSenseLengthValid);
  PutU8(response, fcp_rsp::kStatus, o->status);
  PutU32LE(response, fcp_rsp::kSenseLength, static_cast<std::uint32_t>(sense));
  PutBytes(response, fcp_rsp::kSense, std::span(o->sense).first(sense));
  PutU32LE(request, kResponseLength, length);
  return 0;
}

/* BRFC_MGMT_SEND_ELS: destination bytes 8-15 name the remote port. ECHO
 * (0x10) is answered with LS_ACC and the echoed payload; any other command
 * with LS_RJT, reason 0x0B (command not supported). */
int SendEls(Call& call) {
  const Wwn to = ReadWwn(call.Param(1), els::kDestinationPort);
  const auto& ports = call.board->remote_ports;
  if (std::none_of(ports.begin(), ports.end(), [&](const RemotePort& r) { return r.port_wwn == to; })) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  auto request = call.Param(2);
  auto reply = call.Param(3);
  const std::size_t length = std::min<std::size_t>(call.Word(kWordLengthSent), request.size());
  std::vector<std::uint8_t> answer;
  if (length > 0 && request[0] == els::kEcho) {
    answer.assign(request.begin(), request.begin() + length);
    answer[0] = els::kAccept;
  } else {
    answer.assign(els::kRejectBytes, 0);
    answer[0] = els::kReject;
    answer[els::kRejectReason] = els::kNotSupported;
  }
  if (answer.size() > call.Word(kWordLengthBack)) {
    call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(answer.size()));
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(reply, 0, answer);
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(answer.size()));
  return 0;
}

}  // namespace

/* Name server (0xFFFFFC) commands: GID_FT (0x0171) lists the remote ports'
 * addresses, GPN_ID (0x0112) gives the port name of an address. */
std::vector<std::uint8_t> NameServerAnswer(const Board& b, std::span<const std::uint8_t> req) {
  const std::uint16_t code = static_cast<std::uint16_t>(req[ct::kCode] << 8 | req[ct::kCode + 1]);
  if (code == 0x0171 && !b.remote_ports.empty()) {
    auto a = CtAnswer(req, true);
    for (std::size_t i = 0; i < b.remote_ports.size(); ++i) {
      const std::uint32_t id = b.remote_ports[i].fc_id;
      a.push_back(i + 1 == b.remote_ports.size() ? 0x80 : 0x00);
      a.push_back(static_cast<std::uint8_t>(id >> 16));
      a.push_back(static_cast<std::uint8_t>(id >> 8));
      a.push_back(static_cast<std::uint8_t>(id));
    }
    return a;
  }
  if (code == 0x0112 && req.size() >= ct::kGpnIdAddress + 3) {
    const std::size_t at = ct::kGpnIdAddress;
    const std::uint32_t id = static_cast<std::uint32_t>(req[at] << 16 | req[at + 1] << 8 | req[at + 2]);
    for (const RemotePort& r : b.remote_ports) {
      if (r.fc_id != id) continue;
      auto a = CtAnswer(req, true);
      a.insert(a.end(), r.port_wwn.begin(), r.port_wwn.end());
      return a;
    }
  }
  return CtAnswer(req, false);
}

namespace {

/* BRFC_MGMT_SEND_CT: word 2 the request length, word 3 the caller's
 * capacity, word 4 the destination; the fabric answers (fabric_server.h).
 * The answer goes into the reply buffer whole and word 3 returns its
 * length, above the capacity when the caller's buffer is shorter; only an
 * answer past the reply buffer itself is refused. */
int SendCt(Call& call) {
  const std::uint32_t destination = call.Word(ct::kWordDestination);
  if ((destination & ct::kWellKnownMask) != ct::kWellKnownMask || destination > ct::kMaxAddress) {
    call.SetStatus(kStatusRefused);
    return 0;
  }
  auto request = call.Param(1);
  const std::size_t length = std::min<std::size_t>(call.Word(kWordLengthSent), request.size());
  if (length < ct::kHeaderBytes) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  const auto req = std::span<const std::uint8_t>(request).first(length);
  auto answer = FabricAnswer(*call.board, destination, req);
  auto reply = call.Param(2);
  if (answer.size() > reply.size()) {
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(reply, 0, answer);
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(answer.size()));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_MGMT_CMD: the peer at the 8-byte address answers with
 * the request it was sent; the board keeps the command. */
int SendMgmtCommand(Call& call) {
  auto& state = call.board->Area<ManagementExchange>();
  auto request = call.Param(2);
  const std::size_t length = std::min<std::size_t>(call.Word(kWordLengthSent), request.size());
  const Wwn address = ReadWwn(call.Param(1), 0);
  state.last_address = address;
  state.last_command.assign(request.begin(), request.begin() + length);
  state.last_value = call.Word(mgmt_exchange::kWordCommandValue);
  if (length > call.Word(kWordLengthBack)) {
    call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(length));
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(call.Param(3), 0, state.last_command);
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(length));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_MGMT_RSP: the board keeps the response sent. */
int SendMgmtResponse(Call& call) {
  auto& state = call.board->Area<ManagementExchange>();
  auto data = call.Param(1);
  const std::size_t length = std::min<std::size_t>(call.Word(kWordLengthSent), data.size());
  state.last_response.assign(data.begin(), data.begin() + length);
  state.last_value = call.Word(mgmt_exchange::kWordResponseValue);
  return 0;
}

const HandlerRegistration kScsi(cb::BRFC_MGMT_HBA_SEND_SCSI, SendScsi);
const HandlerRegistration kFcp(cb::BRFC_MGMT_HBA_SEND_FCP, SendFcp);
const HandlerRegistration kEls(cb::BRFC_MGMT_SEND_ELS, SendEls);
const HandlerRegistration kCt(cb::BRFC_MGMT_SEND_CT, SendCt);
const HandlerRegistration kMgmtCommand(cb::BRFC_MGMT_HBA_SEND_MGMT_CMD, SendMgmtCommand);
const HandlerRegistration kMgmtResponse(cb::BRFC_MGMT_HBA_SEND_MGMT_RSP, SendMgmtResponse);

}  // namespace
}  // namespace sim::fc
