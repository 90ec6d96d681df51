/* SCSI, FCP, ELS and CT pass-through and the management command pair. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "driver_status.h"
#include "passthru_layout.h"
#include "vrk/passthru.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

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
  static_assert(scsi_request::kTarget.at == fcp_request::kTarget.at);
  static_assert(scsi_request::kCmnd.at == fcp_request::kCmnd.at);
  StoreBytes(request, scsi_request::kTarget, target->wwn);
  std::memcpy(At(request, scsi_request::kCmnd), fcpCmnd, scsi_request::kCmnd.size);
  const std::size_t sent = std::min<std::size_t>(dataLength, data.size());
  if (sent > 0) std::memcpy(data.data(), callerData, sent);
  cmd.Set(VRK_CMD_WORD_LENGTH_SENT, static_cast<std::uint32_t>(sent));
}

/* Header word 3: the data bytes the driver delivered, bounded by the work
 * buffer. */
std::size_t Delivered(const DriverCommand& cmd, const WorkBuffer& data) {
  return std::min<std::size_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), data.size());
}

/* What sets the SCSI and FCP commands apart: the callback (its row gives
 * the request's size) and the area the driver answers in (sense data or the
 * FCP response) with its length word. The FCP request's length word is
 * two-way: it goes out as the caller's capacity, and the driver's too-small
 * status means the response did not fit. */
struct PassThruKind {
  std::uint64_t callback;
  const char* function;
  std::size_t areaAt, areaBytes;
  LeField<std::uint32_t> areaLength;
  bool twoWayLength;
};

constexpr PassThruKind kScsi = {BRFC_MGMT_HBA_SEND_SCSI, "SendScsiCmdByWWN", scsi_request::kSense.at,
                                scsi_request::kSense.size, scsi_request::kSenseLength, false};
constexpr PassThruKind kFcp = {BRFC_MGMT_HBA_SEND_FCP, "SendFcpCmdByWWN", fcp_request::kResponse.at,
                               fcp_request::kResponse.size, fcp_request::kResponseLength, true};
constexpr std::size_t kMaxRequestBytes = std::max(scsi_request::kBytes, fcp_request::kBytes);

/* One SCSI or FCP command (the trace lines show the caller's source line):
 * the data and the answer area reach the caller's optional buffers; a data
 * buffer too small for what the driver delivered gives 7 with the length
 * needed and nothing copied. */
int SendPassThru(const PassThruKind& kind, int board, const HBA_NAME* target, const void* fcpCmnd,
                 void* data, std::uint32_t* dataLength, void* area, std::uint32_t* areaLength,
                 std::uint32_t flags, int line = CallerLine()) {
  if (!CommandArgumentsOk(board, target, fcpCmnd, data, dataLength)) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer buffer(VRK_SCSI_DATA_BYTES);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  std::uint8_t request[kMaxRequestBytes] = {};
  DriverCommand cmd(kind.callback, kind.function, line);
  cmd.ForBoard(board);
  if (kind.twoWayLength) cmd.Set(fcp_request::kWordFlags, flags);
  StageCommand(cmd, request, target, fcpCmnd, buffer, data, *dataLength);
  if (kind.twoWayLength) Store(request, kind.areaLength, Capacity(area, areaLength));
  if (!cmd.Send(request, buffer.data()))
    return kind.twoWayLength && cmd.Status() == kDriverTooSmall ? VRK_ERR_TOO_SMALL : VRK_ERR_FAILED;
  const std::uint32_t answered = Load(request, kind.areaLength);
  const std::uint32_t delivered = cmd.Word(VRK_CMD_WORD_LENGTH_BACK);
  if (*dataLength < delivered) {
    if (kind.twoWayLength && areaLength != nullptr) *areaLength = answered;
    *dataLength = delivered;
    return VRK_ERR_TOO_SMALL;
  }
  Deliver(request + kind.areaAt, std::min<std::size_t>(answered, kind.areaBytes), area, areaLength);
  Deliver(buffer.data(), Delivered(cmd, buffer), data, dataLength);
  return VRK_SUCCESS;
}

constexpr HBA_NAME kNoPort = {};

/* A READ(10) or WRITE(10) FCP command of `length` bytes at `lba`. */
void BuildReadWrite(std::uint8_t (&cmnd)[fcp_cmnd::kBytes], bool write, std::uint32_t lunLow,
                    std::uint32_t lunHigh, std::uint32_t lba, std::uint32_t length) {
  std::memset(cmnd, 0, sizeof cmnd);
  Store(cmnd, fcp_cmnd::kLunLow, lunLow);
  Store(cmnd, fcp_cmnd::kLunHigh, lunHigh);
  Store(cmnd, fcp_cmnd::kDirection, write ? fcp_cmnd::kWriteData : fcp_cmnd::kReadData);
  std::uint8_t* cdb = At(cmnd, fcp_cmnd::kCdb);
  Store(cdb, cdb::kOpcode, write ? cdb::kWrite10 : cdb::kRead10);
  Store(cdb, cdb::kLba, lba);
  Store(cdb, cdb::kBlocks, static_cast<std::uint16_t>(length / cdb::kBlockBytes));
  Store(cmnd, fcp_cmnd::kDataLength, length);
}

int SendReadWrite(bool write, int board, const HBA_NAME* target, std::uint32_t lunLow,
                  std::uint32_t lunHigh, std::uint32_t lba, void* data, std::uint32_t* length,
                  void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint8_t cmnd[fcp_cmnd::kBytes];
  BuildReadWrite(cmnd, write, lunLow, lunHigh, lba, *length);
  return SendScsiCmd(board, target, cmnd, sizeof cmnd, data, length, sense, senseLength);
}

/* GetCTInfo's result for a failed command. */
int CtFailure(std::uint32_t status) {
  switch (status) {
    case kDriverNoResources: return VRK_CT_NO_MEMORY;
    case kDriverWrongPortState: return VRK_CT_NO_REPLY;
    case kDriverRefused: return VRK_CT_REFUSED;
    case kDriverTooSmall: return VRK_CT_TOO_LARGE;
    default: return VRK_CT_FAILED;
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
  if (!ValidBoard(board) || destination == nullptr || replyLength == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (length > VRK_ELS_BYTES || (request == nullptr && length > 0)) return VRK_ERR_BAD_ARGUMENT;
  std::uint8_t to[els_destination::kBytes];
  std::uint8_t sent[VRK_ELS_BYTES] = {};
  std::uint8_t received[VRK_ELS_BYTES] = {};
  std::memcpy(to, destination, sizeof to);
  if (length > 0) std::memcpy(sent, request, length);
  DriverCommand cmd(BRFC_MGMT_SEND_ELS, "VRK_SendELSCmd");
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, length).Set(VRK_CMD_WORD_LENGTH_BACK, VRK_ELS_BYTES);
  if (!cmd.Send(to, sent, received)) {
    if (cmd.Status() == kDriverTooSmall) {
      *replyLength = cmd.Word(VRK_CMD_WORD_LENGTH_BACK);
      return VRK_ERR_TOO_SMALL;
    }
    return cmd.Status() == kDriverBadArgument ? VRK_ERR_BAD_ARGUMENT : VRK_ERR_FAILED;
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), VRK_ELS_BYTES);
  if (n > Capacity(reply, replyLength)) {
    *replyLength = n;
    return VRK_ERR_TOO_SMALL;
  }
  Deliver(received, n, reply, replyLength);
  return VRK_SUCCESS;
}

extern "C" int GetCTInfo(int board, std::uint32_t destination, const void* request,
                         std::uint32_t length, void* reply, std::uint32_t capacity) {
  using namespace ct_request;
  if (destination > kMaxAddress || (destination & kWellKnownMask) != kWellKnownMask) return VRK_CT_FAILED;
  if (length > VRK_CT_BYTES) return VRK_CT_TOO_LARGE;
  if (!ValidBoard(board) || (request == nullptr && length > 0) || (reply == nullptr && capacity > 0))
    return VRK_CT_FAILED;
  WorkBuffer sent(VRK_CT_BYTES), received(VRK_CT_BYTES);
  if (!sent || !received) return VRK_CT_NO_MEMORY;
  if (length > 0) std::memcpy(sent.data(), request, length);
  DriverCommand cmd(BRFC_MGMT_SEND_CT, "GetCTInfo");
  cmd.ForBoard(board)
      .Set(VRK_CMD_WORD_LENGTH_SENT, length)
      .Set(VRK_CMD_WORD_LENGTH_BACK, capacity)
      .Set(kWordDestination, destination);
  if (!cmd.Send(sent.data(), received.data())) return CtFailure(cmd.Status());
  const std::uint32_t n = cmd.Word(VRK_CMD_WORD_LENGTH_BACK);
  const std::size_t copied = std::min<std::size_t>({n, received.size(), capacity});
  if (copied > 0) std::memcpy(reply, received.data(), copied);
  return static_cast<int>(std::min<std::uint32_t>(n, INT32_MAX));
}

extern "C" int SendMgmtCommand(int board, const void* address, const void* request,
                               std::uint32_t length, void* reply, std::uint32_t* replyLength,
                               std::uint32_t value) {
  if (!ValidBoard(board) || address == nullptr || replyLength == nullptr) return VRK_MGMT_FAILED;
  if (length > VRK_CT_BYTES || (request == nullptr && length > 0)) return VRK_MGMT_FAILED;
  WorkBuffer sent(VRK_CT_BYTES), received(VRK_CT_BYTES);
  if (!sent || !received) return VRK_ERR_NO_MEMORY;
  std::uint8_t to[mgmt_exchange::kAddressBytes];
  std::memcpy(to, address, sizeof to);
  if (length > 0) std::memcpy(sent.data(), request, length);
  DriverCommand cmd(BRFC_MGMT_HBA_SEND_MGMT_CMD, "SendMgmtCommand");
  cmd.ForBoard(board)
      .Set(VRK_CMD_WORD_LENGTH_SENT, length)
      .Set(VRK_CMD_WORD_LENGTH_BACK, VRK_CT_BYTES)
      .Set(mgmt_exchange::kWordCommandValue, value);
  if (!cmd.Send(to, sent.data(), received.data())) {
    switch (cmd.Status()) {
      case kDriverTooSmall: *replyLength = cmd.Word(VRK_CMD_WORD_LENGTH_BACK); return VRK_MGMT_TOO_SMALL;
      case kDriverWrongPortState: return VRK_MGMT_PORT_STATE;
      case kDriverRefused: return VRK_MGMT_REFUSED;
      default: return VRK_MGMT_FAILED;
    }
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), VRK_CT_BYTES);
  if (n > Capacity(reply, replyLength)) {
    *replyLength = n;
    return VRK_MGMT_TOO_SMALL;
  }
  Deliver(received.data(), n, reply, replyLength);
  return VRK_SUCCESS;
}

extern "C" int SendMgmtResponse(int board, const void* data, std::uint32_t length,
                                std::uint32_t value) {
  if (!ValidBoard(board) || length > VRK_CT_BYTES || (data == nullptr && length > 0)) return VRK_MGMT_FAILED;
  WorkBuffer sent(VRK_CT_BYTES);
  if (!sent) return VRK_ERR_NO_MEMORY;
  if (length > 0) std::memcpy(sent.data(), data, length);
  DriverCommand cmd(BRFC_MGMT_HBA_SEND_MGMT_RSP, "SendMgmtResponse");
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, VRK_CT_BYTES).Set(mgmt_exchange::kWordResponseValue, value);
  if (cmd.Send(sent.data())) return VRK_SUCCESS;
  switch (cmd.Status()) {
    case kDriverRefused: return VRK_MGMT_REFUSED;
    case kDriverTooSmall: return VRK_MGMT_TOO_SMALL;
    case kDriverWrongPortState: return VRK_MGMT_RSP_PORT_STATE;
    default: return VRK_MGMT_FAILED;
  }
}

extern "C" int VRK_SendObrenneCommand(std::uint32_t, const void*, std::uint32_t, void*, std::uint32_t*) {
  return VRK_ERR_NOT_SUPPORTED;
}
