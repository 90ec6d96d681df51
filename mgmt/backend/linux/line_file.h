/*
 * The back end's saved text files, rewritten whole: the lock their writers
 * share and the replacement of a file by its new lines.
 */
#ifndef VG_VORI_BACKEND_LINUX_LINE_FILE_H
#define VG_VORI_BACKEND_LINUX_LINE_FILE_H

#include <sys/types.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

/* The writers' lock of one file or family of files: the mutex of this
 * process's writers (a record lock does not part two threads of one
 * process) and the record lock of the lock file `lock_path` (opened never
 * through a link) for other processes; both waited for, and held until
 * Release or the end of the lock. */
class VoriWritersLock {
 public:
  VoriWritersLock(std::mutex& writers, const char* lock_path);
  ~VoriWritersLock();
  VoriWritersLock(const VoriWritersLock&) = delete;
  VoriWritersLock& operator=(const VoriWritersLock&) = delete;

  /* False when the lock file could not be opened or locked. */
  bool Held() const { return lock_ != nullptr; }
  /* Releases the record lock (the mutex stays held until the end).
   * Return: false when the release failed or nothing was held. */
  bool Release();

 private:
  std::lock_guard<std::mutex> guard_;
  std::FILE* lock_ = nullptr;
};

/* Replaces `path` by `lines`, each ended by a line feed and written whole
 * (a NUL byte included), through safe_file::Rewrite with `mode`: the old
 * file stays whole when the replacement fails. Return: true when replaced. */
bool vori_replace_lines(const char* path, mode_t mode, const std::vector<std::string>& lines);

#endif
