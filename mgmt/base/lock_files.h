/*
 * The lock-file directory and its files. The directory belongs to root
 * alone (0700) and the port lock files are owner-only (0600), whatever
 * state they were left in: a file another user made there (while the
 * directory was open to all, say) is replaced by a new one, so that no
 * descriptor of theirs can hold a lock and block management. Files are
 * opened relative to a descriptor of the directory, and nothing is opened
 * through a planted link.
 */
#ifndef MGMT_BASE_LOCK_FILES_H
#define MGMT_BASE_LOCK_FILES_H

#include <sys/types.h>

#include "base/paths.h"

namespace lock_files {

inline constexpr mode_t kDirectoryMode = 0700;
inline constexpr mode_t kPortLockMode = 0600;
inline constexpr mode_t kNamedLockMode = 0700;

/* The lock-file directory, made when missing, set to kDirectoryMode and held
 * open for the files opened in it. */
class Directory {
 public:
  Directory();
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  /* False when the directory could not be made or is not a real directory
   * of the effective user. */
  bool Ok() const { return fd_ >= 0; }

  /* Opens file `name` of the directory read-write (close-on-exec), creating
   * it when missing, and sets `mode`. A file that is not the effective
   * user's own with a single link is unlinked and made afresh. The
   * descriptor, or -1 (also for a link or anything but a regular file in
   * its place). */
  int OpenFile(const char* name, mode_t mode) const;

 private:
  int fd_;
};

/* The named lock file `name` (RM_createSemaphore) held exclusively while
 * the object lives, for files that several processes rewrite. */
class NamedLock {
 public:
  explicit NamedLock(const char* name);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  /* False when the lock file could not be opened or locked. */
  bool Held() const { return held_; }

 private:
  int handle_ = -1;
  bool held_ = false;
};

}  // namespace lock_files

#endif
