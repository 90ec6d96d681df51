/*
 * Status codes of the property model.
 *
 * Every VORI_* call returns a VORI_status_t. Values 0 to 15 belong to the
 * model core (below); 16 to 341 to the backend's handlers and actions
 * (vori/vori_backend_status.h), each with a fixed text. The model also keeps
 * a last status, a code with its text, readable with VORI_get_last_status.
 */
#ifndef VORI_VORI_STATUS_H
#define VORI_VORI_STATUS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t VORI_status_t;

/* Core statuses: set by the API and the value checks. */
enum {
  VORI_STATUS_SUCCESS = 0,
  VORI_STATUS_FAILURE = 1,
  VORI_STATUS_VERSION_MISMATCH = 2,
  VORI_STATUS_NOT_IMPLIMENTED = 3,
  VORI_STATUS_IN_USE = 4,
  VORI_STATUS_UNKNOWN_ERROR = 5,
  VORI_STATUS_INVALID_VALUE = 6,
  VORI_STATUS_VALUE_OUT_OF_RANGE = 7,
  VORI_STATUS_INVALID_SIZE = 8,
  VORI_STATUS_MISSING_MANDATORY_PARAM = 9,
  VORI_STATUS_READONLY = 10,
  VORI_STATUS_SMALL_ARRAY = 11,
  VORI_STATUS_NOT_INITIALIZED = 12,
  VORI_STATUS_INVALID_LO_ADDRESS = 13,
  VORI_STATUS_ADAPTER_BUSY = 14,
  VORI_STATUS_CORE_LAST_ERROR = 15
};

/* Size of the last-status text buffer, NUL included. */
#define VORI_LAST_STATUS_SIZE 600

#ifdef __cplusplus
}
#endif

#endif
