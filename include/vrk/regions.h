/*
 * Configuration regions written through the driver: the SLI-4 region
 * update, the default images of region 23 (the FCoE configuration) and
 * region 22, the entries of region 22 and the whole of region 14.
 *
 * Region sizes come from valid_region (vrk/board_env.h), which also reads
 * them. SLI-4 boards take region updates through the driver's update
 * callback; the older SLI modes take an update-configuration mailbox.
 * Region 22 and region 14 go through the update callback only on boards of
 * PCI device 0x0704 or 0x0714. The read-modify-write sequences are not
 * atomic: callers serialise the writers of one board.
 */
#ifndef VRK_REGIONS_H
#define VRK_REGIONS_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* The update type VRK_IssueUpdateCfgMBox takes (the low byte counts). */
#define VRK_UPDATE_TYPE_REGION 2

/* Whole 16-byte entries region 22 holds after its 8-byte header. */
#define VRK_REGION22_MAX_ENTRIES 31

/* One region 22 entry, kept as the caller gives it. */
typedef struct VRK_REGION22_ENTRY {
  uint8_t bytes[16];
} VRK_REGION22_ENTRY;

/* SLI-4 boards: writes the first `length` bytes of `data` as configuration
 * region `region`; the driver writes the region's whole size, zero-padded
 * after the data.
 *
 * Return:
 *   VRK_SUCCESS (0)            written; *result the driver's output word
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable (a board outside the
 *                              enumeration included), or the driver call
 *                              failed
 *   VRK_ERR_NOT_SUPPORTED (2)  the low byte of type is not 2, or a board
 *                              below SLI-4 (nothing sent)
 *   VRK_ERR_BAD_ARGUMENT (3)   a region the library does not know (an error
 *                              line under level bit 4), null data with a
 *                              nonzero length, or a null result (nothing
 *                              sent)
 *   VRK_ERR_TOO_SMALL (7)      data longer than the region (nothing sent)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_IssueUpdateCfgMBox(int board, uint32_t type, uint32_t region, const void *data, uint32_t length,
                                   uint32_t *result);

/* Boards of device 0x0704 or 0x0714: writes the 1000 bytes of `data` as
 * region 14.
 *
 * Return:
 *   the driver's output word when the update succeeded (0 on a good write)
 *   VRK_ERR_NOT_SUPPORTED (2)  a board of another device
 *   VRK_ERR_BAD_ARGUMENT (3)   null data (nothing sent)
 *   VRK_IssueUpdateCfgMBox's failure (1, 2, 12)
 *   get_hba_type's failure as it stands (1, 3, 12 or the driver's status)
 */
VRK_API int VRK_SetRegion14(int board, const void *data);

/* Writes the default region 23 image (FCoE parameters FC-MAP 0E FC 00 with
 * VLAN 0 valid, an empty FCF connect list, the link not held down).
 *
 * Return:
 *   SLI-4 boards: the driver's output word when the update succeeded (0 on
 *   a good write), or VRK_IssueUpdateCfgMBox's failure (1, 2, 12)
 *   older SLI modes: VRK_SUCCESS (0), or VRK_IssueMboxWithRetryEx's failure
 *   (VRK_MBOX_RETRIES_OVER (2) for a failed mailbox, 12)
 *   VRK_ERR_FAILED (1)      the SLI mode unreadable (a board outside the
 *                           enumeration included)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_InitR23(int board);

/* Writes an empty region 22 image ("RG22", version 1, no entries).
 *
 * Return:
 *   devices 0x0704 and 0x0714: as VRK_InitR23 on SLI-4 boards
 *   other boards: as VRK_InitR23 on the older SLI modes
 *   get_hba_type's failure as it stands (1, 3, 12 or the driver's status)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_InitR22(int board);

/* Reads the entries of region 22: VRK_REGION22_MAX_ENTRIES entries into
 * `entries` (which holds that many) and that number into *count.
 *
 * Return:
 *   VRK_SUCCESS (0)                  the entries copied
 *   VRK_ERR_BAD_ARGUMENT (3)         a null argument (nothing sent)
 *   VRK_REGION22_BAD_FORM (0xFFFE)   the region is not 512 bytes beginning
 *                                    "RG22" (nothing copied)
 *   the region read's failure as it stands: VRK_IssueDumpMBox's (devices
 *   0x0704 and 0x0714) or the dump mailbox's (others): 1, 2, 3, 4, 5, 6, 12
 *   or a firmware status
 *   get_hba_type's failure as it stands (1, 3, 12 or the driver's status)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_GetRegion22(int board, VRK_REGION22_ENTRY *entries, uint32_t *count);

/* Writes `count` entries at the start of region 22, keeping the region's
 * other bytes. A region that reads as missing (status 4, 5 or 6, or the
 * firmware statuses 0xFFFC and 0xFFFE) or not in its form is first written
 * anew, empty.
 *
 * Return:
 *   the final write's result, as VRK_InitR22
 *   VRK_ERR_FAILED (1)         the region read failed otherwise
 *   VRK_ERR_BAD_ARGUMENT (3)   null entries with a nonzero count (nothing
 *                              sent)
 *   VRK_ERR_TOO_SMALL (7)      a count above VRK_REGION22_MAX_ENTRIES
 *                              (nothing sent)
 *   a failed rebuild write's result, as VRK_InitR22
 *   get_hba_type's failure as it stands (1, 3, 12 or the driver's status)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_SetRegion22(int board, const VRK_REGION22_ENTRY *entries, uint32_t count);

VRK_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(VRK_REGION22_ENTRY) == 16);
#endif

#endif
