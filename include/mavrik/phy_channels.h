/*
 * Port PHY, channel and profile access through the model access layer:
 * the 10GBASE-T PHY of a port ("BaseT10G" group: attributes, counters,
 * self test, cable test and NVP), the channel management of an adapter and
 * its ports, the adapter's profile manager, and four adapter-level
 * accesses (FRU VPD, QFV name, firmware command line, factory reset).
 *
 * Port tags are those of "PortDiscoveryAndConfiguration" groups,
 * controller tags those of "Vortigen" groups, channel tags those of
 * "Channel" instances under a port's "ChannelManagement" group. Texts are
 * NUL-terminated and cut to their width less one.
 */
#ifndef MAVRIK_PHY_CHANNELS_H
#define MAVRIK_PHY_CHANNELS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- 10GBASE-T PHY ---- */

/* Bits of MAL_10GBASET_ATTRIBUTES.DiagStatus: each field's shift and mask
 * (after the shift). */
#define MAL_DIAG_LP_AUTONEG_ABILITY_SHIFT 0
#define MAL_DIAG_LINK_STATE_SHIFT 2
#define MAL_DIAG_AUTONEG_ABILITY_SHIFT 3
#define MAL_DIAG_REMOTE_FAULT_SHIFT 4
#define MAL_DIAG_AUTONEG_STATUS_SHIFT 5
#define MAL_DIAG_XAUI_LINK_STATE_SHIFT 6
#define MAL_DIAG_MASTER_SLAVE3_SHIFT 9
#define MAL_DIAG_MASTER_SLAVE2_SHIFT 10
#define MAL_DIAG_MASTER_SLAVE1_SHIFT 11
#define MAL_DIAG_ADVERT_100BASET_SHIFT 16
#define MAL_DIAG_ADVERT_1000BASET_SHIFT 17
#define MAL_DIAG_ADVERT_10GBASET_SHIFT 18
#define MAL_DIAG_LINK_SPEED3_SHIFT 19
#define MAL_DIAG_LINK_SPEED2_SHIFT 20
#define MAL_DIAG_LINK_SPEED1_SHIFT 21
#define MAL_DIAG_ESTIMATED_LENGTH_SHIFT 24
#define MAL_DIAG_BIT_MASK 0x1u
#define MAL_DIAG_ESTIMATED_LENGTH_MASK 0xFFu

/* The field of `status` at `shift` under `mask`. */
#define MAL_DIAG_FIELD(status, shift, mask) (((uint32_t)(status) >> (shift)) & (mask))

/* The PHY's attributes and error counters (72 bytes). */
typedef struct MAL_10GBASET_ATTRIBUTES {
  uint32_t DiagStatus; /* "10GBaseTDiagStatus", the bits above */
  uint32_t TimeSinceLinkHigh;
  uint32_t TimeSinceLinkLow;
  uint32_t AverageMSEPairA;
  uint32_t AverageMSEPairB;
  uint32_t AverageMSEPairC;
  uint32_t AverageMSEPairD;
  uint32_t LDPCFrameHigh;
  uint32_t LDPCFrameLow;
  uint32_t PHYCRC8High;
  uint32_t PHYCRC8Low;
  uint32_t Temperature;
  uint32_t PairASNR;
  uint32_t PairBSNR;
  uint32_t PairCSNR;
  uint32_t PairDSNR;
  uint32_t CableNVP;       /* "NVPValue" */
  uint32_t LinkDownReason; /* "PhyLinkDownReason" */
} MAL_10GBASET_ATTRIBUTES;

/* The PHY's statistics counters (24 bytes on every host: the 64-bit
 * counter is packed at offset 12). */
#pragma pack(push, 4)
typedef struct MAL_10GBASET_STATISTICS {
  uint32_t MDIPLLEventCounter;
  uint32_t MDI10GLinkupTimeCounter; /* not read: left as the caller set it */
  uint32_t EMI10GEventCounter;      /* "10GEMIEventCounter" */
  uint64_t PHYFrameCounter;
  uint32_t MDICRC8Counter; /* not read: left as the caller set it */
} MAL_10GBASET_STATISTICS;
#pragma pack(pop)

/* The results of the cable test (36 bytes). */
typedef struct MAL_10GBASET_TDR_RESULTS {
  uint32_t PairAResult;
  uint32_t PairBResult;
  uint32_t PairCResult;
  uint32_t PairDResult;
  uint32_t PairALengthEstimation;
  uint32_t PairBLengthEstimation;
  uint32_t PairCLengthEstimation;
  uint32_t PairDLengthEstimation;
  uint32_t NVPUsed;
} MAL_10GBASET_TDR_RESULTS;

/* Reads the PHY's eighteen attributes. A failing "NVPValue" read leaves
 * CableNVP 0 and is not reported.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no "BaseT10G" group, or a property is missing. */
RM_API uint32_t MAL_10GBaseT_GetAttributes(uint32_t portTag, MAL_10GBASET_ATTRIBUTES* attributes);

/* Reads PHYFrameCounter (its failure alone leaves it 0, unreported),
 * MDIPLLEventCounter and EMI10GEventCounter; the other two fields stay.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no "BaseT10G" group, or a counter is missing. */
RM_API uint32_t MAL_10GBaseT_GetStatistics(uint32_t portTag, MAL_10GBASET_STATISTICS* statistics);

/* Runs "ClearCounters" unless "IsClearCountersSupported" reads false.
 * Return: RM_STATUS_OK (0) cleared.
 * Return: RM_STATUS_ERROR_FW_NOT_SUPPORTED (14) the port does not support it.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or the action failed. */
RM_API uint32_t MAL_10GBaseT_ClearCounters(uint32_t portTag);

/* Reads "SelfTestResult".
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null result.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing. */
RM_API uint32_t MAL_10GBaseT_GetSelfTestResult(uint32_t portTag, uint32_t* result);

/* Reads the nine cable test results.
 * Return: as MAL_10GBaseT_GetSelfTestResult. */
RM_API uint32_t MAL_10GBaseT_GetTDRResult(uint32_t portTag, MAL_10GBASET_TDR_RESULTS* results);

/* Writes `nvp` to "NVPValue" as "%d".
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or the model refused the value. */
RM_API uint32_t MAL_10GBaseT_SetCableNVP(uint32_t portTag, uint32_t nvp);

/* Runs "SelfTest" with the test type "Noise" on the cable pair "PairA"
 * (no target pair); its result then reads with
 * MAL_10GBaseT_GetSelfTestResult.
 * Return: RM_STATUS_OK (0) the test ran.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or the action failed. */
RM_API uint32_t MAL_10GBaseT_SelfTest(uint32_t portTag);

/* Runs "RunTDR"; its results then read with MAL_10GBaseT_GetTDRResult.
 * Return: as MAL_10GBaseT_SelfTest. */
RM_API uint32_t MAL_10GBaseT_RunTDR(uint32_t portTag);

/* ---- Channel management ---- */

enum {
  MAL_CHANNEL_TEXT_SIZE = 32, /* the texts of the channel records */
  MAL_PORT_CHANNELS_MOST = 16 /* channels MAL_GetChannelMgmtPortInfo fills */
};

/* An adapter's multi-channel types (96 bytes): "N/A" when none. */
typedef struct MAL_CHANNEL_MGMT_CNA_INFO {
  char CurrentType[MAL_CHANNEL_TEXT_SIZE];
  char ConfiguredType[MAL_CHANNEL_TEXT_SIZE]; /* takes effect after the next reboot */
  char SupportedTypes[MAL_CHANNEL_TEXT_SIZE]; /* comma list */
} MAL_CHANNEL_MGMT_CNA_INFO;

/* One channel (96 bytes); LogicalLinkState 1 "Enabled", 0 "Disabled",
 * 2 unread; LPVID 0 for "N/A" (storage channels). */
typedef struct MAL_CHANNEL_INFO {
  char Type[MAL_CHANNEL_TEXT_SIZE];
  uint32_t FunctionNumber;
  uint32_t LogicalLinkState;
  uint8_t MACAddress[6];
  uint8_t reserved[2];
  uint32_t LPVID;
  uint32_t OuterVLANID;
  char vNICName[MAL_CHANNEL_TEXT_SIZE];
  uint32_t MinBandwidth; /* percent */
  uint32_t MaxBandwidth; /* percent */
} MAL_CHANNEL_INFO;

/* Reads the controller's current, configured and supported types from its
 * "ChannelManagement" group.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group or a property is missing. */
RM_API uint32_t MAL_GetChannelMgmtCnaInfo(uint32_t controllerTag, MAL_CHANNEL_MGMT_CNA_INFO* info);

/* As MAL_GetChannelMgmtCnaInfo for adapters that keep the type per port in
 * the profile manager (port 0 of the active and configured profiles).
 * Return: as MAL_GetChannelMgmtCnaInfo; 114 also without a profile manager. */
RM_API uint32_t MAL_GetChannelMgmtCnaInfoWrf(uint32_t controllerTag, MAL_CHANNEL_MGMT_CNA_INFO* info);

/* Reads one channel.
 * Return: as MAL_GetChannelMgmtCnaInfo. */
RM_API uint32_t MAL_GetChannelMgmtChannelInfo(uint32_t channelTag, MAL_CHANNEL_INFO* info);

/* Reads the port's channels, refreshed from the adapter, in the model's
 * order into `channels` (MAL_PORT_CHANNELS_MOST records; more are not read).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR (1) the port has no channel (records untouched).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null array.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or property is missing (records before it stay filled). */
RM_API uint32_t MAL_GetChannelMgmtPortInfo(uint32_t portTag, MAL_CHANNEL_INFO* channels);

/* Configures the controller's multi-channel type from the record's
 * ConfiguredType: "N/A" (off), "QMC", "vNIC1", "vNIC2", "UFP" or "NPAR".
 * A failure's reason is written to the library log.
 * Return: RM_STATUS_OK (0) configured.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another type (no model call).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or the action failed. */
RM_API uint32_t MAL_SetChannelMgmtCnaInfo(uint32_t controllerTag, const MAL_CHANNEL_MGMT_CNA_INFO* info);

/* Writes "Enabled" (1) or "Disabled" (0) to the channel's LogicalLinkState.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another state (nothing written).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the property is missing, or the model refused it. */
RM_API uint32_t MAL_SetChannelMgmtLogicalLinkState(uint32_t channelTag, uint8_t state);

/* Writes `lpvid` as "%d" to the channel's LPVID.
 * Return: as MAL_SetChannelMgmtLogicalLinkState, without 21. */
RM_API uint32_t MAL_SetChannelMgmtLPVID(uint32_t channelTag, int32_t lpvid);

/* Writes `type` (at most 255 characters) to the channel's Type.
 * Return: as MAL_SetChannelMgmtLPVID; 4 for a null text. */
RM_API uint32_t MAL_SetChannelMgmtPortType(uint32_t channelTag, const char* type);

/* Runs the channel's "ConfigureQoS" with the minimum and maximum percent
 * as "%d". A failure's reason is written to the library log.
 * Return: RM_STATUS_OK (0) configured.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the action is missing, or the model refused the values
 *   without a reason of its own.
 * Return: the model's status for a refusal with a reason of its own (for instance 287, minimum above
 *   maximum; 283, the firmware refused the setting). */
RM_API uint32_t MAL_SetChannelMgmtBandwidth(uint32_t channelTag, int32_t minimum, int32_t maximum);

/* ---- Profile manager and adapter-level accesses ---- */

/* Protocol codes of the profile records. */
enum {
  MAL_PM_PROTOCOL_OTHER = 0, /* any other text, such as "RoCE" */
  MAL_PM_PROTOCOL_NIC = 1,
  MAL_PM_PROTOCOL_ISCSI = 2,
  MAL_PM_PROTOCOL_FCOE = 3,
  MAL_PM_PROTOCOL_NIC_ROCE = 4
};

enum {
  MAL_PM_FUNCTIONS_MOST = 16,      /* functions of a port record */
  MAL_PM_PORTS_MOST = 16,          /* ports of a configuration record */
  MAL_PM_PROTOCOLS_MOST = 32,      /* protocols of a profile record */
  MAL_PM_PROFILES_MOST = 32,       /* profiles of MAL_PROFILE_INFO */
  MAL_PM_DESCRIPTION_SIZE = 64,    /* a profile's description */
  MAL_PM_REQUEST_PORTS_MOST = 6,   /* ports MAL_SetPortProtocols sends */
  MAL_FRU_VPD_SIZE = 1536          /* the capacity MAL_GetFRUVPD takes */
};

/* One PCI function of a profile port (16 bytes). */
typedef struct MAL_PM_FUNCTION {
  uint32_t Protocol; /* a protocol code */
  uint32_t FunctionNumber;
  uint8_t MACAddress[6];
  uint8_t reserved[2];
} MAL_PM_FUNCTION;

/* One port of a profile (268 bytes). */
typedef struct MAL_PM_PORT {
  uint32_t reserved;     /* neither read nor written */
  uint32_t FunctionCount; /* entries of Functions in use */
  MAL_PM_FUNCTION Functions[MAL_PM_FUNCTIONS_MOST];
  uint32_t MaxRoCEPFCount; /* active profile only */
} MAL_PM_PORT;

/* The ports of one profile configuration (4,300 bytes). */
typedef struct MAL_PM_PORT_CONFIG {
  uint32_t ProfileId;
  uint32_t PortCount; /* entries of Ports in use */
  uint32_t reserved;  /* neither read nor written */
  MAL_PM_PORT Ports[MAL_PM_PORTS_MOST];
} MAL_PM_PORT_CONFIG;

/* One protocol of a profile. */
typedef struct MAL_PM_PROTOCOL {
  uint32_t Protocol; /* a protocol code */
  uint32_t FunctionCount;
} MAL_PM_PROTOCOL;

/* One profile the adapter offers (332 bytes). */
typedef struct MAL_PM_PROFILE {
  uint32_t ProfileId;
  uint32_t ProtocolCount; /* entries of Protocols in use */
  uint32_t reserved;      /* neither read nor written */
  char ProfileDescription[MAL_PM_DESCRIPTION_SIZE];
  MAL_PM_PROTOCOL Protocols[MAL_PM_PROTOCOLS_MOST];
} MAL_PM_PROFILE;

/* The adapter's profiles, active and configured profile (19,244 bytes). */
typedef struct MAL_PROFILE_INFO {
  uint32_t Complete;       /* 1 when the whole record was read */
  uint32_t RebootRequired; /* 1 when "RebootRequired" reads "Yes" */
  uint32_t ProfileCount;   /* entries of Profiles in use */
  uint32_t Fixed[2];       /* both set to 4 */
  MAL_PM_PORT_CONFIG Active;
  MAL_PM_PORT_CONFIG Configured;
  MAL_PM_PROFILE Profiles[MAL_PM_PROFILES_MOST];
} MAL_PROFILE_INFO;

/* Reads the controller's profile manager into `info` (cleared by the
 * caller): the profiles and their protocols, the active profile's ports
 * with their MaxRoCEPFCount and functions, the configured profile's, and
 * RebootRequired. Lists longer than their room are cut. A failing step
 * ends the read; the fields before it stay filled.
 * Return: RM_STATUS_OK (0) read, Complete 1.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or property is missing.
 * Return: RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191) more than 32 profiles (only Fixed written). */
RM_API uint32_t MAL_GetProfileInfo(uint32_t controllerTag, MAL_PROFILE_INFO* info);

/* Selects the request's profile id, then runs "SetPortProtocols" with one
 * comma list of protocols ("NIC", "iSCSI", "FCoE"; other codes add
 * nothing) per port.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null request, more than 6 ports or a port of more
 *         than 16 functions (nothing selected).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or an action failed (a selected
 *         profile stays selected). */
RM_API uint32_t MAL_SetPortProtocols(uint32_t controllerTag, const MAL_PM_PORT_CONFIG* request);

/* Runs the profile manager's "SetProfileId" with `profileId` as "%d".
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing, or the action failed. */
RM_API uint32_t MAL_SetProfileID(uint32_t controllerTag, int32_t profileId);

/* Runs the profile manager's "SetFactoryDefaults".
 * Return: as MAL_SetProfileID. */
RM_API uint32_t MAL_PM_SetFactoryDefaults(uint32_t controllerTag);

/* Runs the profile manager's "SaveProfile".
 * Return: as MAL_SetProfileID. */
RM_API uint32_t MAL_PM_SaveProfile(uint32_t controllerTag);

/* Runs the configured profile's "SetMaxFunctionNumber" with `number` as
 * "%d", or with the parameter absent for -1.
 * Return: as MAL_SetProfileID. */
RM_API uint32_t MAL_SetMaxFunctionNumber(uint32_t controllerTag, int32_t number);

/* Reads one profile function (the tag of a profile port's "Function"
 * group): its protocol code, MAC address and function number.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a property is missing. */
RM_API uint32_t MAL_GetPMFunctionProfileSetting(uint32_t functionTag, MAL_PM_FUNCTION* function);

/* The eleven FRU VPD texts as bytes into `buffer`; `length` holds its
 * capacity (1,536) on entry and the bytes written on return.
 * Return: RM_STATUS_OK (0) converted.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument, or a capacity above 1,536.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) a capacity below 1,536, or the bytes do not fit.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a text is missing.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no "FRUVPD" group. */
RM_API uint32_t MAL_GetFRUVPD(uint32_t controllerTag, uint8_t* buffer, uint32_t* length);

/* Writes `name` (the backend keeps 32 characters) to "QFVName".
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null name.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the property is missing, or the model refused it. */
RM_API uint32_t MAL_SetQFVName(uint32_t controllerTag, const char* name);

/* Runs the firmware command `command` ("RetrieveFwCliData"), its output
 * into the file `outputFile` (each cut to 255 characters).
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a missing or empty text (nothing run).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the action is missing.
 * Return: the model's own status when the action failed. */
RM_API uint32_t MAL_Run_FwCli(uint32_t controllerTag, const char* command, const char* outputFile);

/* Resets the active profile to its factory defaults ("ResetFactoryDefaults").
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the action is missing.
 * Return: the model's last status code when the action failed and left one, else the action's
 *         failing status (never 0 for a failure). */
RM_API uint32_t MAL_ResetFactoryDefaults(uint32_t controllerTag);

#ifdef __cplusplus
}
#endif

#endif
