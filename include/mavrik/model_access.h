/*
 * The model access layer: every call of the management library into the
 * property model, one at a time under one process-wide mutex, optionally
 * traced in the library log (LOG_MODE bit 0x80000) with every value and
 * parameter masked, and with the model's status mapped onto the library's
 * status codes. Also the typed readers of property texts, the address and
 * byte-string texts they share, the enumerators of group instances, the
 * records of converged ports, NIC functions, their child groups and their
 * virtual functions, the maintenance actions and dumps, and the records
 * of iSCSI initiators, functions, targets, portals, sessions and LUNs.
 *
 * MAL_VORI_Init runs once per process before any other call, MAL_VORI_Exit
 * once after the last.
 */
#ifndef MAVRIK_MODEL_ACCESS_H
#define MAVRIK_MODEL_ACCESS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Node kinds of a name look-up. */
enum { MAL_NODE_ANY = 0, MAL_NODE_GROUP = 1, MAL_NODE_PROPERTY = 2, MAL_NODE_ACTION = 3 };
enum {
  MAL_VALUE_SIZE = 256,        /* a value text, NUL included */
  MAL_PARAM_COUNT = 6,         /* texts of an action's parameter block */
  MAL_NEW_TAGS_SIZE = 4097,    /* words of an action's new-tags list */
  MAL_STATUS_TEXT_SIZE = 600,  /* the model's last status text */
  MAL_TAG_LIST_SIZE = 1024,    /* least capacity of an enumerator's list */
  MAL_BYTE_ARRAY_SIZE = 1536   /* most capacity of MAL_StrToByteArray */
};
/* First byte of an action parameter that is not given. */
#define MAL_PARAM_ABSENT 0xFF

/* Starts the property model and reads its service and hierarchy version
 * texts into the two 256-byte buffers.
 * Return: RM_STATUS_OK (0) started, both texts written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process is building the model.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure to start or to read a version. */
RM_API uint32_t MAL_VORI_Init(char* serviceVersion, char* hierarchyVersion);

/* Stops the property model and destroys the mutex.
 * Return: RM_STATUS_OK (0) stopped.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the model reported a failure. */
RM_API uint32_t MAL_VORI_Exit(void);

/* The tag of the child `name` of `parentTag` of kind `kind` (0 to 3) into `tag`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any failure. */
RM_API uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind);

/* The value text of a property into `value` (`size` bytes; callers pass 256).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size);

/* Writes the value text `value` (`length` characters) of a property.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_set_property_val(uint32_t parentTag, uint32_t propertyTag, const char* value, uint32_t length);

/* The instance numbers of group `name` under `parentTag` into `instances`
 * (1,024 entries) and their number into `count`.
 * Return: RM_STATUS_OK (0) listed (count 0 when there is none).
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any failure. */
RM_API uint32_t MAL_get_valid_instances(uint32_t parentTag, const char* name, uint32_t* instances, uint32_t* count);

/* Has the model re-read a group from its adapter.
 * Return: RM_STATUS_OK (0) refreshed.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_refresh_group(uint32_t groupTag);

/* Runs an action on a context group with six 256-byte parameters (first
 * byte 0xFF: not given); the tags of groups it makes go to `newTags`
 * (4,097 words, cleared by the caller).
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: the model's own status when `rawStatus` is not 0, else
 *         RM_STATUS_ERROR_MAL_OR_VORI (114), for any other failure. */
RM_API uint32_t MAL_do_action(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE],
                              uint32_t* newTags, uint32_t rawStatus);

/* As MAL_do_action, and the model's last status code and text (600 bytes)
 * of that action into `code` and `text`, whatever its outcome.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: the model's own status for any other failure. */
RM_API uint32_t MAL_do_action_with_status(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE],
                                          uint32_t* newTags, int32_t* code, char* text);

/* The model's last status code and text (600 bytes).
 * Return: the model call's own result, unmapped (RM_STATUS_OK (0) in practice). */
RM_API uint32_t MAL_get_last_status(int32_t* code, char* text);

/* Reads (and, with tracing on, logs) the model's last status when `status` is not 0.
 * Return: `status` unchanged. */
RM_API uint32_t MAL_ProcessVORIStatus(uint32_t status);

/* Take and release the layer's mutex around one direct model call.
 * Return: the result of the pthread call (0 on success). */
RM_API uint32_t MAL_EnterCriticalSection(void);
RM_API uint32_t MAL_LeaveCriticalSection(void);

/* One entry of a reader's list: a property name, the caller's field and
 * its width in bytes (used by the string reader). */
typedef struct MAL_PROP_ENTRY {
  const char* name;
  void* field;
  uint32_t width;
} MAL_PROP_ENTRY;

/* An IPv6 field of the IPv6 reader: the address, then its text. */
typedef struct MAL_IPV6_FIELD {
  uint8_t address[16];
  char text[64];
} MAL_IPV6_FIELD;

/* The typed readers: each reads the `count` entries of `entries` of the
 * group `groupTag` into their fields.
 * Return: RM_STATUS_OK (0) every reported entry read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) an entry met a busy adapter; later fields untouched.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the last reported entry that could not be read.
 * Return: RM_STATUS_ERROR (1) (MAC reader only) a text of fewer than six parts. */
RM_API uint32_t MAL_GetBoolProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIntProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetInt64Properties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetHexProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetHex64Properties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIpAddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIpV6AddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetMacAddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetStringProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);

/* Return: 1 when `text` reads as an IPv4 address, else 0 (also for null). */
RM_API uint32_t IsIpv4(const char* text);
/* Return: 1 when every byte (4, or 16) is 0, else 0. */
RM_API uint32_t isIpAddressAllZeros(const uint8_t* address);
RM_API uint32_t isIpv6AddressAllZeros(const uint8_t* address);
/* Return: 0 when every byte (4, 16 or 6) is 0 or every byte is 0xFF, else 1. */
RM_API uint32_t isNewIpAddress(const uint8_t* address);
RM_API uint32_t isNewIpv6Address(const uint8_t* address);
RM_API uint32_t isNewMacAddress(const uint8_t* address);
/* Writes the 16-byte address as eight groups of four hex digits into
 * `text` (at least 40 bytes).
 * Return: none. */
RM_API void Ipv6AddressToString(const uint8_t* address, char* text);
/* Parses an IPv6 text (altered in place) into 16 bytes; an unusable text gives all zero.
 * Return: none. */
RM_API void MAL_IPv6_StrToBin(char* text, uint8_t* address);
/* Turns a hexadecimal text into bytes; `length` holds the capacity on
 * entry (at most 1,536) and the byte count on return.
 * Return: RM_STATUS_OK (0) converted.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument or a capacity over 1,536.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) more bytes than the capacity; `length` holds the count, nothing converted. */
RM_API uint32_t MAL_StrToByteArray(uint8_t* bytes, const char* text, uint32_t* length);

/* The enumerators: the tags of every instance of one group under a parent
 * into `tags`, their number into `count`, which holds the list's capacity
 * (at least 1,024) on entry. The kinds: MAL_EnumerateHbas 0
 * "PortDiscoveryAndConfiguration", 1 "NICPhysicalHBA", 2
 * "iSCSIPhysicalHBA", 3 "LogicalHBA"; MAL_EnumerateTargetSubGroup 0
 * "TargetPortal", 1 "Session", 2 "LUN". MAL_EnumeratePMPorts lists the
 * ports of `profileGroup` ("ActiveProfile" or "ConfiguredProfile").
 * Return: RM_STATUS_OK (0) listed (count 0 when there is none).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_INSUFFICIENT_BUFF (29) a capacity below 1,024; nothing read, count unchanged.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) an unknown kind.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed; count holds the number of instances and
 *         the entries from the failing one on still hold instance numbers. */
RM_API uint32_t MAL_EnumerateVortigens(uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateHbas(uint32_t controller, uint32_t kind, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateTargets(uint32_t logicalHba, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateTargetSubGroup(uint32_t target, uint32_t kind, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateSendTargetPortals(uint32_t logicalHba, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateExtFatModules(uint32_t controller, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateChannels(uint32_t port, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateProfiles(uint32_t controller, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateProtocols(uint32_t profile, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumeratePMPorts(uint32_t controller, const char* profileGroup, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumeratePMPortFunctions(uint32_t profilePort, uint32_t* count, uint32_t* tags);

/* The instance number of the group `groupTag` among the instances of
 * `group` under `parent` into `instance`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) no instance of that group has the tag.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed. */
RM_API uint32_t MAL_TagToInstance(uint32_t parent, const char* group, uint32_t groupTag, uint32_t* instance);

/* A MAC address passed by value. */
typedef struct MAL_MAC_ADDRESS {
  uint8_t bytes[6];
} MAL_MAC_ADDRESS;

/* The child groups of a NIC or iSCSI function. Texts are NUL-terminated
 * and cut to their width less one; a u32 flag holds 1, 0, or 2 when it
 * could not be read. */

/* Group "PCI", every field read as hexadecimal (0 when missing). */
typedef struct MAL_PCI_PROPERTIES {
  uint32_t vendor_id;
  uint32_t device_id;
  uint32_t subsys_device_id;
  uint32_t subsys_vendor_id;
  uint32_t domain;
  uint32_t bus;
  uint32_t device;
  uint32_t function;
} MAL_PCI_PROPERTIES;

/* Group "Driver". */
typedef struct MAL_DRIVER_PROPERTIES {
  char name[32];
  char version[32];
} MAL_DRIVER_PROPERTIES;

/* Group "vNIC". */
typedef struct MAL_VNIC_PROPERTIES {
  uint32_t enabled;
  char name[32];
  int32_t outer_vlan_id;
  int32_t min_bandwidth;
  int32_t max_bandwidth;
} MAL_VNIC_PROPERTIES;

/* Group "CIM". */
typedef struct MAL_CIM_PROPERTIES {
  char capabilities[MAL_VALUE_SIZE];
  char enabled_capabilities[MAL_VALUE_SIZE];
  char link_technology[MAL_VALUE_SIZE];
  char protocol_if_type[MAL_VALUE_SIZE];
} MAL_CIM_PROPERTIES;

/* Group "NetworkBootConfiguration"; unread: empty texts, state 2, VLAN id
 * and priority -1, address six 0xFF bytes. */
typedef struct MAL_NETBOOT_PROPERTIES {
  char available_methods[128];
  char method[16];
  uint32_t state;
  int32_t vlan_id;
  int32_t vlan_priority;
  uint8_t volatile_mac[6];
} MAL_NETBOOT_PROPERTIES;

/* Bytes of a transceiver page and of a function's PCI configuration space. */
enum { MAL_TRANSCEIVER_PAGE_BYTES = 256, MAL_TRANSCEIVER_PAGE_WORDS = 64, MAL_PCI_CONFIG_BYTES = 256 };

/* A converged port, group "PortDiscoveryAndConfiguration" (688 bytes); the
 * pages hold the transceiver dump's 64 words in host order. */
typedef struct MAL_PORT_PROPERTIES {
  uint32_t beacon_state;
  int32_t port_number;
  uint32_t port_state;
  char physical_link_status[32];
  char port_name[32];
  uint8_t page_a0[MAL_TRANSCEIVER_PAGE_BYTES];
  uint8_t page_a2[MAL_TRANSCEIVER_PAGE_BYTES];
  char fcoe_wwpn[32];
  char interface_type[32];
  uint32_t phy_type;
  char fcoe_link_speed[32];
} MAL_PORT_PROPERTIES;

/* A NIC function, group "NICPhysicalHBA" and its child groups. */
typedef struct MAL_NIC_PHYS_PROPERTIES {
  MAL_PCI_PROPERTIES pci;
  uint8_t mac[6];
  uint8_t permanent_mac[6];
  MAL_DRIVER_PROPERTIES driver;
  MAL_CIM_PROPERTIES cim;
  MAL_VNIC_PROPERTIES vnic;
  MAL_NETBOOT_PROPERTIES netboot;
  int32_t port_number;
  int32_t min_bits_per_second;
  int32_t max_bits_per_second;
  int32_t max_mtu;
  int32_t mtu;
  char if_name[32];
  char logical_link_status[32];
  uint8_t pci_config[MAL_PCI_CONFIG_BYTES];
  char port_speed[32];
  uint32_t sriov_state;
  uint32_t vepa_state;
  uint32_t is_vf;
  uint32_t roce_enabled;
  uint8_t factory_default_mac[6];
} MAL_NIC_PHYS_PROPERTIES;

/* The PHY speed settings of a port; mode 1 default, 2 auto-negotiate, 3 force. */
enum { MAL_SPEED_MODE_DEFAULT = 1, MAL_SPEED_MODE_AUTO_NEGOTIATE = 2, MAL_SPEED_MODE_FORCE = 3 };
typedef struct MAL_PHY_PORT_SPEED_SETTINGS {
  char an_speeds_supported[MAL_VALUE_SIZE];
  char force_speeds_supported[MAL_VALUE_SIZE];
  char configured_speed[MAL_VALUE_SIZE];
  uint32_t mode;
  int32_t dac_cable_length;
} MAL_PHY_PORT_SPEED_SETTINGS;

/* The virtual functions of a NIC function: `count` holds the capacity on
 * entry and the number listed on return; the caller's record holds
 * offsetof(MAL_SRIOV_VF_LIST, mac) + 6 x capacity bytes. */
typedef struct MAL_SRIOV_VF_LIST {
  uint32_t count;
  uint8_t mac[1][6];
} MAL_SRIOV_VF_LIST;

/* One virtual function; the three flag bytes are set to 0. */
typedef struct MAL_SRIOV_VF_PROPERTIES {
  int32_t vlan_id;
  uint8_t flag1;
  char link_status[32];
  uint8_t flag2;
  int32_t tx_rate;
  uint8_t flag3;
} MAL_SRIOV_VF_PROPERTIES;

/* The function sub-group readers: the child group of `functionTag` read
 * into the record.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group is missing, or a property could not be read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy; later fields untouched. */
RM_API uint32_t MAL_GetGroup_PCI(uint32_t functionTag, MAL_PCI_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_Driver(uint32_t functionTag, MAL_DRIVER_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_Cim(uint32_t functionTag, MAL_CIM_PROPERTIES* properties);
/* As above; the record is cleared first, and a vNIC that reads as disabled
 * keeps an empty name and zero numbers (0). */
RM_API uint32_t MAL_GetGroup_vNIC(uint32_t functionTag, MAL_VNIC_PROPERTIES* properties);
/* As above; a missing group or property leaves the record's unread values.
 * Return: RM_STATUS_OK (0), or RM_STATUS_ERROR_MAL_OR_VORI (114) for a missing group, else the
 *         status of the last step that failed. */
RM_API uint32_t MAL_GetGroup_NetworkBootConfiguration(uint32_t functionTag, MAL_NETBOOT_PROPERTIES* properties);

/* Maintenance actions. Each runs its action with a cleared parameter block.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or action is missing, or the action failed.
 * MAL_ClearEventLog refreshes the log first and clears nothing when that fails. */
RM_API uint32_t MAL_ClearEventLog(uint32_t controllerTag);
RM_API uint32_t MAL_ClearFatData(uint32_t controllerTag);
RM_API uint32_t MAL_EraseConfiguration(uint32_t iscsiFunctionTag);

/* Writes the firmware image file `path` to the controller.
 * Return: the model's last status code: RM_STATUS_OK (0) written, or the backend's code (55: written, a
 *         reboot is needed); 55 as well when the write succeeded and its status could not be read.
 * Return: MAL_do_action_with_status's status (64, or the model's own failure) when the action failed
 *         without a status code of its own.
 * Return: 0xFFFFFFFF the action failed and its status could not be read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null path; RM_STATUS_ERROR_MAL_OR_VORI (114) no action. */
RM_API uint32_t MAL_UpgradeFlash(uint32_t controllerTag, const char* path);

/* The 256 bytes of a function's PCI configuration space, by its "PCI"
 * group's action `actionName` ("DumpNICPCIConfigRegion",
 * "DumpiSCSIPCIConfigRegion"), in four blocks of 64; bytes the dump text
 * does not give keep what the buffer held.
 * Return: RM_STATUS_OK (0) four blocks read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: the first failure of a look-up, a run (64, 114) or a status read; earlier blocks stay. */
RM_API uint32_t MAL_Dump_PciConfigRegion(uint32_t functionTag, const char* actionName, uint8_t* buffer);

/* The 64 words of transceiver page `page` ("A0" or "A2") of a port into
 * `words`; words the dump text does not give keep what they held.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: the failure of the look-up, the run (64, 114) or the status read. */
RM_API uint32_t MAL_Dump_Transceiver(uint32_t portTag, const char* page, uint32_t* words);

/* Writes the property model's debug level ("%d" into ROOT's "VORIDebugLevel").
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) missing, or a value the model refuses. */
RM_API uint32_t MAL_SetVoriDebugLevel(int32_t level);

/* The port's own properties; what cannot be read keeps its missing value.
 * Return: RM_STATUS_OK (0) always for a record.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record. */
RM_API uint32_t MAL_GetGroup_PortDiscoveryAndConfiguration(uint32_t portTag, MAL_PORT_PROPERTIES* properties);

/* As above, then the transceiver pages "A0" and "A2".
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: the status of the first page dump that failed. */
RM_API uint32_t MAL_GetPortPhysicalProperties(uint32_t portTag, MAL_PORT_PROPERTIES* properties);

/* The port's "PhysicalLinkStatus" text into `text` (256 bytes; left as it
 * was when unread) and its state: 0 disabled, 1 enabled, 2 not supported.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy reading the state.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no "PortState", it cannot be read, or an unknown state text. */
RM_API uint32_t MAL_GetPhysicalLinkStatus(uint32_t portTag, char* text, uint32_t* portState);

/* The NIC function's "LogicalLinkStatus" text into `text` (256 bytes).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no such property (text unchanged).
 * Return: the read's status (64, 114) when it failed; the text is then "n/a". */
RM_API uint32_t MAL_GetLogicalLinkStatus(uint32_t nicTag, char* text);

/* The NIC function's own properties (MAL_GetGroup_NicPhysicalHBA), the whole
 * record (MAL_GetNicPhysicalProperties), or its own properties and PCI
 * identity (MAL_GetNicPhysicalPropertiesForDiscovery). What cannot be read
 * keeps its missing value.
 * Return: RM_STATUS_OK (0) always for a record; the PCI reader's result for the discovery form.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record. */
RM_API uint32_t MAL_GetGroup_NicPhysicalHBA(uint32_t nicTag, MAL_NIC_PHYS_PROPERTIES* properties);
RM_API uint32_t MAL_GetNicPhysicalProperties(uint32_t nicTag, MAL_NIC_PHYS_PROPERTIES* properties);
RM_API uint32_t MAL_GetNicPhysicalPropertiesForDiscovery(uint32_t nicTag, MAL_NIC_PHYS_PROPERTIES* properties);

/* The port's PHY speed settings.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the configured speed reads "n/a".
 * Return: a reader's failure (64, 114). */
RM_API uint32_t MAL_GetPhyPortSpeedSettings(uint32_t portTag, MAL_PHY_PORT_SPEED_SETTINGS* settings);

/* Sets the port's speed (`speed` may be null or empty), mode (1 to 3) and
 * DAC cable length (negative: not given).
 * Return: RM_STATUS_OK (0) set, or the settings were already so.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) another mode; nothing run.
 * Return: RM_STATUS_ERROR_INVALID_SPEED_PARAMS (432), RM_STATUS_ERROR_SET_PORT_SPEED (433),
 *         RM_STATUS_ERROR_CABLE_LENGTH_REQUIRED (431), RM_STATUS_ERROR_SPEED_REQUIRED (430),
 *         RM_STATUS_ERROR_HW_NOT_SUPPORTED (248), RM_STATUS_ERROR_PORT_SPEED_NOT_SUPPORTED (434):
 *         the model's reason for a refusal.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy, with no reason to be read.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no action, or any other refusal. */
RM_API uint32_t MAL_SetPhyPortSpeedSettings(uint32_t portTag, const char* speed, uint32_t mode, int8_t cableLength);

/* The MAC addresses of the NIC function's virtual functions.
 * Return: RM_STATUS_OK (0) listed.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null list.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) the capacity is too small; `count` holds the number needed.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model; count 0
 *         when the listing or an address failed. */
RM_API uint32_t MAL_EnumNIC_SRIOV_VFs(uint32_t nicTag, MAL_SRIOV_VF_LIST* list);

/* The group tag of the NIC function's virtual function of address `mac` (0 when none).
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null tag.
 * Return: RM_STATUS_ERROR_VF_NOT_FOUND (260) no virtual function has that address.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the list cannot be read. */
RM_API uint32_t MAL_GetNICLogicalHbaTag(uint32_t nicTag, MAL_MAC_ADDRESS mac, uint32_t* vfTag);

/* The properties of the NIC function's virtual function of address `mac`;
 * an unread link status is "Unknown", an unread VLAN id -1 and rate 0.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: the failure of the refresh (64, 114) or of the search (260, 114).
 * Return: the integer reader's failure (64, 114). */
RM_API uint32_t MAL_GetNIC_SRIOV_VFProps(uint32_t nicTag, MAL_MAC_ADDRESS mac, MAL_SRIOV_VF_PROPERTIES* properties);

/* Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) always. */
RM_API uint32_t MAL_SetNIC_SRIOV_VFProps(uint32_t nicTag, MAL_MAC_ADDRESS mac, MAL_SRIOV_VF_PROPERTIES* properties);

/* iSCSI records. Texts are NUL-terminated and cut to their width less
 * one; a missing text reads empty and a missing number 0. The secret
 * fields hold what the model answers for them (a mask, never a secret). */

/* Login options of a "...LoginOptions" group, texts as the model gives them. */
typedef struct MAL_LOGIN_OPTIONS {
  char initial_r2t[16];
  char immediate_data[16];
  char header_digest[32];
  char data_digest[32];
} MAL_LOGIN_OPTIONS;

/* The CHAP settings of an "Authentication" group. */
typedef struct MAL_AUTH_OPTIONS {
  char method[MAL_VALUE_SIZE];
  char initiator_chap_name[MAL_VALUE_SIZE];
  char initiator_secret[20];
  char target_chap_name[MAL_VALUE_SIZE];
  char target_secret[20];
} MAL_AUTH_OPTIONS;

/* Group "InitiatorDefaultLoginOptions". */
typedef struct MAL_DEFAULT_LOGIN_OPTIONS {
  MAL_LOGIN_OPTIONS options;
  int32_t max_connections;
  int32_t max_outstanding_r2t;
  int32_t first_burst_length;
  int32_t max_burst_length;
  int32_t default_time2wait;
  int32_t default_time2retain;
  int32_t error_recovery_level;
  int32_t data_pdu_in_order;
  int32_t data_sequence_in_order;
  int32_t max_recv_data_segment_length;
} MAL_DEFAULT_LOGIN_OPTIONS;

/* Group "iSCSIQoS". */
typedef struct MAL_ISCSI_QOS {
  int32_t min_bits_per_second;
  int32_t max_bits_per_second;
  int32_t max_bytes_per_second;
  int32_t max_ios_per_second;
} MAL_ISCSI_QOS;

/* An iSCSI initiator, group "LogicalHBA"; the default name stays as the
 * caller set it. */
typedef struct MAL_ISCSI_LOGICAL_PROPERTIES {
  char initiator_name[224];
  char initiator_alias[32];
  char default_name[224];
  MAL_DEFAULT_LOGIN_OPTIONS default_login;
  MAL_LOGIN_OPTIONS login;
  MAL_AUTH_OPTIONS auth;
  MAL_ISCSI_QOS qos;
  uint32_t enabled;
} MAL_ISCSI_LOGICAL_PROPERTIES;

/* An iSCSI function, group "iSCSIPhysicalHBA"; default ETO and LDTO are
 * -1 when they read "N/A". */
typedef struct MAL_ISCSI_PHYS_PROPERTIES {
  MAL_PCI_PROPERTIES pci;
  MAL_DRIVER_PROPERTIES driver;
  MAL_VNIC_PROPERTIES vnic;
  int32_t default_eto;
  int32_t ldto;
  int32_t max_cdb_length;
  int32_t port_number;
  uint32_t bios_enabled;
  uint8_t pci_config[MAL_PCI_CONFIG_BYTES];
} MAL_ISCSI_PHYS_PROPERTIES;

/* Group "iSCSIStatistics" of an initiator: 22 counters, then five texts. */
typedef struct MAL_ISCSI_STATISTICS {
  int32_t last_failure_time;
  int32_t login_accept_rsps;
  int32_t login_auth_fail_rsps;
  int32_t login_auth_fails;
  int32_t login_failures;
  int32_t login_nego_fails;
  int32_t login_other_fail_rsps;
  int32_t login_redirect_rsps;
  int32_t logout_normals;
  int32_t logout_others;
  int32_t node_count;
  int32_t node_roles;
  int32_t portal_count;
  int32_t portal_protocol;
  int32_t portal_role;
  int32_t portal_tag;
  int32_t port_row_status;
  int32_t session_connection_timeout;
  int32_t session_count;
  int32_t session_digest_errors;
  int32_t session_failure_count;
  int32_t session_format_errors;
  char last_failure_type[MAL_VALUE_SIZE];
  char last_session_failure_type[MAL_VALUE_SIZE];
  char last_session_rmt_node_name[224];
  char last_tgt_failure_addr[MAL_VALUE_SIZE];
  char last_tgt_failure_name[224];
} MAL_ISCSI_STATISTICS;

/* The login-option and CHAP readers. MAL_GetGroup_LoginOptions reads the
 * group `prefix` + "LoginOptions" ("Initiator", "InitiatorDefault",
 * "Target", "SendTargetPortal") of `parentTag`.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group is missing, or a text could not be read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy; later fields untouched. */
RM_API uint32_t MAL_GetGroup_LoginOptions(uint32_t parentTag, const char* prefix, MAL_LOGIN_OPTIONS* options);
RM_API uint32_t MAL_GetGroup_Authentication(uint32_t authenticationTag, MAL_AUTH_OPTIONS* auth);

/* The initiator's groups under the LogicalHBA `logicalHba`: the ten
 * numbers of the default login options, the name and alias, the QoS
 * limits, the statistics (texts first; a failure there returns).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group is missing, or a value could not be read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy; later fields untouched. */
RM_API uint32_t MAL_GetGroup_InitiatorDefaultLoginOptions(uint32_t logicalHba, MAL_DEFAULT_LOGIN_OPTIONS* options);
RM_API uint32_t MAL_GetGroup_InitiatoriSCSIName(uint32_t logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_iSCSIQoS(uint32_t logicalHba, MAL_ISCSI_QOS* qos);
RM_API uint32_t MAL_GetGroup_iSCSIStatistics(uint32_t logicalHba, MAL_ISCSI_STATISTICS* statistics);
RM_API uint32_t MAL_GetiSCSIStatistics(uint32_t logicalHba, MAL_ISCSI_STATISTICS* statistics);

/* The initiator's record: "Enabled", the CHAP settings, the default login
 * options, name and alias, the QoS limits (all 0 when they cannot be
 * read, which is no failure), then the login options of
 * "InitiatorLoginOptions" and the texts of "InitiatorDefaultLoginOptions".
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the first step that failed (a missing
 *         "InitiatorLoginOptions" stops it after "Enabled"); later fields untouched.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy. */
RM_API uint32_t MAL_GetiSCSILogicalProperties(uint32_t logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties);

/* The iSCSI function's own properties (MAL_GetGroup_iSCSIPhysicalHBA), or
 * those, its driver, PCI identity, vNIC (enabled 0 when there is none) and
 * PCI configuration space (MAL_GetiSCSIPhysicalProperties).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that
 *         failed; for the whole record, at last the PCI configuration dump's. */
RM_API uint32_t MAL_GetGroup_iSCSIPhysicalHBA(uint32_t iscsiFunction, MAL_ISCSI_PHYS_PROPERTIES* properties);
RM_API uint32_t MAL_GetiSCSIPhysicalProperties(uint32_t iscsiFunction, MAL_ISCSI_PHYS_PROPERTIES* properties);

/* An address of a portal or connection; bit 0 of the enclosing record's
 * flags says it is IPv6, and its text is then always made from the bytes. */
enum { MAL_ADDRESS_IPV6 = 0x01 };
typedef struct MAL_IP_ADDRESS {
  uint8_t ipv4[4];
  uint8_t ipv6[16];
  char ipv6_text[64];
} MAL_IP_ADDRESS;

/* A portal of a target, group "TargetPortal". */
typedef struct MAL_TARGET_PORTAL_PROPERTIES {
  MAL_IP_ADDRESS address;
  int32_t port_number;
  int32_t portal_group_tag;
  uint8_t flags;
} MAL_TARGET_PORTAL_PROPERTIES;

/* Most portals of a target's record; least capacity and most entries of a
 * send-target portal list. */
enum { MAL_TARGET_PORTALS = 64, MAL_SEND_TARGET_PORTALS_LEAST = 64, MAL_SEND_TARGET_PORTALS = 128 };

/* A target, group "Target"; ETO 268,435,455 when it reads "N/A". */
typedef struct MAL_TARGET_PROPERTIES {
  MAL_TARGET_PORTAL_PROPERTIES portals[MAL_TARGET_PORTALS];
  MAL_LOGIN_OPTIONS login;
  MAL_AUTH_OPTIONS auth;
  char name[MAL_VALUE_SIZE];
  char alias[MAL_VALUE_SIZE];
  int32_t eto;
} MAL_TARGET_PROPERTIES;

/* A send-target portal, group "SendTargetPortal"; `persistent` stays as
 * the caller set it. */
typedef struct MAL_SEND_TARGET_PORTAL_PROPERTIES {
  MAL_IP_ADDRESS address;
  uint8_t flags;
  uint8_t port_mac[6];
  int32_t port_number;
  uint32_t persistent;
} MAL_SEND_TARGET_PORTAL_PROPERTIES;

/* The login options and CHAP settings of a send-target portal. */
typedef struct MAL_STP_OPTIONS {
  MAL_LOGIN_OPTIONS login;
  MAL_AUTH_OPTIONS auth;
} MAL_STP_OPTIONS;

/* Group "SessionNegotiatedLoginOptions". */
typedef struct MAL_SESSION_LOGIN_OPTIONS {
  char initial_r2t[16];
  char immediate_data[16];
  int32_t max_connections;
  int32_t max_outstanding_r2t;
  int32_t first_burst_length;
  int32_t max_burst_length;
  int32_t default_time2wait;
  int32_t default_time2retain;
  int32_t error_recovery_level;
  int32_t data_pdu_in_order;
  int32_t data_sequence_in_order;
} MAL_SESSION_LOGIN_OPTIONS;

/* Group "iSCSISessionStatistics". */
typedef struct MAL_SESSION_STATISTICS {
  int32_t cmd_pdus;
  int32_t rsp_pdus;
  int32_t tx_data_octets_high;
  int32_t rx_data_octets_high;
  int32_t digest_errors;
  int32_t cxn_timeout_errors;
  char direction[MAL_VALUE_SIZE];
  char target_alias[MAL_VALUE_SIZE];
} MAL_SESSION_STATISTICS;

/* A session's connection, group "Connection0" and its
 * "ConnectionNegotiatedLoginOptions"; flags bit 0: the three addresses are IPv6. */
typedef struct MAL_CONNECTION_PROPERTIES {
  int32_t max_send_data_segment_length;
  int32_t tcp_mss;
  char auth_method[32];
  char data_digest[32];
  char header_digest[32];
  MAL_IP_ADDRESS source;
  MAL_IP_ADDRESS destination;
  MAL_IP_ADDRESS redirected_destination;
  int32_t connection_id;
  int32_t source_port;
  int32_t destination_port;
  int32_t redirected_destination_port;
  char status[32];
  uint8_t flags;
} MAL_CONNECTION_PROPERTIES;

/* Connection slots of a session's record; only the first is filled. */
enum { MAL_SESSION_CONNECTIONS = 4 };

/* A session, group "Session". The reserved words keep the 64-bit ISID
 * and the record's size the same on 32- and 64-bit builds. */
typedef struct MAL_SESSION_PROPERTIES {
  MAL_SESSION_LOGIN_OPTIONS login;
  MAL_SESSION_STATISTICS statistics;
  MAL_CONNECTION_PROPERTIES connections[MAL_SESSION_CONNECTIONS];
  uint32_t reserved0;
  uint64_t isid;
  uint32_t isid_qualifier;
  int32_t tsih;
  char initiator_name[224];
  char status[32];
  char iscsi_boot[16];
  uint32_t persistent;
  uint32_t reserved1;
} MAL_SESSION_PROPERTIES;

/* A LUN, group "LUN"; "LUNSize" and "BlockSize" read "Not Available" when
 * unreadable. */
typedef struct MAL_LUN_PROPERTIES {
  uint32_t lun_type;
  char lun_number[MAL_VALUE_SIZE];
  char lun_size[MAL_VALUE_SIZE];
  char block_size[MAL_VALUE_SIZE];
  char vendor_name[MAL_VALUE_SIZE];
  char model_number[MAL_VALUE_SIZE];
  char serial_number[MAL_VALUE_SIZE];
} MAL_LUN_PROPERTIES;

/* The target's record: alias (empty when unreadable, which is no
 * failure), name and ETO; its login options and CHAP settings; then its
 * first 64 portals into the slots from 0 on (later slots stay as the
 * caller set them). MAL_GetGroup_Target reads the first three only.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that
 *         failed; later parts of the record stay as the caller set them. */
RM_API uint32_t MAL_GetTargetProperties(uint32_t targetTag, MAL_TARGET_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_Target(uint32_t targetTag, MAL_TARGET_PROPERTIES* properties);

/* One target portal: port number and group tag, then the address.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) a reader failed. */
RM_API uint32_t MAL_GetGroup_TargetPortal(uint32_t portalTag, MAL_TARGET_PORTAL_PROPERTIES* properties);

/* The initiator's send-target portals into `portals`, whose capacity is
 * `count` on entry: at most the smaller of it and 128 are read, and
 * `count` holds their number on return.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_INSUFFICIENT_BUFF (29) a capacity below 64; nothing read.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR (1)
 *         the listing, or the first portal that failed. */
RM_API uint32_t MAL_GetSendTargetPortals(uint32_t logicalHba, uint32_t* count,
                                         MAL_SEND_TARGET_PORTAL_PROPERTIES* portals);

/* One send-target portal: port number, address, then port MAC address.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) a reader failed.
 * Return: RM_STATUS_ERROR (1) a MAC text of fewer than six parts. */
RM_API uint32_t MAL_GetGroup_SendTargetPortal(uint32_t portalTag, MAL_SEND_TARGET_PORTAL_PROPERTIES* properties);

/* The CHAP settings, then the login options, of a send-target portal.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that failed. */
RM_API uint32_t MAL_GetSendTargetPortalProperties(uint32_t portalTag, MAL_STP_OPTIONS* options);

/* The session's record: its own properties ("N/A" TSIH reads 0), its
 * negotiated login options, its statistics (unreadable values there are
 * no failure), then connection slot 0 and its negotiated options. The
 * group readers fill their part of it.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group is missing ("Connection0" among them) or a value
 *         could not be read; later parts stay as the caller set them.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy. */
RM_API uint32_t MAL_GetSessionProperties(uint32_t sessionTag, MAL_SESSION_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_Session(uint32_t sessionTag, MAL_SESSION_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_SessionNegotiatedLoginOptions(uint32_t sessionTag, MAL_SESSION_LOGIN_OPTIONS* options);
RM_API uint32_t MAL_GetGroup_iSCSISessionStatistics(uint32_t sessionTag, MAL_SESSION_STATISTICS* statistics);
RM_API uint32_t MAL_GetGroup_Connection(uint32_t sessionTag, MAL_CONNECTION_PROPERTIES* connection);
RM_API uint32_t MAL_GetGroup_ConnectionNegotiatedLoginOptions(uint32_t sessionTag,
                                                              MAL_CONNECTION_PROPERTIES* connection);

/* A LUN's record: the texts, then its type as hexadecimal.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) a reader failed. */
RM_API uint32_t MAL_GetLunProperties(uint32_t lunTag, MAL_LUN_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_LUN(uint32_t lunTag, MAL_LUN_PROPERTIES* properties);

/* Adds a portal (its address, flags and port number) to the target.
 * Return: RM_STATUS_OK (0) added.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) port number 0; nothing run.
 * Return: RM_STATUS_ERROR_DUPLICATE (120) the target has that portal already.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) no such action, or
 *         another failure. */
RM_API uint32_t MAL_AddTargetPortalToTarget(uint32_t targetTag, const MAL_TARGET_PORTAL_PROPERTIES* portal);

/* Marks the session as the boot session (1) or not (0).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another value; the model is not asked.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) from the model. */
RM_API uint32_t MAL_SetSession_iSCSIBoot(uint32_t sessionTag, uint32_t value);

/* The network side of an iSCSI function: groups "Network" /
 * "TCPIPConfiguration" (with "IPv6Configuration", "ARPTable",
 * "RouteTable") and "NICConfiguration", and the function's "iSNS". */

/* The TCP/IP settings; IPv6 enabled is 0 when "IPv6State" reads "N/A"
 * (the four IPv6 fields then stay as the caller set them), auto-assign 1
 * when it reads "AutoAssign". */
typedef struct MAL_TCPIP_CONFIG {
  uint8_t initiator_ip[4];
  uint8_t subnet_mask[4];
  uint8_t default_gateway[4];
  MAL_IPV6_FIELD link_local;
  MAL_IPV6_FIELD routable1;
  MAL_IPV6_FIELD routable2;
  MAL_IPV6_FIELD default_ipv6_gateway;
  uint32_t ipv6_enabled;
  uint32_t ipv6_auto_assign;
  uint32_t vlan_enabled;
  int32_t vlan_id;
  int32_t vlan_priority;
  uint32_t dhcp_enabled;
} MAL_TCPIP_CONFIG;

/* Group "NICConfiguration"; the permanent address is the current one when
 * it cannot be read; unread link status "n/a", speeds "Not Available". */
typedef struct MAL_NIC_CONFIG_PROPERTIES {
  uint8_t mac[6];
  uint8_t permanent_mac[6];
  int32_t active_port;
  int32_t max_mtu;
  char logical_link_status[32];
  char port_speed[32];
  char max_port_speed[32];
} MAL_NIC_CONFIG_PROPERTIES;

/* Entries of a table read; servers of the iSNS record. */
enum { MAL_TABLE_ENTRIES = 64, MAL_ISNS_SERVERS = 4 };

/* One "ARPTableEntry" group, and its tag. */
typedef struct MAL_ARP_TABLE_ENTRY {
  uint8_t ip[4];
  uint8_t mac[6];
  uint32_t tag;
} MAL_ARP_TABLE_ENTRY;

/* One "RouteTableEntry" group, and its tag. */
typedef struct MAL_ROUTE_TABLE_ENTRY {
  uint8_t destination[4];
  uint8_t subnet_mask[4];
  uint8_t gateway[4];
  uint32_t tag;
} MAL_ROUTE_TABLE_ENTRY;

/* One "iSNSServer" group: flags bit 0 (MAL_ADDRESS_IPV6) when its address
 * is IPv6, whose text is then the model's own. */
typedef struct MAL_ISNS_SERVER {
  uint32_t tag;
  MAL_IP_ADDRESS address;
  int32_t port_number;
  uint8_t flags;
} MAL_ISNS_SERVER;

typedef struct MAL_ISNS_PROPERTIES {
  uint32_t enabled;
  MAL_ISNS_SERVER servers[MAL_ISNS_SERVERS];
} MAL_ISNS_PROPERTIES;

/* The TCP/IP settings of the iSCSI function `iscsiFunction` (both names
 * read the same): the Booleans, VLAN numbers, the IPv6 state, the IPv4
 * addresses, then (unless IPv6 reads "N/A") the IPv6 addresses.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that
 *         failed (a missing group among them); later fields stay as the caller set them. */
RM_API uint32_t MAL_GetTcpIpConfig(uint32_t iscsiFunction, MAL_TCPIP_CONFIG* config);
RM_API uint32_t MAL_GetGroup_Network(uint32_t iscsiFunction, MAL_TCPIP_CONFIG* config);

/* The NIC settings of the iSCSI function's "Network" group
 * (MAL_GetiSCSINicConfigProperties), or of the "Network" group `network`
 * (MAL_GetGroup_NicConfiguration); every value is read whatever the
 * others give.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group is missing.
 * Return: the first failure of the texts, the numbers and the permanent address, in that order. */
RM_API uint32_t MAL_GetiSCSINicConfigProperties(uint32_t iscsiFunction, MAL_NIC_CONFIG_PROPERTIES* properties);
RM_API uint32_t MAL_GetGroup_NicConfiguration(uint32_t network, MAL_NIC_CONFIG_PROPERTIES* properties);

/* The iSCSI function's "LogicalLinkStatus" into `text` (256 bytes).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null text.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing (text unchanged).
 * Return: the read's status (64, 114) when it failed; the text is then "n/a". */
RM_API uint32_t MAL_GetiSCSILogicalLinkStatus(uint32_t iscsiFunction, char* text);

/* The first 64 entries of the function's ARP or route table, in the
 * model's order, into `entries` (64); their number into `count` only when
 * every one was read.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that
 *         failed; `count` unchanged. */
RM_API uint32_t MAL_GetArpTable(uint32_t iscsiFunction, uint32_t* count, MAL_ARP_TABLE_ENTRY* entries);
RM_API uint32_t MAL_GetRouteTable(uint32_t iscsiFunction, uint32_t* count, MAL_ROUTE_TABLE_ENTRY* entries);

/* The function's iSNS setting and its first four servers; their number
 * into `count` only when every one was read.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the first step that
 *         failed; `count` unchanged. */
RM_API uint32_t MAL_GetiSNSProperties(uint32_t iscsiFunction, uint32_t* count, MAL_ISNS_PROPERTIES* properties);

/* A converged controller, group "Vortigen" with its "OEM", "FATData",
 * "NICCIM" and "NCSI" groups. A text that cannot be read is empty or "Not
 * Available"; an unread temperature 0 (else its low 8 bits); FAT data
 * valid 0, 1 or 2 (unread). */
typedef struct MAL_VG_PROPERTIES {
  int32_t max_supported_controllers;
  char controller_type[MAL_VALUE_SIZE];
  char port_controller_name[MAL_VALUE_SIZE];
  char protocols_supported[MAL_VALUE_SIZE];
  uint32_t fat_data_valid;
  uint32_t personality_management_word;
  int32_t on_die_temperature;
  char manufacturer[32];
  char model_number[32];
  char description[64];
  char serial_number[64];
  char capabilities[128];
  char active_firmware_version[32];
  char firmware_version_on_flash[32];
  char bios_version[32];
  char boot_code_version[32];
  char firmware_status[MAL_VALUE_SIZE];
  char controller_status[MAL_VALUE_SIZE];
  char maker_serial_number[MAL_VALUE_SIZE];
  char oem_serial_number[MAL_VALUE_SIZE];
  char ipl_file_name[32];
  char ncsi_version[32];
  char fcoe_universal_version[32];
  char fcoe_x86_bios_version[32];
  char fcoe_efi_version[32];
  char fcoe_fcode_version[32];
  char uefi_bios_version[32];
  char uefi_nic_version[32];
  char uefi_fcode_version[32];
  char uefi_iscsi_version[32];
  char pcie_link_speed[32];
  char pcie_bus_width[32];
  char phy_configuration_id[32];
  char phy_firmware_version[32];
  char qfv_name[36];
  char pxe_bios_version[32];
} MAL_VG_PROPERTIES;

/* Entry `n` of a controller's "EventLog". */
typedef struct MAL_EVENT_LOG_ENTRY {
  int32_t sequence_number;
  int32_t time_stamp;
  char severity[MAL_VALUE_SIZE];
  char description[MAL_VALUE_SIZE];
  int32_t error_code;
} MAL_EVENT_LOG_ENTRY;

/* The controller's record; gaps show in the record, never as a failure.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy; later fields untouched. */
RM_API uint32_t MAL_GetVGProperties(uint32_t controllerTag, MAL_VG_PROPERTIES* properties);

/* Return: 0 only when the controller's "ControllerStatus" reads "Dead" (any
 *         case); 1 otherwise, also when it cannot be read. */
RM_API uint32_t MAL_isControllerAlive(uint32_t controllerTag);

/* The controller's "Diagnostics" / "IsLoopbackSupported" into `supported`
 * (1, 0, or 2 unread).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no "Diagnostics" group.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) busy. */
RM_API uint32_t MAL_GetDiagnosticsProperties(uint32_t controllerTag, uint32_t* supported);

/* Event-log entry `entry` of the controller; entry 0 has the model re-read
 * the log from the adapter first, so callers read entry 0 first.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114), RM_STATUS_ERROR_ADAPTER_BUSY (64) the refresh, a
 *         missing group or a value that failed. */
RM_API uint32_t MAL_GetEventLogEntry(uint32_t controllerTag, uint32_t entry, MAL_EVENT_LOG_ENTRY* record);

/* Writes the controller's FAT data to the file `fileName` (cut to 255
 * characters); the adapter's data stays (MAL_ClearFatData clears it).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null name.
 * Return: RM_STATUS_ERROR_NO_FAT_DATA (600) "FATDataValid" reads false; nothing run.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing,
 *         or the retrieval failed. */
RM_API uint32_t MAL_GetFatData(uint32_t controllerTag, const char* fileName);

/* Runs the erase action `actionName` ("EraseAllConfiguration",
 * "EraseNICConfiguration", "ErasePortAndDiscoveryConfiguration",
 * "EraseConfiguration") of `groupTag` with the first byte of parameter 0
 * set to `firstByte` (0 empty, 0xFF absent) and the others empty.
 * Return: RM_STATUS_OK (0) erased.
 * Return: RM_STATUS_ERROR_REBOOT_REQUIRED (247) the model answered that a reboot is needed.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure, a busy adapter or a null name included. */
RM_API uint32_t MAL_EraseConfig(uint32_t groupTag, const char* actionName, uint8_t firstByte);

/* Access by model path: a text from ROOT such as /Vortigen0/NICPhysicalHBA0/MTUSize,
 * components separated by '/' or '\' (mixed, empty ones skipped), names in
 * any case. The caller's text is left as it is. Action arguments read
 * "name=value" (the value ends at a further '='), at most six. Each
 * operation sets `modelStatus` (when not null) to the model's own status
 * of a failed model call, else 0. */

/* The tag of the path's last component and its parent's into `tag` and
 * `parent` (0, ROOT, before the walk).
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument, no leading separator, fewer than three
 *         characters or no component.
 * Return: RM_STATUS_ERROR_TARGET_NOT_FOUND (27) a component does not exist; `tag` 0. */
RM_API uint32_t _GetVoriTagFromPath(const char* path, uint32_t* tag, uint32_t* parent);

/* The value of the property at `path` into `value`, whose size is
 * `*length` bytes.
 * Return: RM_STATUS_OK (0) read, terminator included.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument, a zero length or a bad path.
 * Return: RM_STATUS_ERROR_TARGET_NOT_FOUND (27) no such node.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) the value and its terminator do not fit; `*length` holds the
 *         value's length, the buffer is untouched.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the read failed. */
RM_API uint32_t MAL_GetPropValFromPath(const char* path, char* value, uint32_t* length, uint32_t* modelStatus);

/* Writes `value` (`length` characters) to the property at `path`.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument, a zero length or a bad path.
 * Return: RM_STATUS_ERROR_TARGET_NOT_FOUND (27) no such node.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the write failed
 *         (model status 10 for a read-only property). */
RM_API uint32_t MAL_SetPropValFromPath(const char* path, const char* value, uint32_t length, uint32_t* modelStatus);

/* Runs the action at `path` on its parent group with the `count`
 * arguments `arguments`, matched to its parameters by name (unknown names
 * are ignored); `modelStatus` holds the action's own status.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null or bad path, more than six arguments, an
 *         argument without a name or value, more arguments than parameters, or a mandatory
 *         parameter not given; nothing run.
 * Return: RM_STATUS_ERROR_TARGET_NOT_FOUND (27) no such node.
 * Return: RM_STATUS_ERROR (1) the path names no action.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the action failed. */
RM_API uint32_t MAL_DoActionFromPath(const char* path, uint32_t count, char** arguments, uint32_t* modelStatus);

#ifdef __cplusplus
}
#endif

#endif
