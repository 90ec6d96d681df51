/*
 * Writes of flash config regions through the update-config mailbox of the
 * older SLI modes (SLI-4 boards write through libvrk's
 * VRK_IssueUpdateCfgMBox). The caller holds the per-adapter lock when it
 * needs the region to itself.
 *
 * The least form: one update-config command carries the region whole, so
 * at most 108 bytes; a region the adapter reports missing is not rebuilt.
 */
#ifndef MGMT_FC_CONFIG_REGION_WRITE_H
#define MGMT_FC_CONFIG_REGION_WRITE_H

#include <cstdint>

/* Writes `size` bytes of `data` as config region `region`.
 * Return:
 *   RM_STATUS_OK (0)                      written
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  null data, or more than one
 *                                         command carries (nothing sent)
 *   the mailbox layer's failure (gErrorData set) */
uint32_t BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t size, const uint8_t* data);

#endif
