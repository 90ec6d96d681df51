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

#endif
