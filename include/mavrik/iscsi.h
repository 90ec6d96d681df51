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
#include "mavrik/types.h"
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
 * The send-target portals, targets and sessions of the iSCSI function
 * `port` (its initiator). Target names are read to 255 characters. Every
 * operation starts by resolving the port and answers as
 * iSCSI_GetTags does when it cannot: 106 not a converged iSCSI function,
 * 1 an unknown port. A null name or record that an operation needs gives
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) before the model is asked. Model
 * failures come back as the model access layer's statuses (64 busy, 114
 * any other failure, or its own refusals such as 21 and 120). Nothing
 * done is undone when a later step fails. Lists take their capacity in
 * Count and give the number of entries there; a short list gives
 * RM_STATUS_ERROR_MORE_DATA (7) with the number needed.
 */

/* The login options and CHAP settings of the send-target portal at the
 * address and port of `portal` (the caller's portal copied into the record).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no portal of that address and port. */
RM_API uint32_t CRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME port, const _RM_IP_INFO *portal,
                                                        RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES *properties);
/* Writes the login options, then the CHAP settings, of the first
 * send-target portal of `portal`'s address (the port is not compared).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no portal of that address. */
RM_API uint32_t CRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME port, const _RM_IP_INFO *portal,
                                                        const RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES *properties);
/* The send-target portals; MaxEntries set to 128.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MORE_DATA (7).
 * Return: RM_STATUS_ERROR (1) the portals cannot be read. */
RM_API uint32_t CRM_iSCSI_GetSendTargetPortals(HBA_NAME port, RM_ISCSI_SEND_TARGET_PORTAL_LIST *list);
/* Adds a send-target portal, writes the login options and CHAP settings
 * given (either may be null) and discovers its targets; the portal stays
 * added whatever follows. `reserved` is not read.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_DUPLICATE (120) the portal exists.
 * Return: RM_STATUS_ERROR (1) the added portal cannot be found.
 * Return: RM_STATUS_ERROR_TARGET_DISCOVERY (116) the discovery failed. */
RM_API uint32_t CRM_iSCSI_AddSendTargetPortal(HBA_NAME port, const _RM_IP_INFO *portal, uint8_t reserved,
                                              const RM_ISCSI_LOGIN_OPTIONS *login, const RM_ISCSI_AUTH_INFO *auth);
/* Return: RM_STATUS_OK (0) removed.
 * Return: RM_STATUS_ERROR (1) no portal of that address and port. */
RM_API uint32_t CRM_iSCSI_RemoveSendTargetPortal(HBA_NAME port, const _RM_IP_INFO *portal);

/* The target of exactly this name (case counts): name, alias, session
 * flags, ETO with its limits (all 0 when the target has none) and the
 * number of its portals.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR (1) the targets cannot be listed.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such target. */
RM_API uint32_t CRM_iSCSI_GetTargetProperties(HBA_NAME port, const char *target,
                                              RM_ISCSI_TARGET_PROPERTIES *properties);
/* Writes the record's ETO to the target of exactly this name; the ETO
 * limits (supported 1, 0 to 3600) are written back into the record first.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_EXCEEDS_MAXIMUM (107) an ETO outside 0..3600 (as a signed 16-bit
 *         number); the model is not asked.
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_SetTargetProperties(HBA_NAME port, const char *target,
                                              RM_ISCSI_TARGET_PROPERTIES *properties);
/* The CHAP settings (secrets as the model's mask) and login options of
 * the target of exactly this name.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME port, const char *target, RM_ISCSI_AUTH_INFO *auth,
                                                       RM_ISCSI_LOGIN_OPTIONS *login);
/* Writes the CHAP settings given (over the target's current ones: fields
 * not marked valid keep their values), then the login options given.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME port, const char *target,
                                                       const RM_ISCSI_AUTH_INFO *auth,
                                                       const RM_ISCSI_LOGIN_OPTIONS *login);
/* The targets (refreshed first when `refresh` is 1); MaxEntries set to
 * 128. With `first` and `number` both not negative only the entries from
 * `first` to `first` + `number` - 1 are filled, each at its own index;
 * Count is always the number of targets (0 when `first` is beyond them).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MORE_DATA (7). */
RM_API uint32_t CRM_iSCSI_GetTargets(HBA_NAME port, uint8_t refresh, RM_ISCSI_TARGET_LIST *list, int32_t first,
                                     int32_t number);
/* Adds `portal` to the target of this name (any case).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_DUPLICATE (120) the target has that portal.
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_AddTargetPortalToTarget(HBA_NAME port, const char *target, const _RM_IP_INFO *portal);
/* Adds a target at `portal`, or adds the portal to the target of that
 * name that exists (and, with `bootTarget`, marks its session to that
 * portal as boot session; a refused mark is logged and passed over);
 * writes the login options and CHAP settings given; logs in when `logIn`
 * is not 0.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) an empty name, an address of all 0 or all 0xFF, port 0.
 * Return: RM_STATUS_ERROR_DUPLICATE (120) the target exists with that portal.
 * Return: RM_STATUS_ERROR_TARGET_LOGIN_FAILED (98) the login failed.
 * Return: the model's failure of a step (64, 114). */
RM_API uint32_t CRM_iSCSI_AddTarget(HBA_NAME port, uint8_t logIn, uint8_t bootTarget, const char *target,
                                    const _RM_IP_INFO *portal, const RM_ISCSI_LOGIN_OPTIONS *login,
                                    const RM_ISCSI_AUTH_INFO *auth);
/* Removes the target of this name (any case) unless a session to it is open.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_TARGET_HAS_SESSIONS (115) a session is open; the target stays.
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_RemoveTarget(HBA_NAME port, const char *target);
/* Writes the CHAP settings and login options given, then logs in to the
 * target of this name (any case), through `portal` when given.
 * `reserved` is not read.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_TARGET_LOGIN_FAILED (98), RM_STATUS_ERROR_SESSION_EXISTS (201),
 *         RM_STATUS_ERROR_AUTH_FAILED (206) the login's answer.
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_TargetLogin(HBA_NAME port, const char *target, uint8_t reserved, const _RM_IP_INFO *portal,
                                      const RM_ISCSI_LOGIN_OPTIONS *login, const RM_ISCSI_AUTH_INFO *auth);
/* Logs out the session `session` of the target of this name (any case).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such target or session.
 * Return: RM_STATUS_ERROR_ACTIVE_BOOT_SESSION (146) the session is the active boot session.
 * Return: RM_STATUS_ERROR_TARGET_LOGIN_FAILED (98) any other failure of the logout. */
RM_API uint32_t CRM_iSCSI_TargetLogout(HBA_NAME port, const char *target, const RM_ISCSI_SESSION_ID *session);
/* The portals of the target of exactly this name; MaxEntries set to 64.
 * A short list is filled as far as it goes.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MORE_DATA (7).
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_GetTargetPortals(HBA_NAME port, const char *target, RM_ISCSI_TARGET_PORTAL_LIST *list);
/* Neither argument is read; nothing is changed.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) for an iSCSI function. */
RM_API uint32_t CRM_iSCSI_SetTargetPortalProperties(HBA_NAME port, const void *unused1, const void *unused2);

/* The identifiers of the first 64 sessions of the target of this name
 * (any case): by TSIH, or by ISID qualifier and target address when the
 * TSIH is 0 or two sessions share one. MaxEntries set to 64.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MORE_DATA (7).
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_GetSessions(HBA_NAME port, const char *target, RM_ISCSI_SESSION_LIST *list);
/* The details of the session `session` of the target of this name.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) no such target or session. */
RM_API uint32_t CRM_iSCSI_GetSessionInfo(HBA_NAME port, const char *target, const RM_ISCSI_SESSION_ID *session,
                                         RM_ISCSI_SESSION_INFO *info);
/* The first 512 LUNs of the target of this name, after a rescan; a LUN
 * read that fails is tried again after a rescan and 1.5 s, five times in
 * all. MaxEntries set to 512.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MORE_DATA (7).
 * Return: the fifth failed read's status; the entries before it are written, Count is not.
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_NO_ENTITY (108) as above. */
RM_API uint32_t CRM_iSCSI_GetLuns(HBA_NAME port, const char *target, RM_ISCSI_LUN_LIST *list);
/* The properties of the LUN numbered `lun` of the target of this name.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such target or LUN; the record is untouched.
 * Return: RM_STATUS_ERROR (1) as above. */
RM_API uint32_t CRM_iSCSI_GetLunProperties(HBA_NAME port, const char *target, uint32_t lun,
                                           RM_ISCSI_LUN_PROPERTIES *properties);

/* The initiator's names, login options and CHAP settings (secrets as the
 * model's mask), and its default login options.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) not a converged iSCSI function; 1 an unknown port.
 * Return: the model's failure of the read (64, 114). */
RM_API uint32_t CRM_iSCSI_GetInitiatorProperties(HBA_NAME port, RM_ISCSI_INITIATOR_PROPERTIES *properties,
                                                 RM_ISCSI_DEFAULT_LOGIN_OPTIONS *defaults);
/* Writes, in this order and each only when it differs from the model's
 * current value, the CHAP settings, the login options, then the names
 * (name cut to 223 characters, alias to 31). Groups written before a
 * failure stay written.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR (1) a name with a character outside letters, digits, '.', ':' and '-',
 *         or a CHAP method in the model other than the three known.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_NULL_BUFFER (186) no name.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the read.
 * Return: the model's failure of the read or of a write (21, 64, 114). */
RM_API uint32_t CRM_iSCSI_SetInitiatorProperties(HBA_NAME port, const RM_ISCSI_INITIATOR_PROPERTIES *properties);
/* The function's NIC and TCP/IP settings; the IPv6 fields are written
 * only when IPv6 is enabled.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure of a read (64, 114). */
RM_API uint32_t CRM_Ini_GetNetworkProperties(HBA_NAME port, RM_ISCSI_NETWORK_PROPERTIES *network);
/* Writes the TCP/IP settings that differ from the model's in one write;
 * nothing when none differs. With DHCP on the IPv4 fields are ignored; a
 * gateway of 255.255.255.255 is left as it is; the IPv6 fields count only
 * when the adapter has IPv6 enabled, and an address of sixteen 0xFF bytes
 * is left as it is; IPv6 settings not changed are not sent again.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a VLAN id above 4094 or a priority above 7
 *         (VLAN on or off); a changed IPv6 address not of its field's kind (link-local: fe80::/10;
 *         routable: no link-local, multicast or loopback address; gateway: no multicast or
 *         loopback address); nothing written.
 * Return: RM_STATUS_ERROR_IPV4_ALL_ZEROES (445) DHCP off with an address or mask of 0.0.0.0;
 *         nothing written.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure of the read or of the write (21, 64, 114, 120, 121). */
RM_API uint32_t CRM_Ini_SetNetworkProperties(HBA_NAME port, const RM_ISCSI_NETWORK_PROPERTIES *network);
/* Pings `host` (IPv6 when its flags bit 0 is set) from the function;
 * `*reachable` 1 when it answered, else 0 (not written when the port is
 * not resolved).
 * Return: the ping's status: RM_STATUS_OK (0), or 4 (an address all 0 or all 0xFF), 64, 114.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator. */
RM_API uint32_t CRM_Ping(HBA_NAME port, const _RM_IP_INFO *host, uint8_t *reachable);

/* The function's iSNS servers (MaxEntries set to 4 first); the caller's
 * capacity is `Count`.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null list.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) the capacity is short; `Count` holds the number configured.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure of the read (64, 114). */
RM_API uint32_t CRM_iSCSI_GetiSNSServers(HBA_NAME port, RM_ISCSI_ISNS_LIST *list);
/* Adds an iSNS server, unless one of the same address (port not
 * compared) is configured.
 * Return: RM_STATUS_OK (0) added, or configured already.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null address, or one all 0 or all 0xFF.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_AddiSNSServer(HBA_NAME port, const _RM_IP_INFO *server);
/* Removes the iSNS server of this address (port not compared).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null address.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such server.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure (21, 64, 114). */
RM_API uint32_t CRM_iSCSI_RemoveiSNSServer(HBA_NAME port, const _RM_IP_INFO *server);
/* Switches iSNS on (any byte but 0) or off.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator;
 * Return: the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_SetiSNSState(HBA_NAME port, uint8_t enable);
/* `*enabled` 1 when iSNS is on, else 0.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null byte;
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator; the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_GetiSNSState(HBA_NAME port, uint8_t *enabled);
/* Asks the function to discover its iSNS servers through DHCP.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator;
 * Return: the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME port);
/* The ARP and route tables (MaxEntries set to 64 first; the caller's
 * capacity is `Count`), an entry added, and an entry deleted that matches
 * every address of the one given (ARP: IP and MAC; route: destination,
 * mask and gateway).
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record; (add) an address, MAC or gateway
 *         all 0 or all 0xFF.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) (list) the capacity is short; `Count` holds the number needed,
 *         which can pass MaxEntries: the firmware may hold more routes than 64, and the list then
 *         takes them all when the capacity allows.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) (delete) no such entry.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator.
 * Return: the model's failure (21, 64, 114); (ARP add) 114 also for an entry past the 64 the table
 *         holds, which the firmware is made to drop again. */
RM_API uint32_t CRM_Ini_GetARPTable(HBA_NAME port, RM_ISCSI_ARP_TABLE *table);
RM_API uint32_t CRM_Ini_AddARPTableEntry(HBA_NAME port, const RM_ISCSI_ARP_ENTRY *entry);
RM_API uint32_t CRM_Ini_DeleteARPTableEntry(HBA_NAME port, const RM_ISCSI_ARP_ENTRY *entry);
RM_API uint32_t CRM_Ini_GetRouteTable(HBA_NAME port, RM_ISCSI_ROUTE_TABLE *table);
RM_API uint32_t CRM_Ini_AddRouteTableEntry(HBA_NAME port, const RM_ISCSI_ROUTE_ENTRY *entry);
RM_API uint32_t CRM_Ini_DeleteRouteTableEntry(HBA_NAME port, const RM_ISCSI_ROUTE_ENTRY *entry);
/* The initiator's port statistics: the 22 counters, then the failure
 * texts (cut to 255 characters) and names (223).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record;
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator; the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_GetPortStatistics(HBA_NAME port, RM_ISCSI_PORT_STATISTICS *statistics);
/* The initiator's QoS limits: version 1, protocol 2, the low 16 bits of each limit.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record;
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator; the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_GetQoS(HBA_NAME port, RM_QOS_INFO *qos);
/* The QoS limits of an iSCSI function cannot be set.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) always; nothing changed. */
RM_API uint32_t CRM_iSCSI_SetQoS(HBA_NAME port);
/* The QoS limits of a NIC function (CRM_NIC_GetQoS), or, with protocol
 * word 1, set on one (CRM_NIC_SetQoS); an iSCSI function gives 251 (for
 * a set, with protocol word 2).
 * Return: RM_STATUS_OK (0), or CRM_NIC_GetQoS's and CRM_NIC_SetQoS's statuses.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) another function, or a protocol word that does not
 *         match the function; the record is not written.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) an iSCSI function.
 * Return: the feature query's failure. */
RM_API uint32_t CRM_GetQoS(HBA_NAME port, RM_QOS_INFO *qos);
RM_API uint32_t CRM_SetQoS(HBA_NAME port, const RM_QOS_INFO *qos);
/* Switches the function's boot BIOS on (any value but 0) or off.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_ILLEGAL_MAC (106), 1 as for the initiator;
 * Return: the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_SetBootBiosEnabled(HBA_NAME port, uint32_t enable);
/* Marks (1) or clears (0) the session `session` of the target of this
 * name (any case) as the boot session.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) the session's boot flag reads "N/A".
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another value; nothing written.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such target or session; 1 the targets cannot be listed.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) not a converged iSCSI function; the model's failure (64, 114). */
RM_API uint32_t CRM_iSCSI_SetBootSession(HBA_NAME port, const char *target, const RM_ISCSI_SESSION_ID *session,
                                         uint32_t value);
/* `*enabled` 1 when a session of a target of the function is a boot
 * session or reads "N/A" as its boot flag, else 0 (cleared first). A
 * target list longer than the first read is read again whole.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null byte.
 * Return: RM_STATUS_ERROR_STALE_DATA (8) no memory for a list; RM_STATUS_ERROR (1) none for the longer
 *         target list.
 * Return: the failures of CRM_iSCSI_GetTargets, CRM_iSCSI_GetSessions and CRM_iSCSI_GetSessionInfo. */
RM_API uint32_t CRM_iSCSI_isBootEnabled(HBA_NAME port, uint8_t *enabled);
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
