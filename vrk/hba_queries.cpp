/* Port and adapter queries in the HBA API's shape. The driver's replies are
 * its 32-bit wire layouts; each is read at its offsets and converted field
 * by field into the HBA API header's records. */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "driver_command.h"
#include "driver_status.h"
#include "hba_layout.h"
#include "passthru_layout.h"
#include "vrk/hba_queries.h"
#include "vrk/passthru.h"
#include "vrk/setup.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

uint32_t EventMissedCount;

namespace vrk {
namespace {

constexpr HBA_STATUS kOk = HBA_STATUS_OK;
constexpr HBA_STATUS kError = HBA_STATUS_ERROR;
constexpr HBA_STATUS kIllegalWwn = HBA_STATUS_ERROR_ILLEGAL_WWN;
constexpr HBA_STATUS kIllegalIndex = HBA_STATUS_ERROR_ILLEGAL_INDEX;
constexpr HBA_STATUS kMoreData = HBA_STATUS_ERROR_MORE_DATA;
constexpr HBA_STATUS kStaleData = HBA_STATUS_ERROR_STALE_DATA;
constexpr HBA_STATUS kNoMemory = VRK_ERR_NO_MEMORY;

/* V2 device identifiers: INQUIRY page 0x83 into 256 bytes, 255 asked. */
constexpr std::size_t kLuidPageBytes = 256;
constexpr std::uint32_t kLuidPageAsked = 255;
constexpr std::size_t kLuidSenseBytes = 64;

/* The driver's port record, field by field, into the HBA API's; the bytes of
 * OSDeviceName past the driver's 114 keep what the caller had. */
void ConvertPort(const std::uint8_t* r, HBA_PORTATTRIBUTES* a) {
  using namespace port_record;
  LoadBytes(a->NodeWWN.wwn, r, kNodeWwn);
  LoadBytes(a->PortWWN.wwn, r, kPortWwn);
  a->PortFcId = Load(r, kPortFcId);
  a->PortType = Load(r, kPortType);
  a->PortState = Load(r, kPortState);
  a->PortSupportedClassofService = Load(r, kSupportedClassOfService);
  LoadBytes(a->PortSupportedFc4Types.bits, r, kSupportedFc4Types);
  LoadBytes(a->PortActiveFc4Types.bits, r, kActiveFc4Types);
  LoadBytes(a->PortSymbolicName, r, kSymbolicName);
  LoadBytes(a->OSDeviceName, r, kOsDeviceName);
  a->PortSupportedSpeed = Load(r, kSupportedSpeed);
  a->PortSpeed = Load(r, kSpeed);
  a->PortMaxFrameSize = Load(r, kMaxFrameSize);
  LoadBytes(a->FabricName.wwn, r, kFabricName);
  a->NumberofDiscoveredPorts = Load(r, kDiscoveredPorts);
}

/* One port attribute query: `failure` maps the driver status; a stale
 * query answers with PortFcId all ones. */
struct PortQuery {
  std::uint64_t callback;
  const char* function;
  std::uint32_t notFound; /* driver status for an unknown port */
  HBA_STATUS notFoundResult;
  bool staleTest;
};

HBA_STATUS RunPortQuery(const PortQuery& q, DriverCommand& cmd, std::uint8_t* request,
                        HBA_PORTATTRIBUTES* attributes) {
  std::uint8_t record[port_record::kBytes] = {};
  if (!cmd.Send(record, request))
    return q.notFound != 0 && cmd.Status() == q.notFound ? q.notFoundResult : kError;
  if (q.staleTest && Load(record, port_record::kPortFcId) == port_record::kStaleFcId) return kStaleData;
  ConvertPort(record, attributes);
  return kOk;
}

HBA_STATUS IndexedPortQuery(const PortQuery& q, int board, std::uint32_t index,
                            HBA_PORTATTRIBUTES* attributes) {
  if (!ValidBoard(board) || attributes == nullptr) return kError;
  DriverCommand cmd(q.callback, q.function);
  cmd.ForBoard(board)
      .Set(port_record::kWordIndex, index)
      .Set(port_record::kWordRefreshStamp, static_cast<std::uint32_t>(ReadBoardWord(vrk_refresh_timer[board])));
  return RunPortQuery(q, cmd, nullptr, attributes);
}

/* The 15 counters in the order of the record. */
constexpr HBA_INT64 HBA_PORTSTATISTICS::*kCounters[] = {
    &HBA_PORTSTATISTICS::SecondsSinceLastReset, &HBA_PORTSTATISTICS::TxFrames,
    &HBA_PORTSTATISTICS::TxWords, &HBA_PORTSTATISTICS::RxFrames, &HBA_PORTSTATISTICS::RxWords,
    &HBA_PORTSTATISTICS::LIPCount, &HBA_PORTSTATISTICS::NOSCount, &HBA_PORTSTATISTICS::ErrorFrames,
    &HBA_PORTSTATISTICS::DumpedFrames, &HBA_PORTSTATISTICS::LinkFailureCount,
    &HBA_PORTSTATISTICS::LossOfSyncCount, &HBA_PORTSTATISTICS::LossOfSignalCount,
    &HBA_PORTSTATISTICS::PrimitiveSeqProtocolErrCount, &HBA_PORTSTATISTICS::InvalidTxWordCount,
    &HBA_PORTSTATISTICS::InvalidCRCCount};
static_assert(std::size(kCounters) == statistics_record::kCounters);

HBA_PORTSTATISTICS StatisticsFromWire(const std::uint8_t* r) {
  HBA_PORTSTATISTICS s;
  for (std::size_t i = 0; i < std::size(kCounters); ++i) s.*kCounters[i] = Load(r, statistics_record::Counter(i));
  return s;
}

/* Each counter less the baseline's, with 64-bit wrap-around. */
void SubtractBaseline(HBA_PORTSTATISTICS* s, const HBA_PORTSTATISTICS& base) {
  for (auto field : kCounters)
    s->*field = static_cast<HBA_INT64>(static_cast<std::uint64_t>(s->*field) -
                                       static_cast<std::uint64_t>(base.*field));
}

/* HBA_MGMTINFO and its 44-byte wire form; the reserved field is not copied. */
void MgmtInfoFromWire(const std::uint8_t* w, HBA_MGMTINFO* m) {
  using namespace mgmt_info_record;
  LoadBytes(m->wwn.wwn, w, kWwn);
  m->unittype = Load(w, kUnitType);
  m->PortId = Load(w, kPortId);
  m->NumberOfAttachedNodes = Load(w, kAttachedNodes);
  m->IPVersion = Load(w, kIpVersion);
  m->UDPPort = Load(w, kUdpPort);
  LoadBytes(m->IPAddress, w, kIpAddress);
  m->TopologyDiscoveryFlags = Load(w, kTopologyDiscoveryFlags);
}

void MgmtInfoToWire(const HBA_MGMTINFO* m, std::uint8_t* w) {
  using namespace mgmt_info_record;
  StoreBytes(w, kWwn, m->wwn.wwn);
  Store(w, kUnitType, m->unittype);
  Store(w, kPortId, m->PortId);
  Store(w, kAttachedNodes, m->NumberOfAttachedNodes);
  Store(w, kIpVersion, m->IPVersion);
  Store(w, kUdpPort, m->UDPPort);
  StoreBytes(w, kIpAddress, m->IPAddress);
  Store(w, kTopologyDiscoveryFlags, m->TopologyDiscoveryFlags);
}

/* Target mapping entry i of the driver's reply (count word first). */
HBA_FCPSCSIENTRY MappingEntry(const std::uint8_t* reply, std::size_t i) {
  using namespace target_mapping;
  const std::uint8_t* e = reply + kEntriesAt + i * kEntryBytes;
  HBA_FCPSCSIENTRY m;
  LoadBytes(m.ScsiId.OSDeviceName, e, kOsDeviceName);
  m.ScsiId.ScsiBusNumber = Load(e, kScsiBusNumber);
  m.ScsiId.ScsiTargetNumber = Load(e, kScsiTargetNumber);
  m.ScsiId.ScsiOSLun = Load(e, kScsiOsLun);
  m.FcpId.FcId = Load(e, kFcId);
  LoadBytes(m.FcpId.NodeWWN.wwn, e, kNodeWwn);
  LoadBytes(m.FcpId.PortWWN.wwn, e, kPortWwn);
  m.FcpId.FcpLun = Load(e, kFcpLun);
  return m;
}

/* The device identifier of one LUN into its LUID: the first designation
 * descriptor of page 0x83 when it is of the LUN's own association and of a
 * type up to 3. The copy is bounded by the LUID, the page bytes returned and
 * the page buffer. */
void FillLuid(int board, HBA_FCPSCSIENTRYV2* entry) {
  std::uint8_t page[kLuidPageBytes] = {};
  std::uint8_t sense[kLuidSenseBytes] = {};
  std::uint32_t length = kLuidPageAsked, senseLength = sizeof sense;
  HBA_NAME target;
  std::memcpy(target.wwn, entry->FcpId.PortWWN.wwn, sizeof target.wwn);
  using namespace device_id_page;
  if (SendScsiInquiry(board, &target, entry->FcpId.FcpLun, 1, kPage, page, &length, sense,
                      &senseLength) != VRK_SUCCESS)
    return;
  if (length == 0 || senseLength != 0 || length < kMinBytes) return;
  const std::uint8_t kind = Load(page, kKind);
  if (((kind >> 4) & 3) != 0 || (kind & 0x0F) > 3) return;
  const std::size_t returned = std::min<std::size_t>(length, sizeof page);
  const std::size_t n = std::min({std::size_t{Load(page, kDesignatorLength)} + kDescriptorHeaderBytes,
                                  sizeof entry->LUID.buffer, returned - kFirstDescriptor});
  std::memcpy(entry->LUID.buffer, page + kFirstDescriptor, n);
}

/* The binding entries reach the caller as the driver laid them out. */
static_assert(sizeof(FcpBindListEntry) == bind_list::kEntryBytes);
static_assert(offsetof(FcpBindListEntry, did) == bind_list::kDid.at);
static_assert(offsetof(FcpBindListEntry, wwnn) == bind_list::kWwnn.at);
static_assert(offsetof(FcpBindListEntry, wwpn) == bind_list::kWwpn.at);
static_assert(offsetof(FcpBindListEntry, flags) == bind_list::kFlags.at);

/* The FCP command block of the SCSI queries: FCP_LUN, read data, the CDB,
 * FCP_DL the response length. */
struct FcpBlock {
  std::uint8_t bytes[fcp_cmnd::kBytes] = {};
  FcpBlock(const void* lun, std::uint32_t length) {
    std::memcpy(At(bytes, fcp_cmnd::kLun), lun, fcp_cmnd::kLun.size);
    Store(bytes, fcp_cmnd::kDirection, fcp_cmnd::kReadData);
    Store(bytes, fcp_cmnd::kDataLength, length);
  }
  std::uint8_t* cdb() { return At(bytes, fcp_cmnd::kCdb); }
};

FcpBlock InquiryBlock(std::uint64_t lun, std::uint8_t evpd, std::uint32_t page, std::uint32_t length) {
  FcpBlock b(&lun, length);
  Store(b.cdb(), cdb::kOpcode, cdb::kInquiry);
  Store(b.cdb(), cdb::kInquiryEvpd, evpd);
  if (evpd != 0) Store(b.cdb(), cdb::kInquiryPage, static_cast<std::uint8_t>(page));
  /* A buffer of 256 or more asks for the most the byte holds, never for its
   * length's low byte (0 for 256). */
  Store(b.cdb(), cdb::kInquiryLength, static_cast<std::uint8_t>(std::min(length, cdb::kInquiryMaxLength)));
  return b;
}

FcpBlock ReadCapacityBlock(const void* lun, std::uint32_t length) {
  FcpBlock b(lun, length);
  Store(b.cdb(), cdb::kOpcode, cdb::kReadCapacity10);
  return b;
}

FcpBlock ReportLunsBlock(std::uint32_t length) {
  const std::uint64_t lun0 = 0;
  FcpBlock b(&lun0, length);
  Store(b.cdb(), cdb::kOpcode, cdb::kReportLuns);
  Store(b.cdb(), cdb::kReportLunsLength, length);
  return b;
}

/* The destination of a CT request by its GS_TYPE byte: the well-known
 * servers 0xFA-0xFD, any other the name server. */
std::uint32_t CtDestination(std::uint8_t gsType) {
  return gsType >= 0xFA && gsType <= 0xFD ? ct_request::kWellKnownMask | gsType : ct_request::kNameServer;
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" HBA_STATUS GetAdapterAttributes(int board, HBA_ADAPTERATTRIBUTES* attributes) {
  if (!ValidBoard(board) || attributes == nullptr) return kError;
  using namespace adapter_record;
  std::uint8_t r[kBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_ADAPTERATTRIBUTES, "GetAdapterAttributes");
  cmd.ForBoard(board);
  if (!cmd.Send(r)) return kError;
  HBA_ADAPTERATTRIBUTES& a = *attributes;
  LoadBytes(a.Manufacturer, r, kManufacturer);
  LoadBytes(a.SerialNumber, r, kSerialNumber);
  LoadBytes(a.Model, r, kModel);
  LoadBytes(a.ModelDescription, r, kModelDescription);
  LoadBytes(a.NodeWWN.wwn, r, kNodeWwn);
  LoadBytes(a.NodeSymbolicName, r, kNodeSymbolicName);
  LoadBytes(a.HardwareVersion, r, kHardwareVersion);
  LoadBytes(a.DriverVersion, r, kDriverVersion);
  LoadBytes(a.OptionROMVersion, r, kOptionRomVersion);
  LoadBytes(a.FirmwareVersion, r, kFirmwareVersion);
  a.VendorSpecificID = Load(r, kVendorSpecificId);
  a.NumberOfPorts = Load(r, kNumberOfPorts);
  LoadBytes(a.DriverName, r, kDriverName);
  return kOk;
}

extern "C" HBA_STATUS GetAdapterPortAttributes(int board, std::uint32_t /*portIndex*/,
                                               HBA_PORTATTRIBUTES* attributes) {
  if (!ValidBoard(board) || attributes == nullptr) return kError;
  static constexpr PortQuery q{BRFC_MGMT_HBA_PORTATTRIBUTES, "GetAdapterPortAttributes", 0, kError, false};
  DriverCommand cmd(q.callback, q.function);
  cmd.ForBoard(board);
  return RunPortQuery(q, cmd, nullptr, attributes);
}

extern "C" HBA_STATUS GetPortAttributesByIndex(int board, std::uint32_t /*portIndex*/,
                                               std::uint32_t index, HBA_PORTATTRIBUTES* attributes) {
  static constexpr PortQuery q{BRFC_MGMT_HBA_INDEXPORTATTRIBUTES, "GetPortAttributesByIndex",
                               kDriverTooSmall, kIllegalIndex, true};
  return IndexedPortQuery(q, board, index, attributes);
}

extern "C" HBA_STATUS GetDiscoveredPortAttributes(int board, std::uint32_t /*portIndex*/,
                                                  std::uint32_t discoveredIndex,
                                                  HBA_PORTATTRIBUTES* attributes) {
  static constexpr PortQuery q{BRFC_MGMT_HBA_DISCPORTATTRIBUTES, "GetDiscoveredPortAttributes",
                               kDriverNotFound, kIllegalIndex, true};
  return IndexedPortQuery(q, board, discoveredIndex, attributes);
}

extern "C" HBA_STATUS GetPortAttributesByWWN(int board, const HBA_WWN* portWWN,
                                             HBA_PORTATTRIBUTES* attributes) {
  if (!ValidBoard(board) || portWWN == nullptr || attributes == nullptr) return kError;
  static constexpr PortQuery q{BRFC_MGMT_HBA_WWPNPORTATTRIBUTES, "GetPortAttributesByWWN",
                               kDriverNotFound, kIllegalWwn, false};
  std::uint8_t request[port_identifier::kBytes] = {};
  StoreBytes(request, port_identifier::kPortName, portWWN->wwn);
  DriverCommand cmd(q.callback, q.function);
  cmd.ForBoard(board);
  return RunPortQuery(q, cmd, request, attributes);
}

extern "C" HBA_STATUS GetPortStatistics(int board, std::uint32_t portIndex,
                                        HBA_PORTSTATISTICS* statistics) {
  if (!ValidBoard(board) || statistics == nullptr) return kError;
  std::uint8_t r[statistics_record::kBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_PORTSTATISTICS, "GetPortStatistics");
  cmd.ForBoard(board);
  if (!cmd.Send(r)) return kError;
  HBA_PORTSTATISTICS now = StatisticsFromWire(r);
  if (portIndex == VRK_STATISTICS_RESET_FORM) {
    /* All ones: the driver does not keep the counter. */
    for (HBA_INT64* c : {&now.LIPCount, &now.NOSCount, &now.DumpedFrames})
      if (*c == -1) *c = 0;
    *statistics = now;
    return kOk;
  }
  SubtractBaseline(&now, vrk_rststatistics[board]);
  *statistics = now;
  return kOk;
}

extern "C" HBA_STATUS ResetStatistics(int board) {
  if (!ValidBoard(board)) return kError;
  return GetPortStatistics(board, VRK_STATISTICS_RESET_FORM, &vrk_rststatistics[board]);
}

extern "C" HBA_STATUS RefreshInformation(int board) {
  if (!ValidBoard(board)) return kError;
  DriverCommand cmd(BRFC_MGMT_HBA_REFRESHINFO, "RefreshInformation");
  cmd.ForBoard(board);
  if (!cmd.Send()) return kError;
  WriteBoardWord(vrk_refresh_timer[board], static_cast<std::int32_t>(cmd.Word(refresh_info::kWordStamp)));
  return kOk;
}

extern "C" HBA_STATUS GetRNIDMgmtInfo(int board, HBA_MGMTINFO* info) {
  if (!ValidBoard(board) || info == nullptr) return kError;
  std::uint8_t w[mgmt_info_record::kBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_GETMGMTINFO, "GetRNIDMgmtInfo");
  cmd.ForBoard(board);
  if (!cmd.Send(w)) return kError;
  MgmtInfoFromWire(w, info);
  return kOk;
}

extern "C" HBA_STATUS SetRNIDMgmtInfo(int board, const HBA_MGMTINFO* info) {
  if (!ValidBoard(board) || info == nullptr) return kError;
  std::uint8_t w[mgmt_info_record::kBytes] = {};
  MgmtInfoToWire(info, w);
  DriverCommand cmd(BRFC_MGMT_HBA_SETMGMTINFO, "SetRNIDMgmtInfo");
  cmd.ForBoard(board);
  return cmd.Send(w) ? kOk : kError;
}

extern "C" HBA_STATUS SendRNID(int board, const HBA_WWN* wwn, std::uint32_t wwnType,
                               void* response, std::uint32_t* length) {
  if (!ValidBoard(board) || wwn == nullptr || length == nullptr) return kError;
  std::uint8_t request[port_identifier::kBytes] = {};
  if (wwnType == 1) StoreBytes(request, port_identifier::kPortName, wwn->wwn);
  if (wwnType == 0) StoreBytes(request, port_identifier::kNodeName, wwn->wwn);
  std::uint8_t reply[rnid_reply::kBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_RNID, "SendRNID");
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, rnid_reply::kBytes).Set(rnid_reply::kWordNameType, wwnType);
  if (!cmd.Send(request, reply)) return kError;
  const std::uint32_t n = cmd.Word(VRK_CMD_WORD_LENGTH_BACK);
  if (n > *length) {
    *length = n;
    return kMoreData;
  }
  const std::size_t copied = std::min<std::size_t>(n, sizeof reply);
  if (response == nullptr && copied > 0) return kError;
  if (copied > 0) std::memcpy(response, reply, copied);
  *length = static_cast<std::uint32_t>(copied);
  return kOk;
}

extern "C" HBA_STATUS GetEventBuffer(int board, HBA_EVENTINFO* events, std::uint32_t* count) {
  if (!ValidBoard(board) || count == nullptr || (events == nullptr && *count > 0)) return kError;
  using namespace event_record;
  std::uint8_t reply[kBufferBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_GETEVENT, "GetEventBuffer");
  cmd.ForBoard(board).Set(kWordCount, *count);
  if (!cmd.Send(reply)) return kError;
  EventMissedCount = cmd.Word(kWordMissed);
  const std::size_t n = std::min<std::size_t>({cmd.Word(kWordDelivered), *count, kMaxEvents});
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* e = reply + i * kBytes;
    events[i].EventCode = Load(e, kCode);
    for (std::size_t k = 0; k < kDataWords; ++k) events[i].Event.Pty_EventInfo.PtyData[k] = Load(e, Data(k));
  }
  *count = static_cast<std::uint32_t>(n);
  return kOk;
}

extern "C" HBA_STATUS GetFcpBindList(int board, FcpBindList* list) {
  if (!ValidBoard(board) || list == nullptr) return kError;
  using namespace bind_list;
  WorkBuffer reply(kBytes);
  if (!reply) return kNoMemory;
  DriverCommand cmd(BRFC_MGMT_LIST_BIND, "GetFcpBindList");
  cmd.ForBoard(board).Set(kWordReplyBytes, kBytes).Set(kWordCapacity, list->count);
  if (!cmd.Send(reply.data())) {
    if (cmd.InvokeResult() == 0) list->count = cmd.Word(kWordDriverCount);
    return kError;
  }
  /* The count word is the driver's number of entries; the caller's record
   * gets the entries that fit its count. */
  const std::uint32_t total = Load(reply.data(), kCount);
  const std::size_t n = std::min<std::size_t>({total, list->count, kMaxEntries});
  if (n > 0) std::memcpy(list->entry, reply.data() + kEntriesAt, n * kEntryBytes);
  list->count = total;
  return kOk;
}

extern "C" int AddBind(int, char, const void*, std::uint32_t) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int DelBind(int, char, const void*, std::uint32_t) { return VRK_ERR_NOT_SUPPORTED; }

extern "C" HBA_STATUS GetFcpPersistentBinding(int /*board*/, std::uint32_t* count) {
  if (count == nullptr) return kError;
  *count = 0;
  return kOk;
}

extern "C" HBA_STATUS GetFcpTargetMapping(int board, HBA_FCPTARGETMAPPING* mapping) {
  if (!ValidBoard(board) || mapping == nullptr) return kError;
  const std::uint32_t capacity = mapping->NumberOfEntries;
  using namespace target_mapping;
  WorkBuffer reply(kBytes);
  if (!reply) return kNoMemory;
  DriverCommand cmd(BRFC_MGMT_HBA_FCPTARGETMAPPING, "GetFcpTargetMapping");
  cmd.ForBoard(board).Set(kWordCapacity, std::min<std::uint32_t>(capacity, kMaxEntries));
  HBA_STATUS result = kOk;
  if (!cmd.Send(reply.data())) result = cmd.Status() == kDriverTooSmall ? kMoreData : kError;
  const std::uint32_t total = cmd.Word(kWordTotal);
  if (capacity < total) {
    mapping->NumberOfEntries = total;
    return kMoreData;
  }
  const std::size_t n = std::min<std::size_t>(total, kMaxEntries);
  mapping->NumberOfEntries = result == kOk ? static_cast<std::uint32_t>(n) : total;
  if (result == kOk)
    for (std::size_t i = 0; i < n; ++i) mapping->entry[i] = MappingEntry(reply.data(), i);
  return result;
}

extern "C" HBA_STATUS VRK_GetFcpTargetMappingV2(int board, const HBA_WWN* portWWN,
                                                HBA_FCPTARGETMAPPINGV2* mapping) {
  if (!ValidBoard(board) || portWWN == nullptr || mapping == nullptr) return kError;
  HBA_PORTATTRIBUTES port{};
  if (GetAdapterPortAttributes(board, 0, &port) != kOk) return kError;
  if (std::memcmp(port.PortWWN.wwn, portWWN->wwn, sizeof portWWN->wwn) != 0) return kIllegalWwn;

  /* The V1 list is asked with the caller's whole capacity; its room is
   * bounded by the driver's reply, which never holds more than 1024
   * entries, so GetFcpTargetMapping never copies past it. */
  const std::uint32_t capacity = mapping->NumberOfEntries;
  const std::size_t room = std::min<std::size_t>(capacity, target_mapping::kMaxEntries);
  const std::size_t bytes = sizeof(HBA_FCPTARGETMAPPING) + sizeof(HBA_FCPSCSIENTRY) * (room > 0 ? room - 1 : 0);
  WorkBuffer v1buffer(bytes);
  if (!v1buffer) return kError;
  auto* v1 = reinterpret_cast<HBA_FCPTARGETMAPPING*>(v1buffer.data());
  v1->NumberOfEntries = capacity;
  const HBA_STATUS r = GetFcpTargetMapping(board, v1);
  if (r == kMoreData) {
    mapping->NumberOfEntries = v1->NumberOfEntries;
    return kMoreData;
  }
  if (r != kOk) return kError;
  mapping->NumberOfEntries = v1->NumberOfEntries;
  for (std::uint32_t i = 0; i < v1->NumberOfEntries; ++i) {
    HBA_FCPSCSIENTRYV2& e = mapping->entry[i];
    e.ScsiId = v1->entry[i].ScsiId;
    e.FcpId = v1->entry[i].FcpId;
    FillLuid(board, &e);
  }
  return kOk;
}

extern "C" int VRK_SendScsiInquiryByWWN(int board, const HBA_NAME* localPort,
                                        const HBA_NAME* targetPort, std::uint64_t lun,
                                        std::uint8_t evpd, std::uint32_t page, void* response,
                                        std::uint32_t* length, void* sense,
                                        std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  FcpBlock b = InquiryBlock(lun, evpd, page, *length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int VRK_SendReadCapacityByWWN(int board, const HBA_NAME* localPort,
                                         const HBA_NAME* targetPort, std::uint32_t lun,
                                         void* response, std::uint32_t* length, void* sense,
                                         std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  const std::uint32_t lunWords[2] = {lun, 0};
  FcpBlock b = ReadCapacityBlock(lunWords, *length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int VRK_SendReportLUNsByWWN(int board, const HBA_NAME* localPort,
                                       const HBA_NAME* targetPort, void* response,
                                       std::uint32_t* length, void* sense,
                                       std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  FcpBlock b = ReportLunsBlock(*length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int SendScsiInquiry(int board, const HBA_NAME* targetPort, std::uint64_t lun,
                               std::uint8_t evpd, std::uint32_t page, void* response,
                               std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  FcpBlock b = InquiryBlock(lun, evpd, page, *length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" int SendReadCapacity(int board, const HBA_NAME* targetPort, std::uint64_t lun,
                                void* response, std::uint32_t* length, void* sense,
                                std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  FcpBlock b = ReadCapacityBlock(&lun, *length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" int SendReportLUNs(int board, const HBA_NAME* targetPort, void* response,
                              std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  FcpBlock b = ReportLunsBlock(*length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" HBA_STATUS SendCTPassThru(int board, const void* request, std::uint32_t requestLength,
                                     void* response, std::uint32_t* responseLength) {
  if (request == nullptr || requestLength < ct_request::kGsType.end() || responseLength == nullptr)
    return kError;
  const std::uint8_t gsType = Load(request, ct_request::kGsType);
  const int n = GetCTInfo(board, CtDestination(gsType), request, requestLength, response, *responseLength);
  if (n < 1) return kError;
  /* GetCTInfo copied the bytes that fit; the count received, which may be
   * above the buffer's length, tells the caller what it did not get. */
  *responseLength = static_cast<std::uint32_t>(n);
  return kOk;
}
