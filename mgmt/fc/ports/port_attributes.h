/*
 * The port attribute list of one port (ids of mavrik/port_attributes.h):
 * the SNIA HBA API port attributes of Fibre Channel ports and FCoE
 * functions, the converged model's values of iSCSI, NIC and FCoE functions,
 * the 10GBASE-T readings of ports with that PHY, and the FEC state and
 * forced link speed of SLI-4 Fibre Channel ports. Also the correction of a
 * port's state for the persistent link-down setting, the light port-state
 * list and the setting of one attribute by id.
 */
#ifndef MGMT_FC_PORT_ATTRIBUTES_H
#define MGMT_FC_PORT_ATTRIBUTES_H

#include <cstdint>

#include "fc/inventory/board_map.h"
#include "mavrik/types.h"

/* Builds the list into `firstRecord` (the area after the count word) with
 * `limit` the size of the whole buffer.
 * Return (8-bit):
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)           the port's lock cannot be had
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)   no HBA API adapter for an
 *                                               HBA API port
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)  a record does not fit
 *   an HBA API failure (8 when the retry also answers stale data with an
 *   all-zero port name) */
uint32_t buildPortAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                             uint16_t limit);

/* Moves a Fibre Channel port's HBA API state to 20, 21 or 22 when the
 * persistent link-down setting holds the port down.
 * Return:
 *   RM_STATUS_OK (0)                    the state possibly changed
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)   a converged port, or a driver
 *                                       without the setting (unchanged)
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  no board number
 *   a failed driver query's status (unchanged) */
uint32_t updateFCPortState(HBA_NAME name, uint32_t* state);

/* The FEC state of an SLI-4 port: 0 or 1, 0xFFFFFFFF when unknown. The
 * handle is only logged; the last two arguments are not used.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_HANDLE (3) no board number;
 * RM_STATUS_ERROR_ADAPTER_BUSY (64). */
uint32_t getAddlPortAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, uint32_t* fecState,
                                   const void* portAttributes, uint32_t kind);

/* A list of the port state 774 and, for converged functions, the physical
 * state 802, into `firstRecord` (limit: the size of the whole buffer).
 * Return:
 *   RM_STATUS_OK (0)                            also when a converged 802
 *                                               cannot be read (one record)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)
 *   an HBA API failure */
uint32_t CvnCNAGetPortState(HBA_NAME name, uint8_t* firstRecord, uint32_t* count, uint32_t limit);

/* Sets one adapter or port attribute (584, 823, 849, 853, 854, 864, 865);
 * 4-byte values in host byte order, 849 a text of 1 to 256 bytes.
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null value, a length the
 *                                               id does not take, an id not
 *                                               settable
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) 823 on a port that is not
 *                                               an FCoE function, 864 on one
 *                                               without FEC
 *   else the status of the operation the value went to */
uint32_t LocalSetAdapterAttribute(HBA_NAME name, uint16_t id, const void* value, uint32_t length);

#endif
