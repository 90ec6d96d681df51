/*
 * Key-value files: one "key:value" line per setting. The value is
 * everything after the first ":" up to the line break; lines without ":"
 * are skipped by readers and kept by the replacer; when a key stands on
 * several lines the first one is read.
 */
#ifndef MGMT_BASE_KEY_VALUE_H
#define MGMT_BASE_KEY_VALUE_H

#include <cstdint>

/* Longest line of the format, line break included. */
inline constexpr uint32_t kKeyValueLineMax = 254;

/* Reads `key` into `value` (at most `size` - 1 characters, terminated, one
 * trailing line break removed). 0 when found; 193 when `value` is null,
 * 200 when the file cannot be opened, 199 when no line holds the key. */
uint32_t getKeyValue(const char* path, const char* key, char* value, uint32_t size);

/* Appends a "key:value" line, creating the file (mode 0660) when missing.
 * 0; 4 when the value holds a control character (it could add lines);
 * 200 when the file cannot be opened or written or the line is longer
 * than kKeyValueLineMax (the readers could not read it back). */
uint32_t setKeyValue(const char* path, const char* key, const char* value);

/* Rewrites the file with every line of `key` replaced by the new line, or
 * the line appended when the key is absent; the file is created (0660)
 * when missing. 0; 4 as setKeyValue; 200 on any failure, file unchanged. */
uint32_t replaceKeyValue(const char* path, const char* key, const char* value);

#endif
