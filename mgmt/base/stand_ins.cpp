#include "base/stand_ins.h"

#include "mavrik/status.h"

// Replaced by the IP-address table of the out-of-band transport (mgmt/oob).
uint32_t IPAddrTbl_GetIpAddress(HBA_NAME, _RM_IP_INFO*) { return RM_STATUS_ERROR_HOST_NOT_FOUND; }
