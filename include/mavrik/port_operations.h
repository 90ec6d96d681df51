/*
 * Operations on one port of libmavrik: its SAN boot state and physical
 * state, clearing its statistics or its 10GBASE-T counters, enabling and
 * disabling it, and the transceiver pages of a converged port.
 */
#ifndef MAVRIK_PORT_OPERATIONS_H
#define MAVRIK_PORT_OPERATIONS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of CRM_SetPortEnabled. */
enum RM_PORT_ENABLE_RESULT {
  RM_PORT_ENABLE_NOTHING_CHANGED = 0,
  RM_PORT_ENABLE_ENABLED = 1,    /* enabled, or a converged port switched */
  RM_PORT_ENABLE_HELD_DOWN = 5,  /* a Fibre Channel port set to be held down */
};

/*
 * Whether the port's adapter boots from the SAN: *enabled 1 when the
 * adapter list's boot BIOS state (532) is 1, else 0.
 *
 * Return:
 *   RM_STATUS_OK (0)                     also without attribute 532
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    a converged port
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null flag
 *   the adapter list's failure
 */
RM_API uint32_t CRM_isBootEnabled(HBA_NAME port, uint8_t *enabled);

/*
 * The port's physical state (the low byte of port attribute 802; 0 when
 * the list has none).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null state
 *   RM_STATUS_ERROR_STALE_DATA (8)       no memory for the list
 *   the port list's failure (its low 8 bits)
 */
RM_API uint32_t CRM_GetPhysPortState(HBA_NAME port, uint8_t *state);

/*
 * Clears the port's statistics counters under the port's lock.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                  the lock cannot be had
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)   the name is not in the board map
 *   the clear's mailbox failure
 */
RM_API uint32_t CRM_ResetPortStatistics(HBA_NAME port);

/*
 * Clears the 10GBASE-T PHY counters of a converged port.
 *
 * Return: the model's status (RM_STATUS_ERROR_NOT_SUPPORTED (2) without a
 * converged model or for a name it does not know).
 */
RM_API uint32_t CRM_Clear10GBaseTCounters(HBA_NAME port);

/*
 * Enables (enable nonzero) or disables (0) the port; *result says what
 * changed (RM_PORT_ENABLE_RESULT). A Fibre Channel port is held down through
 * the driver's persistent link-down setting, and enabling a port whose link
 * is also down resets its adapter; a converged port is switched through the
 * converged model.
 *
 * Return:
 *   RM_STATUS_OK (0)                     also when nothing was to be done
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    the port cannot be disabled, the
 *                                        driver lacks the setting, or the
 *                                        driver refused it so
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)   no board number, or the driver
 *                                        refused the board
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null result
 *   RM_STATUS_ERROR_LIBVRK (12)          the driver information cannot be
 *                                        read, or another driver failure
 *   RM_STATUS_ERROR_INVALID_STATE (109)  the driver answered a bad type
 *   RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN (221)  disabling a port that
 *                                        boots from the SAN
 *   the lock's failure (1 or 3), the state or boot read's failure, the
 *   converged model's status
 */
RM_API uint32_t CRM_SetPortEnabled(HBA_NAME port, uint8_t enable, uint8_t *result);

/*
 * The transceiver pages A0 and A2 (256 bytes each) of the converged port
 * of `board`; the outputs are untouched on failure.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null page
 *   the board's name look-up, the model's failure
 */
RM_API uint32_t CRM_GetMarlowenSfpData(uint32_t board, uint8_t *pageA0, uint8_t *pageA2);

#ifdef __cplusplus
}
#endif

#endif
