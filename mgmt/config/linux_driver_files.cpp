/* The global lists of the Linux driver's configuration files: this
 * library reads neither file yet. */
#include "config/running_driver_params.h"
#include "mavrik/status.h"

namespace {

uint32_t NoFileList(uint32_t* count) {
  if (count != nullptr) *count = 0;
  return RM_STATUS_ERROR;
}

}  // namespace

uint32_t GetDriverParamsGlobalLinuxV1(HBA_NAME, uint32_t* count) { return NoFileList(count); }
uint32_t GetDriverParamsGlobalLinuxV2(HBA_NAME, uint32_t* count) { return NoFileList(count); }
