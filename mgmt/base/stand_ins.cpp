#include "base/stand_ins.h"

#include "base/status_codes.h"

extern "C" uint32_t _IntGetHBAFeature(HBA_NAME, uint32_t, uint32_t* answer) {
  if (answer != nullptr) *answer = 0;
  return rm_status::kNotSupported;
}

uint32_t buildPortAttributes(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  *count = 0;
  *used = 4;
  return rm_status::kUnknownPort;
}

uint32_t IPAddrTbl_GetIpAddress(HBA_NAME, _RM_IP_INFO*) { return rm_status::kHostNotFound; }
