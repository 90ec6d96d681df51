/*
 * Driver parameter records of Fibre Channel ports: the bits of a record's
 * scope word, the flags of LRM_SetDriverParam, and the record helpers
 * front ends call directly.
 *
 * A parameter record (struct DriverParam, 132 bytes, numbers in host byte
 * order): name char[32] at 0, low u32 at 32, high u32 at 36, def u32 at 40,
 * cur u32 at 44, exp u16 at 48 (the DP_EXP_ bits), dyn u16 at 50 (its
 * change class), desc char[80] at 52.
 */
#ifndef MAVRIK_DRIVER_PARAM_RECORDS_H
#define MAVRIK_DRIVER_PARAM_RECORDS_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of a record's exp word. */
#define DP_EXP_VISIBLE 0x1u /* listed at all; an all-adapters change needs it */
#define DP_EXP_NO_FILE 0x2u /* left out of the lists of the driver's files */
#define DP_EXP_ADAPTER 0x4u /* adapter scope */
#define DP_EXP_GLOBAL 0x8u  /* driver-wide scope */

/* Flags of LRM_SetDriverParam. */
#define DP_SET_PERMANENT 0x1u    /* the change is to be permanent */
#define DP_SET_ALL_ADAPTERS 0x2u /* every adapter, not only the given port */

struct DriverParam;

/*
 * Copies `count` records from `source` to `destination` with the byte
 * order of low, high, def, cur, exp and dyn reversed; name and desc are
 * copied as texts (at most 31 and 79 characters and a NUL).
 *
 * Return: count; 0 for a null record pointer (nothing copied).
 */
RM_API uint32_t SwapDriverParams(struct DriverParam *destination, const struct DriverParam *source,
                                 uint32_t count);

/*
 * Permanent driver-parameter changes of this host's driver, which keeps no
 * parameter file: nothing is read or changed.
 *
 * Return:
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)  always.
 */
RM_API uint32_t SdpVMwarePermGlobal(void);
RM_API uint32_t SdpVMwarePermSpecific(void);

#ifdef __cplusplus
}
#endif

#endif
