/* Pass-through callbacks: SCSI and FCP commands to the remote ports' logical
 * units, ELS requests, CT requests to the fabric's name server, and the
 * management command and response pair. */
#include <algorithm>

#include "passthru_state.h"
#include "scsi_target.h"

namespace sim::fc {
namespace {

/* Driver statuses of these callbacks. */
constexpr std::uint32_t kStatusNoSuchPort = 0xBAD0003;
constexpr std::uint32_t kStatusBadArgument = 0xBAD000A;
constexpr std::uint32_t kStatusExchangeFailed = 0xBAD005A;
constexpr std::uint32_t kStatusTooSmall = 0xBAD005D;

/* SCSI request: target name 0, FCP_CMND 8, sense 40 (128), sense length 168.
 * FCP request: target name 0, FCP_CMND 8, response 40 (160) whose length
 * word lies at 56. */
constexpr std::size_t kTargetAt = 0, kCmndAt = 8, kSenseAt = 40, kSenseLengthAt = 168;
constexpr std::size_t kResponseAt = 40, kResponseLengthAt = 56;
constexpr std::size_t kSenseBytes = 128;

/* Runs the request's FCP command on its target; nullopt (with the status
 * set) when the board sees no such port. */
std::optional<ScsiOutcome> RunOnTarget(Call& call, std::span<std::uint8_t> request) {
  auto* luns = Luns(*call.board, ReadWwn(request, kTargetAt));
  if (luns == nullptr) {
    call.SetStatus(kStatusNoSuchPort);
    return std::nullopt;
  }
  auto data = call.Param(2);
  const std::size_t sent = std::min<std::size_t>(call.Word(2), data.size());
  return RunScsiCommand(*luns, request.subspan(kCmndAt, 32), data.first(sent));
}

/* The data-in bytes into the data buffer, their count into word 3. */
void ReturnData(Call& call, const ScsiOutcome& o) {
  auto data = call.Param(2);
  const std::size_t n = std::min(o.data.size(), data.size());
  PutBytes(data, 0, std::span(o.data).first(n));
  call.SetWord(3, static_cast<std::uint32_t>(n));
}

/* BRFC_MGMT_HBA_SEND_SCSI: a check condition comes back as sense data. */
int SendScsi(Call& call) {
  auto request = call.Param(1);
  auto o = RunOnTarget(call, request);
  if (!o) return 0;
  ReturnData(call, *o);
  const std::size_t n = std::min(o->sense.size(), kSenseBytes);
  PutBytes(request, kSenseAt, std::span(o->sense).first(n));
  PutU32LE(request, kSenseLengthAt, static_cast<std::uint32_t>(n));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_FCP: the FCP_RSP (status byte 11, sense from byte 32
 * with its length flag) in the response area; the length word returns the
 * response bytes written. A capacity below the response is refused. */
int SendFcp(Call& call) {
  auto request = call.Param(1);
  const std::uint32_t capacity = GetU32LE(request, kResponseLengthAt);
  auto o = RunOnTarget(call, request);
  if (!o) return 0;
  const std::size_t sense = std::min<std::size_t>(o->sense.size(), 160 - 32);
  const std::uint32_t length = static_cast<std::uint32_t>(o->sense.empty() ? 24 : 32 + sense);
  if (capacity < length) {
    PutU32LE(request, kResponseLengthAt, length);
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  ReturnData(call, *o);
  auto response = request.subspan(kResponseAt, 160);
  std::fill(response.begin(), response.end(), 0);
  PutU8(response, 10, o->sense.empty() ? 0 : 0x02); /* FCP_SNS_LEN_VALID */
  PutU8(response, 11, o->status);
  PutBytes(response, 32, std::span(o->sense).first(sense));
  PutU32LE(request, kResponseLengthAt, length);
  return 0;
}

/* BRFC_MGMT_SEND_ELS: destination bytes 8-15 name the remote port. ECHO
 * (0x10) is answered with LS_ACC and the echoed payload; any other command
 * with LS_RJT, reason 0x0B (command not supported). */
int SendEls(Call& call) {
  const Wwn to = ReadWwn(call.Param(1), 8);
  const auto& ports = call.board->remote_ports;
  if (std::none_of(ports.begin(), ports.end(), [&](const RemotePort& r) { return r.port_wwn == to; })) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  auto request = call.Param(2);
  auto reply = call.Param(3);
  const std::size_t length = std::min<std::size_t>(call.Word(2), request.size());
  std::vector<std::uint8_t> answer;
  if (length > 0 && request[0] == 0x10) {
    answer.assign(request.begin(), request.begin() + length);
    answer[0] = 0x02;
  } else {
    answer = {0x01, 0, 0, 0, 0, 0x0B, 0, 0};
  }
  if (answer.size() > call.Word(3)) {
    call.SetWord(3, static_cast<std::uint32_t>(answer.size()));
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(reply, 0, answer);
  call.SetWord(3, static_cast<std::uint32_t>(answer.size()));
  return 0;
}

/* CT header (16 bytes): GS_TYPE byte 4, command code bytes 8-9. */
std::vector<std::uint8_t> CtAnswer(std::span<const std::uint8_t> req, bool accept) {
  std::vector<std::uint8_t> a(req.begin(), req.begin() + 16);
  a[8] = 0x80;
  a[9] = accept ? 0x02 : 0x01; /* accept 0x8002, reject 0x8001 */
  a[10] = a[11] = 0;
  if (!accept) a[13] = 0x0B; /* reason: command not supported */
  return a;
}

/* Name server (0xFFFFFC) commands: GID_FT (0x0171) lists the remote ports'
 * addresses, GPN_ID (0x0112) gives the port name of an address. */
std::vector<std::uint8_t> NameServer(const Board& b, std::span<const std::uint8_t> req) {
  const std::uint16_t code = static_cast<std::uint16_t>(req[8] << 8 | req[9]);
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
  if (code == 0x0112 && req.size() >= 20) {
    const std::uint32_t id = static_cast<std::uint32_t>(req[17] << 16 | req[18] << 8 | req[19]);
    for (const RemotePort& r : b.remote_ports) {
      if (r.fc_id != id) continue;
      auto a = CtAnswer(req, true);
      a.insert(a.end(), r.port_wwn.begin(), r.port_wwn.end());
      return a;
    }
  }
  return CtAnswer(req, false);
}

/* BRFC_MGMT_SEND_CT: word 2 the request length, word 3 the caller's
 * capacity, word 4 the destination. The name server answers; the other
 * well-known servers reject every command. */
int SendCt(Call& call) {
  const std::uint32_t destination = call.Word(4);
  if ((destination & 0xFFFF00) != 0xFFFF00 || destination > 0xFFFFFF) {
    call.SetStatus(kStatusExchangeFailed);
    return 0;
  }
  auto request = call.Param(1);
  const std::size_t length = std::min<std::size_t>(call.Word(2), request.size());
  if (length < 16) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  const auto req = std::span<const std::uint8_t>(request).first(length);
  auto answer = destination == 0xFFFFFC ? NameServer(*call.board, req) : CtAnswer(req, false);
  if (answer.size() > call.Word(3)) {
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(call.Param(2), 0, answer);
  call.SetWord(3, static_cast<std::uint32_t>(answer.size()));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_MGMT_CMD: the peer at the 8-byte address answers with
 * the request it was sent; the board keeps the command. */
int SendMgmtCommand(Call& call) {
  auto& state = call.board->Area<ManagementExchange>();
  auto request = call.Param(2);
  const std::size_t length = std::min<std::size_t>(call.Word(2), request.size());
  const Wwn address = ReadWwn(call.Param(1), 0);
  state.last_address = address;
  state.last_command.assign(request.begin(), request.begin() + length);
  state.last_value = call.Word(7);
  if (length > call.Word(3)) {
    call.SetWord(3, static_cast<std::uint32_t>(length));
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutBytes(call.Param(3), 0, state.last_command);
  call.SetWord(3, static_cast<std::uint32_t>(length));
  return 0;
}

/* BRFC_MGMT_HBA_SEND_MGMT_RSP: the board keeps the response sent. */
int SendMgmtResponse(Call& call) {
  auto& state = call.board->Area<ManagementExchange>();
  auto data = call.Param(1);
  const std::size_t length = std::min<std::size_t>(call.Word(2), data.size());
  state.last_response.assign(data.begin(), data.begin() + length);
  state.last_value = call.Word(4);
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
