/*
 * The status table: every status code of the library with its message.
 */
#ifndef MGMT_BASE_STATUS_TABLE_H
#define MGMT_BASE_STATUS_TABLE_H

#include <cstddef>
#include <cstdint>

/* One row: the code and its NUL-terminated message, padded with zeros. */
struct RM_STATUS_ROW {
  uint32_t code;
  char text[256];
};
static_assert(sizeof(RM_STATUS_ROW) == 260);
static_assert(offsetof(RM_STATUS_ROW, text) == 4);

/* Code of the row that ends the table; it is never answered. */
inline constexpr uint32_t kStatusEndMarker = 9999;

/* The rows in table order, the end row last. */
extern const RM_STATUS_ROW RM_Status_Str[];
/* Number of rows including the end row. */
extern const std::size_t kStatusRowCount;

#endif
