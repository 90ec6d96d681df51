#include "cna/converged_stand_ins.h"

#include "mavrik/status.h"

#define CNA_STAND_IN_ANSWER(name, params) \
  uint32_t name params { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }
// Replaced by the DCBX, LLDP, PFC, QCN and priority-group operations (mgmt/cna).
CNA_DCB_STAND_INS(CNA_STAND_IN_ANSWER)
#undef CNA_STAND_IN_ANSWER

// Stays: the COMSTAR statistics are never kept.
uint32_t CRM_GetComstarPortStatistics(int32_t, void*) { return RM_STATUS_ERROR_TARGET_MODE_ADAPTER; }

