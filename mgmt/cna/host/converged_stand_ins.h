/*
 * Converged operations that keep a least form: the COMSTAR statistics are
 * never kept (9); the model access layer's test console.
 */
#ifndef MGMT_CNA_CONVERGED_STAND_INS_H
#define MGMT_CNA_CONVERGED_STAND_INS_H

#include <cstdint>

#include "mavrik/converged.h"
#include "mavrik/diagnostics.h"
#include "mavrik/types.h"

/* The COMSTAR statistics of a board: never kept, 9. */
uint32_t CRM_GetComstarPortStatistics(int32_t board, void* record);
/* The model access layer's test console (mgmt/mal/test_console.cpp); the
 * board is not used. Return: 4 an unknown command; 1 command 424; the
 * status of the command's operation or argument check. */
uint32_t CRM_MalTest(int32_t board, uint32_t command, const char* a, const char* b, const char* c, const char* d,
                     const char* e, const char* f);

#endif
