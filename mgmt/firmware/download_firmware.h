/* The firmware download of a Fibre Channel port, as the entry points and
 * the diagnostic download job call it. */
#ifndef MGMT_FIRMWARE_DOWNLOAD_FIRMWARE_H
#define MGMT_FIRMWARE_DOWNLOAD_FIRMWARE_H

#include <cstdint>

#include "mavrik/types.h"

/* Downloads `fileName` to the port's adapter. Not built yet: it checks the
 * port only.
 * Return: RM_STATUS_ERROR_INVALID_HANDLE (3) a null port or one without a
 *         board number.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) otherwise. */
uint32_t RMDL_DownloadFirmware(const HBA_NAME* port, const char* fileName);

#endif
