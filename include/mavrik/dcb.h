/*
 * Data-centre bridging and FCoE settings of converged ports: the FIP
 * parameters, FCF connect list and discovered FCF list of an FCoE function,
 * and the DCB records (LLDP, DCBX, PFC, priority groups, application TLVs,
 * QCN, and the CEE and QCN sets) exchanged by the CVN_CNA_ operations.
 *
 * A function or port is named by its 8-byte port name, passed by value.
 */
#ifndef MAVRIK_DCB_H
#define MAVRIK_DCB_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * FCoE: FIP parameters, FCF connect list, FCF list.
 * ---------------------------------------------------------------------- */

/* FIP parameters of an FCoE function (10 bytes). */
typedef struct RM_FCOE_FIP_PARAMS {
  uint8_t version;     /* on read: the stored record's version; not sent on write */
  uint8_t reserved[3]; /* not touched */
  uint8_t FCMap[3];
  uint8_t VLanValid;   /* 1: VLanId is valid */
  uint16_t VLanId;
} RM_FCOE_FIP_PARAMS;

/* Flags of the FCF connect list entry (only the low 16 bits travel). */
#define RM_FCOE_FCF_FLAG_ALWAYS 0x06u       /* 0x02 and 0x04, set on every write */
#define RM_FCOE_FCF_FLAG_FABRIC_NAME 0x08u  /* fabric_name is usable */
#define RM_FCOE_FCF_FLAG_SWITCH_NAME 0x10u  /* switch_name is usable */

/* The FCF connect list of an FCoE function, one entry (28 bytes). */
typedef struct RM_FCOE_FCF_CONNECT_LIST {
  uint8_t version;
  uint8_t numberOfEntries;
  uint8_t maxNumOfEntries;
  uint8_t reserved1;
  uint32_t flags;
  uint16_t vlan_id;
  uint8_t reserved2[2];
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
} RM_FCOE_FCF_CONNECT_LIST;

/* One discovered FCF (552 bytes). */
typedef struct RM_FCOE_FCF_ENTRY {
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
  uint8_t Mac[6];
  uint16_t State;              /* 1 available, else 0 */
  uint8_t DescriptorData[512]; /* as the driver gives them */
  uint8_t FCMap[3];
  uint8_t reserved1;           /* not written */
  uint32_t LKA_Period;
  uint8_t reserved2[2];        /* not written */
  uint16_t Priority;           /* the low 16 bits of the driver's priority */
  uint8_t reserved3[4];        /* not written */
} RM_FCOE_FCF_ENTRY;

/* The most entry slots an FCF list read offers the driver. */
#define RM_FCOE_FCF_LIST_MAX_SLOTS 65535u

/* The FCFs an FCoE function has discovered: `count` entries follow the
 * 8-byte header in the caller's buffer. */
typedef struct RM_FCOE_FCF_LIST {
  uint32_t count;      /* in: the entry slots; out: the FCFs the driver reported */
  uint32_t ActiveFCFs;
  RM_FCOE_FCF_ENTRY entries[1];
} RM_FCOE_FCF_LIST;

/* The FIP parameters of an FCoE function, from its configuration region.
 * Return:
 *   RM_STATUS_OK (0)                            *params filled
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)      an unknown port name
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null record (nothing sent)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FCoE settings (feature 105)
 *   otherwise the driver-interface library's failure (1, 2, 3, 7, 12; vrk/fcoe.h) */
RM_API uint32_t CVN_CNA_FCOE_GetFIPParams(HBA_NAME port, RM_FCOE_FIP_PARAMS *params);

/* Writes the FIP parameters (record version 1, the caller's FC-MAP and VLAN).
 * Return: as CVN_CNA_FCOE_GetFIPParams, the failures those of the region write. */
RM_API uint32_t CVN_CNA_FCOE_SetFIPParams(HBA_NAME port, const RM_FCOE_FIP_PARAMS *params);

/* The first entry of the FCF connect list, with numberOfEntries the
 * entries in use. With no entry in use both names read as eight 0xFF
 * bytes, flag 0x08 clear and VLAN 0; a name of eight zero bytes reads as
 * eight 0xFF bytes.
 * Return: as CVN_CNA_FCOE_GetFIPParams (7: a connect list of the wrong
 * length; the record is then left as it was). */
RM_API uint32_t CVN_CNA_FCOE_GetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST *list);

/* Writes the FCF connect list of numberOfEntries entries: the first the
 * caller's, the others those the adapter holds after its first, so that a
 * list read and written back stays as it was (a list the adapter already
 * holds is not written again). The caller's flags are updated first: 0x10
 * set for a valid switch name with a byte below 0xFF, cleared for a valid
 * one of eight 0xFF bytes, kept for an invalid one; 0x08 likewise for the
 * fabric name; 0x02 and 0x04 always set.
 * Return: as CVN_CNA_FCOE_SetFIPParams, and the failures of the list's
 * read; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for more than one entry and
 * more than the adapter holds (the record and the list left as they were). */
RM_API uint32_t CVN_CNA_FCOE_SetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST *list);

/* The FCFs the function has discovered: at most `count` entries (and at
 * most RM_FCOE_FCF_LIST_MAX_SLOTS) copied; `count` becomes the number the
 * driver reported, which may exceed the entries copied.
 * Return:
 *   RM_STATUS_OK (0)                            the entries copied
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)      an unknown port name
 *   RM_STATUS_ERROR_LIBVRK (12)                 the driver call failed (count: the driver's entry count)
 *   RM_STATUS_ERROR_NO_MEMORY (35)              no buffer for the driver's list
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null list
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FCoE settings
 *   RM_STATUS_ERROR_LINK_DOWN (351)             the port's link is down */
RM_API uint32_t CVN_CNA_FCOE_GetFcfList(HBA_NAME port, RM_FCOE_FCF_LIST *list);

/* Whether the port is enabled: *enabled the PortState of its port group.
 * Return:
 *   RM_STATUS_OK (0)                            *enabled set
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null answer
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a converged port (feature 400)
 *   otherwise the failure of the port's tags or of the model read */
RM_API uint32_t CVN_CNA_GetPortEnabled(HBA_NAME port, uint8_t *enabled);

/* Enables (1) or disables (0) the physical port. A port is not disabled
 * while one of its functions boots from it.
 * Return:
 *   RM_STATUS_OK (0)                            written
 *   RM_STATUS_ERROR (1)                         the refresh query failed, or a function of an unknown kind
 *   RM_STATUS_ERROR_STALE_DATA (8)              no memory for the list of functions
 *   RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN (221)   a function on the port boots from it (nothing written)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a converged port
 *   otherwise the failure of the function list, a boot query, the tags or the model write */
RM_API uint32_t CVN_CNA_SetPortEnabled(HBA_NAME port, uint8_t enable);

/* Whether the FCoE function boots from the SAN: never known here.
 * Return: RM_STATUS_OK (0) always, with *boot 0 (a null boot is left alone). */
RM_API uint32_t CVN_CNA_FCOE_isBootEnabled(HBA_NAME port, uint8_t *boot);


/* ------------------------------------------------------------------------
 * DCB: LLDP, DCBX, PFC, priority groups, application TLVs, QCN, CEE.
 * ---------------------------------------------------------------------- */

/* Every field is a u32 word. A flag read from the adapter is 1 (on, or
 * "CEE"), 0 (off, or "CIN") or 2 (missing or unrecognised). In a record
 * handed to a set operation, 0xFFFFFFFF in a field leaves that setting as
 * it is, and a flag other than 0 or 1 is refused (21) once the fields
 * written before it are written.
 *
 * Selectors (u8): 1 the administrator setting, 0 the operational setting,
 * 2 the peer setting. */
enum {
  RM_CNA_SELECT_OPERATIONAL = 0,
  RM_CNA_SELECT_ADMINISTRATOR = 1,
  RM_CNA_SELECT_PEER = 2
};

enum {
  RM_CNA_PG_COUNT = 8,      /* priority groups 0 to 7 of the arrays and records */
  RM_CNA_APP_TLV_COUNT = 15 /* application TLV entries of a record */
};

/* Record types in word 0 (word 1 for QCN) of the read records. */
enum { RM_CNA_RECORD_PG = 1, RM_CNA_RECORD_APP_TLV = 2, RM_CNA_RECORD_QCN = 3 };

/* LLDP transmission switches of the port (10 words). */
typedef struct RM_CNA_LLDP {
  uint32_t TxState;
  uint32_t RxState;
  uint32_t PortDescriptionTLV;
  uint32_t SystemDescriptionTLV;
  uint32_t SystemNameTLV;
  uint32_t SystemCapabilitiesTLV;
  uint32_t reserved[4];
} RM_CNA_LLDP;

/* DCBX state and mode (6 words): DCBXState 1 enabled, 0 disabled, -1 when
 * DCB is not available; DCBXMode 1 CEE, 0 CIN. The versions are only read. */
typedef struct RM_CNA_DCBX_PORT_VARS {
  int32_t DCBXState;
  uint32_t OperatingVersion;
  uint32_t MaxVersion;
  uint32_t DCBXMode;
  uint32_t reserved[2];
} RM_CNA_DCBX_PORT_VARS;

/* Priority flow control (15 words): bit n of PriorityBitMap is priority n. */
typedef struct RM_CNA_PFC {
  uint32_t PriorityBitMap;
  uint32_t reserved0;
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved1[8];
} RM_CNA_PFC;

/* Priority groups (31 words): the bandwidth share (percent) and the
 * priority bit map of groups 0 to 7, and the members of group 15. */
typedef struct RM_CNA_PG_SETTING {
  uint32_t RecordType; /* RM_CNA_RECORD_PG */
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved0[4];
  uint32_t Bandwidth[RM_CNA_PG_COUNT];
  uint32_t PriorityMembership[RM_CNA_PG_COUNT];
  uint32_t NumPGSupported;
  uint32_t PG15PriorityMembership;
  uint32_t reserved1[3];
} RM_CNA_PG_SETTING;

/* One application TLV (4 words). */
typedef struct RM_CNA_APP_TLV_ENTRY {
  uint32_t ProtocolSelector;
  uint32_t ProtocolID;
  uint32_t OUI;
  uint32_t PriorityBitMap;
} RM_CNA_APP_TLV_ENTRY;

/* Application TLVs (74 words); an entry whose ProtocolID is 0 ends the
 * table a set operation writes. */
typedef struct RM_CNA_APP_TLV {
  uint32_t RecordType; /* RM_CNA_RECORD_APP_TLV */
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved0[4];
  RM_CNA_APP_TLV_ENTRY Entries[RM_CNA_APP_TLV_COUNT];
  uint32_t reserved1[4];
} RM_CNA_APP_TLV;

/* Quantized congestion notification (17 words). A read writes word 0,
 * the record type and the fields of its selector only. */
typedef struct RM_CNA_QCN {
  uint32_t reserved0;
  uint32_t RecordType; /* RM_CNA_RECORD_QCN */
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved1[4];
  uint32_t CNPVBitMap;
  uint32_t ReadyBitMap;
  uint32_t reserved2[4];
} RM_CNA_QCN;

/* The QCN set (228 bytes). Valid is 1 after a read from the adapter;
 * UseDefaults 1 asks for the defaults instead. */
typedef struct RM_CNA_QCN_PARAMS {
  uint32_t Valid;
  RM_CNA_QCN Administrator;
  RM_CNA_QCN Peer;
  RM_CNA_QCN Operational;
  uint32_t UseDefaults;
  uint8_t reserved[16];
} RM_CNA_QCN_PARAMS;

/* The whole CEE set (380 words, 1520 bytes). UseDefaults 1 asks a read for
 * the defaults instead of the adapter's settings. */
typedef struct RM_CNA_CEE_PARAMS {
  RM_CNA_LLDP Lldp;                          /* words 0-9 */
  RM_CNA_DCBX_PORT_VARS Dcbx;                /* 10-15 */
  RM_CNA_PFC AdminPfc;                       /* 16-30 */
  uint32_t reserved0[15];                    /* 31-45 */
  RM_CNA_PFC OperPfc;                        /* 46-60 */
  RM_CNA_PG_SETTING OperPg;                  /* 61-91 */
  uint32_t reserved1[31];                    /* 92-122 */
  RM_CNA_PG_SETTING AdminPg;                 /* 123-153 */
  RM_CNA_APP_TLV OperTlv;                    /* 154-227 */
  uint32_t reserved2[74];                    /* 228-301 */
  RM_CNA_APP_TLV AdminTlv;                   /* 302-375 */
  uint32_t UseDefaults;                      /* 376 */
  uint32_t reserved3[3];                     /* 377-379 */
} RM_CNA_CEE_PARAMS;

/*
 * The operations below take the port by the name of one of its converged
 * functions. Unless a function says otherwise:
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) the converged model knows no port for the name.
 * Return: RM_STATUS_ERROR_INVALID_WWN_FORMAT (5) the name is not a known port.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a set record holds a flag that is neither 0, 1 nor
 *         0xFFFFFFFF (the fields written before it stay written).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the model could not be read or written.
 * Return: RM_STATUS_ERROR_NULL_BUFFER (186) a null record or array.
 */

/* The node tags of the port's ASIC and physical port.
 * Return: 0; 5 an unknown name; 2 as above. */
RM_API uint32_t CVN_CNA_GetPortDiscoConfigTags(HBA_NAME port, uint32_t* asicTag, uint32_t* portTag);
/* The node tags of a converged function (CvnGetCNATags).
 * Return: 0; 5 an unknown name; RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a converged
 * function; CvnGetCNATags' failures (1, 2, 6). */
RM_API uint32_t CVN_CNA_GetTags(HBA_NAME port, int32_t* asicTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                                uint32_t* logicalIndex);

/* LLDP switches: read (the record is zeroed first), written in the model's order. */
RM_API uint32_t CVN_CNA_GetLldp(HBA_NAME port, RM_CNA_LLDP* lldp);
RM_API uint32_t CVN_CNA_SetLldp(HBA_NAME port, const RM_CNA_LLDP* lldp);
/* DCBX state and mode.
 * Return (read): RM_STATUS_ERROR_DCB_NOT_AVAILABLE (222) the state is missing or unrecognised
 *         (DCBXState -1). Setting DCBXState 1 first turns on the administrator priority-group and
 *         application-TLV settings. */
RM_API uint32_t CVN_CNA_GetDcbxPortVars(HBA_NAME port, RM_CNA_DCBX_PORT_VARS* vars);
RM_API uint32_t CVN_CNA_SetDcbxPortVars(HBA_NAME port, const RM_CNA_DCBX_PORT_VARS* vars);
/* PFC: the administrator (1) or operational (0) setting; a set writes the
 * administrator bit map, and Enabled, Advertise and Willing all from Enabled.
 * Return (read): RM_STATUS_ERROR_INVALID_ARGUMENT (4) another selector, the record all zero. */
RM_API uint32_t CVN_CNA_GetPFC(HBA_NAME port, RM_CNA_PFC* pfc, uint8_t selector);
RM_API uint32_t CVN_CNA_SetPFC(HBA_NAME port, const RM_CNA_PFC* pfc);
/* Priority-group memberships and bandwidths of groups 0 to 7 (8 words).
 * Return: 4 selector 2 (the array all zero), or another selector for the
 *         bitmaps (the array untouched); 21 another selector for the
 *         bandwidths (the array untouched). */
RM_API uint32_t CVN_CNA_GetPGPriorityBitmaps(HBA_NAME port, uint32_t* bitmaps, uint8_t selector);
RM_API uint32_t CVN_CNA_GetPGBandwidth(HBA_NAME port, uint32_t* bandwidths, uint8_t selector);
/* The administrator memberships (8 words; the Ext form 9, the ninth the
 * members of group 15, written only on a RoCE port) or bandwidths (8
 * words), each in two writes: first all 0, then the new values. The
 * groups are read first (that failure is returned); a failing second
 * write leaves them as the first left them. */
RM_API uint32_t CVN_CNA_SetPGPriorityBitmaps(HBA_NAME port, const uint32_t* bitmaps);
RM_API uint32_t CVN_CNA_SetPGPriorityBitmapsExt(HBA_NAME port, const uint32_t* bitmaps);
RM_API uint32_t CVN_CNA_SetPGBandwidth(HBA_NAME port, const uint32_t* bandwidths);
/* The administrator (1) or operational (0) priority groups.
 * Return (read): 21 another selector. A set writes the groups in two
 * writes as above and then turns on Enabled, Advertise and Willing. */
RM_API uint32_t CVN_CNA_GetPGSetting(HBA_NAME port, RM_CNA_PG_SETTING* setting, uint8_t selector);
RM_API uint32_t CVN_CNA_SetPGSetting(HBA_NAME port, const RM_CNA_PG_SETTING* setting);
/* Application TLVs of the administrator (1) or operational (0) setting.
 * Return (read): 21 another selector. A set turns the administrator
 * setting on, deletes its TLVs and adds the record's entries up to the
 * first with ProtocolID 0; the entry of ProtocolID 0x12B7 takes the bit
 * map of the entry of 0x8915, in the caller's record too. When turning the
 * setting on fails, that is the result and no TLV is deleted; a failing
 * add leaves the TLVs added before it. */
RM_API uint32_t CVN_CNA_GetTLV(HBA_NAME port, RM_CNA_APP_TLV* table, uint8_t selector);
RM_API uint32_t CVN_CNA_SetTLV(HBA_NAME port, RM_CNA_APP_TLV* table);
/* QCN of the administrator (1), operational (0) or peer (2) setting; a set
 * writes the administrator Enabled, Willing and Advertise.
 * Return (read): 21 another selector. */
RM_API uint32_t CVN_CNA_GetQCNSetting(HBA_NAME port, RM_CNA_QCN* qcn, uint8_t selector);
RM_API uint32_t CVN_CNA_SetQCNSetting(HBA_NAME port, const RM_CNA_QCN* qcn);
/* The whole CEE set. A read with UseDefaults 1 gives the defaults;
 * otherwise DCBX (222: nothing else read), then LLDP, PFC, priority
 * groups and TLVs, administrator and operational, every one of them: the
 * status of the last that failed. A set writes LLDP, DCBX, the
 * administrator PFC, priority groups and TLVs, every one of them: the
 * first failure in the order TLV, priority groups, PFC, DCBX, LLDP. */
RM_API uint32_t CVN_CNA_GetCEEParams(HBA_NAME port, RM_CNA_CEE_PARAMS* params);
RM_API uint32_t CVN_CNA_SetCEEParams(HBA_NAME port, const RM_CNA_CEE_PARAMS* params);
/* The QCN set: with UseDefaults 1 the defaults; otherwise the
 * administrator, operational and peer settings, Valid 1, the last failure.
 * The set writes the administrator setting as CVN_CNA_SetQCNSetting.
 * Return (set): RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record. */
RM_API uint32_t CVN_CNA_GetQCNParams(HBA_NAME port, RM_CNA_QCN_PARAMS* params);
RM_API uint32_t CVN_CNA_SetQCNParams(HBA_NAME port, const RM_CNA_QCN* qcn);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* FCoE layouts. */
static_assert(sizeof(RM_FCOE_FIP_PARAMS) == 10);
static_assert(offsetof(RM_FCOE_FIP_PARAMS, FCMap) == 4 && offsetof(RM_FCOE_FIP_PARAMS, VLanValid) == 7 &&
              offsetof(RM_FCOE_FIP_PARAMS, VLanId) == 8);
static_assert(sizeof(RM_FCOE_FCF_CONNECT_LIST) == 28);
static_assert(offsetof(RM_FCOE_FCF_CONNECT_LIST, numberOfEntries) == 1 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, maxNumOfEntries) == 2 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, flags) == 4 && offsetof(RM_FCOE_FCF_CONNECT_LIST, vlan_id) == 8 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, fabric_name) == 12 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, switch_name) == 20);
static_assert(sizeof(RM_FCOE_FCF_ENTRY) == 552);
static_assert(offsetof(RM_FCOE_FCF_ENTRY, switch_name) == 8 && offsetof(RM_FCOE_FCF_ENTRY, Mac) == 16 &&
              offsetof(RM_FCOE_FCF_ENTRY, State) == 22 && offsetof(RM_FCOE_FCF_ENTRY, DescriptorData) == 24 &&
              offsetof(RM_FCOE_FCF_ENTRY, FCMap) == 536 && offsetof(RM_FCOE_FCF_ENTRY, LKA_Period) == 540 &&
              offsetof(RM_FCOE_FCF_ENTRY, Priority) == 546);
static_assert(offsetof(RM_FCOE_FCF_LIST, ActiveFCFs) == 4 && offsetof(RM_FCOE_FCF_LIST, entries) == 8 &&
              sizeof(RM_FCOE_FCF_LIST) == 8 + 552);



/* DCB layouts. */
static_assert(sizeof(RM_CNA_LLDP) == 10 * 4 && offsetof(RM_CNA_LLDP, SystemCapabilitiesTLV) == 5 * 4);
static_assert(sizeof(RM_CNA_DCBX_PORT_VARS) == 6 * 4 && offsetof(RM_CNA_DCBX_PORT_VARS, DCBXMode) == 3 * 4);
static_assert(sizeof(RM_CNA_PFC) == 15 * 4 && offsetof(RM_CNA_PFC, Enabled) == 2 * 4 &&
              offsetof(RM_CNA_PFC, Synced) == 6 * 4);
static_assert(sizeof(RM_CNA_PG_SETTING) == 31 * 4 && offsetof(RM_CNA_PG_SETTING, Bandwidth) == 10 * 4 &&
              offsetof(RM_CNA_PG_SETTING, PriorityMembership) == 18 * 4 &&
              offsetof(RM_CNA_PG_SETTING, NumPGSupported) == 26 * 4 &&
              offsetof(RM_CNA_PG_SETTING, PG15PriorityMembership) == 27 * 4);
static_assert(sizeof(RM_CNA_APP_TLV_ENTRY) == 4 * 4 && offsetof(RM_CNA_APP_TLV_ENTRY, PriorityBitMap) == 3 * 4);
static_assert(sizeof(RM_CNA_APP_TLV) == 74 * 4 && offsetof(RM_CNA_APP_TLV, Entries) == 10 * 4 &&
              offsetof(RM_CNA_APP_TLV, reserved1) == 70 * 4);
static_assert(sizeof(RM_CNA_QCN) == 17 * 4 && offsetof(RM_CNA_QCN, Enabled) == 2 * 4 &&
              offsetof(RM_CNA_QCN, Synced) == 6 * 4 && offsetof(RM_CNA_QCN, CNPVBitMap) == 11 * 4 &&
              offsetof(RM_CNA_QCN, ReadyBitMap) == 12 * 4);
static_assert(sizeof(RM_CNA_QCN_PARAMS) == 228 && offsetof(RM_CNA_QCN_PARAMS, Peer) == 72 &&
              offsetof(RM_CNA_QCN_PARAMS, Operational) == 140 && offsetof(RM_CNA_QCN_PARAMS, UseDefaults) == 208);
static_assert(sizeof(RM_CNA_CEE_PARAMS) == 1520 && offsetof(RM_CNA_CEE_PARAMS, Dcbx) == 10 * 4 &&
              offsetof(RM_CNA_CEE_PARAMS, AdminPfc) == 16 * 4 && offsetof(RM_CNA_CEE_PARAMS, OperPfc) == 46 * 4 &&
              offsetof(RM_CNA_CEE_PARAMS, OperPg) == 61 * 4 && offsetof(RM_CNA_CEE_PARAMS, AdminPg) == 123 * 4 &&
              offsetof(RM_CNA_CEE_PARAMS, OperTlv) == 154 * 4 && offsetof(RM_CNA_CEE_PARAMS, AdminTlv) == 302 * 4 &&
              offsetof(RM_CNA_CEE_PARAMS, UseDefaults) == 376 * 4);

#endif

#endif
