/* Least form of the driver parameter lookup: no parameter table is read
 * yet, so no parameter is found. */
#include "fc/pending_p24-ct.h"

#include "mavrik/status.h"

uint32_t getDriverParamVal(HBA_NAME, const char*, uint32_t** value) {
  if (value != nullptr) *value = nullptr;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
