#include "fc/periphery/least_services.h"

#include "mavrik/status.h"

uint32_t CRM_UpdateTargetMode() { return RM_STATUS_OK; }
