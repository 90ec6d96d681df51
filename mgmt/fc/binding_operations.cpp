#include "fc/binding_operations.h"

#include <cstring>

#include "fc/board_map.h"
#include "fc/driver_settings.h"
#include "mavrik/status.h"

namespace {

HBA_WWN ToHbaWwn(const HBA_NAME& name) {
  HBA_WWN wwn;
  std::memcpy(wwn.wwn, name.wwn, sizeof wwn.wwn);
  return wwn;
}

bool TargetMode(const HBA_NAME& port) { return IsTargetModeUsingWWN(&port) != 0; }

/* The bind-method bits of a support word (without automatic mapping). */
constexpr uint32_t kBindMethods[] = {0x0001, 0x0002, 0x0004, 0x4000};
constexpr uint32_t kAutomaticMapping = 0x1000;

bool OneBindMethodAtMost(uint32_t support) {
  const uint32_t method = support & ~kAutomaticMapping;
  if (method == 0) return true;
  for (uint32_t m : kBindMethods)
    if (method == m) return true;
  return false;
}

}  // namespace

uint32_t Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME port, uint32_t* capability) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_GetBindingCapability(handle, ToHbaWwn(port), capability);
}

uint32_t Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_GetPersistentBindingV2(handle, ToHbaWwn(port), list);
}

uint32_t Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_SetPersistentBindingV2(handle, ToHbaWwn(port), list);
}

uint32_t Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_RemovePersistentBinding(handle, ToHbaWwn(port), list);
}

uint32_t Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME port) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_RemoveAllPersistentBindings(handle, ToHbaWwn(port));
}

uint32_t Cvn_SetBindingSupport(HBA_HANDLE, HBA_NAME, uint32_t) { return RM_STATUS_OK; }

uint32_t GetLinuxBindingSupport(HBA_HANDLE, HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t GetCurrentBindingSupport(HBA_NAME port, HBA_HANDLE, uint32_t*) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t GetCurrentPersistentBindings(HBA_NAME port, HBA_HANDLE, FcpBindingList*) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t GetAllNodeInfo(HBA_NAME port, HBA_HANDLE handle, FcpBindingList*) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t type = 0;
  if (GetDriverType(port, handle, &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t SetPersistentBindingsImmediate(HBA_NAME port, FcpBindingList*) {
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  CloseLocalAdapter(handle);
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t SetLinuxBindingSupport(HBA_HANDLE, HBA_NAME port, uint32_t support) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (!OneBindMethodAtMost(support)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return RM_STATUS_ERROR;
}

uint32_t GetRangeValue(HBA_NAME port, HBA_HANDLE handle, BindingRange* range) {
  uint32_t type = 0;
  const uint32_t status = GetDriverType(port, handle, &type);
  if (status != RM_STATUS_OK) return status;
  if (range == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  constexpr uint32_t kHighestTarget = 254;
  *range = BindingRange{{0, 0, 0, kHighestTarget, 0, 0, 0}};
  return RM_STATUS_OK;
}
