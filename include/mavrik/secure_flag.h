/*
 * The process-wide switch of secure management: the hosting program sets
 * it; the feature list and the API frame read it.
 */
#ifndef MAVRIK_SECURE_FLAG_H
#define MAVRIK_SECURE_FLAG_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero while secure management is enabled; set by the hosting program. */
RM_API extern uint32_t gSecureEnabled;

/* Return: 1 while gSecureEnabled is non-zero, else 0. */
RM_API uint32_t getSecureEnabled(void);

#ifdef __cplusplus
}
#endif

#endif
