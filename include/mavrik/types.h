/*
 * Types shared by the exported interface of libmavrik.
 */
#ifndef MAVRIK_TYPES_H
#define MAVRIK_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The 8-byte world wide port name of an adapter port, passed by value. */
typedef struct HBA_NAME {
  uint8_t wwn[8];
} HBA_NAME;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(HBA_NAME) == 8);
#endif

#endif
