#include "cna/host/converged_stand_ins.h"

#include "mavrik/status.h"

// Stays: the COMSTAR statistics are never kept.
uint32_t CRM_GetComstarPortStatistics(int32_t, void*) { return RM_STATUS_ERROR_TARGET_MODE_ADAPTER; }

