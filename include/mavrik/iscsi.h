/*
 * The iSCSI records that cross the exported API, and the one iSCSI service
 * front ends call directly. Fields lie in the order given, little-endian,
 * with no padding but the reserved bytes; texts are NUL-terminated inside
 * their arrays. The CHAP record RM_ISCSI_AUTH_INFO is secure_management.h's
 * and the address _RM_IP_INFO is fc_periphery.h's.
 */
#ifndef MAVRIK_ISCSI_H
#define MAVRIK_ISCSI_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/secure_management.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Most entries each list operation can return. */
enum {
  RM_ISCSI_MAX_SESSIONS = 64,
  RM_ISCSI_MAX_TARGETS = 128,
  RM_ISCSI_MAX_TARGET_PORTALS = 64,
  RM_ISCSI_MAX_SEND_TARGET_PORTALS = 128,
  RM_ISCSI_MAX_LUNS = 512,
  RM_ISCSI_MAX_ARP_ENTRIES = 64,
  RM_ISCSI_MAX_ROUTE_ENTRIES = 64,
  RM_ISCSI_MAX_ISNS_SERVERS = 4
};

/* CHAP methods of RM_ISCSI_AUTH_INFO and RM_ISCSI_CONNECTION. */
enum { RM_ISCSI_AUTH_NONE = 0, RM_ISCSI_AUTH_ONE_WAY_CHAP = 1, RM_ISCSI_AUTH_MUTUAL_CHAP = 2 };

/* Login options (4 bytes): 1 yes / CRC32C, 0 no / none. */
typedef struct RM_ISCSI_LOGIN_OPTIONS {
  uint8_t InitialR2T;
  uint8_t ImmediateData;
  uint8_t HeaderDigest;
  uint8_t DataDigest;
} RM_ISCSI_LOGIN_OPTIONS;

/* A session's negotiated parameters (24 bytes); the u8 fields carry the
 * low byte of the model's value. */
typedef struct RM_ISCSI_SESSION_LOGIN_OPTIONS {
  uint32_t MaxConnections;
  uint32_t MaxOutstandingR2T;
  uint32_t FirstBurstLength;
  uint32_t MaxBurstLength;
  uint8_t InitialR2T;
  uint8_t ImmediateData;
  uint8_t DefaultTime2Wait;
  uint8_t DefaultTime2Retain;
  uint8_t ErrorRecoveryLevel;
  uint8_t DataPDUInOrder;
  uint8_t DataSequenceInOrder;
  uint8_t reserved;
} RM_ISCSI_SESSION_LOGIN_OPTIONS;

/* A session's statistics (284 bytes); SessionDirection 1 or 2, else 0. */
typedef struct RM_ISCSI_SESSION_STATISTICS {
  uint32_t CmdPdus;
  uint32_t RspPdus;
  uint32_t TxDataOctetsHigh;
  uint32_t RxDataOctetsHigh;
  uint32_t DigestErrors;
  uint32_t CxnTimeoutErrors;
  char SessionTargetAlias[256];
  uint32_t SessionDirection;
} RM_ISCSI_SESSION_STATISTICS;

/* Connection states of RM_ISCSI_CONNECTION. */
enum { RM_ISCSI_CONNECTION_LOGGED_IN = 0, RM_ISCSI_CONNECTION_CLOSED = 1, RM_ISCSI_CONNECTION_OTHER = 2 };

/* Connection 0 of a session (84 bytes); its three addresses are all IPv4
 * or all IPv6. */
typedef struct RM_ISCSI_CONNECTION {
  _RM_IP_INFO Source;
  _RM_IP_INFO Destination;
  _RM_IP_INFO RedirectedDestination;
  uint32_t MaxSendDataSegmentLength;
  uint32_t TCPMSS;
  uint32_t AuthMethod;
  uint8_t reserved[2];
  uint8_t HeaderDigest;
  uint8_t DataDigest;
  uint32_t ConnectionId;
  uint32_t Status;
} RM_ISCSI_CONNECTION;

/* Session states (RM_ISCSI_SESSION_STATUS). */
typedef enum RM_ISCSI_SESSION_STATUS {
  RM_ISCSI_SESSION_OPEN = 0,
  RM_ISCSI_SESSION_CLOSED = 1,
  RM_ISCSI_SESSION_LOGIN_IN_PROGRESS = 2,
  RM_ISCSI_SESSION_LOGIN_FAILED = 3,
  RM_ISCSI_SESSION_IN_RECOVERY = 4,
  RM_ISCSI_SESSION_DELETED = 5,
  RM_ISCSI_SESSION_UNKNOWN = 6
} RM_ISCSI_SESSION_STATUS;

/* A session (668 bytes). The 64-bit ISID at 392 is kept as its eight
 * bytes in host order, so the record has no padding on 64-bit builds. */
typedef struct RM_ISCSI_SESSION_INFO {
  RM_ISCSI_SESSION_LOGIN_OPTIONS LoginOptions;
  RM_ISCSI_SESSION_STATISTICS Statistics;
  RM_ISCSI_CONNECTION Connection;
  uint8_t ISID[8];
  uint32_t ISIDQualifier;
  uint32_t SessionState;
  uint16_t TSIH;
  char InitiatorName[256];
  int8_t BootSession;
  uint8_t Persistent;
} RM_ISCSI_SESSION_INFO;

/* Kinds of RM_ISCSI_SESSION_ID. */
enum { RM_ISCSI_SESSION_BY_TSIH = 0, RM_ISCSI_SESSION_BY_QUALIFIER = 1 };

/* A session's identifier (32 bytes): the TSIH (kind 0), or the ISID
 * qualifier and the connection's IPv4 destination and port (kind 1). */
typedef struct RM_ISCSI_SESSION_ID {
  uint8_t Kind;
  uint8_t reserved1[3];
  uint32_t Value;
  uint32_t reserved2;
  _RM_IP_INFO TargetAddress;
} RM_ISCSI_SESSION_ID;

typedef struct RM_ISCSI_SESSION_LIST {
  uint32_t Count;      /* capacity in, entries out */
  uint32_t MaxEntries; /* RM_ISCSI_MAX_SESSIONS */
  RM_ISCSI_SESSION_ID Entries[1];
} RM_ISCSI_SESSION_LIST;

/* Connection flags of RM_ISCSI_TARGET. */
enum {
  RM_ISCSI_TARGET_OPEN_SESSION = 0x80,
  RM_ISCSI_TARGET_HAS_SESSIONS = 0x40,
  RM_ISCSI_TARGET_CLOSED_SESSION = 0x20
};

/* A target (516 bytes). */
typedef struct RM_ISCSI_TARGET {
  char Name[256];
  char Alias[256];
  uint8_t ConnectionFlags;
  uint8_t reserved[3];
} RM_ISCSI_TARGET;

typedef struct RM_ISCSI_TARGET_LIST {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_TARGETS */
  RM_ISCSI_TARGET Entries[1];
} RM_ISCSI_TARGET_LIST;

/* A target's properties (524 bytes). */
typedef struct RM_ISCSI_TARGET_PROPERTIES {
  RM_ISCSI_TARGET Target;
  uint16_t ETO;
  uint16_t ETOMin;
  uint16_t ETOMax;
  uint8_t PortalCount;
  uint8_t ETOSupported;
} RM_ISCSI_TARGET_PROPERTIES;

/* A target portal entry (24 bytes). */
typedef struct RM_ISCSI_TARGET_PORTAL {
  _RM_IP_INFO Portal;
  uint16_t PortalGroupTag;
  uint8_t reserved[2];
} RM_ISCSI_TARGET_PORTAL;

typedef struct RM_ISCSI_TARGET_PORTAL_LIST {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_TARGET_PORTALS */
  RM_ISCSI_TARGET_PORTAL Entries[1];
} RM_ISCSI_TARGET_PORTAL_LIST;

typedef struct RM_ISCSI_SEND_TARGET_PORTAL_LIST {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_SEND_TARGET_PORTALS */
  _RM_IP_INFO Entries[1];
} RM_ISCSI_SEND_TARGET_PORTAL_LIST;

/* A send-target portal's properties (1,572 bytes). */
typedef struct RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES {
  _RM_IP_INFO Portal;
  RM_ISCSI_LOGIN_OPTIONS LoginOptions;
  RM_ISCSI_AUTH_INFO AuthInfo;
  uint32_t reserved;
} RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES;

/* A LUN entry (8 bytes). */
typedef struct RM_ISCSI_LUN {
  uint32_t LunNumber;
  uint32_t LunType;
} RM_ISCSI_LUN;

typedef struct RM_ISCSI_LUN_LIST {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_LUNS */
  RM_ISCSI_LUN Entries[1];
} RM_ISCSI_LUN_LIST;

/* A LUN's properties (1,516 bytes). */
typedef struct RM_ISCSI_LUN_PROPERTIES {
  uint32_t LunNumber;
  uint32_t reserved1;
  char LUNSize[256];
  char BlockSize[256];
  char DeviceModelNumber[256];
  char DeviceVendorName[256];
  char LUNSerialNumber[256];
  uint8_t reserved2[228];
} RM_ISCSI_LUN_PROPERTIES;

/* The initiator's properties (2,316 bytes). */
typedef struct RM_ISCSI_INITIATOR_PROPERTIES {
  char InitiatoriSCSIName[256];
  char InitiatorAlias[256];
  char DefaultiSCSIName[256];
  RM_ISCSI_LOGIN_OPTIONS LoginOptions;
  RM_ISCSI_AUTH_INFO AuthInfo;
} RM_ISCSI_INITIATOR_PROPERTIES;

/* The initiator's default login options (32 bytes). */
typedef struct RM_ISCSI_DEFAULT_LOGIN_OPTIONS {
  RM_ISCSI_LOGIN_OPTIONS LoginOptions;
  uint32_t MaxConnections;
  uint32_t MaxOutstandingR2T;
  uint32_t FirstBurstLength;
  uint32_t MaxBurstLength;
  uint32_t MaxRecvDataSegmentLength;
  uint8_t DefaultTime2Wait;
  uint8_t DefaultTime2Retain;
  uint8_t ErrorRecoveryLevel;
  uint8_t DataPDUInOrder;
  uint8_t DataSequenceInOrder;
  uint8_t reserved[3];
} RM_ISCSI_DEFAULT_LOGIN_OPTIONS;

/* The iSCSI function's network settings (164 bytes). */
typedef struct RM_ISCSI_NETWORK_PROPERTIES {
  uint8_t MACAddress[6];
  uint8_t reserved1[2];
  _RM_IP_INFO InitiatorIPAddress;
  _RM_IP_INFO InitiatorSubnetMask;
  _RM_IP_INFO DefaultGateway;
  uint16_t MaxMTUSize;
  uint16_t VLANId;
  uint8_t reserved2;
  uint8_t VLANEnabled;
  uint8_t PortSpeed;
  uint8_t PortMaxSpeed;
  uint8_t LinkStatus;
  uint8_t VLANPriority;
  uint8_t DHCPEnabled;
  uint8_t ActivePort;
  uint8_t reserved3;
  uint8_t IPv6Enabled;
  uint8_t IPv6AutoAssign;
  uint8_t reserved4;
  _RM_IP_INFO LinkLocalAddress;
  _RM_IP_INFO RoutableAddress1;
  _RM_IP_INFO RoutableAddress2;
  _RM_IP_INFO IPv6DefaultGateway;
} RM_ISCSI_NETWORK_PROPERTIES;

/* An ARP table entry (28 bytes). */
typedef struct RM_ISCSI_ARP_ENTRY {
  _RM_IP_INFO IPAddress;
  uint8_t MACAddress[6];
  uint8_t reserved[2];
} RM_ISCSI_ARP_ENTRY;

typedef struct RM_ISCSI_ARP_TABLE {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_ARP_ENTRIES */
  RM_ISCSI_ARP_ENTRY Entries[1];
} RM_ISCSI_ARP_TABLE;

/* A route table entry (52 bytes); IPv4 addresses in the first 4 bytes. */
typedef struct RM_ISCSI_ROUTE_ENTRY {
  uint32_t reserved;
  uint8_t Destination[16];
  uint8_t SubnetMask[16];
  uint8_t Gateway[16];
} RM_ISCSI_ROUTE_ENTRY;

typedef struct RM_ISCSI_ROUTE_TABLE {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_ROUTE_ENTRIES */
  RM_ISCSI_ROUTE_ENTRY Entries[1];
} RM_ISCSI_ROUTE_TABLE;

typedef struct RM_ISCSI_ISNS_LIST {
  uint32_t Count;
  uint32_t MaxEntries; /* RM_ISCSI_MAX_ISNS_SERVERS */
  _RM_IP_INFO Entries[1];
} RM_ISCSI_ISNS_LIST;

/* The iSCSI port statistics (1,308 bytes). */
typedef struct RM_ISCSI_PORT_STATISTICS {
  uint32_t NodeRoles;
  uint32_t PortalCount;
  uint32_t NodeCount;
  uint32_t SessionCount;
  uint32_t SessionFailureCount;
  uint32_t SessionDigestErrors;
  uint32_t SessionConnectionTimeout;
  uint32_t SessionFormatErrors;
  uint32_t LoginFailures;
  uint32_t LastFailureTime;
  uint32_t LoginAcceptRsps;
  uint32_t LoginOtherFailRsps;
  uint32_t LoginRedirectRsps;
  uint32_t LoginAuthFailRsps;
  uint32_t LoginAuthFails;
  uint32_t LoginNegoFails;
  uint32_t LogoutNormals;
  uint32_t LogoutOthers;
  uint32_t PortRowStatus;
  uint32_t PortalRole;
  uint32_t PortalProtocol;
  uint32_t PortalTag;
  char LastFailureType[256];
  char LastSessionFailureType[256];
  char LastTgtFailureAddr[256];
  char LastSessionRmtNodeName[224];
  uint8_t reserved1;
  char LastTgtFailureName[224];
  uint8_t reserved2[3];
} RM_ISCSI_PORT_STATISTICS;

/* QoS limits of a function (12 bytes); protocol 2 iSCSI, 1 NIC. */
typedef struct RM_QOS_INFO {
  uint16_t Version;
  uint16_t Protocol;
  uint16_t MinBitsPerSecond;
  uint16_t MaxBitsPerSecond;
  uint16_t MaxBytesPerSecond;
  uint16_t MaxIosPerSecond;
} RM_QOS_INFO;

/*
 * An ISID qualifier no session to target `targetName` uses on any local
 * iSCSI function: the lowest free one of 0..65535. Sessions that cannot be
 * read end the collection; the choice is made from what was collected.
 *
 * Return: RM_STATUS_OK (0) `*qualifier` holds the choice.
 * Return: RM_STATUS_ERROR (1) all 65,536 are in use; `*qualifier` is 0.
 * Return: RM_STATUS_ERROR_NULL_BUFFER (186) a null argument.
 * Return: RM_STATUS_ERROR_BUFFER_ALLOCATION (193) the board list could not be allocated.
 * Return: the board list's failure otherwise.
 */
RM_API uint32_t iSCSI_generateISIDQualifier(const char *targetName, uint32_t *qualifier);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_ISCSI_LOGIN_OPTIONS) == 4);
static_assert(sizeof(RM_ISCSI_AUTH_INFO) == 1544 && offsetof(RM_ISCSI_AUTH_INFO, initiatorNameValid) == 1540);
static_assert(sizeof(RM_ISCSI_SESSION_LOGIN_OPTIONS) == 24 &&
              offsetof(RM_ISCSI_SESSION_LOGIN_OPTIONS, InitialR2T) == 16);
static_assert(sizeof(RM_ISCSI_SESSION_STATISTICS) == 284 &&
              offsetof(RM_ISCSI_SESSION_STATISTICS, SessionDirection) == 280);
static_assert(sizeof(RM_ISCSI_CONNECTION) == 84 && offsetof(RM_ISCSI_CONNECTION, MaxSendDataSegmentLength) == 60 &&
              offsetof(RM_ISCSI_CONNECTION, HeaderDigest) == 74 && offsetof(RM_ISCSI_CONNECTION, Status) == 80);
static_assert(sizeof(RM_ISCSI_SESSION_INFO) == 668 && offsetof(RM_ISCSI_SESSION_INFO, Connection) == 308 &&
              offsetof(RM_ISCSI_SESSION_INFO, ISID) == 392 && offsetof(RM_ISCSI_SESSION_INFO, TSIH) == 408 &&
              offsetof(RM_ISCSI_SESSION_INFO, InitiatorName) == 410 &&
              offsetof(RM_ISCSI_SESSION_INFO, BootSession) == 666);
static_assert(sizeof(RM_ISCSI_SESSION_ID) == 32 && offsetof(RM_ISCSI_SESSION_ID, TargetAddress) == 12);
static_assert(offsetof(RM_ISCSI_SESSION_LIST, Entries) == 8);
static_assert(sizeof(RM_ISCSI_TARGET) == 516 && offsetof(RM_ISCSI_TARGET, ConnectionFlags) == 512);
static_assert(offsetof(RM_ISCSI_TARGET_LIST, Entries) == 8);
static_assert(sizeof(RM_ISCSI_TARGET_PROPERTIES) == 524 && offsetof(RM_ISCSI_TARGET_PROPERTIES, PortalCount) == 522);
static_assert(sizeof(RM_ISCSI_TARGET_PORTAL) == 24 && offsetof(RM_ISCSI_TARGET_PORTAL_LIST, Entries) == 8);
static_assert(offsetof(RM_ISCSI_SEND_TARGET_PORTAL_LIST, Entries) == 8);
static_assert(sizeof(RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES) == 1572 &&
              offsetof(RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES, AuthInfo) == 24);
static_assert(sizeof(RM_ISCSI_LUN) == 8 && offsetof(RM_ISCSI_LUN_LIST, Entries) == 8);
static_assert(sizeof(RM_ISCSI_LUN_PROPERTIES) == 1516 && offsetof(RM_ISCSI_LUN_PROPERTIES, reserved2) == 1288);
static_assert(sizeof(RM_ISCSI_INITIATOR_PROPERTIES) == 2316 &&
              offsetof(RM_ISCSI_INITIATOR_PROPERTIES, AuthInfo) == 772);
static_assert(sizeof(RM_ISCSI_DEFAULT_LOGIN_OPTIONS) == 32 &&
              offsetof(RM_ISCSI_DEFAULT_LOGIN_OPTIONS, DefaultTime2Wait) == 24);
static_assert(sizeof(RM_ISCSI_NETWORK_PROPERTIES) == 164 && offsetof(RM_ISCSI_NETWORK_PROPERTIES, MaxMTUSize) == 68 &&
              offsetof(RM_ISCSI_NETWORK_PROPERTIES, IPv6Enabled) == 81 &&
              offsetof(RM_ISCSI_NETWORK_PROPERTIES, LinkLocalAddress) == 84);
static_assert(sizeof(RM_ISCSI_ARP_ENTRY) == 28 && offsetof(RM_ISCSI_ARP_TABLE, Entries) == 8);
static_assert(sizeof(RM_ISCSI_ROUTE_ENTRY) == 52 && offsetof(RM_ISCSI_ROUTE_TABLE, Entries) == 8);
static_assert(offsetof(RM_ISCSI_ISNS_LIST, Entries) == 8);
static_assert(sizeof(RM_ISCSI_PORT_STATISTICS) == 1308 &&
              offsetof(RM_ISCSI_PORT_STATISTICS, LastFailureType) == 88 &&
              offsetof(RM_ISCSI_PORT_STATISTICS, LastSessionRmtNodeName) == 856 &&
              offsetof(RM_ISCSI_PORT_STATISTICS, LastTgtFailureName) == 1081);
static_assert(sizeof(RM_QOS_INFO) == 12);
#endif

#endif
