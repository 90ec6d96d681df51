/* Persistent binding entry points: the caller's 568-byte entries converted
 * to and from the HBA API's own packing around the HBA API's calls. */
#include <cinttypes>
#include <cstring>

#include "api/query_operations.h"
#include "base/log.h"
#include "fc/scsi/persistent_bindings.h"
#include "fc/inventory/board_map.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

/* Type, OS device name, SCSI numbers, D_ID, names and FCP LUN: never the
 * LUID, and the status only where a caller says so. */
void ToHbaEntry(const FcpBindingEntry& from, HBA_FCPBINDINGENTRY2* to) {
  to->type = from.Type;
  const size_t n = strnlen(from.OSDeviceName, sizeof to->ScsiId.OSDeviceName - 1);
  std::memcpy(to->ScsiId.OSDeviceName, from.OSDeviceName, n);
  to->ScsiId.OSDeviceName[n] = '\0';
  to->ScsiId.ScsiBusNumber = from.pathID;
  to->ScsiId.ScsiTargetNumber = from.targetID;
  to->ScsiId.ScsiOSLun = from.lun;
  to->FcpId.FcId = from.d_id;
  std::memcpy(to->FcpId.NodeWWN.wwn, from.wwnn, sizeof from.wwnn);
  std::memcpy(to->FcpId.PortWWN.wwn, from.wwpn, sizeof from.wwpn);
  std::memcpy(&to->FcpId.FcpLun, from.fcpLun, sizeof from.fcpLun);
}

void ToCallerEntry(const HBA_FCPBINDINGENTRY2& from, FcpBindingEntry* to) {
  to->Type = from.type;
  const size_t n = strnlen(from.ScsiId.OSDeviceName, sizeof to->OSDeviceName - 1);
  std::memcpy(to->OSDeviceName, from.ScsiId.OSDeviceName, n);
  to->OSDeviceName[n] = '\0';
  to->pathID = from.ScsiId.ScsiBusNumber;
  to->targetID = from.ScsiId.ScsiTargetNumber;
  to->lun = from.ScsiId.ScsiOSLun;
  to->d_id = from.FcpId.FcId;
  std::memcpy(to->wwnn, from.FcpId.NodeWWN.wwn, sizeof to->wwnn);
  std::memcpy(to->wwpn, from.FcpId.PortWWN.wwn, sizeof to->wwpn);
  std::memcpy(to->fcpLun, &from.FcpId.FcpLun, sizeof to->fcpLun);
}

/* A working list holding the caller's entries and `spare` records more;
 * null when it cannot be had. */
api::WorkingList<HBA_FCPBINDING2> WorkingCopy(const FcpBindingList& list, uint32_t spare = 0) {
  auto working = api::MakeWorkingList<HBA_FCPBINDING2>(list.count, list.count, spare);
  if (working)
    for (uint32_t i = 0; i < list.count; ++i) ToHbaEntry(list.entry[i], &working->entry[i]);
  return working;
}

/* Entries of a returned list that lie within the caller's capacity. */
uint32_t WithinCapacity(const HBA_FCPBINDING2& returned, uint32_t capacity) {
  return returned.NumberOfEntries < capacity ? returned.NumberOfEntries : capacity;
}

bool Traced() { return (Options.LOG_MODE & kLogErrorDetail) != 0; }

/* Any bit other than bit 0 asks for the immediate part, any bit other than
 * bit 1 for the persistent part. */
bool WantsImmediate(uint32_t flags) { return (flags & ~RM_BINDING_PERSISTENT) != 0; }
bool WantsPersistent(uint32_t flags) { return (flags & ~RM_BINDING_IMMEDIATE) != 0; }

uint32_t PersistentPart(HBA_NAME port, FcpBindingList* list) {
  const uint32_t count = list->count;
  auto working = WorkingCopy(*list);
  if (!working) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const uint32_t status = Cvn_SetPersistentBindingV2(handle.get(), port, working.get());
  handle.Close();
  if (status == RM_STATUS_ERROR_TARGET_MODE_ADAPTER) return status;
  if (status != RM_STATUS_OK) return RM_STATUS_ERROR_SET_PBIND;
  /* An entry the immediate part failed keeps its status unless the stored
   * part failed it too. */
  const uint32_t n = WithinCapacity(*working, count);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t stored = working->entry[i].status;
    if (list->entry[i].nodeState != 0 && stored == 0) continue;
    list->entry[i].nodeState = stored;
  }
  return RM_STATUS_OK;
}

}  // namespace

extern "C" {

uint32_t LRM_GetPersistentBinding(HBA_NAME port, uint32_t source, FcpBindingList* list) {
  if (IsTargetModeUsingWWN(&port) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t query = 0;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, &query)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  if (source == RM_BINDING_SOURCE_CURRENT) return GetCurrentPersistentBindings(port, handle.get(), list);
  if (source != RM_BINDING_SOURCE_STORED) return query;
  const uint32_t capacity = list->count;
  if (!api::CountWithinBound(capacity)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto working = api::MakeWorkingList<HBA_FCPBINDING2>(capacity, capacity);
  if (!working) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const uint32_t status = Cvn_GetPersistentBindingV2(handle.get(), port, working.get());
  if (status == HBA_STATUS_OK) {
    list->count = working->NumberOfEntries;
    const uint32_t n = WithinCapacity(*working, capacity);
    for (uint32_t i = 0; i < n; ++i) {
      ToCallerEntry(working->entry[i], &list->entry[i]);
      list->entry[i].nodeState = working->entry[i].status;
    }
  } else if (status == HBA_STATUS_ERROR_MORE_DATA) {
    list->count = working->NumberOfEntries;
  }
  return status;
}

uint32_t LRM_SetPersistentBinding(HBA_NAME port, uint32_t flags, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t query = 0;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, &query)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (!api::CountWithinBound(list->count)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool immediate = WantsImmediate(flags);
  const bool persistent = WantsPersistent(flags);
  uint32_t immediateStatus = RM_STATUS_OK;
  if (immediate) {
    immediateStatus = api::Operations().setBindingsImmediate(port, list);
    if (immediateStatus != RM_STATUS_OK && immediateStatus != RM_STATUS_ERROR_TARGET_MODE_ADAPTER)
      immediateStatus = RM_STATUS_ERROR_SET_PBIND;
  }
  uint32_t persistentStatus = query;
  if (persistent) {
    persistentStatus = PersistentPart(port, list);
  }
  if ((immediate && immediateStatus == RM_STATUS_ERROR_TARGET_MODE_ADAPTER) ||
      (persistent && persistentStatus == RM_STATUS_ERROR_TARGET_MODE_ADAPTER))
    return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (immediate && !persistent) return immediateStatus;
  if (immediate && persistent)
    return immediateStatus == RM_STATUS_OK || persistentStatus == RM_STATUS_OK ? RM_STATUS_OK
                                                                               : RM_STATUS_ERROR_SET_PBIND;
  return persistentStatus;
}

uint32_t LRM_RemovePersistentBinding(HBA_NAME port, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const uint32_t count = list->count;
  if (!api::CountWithinBound(count)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* The HBA API's remove is given one record of room beyond the caller's. */
  auto working = WorkingCopy(*list, 1);
  if (!working) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  if (Traced()) rm_fprintf(LogFp, "\nLRM_RemovePersistentBinding: Calling HBA_RemovePersistentBinding");
  const uint32_t status = Cvn_RemovePersistentBinding(handle.get(), port, working.get());
  handle.Close();
  if (Traced())
    rm_fprintf(LogFp,
               "\nLRM_RemovePersistentBinding: Back from HBA_RemovePersistentBinding. status=%08" PRIx32
               " NumberOfEntries=%08" PRIx32,
               status, working->NumberOfEntries);
  if (status == HBA_STATUS_OK) {
    const uint32_t n = WithinCapacity(*working, count);
    for (uint32_t i = 0; i < n; ++i) {
      list->entry[i].nodeState = working->entry[i].status;
      if (Traced())
        rm_fprintf(LogFp,
                   "\nLRM_RemovePersistentBinding: Back from HBA_HBA_RemovePersistentBinding. Entry_status=%08" PRIx32
                   ", pBindingentry_status=%08" PRIx32,
                   working->entry[i].status, list->entry[i].nodeState);
    }
  }
  return status;
}

uint32_t LRM_RemoveAllPersistentBindings(HBA_NAME port) {
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return Cvn_RemoveAllPersistentBindings(handle.get(), port);
}

uint32_t LRM_GetBindingCapability(HBA_NAME port, uint32_t* capability) {
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return Cvn_GetBindingCapability(handle.get(), port, capability);
}

}  // extern "C"
