/*
 * The LUN attribute list (INQUIRY data, capacity, the operating system's
 * device name of a LUN), the device names from the HBA API target mapping
 * kept in a process-wide cache of one port's mapping for 300 seconds, the
 * remote-port directory of a SCSI target in sysfs, and the byte order of
 * the exported LUN-list record.
 */
#ifndef MGMT_FC_LUN_ATTRIBUTES_H
#define MGMT_FC_LUN_ATTRIBUTES_H

#include <cstdint>

#include "mavrik/types.h"

namespace fc {
inline constexpr uint16_t kLunAttrInquiryData = 1537;
inline constexpr uint16_t kLunAttrReadCapacityData = 1538;
inline constexpr uint16_t kLunAttrOsDeviceName = 1539;
inline constexpr uint16_t kLunAttrBlockLength = 1540;
inline constexpr uint16_t kLunAttrLastBlockAddress = 1541;
inline constexpr uint32_t kOsDeviceNameBytes = 256;
/* How long a cached target mapping answers, in seconds. */
inline constexpr int64_t kDeviceNameCacheSeconds = 300;
/* The command that asks the driver to scan its LUNs again. */
inline constexpr const char* kLunScanCommand = "/usr/sbin/brfc/lun_scan";
}  // namespace fc

/* Appends the LUN's records after `position`, the count from 0 and the used
 * length from 4. SCSI failures leave their records out. Return:
 * RM_STATUS_OK; RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
 * RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE when the INQUIRY data, the
 * device name or the capacity record does not fit. */
uint32_t buildLunAttributes(HBA_NAME local, HBA_NAME target, uint64_t lun, uint8_t* position, uint32_t* count,
                            uint16_t* used, uint16_t limit);

/* The device name of the target's LUN into `name` (256 bytes): from the
 * cache, else once more from a fresh mapping. Return: RM_STATUS_OK;
 * RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND no such LUN or no names on the
 * port's driver; RM_STATUS_ERROR_INVALID_WWN_FORMAT no HBA API handle;
 * RM_STATUS_ERROR_BUFFER_ALLOCATION (also when the mapping buffer for the
 * count the HBA API asks for cannot be had); RM_STATUS_ERROR for a failed
 * mapping read;
 * the driver type's failure. */
uint32_t getOSDeviceName(HBA_NAME local, HBA_NAME target, uint64_t lun, char* name);
uint32_t getCachedOsDeviceName(HBA_NAME local, HBA_NAME target, uint64_t lun, char* name, uint8_t refresh);

/* The remote-port directory ("rport-...") of SCSI target host:channel:id
 * under /sys/class/fc_remote_ports/ into `name` (256 bytes). Returns 0
 * when found, 1 when not. */
uint32_t getSysfsTargetOSDeviceName(uint32_t host, uint32_t channel, uint32_t target, char* name);

/* Reverses, on a little-endian host, the two u32 words of the record and
 * the u16 at offset 8 of each of its `count` 12-byte entries. */
void Swap_GLL_RM_LunList(void* record, uint32_t count);

#endif
