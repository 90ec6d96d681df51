/*
 * RM_StatusString: the message of a status code, copied the way callers of
 * this interface have always relied on (strncpy semantics).
 */
#include <cstring>

#include "base/status_table.h"
#include "mavrik/status.h"

namespace {


/* The row of `status`, or null when it has none (the end row included). */
const RM_STATUS_ROW* FindRow(uint32_t status) {
  for (const RM_STATUS_ROW* row = RM_Status_Str; row->code != kStatusEndMarker; ++row)
    if (row->code == status) return row;
  return nullptr;
}

}  // namespace

extern "C" uint32_t RM_StatusString(uint32_t status, char* buffer, uint32_t length) {
  const RM_STATUS_ROW* row = FindRow(status);
  // A zero length gets nothing written at all, not even the leading NUL.
  if (length == 0) return row != nullptr ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  buffer[0] = '\0';
  if (row == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::strncpy(buffer, row->text, length);
  return RM_STATUS_OK;
}
