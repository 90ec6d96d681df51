#include "fc/adapter/config_region_write.h"

#include "fc/mailbox/adapter_mailbox.h"
#include "mavrik/status.h"

uint32_t BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t size, const uint8_t* data) {
  if (data == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return UpdateConfig(board, data, region, size, size);
}
