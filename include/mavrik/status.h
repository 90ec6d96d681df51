/*
 * The library-wide status codes and their messages.
 */
#ifndef MAVRIK_STATUS_H
#define MAVRIK_STATUS_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Copies the message of `status` into `buffer` (`length` bytes) and returns
 * 0. A message shorter than `length` is padded with NUL bytes up to
 * `length`; a longer one is cut at `length` bytes without a terminator.
 * Returns 4 ("Invalid Argument") with an empty buffer when the code has no
 * message. A `length` of 0 writes nothing.
 */
RM_API uint32_t RM_StatusString(uint32_t status, char* buffer, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
