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
 * The named lock files guard shared files; their results are 1 for success
 * and 0 for failure, unlike the status codes of the rest of the library.
 */
#ifndef MAVRIK_ADAPTER_LOCKS_H
#define MAVRIK_ADAPTER_LOCKS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the lock table from the HBA API's adapters, opening (and creating,
 * owner-only) both lock files of every port that has a board number.
 * Returns 0; 33 when the lock-file directory cannot be made. */
RM_API uint32_t createHbaSemaphore(uint32_t isClient);
/* Closes the lock files and mutexes of every entry and empties the table.
 * Returns 0. */
RM_API uint32_t closeHbaSemaphore(void);
/* Prints the table on standard output. */
RM_API void printSemaphoreTable(void);

/* Short task on a board: 0 taken; 3 for a board without an entry (or
 * above 9999, the highest board number); 1 when busy (server side) or the
 * mutex or a lock file could not be taken. */
RM_API uint32_t acquireHbaSemaphoreByBoardNumber(uint32_t board);
/* Long task on a board: 0 taken; 3 for a bad board; 64 when busy or a lock
 * could not be taken. */
RM_API uint32_t acquireHbaSemaphoreByBoardNumberLong(uint32_t board);
/* Releases a short task of the calling thread: 0; 3 for a board above
 * 9999; 1 for a board without an entry, when the calling thread does not
 * hold the board (nothing is released), or when the short-task file could
 * not be unlocked (the mutex is unlocked all the same). */
RM_API uint32_t releaseHbaSemaphoreByBoardNumber(uint32_t board);
/* Releases a long task of the calling thread: the long-task file first,
 * then as the short release. 3 for a board without an entry; 1 when the
 * calling thread does not hold the board (nothing is released) or the
 * long-task file could not be unlocked; else the short release's result. */
RM_API uint32_t releaseHbaSemaphoreByBoardNumberLong(uint32_t board);

/* The same by port name: 1 when no entry has the name. */
RM_API uint32_t acquireHbaSemaphore(const HBA_NAME *name);
RM_API uint32_t acquireHbaSemaphoreLong(const HBA_NAME *name);
RM_API uint32_t releaseHbaSemaphore(const HBA_NAME *name);
RM_API uint32_t releaseHbaSemaphoreLong(const HBA_NAME *name);

/* Short tasks on every port of the adapter owning `name` (same serial
 * number): 0; 1 for an unknown name; on a failure the failing result, with
 * the ports taken by this call released again. */
RM_API uint32_t acquireAllAdapterSemaphores(const HBA_NAME *name);
/* Releases them, last port first: 0, 1 for an unknown name, or the result
 * of the last release that failed. */
RM_API uint32_t releaseAllAdapterSemaphores(const HBA_NAME *name);

/* Steps of an acquire. The mutex: 0; client 1 when the wait fails; server
 * 64 when it is held; 3 for a bad board. */
RM_API uint32_t acquireHbaPthreadMutex(uint32_t board);
/* The lock-file part: 0, 1, 64 (server: a long task runs) or 3. */
RM_API uint32_t acquireHbaFlock(uint32_t board, uint32_t longTask);
/* One exclusive lock of the long-task (longFile 1) or short-task file,
 * waiting (wait 1) or not: 0 locked, 1 not. */
RM_API uint32_t acquireFlockSemaphore(uint32_t board, uint32_t wait, uint32_t longFile);

/* Opens (creating when missing) the lock file `name` + ".sem" of the
 * lock-file directory and stores its descriptor: 1 done; 0 when it cannot
 * be opened or `name` is not a plain file name; 33 when the directory
 * cannot be made. The first argument is not used. */
RM_API uint32_t RM_createSemaphore(uint32_t unused, const char *name, int *handle);
/* Exclusive lock, waiting; up to 5 attempts one second apart: 1 acquired,
 * 0 not. */
RM_API uint32_t RM_acquireSemaphore(int handle);
/* Unlocks: 1 done, 0 failed. */
RM_API uint32_t RM_releaseSemaphore(int handle);
/* Closes the descriptor: 1. */
RM_API uint32_t RM_closeSemaphore(int handle);

#ifdef __cplusplus
}
#endif

#endif
