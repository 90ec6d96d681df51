/*
 * Starting and stopping libmavrik, and the remote-management entry points
 * that the local library answers with fixed results.
 */
#ifndef MAVRIK_LIBRARY_H
#define MAVRIK_LIBRARY_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Set to 1 by every start-up. */
RM_API extern uint32_t gTransactionId;

/* Starts the library; only the first call of a use count does the work
 * (repository, HBA API, board enumeration, board map, options, rm.conf,
 * log, lock table). Returns 0 when started (or already started); 1 when a
 * step failed (the repository, the HBA API or the lock table); 65 when the
 * caller is not the superuser (the use count is then unchanged). */
RM_API uint32_t LRM_InitLib(void);

/* Counts a user down; the last one closes the lock table. Returns 0. */
RM_API uint32_t LRM_ExitLib(void);

/* Remote management is not available through this library: 2. */
RM_API uint32_t RM_RemoteOOBHostAddr(const void *address, uint16_t port);
RM_API uint32_t RM_RemoteOOBHostAddrV2(const void *address, uint16_t port);

/* Any arguments: C before C23 can say so only with an empty list. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L)
#define RM_ANY_ARGUMENTS ...
#else
#define RM_ANY_ARGUMENTS
#endif

/* Accepted and ignored, whatever the arguments: 0. */
RM_API uint32_t RM_SetOOBTimeout(RM_ANY_ARGUMENTS);
RM_API uint32_t RM_SendHBAFileA(RM_ANY_ARGUMENTS);
RM_API uint32_t RM_SendHBAFileW(RM_ANY_ARGUMENTS);

#ifdef __cplusplus
}
#endif

#endif
