/*
 * The property model's own log and its counted allocations.
 *
 * pdebug writes one line to the model's log when the caller's area shares a
 * bit with vori_debug_subsystem and its level is at most vori_debug_level.
 * Area 1 is the model's own code, area 2 the backend.
 */
#ifndef VORI_CORE_DEBUG_H
#define VORI_CORE_DEBUG_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum { VORI_AREA_CORE = 1, VORI_AREA_BACKEND = 2 };

enum {
  VORI_LOG_FATAL = 1,
  VORI_LOG_CRITICAL = 2,
  VORI_LOG_ERROR = 3,
  VORI_LOG_WARNING = 4,
  VORI_LOG_INFO = 5,
  VORI_LOG_DEBUG = 6
};

/* The model's log file. */
constexpr const char* VORI_LOG_PATH = "/tmp/vori2d.log";

/* Read by every log call of any thread, set by the log level's handler
 * and the settings file: atomic. */
extern std::atomic<int32_t> vori_debug_level;
extern std::atomic<int32_t> vori_debug_subsystem;
extern FILE* vori_log_fp;
/* Live blocks of vori_dmalloc; atomic, since the back end's commands of two
 * adapters may run in two threads at once. */
extern std::atomic<int32_t> vori_counter;

void pdebug(int32_t debug_mask, int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

/* Opens the log when it is not open (owner-only, never through a link);
 * a log that cannot be opened leaves vori_log_fp empty. */
void vori_open_log();
/* Closes the log and forgets it. */
void vori_close_log();

void* vori_dmalloc(std::size_t size);
/* A cleared counted allocation. */
void* vori_dcalloc(std::size_t size);
void vori_dfree(void* ptr);

#endif
