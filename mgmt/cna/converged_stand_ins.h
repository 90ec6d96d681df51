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

/* FCoE FIP. */
#define CNA_DCB_STAND_INS(X)                                     \
  X(CVN_CNA_FCOE_GetFIPParams, (HBA_NAME, void*))                \
  X(CVN_CNA_FCOE_SetFIPParams, (HBA_NAME, const void*))          \
  X(CVN_CNA_FCOE_GetFCFConnectList, (HBA_NAME, void*))           \
  X(CVN_CNA_FCOE_SetFCFConnectList, (HBA_NAME, const void*))     \
  X(CVN_CNA_FCOE_GetFcfList, (HBA_NAME, void*))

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
/* The Fibre Channel port attributes of an FCoE function: 2, no FCoE
 * function is reached yet. */
uint32_t CVN_CNA_FCOE_GetPortAttributes(HBA_NAME port, HBA_PORTATTRIBUTES* attributes);

#endif
