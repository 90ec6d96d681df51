/* Least form of the Fibre Channel firmware download (download_firmware.h). */
#include "firmware/download_firmware.h"

#include "fc/inventory/board_map.h"
#include "mavrik/status.h"

// Replaced by the firmware download and its verification (mgmt/firmware).
uint32_t RMDL_DownloadFirmware(const HBA_NAME* port, const char*) {
  if (port == nullptr || CvnGetBoardNumber(port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
