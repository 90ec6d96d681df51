/*
 * The SLI_CONFIG queries the inventory makes of an SLI-4 Fibre Channel
 * port: whether its driver takes extended SLI_CONFIG mailboxes, its
 * physical port number, the names of its adapter's physical ports and the
 * OEM indicator; and the mapping of an SLI_CONFIG command's outcome onto a
 * library status. Each command is one embedded mailbox through libvrk with
 * one try. No locks; callers hold the port's short-task lock when they need
 * the adapter to themselves. Log lines go to the library log under
 * LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FC_SLI_CONFIG_H
#define MGMT_FC_SLI_CONFIG_H

#include <cstdint>

/* 1 when the board's driver information (record version 4) reads, its SLI
 * mode is 4 and it takes extended SLI_CONFIG mailboxes (feature bit
 * 0x1000); else 0. */
uint32_t IsIssueMboxV2ExtSupported(uint32_t board);

/* The library status of an SLI_CONFIG command from libvrk's result (0, or
 * 2 when the mailbox completed with a status), the mailbox status, the
 * response status and the response's additional status: 0, 148, 60, 15,
 * 251, 204, 248 or 28. */
uint32_t SC_ProcessSliConfigResponseStatus(uint32_t transport, uint32_t mailboxStatus, uint32_t responseStatus,
                                           int32_t additionalStatus);

/* The port's physical port number; -1 when the driver takes no extended
 * SLI_CONFIG mailboxes or the query fails. */
int32_t SLI_CFG_GetPortNumber(uint32_t board);

/* The four one-character names of the adapter's physical ports into
 * `names` (all zero when the query fails). Returns the mapped status; 4 for
 * a null `names`; 1 when the driver takes no extended SLI_CONFIG
 * mailboxes. */
uint32_t SLI_CFG_GetPortName(uint32_t board, char names[4]);

/* 1 when the adapter's OEM-indicator feature bit is set, else 0. */
uint32_t SLI_CFG_GetOEMIndicator(uint32_t board);

/* The adapter's one-byte boot configuration (2: unknown), set in `*state`
 * on success. Return: the mapped status; RM_STATUS_ERROR_INVALID_ARGUMENT
 * for a null `state`. */
uint32_t SC_PerformCommonGetBootConfig(uint32_t board, uint8_t* state);
/* Writes the boot configuration. Return: the mapped status. */
uint32_t SC_PerformCommonSetBootConfig(uint32_t board, uint8_t state);

/* The profile descriptors (72 bytes each) of selectors a, b and `domain`;
 * `*count` is the room in descriptors on the way in and the count the
 * adapter reported on the way out. Return: RM_STATUS_OK;
 * RM_STATUS_ERROR_MORE_DATA when more were reported than fit (the ones that
 * fit are copied); RM_STATUS_ERROR_INVALID_ARGUMENT for null arguments or
 * no room; RM_STATUS_ERROR_NO_MEMORY; another mapped status, nothing
 * copied. */
uint32_t SC_CommonGetProfileConfig_V0(uint32_t board, uint8_t a, uint8_t b, uint8_t domain, uint8_t* descriptors,
                                      uint32_t* count);
/* Writes `count` descriptors (a and b are not sent). Return: the mapped
 * status; RM_STATUS_ERROR_INVALID_ARGUMENT for null descriptors;
 * RM_STATUS_ERROR_NOT_SUPPORTED for more than the embedded payload holds
 * whole (two). */
uint32_t SC_CommonSetProfileConfig_V0(uint32_t board, uint8_t a, uint32_t b, const uint8_t* descriptors,
                                      uint32_t count);
/* Whether the expansion ROM is presented (`*presented`) and whether that
 * is fixed (`*fixed`), from the profile's expansion-ROM descriptor.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_STATE for a state
 * other than presented or not (presented then 0); the read's status, outputs
 * untouched, when no descriptor is found. */
uint32_t SC_GetXROMPresentation(uint32_t board, uint8_t* presented, uint8_t* fixed);
/* Presents the expansion ROM (`present` nonzero) or not. Return: the
 * write's status; RM_STATUS_ERROR_NOT_SUPPORTED when the descriptor allows
 * no change; the read's status when no descriptor is found. */
uint32_t SC_SetXROMPresentation(uint32_t board, uint8_t present);

#endif
