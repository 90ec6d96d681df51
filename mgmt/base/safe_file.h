/*
 * Creating and rewriting files in shared places without following a link
 * planted in their place.
 */
#ifndef MGMT_BASE_SAFE_FILE_H
#define MGMT_BASE_SAFE_FILE_H

#include <sys/types.h>

#include <cstdio>
#include <functional>

namespace safe_file {

/* Creates `path` empty with `mode` when it does not exist; true when the
 * file exists afterwards (a symbolic link in its place is refused). */
bool CreateIfMissing(const char* path, mode_t mode);

/*
 * Rewrites `path` whole: `write` fills a work file named `path` + ".%"
 * (created fresh with `mode`, never through a link), which is flushed to
 * disk and renamed over `path`, so a reader sees the old file or the new
 * one, never a torn one. False, with `path` unchanged, when any step or
 * `write` fails.
 */
bool Rewrite(const char* path, mode_t mode, const std::function<bool(FILE*)>& write);

}  // namespace safe_file

#endif
