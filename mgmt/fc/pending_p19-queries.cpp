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
