/* Virtual-machine priority tagging: the fabric's priority list with group
 * letters, the driver's VM-ID table and its updates. */
#include "fc/fabric/fabric_priority.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "base/call_timer.h"
#include "base/log.h"
#include "base/log_line.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_param_lookup.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/priority_tagging.h"

namespace fabric_priority {
namespace {

constexpr const char* kTaggingParam = "vm-priority-tagging";
constexpr char kGroupIds[] = QFPA_PRIORITY_GROUP_IDS;
constexpr uint32_t kGroupIdCount = sizeof kGroupIds - 1;
constexpr uint8_t kNoGroup = '0';
constexpr uint8_t kListVersion = 1;
/* The first read of the ranges for the VM-ID table: 64 bytes, 5 entries. */
constexpr uint8_t kFirstRangeCapacity = 5;
/* Update kinds that carry the priority bytes. */
constexpr uint8_t kUpdateSetPriority = 1, kUpdateChangePriority = 2;

std::atomic<DriverParamLookup> g_lookup{&getDriverParamVal};

/* The driver status mapping: libvrk's result, then the library status of
 * each operation. Any result not listed gives RM_STATUS_ERROR. */
struct StatusRow {
  int result;
  uint32_t list, table, update;
};
constexpr StatusRow kStatusMap[] = {
    {VRK_ERR_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED,
     RM_STATUS_ERROR_NOT_SUPPORTED},
    {VRK_ERR_BAD_ARGUMENT, RM_STATUS_ERROR_INVALID_HANDLE, RM_STATUS_ERROR_INVALID_HANDLE,
     RM_STATUS_ERROR_INVALID_HANDLE},
    {VRK_ERR_BAD_TYPE, RM_STATUS_ERROR_BAD_VERSION_TYPE, RM_STATUS_ERROR_BAD_VERSION_TYPE,
     RM_STATUS_ERROR_BAD_VERSION_TYPE},
    {VRK_ERR_TOO_SMALL, RM_STATUS_ERROR_MORE_DATA, RM_STATUS_ERROR_MORE_DATA, RM_STATUS_ERROR},
    {VRK_TAG_NO_FABRIC_LIST, RM_STATUS_ERROR_VMID_NO_FABRIC_LIST, RM_STATUS_ERROR_VMID_NO_FABRIC_LIST,
     RM_STATUS_ERROR_VMID_NO_FABRIC_LIST},
    {VRK_TAG_NOT_READY, RM_STATUS_ERROR_VMID_NOT_READY, RM_STATUS_ERROR_VMID_NOT_READY,
     RM_STATUS_ERROR_VMID_NOT_READY},
    {VRK_TAG_DISABLED, RM_STATUS_ERROR_VM_TAGGING_OFF, RM_STATUS_ERROR_VM_TAGGING_OFF,
     RM_STATUS_ERROR_VM_TAGGING_OFF},
    {VRK_TAG_UPDATE_REFUSED, RM_STATUS_ERROR, RM_STATUS_ERROR, RM_STATUS_ERROR_VMID_UPDATE_REFUSED},
};

/* One operation's names in its log lines. */
struct OperationNames {
  const char* entry;    /* CRM_... */
  const char* driver;   /* VRK_... */
  const char* mismatch; /* the version mismatch line's name */
};
constexpr OperationNames kListNames{"CRM_GetQFPAPriorityList", "VRK_GetQFPAPriorityList",
                                    "VRK_GetQFPAPriorityMapping"};
constexpr OperationNames kTableNames{"CRM_GetVMIDMapping", "VRK_GetVMIDMapping", "VRK_GetVMIDMapping"};
constexpr OperationNames kUpdateNames{"CRM_UpdateVMIDMapping", "VRK_UpdateVMIDMapping", "VRK_UpdateVMIDMapping"};

/* The checks the three operations share, in order; 0 with the board. */
uint32_t CheckPort(const OperationNames& names, HBA_NAME port, const void* list, uint32_t* board) {
  LogLineIf(kLogEntryTrace, "%s:", names.entry);
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int32_t b = CvnGetBoardNumber(&port);
  if (b < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  /* A feature query that fails does not refuse: only a clear "no". */
  uint32_t tessaly = 1;
  if (_IntGetHBAFeature(port, FEATURE_TAG_IS_TESSALY_FC, &tessaly) == RM_STATUS_OK && tessaly == 0)
    return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  uint32_t value = 0;
  if (const uint32_t rc = g_lookup.load()(port, kTaggingParam, &value); rc != RM_STATUS_OK) return rc;
  if (value == 0) return RM_STATUS_ERROR_VM_TAGGING_OFF;
  *board = static_cast<uint32_t>(b);
  return RM_STATUS_OK;
}

/* Logs a failed exchange and maps it. */
uint32_t Failed(const OperationNames& names, Operation op, int result, uint32_t board, uint8_t driverVersion,
                uint8_t callerVersion, int entry = -1) {
  if (entry < 0)
    LogLineIf(kLogErrorDetail, "%s, %s failed, status: %d board: %d", names.entry, names.driver, result,
              static_cast<int>(board));
  else
    LogLineIf(kLogErrorDetail, "%s, %s failed, status: %d board: %d, entry: %d", names.entry, names.driver, result,
              static_cast<int>(board), entry);
  if (result == VRK_ERR_BAD_TYPE)
    LogLineIf(kLogErrorDetail, "%s version mismatch: VRK version: %d Mavrik version %d", names.mismatch,
              driverVersion, callerVersion);
  return MapDriverStatus(result, op);
}

QfpaPriorityEntry* ListEntry(QfpaPriorityList* list, uint32_t i) {
  return reinterpret_cast<QfpaPriorityEntry*>(reinterpret_cast<uint8_t*>(list) + QFPA_LIST_BYTES(i));
}

VmidMappingEntry* TableEntry(VmidMappingList* list, uint32_t i) {
  return reinterpret_cast<VmidMappingEntry*>(reinterpret_cast<uint8_t*>(list) + VMID_LIST_BYTES(i));
}

/* A zeroed buffer of `bytes`, empty when there is no memory. */
std::vector<uint8_t> Allocate(std::size_t bytes) {
  try {
    return std::vector<uint8_t>(bytes, 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

/* A driver request's header and entry sizes. */
struct RequestShape {
  std::size_t headerBytes;
  std::size_t countAt;
  std::size_t entryBytes;
};
constexpr RequestShape kQfpaRequest{VRK_QFPA_HEADER_BYTES, VRK_QFPA_COUNT_AT, VRK_QFPA_ENTRY_BYTES};
constexpr RequestShape kVmidRequest{VRK_VMID_HEADER_BYTES, VRK_VMID_COUNT_AT, VRK_VMID_ENTRY_BYTES};

/* Lets the driver fill a request of the caller's capacity (`count`): 0
 * with *request filled; else the failure mapped, `count` set to the
 * entries available on RM_STATUS_ERROR_MORE_DATA. */
uint32_t ReadFromDriver(const OperationNames& names, Operation op, uint32_t board, RequestShape shape,
                        uint8_t version, uint8_t& count, std::vector<uint8_t>* request, int (*read)(int, void*)) {
  *request = Allocate(shape.headerBytes + shape.entryBytes * count);
  if (request->empty()) return RM_STATUS_ERROR_NO_MEMORY;
  (*request)[0] = VRK_TAGGING_VERSION;
  (*request)[shape.countAt] = count;
  const int result =
      LogServiceTime(board, names.driver, [&] { return read(static_cast<int>(board), request->data()); });
  if (result == VRK_SUCCESS) return RM_STATUS_OK;
  if (result == VRK_ERR_TOO_SMALL) count = (*request)[shape.countAt];
  return Failed(names, op, result, board, (*request)[0], version);
}

/* Reads the port's ranges for the VM-ID table: five first, then as many
 * as the fabric reported. */
uint32_t ReadRanges(HBA_NAME port, std::vector<uint8_t>* buffer) {
  uint8_t capacity = kFirstRangeCapacity;
  for (int attempt = 0; attempt < 2; ++attempt) {
    *buffer = Allocate(QFPA_LIST_BYTES(capacity));
    if (buffer->empty()) return RM_STATUS_ERROR_NO_MEMORY;
    auto* list = reinterpret_cast<QfpaPriorityList*>(buffer->data());
    list->count = capacity;
    const uint32_t rc = CRM_GetQFPAPriorityList(port, list);
    if (rc != RM_STATUS_ERROR_MORE_DATA || attempt == 1) return rc;
    capacity = list->count;
  }
  return RM_STATUS_ERROR;
}

}  // namespace

DriverParamLookup SetDriverParamLookup(DriverParamLookup lookup) {
  return g_lookup.exchange(lookup != nullptr ? lookup : &getDriverParamVal);
}

uint32_t MapDriverStatus(int result, Operation op) {
  for (const StatusRow& row : kStatusMap) {
    if (row.result != result) continue;
    switch (op) {
      case Operation::kPriorityList: return row.list;
      case Operation::kVmidTable: return row.table;
      case Operation::kVmidUpdate: return row.update;
    }
  }
  return RM_STATUS_ERROR;
}

uint32_t ConvertPriorityList(std::span<const uint8_t> request, QfpaPriorityList* list) {
  const uint32_t capacity = list->count;
  if (request.size() < VRK_QFPA_HEADER_BYTES) return RM_STATUS_ERROR;
  const uint32_t count = request[VRK_QFPA_COUNT_AT];
  if (count > capacity) {
    list->count = static_cast<uint8_t>(count);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (request.size() < VRK_QFPA_REQUEST_BYTES(count)) return RM_STATUS_ERROR;
  list->count = static_cast<uint8_t>(count);
  uint32_t letters = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* d = request.data() + VRK_QFPA_REQUEST_BYTES(i);
    QfpaPriorityEntry* e = ListEntry(list, i);
    e->rangeStart = d[VRK_QFPA_ENTRY_START];
    e->rangeEnd = d[VRK_QFPA_ENTRY_END];
    e->groupFlag = d[VRK_QFPA_ENTRY_GROUP_FLAG];
    e->driverByte = d[VRK_QFPA_ENTRY_PASSED];
    if (e->groupFlag == 0)
      e->groupId = kNoGroup;
    else if (letters < kGroupIdCount)
      e->groupId = static_cast<uint8_t>(kGroupIds[letters++]);
    else
      LogLineIf(kLogErrorDetail,
                "WARNING: CRM_GetQFPAPriorityList, There are more than 26 entries. Entry %d has no groupId",
                static_cast<int>(i));
  }
  list->version = kListVersion;
  return RM_STATUS_OK;
}

uint32_t ConvertVmidTable(std::span<const uint8_t> request, VmidMappingList* list,
                          std::span<const QfpaPriorityEntry> ranges) {
  const uint32_t capacity = list->count;
  if (request.size() < VRK_VMID_HEADER_BYTES) return RM_STATUS_ERROR;
  const uint32_t count = request[VRK_VMID_COUNT_AT];
  if (count > capacity) {
    list->count = static_cast<uint8_t>(count);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (request.size() < VRK_VMID_REQUEST_BYTES(count)) return RM_STATUS_ERROR;
  list->count = static_cast<uint8_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* d = request.data() + VRK_VMID_REQUEST_BYTES(i);
    VmidMappingEntry* e = TableEntry(list, i);
    std::memcpy(e->vmId, d, sizeof e->vmId);
    std::memcpy(e->driverValues, d + VRK_VMID_ENTRY_VALUES, sizeof e->driverValues);
    e->priority = d[VRK_VMID_ENTRY_PRIORITY];
    e->priority2 = d[VRK_VMID_ENTRY_PRIORITY2];
    const auto holds = [&](const QfpaPriorityEntry& r) {
      return r.rangeStart <= e->priority && e->priority <= r.rangeEnd;
    };
    if (const auto r = std::find_if(ranges.begin(), ranges.end(), holds); r != ranges.end()) e->groupId = r->groupId;
  }
  return RM_STATUS_OK;
}

}  // namespace fabric_priority

using namespace fabric_priority;

extern "C" uint32_t CRM_GetQFPAPriorityList(HBA_NAME port, QfpaPriorityList* list) {
  uint32_t board = 0;
  if (const uint32_t rc = CheckPort(kListNames, port, list, &board); rc != RM_STATUS_OK) return rc;
  std::vector<uint8_t> request;
  const uint32_t rc = ReadFromDriver(kListNames, Operation::kPriorityList, board, kQfpaRequest, list->version,
                                     list->count, &request, VRK_GetQFPAPriorityList);
  return rc != RM_STATUS_OK ? rc : ConvertPriorityList(request, list);
}

extern "C" uint32_t CRM_GetVMIDMapping(HBA_NAME port, VmidMappingList* list) {
  uint32_t board = 0;
  if (const uint32_t rc = CheckPort(kTableNames, port, list, &board); rc != RM_STATUS_OK) return rc;
  std::vector<uint8_t> request;
  if (const uint32_t rc = ReadFromDriver(kTableNames, Operation::kVmidTable, board, kVmidRequest, list->version,
                                         list->count, &request, VRK_GetVMIDMapping);
      rc != RM_STATUS_OK)
    return rc;
  std::vector<uint8_t> ranges;
  if (const uint32_t rc = ReadRanges(port, &ranges); rc != RM_STATUS_OK) return rc;
  const auto* rangeList = reinterpret_cast<const QfpaPriorityList*>(ranges.data());
  const auto* first = reinterpret_cast<const QfpaPriorityEntry*>(ranges.data() + QFPA_LIST_BYTES(0));
  return ConvertVmidTable(request, list, std::span(first, rangeList->count));
}

extern "C" uint32_t CRM_UpdateVMIDMapping(HBA_NAME port, VmidMappingList* list) {
  uint32_t board = 0;
  if (const uint32_t rc = CheckPort(kUpdateNames, port, list, &board); rc != RM_STATUS_OK) return rc;
  list->version = kListVersion;
  std::vector<uint8_t> request = Allocate(VRK_VMID_REQUEST_BYTES(1));
  if (request.empty()) return RM_STATUS_ERROR_NO_MEMORY;
  for (uint32_t i = 0; i < list->count; ++i) {
    const VmidMappingEntry* e = TableEntry(list, i);
    std::fill(request.begin(), request.end(), 0);
    request[0] = VRK_TAGGING_VERSION;
    request[VRK_VMID_COUNT_AT] = 1;
    uint8_t* d = request.data() + VRK_VMID_HEADER_BYTES;
    std::memcpy(d, e->vmId, sizeof e->vmId);
    if (e->updateKind == kUpdateSetPriority || e->updateKind == kUpdateChangePriority) {
      d[VRK_VMID_ENTRY_PRIORITY] = e->priority;
      d[VRK_VMID_ENTRY_PRIORITY2] = e->priority2;
    }
    d[VRK_VMID_ENTRY_UPDATE_KIND] = e->updateKind;
    const int result =
        LogServiceTime(board, kUpdateNames.driver,
                       [&] { return VRK_UpdateVMIDMapping(static_cast<int>(board), request.data()); });
    if (result != VRK_SUCCESS)
      return Failed(kUpdateNames, Operation::kVmidUpdate, result, board, request[0], list->version,
                    static_cast<int>(i));
  }
  return RM_STATUS_OK;
}
