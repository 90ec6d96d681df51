#include "base/stand_ins.h"

#include "mavrik/status.h"

extern "C" uint32_t _IntGetHBAFeature(HBA_NAME, uint32_t, uint32_t* answer) {
  if (answer != nullptr) *answer = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t buildPortAttributes(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  *count = 0;
  *used = 4;
  return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
}

uint32_t IPAddrTbl_GetIpAddress(HBA_NAME, _RM_IP_INFO*) { return RM_STATUS_ERROR_HOST_NOT_FOUND; }
