/*
 * Names of the adapter firmware's mailbox vocabulary: subsystems, the
 * opcodes the command path and the status mapping single out, completion
 * statuses (byte 4 of the response header) and additional statuses (bytes
 * 5-6). Every other file, the simulated firmware included, says these by
 * name from here.
 */
#ifndef VG_VORI_BACKEND_MAILBOX_STATUS_H
#define VG_VORI_BACKEND_MAILBOX_STATUS_H

#include <cstdint>

/* Firmware subsystems (header byte 1). */
enum : std::uint8_t {
  MB_SUBSYSTEM_COMMON = 1,
  MB_SUBSYSTEM_ISCSI_NETWORK = 2,
  MB_SUBSYSTEM_ISCSI_INITIATOR = 6,
  MB_SUBSYSTEM_LOWLEVEL = 11,
  MB_SUBSYSTEM_LLDP = 15,
  MB_SUBSYSTEM_DCBX = 16,
  MB_SUBSYSTEM_PHY_10GBASET = 18,
  MB_SUBSYSTEM_FRU_QFV = 19,
  MB_SUBSYSTEM_OEM = 21
};

/* Opcodes (header byte 0). The status mapping compares them as bytes
 * whatever the subsystem, so several names may share a value. */
enum : std::uint8_t {
  MB_OPCODE_MAC_QUERY = 1,                   /* common */
  MB_OPCODE_FLASH_COMPONENT_DETAILS = 6,     /* common */
  MB_OPCODE_WRITE_FLASH = 7,                 /* common */
  MB_OPCODE_PHY_STATS = 8,                   /* 10GBASE-T */
  MB_OPCODE_PHY_VALUE_GET = 12,              /* 10GBASE-T */
  MB_OPCODE_RELEASE_DHCP = 18,               /* iSCSI network */
  MB_OPCODE_COREDUMP_PROPERTIES = 21,        /* low level */
  MB_OPCODE_LOOPBACK_TEST = 18,              /* low level */
  MB_OPCODE_LOGIN_TARGET = 23,               /* iSCSI initiator */
  MB_OPCODE_LOGOUT_TARGET = 24,              /* iSCSI initiator */
  MB_OPCODE_ADD_PERSISTENT_TARGET = 27,      /* iSCSI initiator */
  MB_OPCODE_DELETE_PERSISTENT_TARGET = 28,   /* iSCSI initiator; common: QoS set */
  MB_OPCODE_ACTIVE_SESSION_IDS = 29,         /* iSCSI initiator */
  MB_OPCODE_DISCOVERED_TARGET_IDS = 30,      /* iSCSI initiator */
  MB_OPCODE_CONTROLLER_ATTRIBUTES = 32,      /* common */
  MB_OPCODE_SET_PORT_SPEED = 57,             /* common */
  MB_OPCODE_GET_FW_CONFIG = 58,              /* common */
  MB_OPCODE_BEACON_SET = 69,                 /* common */
  MB_OPCODE_BEACON_GET = 70,                 /* common */
  MB_OPCODE_READ_PCI_CONFIG = 72,            /* common */
  MB_OPCODE_TRANSCEIVER_READ = 73,           /* common */
  MB_OPCODE_GET_OEM_ATTRIBUTES = 76,         /* common */
  MB_OPCODE_GET_CONFIG_SIGNATURE = 78,       /* common */
  MB_OPCODE_SET_CONFIG_SIGNATURE = 79,       /* common */
  MB_OPCODE_GET_RESET_NEEDED = 84,           /* common */
  MB_OPCODE_START_MANAGEMENT_SERVICE = 88,   /* common, header only */
  MB_OPCODE_GET_AVAILABLE_PERSONALITIES = 113, /* common */
  MB_OPCODE_GET_CONFIGURED_PERSONALITY = 114,  /* common */
  MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES = 121, /* common */
  MB_OPCODE_SET_SWITCH_TYPE = 124,           /* common */
  MB_OPCODE_GET_MAC_LIST = 147,              /* common */
  MB_OPCODE_SET_FACTORY_PROFILE_CONFIG = 169   /* common */
};

/* Completion statuses (response byte 4). */
enum : std::uint8_t {
  MB_STATUS_SUCCESS = 0,
  MB_STATUS_FAILED = 1,
  MB_STATUS_ILLEGAL_REQUEST = 2,
  MB_STATUS_ILLEGAL_FIELD = 3,
  MB_STATUS_INSUFFICIENT_BUFFER = 4,
  MB_STATUS_UNAUTHORIZED = 5,
  MB_STATUS_RESOURCE_EXHAUSTED = 20,
  MB_STATUS_IMAGE_SIGNATURE = 23, /* a flash image's digital signature */
  MB_STATUS_FLASH_STATE = 30,
  MB_STATUS_INVALID_SESSION = 31,
  MB_STATUS_REBOOT_REQUIRED = 44,
  MB_STATUS_IP_NOT_CONFIGURED = 46,
  MB_STATUS_TARGET_BUSY = 49,
  MB_STATUS_NOT_SUPPORTED = 66,
  MB_STATUS_LAST_KNOWN = 66 /* above it every status is unknown */
};

/* Additional statuses (response bytes 5-6). */
enum : std::uint16_t {
  MB_ADDL_NONE = 0,
  MB_ADDL_ACTIVE_SESSIONS = 16,
  MB_ADDL_SESSION_EXISTS = 17,
  MB_ADDL_SESSION_CLOSED = 18,
  MB_ADDL_HOST_UNREACHABLE = 19,
  MB_ADDL_CONNECT_FAILED = 21,
  MB_ADDL_ROUTE_TABLE_FULL = 22,
  MB_ADDL_LINK_DOWN = 23,
  MB_ADDL_DHCP_ERROR = 24,
  MB_ADDL_INVALID_OPCODE = 30,
  MB_ADDL_INITIATOR_ERROR = 43,
  MB_ADDL_AUTHENTICATION_FAILED = 44,
  MB_ADDL_AUTHORIZATION_FAILED = 45,
  MB_ADDL_LOGIN_NOT_FOUND = 46,
  MB_ADDL_LOGIN_SERVICE_UNAVAILABLE = 56,
  MB_ADDL_SAME_CHAP_SECRET = 58,
  MB_ADDL_INVALID_SECRET_LENGTH = 59,
  MB_ADDL_INVALID_REQUEST = 75,
  MB_ADDL_CRC_MISMATCH = 77,
  MB_ADDL_PERSONALITY_UNSUPPORTED = 79,
  MB_ADDL_PERSONALITY_REFUSED = 81,
  MB_ADDL_SIGNATURE_INVALID = 86,
  MB_ADDL_SIGNATURE_MISSING = 87,
  MB_ADDL_LOOPBACK_UNSUPPORTED = 83,
  MB_ADDL_ALREADY_IN_LOOPBACK = 84,
  MB_ADDL_LOOPBACK_NOT_SET = 85,
  MB_ADDL_INSUFFICIENT_PRIVILEGE = 96,
  MB_ADDL_LOOPBACK_NO_MODULE = 99,
  MB_ADDL_DIGEST_ERROR = 100,
  MB_ADDL_BEACON_ACTIVE = 103,
  MB_ADDL_QMC_ENABLED = 104,
  MB_ADDL_UNSUPPORTED_COMMAND = 105,
  MB_ADDL_INCOMPATIBLE_IMAGE = 162,
  MB_ADDL_LAST_KNOWN = 162 /* above it every additional status is unknown */
};

#endif
