/*
 * Starting and stopping libmavrik, and the remote-management entry points
 * that the local library answers with fixed results.
 */
#ifndef MAVRIK_LIBRARY_H
#define MAVRIK_LIBRARY_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Set to 1 by every start-up. */
RM_API extern uint32_t gTransactionId;

/*
 * Starts the library; only the first call of a use count does the work
 * (repository, HBA API, board enumeration, board map, options, rm.conf,
 * log, lock table).
 *
 * Return:
 *   RM_STATUS_OK (0)                     started, or already started.
 *   RM_STATUS_ERROR (1)                  a step failed (the repository, the
 *                                        HBA API or the lock table).
 *   RM_STATUS_ERROR_NOT_SUPERUSER (65)   the caller is not the superuser;
 *                                        the use count is unchanged.
 */
RM_API uint32_t LRM_InitLib(void);

/*
 * Counts a user down; the last one closes the lock table.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t LRM_ExitLib(void);

/*
 * Remote management is not available through this library.
 *
 * Return:
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)  always.
 */
RM_API uint32_t RM_RemoteOOBHostAddr(const void *address, uint16_t port);
RM_API uint32_t RM_RemoteOOBHostAddrV2(const void *address, uint16_t port);

/* Any arguments: C before C23 can say so only with an empty list. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L)
#define RM_ANY_ARGUMENTS ...
#else
#define RM_ANY_ARGUMENTS
#endif

/*
 * Accepted and ignored, whatever the arguments.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t RM_SetOOBTimeout(RM_ANY_ARGUMENTS);
RM_API uint32_t RM_SendHBAFileA(RM_ANY_ARGUMENTS);
RM_API uint32_t RM_SendHBAFileW(RM_ANY_ARGUMENTS);

#ifdef __cplusplus
}
#endif

#endif
