/* SCSI, FCP, ELS and CT pass-through and the management command pair. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "vrk/passthru.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

/* Driver statuses these commands tell apart. */
constexpr std::uint32_t kBadArgument = 0xBAD000A;
constexpr std::uint32_t kNoResources = 0xBAD0014;
constexpr std::uint32_t kNotSupported = 0xBAD0021;
constexpr std::uint32_t kFailedExchange = 0xBAD005A;
constexpr std::uint32_t kTooSmall = 0xBAD005D;

/* SCSI request of BRFC_MGMT_HBA_SEND_SCSI (172 bytes). */
constexpr std::size_t kScsiRequestBytes = 172;
constexpr std::size_t kTargetAt = 0, kCmndAt = 8, kSenseAt = 40, kSenseLengthAt = 168;
/* FCP request of BRFC_MGMT_HBA_SEND_FCP (200 bytes). */
constexpr std::size_t kFcpRequestBytes = 200;
constexpr std::size_t kResponseAt = 40, kResponseLengthAt = 56;

constexpr std::size_t kElsDestinationBytes = 16;
constexpr std::size_t kMgmtAddressBytes = 8;

constexpr std::uint32_t kCtMaxDestination = 0xFFFFFF;
constexpr std::uint32_t kWellKnownMask = 0xFFFF00;

/* A caller's optional output buffer with its capacity (0 when either the
 * buffer or its length is missing). */
std::uint32_t Capacity(const void* buffer, const std::uint32_t* length) {
  return buffer != nullptr && length != nullptr ? *length : 0;
}

/* Copies up to `available` bytes into the caller's optional buffer, cut at
 * its capacity, and stores the number copied. */
void Deliver(const std::uint8_t* from, std::size_t available, void* to, std::uint32_t* length) {
  const std::size_t n = std::min<std::size_t>(available, Capacity(to, length));
  if (n > 0) std::memcpy(to, from, n);
  if (length != nullptr) *length = static_cast<std::uint32_t>(n);
}

/* The arguments every SCSI and FCP command checks before anything is sent. */
bool CommandArgumentsOk(int board, const HBA_NAME* target, const void* fcpCmnd, const void* data,
                        const std::uint32_t* dataLength) {
  return ValidBoard(board) && target != nullptr && fcpCmnd != nullptr && dataLength != nullptr &&
         (data != nullptr || *dataLength == 0);
}

/* The request common to both commands: target name, FCP command, the rest
 * cleared; the data buffer holds the caller's data. Header word 2 is the
 * number of data bytes sent. */
void StageCommand(DriverCommand& cmd, std::uint8_t* request, const HBA_NAME* target,
                  const void* fcpCmnd, WorkBuffer& data, const void* callerData,
                  std::uint32_t dataLength) {
  std::memcpy(request + kTargetAt, target->wwn, sizeof target->wwn);
  std::memcpy(request + kCmndAt, fcpCmnd, VRK_FCP_CMND_BYTES);
  const std::size_t sent = std::min<std::size_t>(dataLength, data.size());
  if (sent > 0) std::memcpy(data.data(), callerData, sent);
  cmd.Set(2, static_cast<std::uint32_t>(sent));
}

/* Header word 3: the data bytes the driver delivered, bounded by the work
 * buffer. */
std::size_t Delivered(const DriverCommand& cmd, const WorkBuffer& data) {
  return std::min<std::size_t>(cmd.Word(3), data.size());
}

/* What sets the SCSI and FCP commands apart: the callback (its row gives
 * the request's size) and the area the driver answers in (sense data or the
 * FCP response) with its length word. The FCP request's length word is
 * two-way: it goes out as the caller's capacity, and the driver's too-small
 * status means the response did not fit. */
struct PassThruKind {
  std::uint64_t callback;
  const char* function;
  std::size_t areaAt, areaLengthAt, areaBytes;
  bool twoWayLength;
};

constexpr PassThruKind kScsi = {BRFC_MGMT_HBA_SEND_SCSI, "SendScsiCmdByWWN", kSenseAt, kSenseLengthAt,
                                VRK_SCSI_SENSE_BYTES, false};
constexpr PassThruKind kFcp = {BRFC_MGMT_HBA_SEND_FCP, "SendFcpCmdByWWN", kResponseAt, kResponseLengthAt,
                               VRK_FCP_RESPONSE_BYTES, true};
constexpr std::size_t kMaxRequestBytes = std::max(kScsiRequestBytes, kFcpRequestBytes);

/* One SCSI or FCP command (the trace lines show the caller's source line):
 * the data and the answer area reach the caller's optional buffers; a data
 * buffer too small for what the driver delivered gives 7 with the length
 * needed and nothing copied. */
int SendPassThru(const PassThruKind& kind, int board, const HBA_NAME* target, const void* fcpCmnd,
                 void* data, std::uint32_t* dataLength, void* area, std::uint32_t* areaLength,
                 std::uint32_t flags, int line = CallerLine()) {
  if (!CommandArgumentsOk(board, target, fcpCmnd, data, dataLength)) return 3;
  WorkBuffer buffer(VRK_SCSI_DATA_BYTES);
  if (!buffer) return 12;
  std::uint8_t request[kMaxRequestBytes] = {};
  DriverCommand cmd(kind.callback, kind.function, line);
  cmd.ForBoard(board);
  if (kind.twoWayLength) cmd.Set(7, flags); /* the FCP command's flags word */
  StageCommand(cmd, request, target, fcpCmnd, buffer, data, *dataLength);
  if (kind.twoWayLength) StoreLE(request, kind.areaLengthAt, Capacity(area, areaLength));
  if (!cmd.Send(request, buffer.data()))
    return kind.twoWayLength && cmd.Status() == kTooSmall ? 7 : 1;
  const std::uint32_t answered = LoadLE<std::uint32_t>(request, kind.areaLengthAt);
  if (*dataLength < cmd.Word(3)) {
    if (kind.twoWayLength && areaLength != nullptr) *areaLength = answered;
    *dataLength = cmd.Word(3);
    return 7;
  }
  Deliver(request + kind.areaAt, std::min<std::size_t>(answered, kind.areaBytes), area, areaLength);
  Deliver(buffer.data(), Delivered(cmd, buffer), data, dataLength);
  return 0;
}

constexpr HBA_NAME kNoPort = {};

/* A READ(10) or WRITE(10) FCP command of `length` bytes at `lba`. */
void BuildReadWrite(std::uint8_t (&cmnd)[VRK_FCP_CMND_BYTES], bool write, std::uint32_t lunLow,
                    std::uint32_t lunHigh, std::uint32_t lba, std::uint32_t length) {
  std::memset(cmnd, 0, sizeof cmnd);
  StoreLE(cmnd, 0, lunLow);
  StoreLE(cmnd, 4, lunHigh);
  cmnd[11] = write ? 1 : 2;
  cmnd[12] = write ? 0x2A : 0x28;
  StoreBE(cmnd, 14, lba);
  const std::uint32_t blocks = length / 512;
  StoreBE(cmnd, 19, static_cast<std::uint16_t>(blocks));
  StoreBE(cmnd, 28, length);
}

int SendReadWrite(bool write, int board, const HBA_NAME* target, std::uint32_t lunLow,
                  std::uint32_t lunHigh, std::uint32_t lba, void* data, std::uint32_t* length,
                  void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  std::uint8_t cmnd[VRK_FCP_CMND_BYTES];
  BuildReadWrite(cmnd, write, lunLow, lunHigh, lba, *length);
  return SendScsiCmd(board, target, cmnd, sizeof cmnd, data, length, sense, senseLength);
}

/* GetCTInfo's result for a failed command. */
int CtFailure(std::uint32_t status) {
  switch (status) {
    case kNoResources: return -2;
    case kNotSupported: return 0;
    case kFailedExchange: return -1;
    case kTooSmall: return -3;
    default: return -4;
  }
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int SendScsiCmdByWWN(int board, const HBA_NAME* /*port*/, const HBA_NAME* target,
                                const void* fcpCmnd, std::uint32_t /*cmndLength*/, void* data,
                                std::uint32_t* dataLength, void* sense,
                                std::uint32_t* senseLength) {
  return SendPassThru(kScsi, board, target, fcpCmnd, data, dataLength, sense, senseLength, 0);
}

extern "C" int SendScsiCmd(int board, const HBA_NAME* target, const void* fcpCmnd,
                           std::uint32_t cmndLength, void* data, std::uint32_t* dataLength,
                           void* sense, std::uint32_t* senseLength) {
  return SendScsiCmdByWWN(board, &kNoPort, target, fcpCmnd, cmndLength, data, dataLength, sense,
                          senseLength);
}

extern "C" int SendScsiRead(int board, const HBA_NAME* target, std::uint32_t lunLow,
                            std::uint32_t lunHigh, std::uint32_t lba, void* data,
                            std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  return SendReadWrite(false, board, target, lunLow, lunHigh, lba, data, length, sense, senseLength);
}

extern "C" int SendScsiWrite(int board, const HBA_NAME* target, std::uint32_t lunLow,
                             std::uint32_t lunHigh, std::uint32_t lba, void* data,
                             std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  return SendReadWrite(true, board, target, lunLow, lunHigh, lba, data, length, sense, senseLength);
}

extern "C" int SendFcpCmdByWWN(int board, const HBA_NAME* /*port*/, const HBA_NAME* target,
                               const void* fcpCmnd, std::uint32_t /*cmndLength*/, void* data,
                               std::uint32_t* dataLength, void* response,
                               std::uint32_t* responseLength, std::uint32_t flags) {
  return SendPassThru(kFcp, board, target, fcpCmnd, data, dataLength, response, responseLength, flags);
}

extern "C" int VRK_SendFcpCmd(int board, const HBA_NAME* target, const void* fcpCmnd,
                              std::uint32_t cmndLength, void* data, std::uint32_t* dataLength,
                              void* response, std::uint32_t* responseLength) {
  return SendFcpCmdByWWN(board, &kNoPort, target, fcpCmnd, cmndLength, data, dataLength, response,
                         responseLength, 0);
}

extern "C" int SendFcpCmd(int board, const HBA_NAME* target, const void* fcpCmnd,
                          std::uint32_t cmndLength, void* data, std::uint32_t* dataLength,
                          void* response, std::uint32_t* responseLength) {
  return VRK_SendFcpCmd(board, target, fcpCmnd, cmndLength, data, dataLength, response,
                        responseLength);
}

extern "C" int SendFcpCmdEx(int board, const HBA_NAME* target, const void* fcpCmnd,
                            std::uint32_t cmndLength, void* data, std::uint32_t* dataLength,
                            void* response, std::uint32_t* responseLength, std::uint32_t flags) {
  return SendFcpCmdByWWN(board, &kNoPort, target, fcpCmnd, cmndLength, data, dataLength, response,
                         responseLength, flags);
}

extern "C" int VRK_SendELSCmd(int board, const void* destination, const void* request,
                              std::uint32_t length, void* reply, std::uint32_t* replyLength) {
  if (!ValidBoard(board) || destination == nullptr || replyLength == nullptr) return 3;
  if (length > VRK_ELS_BYTES || (request == nullptr && length > 0)) return 3;
  std::uint8_t to[kElsDestinationBytes];
  std::uint8_t sent[VRK_ELS_BYTES] = {};
  std::uint8_t received[VRK_ELS_BYTES] = {};
  std::memcpy(to, destination, sizeof to);
  if (length > 0) std::memcpy(sent, request, length);
  DriverCommand cmd(BRFC_MGMT_SEND_ELS, "VRK_SendELSCmd");
  cmd.ForBoard(board).Set(2, length).Set(3, VRK_ELS_BYTES);
  if (!cmd.Send(to, sent, received)) {
    if (cmd.Status() == kTooSmall) {
      *replyLength = cmd.Word(3);
      return 7;
    }
    return cmd.Status() == kBadArgument ? 3 : 1;
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(3), VRK_ELS_BYTES);
  if (n > Capacity(reply, replyLength)) {
    *replyLength = n;
    return 7;
  }
  Deliver(received, n, reply, replyLength);
  return 0;
}

extern "C" int GetCTInfo(int board, std::uint32_t destination, const void* request,
                         std::uint32_t length, void* reply, std::uint32_t capacity) {
  if (destination > kCtMaxDestination || (destination & kWellKnownMask) != kWellKnownMask) return -4;
  if (length > VRK_CT_BYTES) return -3;
  if (!ValidBoard(board) || (request == nullptr && length > 0) || (reply == nullptr && capacity > 0))
    return -4;
  WorkBuffer sent(VRK_CT_BYTES), received(VRK_CT_BYTES);
  if (!sent || !received) return -2;
  if (length > 0) std::memcpy(sent.data(), request, length);
  DriverCommand cmd(BRFC_MGMT_SEND_CT, "GetCTInfo");
  cmd.ForBoard(board).Set(2, length).Set(3, capacity).Set(4, destination);
  if (!cmd.Send(sent.data(), received.data())) return CtFailure(cmd.Status());
  const std::uint32_t n = cmd.Word(3);
  const std::size_t copied = std::min<std::size_t>({n, received.size(), capacity});
  if (copied > 0) std::memcpy(reply, received.data(), copied);
  return static_cast<int>(std::min<std::uint32_t>(n, INT32_MAX));
}

extern "C" int SendMgmtCommand(int board, const void* address, const void* request,
                               std::uint32_t length, void* reply, std::uint32_t* replyLength,
                               std::uint32_t value) {
  if (!ValidBoard(board) || address == nullptr || replyLength == nullptr) return 252;
  if (length > VRK_CT_BYTES || (request == nullptr && length > 0)) return 252;
  WorkBuffer sent(VRK_CT_BYTES), received(VRK_CT_BYTES);
  if (!sent || !received) return 12;
  std::uint8_t to[kMgmtAddressBytes];
  std::memcpy(to, address, sizeof to);
  if (length > 0) std::memcpy(sent.data(), request, length);
  DriverCommand cmd(BRFC_MGMT_HBA_SEND_MGMT_CMD, "SendMgmtCommand");
  cmd.ForBoard(board).Set(2, length).Set(3, VRK_CT_BYTES).Set(7, value);
  if (!cmd.Send(to, sent.data(), received.data())) {
    switch (cmd.Status()) {
      case kTooSmall: *replyLength = cmd.Word(3); return 255;
      case kNotSupported: return 254;
      case kFailedExchange: return 253;
      default: return 252;
    }
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(3), VRK_CT_BYTES);
  if (n > Capacity(reply, replyLength)) {
    *replyLength = n;
    return 255;
  }
  Deliver(received.data(), n, reply, replyLength);
  return 0;
}

extern "C" int SendMgmtResponse(int board, const void* data, std::uint32_t length,
                                std::uint32_t value) {
  if (!ValidBoard(board) || length > VRK_CT_BYTES || (data == nullptr && length > 0)) return 252;
  WorkBuffer sent(VRK_CT_BYTES);
  if (!sent) return 12;
  if (length > 0) std::memcpy(sent.data(), data, length);
  DriverCommand cmd(BRFC_MGMT_HBA_SEND_MGMT_RSP, "SendMgmtResponse");
  cmd.ForBoard(board).Set(2, VRK_CT_BYTES).Set(4, value);
  if (cmd.Send(sent.data())) return 0;
  switch (cmd.Status()) {
    case kFailedExchange: return 253;
    case kTooSmall: return 255;
    case kNotSupported: return 250;
    default: return 252;
  }
}

extern "C" int VRK_SendObrenneCommand(std::uint32_t, const void*, std::uint32_t, void*, std::uint32_t*) {
  return 2;
}
