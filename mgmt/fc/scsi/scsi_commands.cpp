#include "fc/scsi/scsi_commands.h"

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "base/log.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/record_field.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/hba_queries.h"
#include "vrk/passthru.h"
#include "vrk/vrk_status.h"

namespace {

using fc::Field;

constexpr uint32_t kLogScsi = 0x2;

/* The FCP_CMND of READ CAPACITY (16): the LUN, the read-data flag, the CDB
 * (SERVICE ACTION IN (16), service action 0x10, allocation length in CDB
 * bytes 10-13) and FCP_DL, big-endian. */
namespace fcp_cmnd {
inline constexpr Field kLun{0, 8};
inline constexpr Field kFlags{11, 1};
inline constexpr uint8_t kReadData = 0x02;
inline constexpr Field kCdb{12, 16};
inline constexpr size_t kCdbOpcode = 0, kCdbServiceAction = 1, kCdbAllocationLow = 13;
inline constexpr uint8_t kServiceActionIn16 = 0x9E, kReadCapacity16 = 0x10;
inline constexpr Field kDataLength{28, 4};
inline constexpr size_t kBytes = 32;
static_assert(kDataLength.End() == kBytes && kCdb.End() == kDataLength.offset);
}  // namespace fcp_cmnd

/* The FCP_RSP: SCSI status at 11, the sense length (host order) at 16, the
 * sense data from 32. */
namespace fcp_rsp {
inline constexpr Field kScsiStatus{11, 1};
inline constexpr Field kSenseLength{16, 4};
inline constexpr size_t kSense = 32;
inline constexpr size_t kBytes = 160;
inline constexpr uint32_t kMaxSense = 128;
static_assert(kSense + kMaxSense == kBytes);
}  // namespace fcp_rsp

/* REPORT LUNS parameter data: the LUN list's length in bytes (big-endian),
 * four reserved bytes, then the LUNs. */
namespace lun_list {
inline constexpr Field kListLength{0, 4};
inline constexpr uint32_t kHeaderBytes = 8;
}  // namespace lun_list

/* READ CAPACITY (16) data: the last LBA (8 bytes) and the block length. */
inline constexpr size_t kRc16Lba = 0, kRc16BlockLength = 8, kRc16Bytes = 32;
inline constexpr uint8_t kScsiGood = 0, kScsiCheckCondition = 2;
inline constexpr uint32_t kReadCapacity10Bytes = 32;

/* The virtual-port operations take 18 from libvrk as success too, and
 * its 3 from REPORT LUNS as a reply the buffer cannot hold. */
inline constexpr int kVrkAlsoSuccess = 18;

bool LogScsi() { return (Options.LOG_MODE & kLogScsi) != 0; }

/* The checks every operation but GetExtScsiReadCapacity makes first. */
uint32_t CheckCall(const HBA_NAME& local, const void* response, uint32_t responseLength, uint32_t minResponse,
                   const void* sense, uint32_t senseLength) {
  if (IsTargetModeUsingWWN(&local) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (response == nullptr || sense == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (responseLength < minResponse || senseLength < fc::kMinSenseBytes) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return RM_STATUS_OK;
}

HBA_WWN ToWwn(const HBA_NAME& name) {
  HBA_WWN wwn;
  std::memcpy(wwn.wwn, name.wwn, sizeof wwn.wwn);
  return wwn;
}

/* An HBA API handle of the local port, closed when it goes. */
class PortHandle {
 public:
  explicit PortHandle(const HBA_NAME& local) : handle_(findHbaByWwn(&local, 1)) {}
  ~PortHandle() {
    if (handle_ != 0) CloseLocalAdapter(handle_);
  }
  PortHandle(const PortHandle&) = delete;
  PortHandle& operator=(const PortHandle&) = delete;
  HBA_HANDLE get() const { return handle_; }

 private:
  HBA_HANDLE handle_;
};

/* The HBA API's answer to a SCSI command: 0 as it is, a check condition
 * with its sense copied, any other status unchanged. */
uint32_t HbaScsiResult(HBA_STATUS status, const uint8_t* localSense, void* sense, uint32_t senseLength) {
  if (status == HBA_STATUS_OK) return RM_STATUS_OK;
  if (status != HBA_STATUS_SCSI_CHECK_CONDITION) return status;
  std::memcpy(sense, localSense, std::min(senseLength, fc::kMaxSenseBytes));
  return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
}

bool AllOnes(const uint8_t* bytes) { return std::all_of(bytes, bytes + 4, [](uint8_t b) { return b == 0xFF; }); }

int32_t BoardOf(HBA_NAME name) { return CvnGetBoardNumber(&name); }

/* The checks of a virtual-port operation and the local port's board. */
uint32_t CheckVpCall(const HBA_NAME& local, const void* response, uint32_t responseLength, uint32_t minResponse,
                     const void* sense, uint32_t senseLength, int32_t* board) {
  const uint32_t status = CheckCall(local, response, responseLength, minResponse, sense, senseLength);
  if (status != RM_STATUS_OK) return status;
  *board = BoardOf(local);
  return *board < 0 ? RM_STATUS_ERROR_INVALID_HANDLE : RM_STATUS_OK;
}

/* A LUN list that stops short both of the length its header gives and of
 * the caller's buffer was cut by the driver (one command carries at most
 * 256 KiB), not by the caller's allocation length: the caller, who is not
 * told the length delivered, would read its own bytes as LUNs. */
bool CutShortOfTheCallersRoom(const void* response, uint32_t delivered, uint32_t room) {
  if (delivered < lun_list::kListLength.End()) return false;
  const auto* b = static_cast<const uint8_t*>(response);
  const uint32_t listLength = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  const uint64_t whole = uint64_t{listLength} + lun_list::kHeaderBytes;
  return delivered < std::min<uint64_t>(whole, room);
}

void LogSenseBytes(const uint8_t* sense, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 8 == 0) rm_fprintf(LogFp, "\n");
    rm_fprintf(LogFp, "%02x ", sense[i]);
  }
}

}  // namespace

uint32_t GetScsiInquiry(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response, uint32_t responseLength,
                        void* sense, uint32_t senseLength) {
  uint32_t status = CheckCall(local, response, responseLength, fc::kInquiryBytes, sense, senseLength);
  if (status != RM_STATUS_OK) return status;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[fc::kInquiryBytes]());
  std::unique_ptr<uint8_t[]> localSense(new (std::nothrow) uint8_t[fc::kMaxSenseBytes]());
  if (!data || !localSense) {
    rm_printf("\nLRM_ScsiInquiry: Malloc error");
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  PortHandle port(local);
  if (port.get() == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const HBA_STATUS hba = HBA_SendScsiInquiry(port.get(), ToWwn(target), lun, 0, 0, data.get(), fc::kInquiryBytes,
                                             localSense.get(), fc::kMaxSenseBytes);
  if (hba == HBA_STATUS_OK) std::memcpy(response, data.get(), fc::kInquiryBytes);
  return HbaScsiResult(hba, localSense.get(), sense, senseLength);
}

uint32_t GetScsiReadCapacity(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response, uint32_t responseLength,
                             void* sense, uint32_t senseLength) {
  uint32_t status = CheckCall(local, response, responseLength, fc::kCapacityBytes, sense, senseLength);
  if (status != RM_STATUS_OK) return status;
  PortHandle port(local);
  if (port.get() == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  std::array<uint8_t, kReadCapacity10Bytes> data{};
  std::array<uint8_t, fc::kMaxSenseBytes> localSense{};
  const HBA_STATUS hba = HBA_SendReadCapacity(port.get(), ToWwn(target), lun, data.data(), kReadCapacity10Bytes,
                                              localSense.data(), fc::kMaxSenseBytes);
  if (hba != HBA_STATUS_OK) return HbaScsiResult(hba, localSense.data(), sense, senseLength);
  auto* out = static_cast<uint8_t*>(response);
  std::memcpy(out, data.data(), 8);
  std::memset(out + 8, 0, 8);
  if (AllOnes(out)) {
    std::array<uint8_t, fc::kCapacityBytes> extended{};
    localSense.fill(0);
    if (GetExtScsiReadCapacity(local, target, lun, extended.data(), fc::kCapacityBytes, localSense.data(),
                               fc::kMaxSenseBytes) == RM_STATUS_OK)
      std::memcpy(out, extended.data(), fc::kCapacityBytes);
  }
  return RM_STATUS_OK;
}

uint32_t GetExtScsiReadCapacity(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response,
                                uint32_t responseLength, void* sense, uint32_t senseLength) {
  const int32_t board = BoardOf(local);
  if (LogScsi()) LogMessage(LogFp, "GetScsiReadCapacity: in GetExtScsiReadCapacity for large LUN");
  if (board < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  if (response == nullptr || sense == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (responseLength < fc::kCapacityBytes || senseLength < fc::kMinSenseBytes)
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  std::memset(sense, 0, senseLength);

  std::array<uint8_t, fcp_cmnd::kBytes> cmnd{};
  std::memcpy(cmnd.data() + fcp_cmnd::kLun.offset, &lun, fcp_cmnd::kLun.bytes);
  cmnd[fcp_cmnd::kFlags.offset] = fcp_cmnd::kReadData;
  uint8_t* cdb = cmnd.data() + fcp_cmnd::kCdb.offset;
  cdb[fcp_cmnd::kCdbOpcode] = fcp_cmnd::kServiceActionIn16;
  cdb[fcp_cmnd::kCdbServiceAction] = fcp_cmnd::kReadCapacity16;
  cdb[fcp_cmnd::kCdbAllocationLow] = kRc16Bytes;
  cmnd[fcp_cmnd::kDataLength.End() - 1] = kRc16Bytes;  // FCP_DL, big-endian

  std::array<uint8_t, kRc16Bytes> data{};
  std::array<uint8_t, fcp_rsp::kBytes> rsp{};
  uint32_t dataLength = kRc16Bytes, rspLength = fcp_rsp::kBytes;
  const int sent = SendFcpCmd(board, &target, cmnd.data(), fcp_cmnd::kBytes, data.data(), &dataLength, rsp.data(),
                              &rspLength);
  if (sent != 0) {
    if (LogScsi()) {
      LogMessage(LogFp, "GetExtScsiReadCapacity:  ");
      rm_fprintf(LogFp, "SendFcpCmd failed (%d)", sent);
    }
    return RM_STATUS_ERROR;
  }
  auto* out = static_cast<uint8_t*>(response);
  const uint8_t scsiStatus = rsp[fcp_rsp::kScsiStatus.offset];
  if (LogScsi()) LogMessage(LogFp, "GetExtScsiReadCapacity:  ");
  if (scsiStatus == kScsiGood) {
    std::memset(out, 0xFF, 4);
    std::memcpy(out + 4, data.data() + kRc16BlockLength, 4);
    std::memcpy(out + 8, data.data() + kRc16Lba, 8);
    if (LogScsi()) {
      rm_fprintf(LogFp, "block len %02x %02x %02x %02x  ", out[4], out[5], out[6], out[7]);
      rm_fprintf(LogFp, "num blocks %02x %02x %02x %02x %02x %02x %02x %02x", out[8], out[9], out[10], out[11],
                 out[12], out[13], out[14], out[15]);
    }
    return RM_STATUS_OK;
  }
  if (scsiStatus == kScsiCheckCondition) {
    uint32_t reported = 0;
    std::memcpy(&reported, rsp.data() + fcp_rsp::kSenseLength.offset, sizeof reported);
    const uint32_t copied = std::min({reported, senseLength, fcp_rsp::kMaxSense});
    std::memcpy(sense, rsp.data() + fcp_rsp::kSense, copied);
    if (LogScsi()) {
      rm_fprintf(LogFp, "check condition (%d bytes of sense data):", static_cast<int>(reported));
      LogSenseBytes(rsp.data() + fcp_rsp::kSense, copied);
    }
    return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
  }
  if (LogScsi()) rm_fprintf(LogFp, "error status %d", scsiStatus);
  return RM_STATUS_ERROR;
}

uint32_t GetVpScsiInquiry(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, uint64_t lun, void* response,
                          uint32_t responseLength, void* sense, uint32_t senseLength) {
  int32_t board = -1;
  const uint32_t status = CheckVpCall(local, response, responseLength, fc::kInquiryBytes, sense, senseLength, &board);
  if (status != RM_STATUS_OK) return status;
  const int sent = VRK_SendScsiInquiryByWWN(board, &virtualPort, &target, lun, 0, 0, response, &responseLength, sense,
                                            &senseLength);
  return sent == VRK_SUCCESS || sent == kVrkAlsoSuccess ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t GetVpScsiReadCapacity(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, uint64_t lun, void* response,
                               uint32_t responseLength, void* sense, uint32_t senseLength) {
  int32_t board = -1;
  const uint32_t status = CheckVpCall(local, response, responseLength, fc::kCapacityBytes, sense, senseLength, &board);
  if (status != RM_STATUS_OK) return status;
  /* The driver puts this word into FCP_LUN bytes 0-3 as it lies in memory:
   * the caller's first four LUN bytes, unchanged. */
  uint32_t lunWord = 0;
  std::memcpy(&lunWord, &lun, sizeof lunWord);
  uint32_t length = responseLength, senseBytes = senseLength;
  int sent = VRK_SendReadCapacityByWWN(board, &virtualPort, &target, lunWord, response, &length, sense, &senseBytes);
  if (sent != 0) return static_cast<uint32_t>(sent);
  if (senseBytes != 0) {
    length = responseLength;
    senseBytes = senseLength;
    sent = VRK_SendReadCapacityByWWN(board, &virtualPort, &target, lunWord, response, &length, sense, &senseBytes);
    if (sent != 0) return static_cast<uint32_t>(sent);
    if (senseBytes != 0) return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
  }
  return length > 7 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t GetVpScsiReportLUNs(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, void* response,
                             uint32_t responseLength, void* sense, uint32_t senseLength) {
  int32_t board = -1;
  const uint32_t status =
      CheckVpCall(local, response, responseLength, fc::kReportLunsMinBytes, sense, senseLength, &board);
  if (status != RM_STATUS_OK) return status;
  uint32_t delivered = responseLength;
  const int sent = VRK_SendReportLUNsByWWN(board, &virtualPort, &target, response, &delivered, sense, &senseLength);
  if (sent == VRK_SUCCESS || sent == kVrkAlsoSuccess)
    return CutShortOfTheCallersRoom(response, delivered, responseLength) ? RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE
                                                                         : RM_STATUS_OK;
  return sent == VRK_ERR_BAD_ARGUMENT ? RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE : RM_STATUS_ERROR;
}
