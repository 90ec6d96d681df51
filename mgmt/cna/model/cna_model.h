/*
 * The converged adapter object model as the board map sees it: building
 * the model, the converged board numbers (256 and up) and the port names
 * and attributes of converged functions (the entry points are declared in
 * mavrik/converged.h). The board map lies below this area and reaches
 * these through the table RegisterCnaModel hands it
 * (fc/inventory/converged_model.h); the converged port calls of the
 * Fibre Channel attribute builders come the same way
 * (fc/attributes/port_calls.h).
 */
#ifndef MGMT_CNA_CNA_MODEL_H
#define MGMT_CNA_CNA_MODEL_H

#include "mavrik/converged.h"

/* Registers the model's tables; library start calls it, through
 * RegisterConvergedOperations (cna/port/operation_tables.h), which adds the
 * operations' tables over them, before it builds the board map. */
void RegisterCnaModel();

#endif
