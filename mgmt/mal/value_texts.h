/*
 * The text forms of addresses and numbers that the typed readers convert,
 * shared with the fuzz targets.
 */
#ifndef MGMT_MAL_VALUE_TEXTS_H
#define MGMT_MAL_VALUE_TEXTS_H

#include <cstddef>
#include <cstdint>

/* An IPv4 value text into 4 bytes: 0.0.0.0 for an empty text, "n/a" (any
 * case), a text not beginning with a digit, fewer than four dotted parts
 * or a part above 255. */
void MalIpv4FromText(const char* text, uint8_t (&address)[4]);

/* A MAC value text of six parts split at '-' or ':', each up to two hex
 * digits (a part without one gives 0), into `mac`: true, or false for fewer
 * than six parts, the parts before the end already stored. */
bool MalMacFromText(const char* text, uint8_t (&mac)[6]);

/* The first `most` tokens of a dump text (at most `size` bytes, split at
 * blanks, tabs and line ends), each read as a hexadecimal number (0 when it
 * is none) and cut to 32 bits, into `values`: the number of tokens read. */
size_t MalHexTokens(const char* text, size_t size, uint32_t* values, size_t most);

#endif
