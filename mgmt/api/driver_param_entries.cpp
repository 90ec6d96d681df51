/* Driver parameter, binding-support, driver type, boot and small
 * multipath entry points. */
#include <cstring>

#include "api/query_operations.h"
#include "config/driver_params.h"
#include "fc/scsi/persistent_bindings.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_param_records.h"
#include "fc/params/driver_settings.h"
#include "fc/params/driver_params_table.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

bool ShortRecordDriver(uint32_t type) {
  switch (type) {
    case 1: case 2: case 11: case 12: case 14: return true;
    default: return false;
  }
}

bool UnixDriver(uint32_t type) { return type >= 3 && type <= 9; }

/* Driver types with no global parameter list. */
bool NoGlobalList(uint32_t type) { return type == 0 || type == 10 || type > 14; }

enum class Scope { kAdapter, kGlobal };

/* The common path of both parameter reads. */
uint32_t ReadDriverParams(HBA_NAME port, void* params, uint32_t* count, Scope scope) {
  if (params == nullptr || count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (api::LacksFeature(port, FEATURE_TAG_DRVPARAMS, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  uint32_t type = 0;
  {
    api::PortHandle handle(port);
    if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
    if (GetDriverType(port, handle.get(), &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
  }
  if (scope == Scope::kGlobal && NoGlobalList(type)) return RM_STATUS_ERROR;
  const uint32_t capacity = *count;
  /* The list into the shared table and the copy out of it are one step. */
  const auto lock = LockDriverParamTable();
  const uint32_t status =
      scope == Scope::kAdapter ? api::Operations().driverParams(port, count) : GetDriverParamsGlobal(port, count);
  if (status != RM_STATUS_OK) return status;
  /* More records than the caller's room: the caller learns the count and
   * gets nothing. The shared buffer holds no more than its records,
   * whatever a count says. */
  if (*count > capacity || *count > fc::kMaxDriverParams) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (ShortRecordDriver(type))
    ConvertDriverParamsToGeneralFormat(static_cast<DriverParam*>(params),
                                       reinterpret_cast<const DriverParamShort*>(gDriverParamsBuf1), *count);
  else
    CopyDriverParams(static_cast<DriverParam*>(params), gDriverParamsBuf1, *count);
  return RM_STATUS_OK;
}

}  // namespace

extern "C" {

uint32_t LRM_GetDriverParams(HBA_NAME port, void* params, uint32_t* count) {
  return ReadDriverParams(port, params, count, Scope::kAdapter);
}

uint32_t LRM_GetDriverParamsGlobal(HBA_NAME port, void* params, uint32_t* count) {
  return ReadDriverParams(port, params, count, Scope::kGlobal);
}

uint32_t LRM_GetBindingSupport(HBA_NAME port, uint32_t source, uint32_t* support) {
  uint32_t query = 0;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, &query)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  if (source == RM_BINDING_SOURCE_STORED) return GetLinuxBindingSupport();
  if (source == RM_BINDING_SOURCE_CURRENT) return GetCurrentBindingSupport(port, handle.get(), support);
  return query;
}

uint32_t LRM_SetBindingSupport(HBA_NAME port, uint32_t flags) {
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  uint32_t type = 0;
  if (GetDriverType(port, handle.get(), &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
  if (UnixDriver(type)) return SetLinuxBindingSupport(handle.get(), port, flags);
  /* Other drivers keep their own binding support: nothing takes the flags,
   * so none are worked out for them. */
  return Cvn_SetBindingSupport();
}

uint32_t LRM_GetAllNodeInfo(HBA_NAME port, FcpBindingList* nodes) {
  if (nodes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return GetAllNodeInfo(port, handle.get(), nodes);
}

uint32_t LRM_GetDriverType(HBA_NAME port, uint32_t* type) {
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return GetDriverType(port, handle.get(), type);
}

uint32_t LRM_GetRangeValue(HBA_NAME port, BindingRange* range) {
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return GetRangeValue(port, handle.get(), range);
}

uint32_t LRM_SetBootBiosState(HBA_NAME port, uint32_t state) {
  if (IsTargetModeUsingWWN(&port) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return SetBootBiosState(port, state);
}

uint32_t LRM_getVrkLibraryVersion(HBA_NAME, uint32_t* major, uint32_t* minor) {
  if (major != nullptr) *major = 0;
  if (minor != nullptr) *minor = 0;
  return RM_STATUS_ERROR;
}

uint32_t LRM_fhlGetAdapterDriverDeviceInstance(HBA_NAME port, uint32_t* instance) {
  if (instance == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *instance = 0;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  *instance = static_cast<uint32_t>(board);
  return RM_STATUS_OK;
}

uint32_t LRM_fhlGetAdapterWwn(HBA_NAME, uint32_t board, HBA_NAME* wwn) {
  HBA_NAME name{};
  const uint32_t status = CvnGetWwpn(board, &name);
  if (status == RM_STATUS_OK && wwn != nullptr) *wwn = name;
  return status;
}

uint32_t LRM_IsHostFernholdEnabled(HBA_NAME, uint32_t* enabled) {
  if (enabled != nullptr) *enabled = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // extern "C"
