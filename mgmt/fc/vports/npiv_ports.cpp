/* NPIV virtual ports of a physical port: the list, the targets of one
 * virtual port, its attributes, deletion, the name generator of config
 * region 18 and the readiness check. No lock is taken. */
#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "base/log.h"
#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/region_reads.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/config_regions.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/npiv.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/npiv.h"
#include "vrk/regions.h"
#include "vrk/vrk_status.h"

namespace {

/* The record of config region 18 from which virtual names are generated
 * (a flash format). The names are stored with the bytes of each 4-byte
 * half reversed (SwapWWN); the two 16-bit fields as they lie in memory. */
struct VPortAutoGenRecord {
  uint8_t working_wwpn[8]; /* base of the virtual port names */
  uint8_t working_wwnn[8]; /* node name given to virtual ports */
  uint16_t next_index;     /* 1 when the record is created */
  uint16_t reserved1;      /* 0 */
};
static_assert(sizeof(VPortAutoGenRecord) == 20);
static_assert(offsetof(VPortAutoGenRecord, working_wwnn) == 8);
static_assert(offsetof(VPortAutoGenRecord, next_index) == 16);
static_assert(offsetof(VPortAutoGenRecord, reserved1) == 18);

constexpr uint32_t kVportNameRegion = 18;
constexpr uint16_t kFirstIndex = 1;
constexpr uint16_t kLastIndex = 255;
constexpr size_t kIndexByte = 1;
constexpr uint32_t kSli4 = 4;

/* The driver's deletion option and flags, and its results with the
 * statuses they give. */
constexpr uint32_t kDeleteOption = 2;
constexpr uint32_t kDeleteFlags = 0;
struct DeleteResult {
  int driver;
  uint32_t status;
};
constexpr DeleteResult kDeleteResults[] = {
    {2, RM_STATUS_ERROR_HBA_NO_VPORTS},           {3, RM_STATUS_ERROR_INVALID_HANDLE},
    {4, RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE},  {5, RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE},
    {6, RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE},  {7, RM_STATUS_ERROR_VPORT_LINK_DOWN},
    {10, RM_STATUS_ERROR_INVALID_ACCESS_KEY},     {15, RM_STATUS_ERROR_VPORT_THIRD_PARTY},
};

/* Driver results the operations tell apart. */
constexpr int kDriverBadHandle = 3;
constexpr int kDriverNotSupported = 2;
constexpr int kDriverUnknownVport = 4;

/* The driver's attribute record: the version byte the library asks for,
 * and the driver bytes each caller field takes. */
constexpr uint8_t kAskedVersion = 3;
constexpr uint8_t kVersion2 = 2;
constexpr uint8_t kVersion3 = 3;
constexpr size_t kDriverV2From = 296;
constexpr size_t kDriverV2Tail = 304;

/* Node entries left out of a target list, and the fabric's own
 * addresses. */
constexpr uint32_t kNodeFlagHidden = 0x8;
constexpr uint32_t kFabricController = 0xFFFFFE;
constexpr uint32_t kDirectoryServer = 0xFFFFFC;
constexpr size_t kOsDeviceNameMax = 255;

bool LogOn() { return (Options.LOG_MODE & kLogErrorDetail) != 0; }

void LogName(const uint8_t* n) {
  rm_fprintf(LogFp, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
}

/* A failed driver or flash call of operation `op`. */
void LogFailure(const char* op, const char* call, long status) {
  if (LogOn()) LogMessage2(LogFp, "%s, %s failed, status %ld", op, call, status);
}
void LogBoardFailure(const char* op, const char* call, uint32_t board, long status) {
  if (LogOn()) LogMessage2(LogFp, "%s, %s failed, board %" PRIu32 ", status %ld", op, call, board, status);
}
void LogVportFailure(const char* op, const char* call, uint32_t board, long status, const HBA_NAME& vport) {
  if (!LogOn()) return;
  LogMessage2(LogFp, "%s, %s failed, board %" PRIu32 ", status %ld VP: ", op, call, board, status);
  LogName(vport.wwn);
}

/* What an operation checks before it works (the table of common steps). */
enum Checks : unsigned { kTargetMode = 1, kFeature = 2 };

/* Target mode, buffers, board number and the virtual-port feature, in that
 * order, as `checks` asks. */
uint32_t CommonSteps(const char* op, HBA_NAME port, unsigned checks, bool buffersPresent, uint32_t* board) {
  if ((checks & kTargetMode) != 0 && IsTargetModeUsingWWN(&port) == 1) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (!buffersPresent) return RM_STATUS_ERROR_NULL_BUFFER;
  const int32_t number = CvnGetBoardNumber(&port);
  if (number < 0) {
    if (LogOn()) {
      LogMessage2(LogFp, "%s, Bad ObjectPort: ", op);
      LogName(port.wwn);
    }
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  uint32_t supported = 1;
  if ((checks & kFeature) != 0 && _IntGetHBAFeature(port, FEATURE_TAG_VPORT, &supported) == RM_STATUS_OK &&
      supported == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  *board = static_cast<uint32_t>(number);
  return RM_STATUS_OK;
}

/* The driver's list and node results of VPList and VPListTargets. */
uint32_t MapListFailure(int result) {
  switch (result) {
    case kDriverBadHandle: return RM_STATUS_ERROR_INVALID_HANDLE;
    case kDriverNotSupported: return RM_STATUS_ERROR_HBA_NO_VPORTS;
    default: return RM_STATUS_ERROR;
  }
}

/* A zeroed work buffer for a libvrk list of `count` entries after a u32
 * count, its count set; null when it cannot be had. */
template <class List>
std::unique_ptr<uint8_t[]> ListBuffer(size_t entryBytes, uint32_t count) {
  const size_t bytes = std::max(sizeof(List), sizeof(uint32_t) + entryBytes * count);
  std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[bytes]());
  if (storage) reinterpret_cast<List*>(storage.get())->count = count;
  return storage;
}

HBA_WWN AsWwn(const HBA_NAME& name) {
  HBA_WWN w;
  std::memcpy(w.wwn, name.wwn, sizeof w.wwn);
  return w;
}

uint32_t SliMode(uint32_t board) {
  uint32_t mode = 0;  // a failed read counts as a mode below 4
  CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode);
  return mode;
}

void LogRecord(const char* op, const VPortAutoGenRecord& r) {
  if (!LogOn()) return;
  LogMessage2(LogFp, "%s, working_wwpn: ", op);
  LogName(r.working_wwpn);
  rm_fprintf(LogFp, " working_wwnn: ");
  LogName(r.working_wwnn);
  rm_fprintf(LogFp, " next_index: %u\n", static_cast<unsigned>(r.next_index));
}

enum class RecordRead { kRead, kNotInitialised, kFailed };

/* The name generator's record, through the SLI-4 region dump or the
 * boot-configuration reader. */
RecordRead ReadNameRecord(uint32_t board, VPortAutoGenRecord* record) {
  *record = VPortAutoGenRecord{};
  uint32_t length = sizeof *record;
  if (SliMode(board) >= kSli4) {
    const int status = VRK_IssueDumpMBox(static_cast<int>(board), kDumpTypeConfigRegion, 0, kVportNameRegion, 0,
                                         record, &length);
    if (status == VRK_SUCCESS) return RecordRead::kRead;
    LogFailure("VPAutoGenGetNext", "VRK_IssueDumpMBox", status);
    return status == VRK_REGION_STATUS_FFFD || status == VRK_REGION_STATUS_FFF7 ? RecordRead::kNotInitialised
                                                                               : RecordRead::kFailed;
  }
  const uint32_t status = BFS_ReadConfigRegion(board, kVportNameRegion, sizeof *record, &length, record);
  if (status == RM_STATUS_OK) return RecordRead::kRead;
  LogFailure("VPAutoGenGetNext", "BFS_ReadConfigRegion", status);
  return status == RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED ? RecordRead::kNotInitialised : RecordRead::kFailed;
}

/* Copies the driver's attribute record into the caller's, field by field
 * for the versions both sides have. */
void CopyAttributes(const uint8_t* driver, uint8_t asked, VPortAttributes* out) {
  const uint8_t version = driver[0];
  out->version = version;
  std::memcpy(out->bytes1, driver + offsetof(VPortAttributes, bytes1), sizeof out->bytes1);
  std::memcpy(out->wwn1, driver + offsetof(VPortAttributes, wwn1), sizeof out->wwn1);
  std::memcpy(out->wwn2, driver + offsetof(VPortAttributes, wwn2), sizeof out->wwn2);
  std::memcpy(out->bytes20, driver + offsetof(VPortAttributes, bytes20), sizeof out->bytes20);
  std::memcpy(out->bytes280, driver + offsetof(VPortAttributes, bytes280), sizeof out->bytes280);
  out->byte284 = driver[offsetof(VPortAttributes, byte284)];
  out->byte285 = driver[offsetof(VPortAttributes, byte285)];
  out->byte287 = driver[offsetof(VPortAttributes, byte287)];
  std::memcpy(out->bytes288, driver + offsetof(VPortAttributes, bytes288), sizeof out->bytes288);
  if (version >= kVersion2 && asked >= kVersion2) {
    std::memcpy(out->bytes300, driver + kDriverV2From, sizeof out->bytes300);
    std::memcpy(out->bytes308, driver + kDriverV2Tail, sizeof out->bytes308);
  }
  if (version == kVersion3 && asked == kVersion3) out->byte286 = driver[offsetof(VPortAttributes, byte286)];
}

template <class T>
void Put(uint8_t* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}

/* One node entry into a mapping entry (RM_VPORT_TARGET_* layout). */
void PutTarget(uint8_t* entry, const VRK_NPIV_NODE& node) {
  const size_t name = strnlen(node.scsiId.OSDeviceName, kOsDeviceNameMax);
  std::memcpy(entry + RM_VPORT_TARGET_OS_DEVICE, node.scsiId.OSDeviceName, name);
  entry[RM_VPORT_TARGET_OS_DEVICE + name] = '\0';
  Put(entry + RM_VPORT_TARGET_BUS, static_cast<uint32_t>(node.scsiId.ScsiBusNumber));
  Put(entry + RM_VPORT_TARGET_TARGET, static_cast<uint32_t>(node.scsiId.ScsiTargetNumber));
  Put(entry + RM_VPORT_TARGET_OS_LUN, static_cast<uint32_t>(node.scsiId.ScsiOSLun));
  Put(entry + RM_VPORT_TARGET_FC_ID, node.fcId);
  std::memcpy(entry + RM_VPORT_TARGET_NODE_WWN, node.nodeWwn, sizeof node.nodeWwn);
  std::memcpy(entry + RM_VPORT_TARGET_PORT_WWN, node.portWwn, sizeof node.portWwn);
  std::memcpy(entry + RM_VPORT_TARGET_FCP_LUN, node.fcpLun, sizeof node.fcpLun);
}

bool Listed(const VRK_NPIV_NODE& node) {
  return (node.flags & kNodeFlagHidden) == 0 && node.fcId != kFabricController && node.fcId != kDirectoryServer;
}

}  // namespace

extern "C" uint32_t VPList(HBA_NAME port, VPortList* list) {
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPList", port, kTargetMode | kFeature, list != nullptr, &board); s != 0)
    return s;
  /* One buffer of the largest list libvrk delivers: a first ask for the
   * caller's count, and, when the driver has more (libvrk then copies
   * nothing and keeps the count it was given), a second for all. */
  auto storage = ListBuffer<VRK_VPORT_LIST>(sizeof(VRK_VPORT_ENTRY), VRK_MAX_VPORTS);
  if (!storage) return RM_STATUS_ERROR_NO_MEMORY;
  auto* work = reinterpret_cast<VRK_VPORT_LIST*>(storage.get());
  work->count = std::min<uint32_t>(list->count, VRK_MAX_VPORTS);
  int result = VRK_VPGetList(static_cast<int>(board), work);
  if (result == VRK_ERR_TOO_SMALL) {
    work->count = VRK_MAX_VPORTS;
    result = VRK_VPGetList(static_cast<int>(board), work);
  }
  if (result != VRK_SUCCESS) {
    LogBoardFailure("VPList", "VRK_VPGetList", board, result);
    return MapListFailure(result);
  }
  const uint32_t room = list->count;
  const uint32_t n = std::min<uint32_t>({work->count, room, VRK_MAX_VPORTS});
  for (uint32_t i = 0; i < n; ++i) {
    VPortListEntry& e = list->entry[i];
    std::memcpy(e.wwn1, work->entry[i].name1, sizeof e.wwn1);
    std::memcpy(e.wwn2, work->entry[i].name2, sizeof e.wwn2);
    e.value = work->entry[i].word;
    e.reserved = 0;
  }
  list->count = work->count;
  return work->count > room ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

extern "C" uint32_t VPListTargets(HBA_NAME port, HBA_NAME vport, void* targets) {
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPListTargets", port, kTargetMode | kFeature, targets != nullptr, &board);
      s != 0)
    return s;
  auto* mapping = static_cast<uint8_t*>(targets);
  uint32_t room;
  std::memcpy(&room, mapping, sizeof room);
  /* Room for the caller's count, at most the nodes libvrk delivers. */
  const uint32_t asked = std::min<uint32_t>(room, VRK_MAX_NPIV_NODES);
  auto storage = ListBuffer<VRK_NPIV_NODE_LIST>(sizeof(VRK_NPIV_NODE), asked);
  if (!storage) return RM_STATUS_ERROR_NO_MEMORY;
  auto* nodes = reinterpret_cast<VRK_NPIV_NODE_LIST*>(storage.get());
  const HBA_WWN name = AsWwn(vport);
  const int result = VRK_GetAllNodeInfoByWWN(static_cast<int>(board), &name, nodes);
  if (result != VRK_SUCCESS && result != VRK_ERR_TOO_SMALL) {
    LogBoardFailure("VPListTargets", "VRK_GetAllNodeInfoByWWN", board, result);
    return MapListFailure(result);
  }
  /* On libvrk's 7 no node entry was copied: only the count is news. */
  const uint32_t scanned = result == VRK_SUCCESS ? std::min(nodes->count, asked) : 0;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < scanned; ++i)
    if (Listed(nodes->node[i]))
      PutTarget(mapping + RM_VPORT_TARGETS_HEAD + size_t{kept++} * RM_VPORT_TARGET_BYTES, nodes->node[i]);
  const bool all = result == VRK_SUCCESS && nodes->count <= room;
  const uint32_t count = all ? kept : nodes->count;
  std::memcpy(mapping, &count, sizeof count);
  return all ? RM_STATUS_OK : RM_STATUS_ERROR_MORE_DATA;
}

extern "C" uint32_t VPGetAttributes(HBA_NAME port, HBA_NAME vport, VPortAttributes* attributes) {
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPGetAttributes", port, kFeature, attributes != nullptr, &board); s != 0)
    return s;
  const uint8_t asked = attributes->version;
  if (asked < 1 || asked > kVersion3) {
    if (LogOn()) LogMessage2(LogFp, "VPGetAttributes, Bad struct version");
    return RM_STATUS_ERROR_BAD_VPORT_VERSION;
  }
  VRK_VPORT_ATTRIBUTES record{};
  record.bytes[0] = kAskedVersion;
  const HBA_WWN name = AsWwn(vport);
  const int result = VRK_VPGetAttrib(static_cast<int>(board), &name, &record);
  if (result != VRK_SUCCESS) {
    LogVportFailure("VPGetAttributes", "VRK_VPGetAttrib", board, result, vport);
    switch (result) {
      case kDriverBadHandle: return RM_STATUS_ERROR_INVALID_HANDLE;
      /* libvrk answers VRK_NPIV_UNKNOWN_PORT for a virtual port name the
       * driver does not know. */
      case kDriverUnknownVport:
      case VRK_NPIV_UNKNOWN_PORT: return RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE;
      case kDriverNotSupported: return RM_STATUS_ERROR_HBA_NO_VPORTS;
      default: return RM_STATUS_ERROR;
    }
  }
  CopyAttributes(record.bytes, asked, attributes);
  return RM_STATUS_OK;
}

extern "C" uint32_t VPCreate(HBA_NAME port, void*, void*) {
  return IsTargetModeUsingWWN(&port) == 1 ? RM_STATUS_ERROR_TARGET_MODE_ADAPTER : RM_STATUS_ERROR_HBA_NO_VPORTS;
}

extern "C" uint32_t VPAutoGenCreate(HBA_NAME port, void*, void*) {
  return IsTargetModeUsingWWN(&port) == 1 ? RM_STATUS_ERROR_TARGET_MODE_ADAPTER : RM_STATUS_ERROR_HBA_NO_VPORTS;
}

extern "C" uint32_t VPDelete(HBA_NAME port, HBA_NAME vport) {
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPDelete", port, kTargetMode | kFeature, true, &board); s != 0) return s;
  HBA_NAME copy = vport;
  const int result = VRK_VPDeleteV2(board, copy.wwn, kDeleteOption, kDeleteFlags);
  if (result == VRK_SUCCESS) return RM_STATUS_OK;
  LogVportFailure("VPDelete", "VRK_VPDeleteV2", board, result, vport);
  for (const DeleteResult& r : kDeleteResults)
    if (r.driver == result) return r.status;
  return RM_STATUS_ERROR;
}

extern "C" uint32_t VPAutoGenRegionInitialize(uint32_t board) {
  uint8_t wwpn[8], wwnn[8];
  if (const uint32_t status = ReadAdapterWWN(board, CVN_READ_WWN_DEFAULT, wwpn, wwnn); status != RM_STATUS_OK) {
    LogFailure("VPAutoGenRegionInitialize", "ReadAdapterWWN", status);
    return RM_STATUS_ERROR_AUTOGEN_REGION_READ;
  }
  VPortAutoGenRecord record{};
  std::memcpy(record.working_wwpn, wwnn, sizeof record.working_wwpn);
  std::memcpy(record.working_wwnn, wwnn, sizeof record.working_wwnn);
  record.next_index = kFirstIndex;
  LogRecord("VPAutoGenRegionInitialize", record);
  SwapWWN(record.working_wwpn);
  SwapWWN(record.working_wwnn);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  if (SliMode(board) >= kSli4) {
    uint32_t result = 0;
    const int status = VRK_IssueUpdateCfgMBox(static_cast<int>(board), VRK_UPDATE_TYPE_REGION, kVportNameRegion,
                                              bytes, sizeof record, &result);
    if (status == VRK_SUCCESS) return RM_STATUS_OK;
    LogFailure("VPAutoGenRegionInitialize", "VRK_IssueUpdateCfgMBox", status);
    return RM_STATUS_ERROR_AUTOGEN_REGION_WRITE;
  }
  const uint32_t status = BFS_WriteConfigRegion(board, kVportNameRegion, sizeof record, bytes);
  if (status == RM_STATUS_OK) return RM_STATUS_OK;
  LogFailure("VPAutoGenRegionInitialize", "BFS_WriteConfigRegion", status);
  return RM_STATUS_ERROR_AUTOGEN_REGION_WRITE;
}

extern "C" uint32_t VPAutoGenGetNext(HBA_NAME port, uint8_t* wwpn, uint8_t* wwnn) {
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPAutoGenGetNext", port, kFeature, wwpn != nullptr && wwnn != nullptr, &board);
      s != 0)
    return s;
  VPortAutoGenRecord record;
  RecordRead read = ReadNameRecord(board, &record);
  if (read == RecordRead::kNotInitialised) {
    /* Created at most once a call; the second read decides. */
    if (const uint32_t status = VPAutoGenRegionInitialize(board); status != RM_STATUS_OK)
      LogFailure("VPAutoGenGetNext", "VPAutoGenRegionInitialize", status);
    read = ReadNameRecord(board, &record);
  }
  if (read != RecordRead::kRead) return RM_STATUS_ERROR_AUTOGEN_REGION_READ;
  SwapWWN(record.working_wwpn);
  SwapWWN(record.working_wwnn);
  LogRecord("VPAutoGenGetNext", record);
  if (record.next_index > kLastIndex) return RM_STATUS_ERROR_AUTOGEN_VPORT_MAX;
  std::memcpy(wwpn, record.working_wwpn, sizeof record.working_wwpn);
  wwpn[kIndexByte] = static_cast<uint8_t>(record.next_index & 0xFF);
  std::memcpy(wwnn, record.working_wwnn, sizeof record.working_wwnn);
  return RM_STATUS_OK;
}

extern "C" uint32_t VPReadyStatus(HBA_NAME port, uint32_t* checklist, uint32_t* status) {
  constexpr uint32_t kReadyCheckBit = 0x4;
  constexpr uint32_t kReadyStatusBit = 0x2;
  uint32_t board = 0;
  if (const uint32_t s = CommonSteps("VPReadyStatus", port, 0, checklist != nullptr && status != nullptr, &board);
      s != 0)
    return s;
  /* A failed check leaves the check-list word as it was: no ready bit is
   * read from it. */
  const int result = VRK_NPIVReadyTest(static_cast<int>(board), checklist);
  *status = 0;
  if (result != VRK_SUCCESS) {
    LogFailure("VPReadyStatus", "VRK_NPIVReadyTest", result);
    return RM_STATUS_ERROR;
  }
  if (LogOn()) LogMessage2(LogFp, "VPReadyStatus, board %d, readychecklist %08X", static_cast<int>(board), *checklist);
  if ((*checklist & kReadyCheckBit) != 0) *status = kReadyStatusBit;
  return RM_STATUS_OK;
}

extern "C" void SwapWWN(uint8_t* wwn) {
  if (wwn == nullptr) return;
  uint8_t swapped[8];
  fc::SwapNameHalves(wwn, swapped);
  std::memcpy(wwn, swapped, sizeof swapped);
}

extern "C" uint32_t IsMounted(void) { return 0; }
