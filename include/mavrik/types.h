/*
 * Types shared by the exported interface of libmavrik. HBA_NAME is libvrk's
 * (the management library passes port names on to it unchanged).
 */
#ifndef MAVRIK_TYPES_H
#define MAVRIK_TYPES_H

#include "vrk/types.h"

#ifdef __cplusplus
static_assert(sizeof(HBA_NAME) == 8);
#endif

#endif
