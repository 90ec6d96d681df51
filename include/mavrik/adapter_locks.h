/*
 * Per-adapter locks of libmavrik.
 *
 * Each Fibre Channel port has a lock: a mutex for the threads of this
 * process and two lock files for all processes, the short-task file (held
 * by every task) and the long-task file (held while a long task such as a
 * reset or a firmware download runs). A client-side process (the table
 * built with 1, as LRM_InitLib does) waits for a busy lock; a server-side
 * process (built with 0) fails at once.
 *
 * The table holds each port's lock at its board number (Fibre Channel
 * ports below 256, converged functions from 256), so the operations "by
 * board number" take the lock of exactly that port. A lock is released by
 * the thread that took it.
 *
 * The named lock files that guard shared files are declared in
 * mavrik/lock_files.h, included here.
 */
#ifndef MAVRIK_ADAPTER_LOCKS_H
#define MAVRIK_ADAPTER_LOCKS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/lock_files.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Builds the lock table from the HBA API's adapters, opening (and creating,
 * owner-only) both lock files of every port that has a board number.
 *
 * Return:
 *   RM_STATUS_OK (0)                         the table is built.
 *   RM_STATUS_ERROR_CREATE_DIR_OR_FILE (33)  the lock-file directory cannot
 *                                            be made.
 */
RM_API uint32_t createHbaSemaphore(uint32_t isClient);

/*
 * Empties the table for its callers: until the next build every acquire
 * answers as for a port without an entry (by board number
 * RM_STATUS_ERROR_INVALID_HANDLE (3), by name RM_STATUS_ERROR (1)), also
 * for a thread that was waiting for the port. The lock files stay open and
 * the mutexes live on, so that a thread holding a port across a stop still
 * releases it, and the next build arms them again.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t closeHbaSemaphore(void);

/* Prints the table on standard output. */
RM_API void printSemaphoreTable(void);

/*
 * Takes the short-task lock of a board.
 *
 * Return:
 *   RM_STATUS_OK (0)                    taken.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  the board has no entry (or is above
 *                                       9999, the highest board number).
 *   RM_STATUS_ERROR (1)                 busy (server side), or the mutex or
 *                                       the lock file could not be taken.
 */
RM_API uint32_t acquireHbaSemaphoreByBoardNumber(uint32_t board);

/*
 * Takes the long-task lock of a board (and its short-task lock).
 *
 * Return:
 *   RM_STATUS_OK (0)                     taken.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)   the board has no entry.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)    busy, or a lock could not be taken.
 */
RM_API uint32_t acquireHbaSemaphoreByBoardNumberLong(uint32_t board);

/*
 * Releases the short-task lock the calling thread holds on a board.
 *
 * Return:
 *   RM_STATUS_OK (0)                    released.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  the board is above 9999.
 *   RM_STATUS_ERROR (1)                 the board has no entry, the calling
 *                                       thread does not hold it (nothing is
 *                                       released), or the short-task file
 *                                       could not be unlocked (the mutex is
 *                                       unlocked all the same).
 */
RM_API uint32_t releaseHbaSemaphoreByBoardNumber(uint32_t board);

/*
 * Releases the long-task lock the calling thread holds on a board: the
 * long-task file first, then as the short release.
 *
 * Return:
 *   RM_STATUS_OK (0)                    released.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  the board has no entry.
 *   RM_STATUS_ERROR (1)                 the calling thread does not hold the
 *                                       board (nothing is released), or the
 *                                       long-task file or the short-task
 *                                       file could not be unlocked.
 */
RM_API uint32_t releaseHbaSemaphoreByBoardNumberLong(uint32_t board);

/*
 * The four operations above by port name.
 *
 * Return:
 *   RM_STATUS_ERROR (1)  no entry has the name (or `name` is null).
 *   otherwise            the result of the operation on the port's board.
 */
RM_API uint32_t acquireHbaSemaphore(const HBA_NAME *name);
RM_API uint32_t acquireHbaSemaphoreLong(const HBA_NAME *name);
RM_API uint32_t releaseHbaSemaphore(const HBA_NAME *name);
RM_API uint32_t releaseHbaSemaphoreLong(const HBA_NAME *name);

/*
 * Takes the short-task locks of every port of the adapter owning `name`
 * (the ports with its serial number); on a failure the ports taken by this
 * call are released again.
 *
 * Return:
 *   RM_STATUS_OK (0)     all taken.
 *   RM_STATUS_ERROR (1)  `name` is unknown.
 *   otherwise            the failing result of acquireHbaSemaphore.
 */
RM_API uint32_t acquireAllAdapterSemaphores(const HBA_NAME *name);

/*
 * Releases them, last port first, going on past a failure.
 *
 * Return:
 *   RM_STATUS_OK (0)     all released.
 *   RM_STATUS_ERROR (1)  `name` is unknown.
 *   otherwise            the result of the last release that failed.
 */
RM_API uint32_t releaseAllAdapterSemaphores(const HBA_NAME *name);

/*
 * Steps of an acquire. The mutex of a board:
 *
 * Return:
 *   RM_STATUS_OK (0)                    locked.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  the board has no entry.
 *   RM_STATUS_ERROR (1)                 client side: the wait failed.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)   server side: another thread holds
 *                                       it.
 */
RM_API uint32_t acquireHbaPthreadMutex(uint32_t board);

/*
 * The lock-file part of an acquire.
 *
 * Return:
 *   RM_STATUS_OK (0)                    locked.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  the board has no entry.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)   server side: a long task runs.
 *   RM_STATUS_ERROR (1)                 a lock file could not be locked.
 */
RM_API uint32_t acquireHbaFlock(uint32_t board, uint32_t longTask);

/*
 * One exclusive lock of the long-task (longFile 1) or short-task file,
 * waiting (wait 1) or not.
 *
 * Return:
 *   RM_STATUS_OK (0)     locked.
 *   RM_STATUS_ERROR (1)  not locked, or the board has no entry.
 */
RM_API uint32_t acquireFlockSemaphore(uint32_t board, uint32_t wait, uint32_t longFile);

#ifdef __cplusplus
}
#endif

#endif
