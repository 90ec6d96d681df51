/*
 * Port link settings of Fibre Channel and converged adapters: forward error
 * correction and the forced link speed of an SLI-4 Fibre Channel port, the
 * link configurations a converged adapter offers, the adapter's
 * field-replaceable-unit VPD in keyword form, the firmware command line of
 * a converged adapter and the SmartSAN priority of a Fibre Channel port.
 *
 * Port names are 8-byte names passed by value. None of these operations
 * keeps state of its own; all may be called from any thread.
 */
#ifndef MAVRIK_CNA_CONFIG_H
#define MAVRIK_CNA_CONFIG_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The most link configurations an adapter lists, and a description's size. */
#define RM_LINK_CONFIG_MAX 32
#define RM_LINK_CONFIG_DESCRIPTION_SIZE 32

/* One link configuration (36 bytes). */
typedef struct RM_LINK_CONFIG_ENTRY {
  uint32_t linkConfigID;
  char LinkConfigDescription[RM_LINK_CONFIG_DESCRIPTION_SIZE];
} RM_LINK_CONFIG_ENTRY;

/* The link configurations of a converged adapter (1,164 bytes). */
typedef struct RM_PORT_LINK_RECONFIG_INFO {
  uint32_t ActiveLinkConfigID;     /* in force now */
  uint32_t ConfiguredLinkConfigID; /* in force after the next reset */
  uint32_t Count;                  /* entries with a non-zero id */
  RM_LINK_CONFIG_ENTRY Entries[RM_LINK_CONFIG_MAX];
} RM_PORT_LINK_RECONFIG_INFO;

/* The SmartSAN priority of a port (24 bytes). Bytes 8 to 15 are not
 * written; each entry holds the two bytes the fabric sent, high byte
 * first. */
#define RM_SMARTSAN_PRIORITY_ENTRIES 4
typedef struct RM_SMARTSAN_PRIORITY {
  uint32_t XLanePriority; /* the driver parameter "XLanePriority" */
  uint32_t Count;         /* fabric entries stored, 0 to 4 */
  uint8_t Reserved[8];
  uint8_t Entries[RM_SMARTSAN_PRIORITY_ENTRIES][2];
} RM_SMARTSAN_PRIORITY;

/* Bytes of the raw FRU VPD image, and of its keyword form. */
#define RM_FRU_VPD_RAW_BYTES 1536
#define RM_FRU_VPD_CONVERTED_BYTES 256

/*
 * Whether forward error correction is on for the SLI-4 Fibre Channel port
 * `port`: *enabled 1 when it is, 0 when not (bit 0x20 of byte 5 of the
 * port's topology block). A feature query that fails does not refuse.
 *
 * Return:
 *   RM_STATUS_OK (0)                             *enabled set.
 *   RM_STATUS_ERROR (1)                          not an SLI-4 port, or the
 *                                                topology read failed.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)           no board has the name.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `enabled` is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FEC.
 *   otherwise the topology read's status.
 */
RM_API uint32_t CRM_GetFecEnable(HBA_NAME port, uint8_t* enabled);

/*
 * Switches forward error correction on (`enable` not 0) or off. Nothing is
 * sent when it already is as asked.
 *
 * Return:
 *   RM_STATUS_OK (0)                             done, or already so.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FEC.
 *   as CRM_GetFecEnable                          the state cannot be read.
 *   otherwise the feature setting's status (SC_CommonSetFeature).
 */
RM_API uint32_t CRM_SetFecEnable(HBA_NAME port, uint8_t enable);

/*
 * Forces the link speed of an SLI-4 Fibre Channel port to the init-link
 * speed code `speedCode`.
 *
 * Return:
 *   RM_STATUS_OK (0)                    sent and accepted.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  no board has the name.
 *   otherwise the feature setting's status (SC_CommonSetFeature).
 */
RM_API uint32_t CRM_SetForcedLinkSpeed(HBA_NAME port, uint16_t speedCode);

/*
 * The link configurations of the converged adapter of `port` into `info`:
 * the two ids, the count and the first Count entries (the rest untouched).
 *
 * Return:
 *   RM_STATUS_OK (0)                             read.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)            no converged model, or the
 *                                                name has no adapter port.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `info` is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the adapter offers none
 *                                                (`info` holds the read).
 *   otherwise the model's status (64, 114).
 */
RM_API uint32_t CRM_GetPortLinkReConfigInfo(HBA_NAME port, RM_PORT_LINK_RECONFIG_INFO* info);

/*
 * Chooses link configuration `id` for the adapter's next start, or the
 * factory configuration when `factory` is not 0 (the id is then not
 * checked).
 *
 * Return:
 *   RM_STATUS_OK (0)                             chosen.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `id` is 0 or not listed.
 *   as CRM_GetPortLinkReConfigInfo               the list cannot be read,
 *                                                or is empty (251).
 *   otherwise the model's status.
 */
RM_API uint32_t CRM_SetPortLinkReConfigInfo(HBA_NAME port, uint32_t id, uint8_t factory);

/*
 * The FRU VPD of the adapter of `port` in keyword form, read through PCI
 * function 0 of the port's ASIC. *length is the buffer's size on entry
 * (the buffer is cleared over it) and RM_FRU_VPD_CONVERTED_BYTES on
 * success; the raw readers need room for the whole raw image (1,508 bytes
 * by mailbox, 1,536 otherwise).
 *
 * Return:
 *   RM_STATUS_OK (0)                          converted.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      `buffer` or `length` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)    the raw image read is too
 *                                             short to convert.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)    no board has the name.
 *   otherwise the raw reader's status (GetFRUVPD, SC_GetFRUVPD or
 *   MAL_GetFRUVPD), or the converged lookup's.
 */
RM_API uint32_t CRM_GetFRUVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

/*
 * Converts the raw FRU VPD image in `buffer` (*length bytes) in place: ten
 * keyword records (two keyword bytes, a length byte, the bytes) over its
 * first 256 bytes; the bytes after them keep the raw image. The image must
 * reach the end of the last keyword's field (byte 1,066); a shorter one is
 * not read at all.
 *
 * Return:
 *   RM_STATUS_OK (0)                        converted, *length 256.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    `buffer` or `length` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)  *length below 1,066; the
 *                                           buffer is as it was.
 */
RM_API uint32_t CRM_ConvertFRUVPD(uint8_t* buffer, uint32_t* length);

/*
 * Runs the firmware command text `command` on the converged adapter of
 * `port`; the adapter's model writes the output to `outputFile`. Each text
 * is passed as at most 255 characters.
 *
 * Return:
 *   RM_STATUS_OK (0)                     run.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    no converged model, or the name
 *                                        has no adapter port.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null or empty text.
 *   otherwise the model's status.
 */
RM_API uint32_t CRM_RunFwCli(HBA_NAME port, const char* command, char* outputFile);

/*
 * The SmartSAN priority of the Fibre Channel port `port` into `priority`:
 * the XLane priority from the driver's parameters, then the fabric's
 * priority entries.
 *
 * Return:
 *   RM_STATUS_OK (0)                              read.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)          `priority` is null.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)        no HBA API adapter for the port.
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)         the driver type cannot be read.
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)        not a Tessaly Fibre Channel port.
 *   RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED (376)  the switch has no SmartSAN.
 *   RM_STATUS_ERROR_SMARTSAN_DISABLED (377)       "enable-SmartSAN" is not 1.
 *   otherwise the driver-parameter list's or the fabric query's status
 *   (GetFabricObject).
 */
RM_API uint32_t CRM_GetSmartSanPriority(HBA_NAME port, RM_SMARTSAN_PRIORITY* priority);

/* ---- Channel management (multichannel) ---- */

/* Multichannel mode codes. */
enum {
  RM_MC_MODE_NONE = 0,
  RM_MC_MODE_QMC = 1,
  RM_MC_MODE_VNIC1 = 2,
  RM_MC_MODE_VNIC2 = 3,
  RM_MC_MODE_UFP = 4,
  RM_MC_MODE_NPAR = 5,
  RM_MC_MODE_HPFLEX = 6,
  RM_MC_MODE_HPQMC = 7,
  RM_MC_MODE_HPFLEXQBG = 8
};

/* Bits of RM_CHANNEL_MGMT_CNA_INFO.SupportedModes. */
enum {
  RM_MC_SUPPORTS_QMC = 0x01,
  RM_MC_SUPPORTS_VNIC1 = 0x02,
  RM_MC_SUPPORTS_VNIC2 = 0x04,
  RM_MC_SUPPORTS_UFP = 0x08,
  RM_MC_SUPPORTS_NPAR = 0x10,
  RM_MC_SUPPORTS_HPQMC = 0x20
};

/* Bits of RM_CHANNEL_MGMT_PORT_INFO.SettableMask. */
enum {
  RM_CHANNEL_SETS_LPVID = 0x04,       /* VLAN holds an LPVID that may be set */
  RM_CHANNEL_SETS_BANDWIDTH = 0x08,
  RM_CHANNEL_SETS_PORT_TYPE = 0x10,
  RM_CHANNEL_SETS_VNIC1_LPVID = 0x20  /* vNIC1LPVID may be set */
};

/* Channel port types. */
enum {
  RM_CHANNEL_TYPE_OTHER = 0,
  RM_CHANNEL_TYPE_NIC = 1,
  RM_CHANNEL_TYPE_FCOE = 2,
  RM_CHANNEL_TYPE_ISCSI = 4,
  RM_CHANNEL_TYPE_NIC_ROCE = 8
};

#define RM_CHANNELS_MAX 16
#define RM_VNIC_NAME_SIZE 32

/* The adapter's multichannel mode (32 bytes). */
typedef struct RM_CHANNEL_MGMT_CNA_INFO {
  uint32_t CurrentMode;       /* a mode code */
  uint32_t CurrentEnabled;    /* 1 when CurrentMode is not 0 */
  uint32_t ConfiguredEnabled; /* 1 when ConfiguredMode is not 0; set: 0 off, 1 on */
  uint8_t SupportedModes;     /* RM_MC_SUPPORTS_ bits */
  uint8_t Reserved1[3];
  uint32_t ConfiguredMode; /* after the next reboot; set: 1 to 5 */
  uint8_t Reserved2[12];
} RM_CHANNEL_MGMT_CNA_INFO;

/* One channel of a port (132 bytes). */
typedef struct RM_CHANNEL_INFO {
  uint32_t Unused;
  uint32_t PortType;         /* RM_CHANNEL_TYPE_ */
  uint32_t FunctionNumber;   /* PCI function */
  uint32_t LogicalLinkState; /* 1 enabled, 0 disabled */
  uint8_t MACAddress[6];
  uint8_t Unused2[2];
  uint32_t VLAN; /* the LPVID under QMC, NPAR, vNIC2 and HPQMC, else the outer VLAN id */
  uint32_t MinBandwidth; /* percent */
  uint32_t MaxBandwidth; /* percent */
  char vNICName[RM_VNIC_NAME_SIZE]; /* "N/A" when the model has none */
  uint32_t vNIC1LPVID; /* the LPVID under vNIC1, else 0 */
  uint8_t Unused3[60];
} RM_CHANNEL_INFO;

/* The channels of a port (2,120 bytes). */
typedef struct RM_CHANNEL_MGMT_PORT_INFO {
  uint32_t SettableMask; /* RM_CHANNEL_SETS_ bits, from the configured mode */
  uint32_t ChannelCount; /* at most 16 */
  RM_CHANNEL_INFO Channels[RM_CHANNELS_MAX];
} RM_CHANNEL_MGMT_PORT_INFO;

/*
 * The multichannel modes of the adapter of converged port `port`: the
 * supported modes, the current one and the one configured for the next
 * boot.
 *
 * Return:
 *   RM_STATUS_OK (0)                             filled.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `info` is null.
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)       the adapter has no multichannel modes.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the adapter lists "N/A", or no
 *                                                converged function has the name.
 *   otherwise the tag lookup's or the model's status (64, 114).
 */
RM_API uint32_t CRM_GetChannelMgmtCNAInfo(HBA_NAME port, RM_CHANNEL_MGMT_CNA_INFO* info);

/*
 * Configures the multichannel mode for the next boot from
 * `ConfiguredEnabled` and `ConfiguredMode`.
 *
 * Return:
 *   RM_STATUS_OK (0)                             configured.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `info` is null.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)     an enable other than 0 or 1, or a mode
 *                                                outside 1 to 5.
 *   RM_STATUS_ERROR_MULTICHANNEL_SLOW_PORT (710) enabling while a port runs at 1 Gb or less.
 *   as CRM_GetChannelMgmtCNAInfo                 otherwise.
 */
RM_API uint32_t CRM_SetChannelMgmtCNAInfo(HBA_NAME port, const RM_CHANNEL_MGMT_CNA_INFO* info);

/*
 * The channels of converged port `port` (at most 16) and which of their
 * fields may be set.
 *
 * Return:
 *   RM_STATUS_OK (0)                             filled.
 *   RM_STATUS_ERROR (1)                          the port has no channel.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) a one-gigabit interface.
 *   as CRM_GetChannelMgmtCNAInfo                 otherwise.
 */
RM_API uint32_t CRM_GetChannelMgmtPortInfo(HBA_NAME port, RM_CHANNEL_MGMT_PORT_INFO* info);

/*
 * Applies the field groups `SettableMask` names from a record obtained
 * with CRM_GetChannelMgmtPortInfo: port types, bandwidths, LPVIDs and the
 * logical links. Writes made before a failure stay.
 *
 * Return:
 *   RM_STATUS_OK (0)                             applied.
 *   as MAL_SetChannelMgmtBandwidth               a bandwidth the model refused (the model's
 *                                                own status, 287 or 283 for instance); the
 *                                                channels before it took their shares.
 *   as CRM_GetChannelMgmtPortInfo                otherwise.
 */
RM_API uint32_t CRM_SetChannelMgmtPortInfo(HBA_NAME port, const RM_CHANNEL_MGMT_PORT_INFO* info);

/* ---- Profiles and the adapter port configuration ---- */

/* Protocol codes of the profile records. */
enum {
  RM_PROTOCOL_NONE = 0,
  RM_PROTOCOL_NIC = 1,
  RM_PROTOCOL_ISCSI = 2,
  RM_PROTOCOL_FCOE = 3,
  RM_PROTOCOL_NIC_ROCE = 4
};

/* A mode, protocol or profile id left as it is by a set. */
#define RM_PORT_CONFIG_UNCHANGED 0xFFFFFFFFu
#define RM_PROFILE_PORTS_MAX 16
#define RM_PROFILE_FUNCTIONS_MAX 16
#define RM_PROFILE_DESCRIPTION_SIZE 64
#define RM_ADAPTER_PORT_CONFIG_VERSION 5

/* One selectable profile (72 bytes). */
typedef struct RM_PROFILE_ENTRY {
  uint32_t ProfileId;
  char Description[RM_PROFILE_DESCRIPTION_SIZE];
  uint8_t Flags; /* bit 1: every protocol of the profile is NIC */
  uint8_t Unused[3];
} RM_PROFILE_ENTRY;
#define RM_PROFILE_ALL_NIC 0x02

/* The profiles of an adapter: the caller's buffer holds 12 bytes and
 * `Count` (in: capacity) entries. */
typedef struct RM_PROFILE_LIST {
  uint32_t ActiveProfileId;
  uint32_t ConfiguredProfileId;
  uint32_t Count; /* in: capacity; out: entries written, or the profile count with 7 */
  RM_PROFILE_ENTRY Entries[1];
} RM_PROFILE_LIST;

/* A requested protocol mix (1,092 bytes). */
typedef struct RM_PORT_PROTOCOL_ENTRY {
  uint32_t FunctionCount;
  uint32_t Protocol[RM_PROFILE_FUNCTIONS_MAX];
} RM_PORT_PROTOCOL_ENTRY;
typedef struct RM_PORT_PROTOCOLS {
  uint32_t PortCount;
  RM_PORT_PROTOCOL_ENTRY Ports[RM_PROFILE_PORTS_MAX];
} RM_PORT_PROTOCOLS;

/* Bits of RM_PROFILE_FUNCTION.Flags. */
enum {
  RM_FUNCTION_AVAILABLE_NIC = 0x01,
  RM_FUNCTION_AVAILABLE_ISCSI = 0x04,
  RM_FUNCTION_AVAILABLE_FCOE = 0x08,
  RM_FUNCTION_MAY_BE_NONE = 0x10,
  RM_FUNCTION_SRIOV_ENABLED = 0x20
};

/* One PCI function of a profile port (20 bytes). */
typedef struct RM_PROFILE_FUNCTION {
  uint32_t Protocol; /* RM_PROTOCOL_ */
  uint8_t Flags;     /* RM_FUNCTION_ bits */
  uint8_t Unused[3];
  uint32_t FunctionNumber;
  uint8_t MACAddress[6];
  uint8_t Unused2[2];
} RM_PROFILE_FUNCTION;

/* One port of a profile (332 bytes). */
typedef struct RM_PROFILE_PORT {
  uint32_t MCType; /* a mode code */
  uint32_t FunctionCount;
  RM_PROFILE_FUNCTION Functions[RM_PROFILE_FUNCTIONS_MAX];
  uint8_t PortNumber;
  uint8_t Unused[3];
} RM_PROFILE_PORT;

/* Bits of RM_PROFILE_CONFIG.SriovFlags and .Counts. */
#define RM_PROFILE_SRIOV_ALL 0x01
#define RM_PROFILE_MAX_FUNC_SHIFT 2
#define RM_PROFILE_SRIOV_MIXED 0x40
#define RM_PROFILE_COUNT_MASK 0x3F

/* A profile's port configuration (5,324 bytes). */
typedef struct RM_PROFILE_CONFIG {
  uint32_t ProfileId;
  uint8_t SriovFlags; /* bit 0 SR-IOV on every NIC function 0; Configured: MaxFuncCount << 2 */
  uint8_t Counts;     /* bit 6 SR-IOV mixed; Configured: IPLMaxFunctionCount in bits 0-5 */
  uint8_t Unused[2];
  uint32_t PortCount;
  RM_PROFILE_PORT Ports[RM_PROFILE_PORTS_MAX];
} RM_PROFILE_CONFIG;

/* Bits of RM_ADAPTER_PORT_CONFIG.Flags. */
enum {
  RM_PORT_CONFIG_REBOOT_REQUIRED = 0x01,
  RM_PORT_CONFIG_STORAGE = 0x02,
  RM_PORT_CONFIG_STORAGE_SHARED = 0x04,
  RM_PORT_CONFIG_STORAGE_MULTI = 0x08,
  RM_PORT_CONFIG_BIT6 = 0x40
};

/* The adapter's whole port configuration (10,932 bytes). */
typedef struct RM_ADAPTER_PORT_CONFIG {
  uint32_t Version; /* 5 */
  uint32_t PortCount;
  uint32_t PortCount2;
  uint32_t MaxFCoEPFCount;
  uint32_t MaxiSCSIPFCount;
  uint8_t Flags;
  uint8_t Unused[259];
  uint32_t RebootRequired;
  RM_PROFILE_CONFIG Active;
  RM_PROFILE_CONFIG Configured;
} RM_ADAPTER_PORT_CONFIG;

/*
 * The selectable profiles of the adapter of converged port `port` (ids 16
 * to 99 without a NIC+RoCE protocol), with the active and configured ids.
 *
 * Return:
 *   RM_STATUS_OK (0)                        listed (Count entries).
 *   RM_STATUS_ERROR_MORE_DATA (7)           the capacity is below the profile count (in Count).
 *   RM_STATUS_ERROR_STALE_DATA (8)          `list` is null, or no memory.
 *   as CRM_GetChannelMgmtCNAInfo            otherwise, or the model's status.
 */
RM_API uint32_t CRM_ListProfiles(HBA_NAME port, RM_PROFILE_LIST* list);

/*
 * Selects profile `profile` (`ports` null), or the first profile that
 * matches the protocol mix `ports` and configures its ports' protocols.
 *
 * Return:
 *   RM_STATUS_OK (0)                             selected.
 *   RM_STATUS_ERROR (1)                          no profile has the id.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a port or function count above 16.
 *   RM_STATUS_ERROR_STALE_DATA (8)               no memory.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no profile matches the mix.
 *   otherwise the model's status.
 */
RM_API uint32_t CRM_SetPortProtocols(HBA_NAME port, const RM_PORT_PROTOCOLS* ports, uint32_t profile);

/*
 * The active and configured port configuration of the adapter.
 *
 * Return:
 *   RM_STATUS_OK (0)                     filled, Version 5.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) `config` is null.
 *   otherwise the tag lookup's or the model's status (the record partly filled).
 */
RM_API uint32_t CRM_GetAdapterPortConfig(HBA_NAME port, RM_ADAPTER_PORT_CONFIG* config);

/*
 * Writes `Configured` of `config` to the adapter's configured profile and
 * saves it; the caller's record is adjusted in place (HPQMC for QMC where
 * listed, SR-IOV off in a RoCE profile).
 *
 * Return:
 *   RM_STATUS_OK (0)                             written and saved.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `config` is null.
 *   RM_STATUS_ERROR_MAL_OR_VORI (114)            the model refused a mode.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the model does not support the mode.
 *   RM_STATUS_ERROR_MULTICHANNEL_SLOW_PORT (710) a mode asked while a port runs at 1 Gb or less.
 *   otherwise the model's status, or CRM_SetAriFuncs's.
 */
RM_API uint32_t CRM_SetAdapterPortConfig(HBA_NAME port, RM_ADAPTER_PORT_CONFIG* config);

/*
 * Resets the profile manager to its factory defaults, and the function
 * count to its default where it is settable.
 *
 * Return:
 *   RM_STATUS_OK (0) done.
 *   otherwise the tag lookup's or the model's status.
 */
RM_API uint32_t CRM_SetAdapterPortConfigDefaults(HBA_NAME port);

/*
 * Sets the adapter's PCI function count with ARI; 0xFFFFFFFF asks for the
 * default. Functions above 7 are set to none first when the count is 8 or
 * the default.
 *
 * Return:
 *   RM_STATUS_OK (0)                     set, or already so.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    the count is not settable.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) 0, above the IPL maximum, or neither 8 nor the maximum.
 *   otherwise the model's status, or CRM_GetAdapterPortConfig's or CRM_SetAdapterPortConfig's.
 */
RM_API uint32_t CRM_SetAriFuncs(HBA_NAME port, uint32_t ariFunctionCount);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_LINK_CONFIG_ENTRY) == 36 && offsetof(RM_LINK_CONFIG_ENTRY, LinkConfigDescription) == 4);
static_assert(sizeof(RM_PORT_LINK_RECONFIG_INFO) == 1164 && offsetof(RM_PORT_LINK_RECONFIG_INFO, Count) == 8 &&
              offsetof(RM_PORT_LINK_RECONFIG_INFO, Entries) == 12);
static_assert(sizeof(RM_SMARTSAN_PRIORITY) == 24 && offsetof(RM_SMARTSAN_PRIORITY, Count) == 4 &&
              offsetof(RM_SMARTSAN_PRIORITY, Entries) == 16);
static_assert(sizeof(RM_CHANNEL_MGMT_CNA_INFO) == 32 && offsetof(RM_CHANNEL_MGMT_CNA_INFO, SupportedModes) == 12 &&
              offsetof(RM_CHANNEL_MGMT_CNA_INFO, ConfiguredMode) == 16);
static_assert(sizeof(RM_CHANNEL_INFO) == 132 && offsetof(RM_CHANNEL_INFO, MACAddress) == 16 &&
              offsetof(RM_CHANNEL_INFO, VLAN) == 24 && offsetof(RM_CHANNEL_INFO, vNICName) == 36 &&
              offsetof(RM_CHANNEL_INFO, vNIC1LPVID) == 68);
static_assert(sizeof(RM_CHANNEL_MGMT_PORT_INFO) == 2120 && offsetof(RM_CHANNEL_MGMT_PORT_INFO, Channels) == 8);
static_assert(sizeof(RM_PROFILE_ENTRY) == 72 && offsetof(RM_PROFILE_ENTRY, Flags) == 68);
static_assert(offsetof(RM_PROFILE_LIST, Entries) == 12);
static_assert(sizeof(RM_PORT_PROTOCOLS) == 1092 && sizeof(RM_PORT_PROTOCOL_ENTRY) == 68);
static_assert(sizeof(RM_PROFILE_FUNCTION) == 20 && offsetof(RM_PROFILE_FUNCTION, FunctionNumber) == 8 &&
              offsetof(RM_PROFILE_FUNCTION, MACAddress) == 12);
static_assert(sizeof(RM_PROFILE_PORT) == 332 && offsetof(RM_PROFILE_PORT, PortNumber) == 328);
static_assert(sizeof(RM_PROFILE_CONFIG) == 5324 && offsetof(RM_PROFILE_CONFIG, PortCount) == 8 &&
              offsetof(RM_PROFILE_CONFIG, Ports) == 12);
static_assert(sizeof(RM_ADAPTER_PORT_CONFIG) == 10932 && offsetof(RM_ADAPTER_PORT_CONFIG, Flags) == 20 &&
              offsetof(RM_ADAPTER_PORT_CONFIG, RebootRequired) == 280 &&
              offsetof(RM_ADAPTER_PORT_CONFIG, Active) == 284 && offsetof(RM_ADAPTER_PORT_CONFIG, Configured) == 5608);
#endif

#endif
