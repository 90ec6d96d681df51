/*
 * The raw VPD of a converged function, which the converged area reads
 * from its model: the VPD reads of this area reach it through this table,
 * which the converged area registers at start-up (a static table, every
 * entry set; nullptr goes back to this area's). Until then the read
 * clears the caller's buffer over *length and answers
 * RM_STATUS_ERROR_ILLEGAL_MAC (106), as for a port without model entities.
 */
#ifndef MGMT_FC_FEATURES_CONVERGED_VPD_H
#define MGMT_FC_FEATURES_CONVERGED_VPD_H

#include <cstdint>

#include "mavrik/types.h"

struct ConvergedVpdCalls {
  /* As CRM_NIC_iSCSI_GetVPD (mavrik/vpd.h). */
  uint32_t (*read_vpd)(HBA_NAME port, uint8_t* buffer, uint32_t* length);
};

void RegisterConvergedVpd(const ConvergedVpdCalls* calls);

#endif
