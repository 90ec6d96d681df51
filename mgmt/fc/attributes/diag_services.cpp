#include "fc/attributes/diag_services.h"

#include "mavrik/status.h"

uint32_t _IntDiagAvailable(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
