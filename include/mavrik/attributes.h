/*
 * Attribute lists: a u32 record count followed by records
 * {u16 id, u16 value length, value}, all in host byte order. Only string
 * values are padded (to a multiple of 4 bytes), so records after a 16-bit
 * or odd-length binary value start at any byte offset.
 */
#ifndef MAVRIK_ATTRIBUTES_H
#define MAVRIK_ATTRIBUTES_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Head of one record; `length` value bytes follow it. */
typedef struct RM_ATTRIBUTE {
  uint16_t id;
  uint16_t length;
} RM_ATTRIBUTE;

/* Head of a list; `count` records follow it. */
typedef struct RM_ATTRIBUTE_LIST {
  uint32_t count;
} RM_ATTRIBUTE_LIST;

/*
 * Finds the first record of `list` with `id`: returns a pointer to its value
 * and stores its length through `length`, or returns null. The status goes
 * through `status`, which may be null. The list is trusted to have been
 * built by the appenders within its buffer.
 *
 * Status:
 *   RM_STATUS_OK (0)                      found.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  no record has the id, or `list`
 *                                         or `length` is null.
 */
RM_API const void* RM_GetAttributeValue(const void* list, uint16_t id, uint16_t* length,
                                        uint32_t* status);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_ATTRIBUTE) == 4);
static_assert(sizeof(RM_ATTRIBUTE_LIST) == 4);
#endif

#endif
