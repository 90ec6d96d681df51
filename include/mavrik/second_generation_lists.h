/*
 * Second-generation attribute lists of Fibre Channel ports: adapter
 * (RM_HBA2_ATTR_*), port (RM_PORT2_ATTR_*) and statistics (RM_STAT2_ATTR_*)
 * data under their own id space, read from the SNIA HBA API, the adapter's
 * own records and its VPD. Each builds an RM_ATTRIBUTE_LIST
 * (mavrik/attributes.h): `firstRecord` is the area after the count word,
 * `limit` the size of the whole buffer; the count and the used length
 * (count word included) are set by the builder.
 */
#ifndef MAVRIK_SECOND_GENERATION_LISTS_H
#define MAVRIK_SECOND_GENERATION_LISTS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum RM_HBA2_ATTR_ID {
  RM_HBA2_ATTR_NODE_WWN = 1,
  RM_HBA2_ATTR_MANUFACTURER = 2,
  RM_HBA2_ATTR_SERIAL_NUMBER = 3,
  RM_HBA2_ATTR_MODEL = 4,
  RM_HBA2_ATTR_MODEL_DESCRIPTION = 5,
  RM_HBA2_ATTR_HARDWARE_VERSION = 6,
  RM_HBA2_ATTR_DRIVER_NAME = 7,
  RM_HBA2_ATTR_OPTION_ROM_VERSION = 8,
  RM_HBA2_ATTR_FIRMWARE_VERSION = 9,
  RM_HBA2_ATTR_SLI3_FW_VERSION = 548, /* the first-generation id */
  RM_HBA2_ATTR_HOST_NAME = 4097,
  RM_HBA2_ATTR_NODE_SYMBOLIC_NAME = 4098,
  RM_HBA2_ATTR_VENDOR_SPECIFIC_ID = 4099,
  RM_HBA2_ATTR_NUMBER_OF_PORTS = 4100,
  RM_HBA2_ATTR_PCI_DEVICE_ID = 4101,
  RM_HBA2_ATTR_ADAPTER_FAMILY = 4102,
  RM_HBA2_ATTR_OPERATIONAL_FW_VERSION = 4103,
  RM_HBA2_ATTR_SLI1_FW_VERSION = 4104,
  RM_HBA2_ATTR_SLI2_FW_VERSION = 4105,
  RM_HBA2_ATTR_IEEE_ADDRESS = 4106,
  RM_HBA2_ATTR_BOOT_BIOS_STATE = 4107,
  RM_HBA2_ATTR_DRIVER_VERSION = 4108,
  RM_HBA2_ATTR_BOOT_BIOS_VERSION = 4109,
  RM_HBA2_ATTR_FABRIC_NAME = 4110,
  RM_HBA2_ATTR_VPD_MODEL = 4112,
  RM_HBA2_ATTR_DIAG_VERSION = 4113,
  RM_HBA2_ATTR_OP_FW_REVISION = 4114,
  RM_HBA2_ATTR_KERNEL_FW_VERSION = 4115,
  RM_HBA2_ATTR_VPD_PROGRAM_TYPE = 4116,
};

enum RM_PORT2_ATTR_ID {
  RM_PORT2_ATTR_SUPPORTED_FC4_TYPES = 1,
  RM_PORT2_ATTR_SUPPORTED_SPEED = 2,
  RM_PORT2_ATTR_SPEED = 3,
  RM_PORT2_ATTR_MAX_FRAME_SIZE = 4,
  RM_PORT2_ATTR_OS_DEVICE_NAME = 5,
  RM_PORT2_ATTR_NODE_WWN = 4097,
  RM_PORT2_ATTR_PORT_WWN = 4098,
  RM_PORT2_ATTR_SYMBOLIC_NAME = 4099,
  RM_PORT2_ATTR_FC_ID = 4100,
  RM_PORT2_ATTR_PORT_TYPE = 4101,
  RM_PORT2_ATTR_PORT_STATE = 4102,
  RM_PORT2_ATTR_SUPPORTED_COS = 4103,
  RM_PORT2_ATTR_ACTIVE_FC4_TYPES = 4104,
  RM_PORT2_ATTR_DISCOVERED_PORTS = 4105,
  RM_PORT2_ATTR_FABRIC_NAME = 4106,
};

/* Statistics ids, all u64; mode 1 adds 22 to 29. */
enum RM_STAT2_ATTR_ID {
  RM_STAT2_ATTR_SECONDS_SINCE_RESET = 1,
  RM_STAT2_ATTR_ORIG_EXCHANGES = 2,
  RM_STAT2_ATTR_RESP_EXCHANGES = 3,
  RM_STAT2_ATTR_TX_SEQUENCES = 4,
  RM_STAT2_ATTR_RX_SEQUENCES = 5,
  RM_STAT2_ATTR_TX_FRAMES = 6,
  RM_STAT2_ATTR_RX_FRAMES = 7,
  RM_STAT2_ATTR_TX_WORDS = 8,
  RM_STAT2_ATTR_RX_WORDS = 9,
  RM_STAT2_ATTR_TX_KBYTES = 10,
  RM_STAT2_ATTR_RX_KBYTES = 11,
  RM_STAT2_ATTR_LIP_COUNT = 12,
  RM_STAT2_ATTR_NOS_COUNT = 13,
  RM_STAT2_ATTR_ERROR_FRAMES = 14,
  RM_STAT2_ATTR_DUMPED_FRAMES = 15,
  RM_STAT2_ATTR_LINK_FAILURES = 16,
  RM_STAT2_ATTR_LOSS_OF_SYNC = 17,
  RM_STAT2_ATTR_LOSS_OF_SIGNAL = 18,
  RM_STAT2_ATTR_PRIM_SEQ_ERRORS = 19,
  RM_STAT2_ATTR_INVALID_TX_WORDS = 20,
  RM_STAT2_ATTR_INVALID_CRC = 21,
  RM_STAT2_ATTR_LINK_EVENT_TAG = 22,
  RM_STAT2_ATTR_ACTIVE_XRI = 23,
  RM_STAT2_ATTR_ACTIVE_RPI = 24,
  RM_STAT2_ATTR_RX_PBSY = 25,
  RM_STAT2_ATTR_RX_FBSY = 26,
  RM_STAT2_ATTR_PRIM_SEQ_TIMEOUTS = 27,
  RM_STAT2_ATTR_ELASTIC_OVERRUNS = 28,
  RM_STAT2_ATTR_ARB_TIMEOUTS = 29,
};

/*
 * The adapter list of the port.
 *
 * Return:
 *   RM_STATUS_OK (0)                           also when the adapter's own
 *                                              record cannot be read (the
 *                                              list so far)
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)         no board number after the
 *                                              HBA API phase (the records
 *                                              so far stay)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)  no HBA API adapter
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)
 *   an HBA API failure
 */
RM_API uint32_t buildHbaAttributes2(const HBA_NAME *name, uint8_t *firstRecord, uint32_t *count, uint16_t *used,
                                    uint16_t limit);

/*
 * The port list of the port (the HBA API's port 0; the state is not
 * corrected for the persistent link-down setting).
 *
 * Return (8-bit): RM_STATUS_OK, 4, 64, 72, 191 as above; an HBA API failure
 * (8 when the retry answers stale data with an all-zero port name).
 */
RM_API uint32_t buildPortAttributes2(const HBA_NAME *name, uint8_t *firstRecord, uint32_t *count, uint16_t *used,
                                     uint16_t limit);

/*
 * The statistics list of the port; mode 1 adds ids 22 to 29.
 *
 * Return (8-bit): RM_STATUS_OK (also when the adapter's counters cannot be
 * read: the list so far), 4, 64, 72, 191 as above; an HBA API failure.
 */
RM_API uint32_t buildPortStatistics2(const HBA_NAME *name, uint8_t *firstRecord, uint32_t *count, uint16_t *used,
                                     uint16_t limit, uint32_t mode);

#ifdef __cplusplus
}
#endif

#endif
