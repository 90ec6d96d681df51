#include "fc/pending_p19-queries.h"

#include "mavrik/status.h"

namespace {
uint32_t EmptyList(uint32_t* count, uint16_t* used) {
  if (count != nullptr) *count = 0;
  if (used != nullptr) *used = 4;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
}  // namespace

uint32_t buildDiscoveryAttributes(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  return EmptyList(count, used);
}
uint8_t buildPortStatistics(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t, uint32_t) {
  return static_cast<uint8_t>(EmptyList(count, used));
}
uint8_t buildServerAttributes(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  return static_cast<uint8_t>(EmptyList(count, used));
}

DriverParam gDriverParamsBuf1[fc::kMaxDriverParams];
uint32_t GetDriverParams(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

extern "C" {
char* CRM_IPtoStrA(const uint8_t*, char* text) {
  if (text != nullptr) text[0] = '\0';
  return text;
}
wchar_t* CRM_IPtoStrW(uint32_t, wchar_t* text) {
  if (text != nullptr) text[0] = L'\0';
  return text;
}
uint32_t CRM_ListDeadNicPorts(uint8_t* macs, uint32_t* count) {
  if (macs == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (count != nullptr) *count = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
int CRM_RunningInVM(void) { return 0; }
uint32_t CRM_GetVoriPropValFromPath(char*, char*, uint32_t*, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t CRM_SetVoriPropValFromPath(char*, const char*, uint32_t, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t CRM_DoVoriActionFromPath(char*, uint32_t, char**, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
int CRM_DumpVoriReport(uint32_t, FILE*) { return 0; }
}
