/*
 * Formatted messages of the library log.
 */
#ifndef MGMT_BASE_LOG_LINE_H
#define MGMT_BASE_LOG_LINE_H

#include <cstdint>
#include <cstdio>

/* As LogMessage with printf formatting: a line break, then the text (cut
 * at 1023 characters), then flush. Nothing when `stream` is null. */
void LogLine(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* LogLine into the library log when Options.LOG_MODE has any of `bits`. */
void LogLineIf(uint32_t bits, const char* format, ...) __attribute__((format(printf, 2, 3)));

#endif
