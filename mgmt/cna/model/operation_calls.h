/*
 * The calls of the converged operations that the model itself makes. The
 * operations lie above the model (cna/port), so they are reached through
 * one table: the operations register theirs at start-up
 * (RegisterConvergedOperations, cna/port/operation_tables.h), and a test
 * may register a fake. Until one is registered, the model's own table
 * answers as on a host without the operations (each entry says how).
 *
 * Contract for a registered table: every entry is set, the table is
 * static, and it is registered before other threads use the model.
 */
#ifndef MGMT_CNA_OPERATION_CALLS_H
#define MGMT_CNA_OPERATION_CALLS_H

#include <cstdint>
#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "mavrik/types.h"

struct OperationCalls {
  /* The Fibre Channel port attributes of an FCoE function, as
   * CVN_CNA_FCOE_GetPortAttributes (cna/port/fcoe_settings.h) answers them
   * (unregistered: the record zeroed, RM_STATUS_ERROR_NOT_SUPPORTED (2);
   * RM_STATUS_ERROR_NULL_BUFFER (186) for a null record). */
  uint32_t (*fcoe_port_attributes)(HBA_NAME port, HBA_PORTATTRIBUTES* attributes);
};

/* Registers a table; nullptr goes back to the model's own. */
void RegisterOperationCalls(const OperationCalls* calls);

/* The registered table, or the model's own. */
const OperationCalls& TheOperationCalls();

#endif
