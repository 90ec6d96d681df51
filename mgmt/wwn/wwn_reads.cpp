/* WWN management availability, the capability word and the five reads. */
#include "mavrik/status.h"
#include "wwn/wwn_mgmt.h"

namespace {

constexpr unsigned int kFillAll = 99;

/* FillObject(mode) when the object is not yet initialised: its failure, or 0. */
uint32_t FillWhenNeeded(CCvnWWN* object, unsigned int mode) {
  if (object->IsInitialized() != 0) return RM_STATUS_OK;
  return object->FillObject(mode);
}

void Give(const HBA_NAME* p, const HBA_NAME* n, HBA_NAME* wwpn, HBA_NAME* wwnn) {
  *wwpn = *p;
  *wwnn = *n;
}

}  // namespace

uint32_t CCvnWWNMgmt::WWNMgmtAvailable(HBA_NAME portName, unsigned int* version) {
  Guard held(state_);
  const CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (object->IsWWNMgmtAvail() == 0) return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  if (version != nullptr) *version = GetMgmtVersion();
  return RM_STATUS_OK;
}

uint32_t CCvnWWNMgmt::WWNMgmtGetCapability(HBA_NAME portName, unsigned int* capability) {
  Guard held(state_);
  const CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (capability == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (object->IsWWNMgmtAvail() == 0) return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  if (m_bReadOnly != 0) {
    *capability = RM_WWN_CAP_READ_ONLY;
    return RM_STATUS_OK;
  }
  unsigned int word = RM_WWN_CAP_CHANGEABLE;
  if (object->IsRebootNeeded() != 0) word |= RM_WWN_CAP_REBOOT;
  if (object->IsRestartNeeded() != 0) word |= RM_WWN_CAP_RESTART;
  if (object->IsVolatileSupported() != 0) word |= RM_WWN_CAP_VOLATILE;
  *capability = word;
  return RM_STATUS_OK;
}

uint32_t CCvnWWNMgmt::WWNMgmtRead(HBA_NAME portName, unsigned int readType, HBA_NAME* wwpn, HBA_NAME* wwnn,
                                  RM_WWN_STATUS* wwnStatus) {
  Guard held(state_);
  CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (wwnStatus == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *wwnStatus = RM_WWN_STATUS_NONE;
  if (object->IsWWNMgmtAvail() == 0) return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  /* Every read type that answers names writes both buffers. */
  if (readType <= RM_WWN_READ_CONFIGURED && (wwpn == nullptr || wwnn == nullptr)) return RM_STATUS_ERROR_NULL_BUFFER;
  const bool runningVolatile = object->IsRunningVolatileWWNs() == 1;
  uint32_t status = RM_STATUS_OK;
  switch (readType) {
    case RM_WWN_READ_VOLATILE:
      if (object->IsVolatileSupported() == 0) return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
      if ((status = FillWhenNeeded(object, 0)) != RM_STATUS_OK) return status;
      if (runningVolatile) {
        Give(object->GetVWWPN(), object->GetVWWNN(), wwpn, wwnn);
        *wwnStatus = RM_WWN_STATUS_IN_USE;
      } else {
        *wwnStatus = RM_WWN_STATUS_NOT_CONFIGURED;
      }
      return RM_STATUS_OK;
    case RM_WWN_READ_NON_VOLATILE:
      if ((status = FillWhenNeeded(object, 1)) != RM_STATUS_OK) return status;
      Give(object->GetNVWWPN(), object->GetNVWWNN(), wwpn, wwnn);
      *wwnStatus = runningVolatile ? RM_WWN_STATUS_NV_NOT_IN_USE : RM_WWN_STATUS_IN_USE;
      return RM_STATUS_OK;
    case RM_WWN_READ_FACTORY:
      if ((status = FillWhenNeeded(object, 2)) != RM_STATUS_OK) return status;
      Give(object->GetOriginalWWPN(), object->GetOriginalWWNN(), wwpn, wwnn);
      return RM_STATUS_OK;
    case RM_WWN_READ_CURRENT:
      if ((status = FillWhenNeeded(object, kFillAll)) != RM_STATUS_OK) return status;
      Give(object->GetWWPN(), object->GetWWNN(), wwpn, wwnn);
      *wwnStatus = runningVolatile ? RM_WWN_STATUS_CURRENT_VOLATILE : RM_WWN_STATUS_CURRENT_NON_VOLATILE;
      return RM_STATUS_OK;
    case RM_WWN_READ_CONFIGURED: {
      if ((status = FillWhenNeeded(object, kFillAll)) != RM_STATUS_OK) return status;
      object->FillObject(0);
      HBA_NAME current = *object->GetWWPN();
      Resync(m_pWWNArray.get(), 1, 1, &current);
      const bool reboot = object->IsRebootNeeded() != 0, restart = object->IsRestartNeeded() != 0;
      switch (object->GetPendingConfigFlag()) {
        case 1:
          if (reboot) *wwnStatus = RM_WWN_STATUS_VOLATILE_REBOOT;
          else if (restart) *wwnStatus = RM_WWN_STATUS_VOLATILE_RESTART;
          break;
        case 2:
          if (reboot) *wwnStatus = RM_WWN_STATUS_NON_VOLATILE_REBOOT;
          else if (restart) *wwnStatus = RM_WWN_STATUS_NON_VOLATILE_RESTART;
          break;
        default:
          *wwnStatus = RM_WWN_STATUS_NOT_CONFIGURED;
          return RM_STATUS_OK;
      }
      Give(object->GetConfiguredWWPN(), object->GetConfiguredWWNN(), wwpn, wwnn);
      return RM_STATUS_OK;
    }
    default:
      return RM_STATUS_OK;
  }
}
