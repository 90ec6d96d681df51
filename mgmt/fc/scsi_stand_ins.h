/*
 * Least forms of the SCSI commands to a target's LUN (through the HBA API
 * and, for virtual ports, through the driver by name) and of the automatic
 * persistent binding switches. The SCSI commands are not built yet and
 * answer "not supported" whatever the port; the binding switches answer as
 * the library always does: configuring is not supported and the state
 * reads 4.
 */
#ifndef MGMT_FC_SCSI_STAND_INS_H
#define MGMT_FC_SCSI_STAND_INS_H

#include <cstdint>

#include "mavrik/types.h"

#define FC_SCSI_STAND_INS(X)                                                                               \
  X(GetScsiInquiry, (HBA_NAME, HBA_NAME, uint64_t, void*, uint32_t, void*, uint32_t))                        \
  X(GetScsiReadCapacity, (HBA_NAME, HBA_NAME, uint64_t, void*, uint32_t, void*, uint32_t))                   \
  X(GetVpScsiInquiry, (HBA_NAME, HBA_NAME, HBA_NAME, uint64_t, void*, uint32_t, void*, uint32_t))            \
  X(GetVpScsiReadCapacity, (HBA_NAME, HBA_NAME, HBA_NAME, uint64_t, void*, uint32_t, void*, uint32_t))       \
  X(GetVpScsiReportLUNs, (HBA_NAME, HBA_NAME, HBA_NAME, void*, uint32_t, void*, uint32_t))

#define FC_STAND_IN_DECLARE(name, params) uint32_t name params;
FC_SCSI_STAND_INS(FC_STAND_IN_DECLARE)
#undef FC_STAND_IN_DECLARE

/* Automatic persistent binding cannot be configured: 2. */
uint32_t AutoPBConfigure(uint32_t value);
/* The automatic binding state: always 4, and 0; 4 for a null word. */
uint32_t AutoPBState(uint32_t* state);

#endif
