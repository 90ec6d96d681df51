/*
 * The status table, built from the catalogue of status codes: one row per
 * code that has a message, in the catalogue's order, then the end row.
 */
#include "base/status_table.h"

#include "mavrik/status.h"

const RM_STATUS_ROW RM_Status_Str[] = {
#define RM_STATUS_ROW(name, code, message) {name, message},
#include "mavrik/status_codes.def"
    {kStatusEndMarker, "LAST ERR MARKER"},
};

const std::size_t kStatusRowCount = sizeof(RM_Status_Str) / sizeof(RM_Status_Str[0]);
