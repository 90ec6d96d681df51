/*
 * Registration with the driver's management channel, board enumeration and
 * the per-board tables of libvrk.
 *
 * Board index: 0 to count-1, dense, in the order of the driver instances
 * (0-31) that answered the last enumeration. Every other call of the library
 * takes it as its first argument; an index at or beyond the count is refused.
 */
#ifndef VRK_SETUP_H
#define VRK_SETUP_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_MAX_BOARDS 32

/* One board as InitDiagEnv describes it (100 bytes). */
typedef struct VRK_ADAPTER_INFO {
  uint8_t callerPart[28];     /* never written by the library */
  uint32_t pciIds;            /* vendor id in bits 0-15, device id in bits 16-31 */
  uint32_t pciBus;
  uint32_t pciSlot;           /* device number in bits 0-4, bits 5-7 tell functions apart */
  uint8_t callerPart2[3];     /* never written by the library */
  uint8_t brfcInstance;       /* low byte of the driver's instance number */
  uint32_t boardFlags;        /* 0x200 little-endian, 0x100 big-endian host */
  int32_t boardStatus;        /* negative: not in the normal state */
  uint32_t passThrough[12];   /* bytes 24-71 of the driver's description */
} VRK_ADAPTER_INFO;

/* One board as VRK_InitDiagEnv describes it (108 bytes). */
typedef struct VRK_BOARD_INFO {
  uint8_t callerPart[28];     /* never written by the library */
  uint32_t pciIds;
  uint32_t pciBus;
  uint32_t pciSlot;
  uint8_t pciFunction;
  uint8_t recordTag;          /* always 10 */
  uint16_t brfcInstance;
  uint32_t boardFlags;
  int32_t boardStatus;
  uint8_t passThrough16[16];  /* bytes 24-39 of the driver's description */
  uint8_t passThrough32[32];  /* bytes 40-71 */
  uint8_t passThrough8[8];    /* bytes 72-79 */
} VRK_BOARD_INFO;

/* Registers (counted) and enumerates the driver's instances into `records`
 * (32 entries).
 *
 * Return:
 *   the number of boards (0 when no instance answers)
 *   VRK_NO_ENTRIES (0)  registration failed, or records is null (the records
 *                       and tables unchanged)
 */
VRK_API int InitDiagEnv(VRK_ADAPTER_INFO *records);

/* As InitDiagEnv, writing records only for instances below `max`.
 *
 * Return:
 *   the number of boards (0 when no instance answers)
 *   VRK_NO_ENTRIES (0)  registration failed, or records is null and max is
 *                       not 0
 */
VRK_API int VRK_InitDiagEnv(VRK_BOARD_INFO *records, uint32_t max);

/* Releases one registration; the last one destroys the handle.
 * FreeDiagEnv forwards to VRK_FreeDiagEnv.
 *
 * Return (each):
 *   VRK_SUCCESS (0)  always (more releases than registrations leave the
 *                    count at 0)
 */
VRK_API int VRK_FreeDiagEnv(void);
VRK_API int FreeDiagEnv(void);

/* The driver instance of a board index.
 *
 * Return:
 *   the board's driver instance
 *   VRK_NO_INSTANCE (0xFFFFFFFF)  an index outside the last enumeration
 */
VRK_API uint32_t getDrvBrdNum(int board);

/* Per-board tables of the last enumeration, by board index. */
VRK_API extern uint32_t vrk_brdno[VRK_MAX_BOARDS];   /* driver instance */
VRK_API extern int32_t vrk_state[VRK_MAX_BOARDS];    /* 1 normal, 2 not normal, ... */
VRK_API extern uint32_t dfbrfc_brdCnt;               /* board count */
VRK_API extern HBA_PORTSTATISTICS vrk_rststatistics[VRK_MAX_BOARDS]; /* statistics baselines */
VRK_API extern int32_t vrk_refresh_timer[VRK_MAX_BOARDS];            /* refresh tags */

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_ADAPTER_INFO) == 100);
static_assert(offsetof(VRK_ADAPTER_INFO, pciIds) == 28);
static_assert(offsetof(VRK_ADAPTER_INFO, brfcInstance) == 43);
static_assert(offsetof(VRK_ADAPTER_INFO, passThrough) == 52);
static_assert(sizeof(VRK_BOARD_INFO) == 108);
static_assert(offsetof(VRK_BOARD_INFO, pciFunction) == 40);
static_assert(offsetof(VRK_BOARD_INFO, brfcInstance) == 42);
static_assert(offsetof(VRK_BOARD_INFO, passThrough16) == 52);
static_assert(offsetof(VRK_BOARD_INFO, passThrough8) == 100);
static_assert(sizeof(HBA_PORTSTATISTICS) == 120);
#endif

#endif
