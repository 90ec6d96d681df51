/*
 * The raw VPD of a converged NIC or iSCSI function, read from its model
 * through the function's physical HBA tag. The Fibre Channel side's VPD
 * reads reach it through the table this area registers
 * (fc/features/converged_vpd.h).
 */
#include <cstring>

#include "cna/iscsi/iscsi_services.h"
#include "mavrik/converged.h"
#include "mavrik/model_settings.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"

extern "C" uint32_t CRM_NIC_iSCSI_GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, *length);
  uint32_t asic = 0, physical = 0, logical = 0, index = 0;
  const uint32_t status = CvnGetCNATags(port, &asic, &physical, &logical, &index);
  if (status == RM_STATUS_ERROR_NOT_SUPPORTED || status == RM_STATUS_ERROR_ILLEGAL_INDEX) {
    iSCSI_WriteDebugLog("%s(): no model entities, CvnGetCNATags returned 0x%x", __func__, status);
    return RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  if (status != RM_STATUS_OK) return status;
  return MAL_GetVPD(physical, buffer, length);
}
