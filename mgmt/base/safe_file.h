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
 * Rewrites `path` whole: `write` fills a work file of this write's own in
 * the same directory (`path` + ".%" and six random characters, created
 * exclusively, never through a link, its mode set to `mode`), which is
 * flushed to disk and renamed over `path`, so a reader sees the old file or
 * the new one, never a torn one, and two writers that share no lock never
 * touch each other's work file. False, with `path` unchanged and the work
 * file removed, when any step or `write` fails. Work files of `path` that
 * a writer killed half-way left behind (this user's regular files of that
 * name form, unchanged for a minute and locked by no writer; a writer
 * holds a lock on its own until it is renamed) are removed on the way.
 */
bool Rewrite(const char* path, mode_t mode, const std::function<bool(FILE*)>& write);

/* Opens `path` for reading when it is a regular file of root's that no one
 * else may read or write and of at most `max_size` bytes, without following
 * a link and without blocking on a FIFO or device put in its place: the
 * form of a file that holds keys. Return: the descriptor, or -1. */
int OpenPrivate(const char* path, off_t max_size);

/* Opens `path` for reading when it is a regular file (a link to one is
 * followed), without blocking on a FIFO or device put in its place: the
 * form of the configuration and firmware files the library reads.
 * Return: the descriptor, or -1. */
int OpenRegular(const char* path);

/* OpenRegular's file as a stream for reading; null when it cannot be
 * opened so. */
FILE* OpenRegularStream(const char* path);

}  // namespace safe_file

#endif
