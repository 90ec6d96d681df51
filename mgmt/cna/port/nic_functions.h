/*
 * The NIC function operations' pieces that other code of this area uses:
 * their registration with the Fibre Channel side, and the speed text of a
 * virtual function.
 */
#ifndef MGMT_CNA_NIC_FUNCTIONS_H
#define MGMT_CNA_NIC_FUNCTIONS_H

#include <cstdint>

#include "mavrik/nic.h"
#include "mavrik/types.h"

/* Registers the NIC operations with the Fibre Channel callers: network
 * boot (fc/params/driver_settings.h) and the virtual-function queries and
 * running-in-a-VM flag (fc/periphery/periphery_neighbours.h). Called with
 * the converged model's registration, before other threads start. */
void RegisterNicFunctionCalls();

/* The converged model's tag lookup the NIC operations use (CvnGetCNATags
 * until another is registered; nullptr goes back to it), so that a test
 * can make the lookup answer what the model never does. A registered
 * table is static; register it only while no NIC operation runs. */
struct NicTagLookup {
  uint32_t (*cna_tags)(HBA_NAME name, uint32_t* vortigenTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                       uint32_t* logicalIndex);
};
void RegisterNicTagLookup(const NicTagLookup* lookup);

/* A TxRate in Mbit/s as text: from 1000 on "<n> Gbit/sec" (whole Gbit/s,
 * rounded down), else "<n> Mbit/sec"; at most 31 characters. */
void VfSpeedText(int32_t txRateMbps, char (&speed)[RM_VF_SPEED_SIZE]);

#endif
