/*
 * Config regions of the Fibre Channel adapters: the small numbered regions
 * every adapter keeps in flash, read and written by region number, with
 * the route chosen by the adapter's kind:
 *
 *   Marlowen (a function of the Marlowen converged ASIC): regions 0 and 4
 *     are never touched; regions 8, 9 and 10 and the general reader take
 *     the SLI-4 route (libvrk's region command and region update).
 *   Tessaly FC: the SLI-4 route for regions 8, 9, 10 and the general
 *     reader; region 0 by the NV-parameter commands; region 4 stands for
 *     the one-byte boot configuration (SC_PerformCommonGetBootConfig).
 *   Tessaly converged: as the others, but plain mailboxes go through
 *     VRK_IssueMboxWithRetryV2.
 *   Ferrant: as the others, but the wake-up update is skipped.
 *   All others: the dump-memory and update-config mailboxes; region 0 is
 *     written with the NV-parameter command.
 *
 * Every function takes the library's board number first. Region bytes are
 * carried in a data area of 1024 bytes: a longer read is cut to it, a
 * longer write refused. Nothing takes a lock: callers that need the
 * adapter to themselves hold its lock around the call. Nothing is logged
 * but the timing lines of the mailbox wrappers (LOG_MODE bit 0x200000).
 */
#ifndef MAVRIK_CONFIG_REGIONS_H
#define MAVRIK_CONFIG_REGIONS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "vrk/mailbox.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The region numbers the dump report names (the others are reserved). */
typedef enum ConfigRegionId {
  CONFIG_REGION_NV_PARAMS = 0,
  CONFIG_REGION_WAKEUP_PARAMS = 4,
  CONFIG_REGION_PCI_CONFIG_DEFAULT = 5,
  CONFIG_REGION_PCI_CONFIG_ALTERNATE_1 = 6,
  CONFIG_REGION_PCI_CONFIG_ALTERNATE_2 = 7,
  CONFIG_REGION_BOOT_X86 = 8, /* also the OpenBoot parameters */
  CONFIG_REGION_BOOT_X86_EXTENDED = 9,
  CONFIG_REGION_BOOT_EFI = 10,
  CONFIG_REGION_VPD = 14,
  CONFIG_REGION_DIAG_TRACE = 15,
  CONFIG_REGION_PHYSICAL_ENVIRONMENT = 17,
  CONFIG_REGION_SAVED_WAKEUP_PARAMS = 21,
  CONFIG_REGION_IEEE_ADDRESS = 32
} ConfigRegionId;

/* The dump types of BFS_GenericDumpV2: a config region, a transceiver page
 * (region 0xA0 or 0xA2). */
#define BFS_DUMP_CONFIG_REGION 2
#define BFS_DUMP_TRANSCEIVER_PAGE 3

/* Bytes of the regions the fixed readers and writers move. */
#define BFS_REGION0_BYTES 20
#define BFS_REGION8_X86_BYTES 60
#define BFS_REGION8_OB_BYTES 40
#define BFS_REGION9_BYTES 88
#define BFS_REGION10_BYTES 256
#define BFS_WAKEUP_PARAMS_BYTES 60
/* The most a region read delivers or a region write carries. */
#define BFS_REGION_DATA_BYTES 1024

/*
 * Reads up to `length` bytes (at most BFS_REGION_DATA_BYTES) of config
 * region `region` into `buffer`; *outLength the bytes delivered, fewer
 * when the adapter holds fewer (the rest of the buffer untouched). On the
 * SLI-4 route *outLength is also the buffer's capacity on the way in.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                                 any other failure
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)                   completion status
 *                                                       0xE0, or the SLI-4
 *                                                       route's driver code 2
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)                a null buffer or
 *                                                       length, or a region
 *                                                       id above 0xFFFF
 *                                                       (nothing sent)
 *   RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE (216)      SLI-4 route: driver
 *                                                       code 3, 5 or 6
 *   RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED (217)   completion status
 *                                                       0xFFF7 or 0xFFFD;
 *                                                       SLI-4 route: code 4
 */
RM_API uint32_t BFS_ReadConfigRegion(uint32_t board, uint32_t region, uint32_t length, uint32_t* outLength,
                                     void* buffer);

/*
 * The general reader: dump type BFS_DUMP_CONFIG_REGION or
 * BFS_DUMP_TRANSCEIVER_PAGE, otherwise as BFS_ReadConfigRegion.
 *
 * Return: as BFS_ReadConfigRegion, and
 *   RM_STATUS_ERROR_BAD_DATA (188)  SLI-4 route: a transceiver page of 255
 *                                   bytes or fewer
 */
RM_API uint32_t BFS_GenericDumpV2(uint32_t board, uint32_t type, uint32_t region, uint32_t length,
                                  uint32_t* outLength, void* buffer);

/*
 * The SLI-4 route of BFS_GenericDumpV2 for physical port `port`: at most
 * the smaller of `length` and *outLength bytes; *outLength the bytes
 * delivered.
 *
 * Return: 0, 1, 2, 4, 188, 216, 217 as BFS_GenericDumpV2 (driver codes 1
 * and others 1, 2 2, 3, 5 and 6 216, 4 217).
 */
RM_API uint32_t BFS_GenericDumpV3(uint32_t board, uint32_t type, uint32_t region, uint32_t port, uint32_t length,
                                  uint32_t* outLength, void* buffer);

/*
 * Fixed readers into a caller's buffer that the caller has zeroed, of the
 * sizes above. Region 0 (BFS_REGION0_BYTES): on Tessaly FC ports by the
 * NV-parameter command; nothing on Marlowen boards. Region 8 OpenBoot
 * (BFS_REGION8_OB_BYTES): every word byte-reversed back to host form after
 * a good read. On Tessaly FC ports an unreadable region (216) reads as the
 * zeroed buffer with RM_STATUS_OK.
 *
 * Return: as BFS_ReadConfigRegion (216 never on Tessaly FC ports);
 *   BFS_ReadConfigRegion0 also as BFS_ReadNvParms, and RM_STATUS_OK at once
 *   on Marlowen boards.
 */
RM_API uint32_t BFS_ReadConfigRegion0(uint32_t board, uint8_t* region0);
RM_API uint32_t BFS_ReadConfigRegion8_X86(uint32_t board, uint8_t* region8);
RM_API uint32_t BFS_ReadConfigRegion8_OB(uint32_t board, uint8_t* region8);
RM_API uint32_t BFS_ReadConfigRegion9(uint32_t board, uint8_t* region9);
RM_API uint32_t BFS_ReadConfigRegion10(uint32_t board, uint8_t* region10);

/*
 * The wake-up parameters (region 4, BFS_WAKEUP_PARAMS_BYTES) into a buffer
 * the caller has zeroed. On Tessaly FC ports the boot configuration byte
 * stands for them: a non-zero byte sets byte 14 to 0xFF (boot BIOS on).
 *
 * Return:
 *   RM_STATUS_OK (0)                      also at once on Marlowen boards
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null buffer
 *   Tessaly FC: SC_PerformCommonGetBootConfig's status
 *   others: as BFS_ReadConfigRegion
 */
RM_API uint32_t BFS_ReadWakeupParams(uint32_t board, uint8_t* wakeup);

/*
 * The 20 bytes of region 0 by the read-NV-parameters command.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                                any other failure
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)               a null buffer
 *   RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED (217)  completion status
 *                                                      0xFFF7 or 0xFFFD
 */
RM_API uint32_t BFS_ReadNvParms(uint32_t board, uint8_t* region0);

/*
 * Writes `length` bytes of `data` as region `region` by update-config;
 * when the adapter reports the region missing, rebuilds it once
 * (BFS_ReconstructRegion with `length`) and writes once more.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          any other failure
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         null data, a length above
 *                                                BFS_REGION_DATA_BYTES or a
 *                                                region id above 0xFFFF
 *                                                (nothing sent)
 *   RM_STATUS_ERROR_CONFIG_REGION_MISSING (218)  still missing after the
 *                                                rebuild
 *   the rebuild's failure as BFS_ReconstructRegion returns it
 */
RM_API uint32_t BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data);

/*
 * One update-config write of BFS_WriteConfigRegion, no rebuild.
 *
 * Return: 0, 1, 4 as BFS_WriteConfigRegion;
 *   RM_STATUS_ERROR_CONFIG_REGION_MISSING (218)  the adapter holds no such
 *                                                region
 */
RM_API uint32_t BFS_WriteConfigRegionV2(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data);

/*
 * The SLI-4 route of a region write (libvrk's region update through
 * BFS_IssueUpdateCfgMBox).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)            null data, a length
 *                                                   above
 *                                                   BFS_REGION_DATA_BYTES or
 *                                                   a region id above 0xFFFF
 *   RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT (219) any failure of the update
 */
RM_API uint32_t BFS_WriteConfigRegionSLI4(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data);

/*
 * Fixed writers of the sizes above: regions 8 (x86 and OpenBoot), 9 and 10
 * by BFS_WriteConfigRegionSLI4 on Marlowen and Tessaly FC ports, else by
 * BFS_WriteConfigRegion. BFS_WriteConfigRegion8_OB first byte-reverses
 * every word of the caller's buffer in place (on every adapter kind; the
 * buffer stays reversed).
 *
 * Return: as the writer used; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a
 * null buffer.
 */
RM_API uint32_t BFS_WriteConfigRegion8_X86(uint32_t board, const uint8_t* region8);
RM_API uint32_t BFS_WriteConfigRegion8_OB(uint32_t board, uint8_t* region8);
RM_API uint32_t BFS_WriteConfigRegion9(uint32_t board, const uint8_t* region9);
RM_API uint32_t BFS_WriteConfigRegion10(uint32_t board, const uint8_t* region10);

/*
 * Region 0 (BFS_REGION0_BYTES) by BFS_WriteNvParms; on 217 the region is
 * rebuilt with 60 bytes and written once more.
 *
 * Return: RM_STATUS_OK (0) also at once on Marlowen boards; as
 * BFS_WriteNvParms; the rebuild's failure as BFS_ReconstructRegion.
 */
RM_API uint32_t BFS_WriteConfigRegion0(uint32_t board, const uint8_t* region0);

/*
 * The 20 bytes of region 0 by the write-NV-parameters command.
 *
 * Return: as BFS_ReadNvParms, and
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  an all-zero record on a
 *                                             Tessaly FC port (nothing sent)
 */
RM_API uint32_t BFS_WriteNvParms(uint32_t board, const uint8_t* region0);

/*
 * Recreates region `region` empty, for `size` bytes. Marlowen boards use
 * BFS_ReconstructRegionSLI4; the others read the adapter's flash layout,
 * clear the region's flash sector and initialise the region (five
 * mailboxes).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)             a region id above 0xFFFF
 *                                                    (nothing sent)
 *   RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT (219)  a flash layout the
 *                                                    library does not know
 *                                                    (no flash written)
 *   the driver service's result of the first mailbox that failed
 *   (BFS_IssueMboxWithRetry)
 */
RM_API uint32_t BFS_ReconstructRegion(uint32_t board, uint32_t region, uint32_t size);

/*
 * The SLI-4 rebuild: nothing for region 0, else a clean-out and an
 * initialise request of the region update.
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT (219)
 * when either request fails.
 */
RM_API uint32_t BFS_ReconstructRegionSLI4(uint32_t board, uint32_t region, uint32_t size);

/*
 * A default region 0 (BFS_REGION0_BYTES) into `region0`: FILLBYTE
 * throughout, then (not on Marlowen boards) the board's port name as port
 * and node name, the node name's first byte 0x20; in plain byte order on
 * Tessaly FC ports, with each 4-byte half reversed on the others. Prints
 * "\n Using current wwpn." to standard output. Nothing for a null record.
 */
RM_API void BFS_InitConfigRegion0Data(uint32_t board, uint8_t* region0);

/*
 * Zeroes `region0` (BFS_REGION0_BYTES), reads region 0 into it and, when
 * the read gave 0 or 217, sets its AL_PA byte (16) to `alpa`.
 *
 * Return: the read's status (217 with the AL_PA set);
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a null record.
 */
RM_API uint32_t BFS_BuildConfigRegion0(uint32_t board, uint8_t alpa, uint8_t* region0);

/*
 * Switches the boot BIOS on (1) or off (0): nothing on Marlowen and
 * Ferrant boards; the boot configuration byte on Tessaly FC ports (set only
 * when it differs); SetBootBiosState on the others.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   Tessaly FC: the last boot-configuration command's status
 *   others: CvnGetWwpn's failure, or SetBootBiosState's status
 */
RM_API uint32_t BFS_UpdateWakeupParams(uint32_t board, uint32_t enable);

/*
 * Timed driver services: each passes its arguments to the libvrk call
 * named in it and returns that call's result; with LOG_MODE bit 0x200000
 * set it logs "board = N, <call> completed in S.UUUUUU seconds" with the
 * call's own elapsed time. BFS_IssueMboxWithRetry sends through
 * VRK_IssueMboxWithRetryV2 (64 words) on Tessaly FC and converged ports,
 * else through VRK_IssueMboxWithRetry with the INSIZER and OUTSIZER
 * options; `inWords` and `outBytes` are not used. Each asks 3 attempts,
 * 100 ms apart.
 *
 * BFS_IssueUpdateCfgMBox returns RM_STATUS_OK (0) on success and
 * RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT (219) on any failure.
 */
RM_API int BFS_IssueMboxWithRetry(uint32_t board, VRK_MAILBOX* mailbox, uint32_t inWords, uint32_t outBytes);
RM_API int BFS_IssueMboxWithRetryEx(uint32_t board, VRK_MAILBOX* mailbox, void* data, uint8_t selector,
                                    uint32_t inWords, uint32_t outWords, uint32_t attempts, uint32_t delayMs);
RM_API int BFS_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t region, uint32_t port, void* buffer,
                             uint32_t* lengthInOut);
RM_API uint32_t BFS_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data,
                                       uint32_t length, uint32_t* result);

/* Kept for front ends that call them: they print nothing. */
RM_API void BFS_PrintConfigRegion8_X86(uint32_t board, const uint8_t* region8);
RM_API void BFS_PrintConfigRegion10(uint32_t board, const uint8_t* region10);

#ifdef __cplusplus
}
#endif

#endif
