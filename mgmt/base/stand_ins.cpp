#include "base/stand_ins.h"

#include "mavrik/status.h"

uint32_t buildPortAttributes(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  *count = 0;
  *used = 4;
  return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
}

uint32_t IPAddrTbl_GetIpAddress(HBA_NAME, _RM_IP_INFO*) { return RM_STATUS_ERROR_HOST_NOT_FOUND; }
