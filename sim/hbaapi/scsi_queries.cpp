/* SCSI queries of the simulated HBA API vendor library, run on the LUNs
 * behind the simulated boards' remote ports. */
#include "scsi_queries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "fc_driver.h"
#include "passthru_wire.h"
#include "scsi_target.h"

namespace sim::hbaapi {
namespace {

// Guards the two maps below, which are keyed by board instance, not by handle (a handle is the
// instance plus one). GetFcpTargetMapping takes this mutex while it already runs under the
// driver's lock, so code holding it must not call into the driver, or the two locks could be taken
// in opposite orders.
std::mutex g_mu;
std::map<std::uint32_t, unsigned> g_inquiry_failures;  // guarded by g_mu
std::map<std::uint32_t, unsigned> g_mapping_reads;     // guarded by g_mu

/* Runs use(board) on the board behind a vendor handle (nullptr when none),
 * under the driver's lock: other threads' calls change boards meanwhile. */
template <class Use>
HBA_STATUS WithBoardOf(HBA_HANDLE handle, Use use) {
  // Zero never names a board: subtracting one would wrap to the highest instance number. The
  // callback gets nullptr instead and chooses the error itself.
  if (handle == 0) return use(nullptr);
  return sim::fc::TheDriver().WithBoard(handle - 1, use);
}

bool TakeInquiryFailure(std::uint32_t instance) {
  std::lock_guard lock(g_mu);
  auto it = g_inquiry_failures.find(instance);
  // A counter that has run down stays in the map as zero, so both cases mean that nothing is
  // armed.
  if (it == g_inquiry_failures.end() || it->second == 0) return false;
  --it->second;
  return true;
}

/* Runs a CDB on the LUN `lun` of the remote port `port`: the data into the
 * response, or sense data with HBA_STATUS_SCSI_CHECK_CONDITION. */
HBA_STATUS Run(HBA_HANDLE handle, const HBA_WWN& port, HBA_UINT64 lun, std::array<std::uint8_t, 16> cdb,
               std::uint32_t wanted, void* response, HBA_UINT32 responseSize, void* sense, HBA_UINT32 senseSize) {
  using namespace sim::fc;
  return WithBoardOf(handle, [&](Board* board) {
    if (board == nullptr) return HBA_STATUS_ERROR_INVALID_HANDLE;
    if (response == nullptr || sense == nullptr) return HBA_STATUS_ERROR_ARG;
    Wwn target;
    std::copy(std::begin(port.wwn), std::end(port.wwn), target.begin());
    std::vector<Lun>* luns = Luns(*board, target);
    if (luns == nullptr) return HBA_STATUS_ERROR_ILLEGAL_WWN;
    std::array<std::uint8_t, fcp_command::kBytes> cmnd{};
    // The LUN is copied byte for byte, without swapping: the caller's integer is expected to hold
    // the eight bytes in wire order, which is how GetFcpTargetMapping hands them out.
    std::memcpy(cmnd.data() + fcp_command::kLun, &lun, fcp_command::kLunBytes);
    std::copy(cdb.begin(), cdb.end(), cmnd.begin() + fcp_command::kCdb);
    // The data length goes in most significant byte first: 8 becomes 00 00 00 08.
    for (unsigned i = 0; i < 4; ++i)
      cmnd[fcp_command::kDataLength + i] = static_cast<std::uint8_t>(wanted >> (24 - 8 * i));
    const ScsiOutcome o = RunScsiCommand(*luns, cmnd, {});
    if (o.status == kScsiCheckCondition) {
      // Copies no more than the caller's buffer holds. The sizes come in by value, so the caller
      // isn't told how much was cut off or left unwritten.
      std::memcpy(sense, o.sense.data(), std::min<std::size_t>(o.sense.size(), senseSize));
      return HBA_STATUS_SCSI_CHECK_CONDITION;
    }
    std::memcpy(response, o.data.data(), std::min<std::size_t>(o.data.size(), responseSize));
    return HBA_STATUS_OK;
  });
}

}  // namespace

HBA_STATUS SendScsiInquiry(HBA_HANDLE handle, HBA_WWN port, HBA_UINT64 lun, HBA_UINT8 evpd, HBA_UINT32 page,
                           void* response, HBA_UINT32 responseSize, void* sense, HBA_UINT32 senseSize) {
  // An armed failure is used up before the port, LUN or buffers are looked at, so a call with a
  // bad argument consumes one too.
  if (handle != 0 && TakeInquiryFailure(handle - 1)) return HBA_STATUS_ERROR;
  // The INQUIRY command has only two bytes for the allocation length, so a 70000-byte buffer asks
  // for 65535.
  const std::uint32_t wanted = std::min<HBA_UINT32>(responseSize, 0xFFFF);
  // Bytes 3 and 4 carry the length, high byte first: 300 becomes 01 2C. The remaining bytes stay
  // zero.
  std::array<std::uint8_t, 16> cdb{0x12, static_cast<std::uint8_t>(evpd & 1), static_cast<std::uint8_t>(page),
                                   static_cast<std::uint8_t>(wanted >> 8), static_cast<std::uint8_t>(wanted)};
  return Run(handle, port, lun, cdb, wanted, response, responseSize, sense, senseSize);
}

HBA_STATUS SendReadCapacity(HBA_HANDLE handle, HBA_WWN port, HBA_UINT64 lun, void* response, HBA_UINT32 responseSize,
                            void* sense, HBA_UINT32 senseSize) {
  // READ CAPACITY (10) has no allocation length field; its answer is 8 bytes, the last block
  // address and the block length, hence the fixed 8 below.
  std::array<std::uint8_t, 16> cdb{0x25};
  return Run(handle, port, lun, cdb, 8, response, responseSize, sense, senseSize);
}

HBA_STATUS GetFcpTargetMapping(HBA_HANDLE handle, HBA_FCPTARGETMAPPING* mapping) {
  using namespace sim::fc;
  return WithBoardOf(handle, [&](Board* board) {
    if (board == nullptr) return HBA_STATUS_ERROR_INVALID_HANDLE;
    if (mapping == nullptr) return HBA_STATUS_ERROR_ARG;
    {
      // Counted before the room is checked, so a caller that first asks for the size and then
      // reads the entries counts as two reads.
      std::lock_guard lock(g_mu);
      ++g_mapping_reads[board->instance];
    }
    std::uint32_t count = 0;
    for (const RemotePort& r : board->remote_ports)
      count += static_cast<std::uint32_t>(Luns(*board, r.port_wwn)->size());
    // The caller's capacity must be saved before the field is overwritten with the real count.
    // With 6 LUNs and room for 4, the caller gets 6 back, HBA_STATUS_ERROR_MORE_DATA and no
    // entries, and can retry with a larger list.
    const std::uint32_t room = mapping->NumberOfEntries;
    mapping->NumberOfEntries = count;
    if (count > room) return HBA_STATUS_ERROR_MORE_DATA;
    std::uint32_t n = 0;
    for (const RemotePort& r : board->remote_ports) {
      for (const Lun& lun : *Luns(*board, r.port_wwn)) {
        // The index stays below the count checked above because both passes run under the same
        // hold of the driver's lock.
        HBA_FCPSCSIENTRY& e = mapping->entry[n++];
        std::memset(&e, 0, sizeof e);
        // Instance 2, target 1 and LUN 5 give "vmhba2:C0:T1:L5".
        const std::string name = "vmhba" + std::to_string(board->instance) + ":C0:T" + std::to_string(r.target_id) +
                                 ":L" + std::to_string(lun.number);
        std::snprintf(e.ScsiId.OSDeviceName, sizeof e.ScsiId.OSDeviceName, "%s", name.c_str());
        e.ScsiId.ScsiTargetNumber = r.target_id;
        e.ScsiId.ScsiOSLun = lun.number;
        e.FcpId.FcId = r.fc_id;
        std::copy(r.node_wwn.begin(), r.node_wwn.end(), e.FcpId.NodeWWN.wwn);
        std::copy(r.port_wwn.begin(), r.port_wwn.end(), e.FcpId.PortWWN.wwn);
        const auto fcp = FcpLun(lun.number);
        std::memcpy(&e.FcpId.FcpLun, fcp.data(), sizeof e.FcpId.FcpLun);
      }
    }
    return HBA_STATUS_OK;
  });
}

void FailInquiries(std::uint32_t instance, unsigned count) {
  std::lock_guard lock(g_mu);
  // Replaces what was still armed rather than adding to it; a count of 0 disarms the board.
  g_inquiry_failures[instance] = count;
}

unsigned MappingReads(std::uint32_t instance) {
  std::lock_guard lock(g_mu);
  // An instance that was never read gets a zero entry here, so the answer is 0.
  return g_mapping_reads[instance];
}

void ClearScsiCounts() {
  std::lock_guard lock(g_mu);
  g_inquiry_failures.clear();
  g_mapping_reads.clear();
}

}  // namespace sim::hbaapi
