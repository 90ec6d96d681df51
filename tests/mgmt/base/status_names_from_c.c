/* The status names as a C front end sees them: the public header compiled
 * as C, every name with the value C gives it. */
#include <stddef.h>

#include "mavrik/status.h"
#include "status_names_from_c.h"

const struct CStatusName kStatusNamesFromC[] = {
#define RM_STATUS_ROW(name, code, message) {#name, name},
#define RM_STATUS_NO_ROW(name, code) {#name, name},
#include "mavrik/status_codes.def"
    {"RM_STATUS_FAILED", RM_STATUS_FAILED},
    {"RM_STATUS_ERROR_MAILBOX_COMMAND", RM_STATUS_ERROR_MAILBOX_COMMAND},
    {"RM_STATUS_ERROR_CTLREG_READ", RM_STATUS_ERROR_CTLREG_READ},
    {"RM_STATUS_ERROR_CTLREG_WRITE", RM_STATUS_ERROR_CTLREG_WRITE},
    {"RM_STATUS_ERROR_MEMORY_READ", RM_STATUS_ERROR_MEMORY_READ},
    {"RM_STATUS_ERROR_POST", RM_STATUS_ERROR_POST},
};
const size_t kStatusNamesFromCCount = sizeof kStatusNamesFromC / sizeof kStatusNamesFromC[0];
