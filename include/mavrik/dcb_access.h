/*
 * The data-centre bridging settings of a converged port through the model
 * access layer: LLDP local configuration, DCBX port variables, priority
 * flow control (PFC), priority groups (PG), congestion notification (QCN)
 * and application TLVs, as fixed records of the port group
 * ("PortDiscoveryAndConfiguration" instance) below its "LLDP" and "DCBX"
 * groups.
 *
 * A two-valued field holds 1, 0, or 2 when it could not be read; a bit map
 * has bit i for priority i (0 to 7). Setters skip every field that holds
 * MAL_FIELD_UNCHANGED, write the others in a fixed order, stop at their
 * first failure and roll nothing back.
 */
#ifndef MAVRIK_DCB_ACCESS_H
#define MAVRIK_DCB_ACCESS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A field that a setter leaves as it is. */
#define MAL_FIELD_UNCHANGED 0xFFFFFFFFu

enum {
  MAL_PG_COUNT = 8,      /* priority groups 0 to 7 */
  MAL_APP_TLV_COUNT = 15 /* application TLV instances 0 to 14 */
};

/* "LLDP" / "LocalConfiguration" (24 bytes); "enabled" 1, "disabled" 0. */
typedef struct MAL_LLDP_PROPERTIES {
  uint32_t tx_state;
  uint32_t rx_state;
  uint32_t port_description_tlv;
  uint32_t system_description_tlv;
  uint32_t system_name_tlv;
  uint32_t system_capabilities_tlv;
} MAL_LLDP_PROPERTIES;

/* "DCBX" / "DCBXPortVars" (16 bytes); mode "CEE" 1, "CIN" 0. */
typedef struct MAL_DCBX_PORT_VARS {
  int32_t operating_version;
  int32_t max_version;
  uint32_t dcbx_mode;
  uint32_t dcbx_state;
} MAL_DCBX_PORT_VARS;

/* "DCBX" / "PFC": the administrator setting, then the operational one
 * (40 bytes). The operational bit map is all ones when it was not read. */
typedef struct MAL_PFC_PROPERTIES {
  uint32_t admin_willing;
  uint32_t admin_advertise;
  uint32_t admin_enabled;
  uint32_t admin_priority_bit_map;
  uint32_t unused[2];
  uint32_t oper_synced;
  uint32_t oper_error;
  uint32_t oper_operational_mode;
  uint32_t oper_priority_bit_map;
} MAL_PFC_PROPERTIES;

/* One priority group (12 bytes); bandwidth in percent of the port's, 255
 * meaning no limit. */
typedef struct MAL_PG_ENTRY {
  uint32_t unused;
  uint32_t priority_membership;
  uint32_t bandwidth;
} MAL_PG_ENTRY;

/* "DCBX" / "PriorityGroups": the administrator block (groups 0 to 7 of
 * "AdministratorPGSetting" and its flags), then the operational block
 * (of "OperationalPGSettings"); 240 bytes. */
typedef struct MAL_PG_PROPERTIES {
  MAL_PG_ENTRY admin_pg[MAL_PG_COUNT];
  uint32_t admin_willing;
  uint32_t admin_advertise;
  uint32_t admin_enabled;
  uint32_t admin_num_pg_supported;
  uint32_t admin_pg15_priority_membership;
  MAL_PG_ENTRY oper_pg[MAL_PG_COUNT];
  uint32_t oper_unused[2];
  uint32_t oper_synced;
  uint32_t oper_error;
  uint32_t oper_operational_mode;
  uint32_t oper_num_pg_supported;
  uint32_t oper_pg15_priority_membership;
} MAL_PG_PROPERTIES;

/* "DCBX" / "QCN": the administrator, peer and operational settings
 * (64 bytes). */
typedef struct MAL_QCN_PROPERTIES {
  uint32_t admin_advertise;
  uint32_t admin_enabled;
  uint32_t admin_cnpv_bit_map;
  uint32_t admin_unused;
  uint32_t admin_willing;
  uint32_t peer_advertise;
  uint32_t peer_enabled;
  uint32_t peer_error;
  uint32_t peer_cnpv_bit_map;
  uint32_t peer_ready_bit_map;
  uint32_t peer_willing;
  uint32_t oper_error;
  uint32_t oper_operational_mode;
  uint32_t oper_cnpv_bit_map;
  uint32_t oper_ready_bit_map;
  uint32_t oper_synced;
} MAL_QCN_PROPERTIES;

/* One application TLV (16 bytes), each word read as hexadecimal. */
typedef struct MAL_APP_TLV {
  uint32_t protocol_selector;
  uint32_t protocol_id;
  uint32_t priority_bit_map;
  uint32_t oui;
} MAL_APP_TLV;

/* "DCBX" / "ApplicationTLVGroups": the administrator flags and entries,
 * then the operational ones (512 bytes). */
typedef struct MAL_APP_TLV_PROPERTIES {
  uint32_t admin_willing;
  uint32_t admin_advertise;
  uint32_t admin_enabled;
  MAL_APP_TLV admin_tlv[MAL_APP_TLV_COUNT];
  uint32_t unused[2];
  uint32_t oper_synced;
  uint32_t oper_error;
  uint32_t oper_operational_mode;
  MAL_APP_TLV oper_tlv[MAL_APP_TLV_COUNT];
} MAL_APP_TLV_PROPERTIES;

/* The getters: the port's settings into the record. A reader that fails
 * stops the getter; later fields keep what the caller set.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group is missing, or a property could not be read. */
RM_API uint32_t MAL_GetLldpProperties(uint32_t portTag, MAL_LLDP_PROPERTIES* properties);
RM_API uint32_t MAL_GetDcbxPortVars(uint32_t portTag, MAL_DCBX_PORT_VARS* vars);
/* As above; the operational bit map is set to all ones first. */
RM_API uint32_t MAL_GetPfcProperties(uint32_t portTag, MAL_PFC_PROPERTIES* properties);
RM_API uint32_t MAL_GetQCNProperties(uint32_t portTag, MAL_QCN_PROPERTIES* properties);
/* As above; each application TLV list ends at its first missing instance,
 * leaving the later entries as the caller set them. */
RM_API uint32_t MAL_GetAppTlvProperties(uint32_t portTag, MAL_APP_TLV_PROPERTIES* properties);
/* As above. An operational "NumPGSupported" of 0 gives 8 and an unreadable
 * one 0; an administrator one that is 0 or unreadable gives 8. A missing
 * "PG15PriorityMembership" gives 0 and is no failure. */
RM_API uint32_t MAL_GetPGProperties(uint32_t portTag, MAL_PG_PROPERTIES* properties);

/* The setters: the local or administrator fields that do not hold
 * MAL_FIELD_UNCHANGED, in a fixed order (LLDP: port description, receive
 * state, system capabilities, system description, system name, transmit
 * state; DCBX: mode, state; PFC: bit map, enabled, advertise, willing; PG
 * and QCN: enabled, advertise, willing; application TLVs: advertise,
 * enabled, willing). The PFC bit map is written as "0x%x". Versions,
 * other bit maps and operational fields are never written.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a two-valued field other than 0, 1 or unchanged;
 *         the fields before it stay written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or property is missing, or the model refused a value. */
RM_API uint32_t MAL_SetLldpProperties(uint32_t portTag, const MAL_LLDP_PROPERTIES* properties);
RM_API uint32_t MAL_SetDcbxPortVars(uint32_t portTag, const MAL_DCBX_PORT_VARS* vars);
RM_API uint32_t MAL_SetPfcProperties(uint32_t portTag, const MAL_PFC_PROPERTIES* properties);
RM_API uint32_t MAL_SetPGProperties(uint32_t portTag, const MAL_PG_PROPERTIES* properties);
RM_API uint32_t MAL_SetQCNProperties(uint32_t portTag, const MAL_QCN_PROPERTIES* properties);
RM_API uint32_t MAL_SetAppTlvProperties(uint32_t portTag, const MAL_APP_TLV_PROPERTIES* properties);

/* The tags of the setting groups of PFC and PG (administrator and
 * operational) and of QCN (and peer); the outputs are written only when
 * every look-up succeeded.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null output.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group is missing. */
RM_API uint32_t MAL_GetTags_PFC(uint32_t portTag, uint32_t* adminTag, uint32_t* operTag);
RM_API uint32_t MAL_GetTags_PGSettings(uint32_t portTag, uint32_t* adminTag, uint32_t* operTag);
RM_API uint32_t MAL_GetTags_QCN(uint32_t portTag, uint32_t* adminTag, uint32_t* operTag, uint32_t* peerTag);

/* Configures administrator priority groups 0 to 7, in order, each by its
 * "ConfigurePGSettings" action (membership "0x%x", bandwidth "%d"; a field
 * holding MAL_FIELD_UNCHANGED re-sends the group's current value), then
 * writes "PG15PriorityMembership" ("%d") unless it is unchanged; a port
 * without that property ends there with success. The backend checks the
 * bandwidth sum after each group: to move bandwidth or priorities between
 * groups, first configure all eight with 0, then with the new values.
 * MAL_SetPGBandwidths is the same operation.
 * Return: RM_STATUS_OK (0) configured.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group, value or action is missing, or an action failed;
 *         the groups before it stay configured. */
RM_API uint32_t MAL_SetPGPriorities(uint32_t portTag, const MAL_PG_PROPERTIES* properties);
RM_API uint32_t MAL_SetPGBandwidths(uint32_t portTag, const MAL_PG_PROPERTIES* properties);

/* Adds an administrator application TLV (protocol selector, protocol id
 * and priority bit map as "%d"; no OUI).
 * Return: RM_STATUS_OK (0) added.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null entry.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or the action is missing, or the action failed. */
RM_API uint32_t MAL_AddAppTlv(uint32_t portTag, const MAL_APP_TLV* tlv);

/* Deletes every administrator application TLV: instances 14 down to 0,
 * then checks that none is left.
 * Return: RM_STATUS_OK (0) none is left.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) some are left, and a delete met a busy adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or the action is missing, the list cannot be
 *         read, or some are left. */
RM_API uint32_t MAL_DelAppTlv(uint32_t portTag);

/* No effect.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) always. */
RM_API uint32_t MAL_GetTlvProperties(uint32_t portTag, void* properties);
RM_API uint32_t MAL_SetTlvProperties(uint32_t portTag, void* properties);

#ifdef __cplusplus
}
#endif

#endif
