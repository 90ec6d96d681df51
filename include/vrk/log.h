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
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* Reads the log configuration again from its start and opens the log when
 * it is not open yet; writes the two start lines. With no configuration
 * file the level becomes 0.
 *
 * Return:
 *   VRK_SUCCESS (0)  always (callers ignore it)
 */
VRK_API int OpenLogger(void);

/* Writes the UTC time stamp "YYYY-MM-DDThh:mm:ss" of now's seconds into
 * `text` of `size` bytes; writes nothing when text is null or size is not
 * positive.
 *
 * Return:
 *   what snprintf returns: the length of the full stamp (19)
 */
VRK_API int brfc_GetTimeOfDay(const struct timeval *now, char *text, int size);

/* Return:
 *   1  a Gregorian leap year
 *   0  any other year
 */
VRK_API int brfc_isLeap(uint32_t year);

/* Sends the caller's text (64 bytes are sent) into the driver's log.
 *
 * Return:
 *   VRK_SUCCESS (0)           the text sent
 *   VRK_ERR_BAD_ARGUMENT (3)  a null text (nothing sent)
 *   the invocation's own result when nonzero, else the driver's status as it
 *   stands (0xBAD00xx)
 */
VRK_API int LogMsg(const char *text);

VRK_EXTERN_C_END

#endif
