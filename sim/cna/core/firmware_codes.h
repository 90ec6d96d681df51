/*
 * The simulated firmware's own names for the mailbox vocabulary it answers:
 * the subsystems and opcodes it has handlers for, and the completion and
 * additional statuses it sets (response bytes 4 and 5-6). Transcribed from
 * the firmware's command tables, apart from the management library's
 * names, so that a value wrong on one side shows in the tests instead of
 * cancelling out.
 */
#ifndef SIM_CNA_FIRMWARE_CODES_H
#define SIM_CNA_FIRMWARE_CODES_H

#include <cstdint>

namespace sim::cna {

/* Subsystems (request header byte 1). */
enum : std::uint8_t {
  MB_SUBSYSTEM_COMMON = 1,
  MB_SUBSYSTEM_ISCSI_NETWORK = 2,
  MB_SUBSYSTEM_ISCSI_INITIATOR = 6,
  MB_SUBSYSTEM_LOWLEVEL = 11,
  MB_SUBSYSTEM_PHY_10GBASET = 18,
  MB_SUBSYSTEM_FRU_QFV = 19
};

/* Opcodes (request header byte 0). */
enum : std::uint8_t {
  MB_OPCODE_MAC_QUERY = 1,                   /* common */
  MB_OPCODE_GET_A_SESSION = 14,              /* iSCSI initiator */
  MB_OPCODE_GET_SESSION_CONFIG = 16,         /* iSCSI initiator */
  MB_OPCODE_SET_SESSION_CONFIG = 17,         /* iSCSI initiator */
  MB_OPCODE_GET_DISCOVERY_PARAMS = 28,       /* iSCSI network */
  MB_OPCODE_SET_DISCOVERY_PARAMS = 29,       /* iSCSI network */
  MB_OPCODE_ACTIVE_SESSION_IDS = 29,         /* iSCSI initiator */
  MB_OPCODE_ALL_TARGET_IDS = 30,             /* iSCSI initiator */
  MB_OPCODE_GET_A_TARGET = 32,               /* iSCSI initiator */
  MB_OPCODE_PHY_STATS = 8,                   /* 10GBASE-T */
  MB_OPCODE_FLASH_COMPONENT_DETAILS = 6,     /* common */
  MB_OPCODE_WRITE_FLASH = 7,                 /* common */
  MB_OPCODE_COREDUMP_PROPERTIES = 21,        /* low level */
  MB_OPCODE_CONTROLLER_ATTRIBUTES = 32,      /* common */
  MB_OPCODE_GET_FW_CONFIG = 58,              /* common */
  MB_OPCODE_BEACON_GET = 70,                 /* common */
  MB_OPCODE_READ_PCI_CONFIG = 72,            /* common */
  MB_OPCODE_GET_OEM_ATTRIBUTES = 76,         /* common */
  MB_OPCODE_GET_CONFIG_SIGNATURE = 78,       /* common */
  MB_OPCODE_SET_CONFIG_SIGNATURE = 79,       /* common */
  MB_OPCODE_GET_RESET_NEEDED = 84,           /* common */
  MB_OPCODE_START_MANAGEMENT_SERVICE = 88,   /* common, header only */
  MB_OPCODE_GET_AVAILABLE_PERSONALITIES = 113, /* common */
  MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES = 121, /* common */
  MB_OPCODE_SET_SWITCH_TYPE = 124,           /* common */
  MB_OPCODE_GET_MAC_LIST = 147               /* common */
};

/* Completion statuses (response byte 4). */
enum : std::uint8_t {
  MB_STATUS_SUCCESS = 0,
  MB_STATUS_FAILED = 1,
  MB_STATUS_ILLEGAL_FIELD = 3,
  MB_STATUS_INSUFFICIENT_BUFFER = 4,
  MB_STATUS_UNAUTHORIZED = 5,
  MB_STATUS_INVALID_SESSION = 31,
  MB_STATUS_NOT_SUPPORTED = 66
};

/* Additional statuses (response bytes 5-6). */
enum : std::uint16_t {
  MB_ADDL_NONE = 0,
  MB_ADDL_HOST_UNREACHABLE = 19,
  MB_ADDL_ROUTE_TABLE_FULL = 22,
  MB_ADDL_INVALID_OPCODE = 30
};

}  // namespace sim::cna

#endif
