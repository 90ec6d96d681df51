/*
 * The lock-file directory and its files. The directory belongs to root
 * alone (0700) and the port lock files are owner-only (0600), whatever
 * modes they were left with, so that no other user can hold a lock and
 * block management. Nothing is opened through a planted link.
 */
#ifndef MGMT_API_LOCK_FILES_H
#define MGMT_API_LOCK_FILES_H

#include <sys/types.h>

#include "api/paths.h"

namespace lock_files {

inline constexpr mode_t kDirectoryMode = 0700;
inline constexpr mode_t kPortLockMode = 0600;
inline constexpr mode_t kNamedLockMode = 0700;

/* Makes the directory when missing and sets its mode; false when it is not
 * a real directory of the effective user afterwards. */
bool EnsureDirectory();

/* Opens `path` read-write (close-on-exec), creating it when missing, and
 * sets `mode`; a link in its place is refused. The descriptor, or -1. */
int Open(const char* path, mode_t mode);

}  // namespace lock_files

#endif
