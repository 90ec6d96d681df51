#include "fc/least_services.h"

#include <cstring>

#include "fc/board_map.h"
#include "mavrik/status.h"

uint32_t buildLunAttributes(HBA_NAME port, HBA_NAME, uint64_t, uint8_t*, uint32_t* count, uint16_t* used,
                            uint16_t) {
  if (count != nullptr) *count = 0;
  if (used != nullptr) *used = 4;
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t CvnGetPermanentMACFromCurrentMAC(HBA_NAME*, HBA_NAME) { return RM_STATUS_ERROR; }

uint32_t CRM_UpdateTargetMode() { return RM_STATUS_OK; }

uint32_t SM_AuthenticateUser(const char* user, const char* password, uint32_t*) {
  constexpr size_t kUserChars = 32, kPasswordChars = 64;
  if (user == nullptr || password == nullptr || strnlen(user, kUserChars) == 0 ||
      strnlen(password, kPasswordChars) == 0)
    return RM_STATUS_ERROR_BAD_CREDENTIALS;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
