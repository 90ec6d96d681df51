/*
 * FCoE settings of converged functions: the FIP parameters and the FCF
 * connect list kept in the function's configuration region (through
 * libvrk), the FCFs the driver has discovered, the Fibre Channel port
 * attributes of the function through the HBA API, and the physical port's
 * on/off switch through the property model.
 *
 * Every driver-interface record is dumped before and after its call under
 * LOG_MODE bit 0x2 (record_dumps.h), and the call is timed under bit
 * 0x200000.
 */
#include "cna/port/fcoe_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/call_timer.h"
#include "cna/port/record_dumps.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/port_lock.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/nic.h"
#include "mavrik/status.h"
#include "vrk/fcoe.h"

namespace {

/* The version byte of every driver-interface record sent. */
constexpr uint8_t kRecordVersion = 1;

/* Converged attributes: the port state of a function and the kind of a
 * function. */
constexpr uint32_t kAttrPortState = 774;
constexpr uint32_t kAttrFunctionKind = 556;
/* CvnRefreshCNAAttrs scope of the function's link states. */
constexpr uint32_t kRefreshLinkStates = 8;
/* Port states of a link that is down. */
constexpr uint32_t kPortStateLinkDown = 6;
constexpr uint32_t kPortStateDisabled = 22;

/* Kinds of converged functions (attribute 556). */
constexpr uint32_t kKindIscsi = 1;
constexpr uint32_t kKindFcoe = 2;
constexpr uint32_t kKindNic = 3;
constexpr uint32_t kKindRoce = 6;

/* The beacon word that leaves the beacon alone. */
constexpr uint32_t kBeaconUnchanged = 0xFFFFFFFFu;

constexpr size_t kWwnBytes = 8;
constexpr uint8_t kNoName = 0xFF;
/* Connect-list flags: the low 16 bits travel. */
constexpr uint32_t kTravellingFlags = 0xFFFFu;
/* The largest VLAN id (12 bits). */
constexpr uint16_t kMaxVlanId = 0xFFF;
/* The caller's flag bits the driver-interface library stores. */
constexpr uint16_t kStoredCallerFlags = 0x3E;

/* Release points of the port-attribute read's lock trace. */
constexpr uint32_t kReleaseRereadFailed = 1;
constexpr uint32_t kReleaseStaleTwice = 2;
constexpr uint32_t kReleaseReadFailed = 3;
constexpr uint32_t kReleaseRead = 4;

constexpr const char* kPortAttributes = "CVN_CNA_FCOE_GetPortAttributes";

bool FeatureAnswers(HBA_NAME port, uint32_t tag, uint32_t value) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer == value;
}

/* The common start of the FIP and connect-list operations: the caller's
 * record, the port's board number, and the refusal of a port without FCoE
 * settings (a failed feature query does not refuse). */
uint32_t FcoeBoard(HBA_NAME port, const void* record, int32_t* board) {
  if (record == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *board = CvnGetBoardNumber(&port);
  if (*board < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  if (FeatureAnswers(port, FEATURE_TAG_FCOE, 0)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return RM_STATUS_OK;
}

bool IsAll(const uint8_t (&name)[kWwnBytes], uint8_t value) {
  return std::all_of(std::begin(name), std::end(name), [value](uint8_t b) { return b == value; });
}

/* A name of eight zero bytes reads as no name. */
void ZeroAsNoName(uint8_t (&name)[kWwnBytes]) {
  if (IsAll(name, 0)) std::memset(name, kNoName, kWwnBytes);
}

/* The flag of a name the caller gives: set for a valid name with a byte
 * below 0xFF, clear for a valid one of eight 0xFF bytes; an invalid name
 * leaves it as it is. */
void MarkName(const uint8_t (&name)[kWwnBytes], uint32_t flag, uint32_t* flags) {
  if (ValidateWwn(name) != RM_STATUS_OK) return;
  *flags &= ~flag;
  if (!IsAll(name, kNoName)) *flags |= flag;
}

void CopyFcfEntry(const VRK_FCF_ENTRY& from, RM_FCOE_FCF_ENTRY* to) {
  std::memcpy(to->fabric_name, from.fabric_name, sizeof to->fabric_name);
  std::memcpy(to->switch_name, from.switch_name, sizeof to->switch_name);
  std::memcpy(to->Mac, from.Mac, sizeof to->Mac);
  to->State = from.State;
  std::memcpy(to->DescriptorData, from.DescriptorData, sizeof to->DescriptorData);
  std::memcpy(to->FCMap, from.FCMap, sizeof to->FCMap);
  to->LKA_Period = from.LKA_Period;
  to->Priority = static_cast<uint16_t>(from.Priority & 0xFFFFu);
}

/* One driver-interface call on `record`, dumped before and after and
 * timed; the call's result. */
template <class Record, class Dump, class Call>
int DumpedCall(int32_t board, const char* service, const char* before, const char* after, Record& record, Dump dump,
               Call call) {
  dump(before, RM_STATUS_OK, record);
  const int rc = LogServiceTime(static_cast<uint32_t>(board), service, [&] { return call(board, &record); });
  dump(after, static_cast<uint32_t>(rc), record);
  return rc;
}

/* The port's node tag in the property model. */
uint32_t PortTag(HBA_NAME port, uint32_t* portTag) {
  uint32_t asicTag = 0;
  return CvnGetCNAPortDiscoConfigTags(port, &asicTag, portTag);
}

/* Whether one function boots from its port: RM_STATUS_OK with *boots set,
 * or the failure of its kind or boot query. */
uint32_t FunctionBoots(HBA_NAME function, bool* boots) {
  uint32_t kind = 0;
  if (const uint32_t st = CvnGetCNAAttrInt32(function, kAttrFunctionKind, &kind); st != RM_STATUS_OK) return st;
  uint8_t boot = 0;
  uint32_t st = RM_STATUS_ERROR;
  switch (kind) {
    case kKindIscsi: st = CRM_iSCSI_isBootEnabled(function, &boot); break;
    case kKindFcoe: st = CVN_CNA_FCOE_isBootEnabled(function, &boot); break;
    case kKindNic:
    case kKindRoce: st = CRM_NIC_isBootEnabled(function, &boot); break;
    default: break;
  }
  *boots = boot != 0;
  return st;
}

/* The functions on the port of `port`: one slot first, then as many as
 * the model reports. */
uint32_t FunctionsOnPort(HBA_NAME port, std::vector<HBA_NAME>* names) {
  try {
    names->assign(1, HBA_NAME{});
    uint32_t count = 1;
    uint32_t st = CvnCNAGetFunctionsOnPort(port, names->data(), &count);
    if (st == RM_STATUS_ERROR_MORE_DATA) {
      names->assign(count, HBA_NAME{});
      st = CvnCNAGetFunctionsOnPort(port, names->data(), &count);
    }
    if (st == RM_STATUS_OK) names->resize(std::min<size_t>(count, names->size()));
    return st;
  } catch (const std::bad_alloc&) {
    return RM_STATUS_ERROR_STALE_DATA;
  }
}

/* Room for every entry of the FCF connect list. */
class ConnectListRecord {
 public:
  ConnectListRecord() { list()->version = kRecordVersion; }
  VRK_FCF_CONNECT_LIST* list() { return reinterpret_cast<VRK_FCF_CONNECT_LIST*>(bytes_); }

 private:
  static constexpr size_t kBytes =
      offsetof(VRK_FCF_CONNECT_LIST, entries) + VRK_FCF_CONNECT_ENTRIES * sizeof(VRK_FCF_CONNECT_ENTRY);
  alignas(VRK_FCF_CONNECT_LIST) uint8_t bytes_[kBytes]{};
};

/* The whole connect list into `record` (room for every entry, so that no
 * entry in use makes the read fail). */
int ReadConnectList(int32_t board, ConnectListRecord* record) {
  VRK_FCF_CONNECT_LIST& list = *record->list();
  list.numberOfEntries = VRK_FCF_CONNECT_ENTRIES;
  return DumpedCall(board, "VRK_FCoEGetFCFConnectList", "Before VRK GetFCFConnectList", "After VRK GetFCFConnectList",
                    list, printVRKConnectListParams, VRK_FCoEGetFCFConnectList);
}

/* Whether the name written is the one stored: the same bytes, or no name
 * written (eight 0xFF) where eight zero bytes (read as no name) are. */
bool SameName(const uint8_t (&written)[kWwnBytes], const uint8_t (&stored)[kWwnBytes]) {
  return std::memcmp(written, stored, kWwnBytes) == 0 || (IsAll(written, kNoName) && IsAll(stored, 0));
}

/* Whether writing `entry` would store what `stored` (as read) holds: the
 * library keeps the in-use bit and the caller's bits 0x02-0x20. */
bool StoredAs(const VRK_FCF_CONNECT_ENTRY& entry, const VRK_FCF_CONNECT_ENTRY& stored) {
  const uint16_t flags = static_cast<uint16_t>(VRK_FCF_CONNECT_IN_USE | (entry.flags & kStoredCallerFlags));
  return flags == stored.flags && entry.vlan_id == stored.vlan_id && SameName(entry.fabric_name, stored.fabric_name) &&
         SameName(entry.switch_name, stored.switch_name);
}

}  // namespace

uint32_t FcfListSlots(uint32_t count) { return std::min(count, RM_FCOE_FCF_LIST_MAX_SLOTS); }

size_t FcfListBytes(uint32_t slots) {
  return offsetof(VRK_FCF_LIST, entries) + static_cast<size_t>(slots) * sizeof(VRK_FCF_ENTRY);
}

uint32_t ReadFcfList(int32_t board, RM_FCOE_FCF_LIST* list) {
  const uint32_t slots = FcfListSlots(list->count);
  /* Never smaller than the record's own size, so that its header and
   * first slot may be named even for no slots. */
  const size_t bytes = std::max(FcfListBytes(slots), sizeof(VRK_FCF_LIST));
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
  if (!buffer) return RM_STATUS_ERROR_NO_MEMORY;
  auto* driver = reinterpret_cast<VRK_FCF_LIST*>(buffer.get());
  driver->Version = kRecordVersion;
  driver->NoOfEntries = static_cast<uint16_t>(slots);
  printFCFList("Before GetVRK FCF List", RM_STATUS_OK, driver, slots);
  const int rc = LogServiceTime(static_cast<uint32_t>(board), "VRK_FCoEGetFCFList",
                                [&] { return VRK_FCoEGetFCFList(board, driver); });
  printFCFList("After Get VRK FCF List", static_cast<uint32_t>(rc), driver, slots);
  /* More FCFs than slots is the list cut at the caller's room: the count
   * tells how many there are. */
  if (rc != VRK_SUCCESS && rc != VRK_ERR_TOO_SMALL) {
    list->count = driver->NoOfEntries;
    return RM_STATUS_ERROR_LIBVRK;
  }
  const uint32_t copied = std::min<uint32_t>(driver->NoOfEntries, slots);
  for (uint32_t i = 0; i < copied; ++i) CopyFcfEntry(driver->entries[i], &list->entries[i]);
  list->ActiveFCFs = driver->ActiveFCFs;
  list->count = driver->NoOfEntries;
  return RM_STATUS_OK;
}

extern "C" {

uint32_t CVN_CNA_FCOE_GetFIPParams(HBA_NAME port, RM_FCOE_FIP_PARAMS* params) {
  int32_t board = -1;
  if (const uint32_t st = FcoeBoard(port, params, &board); st != RM_STATUS_OK) return st;
  VRK_FIP_PARAMS record{};
  record.version = kRecordVersion;
  const int rc = DumpedCall(board, "VRK_FCoEGetParams", "Before VRK GetFIPParam", "After VRK GetFIPParam", record,
                            printVRKParams, VRK_FCoEGetParams);
  if (rc != VRK_SUCCESS) return static_cast<uint32_t>(rc);
  params->version = record.version;
  std::memcpy(params->FCMap, record.FCMap, sizeof params->FCMap);
  params->VLanValid = record.VLanValid;
  params->VLanId = record.VLanId;
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_FCOE_SetFIPParams(HBA_NAME port, const RM_FCOE_FIP_PARAMS* params) {
  int32_t board = -1;
  if (const uint32_t st = FcoeBoard(port, params, &board); st != RM_STATUS_OK) return st;
  /* The region keeps 12 bits of a VLAN id: a larger one would be stored as
   * another VLAN. */
  if (params->VLanValid == 1 && params->VLanId > kMaxVlanId) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  VRK_FIP_PARAMS record{};
  record.version = kRecordVersion;
  std::memcpy(record.FCMap, params->FCMap, sizeof record.FCMap);
  record.VLanValid = params->VLanValid;
  record.VLanId = params->VLanId;
  return static_cast<uint32_t>(DumpedCall(board, "VRK_FCoESetParams", "Before VRK SetFIPParam",
                                          "After VRK SetFIPParam", record, printVRKParams, VRK_FCoESetParams));
}

uint32_t CVN_CNA_FCOE_GetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST* list) {
  int32_t board = -1;
  if (const uint32_t st = FcoeBoard(port, list, &board); st != RM_STATUS_OK) return st;
  ConnectListRecord held;
  if (const int rc = ReadConnectList(board, &held); rc != VRK_SUCCESS) return static_cast<uint32_t>(rc);
  VRK_FCF_CONNECT_LIST& record = *held.list();
  VRK_FCF_CONNECT_ENTRY& entry = record.entries[0];
  if (record.numberOfEntries == 0) {
    std::memset(entry.fabric_name, kNoName, kWwnBytes);
    std::memset(entry.switch_name, kNoName, kWwnBytes);
    entry.flags = static_cast<uint16_t>(entry.flags & ~RM_FCOE_FCF_FLAG_FABRIC_NAME);
    entry.vlan_id = 0;
  }
  ZeroAsNoName(entry.fabric_name);
  ZeroAsNoName(entry.switch_name);
  list->version = record.version;
  list->numberOfEntries = record.numberOfEntries;
  list->maxNumOfEntries = record.maxNumOfEntries;
  list->flags = entry.flags;
  list->vlan_id = entry.vlan_id;
  std::memcpy(list->fabric_name, entry.fabric_name, kWwnBytes);
  std::memcpy(list->switch_name, entry.switch_name, kWwnBytes);
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_FCOE_SetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST* list) {
  int32_t board = -1;
  if (const uint32_t st = FcoeBoard(port, list, &board); st != RM_STATUS_OK) return st;
  if (list->numberOfEntries > VRK_FCF_CONNECT_ENTRIES) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* The caller's record holds the first entry; the entries after it are
   * the ones the adapter holds, so a list read and written back keeps
   * them. A count beyond those names entries nobody gave. */
  ConnectListRecord held;
  if (const int rc = ReadConnectList(board, &held); rc != VRK_SUCCESS) return static_cast<uint32_t>(rc);
  const uint8_t count = list->numberOfEntries;
  if (count > 1 && count > held.list()->numberOfEntries) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MarkName(list->switch_name, RM_FCOE_FCF_FLAG_SWITCH_NAME, &list->flags);
  MarkName(list->fabric_name, RM_FCOE_FCF_FLAG_FABRIC_NAME, &list->flags);
  list->flags |= RM_FCOE_FCF_FLAG_ALWAYS;
  ConnectListRecord record;
  VRK_FCF_CONNECT_LIST& out = *record.list();
  out.version = list->version;
  out.numberOfEntries = count;
  out.maxNumOfEntries = list->maxNumOfEntries;
  VRK_FCF_CONNECT_ENTRY& entry = out.entries[0];
  entry.flags = static_cast<uint16_t>(list->flags & kTravellingFlags);
  entry.vlan_id = list->vlan_id;
  std::memcpy(entry.fabric_name, list->fabric_name, kWwnBytes);
  std::memcpy(entry.switch_name, list->switch_name, kWwnBytes);
  for (uint8_t i = 1; i < count; ++i) out.entries[i] = held.list()->entries[i];
  /* The list the adapter already holds is not written again: a rewrite
   * would move entries past an empty slot and drop flag bits the caller
   * never sees. */
  if (count == held.list()->numberOfEntries && (count == 0 || StoredAs(entry, held.list()->entries[0])))
    return RM_STATUS_OK;
  return static_cast<uint32_t>(DumpedCall(board, "VRK_FCoESetFCFConnectList", "Before VRK SetFCFConnectList",
                                          "After VRK SetFCFConnectList", out, printVRKConnectListParams,
                                          VRK_FCoESetFCFConnectList));
}

uint32_t CVN_CNA_FCOE_GetFcfList(HBA_NAME port, RM_FCOE_FCF_LIST* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  CvnRefreshCNAAttrs(port, kRefreshLinkStates);
  uint32_t state = 0;
  if (CvnGetCNAAttrInt32(port, kAttrPortState, &state) == RM_STATUS_OK &&
      (state == kPortStateLinkDown || state == kPortStateDisabled))
    return RM_STATUS_ERROR_LINK_DOWN;
  if (FeatureAnswers(port, FEATURE_TAG_FCOE, 0)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return ReadFcfList(board, list);
}

uint32_t CVN_CNA_GetPortEnabled(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (!FeatureAnswers(port, FEATURE_TAG_IS_MW, 1)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  uint32_t portTag = 0;
  if (const uint32_t st = PortTag(port, &portTag); st != RM_STATUS_OK) return st;
  auto properties = std::make_unique<MAL_PORT_PROPERTIES>();
  if (const uint32_t st = MAL_GetGroup_PortDiscoveryAndConfiguration(portTag, properties.get()); st != RM_STATUS_OK)
    return st;
  *enabled = static_cast<uint8_t>(properties->port_state);
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetPortEnabled(HBA_NAME port, uint8_t enable) {
  if (!FeatureAnswers(port, FEATURE_TAG_IS_MW, 1)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (enable == 0) {
    std::vector<HBA_NAME> functions;
    if (const uint32_t st = FunctionsOnPort(port, &functions); st != RM_STATUS_OK) return st;
    for (const HBA_NAME& function : functions) {
      bool boots = false;
      if (const uint32_t st = FunctionBoots(function, &boots); st != RM_STATUS_OK) return st;
      if (boots) return RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN;
    }
  }
  uint32_t refresh = 0;
  if (_IntGetHBAFeature(port, FEATURE_TAG_REFRESH_ATTRS, &refresh) != RM_STATUS_OK) return RM_STATUS_ERROR;
  uint32_t portTag = 0;
  if (const uint32_t st = PortTag(port, &portTag); st != RM_STATUS_OK) return st;
  MAL_PORT_PHYS_SETTINGS settings{};
  settings.beacon_state = kBeaconUnchanged;
  settings.port_state = enable;
  return MAL_SetPortPhysicalProperties(portTag, &settings);
}

uint32_t CVN_CNA_FCOE_isBootEnabled(HBA_NAME, uint8_t* boot) {
  if (boot != nullptr) *boot = 0;
  return RM_STATUS_OK;
}

}  // extern "C"

uint32_t CVN_CNA_FCOE_GetPortAttributes(HBA_NAME port, HBA_PORTATTRIBUTES* attributes) {
  if (attributes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  std::memset(attributes, 0, sizeof *attributes);
  uint32_t fcoe = 0;
  if (const uint32_t st = _IntGetHBAFeature(port, FEATURE_TAG_IS_MW_FCoE, &fcoe); st != RM_STATUS_OK) return st;
  if (fcoe == 0) return RM_STATUS_OK;
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return UnderPortLock(kPortAttributes, &port, handle, [attributes](HBA_HANDLE h, uint32_t* releasePoint) {
    HBA_STATUS status = HBA_GetAdapterPortAttributes(h, 0, attributes);
    if (status == HBA_STATUS_ERROR_STALE_DATA) {
      HBA_RefreshInformation(h);
      status = HBA_GetAdapterPortAttributes(h, 0, attributes);
      if (status == HBA_STATUS_ERROR_STALE_DATA) {
        if (IsAll(attributes->PortWWN.wwn, 0)) {
          *releasePoint = kReleaseStaleTwice;
          return status;
        }
        status = HBA_STATUS_OK;
      } else if (status != HBA_STATUS_OK) {
        *releasePoint = kReleaseRereadFailed;
        return status;
      }
    } else if (status != HBA_STATUS_OK) {
      *releasePoint = kReleaseReadFailed;
      return status;
    }
    *releasePoint = kReleaseRead;
    return status;
  });
}
