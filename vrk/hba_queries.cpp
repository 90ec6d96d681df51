/* Port and adapter queries in the HBA API's shape. The driver's replies are
 * its 32-bit wire layouts; each is read at its offsets and converted field
 * by field into the HBA API header's records. */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "driver_command.h"
#include "vrk/hba_queries.h"
#include "vrk/passthru.h"
#include "vrk/setup.h"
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
constexpr HBA_STATUS kNoMemory = 12;

constexpr std::uint32_t kNoSuchPort = 0xBAD0003;
constexpr std::uint32_t kTooSmall = 0xBAD005D;

/* Driver port record (490 bytes, packed). */
constexpr std::size_t kPortRecordBytes = 490;
constexpr std::size_t kOsDeviceNameBytes = 114;
/* Port identifier request (28 bytes): a WWN at 8 (or 16). */
constexpr std::size_t kPortIdBytes = 28;
constexpr std::size_t kAdapterRecordBytes = 2192;
constexpr std::size_t kStatisticsBytes = 120;
constexpr std::size_t kMgmtInfoBytes = 44;
constexpr std::size_t kRnidReplyBytes = 64;
constexpr std::size_t kMaxEvents = 32, kEventBytes = 20;
/* Binding list reply: u32 count + up to 4096 entries of 32 bytes. */
constexpr std::size_t kBindListBytes = 131076, kBindEntryBytes = 32, kMaxBindings = 4096;
/* Target mapping reply: u32 count + up to 1024 entries of 296 bytes. */
constexpr std::size_t kMappingBytes = 303108, kMappingEntryBytes = 296, kMaxMappings = 1024;
/* V2 device identifiers: INQUIRY page 0x83 into 256 bytes, 255 asked. */
constexpr std::size_t kLuidPageBytes = 256;
constexpr std::uint32_t kLuidPageAsked = 255;
constexpr std::size_t kLuidSenseBytes = 64;

/* The driver's port record, field by field, into the HBA API's; the bytes of
 * OSDeviceName past the driver's 114 keep what the caller had. */
void ConvertPort(const std::uint8_t* r, HBA_PORTATTRIBUTES* a) {
  std::memcpy(a->NodeWWN.wwn, r + 0, 8);
  std::memcpy(a->PortWWN.wwn, r + 8, 8);
  a->PortFcId = LoadLE<std::uint32_t>(r, 16);
  a->PortType = LoadLE<std::uint32_t>(r, 20);
  a->PortState = LoadLE<std::uint32_t>(r, 24);
  a->PortSupportedClassofService = LoadLE<std::uint32_t>(r, 28);
  std::memcpy(a->PortSupportedFc4Types.bits, r + 32, 32);
  std::memcpy(a->PortActiveFc4Types.bits, r + 64, 32);
  std::memcpy(a->PortSymbolicName, r + 96, 256);
  std::memcpy(a->OSDeviceName, r + 352, kOsDeviceNameBytes);
  a->PortSupportedSpeed = LoadLE<std::uint32_t>(r, 466);
  a->PortSpeed = LoadLE<std::uint32_t>(r, 470);
  a->PortMaxFrameSize = LoadLE<std::uint32_t>(r, 474);
  std::memcpy(a->FabricName.wwn, r + 478, 8);
  a->NumberofDiscoveredPorts = LoadLE<std::uint32_t>(r, 486);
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
  std::uint8_t record[kPortRecordBytes] = {};
  if (!cmd.Send(record, request))
    return q.notFound != 0 && cmd.Status() == q.notFound ? q.notFoundResult : kError;
  if (q.staleTest && LoadLE<std::uint32_t>(record, 16) == 0xFFFFFFFF) return kStaleData;
  ConvertPort(record, attributes);
  return kOk;
}

HBA_STATUS IndexedPortQuery(const PortQuery& q, int board, std::uint32_t index,
                            HBA_PORTATTRIBUTES* attributes) {
  if (!ValidBoard(board) || attributes == nullptr) return kError;
  DriverCommand cmd(q.callback, q.function);
  cmd.ForBoard(board).Set(1, index).Set(4, static_cast<std::uint32_t>(vrk_refresh_timer[board]));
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
static_assert(std::size(kCounters) * 8 == kStatisticsBytes);

HBA_PORTSTATISTICS StatisticsFromWire(const std::uint8_t* r) {
  HBA_PORTSTATISTICS s;
  for (std::size_t i = 0; i < std::size(kCounters); ++i) s.*kCounters[i] = LoadLE<HBA_INT64>(r, 8 * i);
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
  std::memcpy(m->wwn.wwn, w + 0, 8);
  m->unittype = LoadLE<std::uint32_t>(w, 8);
  m->PortId = LoadLE<std::uint32_t>(w, 12);
  m->NumberOfAttachedNodes = LoadLE<std::uint32_t>(w, 16);
  m->IPVersion = LoadLE<std::uint16_t>(w, 20);
  m->UDPPort = LoadLE<std::uint16_t>(w, 22);
  std::memcpy(m->IPAddress, w + 24, 16);
  m->TopologyDiscoveryFlags = LoadLE<std::uint16_t>(w, 42);
}

void MgmtInfoToWire(const HBA_MGMTINFO* m, std::uint8_t* w) {
  std::memcpy(w + 0, m->wwn.wwn, 8);
  StoreLE<std::uint32_t>(w, 8, m->unittype);
  StoreLE<std::uint32_t>(w, 12, m->PortId);
  StoreLE<std::uint32_t>(w, 16, m->NumberOfAttachedNodes);
  StoreLE<std::uint16_t>(w, 20, m->IPVersion);
  StoreLE<std::uint16_t>(w, 22, m->UDPPort);
  std::memcpy(w + 24, m->IPAddress, 16);
  StoreLE<std::uint16_t>(w, 42, m->TopologyDiscoveryFlags);
}

/* Target mapping entry i of the driver's reply (count word first). */
HBA_FCPSCSIENTRY MappingEntry(const std::uint8_t* reply, std::size_t i) {
  const std::uint8_t* e = reply + 4 + i * kMappingEntryBytes;
  HBA_FCPSCSIENTRY m;
  std::memcpy(m.ScsiId.OSDeviceName, e + 0, 256);
  m.ScsiId.ScsiBusNumber = LoadLE<std::uint32_t>(e, 256);
  m.ScsiId.ScsiTargetNumber = LoadLE<std::uint32_t>(e, 260);
  m.ScsiId.ScsiOSLun = LoadLE<std::uint32_t>(e, 264);
  m.FcpId.FcId = LoadLE<std::uint32_t>(e, 268);
  std::memcpy(m.FcpId.NodeWWN.wwn, e + 272, 8);
  std::memcpy(m.FcpId.PortWWN.wwn, e + 280, 8);
  m.FcpId.FcpLun = LoadLE<HBA_UINT64>(e, 288);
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
  std::memcpy(target.wwn, entry->FcpId.PortWWN.wwn, 8);
  if (SendScsiInquiry(board, &target, entry->FcpId.FcpLun, 1, 0x83, page, &length, sense,
                      &senseLength) != 0)
    return;
  if (length == 0 || senseLength != 0 || length < 8) return;
  const std::uint8_t kind = page[5];
  if (((kind >> 4) & 3) != 0 || (kind & 0x0F) > 3) return;
  const std::size_t returned = std::min<std::size_t>(length, sizeof page);
  const std::size_t n = std::min({std::size_t{page[7]} + 4, sizeof entry->LUID.buffer, returned - 4});
  std::memcpy(entry->LUID.buffer, page + 4, n);
}

/* The FCP command block of the SCSI queries: FCP_LUN, read data, the CDB,
 * FCP_DL the response length. */
struct FcpBlock {
  std::uint8_t bytes[VRK_FCP_CMND_BYTES] = {};
  FcpBlock(const void* lun, std::uint32_t length) {
    std::memcpy(bytes, lun, 8);
    bytes[11] = 2;
    StoreBE(bytes, 28, length);
  }
  std::uint8_t* cdb() { return bytes + 12; }
};

FcpBlock InquiryBlock(std::uint64_t lun, std::uint8_t evpd, std::uint32_t page, std::uint32_t length) {
  FcpBlock b(&lun, length);
  b.cdb()[0] = 0x12;
  b.cdb()[1] = evpd;
  if (evpd != 0) b.cdb()[2] = static_cast<std::uint8_t>(page);
  b.cdb()[4] = static_cast<std::uint8_t>(length);
  return b;
}

FcpBlock ReadCapacityBlock(const void* lun, std::uint32_t length) {
  FcpBlock b(lun, length);
  b.cdb()[0] = 0x25;
  return b;
}

FcpBlock ReportLunsBlock(std::uint32_t length) {
  const std::uint64_t lun0 = 0;
  FcpBlock b(&lun0, length);
  b.cdb()[0] = 0xA0;
  StoreBE(b.cdb(), 6, length);
  return b;
}

/* The destination of a CT request by its GS_TYPE byte. */
std::uint32_t CtDestination(std::uint8_t gsType) {
  return gsType >= 0xFA && gsType <= 0xFD ? 0xFFFF00u | gsType : 0xFFFFFCu;
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" HBA_STATUS GetAdapterAttributes(int board, HBA_ADAPTERATTRIBUTES* attributes) {
  if (!ValidBoard(board) || attributes == nullptr) return kError;
  std::uint8_t r[kAdapterRecordBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_ADAPTERATTRIBUTES, "GetAdapterAttributes");
  cmd.ForBoard(board);
  if (!cmd.Send(r)) return kError;
  HBA_ADAPTERATTRIBUTES& a = *attributes;
  std::memcpy(a.Manufacturer, r + 0, 64);
  std::memcpy(a.SerialNumber, r + 64, 64);
  std::memcpy(a.Model, r + 128, 256);
  std::memcpy(a.ModelDescription, r + 384, 256);
  std::memcpy(a.NodeWWN.wwn, r + 640, 8);
  std::memcpy(a.NodeSymbolicName, r + 648, 256);
  std::memcpy(a.HardwareVersion, r + 904, 256);
  std::memcpy(a.DriverVersion, r + 1160, 256);
  std::memcpy(a.OptionROMVersion, r + 1416, 256);
  std::memcpy(a.FirmwareVersion, r + 1672, 256);
  a.VendorSpecificID = LoadLE<std::uint32_t>(r, 1928);
  a.NumberOfPorts = LoadLE<std::uint32_t>(r, 1932);
  std::memcpy(a.DriverName, r + 1936, 256);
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
                               kTooSmall, kIllegalIndex, true};
  return IndexedPortQuery(q, board, index, attributes);
}

extern "C" HBA_STATUS GetDiscoveredPortAttributes(int board, std::uint32_t /*portIndex*/,
                                                  std::uint32_t discoveredIndex,
                                                  HBA_PORTATTRIBUTES* attributes) {
  static constexpr PortQuery q{BRFC_MGMT_HBA_DISCPORTATTRIBUTES, "GetDiscoveredPortAttributes",
                               kNoSuchPort, kIllegalIndex, true};
  return IndexedPortQuery(q, board, discoveredIndex, attributes);
}

extern "C" HBA_STATUS GetPortAttributesByWWN(int board, const HBA_WWN* portWWN,
                                             HBA_PORTATTRIBUTES* attributes) {
  if (!ValidBoard(board) || portWWN == nullptr || attributes == nullptr) return kError;
  static constexpr PortQuery q{BRFC_MGMT_HBA_WWPNPORTATTRIBUTES, "GetPortAttributesByWWN",
                               kNoSuchPort, kIllegalWwn, false};
  std::uint8_t request[kPortIdBytes] = {};
  std::memcpy(request + 8, portWWN->wwn, 8);
  DriverCommand cmd(q.callback, q.function);
  cmd.ForBoard(board);
  return RunPortQuery(q, cmd, request, attributes);
}

extern "C" HBA_STATUS GetPortStatistics(int board, std::uint32_t portIndex,
                                        HBA_PORTSTATISTICS* statistics) {
  if (!ValidBoard(board) || statistics == nullptr) return kError;
  std::uint8_t r[kStatisticsBytes] = {};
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
  vrk_refresh_timer[board] = static_cast<std::int32_t>(cmd.Word(4));
  return kOk;
}

extern "C" HBA_STATUS GetRNIDMgmtInfo(int board, HBA_MGMTINFO* info) {
  if (!ValidBoard(board) || info == nullptr) return kError;
  std::uint8_t w[kMgmtInfoBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_GETMGMTINFO, "GetRNIDMgmtInfo");
  cmd.ForBoard(board);
  if (!cmd.Send(w)) return kError;
  MgmtInfoFromWire(w, info);
  return kOk;
}

extern "C" HBA_STATUS SetRNIDMgmtInfo(int board, const HBA_MGMTINFO* info) {
  if (!ValidBoard(board) || info == nullptr) return kError;
  std::uint8_t w[kMgmtInfoBytes] = {};
  MgmtInfoToWire(info, w);
  DriverCommand cmd(BRFC_MGMT_HBA_SETMGMTINFO, "SetRNIDMgmtInfo");
  cmd.ForBoard(board);
  return cmd.Send(w) ? kOk : kError;
}

extern "C" HBA_STATUS SendRNID(int board, const HBA_WWN* wwn, std::uint32_t wwnType,
                               void* response, std::uint32_t* length) {
  if (!ValidBoard(board) || wwn == nullptr || length == nullptr) return kError;
  std::uint8_t request[kPortIdBytes] = {};
  if (wwnType == 1) std::memcpy(request + 8, wwn->wwn, 8);
  if (wwnType == 0) std::memcpy(request + 16, wwn->wwn, 8);
  std::uint8_t reply[kRnidReplyBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_RNID, "SendRNID");
  cmd.ForBoard(board).Set(2, kRnidReplyBytes).Set(5, wwnType);
  if (!cmd.Send(request, reply)) return kError;
  const std::uint32_t n = cmd.Word(3);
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
  std::uint8_t reply[kMaxEvents * kEventBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_GETEVENT, "GetEventBuffer");
  cmd.ForBoard(board).Set(2, *count);
  if (!cmd.Send(reply)) return kError;
  EventMissedCount = cmd.Word(4);
  const std::size_t n = std::min<std::size_t>({cmd.Word(3), *count, kMaxEvents});
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* e = reply + i * kEventBytes;
    events[i].EventCode = LoadLE<std::uint32_t>(e, 0);
    for (int k = 0; k < 4; ++k) events[i].Event.Pty_EventInfo.PtyData[k] = LoadLE<std::uint32_t>(e, 4 + 4 * k);
  }
  *count = static_cast<std::uint32_t>(n);
  return kOk;
}

extern "C" HBA_STATUS GetFcpBindList(int board, FcpBindList* list) {
  if (!ValidBoard(board) || list == nullptr) return kError;
  WorkBuffer reply(kBindListBytes);
  if (!reply) return kNoMemory;
  DriverCommand cmd(BRFC_MGMT_LIST_BIND, "GetFcpBindList");
  cmd.ForBoard(board).Set(2, kBindListBytes).Set(4, list->count);
  if (!cmd.Send(reply.data())) {
    if (cmd.InvokeResult() == 0) list->count = cmd.Word(1);
    return kError;
  }
  /* The count word is the driver's number of entries; the caller's record
   * gets the entries that fit its count. */
  const std::uint32_t total = LoadLE<std::uint32_t>(reply.data(), 0);
  const std::size_t n = std::min<std::size_t>({total, list->count, kMaxBindings});
  if (n > 0) std::memcpy(list->entry, reply.data() + 4, n * kBindEntryBytes);
  list->count = total;
  return kOk;
}

extern "C" int AddBind(int, char, const void*, std::uint32_t) { return 2; }
extern "C" int DelBind(int, char, const void*, std::uint32_t) { return 2; }

extern "C" HBA_STATUS GetFcpPersistentBinding(int /*board*/, std::uint32_t* count) {
  if (count == nullptr) return kError;
  *count = 0;
  return kOk;
}

extern "C" HBA_STATUS GetFcpTargetMapping(int board, HBA_FCPTARGETMAPPING* mapping) {
  if (!ValidBoard(board) || mapping == nullptr) return kError;
  const std::uint32_t capacity = mapping->NumberOfEntries;
  WorkBuffer reply(kMappingBytes);
  if (!reply) return kNoMemory;
  DriverCommand cmd(BRFC_MGMT_HBA_FCPTARGETMAPPING, "GetFcpTargetMapping");
  cmd.ForBoard(board).Set(2, std::min<std::uint32_t>(capacity, kMaxMappings));
  HBA_STATUS result = kOk;
  if (!cmd.Send(reply.data())) result = cmd.Status() == kTooSmall ? kMoreData : kError;
  const std::uint32_t total = cmd.Word(3);
  if (capacity < total) {
    mapping->NumberOfEntries = total;
    return kMoreData;
  }
  const std::size_t n = std::min<std::size_t>(total, kMaxMappings);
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
  if (std::memcmp(port.PortWWN.wwn, portWWN->wwn, 8) != 0) return kIllegalWwn;

  /* The V1 list is asked with the caller's whole capacity; its room is
   * bounded by the driver's reply, which never holds more than 1024
   * entries, so GetFcpTargetMapping never copies past it. */
  const std::uint32_t capacity = mapping->NumberOfEntries;
  const std::size_t room = std::min<std::size_t>(capacity, kMaxMappings);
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
  if (length == nullptr) return 3;
  FcpBlock b = InquiryBlock(lun, evpd, page, *length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int VRK_SendReadCapacityByWWN(int board, const HBA_NAME* localPort,
                                         const HBA_NAME* targetPort, std::uint32_t lun,
                                         void* response, std::uint32_t* length, void* sense,
                                         std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  const std::uint32_t lunWords[2] = {lun, 0};
  FcpBlock b = ReadCapacityBlock(lunWords, *length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int VRK_SendReportLUNsByWWN(int board, const HBA_NAME* localPort,
                                       const HBA_NAME* targetPort, void* response,
                                       std::uint32_t* length, void* sense,
                                       std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  FcpBlock b = ReportLunsBlock(*length);
  return SendScsiCmdByWWN(board, localPort, targetPort, b.bytes, sizeof b.bytes, response, length,
                          sense, senseLength);
}

extern "C" int SendScsiInquiry(int board, const HBA_NAME* targetPort, std::uint64_t lun,
                               std::uint8_t evpd, std::uint32_t page, void* response,
                               std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  FcpBlock b = InquiryBlock(lun, evpd, page, *length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" int SendReadCapacity(int board, const HBA_NAME* targetPort, std::uint64_t lun,
                                void* response, std::uint32_t* length, void* sense,
                                std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  FcpBlock b = ReadCapacityBlock(&lun, *length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" int SendReportLUNs(int board, const HBA_NAME* targetPort, void* response,
                              std::uint32_t* length, void* sense, std::uint32_t* senseLength) {
  if (length == nullptr) return 3;
  FcpBlock b = ReportLunsBlock(*length);
  return SendScsiCmd(board, targetPort, b.bytes, sizeof b.bytes, response, length, sense, senseLength);
}

extern "C" HBA_STATUS SendCTPassThru(int board, const void* request, std::uint32_t requestLength,
                                     void* response, std::uint32_t* responseLength) {
  if (request == nullptr || requestLength < 5 || responseLength == nullptr) return kError;
  const std::uint8_t gsType = static_cast<const std::uint8_t*>(request)[4];
  const int n = GetCTInfo(board, CtDestination(gsType), request, requestLength, response, *responseLength);
  if (n < 1) return kError;
  const bool fits = static_cast<std::uint32_t>(n) <= *responseLength;
  *responseLength = static_cast<std::uint32_t>(n);
  return fits ? kOk : kMoreData;
}
