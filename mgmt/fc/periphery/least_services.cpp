#include "fc/periphery/least_services.h"

#include <cstring>

#include "mavrik/status.h"

uint32_t CvnGetPermanentMACFromCurrentMAC(HBA_NAME*, HBA_NAME) { return RM_STATUS_ERROR; }

uint32_t CRM_UpdateTargetMode() { return RM_STATUS_OK; }

uint32_t SM_AuthenticateUser(const char* user, const char* password, uint32_t*) {
  constexpr size_t kUserChars = 32, kPasswordChars = 64;
  if (user == nullptr || password == nullptr || strnlen(user, kUserChars) == 0 ||
      strnlen(password, kPasswordChars) == 0)
    return RM_STATUS_ERROR_BAD_CREDENTIALS;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
