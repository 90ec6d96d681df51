/*
 * Least forms of the converged model's entry points, the converged
 * port settings, the model access layer and the adapter reset that
 * the port operations call (through fc/attributes/port_calls.h). Each answers as the
 * system does when that part is absent; the real forms replace them.
 */
#ifndef MGMT_FC_CONVERGED_CALLS_H
#define MGMT_FC_CONVERGED_CALLS_H

#include <cstdint>

#include "fc/attributes/port_calls.h"
#include "mavrik/types.h"

/* Converged model entry points: no model, so RM_STATUS_ERROR_NOT_SUPPORTED
 * (2), or RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) where the model's
 * absence is answered so; nothing written. */
/* 1 once the feature list has seen that the library runs inside a virtual
 * machine, else 0. */
uint32_t CvnIsRunningInVM();

/* Converged operations: RM_STATUS_ERROR_NOT_SUPPORTED (2) without a
 * converged model. */
/* The iSCSI QoS read and boot BIOS switch until the converged area registers its own. */
uint32_t NoIscsiGetQoS(HBA_NAME port, RM_ISCSI_QOS* qos);
uint32_t NoIscsiSetBootBios(HBA_NAME port, uint32_t value);
/* The SR-IOV and VEPA switches until the converged area registers its own. */
uint32_t NoNicSetSRIOVEnabled(HBA_NAME port, uint8_t enable);
uint32_t NoNicSetVEPAState(HBA_NAME port, uint8_t enable);
/* The converged port switch until the converged area registers its own:
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) for a port that is not
 * converged (feature tag 400), 2 for one that is. */
uint32_t NoCnaSetPortEnabled(HBA_NAME port, uint8_t enable);

#endif
