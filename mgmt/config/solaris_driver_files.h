/*
 * What the Solaris driver files ask of the host, as a table a test can
 * replace: the driver-information record of a board (VRK_GetDrvInfo; the
 * record's byte 0 is 2 before the call) and the OS version text
 * (CRM_GetOsVersionStr). The operations are exported
 * (mavrik/solaris_driver_files.h).
 */
#ifndef MGMT_CONFIG_SOLARIS_DRIVER_FILES_H
#define MGMT_CONFIG_SOLARIS_DRIVER_FILES_H

#include <cstdint>

#include "mavrik/solaris_driver_files.h"
#include "vrk/driver_info.h"

struct SolarisHostServices {
  int (*driverInfo)(int board, VRK_DRV_INFO* info);    /* 0 when filled */
  uint32_t (*osVersion)(char* text, uint32_t length);  /* 0: the legacy layout */
};
/* Registers `services` (a static table); nullptr goes back to the
 * library's own. Only while no Solaris driver-file call runs. */
void RegisterSolarisHostServices(const SolarisHostServices* services);

#endif
