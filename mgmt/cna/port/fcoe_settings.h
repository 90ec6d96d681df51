/*
 * The FCoE side of converged functions and the on/off switch of their
 * physical port (mavrik/dcb.h), with the pieces the library's own callers
 * and tests reach directly: the port attributes of an FCoE function and
 * the FCF list read of one board.
 */
#ifndef MGMT_CNA_FCOE_SETTINGS_H
#define MGMT_CNA_FCOE_SETTINGS_H

#include <cstddef>
#include <cstdint>
#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "mavrik/dcb.h"
#include "mavrik/types.h"

/* The Fibre Channel port attributes of an FCoE function through the HBA
 * API, read under the port's short-task lock; the record is zeroed first.
 * A stale answer is read once more after a refresh; a second stale answer
 * counts as a success when the record names a port.
 * Return:
 *   RM_STATUS_OK (0)                       read, or the port is no FCoE function (feature 403 0; record zero)
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5) no HBA API adapter for the port
 *   RM_STATUS_ERROR_STALE_DATA (8)         stale twice with no port name in the record
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)      the port's lock is held
 *   RM_STATUS_ERROR_NULL_BUFFER (186)      a null record
 *   otherwise the feature query's failure or the HBA API's status */
uint32_t CVN_CNA_FCOE_GetPortAttributes(HBA_NAME port, HBA_PORTATTRIBUTES* attributes);

/* The entry slots an FCF list read offers the driver for a caller's
 * count: the driver's count word is 16 bits wide. */
uint32_t FcfListSlots(uint32_t count);
/* The bytes of the driver's list with `slots` entries. */
size_t FcfListBytes(uint32_t slots);

/* Steps after the port checks of CVN_CNA_FCOE_GetFcfList on a board
 * number: the driver's list of FcfListSlots(list->count) entries, dumped
 * before and after the driver call, and copied into `list`.
 * Return: RM_STATUS_OK (0), RM_STATUS_ERROR_LIBVRK (12),
 * RM_STATUS_ERROR_NO_MEMORY (35), as CVN_CNA_FCOE_GetFcfList. */
uint32_t ReadFcfList(int32_t board, RM_FCOE_FCF_LIST* list);

#endif
