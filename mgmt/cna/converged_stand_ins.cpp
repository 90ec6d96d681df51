#include "cna/converged_stand_ins.h"

#include "mavrik/status.h"

#define CNA_STAND_IN_ANSWER(name, params) \
  uint32_t name params { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }
CNA_ISCSI_STAND_INS(CNA_STAND_IN_ANSWER)
CNA_DCB_STAND_INS(CNA_STAND_IN_ANSWER)
CNA_PORT_CONFIG_STAND_INS(CNA_STAND_IN_ANSWER)
CNA_MODEL_STAND_INS(CNA_STAND_IN_ANSWER)
#undef CNA_STAND_IN_ANSWER

uint32_t CRM_GetComstarPortStatistics(int32_t, void*) { return RM_STATUS_ERROR_TARGET_MODE_ADAPTER; }
uint32_t CvnGetCNAEventLog(HBA_NAME, void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t CvnClearCNAEventLog(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t CvnSetVoriDebugLevel(uint32_t) { return RM_STATUS_ERROR_HW_NOT_SUPPORTED; }

uint32_t CRM_MalTest(int32_t, uint32_t command, const char*, const char*, const char*, const char*, const char*,
                     const char*) {
  constexpr uint32_t kCommandCount = 431;
  return command < kCommandCount ? RM_STATUS_ERROR_NOT_SUPPORTED : RM_STATUS_ERROR_INVALID_ARGUMENT;
}
