/*
 * Facts about the host that the whole library shares.
 */
#ifndef MAVRIK_HOST_H
#define MAVRIK_HOST_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Byte order of the host, set at start-up: 0 little-endian, 1 big-endian. */
RM_API extern uint32_t gHostEndian;

#ifdef __cplusplus
}
#endif

#endif
