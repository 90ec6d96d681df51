/*
 * Appenders and walker of attribute lists (see mavrik/attributes.h).
 *
 * A builder sets the count to 0 and the used length to 4 (the count word)
 * and passes the size of its buffer as the limit. Each appender writes one
 * record at `position` and returns the position of the next record, or null
 * when the record does not fit; on null nothing is written and neither the
 * count nor the used length changes.
 */
#ifndef MGMT_BASE_ATTRIBUTES_H
#define MGMT_BASE_ATTRIBUTES_H

#include <cstdint>

#include "mavrik/attributes.h"

/* The bytes as given, unpadded: record of 4 + length bytes. */
uint8_t* appendBinaryCharAttribute(uint32_t* count, uint8_t* position, uint16_t id, const void* value,
                                   uint16_t length, uint16_t* used, uint16_t limit);
uint8_t* appendInt16Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint16_t value,
                              uint16_t* used, uint16_t limit);
uint8_t* appendInt32Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint32_t value,
                              uint16_t* used, uint16_t limit);
uint8_t* appendInt64Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint64_t value,
                              uint16_t* used, uint16_t limit);
/* The text with its terminator, zero-padded to a multiple of 4 bytes. */
uint8_t* appendStringAttribute(uint32_t* count, uint8_t* position, uint16_t id, const char* text,
                               uint16_t* used, uint16_t limit);

/* Reads the record at `record` and returns the position of the next one. */
uint8_t* getNextAttr(const uint8_t* record, uint16_t* id, uint8_t** value, uint16_t* length);

#endif
