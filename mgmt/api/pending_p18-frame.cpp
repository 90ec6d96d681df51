/* Least forms of the operations pending_p18-frame.h declares: each answers
 * "not supported" and touches nothing. */
#include "api/pending_p18-frame.h"

#include "mavrik/status.h"

namespace {
constexpr uint32_t kPending = RM_STATUS_ERROR_NOT_SUPPORTED;
}  // namespace

uint32_t CRM_ResetPortStatistics(HBA_NAME) { return kPending; }
uint32_t CRM_Clear10GBaseTCounters(HBA_NAME) { return kPending; }
uint32_t CRM_SetPortEnabled(HBA_NAME, uint8_t, uint8_t*) { return kPending; }
uint32_t LocalSetAdapterAttribute(HBA_NAME, uint16_t, const void*, uint32_t) { return kPending; }
uint32_t CvnCNAGetPortState(HBA_NAME, void*, uint32_t*, uint32_t) { return kPending; }

uint32_t VPList(HBA_NAME, VPortList*) { return kPending; }
uint32_t VPListTargets(HBA_NAME, HBA_NAME, void*) { return kPending; }
uint32_t VPGetAttributes(HBA_NAME, HBA_NAME, VPortAttributes*) { return kPending; }
uint32_t VPCreate(HBA_NAME, void*, void*) { return kPending; }
uint32_t VPAutoGenCreate(HBA_NAME, void*, void*) { return kPending; }
uint32_t VPDelete(HBA_NAME, HBA_NAME) { return kPending; }
uint32_t VPAutoGenGetNext(HBA_NAME, uint8_t*, uint8_t*) { return kPending; }
uint32_t VPReadyStatus(HBA_NAME, uint32_t*, uint32_t*) { return kPending; }
uint32_t CVN_GetOASLunList(HBA_NAME, HBA_NAME, HBA_NAME, uint32_t, OasLunList*) { return kPending; }
uint32_t CVN_GetOASLunListV2(HBA_NAME, HBA_NAME, HBA_NAME, uint32_t, OasLunListV2*) { return kPending; }
uint32_t CVN_SetOASLunState(HBA_NAME, HBA_NAME, HBA_NAME, uint32_t, uint32_t, uint32_t) { return kPending; }
uint32_t CVN_SetOASLunInfo(HBA_NAME, HBA_NAME, HBA_NAME, uint32_t, OasLunInfo*) { return kPending; }
uint32_t CVN_GetLunList(HBA_NAME, void*, void*, void*, void*) { return kPending; }
uint32_t CVN_SetLunMask(HBA_NAME, void*, void*, void*, void*) { return kPending; }
uint32_t CVN_GetLunUnMaskByHba(HBA_NAME, void*, void*, void*, void*) { return kPending; }
uint32_t CVN_GetLunUnMaskByTarget(HBA_NAME, void*, void*, void*, void*) { return kPending; }
uint32_t CVN_RescanLuns(HBA_NAME, void*, void*, void*, void*) { return kPending; }
uint32_t CRM_GetVPD(HBA_NAME, uint8_t*, uint32_t*) { return kPending; }

uint32_t CRM_GetQFPAPriorityList(HBA_NAME, QfpaPriorityList*) { return kPending; }
uint32_t CRM_GetVMIDMapping(HBA_NAME, VmidMappingList*) { return kPending; }
uint32_t CRM_UpdateVMIDMapping(HBA_NAME, VmidMappingList*) { return kPending; }
