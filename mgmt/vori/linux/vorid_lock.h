/*
 * Lock files of the property model, shared by every process on the host:
 * one guards building the model, one per converged adapter (named after its
 * serial number) guards each adapter call. A lock file exists exactly while
 * its lock is held, and is empty: other processes test only that it exists.
 * Its owner holds an advisory lock on it, so that a lock file no process
 * holds, such as one left by a process that died, is taken over
 * (atomically) instead of blocking the adapter for ever.
 *
 * All functions return VORI_STATUS_SUCCESS (0) on success and
 * VORI_STATUS_FAILURE (1) on failure.
 */
#ifndef VORI_LINUX_VORID_LOCK_H
#define VORI_LINUX_VORID_LOCK_H

#include <string>

constexpr const char* VORI_INIT_LOCK_PATH = "/tmp/tkd_vori_lock_init.txt";
/* Seconds to wait once for a busy lock before giving up. */
constexpr unsigned VORI_LOCK_WAIT_SECONDS = 3;

int vori_init_acquire_lock();
int vori_init_release_lock();
/* 1 at once for an empty serial number; 1 when the adapter stays busy. */
int vori_acquire_lock(const char* serial_number);
/* 1 for an empty serial number or when the lock file is not there. */
int vori_release_lock(const char* serial_number);
int vori_lock_init(int adapter_count, char serial_numbers[][256]);
int vori_lock_free(int adapter_count);

/* The path of the adapter lock of `serial_number`: characters other than
 * letters, digits, '.', '-' and '_' are replaced by '_' so that no serial
 * number can name another directory or file. Empty for an empty serial. */
std::string vori_adapter_lock_path(const char* serial_number);

#endif
