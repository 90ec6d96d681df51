#include "base/stand_ins.h"

#include "mavrik/status.h"

uint32_t IPAddrTbl_GetIpAddress(HBA_NAME, _RM_IP_INFO*) { return RM_STATUS_ERROR_HOST_NOT_FOUND; }

int getSecureEnabled() { return 0; }
