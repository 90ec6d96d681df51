/*
 * Writers of the iSCSI and converged-port settings through the model
 * access layer: the group setters (login options, CHAP, initiator names,
 * BIOS and iSNS switches, a NIC function's limit, switches and MAC, a
 * port's state and beacon, a target's extended time-out), the TCP/IP
 * configuration of an iSCSI function, and the actions on its ARP and route
 * tables, iSNS servers, send-target portals, targets and sessions.
 *
 * Tags are those the readers of mavrik/model_access.h return: LogicalHBA
 * tags of "LogicalHBA" groups, iSCSI function tags of "iSCSIPhysicalHBA"
 * groups, NIC function tags of "NICPhysicalHBA" groups, port tags of
 * "PortDiscoveryAndConfiguration" groups. Records are the caller's; none is
 * kept after the call. Setters skip fields that hold their unchanged
 * marker (all ones in a 32-bit field, an empty text, an address of all 0
 * or all 0xFF bytes), stop at their first failure and undo nothing.
 * Secrets go to the model only as action parameters, never to a log.
 */
#ifndef MAVRIK_ISCSI_WRITERS_H
#define MAVRIK_ISCSI_WRITERS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A 32-bit field left unchanged. */
#define MAL_UNCHANGED 0xFFFFFFFFu

/* The request of MAL_SetNicPhysicalProperties (24 bytes). */
typedef struct MAL_NIC_PHYS_SETTINGS {
  uint32_t reserved;            /* not read (callers set all ones) */
  uint32_t max_bits_per_second; /* written in decimal; all ones unchanged */
  uint8_t mac[6];               /* all 0 or all 0xFF: unchanged */
  uint32_t sriov_state;         /* 1 "Enabled", 0 "Disabled", all ones unchanged */
  uint32_t vepa_state;          /* the same */
} MAL_NIC_PHYS_SETTINGS;

/* The request of MAL_SetPortPhysicalProperties (8 bytes). */
typedef struct MAL_PORT_PHYS_SETTINGS {
  uint32_t beacon_state; /* 1 start, 0 stop, any other value leaves the beacon alone */
  uint32_t port_state;   /* 1 "Enabled", 0 "Disabled", any other value leaves the state alone */
} MAL_PORT_PHYS_SETTINGS;

/* A send-target portal to add (92 bytes); flags bit 0 (MAL_ADDRESS_IPV6):
 * the IPv6 address holds. */
typedef struct MAL_SEND_TARGET_PORTAL_ADDRESS {
  MAL_IP_ADDRESS address;
  uint32_t port_number; /* all ones: not given (refused) */
  uint8_t flags;
} MAL_SEND_TARGET_PORTAL_ADDRESS;

/* A target to add (356 bytes); `target_tag` is set by MAL_AddTarget. */
typedef struct MAL_ADD_TARGET_REQUEST {
  char target_name[MAL_VALUE_SIZE];
  MAL_IP_ADDRESS address;
  uint32_t port_number;
  uint32_t boot_target; /* not 0: a boot target */
  uint32_t target_tag;  /* out: the new Target group, 0 when none was made */
  uint8_t flags;
} MAL_ADD_TARGET_REQUEST;

/* A login to a target (320 bytes). */
typedef struct MAL_TARGET_LOGIN_REQUEST {
  MAL_IP_ADDRESS address;          /* IPv4 all 0 or all 0xFF (flags bit 0 clear): not given */
  uint32_t port_number;            /* all ones: not given */
  char session_initiator_name[224]; /* empty: not given */
  uint32_t isid_qualifier;         /* all ones: not given */
  uint8_t flags;
} MAL_TARGET_LOGIN_REQUEST;

/* Writes "DataDigest", "HeaderDigest", "ImmediateData" and "InitialR2T" of
 * the initiator's "InitiatorLoginOptions", the portal's
 * "SendTargetPortalLoginOptions" or the target's "TargetLoginOptions", in
 * that order, each text as given; empty texts are skipped. A refused
 * "InitialR2T" does not change the result.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or property is missing, or a write of one of the
 *         first three was refused; the texts before it stay written. */
RM_API uint32_t MAL_SetiSCSILoginOptions(uint32_t logicalHbaTag, const MAL_LOGIN_OPTIONS* options);
RM_API uint32_t MAL_SetSendTargetPortalLoginOptions(uint32_t portalTag, const MAL_LOGIN_OPTIONS* options);
RM_API uint32_t MAL_SetTargetLoginOptions(uint32_t targetTag, const MAL_LOGIN_OPTIONS* options);

/* Sets the CHAP settings of the login options' "Authentication" group:
 * method "None" (any case) deletes them (MAL_DeleteCHAP), any other method
 * configures them (MAL_ConfigureCHAP).
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) an empty method, or MAL_ConfigureCHAP's refusal.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a group is missing or
 *         the action failed. */
RM_API uint32_t MAL_SetiSCSIAuthOptions(uint32_t logicalHbaTag, const MAL_AUTH_OPTIONS* auth);
RM_API uint32_t MAL_SetSendTargetPortalAuthOptions(uint32_t portalTag, const MAL_AUTH_OPTIONS* auth);
RM_API uint32_t MAL_SetTargetAuthOptions(uint32_t targetTag, const MAL_AUTH_OPTIONS* auth);

/* Writes the initiator's "InitiatorAlias" (always, so an empty alias
 * clears it), then "InitiatoriSCSIName" unless the name is empty; no other
 * field is read.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or
 *         the model refused a write. */
RM_API uint32_t MAL_SetiSCSILogicalProperties(uint32_t logicalHbaTag, const MAL_ISCSI_LOGICAL_PROPERTIES* properties);

/* Writes the iSCSI function's "iSCSIBIOSEnable" ("yes" for 1, "no" for 0).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null switch.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another value; nothing written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model. */
RM_API uint32_t MAL_SetiSCSIPhysicalProperties(uint32_t iscsiFunctionTag, const uint32_t* biosEnable);

/* Writes the function's "iSNS" / "iSNSEnabled" ("yes" for 1, "no" for 0).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another value (after the group was found).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model. */
RM_API uint32_t MAL_SetiSNSState(uint32_t iscsiFunctionTag, uint32_t state);

/* Writes the NIC function's "MacAddress" (xx-xx-xx-xx-xx-xx), "MaxBitsPerSecond",
 * "SRIOVState" and "VEPAState", in that order, skipping unchanged fields. Every
 * field is checked before the first write; the address goes first since the
 * back end refuses it (model status 70), so that its refusal changes nothing.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a switch of another value; nothing is written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model. */
RM_API uint32_t MAL_SetNicPhysicalProperties(uint32_t nicTag, const MAL_NIC_PHYS_SETTINGS* settings);

/* Writes the port's "PortState", then starts (60 seconds) or stops its beacon.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_BEACON_ONE_PORT (147) another port of the adapter beacons.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy (writing the state or stopping the beacon).
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or the model refused. */
RM_API uint32_t MAL_SetPortPhysicalProperties(uint32_t portTag, const MAL_PORT_PHYS_SETTINGS* settings);

/* Writes the target's "ETO" ("%d").
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null value.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model. */
RM_API uint32_t MAL_SetTargetProperties(uint32_t targetTag, const int32_t* eto);

/* Runs "ConfigureCHAP" of the "Authentication" group: method "One-Way
 * CHAP" or "Mutual CHAP" (any case); a secret given must have 12 to 16
 * characters. Names left empty keep the group's current ones; a secret
 * left empty is not sent (the model holds its own secret and shows only a
 * mask of it), so the model refuses a request without the secrets it needs.
 * Return: RM_STATUS_OK (0) configured.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another method or a secret of another length;
 *         the model is not asked.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the current settings
 *         could not be read, no action, or the model refused. */
RM_API uint32_t MAL_ConfigureCHAP(uint32_t authenticationTag, const MAL_AUTH_OPTIONS* auth);

/* Runs "DeleteCHAP" of the "Authentication" group.
 * Return: RM_STATUS_OK (0) deleted.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) no action, or it failed. */
RM_API uint32_t MAL_DeleteCHAP(uint32_t authenticationTag);

/* Applies the changed fields of `config` to the iSCSI function's
 * "Network" / "TCPIPConfiguration" (and its "IPv6Configuration") in a
 * fixed order: VLAN (restarting DHCP when it is on and the request leaves
 * it), DHCP, IPv4 gateway, address and mask, then, with IPv6 enabled, the
 * auto-assignment (all ones: left as it is), IPv6 gateway and the IPv6
 * addresses given (only those). Current values fill the member of an
 * IPv4 address and mask pair that was not given. Steps done stay done.
 * Return: RM_STATUS_OK (0) at least one change asked and applied.
 * Return: RM_STATUS_ERROR_BAD_PARAM_NAME (215) no change asked.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a DHCP field other than 0, 1 or all ones, or a
 *         gateway outside the address's subnet.
 * Return: RM_STATUS_ERROR_DHCP_NO_ADDRESS (121) DHCP was enabled but got no address; later steps not run.
 * Return: RM_STATUS_ERROR_DUPLICATE (120) the model found the address in use on the network: an
 *         IPv4 address is configured all the same, an IPv6 one is not; later steps not run.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the first step that
 *         failed; a DHCP restart that failed, its last enable's status. */
RM_API uint32_t MAL_SetTcpIpConfig(uint32_t iscsiFunctionTag, const MAL_TCPIP_CONFIG* config);

/* Restarts DHCP of the "TCPIPConfiguration" group when "DHCPEnabled"
 * reads "True": "DHCPDisable", then "DHCPEnable" (once more when it fails).
 * Return: RM_STATUS_OK (0) restarted, or nothing to restart (DHCP off,
 *         unreadable, no such actions, or the disable failed).
 * Return: RM_STATUS_ERROR_DHCP_NO_ADDRESS (121) enabled, but no address was acquired.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) DHCP was switched
 *         off and both enables failed: the second one's status. */
RM_API uint32_t Int_MAL_ToggleDHCP(uint32_t tcpipTag);

/* Adding operations. Addresses are sent as "%d.%d.%d.%d" or as eight
 * groups of four lower-case hexadecimal digits, MACs as xx-xx-xx-xx-xx-xx.
 * MAL_AddArpTableEntry refreshes the table first.
 * Return: RM_STATUS_OK (0) added.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record, or an address, MAC or gateway that is
 *         all 0 or all 0xFF (the route's mask is sent as given), a port of all ones; nothing added.
 * Return: RM_STATUS_ERROR_DUPLICATE (120) (portals) the portal exists.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or
 *         the model refused. */
RM_API uint32_t MAL_AddArpTableEntry(uint32_t iscsiFunctionTag, const MAL_ARP_TABLE_ENTRY* entry);
RM_API uint32_t MAL_AddRouteTableEntry(uint32_t iscsiFunctionTag, const MAL_ROUTE_TABLE_ENTRY* entry);
/* The server's IPv6 address is sent when its flags bit 0 is set, else its IPv4 address. */
RM_API uint32_t MAL_AddiSNSServer(uint32_t iscsiFunctionTag, const MAL_ISNS_SERVER* server);
RM_API uint32_t MAL_AddSendTargetPortal(uint32_t logicalHbaTag, const MAL_SEND_TARGET_PORTAL_ADDRESS* portal);

/* Adds a target by name and portal; its new group's tag into
 * `request->target_tag` (set to 0 first).
 * Return: RM_STATUS_OK (0) added (the tag is 0 when the model made no group).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) an empty name, an address all 0 or all 0xFF, or port 0.
 * Return: RM_STATUS_ERROR_DUPLICATE (120) a target of that name exists (add the portal to it instead).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) no action; or the
 *         model's own status of a refusal. */
RM_API uint32_t MAL_AddTarget(uint32_t logicalHbaTag, MAL_ADD_TARGET_REQUEST* request);

/* Deleting operations: the entry named by its group tag (as the readers
 * return it), by its instance number. MAL_DeleteArpTableEntry refreshes
 * the table first.
 * Return: RM_STATUS_OK (0) deleted.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) no entry has that tag; nothing run.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or
 *         the model refused. */
RM_API uint32_t MAL_DeleteArpTableEntry(uint32_t iscsiFunctionTag, uint32_t entryTag);
RM_API uint32_t MAL_DeleteRouteTableEntry(uint32_t iscsiFunctionTag, uint32_t entryTag);
RM_API uint32_t MAL_DeleteiSNSServer(uint32_t iscsiFunctionTag, uint32_t serverTag);
RM_API uint32_t MAL_DelSendTargetPortal(uint32_t logicalHbaTag, uint32_t portalTag);

/* Deletes a target of the initiator.
 * Return: the model's last status code of a deletion done: RM_STATUS_OK (0), or the warning the
 *         back end left.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) no target has that tag; nothing run.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing;
 *         or the model's own status of a refusal. */
RM_API uint32_t MAL_DelTarget(uint32_t logicalHbaTag, uint32_t targetTag);

/* Logs out the target's session.
 * Return: RM_STATUS_OK (0) logged out.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) no session has that tag; nothing run.
 * Return: 126, the model's code for an active boot session, which cannot be logged out here.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_TargetLogout(uint32_t targetTag, uint32_t sessionTag);

/* Discovery and other actions without parameters: the function's iSNS
 * servers through DHCP, a send-target portal's targets, the initiator's
 * available targets, a target's LUNs.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or
 *         the action failed. */
RM_API uint32_t MAL_DiscoveriSNSServers(uint32_t iscsiFunctionTag);
RM_API uint32_t MAL_DiscoverTargets(uint32_t portalTag);
RM_API uint32_t MAL_RefreshTargets(uint32_t logicalHbaTag);
RM_API uint32_t MAL_RescanLuns(uint32_t targetTag);

/* Pings an IPv4 (4 bytes) or IPv6 (16 bytes) address from the function.
 * Return: RM_STATUS_OK (0) answered.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null address, or one all 0 or all 0xFF.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or
 *         the ping failed. */
RM_API uint32_t MAL_Ping(uint32_t iscsiFunctionTag, const uint8_t* ipv4);
RM_API uint32_t MAL_PingIPv6(uint32_t iscsiFunctionTag, const uint8_t* ipv6);

/* Logs in to the target (never as a boot session), through the portal and
 * with the initiator name and ISID qualifier given.
 * Return: RM_STATUS_OK (0) logged in.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_AUTH_FAILED (206) the target refused the CHAP authentication or authorisation.
 * Return: RM_STATUS_ERROR_SESSION_EXISTS (201) a session to the target is open already.
 * Return: RM_STATUS_ERROR_TARGET_LOGIN_FAILED (98) any other refusal.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no "Login" action. */
RM_API uint32_t MAL_TargetLogin(uint32_t targetTag, const MAL_TARGET_LOGIN_REQUEST* request);

/* The tables are read afresh by their readers; `iscsiFunctionTag` is not read.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) always. */
RM_API uint32_t MAL_RefreshArpTable(uint32_t iscsiFunctionTag);
RM_API uint32_t MAL_RefreshRouteTable(uint32_t iscsiFunctionTag);

#ifdef __cplusplus
}
#endif

#endif
