/*
 * libvrk's own trace log.
 *
 * The level comes from "/scratch/libvrk.conf" (a name and a hexadecimal
 * level on one line), re-read at every set-up call; lines go to
 * "/scratch/log/libvrk.log". Level bits: 0x1 registration lines, 0x2 "cmd ok",
 * 0x4 "cmd err", 0x8 "call:".
 */
#ifndef VRK_LOG_H
#define VRK_LOG_H

#include <stdint.h>
#include <sys/time.h>

#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

/* Reads the log configuration again from its start and opens the log when
 * it is not open yet; writes the two start lines. Returns 0 (callers ignore
 * it); with no configuration file the level becomes 0. */
VRK_API int OpenLogger(void);

/* Writes the UTC time stamp "YYYY-MM-DDThh:mm:ss" of now's seconds into
 * `text` of `size` bytes. Returns what snprintf returns (19); writes nothing
 * when text is null or size is not positive. */
VRK_API int brfc_GetTimeOfDay(const struct timeval *now, char *text, int size);

/* 1 for a Gregorian leap year, else 0. */
VRK_API int brfc_isLeap(uint32_t year);

/* Sends the caller's text (64 bytes are sent) into the driver's log. Returns
 * the invocation's result when nonzero, else the driver's status word; 3 for
 * a null text. */
VRK_API int LogMsg(const char *text);

VRK_EXTERN_C_END

#endif
