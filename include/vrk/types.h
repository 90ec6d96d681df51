/*
 * Types shared by the exported interface of libvrk and of the management
 * library built on it.
 */
#ifndef VRK_TYPES_H
#define VRK_TYPES_H

#include <stdint.h>

#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

/* The 8-byte world wide port name of an adapter port, passed by value. */
typedef struct HBA_NAME {
  uint8_t wwn[8];
} HBA_NAME;

VRK_EXTERN_C_END

#endif
