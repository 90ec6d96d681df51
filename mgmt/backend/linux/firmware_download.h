/*
 * Flashing a NIC function from a firmware file through the host's own NIC
 * driver: its ethtool flash option where ethtool has one, else the
 * interface's flash file in sysfs. Exported for front ends; nothing inside
 * the back end calls it.
 */
#ifndef VG_VORI_BACKEND_LINUX_FIRMWARE_DOWNLOAD_H
#define VG_VORI_BACKEND_LINUX_FIRMWARE_DOWNLOAD_H

#include <cstdint>
#include <string_view>

#include "vori/core/hm.h"
#include "vori/vori_status.h"

/* The status of the first line of ethtool's error output after a refused
 * flash: 318 (VORI_STATUS_INT_REBOOT_REQ) "Resource temporarily
 * unavailable", 337 (VORI_STATUS_DIGITAL_SIGNATURE_MISSING) "Required key
 * not available", 336 (VORI_STATUS_INVALID_DIGITAL_SIGNATURE) "Key was
 * rejected by service"; 0 for no line; 1 for any other line. Sets no
 * status. */
VORI_status_t vori_flash_error_status(std::string_view errors);

/* Flashes NIC function `vg_port_number` (generation `vg_type`) of adapter
 * group `context` from `FileName`: the file is copied into /lib/firmware
 * under its last path part, the interface is brought up for the flash
 * when it is down and taken down again after.
 * Return: 0 with status 55 (VORI_STATUS_REBOOT_REQUIRED), or on
 *   generation 4 none, 55 when the active and flashed versions differ, or
 *   264 when they cannot be read; 318, 336 or 337 (their status set) for a
 *   flash the driver refused so; 1 for null arguments, an interface that
 *   cannot be brought up, a bad file name, or with status 166
 *   (VORI_STATUS_FAILED_FLASH) a failed flash. */
VORI_status_t VORI_firmware_download(node* context, std::int32_t vg_port_number, std::int32_t vg_type,
                                     const char* FileName);

#endif
