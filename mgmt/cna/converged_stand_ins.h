/*
 * Least forms of the converged adapters' management operations, family by
 * family. The converged model of this library knows no converged function
 * yet, so each operation answers as it does for a name the model does not
 * know: 251 for the operations that reach a function through the model,
 * 248 for the property model's debug level, 2 for the event log of an
 * unknown function. The COMSTAR statistics are never kept (9). Each
 * list is replaced with its family when the operations are built.
 */
#ifndef MGMT_CNA_CONVERGED_STAND_INS_H
#define MGMT_CNA_CONVERGED_STAND_INS_H

#include <cstdint>
#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "mavrik/converged.h"
#include "mavrik/diagnostics.h"
#include "mavrik/types.h"

/* DCB (LLDP, DCBX, PFC, priority groups, TLVs, CEE, QCN). */
#define CNA_DCB_STAND_INS(X)                                     \
  X(CVN_CNA_GetDcbxPortVars, (HBA_NAME, void*))                  \
  X(CVN_CNA_SetDcbxPortVars, (HBA_NAME, const void*))            \
  X(CVN_CNA_GetLldp, (HBA_NAME, void*))                          \
  X(CVN_CNA_SetLldp, (HBA_NAME, const void*))                    \
  X(CVN_CNA_GetPFC, (HBA_NAME, void*, uint8_t))                  \
  X(CVN_CNA_SetPFC, (HBA_NAME, const void*))                     \
  X(CVN_CNA_GetPGPriorityBitmaps, (HBA_NAME, void*, uint8_t))    \
  X(CVN_CNA_SetPGPriorityBitmaps, (HBA_NAME, const void*))       \
  X(CVN_CNA_SetPGPriorityBitmapsExt, (HBA_NAME, const void*))    \
  X(CVN_CNA_GetPGBandwidth, (HBA_NAME, void*, uint8_t))          \
  X(CVN_CNA_SetPGBandwidth, (HBA_NAME, const void*))             \
  X(CVN_CNA_GetPGSetting, (HBA_NAME, void*, uint8_t))            \
  X(CVN_CNA_SetPGSetting, (HBA_NAME, const void*))               \
  X(CVN_CNA_GetTLV, (HBA_NAME, void*, uint8_t))                  \
  X(CVN_CNA_SetTLV, (HBA_NAME, const void*))                     \
  X(CVN_CNA_GetCEEParams, (HBA_NAME, void*))                     \
  X(CVN_CNA_SetCEEParams, (HBA_NAME, const void*))               \
  X(CVN_CNA_GetQCNParams, (HBA_NAME, void*))                     \
  X(CVN_CNA_SetQCNParams, (HBA_NAME, const void*))

#define CNA_STAND_IN_DECLARE(name, params) uint32_t name params;
CNA_DCB_STAND_INS(CNA_STAND_IN_DECLARE)
#undef CNA_STAND_IN_DECLARE

/* The COMSTAR statistics of a board: never kept, 9. */
uint32_t CRM_GetComstarPortStatistics(int32_t board, void* record);
/* The model access layer's test console (mgmt/mal/test_console.cpp); the
 * board is not used. Return: 4 an unknown command; 1 command 424; the
 * status of the command's operation or argument check. */
uint32_t CRM_MalTest(int32_t board, uint32_t command, const char* a, const char* b, const char* c, const char* d,
                     const char* e, const char* f);

#endif
