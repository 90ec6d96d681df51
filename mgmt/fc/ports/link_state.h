/*
 * The driver's view of a Fibre Channel port's link: the link state byte and
 * the persistent link-down setting. Neither reader takes a lock; the caller
 * decides whether it holds the port's lock. Failures are logged under
 * LOG_MODE bit 0x2.
 */
#ifndef MGMT_FC_LINK_STATE_H
#define MGMT_FC_LINK_STATE_H

#include <cstdint>

/* The driver's link state of `board` into `link_state`.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)  the link information cannot be read (or a null
 *                        `link_state`); `link_state` untouched */
uint32_t CRM_GetLinkInfo(uint32_t board, uint8_t* link_state);

/* Whether the persistent link-down setting holds `board` down: 1 into
 * `link_down` when the driver's value is nonzero, else 0.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     the driver cannot read the setting
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)    the driver refused the board
 *   RM_STATUS_ERROR_INVALID_STATE (109)   the driver answered a bad type
 *   RM_STATUS_ERROR (1)                   any other driver failure, or a
 *                                         null `link_down` */
uint32_t CRM_GetPersistLinkDownCfg(uint32_t board, uint8_t* link_down);

/* The status that the link-down reader gives for a libvrk result. */
uint32_t PersistLinkDownStatus(int vrk_result);

#endif
