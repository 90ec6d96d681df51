/*
 * Named lock files of libmavrik: a file `name` + ".sem" in the lock-file
 * directory, locked exclusively by the processes that share what it
 * guards. Their results are RM_SEMAPHORE_DONE and RM_SEMAPHORE_FAILED,
 * unlike the status codes of the rest of the library (mavrik/status.h).
 */
#ifndef MAVRIK_LOCK_FILES_H
#define MAVRIK_LOCK_FILES_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the named lock files (RM_createSemaphore to
 * RM_closeSemaphore); they are not status codes. */
enum { RM_SEMAPHORE_FAILED = 0, RM_SEMAPHORE_DONE = 1 };

/*
 * Opens (creating when missing) the lock file `name` + ".sem" of the
 * lock-file directory and stores its descriptor. The first argument is not
 * used.
 *
 * Return:
 *   RM_SEMAPHORE_DONE (1)                    opened.
 *   RM_SEMAPHORE_FAILED (0)                  it cannot be opened, or `name`
 *                                            is not a plain file name.
 *   RM_STATUS_ERROR_CREATE_DIR_OR_FILE (33)  the directory cannot be made.
 */
RM_API uint32_t RM_createSemaphore(uint32_t unused, const char *name, int *handle);

/*
 * Exclusive lock, waiting; up to 5 attempts one second apart.
 *
 * Return:
 *   RM_SEMAPHORE_DONE (1)    acquired.
 *   RM_SEMAPHORE_FAILED (0)  not acquired.
 */
RM_API uint32_t RM_acquireSemaphore(int handle);

/*
 * Unlocks.
 *
 * Return:
 *   RM_SEMAPHORE_DONE (1)    unlocked.
 *   RM_SEMAPHORE_FAILED (0)  the unlock failed.
 */
RM_API uint32_t RM_releaseSemaphore(int handle);

/*
 * Closes the descriptor.
 *
 * Return:
 *   RM_SEMAPHORE_DONE (1)  always.
 */
RM_API uint32_t RM_closeSemaphore(int handle);

#ifdef __cplusplus
}
#endif

#endif
