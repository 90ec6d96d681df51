/*
 * Opening files and directories that the libraries create as root in places
 * other users can write to (/tmp, say).
 *
 * Another user may have made the file or directory first, or planted a link
 * in its place. What is found is used only when it is what the library would
 * have made itself: never reached through a symbolic link, owned by the
 * effective user, a regular file linked under one name only, or a directory
 * that nobody else can write to.
 */
#ifndef PORT_SHARED_FILES_H
#define PORT_SHARED_FILES_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

#include "port/export.h"

namespace port {

/* True for what the library makes itself: a regular file of the effective
 * user that has no other name. */
PORT_API bool IsOwnedFile(const struct stat& st);
/* The same for a file opened for reading, which may also have no name
 * left: another process replaced it by a rename after it was opened. It
 * is still the file that held the name, and the alias of no other file. */
PORT_API bool IsOwnedFileToRead(const struct stat& st);

/* Opens `path` with `flags` (O_CREAT and close-on-exec added), creating it
 * with `mode` when missing. -1 when it cannot be opened, is a symbolic link,
 * or is not a regular file owned by the effective user with one link. */
PORT_API int OpenOwnedFile(const char* path, int flags, mode_t mode);

/* OpenOwnedFile for appending and reading, as a stream ("a+"); null when
 * OpenOwnedFile refuses the file. */
PORT_API std::FILE* OpenOwnedAppend(const char* path, mode_t mode);

/* Creates directory `path` with `mode` when missing and opens it (read-only,
 * close-on-exec). -1 when it cannot be made or opened, is a symbolic link,
 * or is not a directory owned by the effective user. */
PORT_API int OpenOwnedDirectory(const char* path, mode_t mode);

/* OpenOwnedDirectory, then true only when neither group nor others may
 * write to the directory; `mode` should grant them no write either. When
 * false, errno tells why: EPERM for a directory of another owner or one
 * that group or others may write to, ELOOP or ENOTDIR for a link or
 * another file in its place, else that of the failing call. */
PORT_API bool MakePrivateDirectory(const char* path, mode_t mode);

/* Sets the mode of the file or directory `path` on a descriptor opened
 * without following a link (trailing '/' ignored), so that a link planted
 * in its place is refused rather than followed. 0, or -1 with errno set
 * (ELOOP for a link). */
PORT_API int SetModeNoFollow(const char* path, mode_t mode);

/* Opens the file `path` with `flags` (close-on-exec added) where only the
 * effective user can have put it: its directory must be one of the
 * effective user's that group and others may not write to (or whose
 * sticky bit keeps them from replacing its files), the file is opened in
 * that directory without following a link, created with `mode` only when
 * `flags` hold O_CREAT, and kept only when it is a regular file of the
 * effective user with one link (opened read-only: with at most one, see
 * IsOwnedFileToRead). O_TRUNC is applied once the file passed.
 * -1 with errno set otherwise (EPERM for a refused file or directory,
 * ELOOP for a link). */
PORT_API int OpenInOwnDirectory(const char* path, int flags, mode_t mode);

}  // namespace port

#endif
