/*
 * Adapter settings of the converged adapters: each port's FCoE name and
 * the FCoE share of its link speed, the ARI maximum function number, the
 * adapter's personality (now and after the next reboot) and its advanced
 * mode, and the functions' iSCSI QoS limits and bandwidth soft caps.
 * Handlers are rows of the schema's handler registry, registered at load;
 * the current-personality readers are put in place of the start-up's
 * "not implemented" queries (adapter_properties.h) at load too.
 */
#ifndef VG_VORI_BACKEND_PORT_ADAPTER_SETTINGS_H
#define VG_VORI_BACKEND_PORT_ADAPTER_SETTINGS_H

#include <cstdint>
#include <string>

#include "vori/core/hm.h"

/* ---- FCoE port name and link speed ---- */

/* The FCoE speed text of link speed code `code` (1 to 8) scaled by the
 * FCoE function's share `bw` (a percentage; 0 shows the nominal speed).
 * Computed in 64 bits, so a share above 100 cannot wrap into a wrong
 * speed. "0 (Link Down)" for any other code. */
std::string vori_fcoe_speed_text(unsigned code, std::uint32_t bw);

/* Get of FCoEWWPN: the FCoE function's default port name as eight ":"
 * joined bytes; all zero without an FCoE function (no command on a port
 * without a driver).
 * Return: 0; 1 for a failed store; the command's result with status 192
 *   (VORI_STATUS_CNTR_ADDITIONAL_ATTRIBS_FAILED) when the read fails. */
VORI_status_t handle_FCoEWWPN(node* property, char* value, int type);
/* Get of FCoELinkSpeed: "N/A" without an FCoE function, "0 (Link Down)"
 * for a link down, else the speed text of the link (generations 2 and 4)
 * or of the FCoE share in the active (vNIC1, UFP) or saved configuration.
 * Return: 0; 1 for a missing group or read, or no configuration (its
 *   status stays, the stored text is answered); the command's result with
 *   status 192 or 93 (VORI_STATUS_NIC_CONFIG_FAILED) when a read fails. */
VORI_status_t handle_FCoELinkSpeed(node* property, char* value, int type);

/* ---- ARI maximum function number ---- */

/* Gets of IPLMaxFunctionNumber, SettableMaxFunctionNumber and
 * MaxFunctionNumber: "N/A" on generations 2 to 4 and when the adapter does
 * not know the command.
 * Return: 0; 1 with status 256 (VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM)
 *   inside a virtual function ("N/A"), 314 (VORI_STATUS_GET_ARI_FAILED)
 *   when the get fails; 1 without a status for a missing group, generation
 *   1 or no function. */
VORI_status_t handle_IPLMaxFunctionNumber(node* property, char* value, int type);
VORI_status_t handle_SettableMaxFunctionNumber(node* property, char* value, int type);
VORI_status_t handle_MaxFunctionNumber(node* property, char* value, int type);
/* SetMaxFunctionNumber of a ConfiguredProfile group: params[0] 7 or 15,
 * or none for the factory default; then the ConfiguredProfile ports are
 * built anew.
 * Return: 0 with status 280 (VORI_STATUS_ACTIVE_PROFILE_REBOOT); 1 with
 *   status 256 inside a virtual function, 316
 *   (VORI_STATUS_SET_ARI_NOT_SUPPORTED) while SettableMaxFunctionNumber
 *   shows "No", 6 (VORI_STATUS_INVALID_VALUE) for another number (nothing
 *   sent), 315 (VORI_STATUS_SET_ARI_FAILED) when the set fails; 1 without
 *   a status for a missing node, generations 2 to 4, no function or a
 *   failed rebuild. */
VORI_status_t do_SetMaxFunctionNumber(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* ---- personality ---- */

/* At most this many storage functions are listed. */
inline constexpr int VORI_MAX_STORAGE_FUNCTIONS = 8;

/* The storage-capable PCI functions of adapter `vg` in its active
 * configuration: their PF numbers into `storage_f` and types (1 NIC, 2
 * iSCSI, 4 FCoE) into `storage_fun_type` (VORI_MAX_STORAGE_FUNCTIONS
 * each), their number into `*storage_fun_cnt`. `type` 0 lists only
 * enabled functions, 1 every one.
 * Return: 0; 213 (VORI_STATUS_INVALID_OPCODE) when the adapter does not
 *   know the command; 288 (VORI_STATUS_TRY_PROFILE_V0, no status set) for
 *   another failure or a reply of the older format; 1 with status 16
 *   (VORI_STATUS_INSUFFICIENT_MEMORY) for short memory; 1 for a null
 *   argument. */
int VORI_get_storage_functions(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vg,
                               int* storage_fun_cnt, int* storage_f, int* storage_fun_type, int type);
/* CurrentPersonality of Personality group `personality` from the storage
 * functions: "NIC" for none, else the last one's "NIC", "iSCSI", "FCoE"
 * or "Illegal".
 * Return: 0; 1 for a null argument; the storage functions' non-zero
 *   result. */
int VORI_get_adapter_current_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                         node* vg, node* personality);
/* The same from the adapter configuration (generations 2 and 3) or the
 * common profile configuration (generation 4); generations 1, 5 and 6
 * store nothing.
 * Return: 0; 1 for a null argument, an unknown generation, a failed
 *   store; 1 with status 140 (VORI_STATUS_GET_VG_CONF_FAILED) when the read
 *   fails, 16 for short memory. */
int VORI_get_legacy_adapter_current_personality(std::int32_t vg_port_number, std::uint32_t domainid,
                                                std::uint32_t phba_port, node* vg, node* personality);
/* Writes personality `personality` ("NIC", "iSCSI", "FCoE") as PCIe
 * descriptors of the adapter's storage functions, saved for the next
 * start.
 * Return: 0; 213 when the adapter does not know the profile command; 1
 *   with status 278 (VORI_STATUS_GET_PROFILE_CONFIG_FAILED) when the
 *   storage functions cannot be read, 151
 *   (VORI_STATUS_PERSONALITY_NOT_SUPPORTED) for none or a refused set, 283
 *   (VORI_STATUS_SET_PROFILE_CONFIG_FAILED) for another failed set, 16 for
 *   short memory; 1 for a null argument. */
int VORI_set_adapter_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vg,
                                 const char* personality);
/* The same through the adapter configuration: PF 2 and 3 take the
 * personality, every other record goes back as read.
 * Return: 0; 1 with status 139 (VORI_STATUS_SET_VG_CONF_FAILED) when the
 *   read or the set fails, 151 for a refused set, 16 for short memory; 1
 *   for a null argument. */
int VORI_set_legacy_adapter_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                        node* vg, const char* personality);

/* Get of ConfiguredPersonality: the adapter's text ("N/A" on generation 4).
 * Return: 0; 1 with status 256 inside a virtual function ("N/A"), 177
 *   (VORI_STATUS_GET_CONF_PERSONALITY_FAILED) when the read fails, 16 for
 *   short memory; 1 for a missing group, generation 1 or no function. */
VORI_status_t handle_ConfiguredPersonality(node* property, char* value, int type);
/* SetPersonality of a Personality group: params[0] the new personality.
 * Return: 0, with status 143 (VORI_STATUS_PERSONALITY_CHANGED) when it
 *   differs from CurrentPersonality; 1 with status 256 inside a virtual
 *   function, or the writers' statuses; 1 for a missing node or
 *   function. */
VORI_status_t do_SetPersonality(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Get and set of AdvancedMode ("Enabled", "Disabled"): generation 3 only
 * ("N/A" on the others).
 * Return: 0, a set with status 312 (VORI_STATUS_ADVANCE_MODE_REBOOT_REQURIED);
 *   1 with status 311 (VORI_STATUS_ADVANCE_MODE_NOT_SUPPORTED) for a set on
 *   another generation, 256 inside a virtual function, 141
 *   (VORI_STATUS_GET_BOOT_CONFIG) when the boot configuration get fails,
 *   142 (VORI_STATUS_SET_BOOT_CONFIG) when its set fails; 1 for a missing
 *   adapter or NIC function. */
VORI_status_t handle_AdvancedMode(node* property, char* value, int type);

/* ---- iSCSI QoS limits and bandwidth soft caps ---- */

/* MaxBytesPerSecond (units of 1024 of the adapter's byte rate) and
 * MaxIosPerSecond of iSCSIQoS group `QOS` from the iSCSI driver's QoS.
 * Return: 0; 1 for no group or a failed store; the command's status with
 *   status 114 (VORI_STATUS_GET_QOS_FAILED) when the get fails. */
int get_qos_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* QOS);
/* Get and set of MaxBytesPerSecond and MaxIosPerSecond; a set always
 * sends and reads back.
 * Return: 0; 1 when the get or the read back fails (status 114); the
 *   set's status with status 115 (VORI_STATUS_SET_QOS_FAILED) when the set
 *   fails; 1 for a missing group. */
VORI_status_t handle_MaxBytesPerSecond(node* property, char* value, int type);
VORI_status_t handle_MaxIosPerSecond(node* property, char* value, int type);

/* The soft cap `property` (MinBitsPerSecond or MaxBitsPerSecond, steps of
 * 100 Mb/s) of the function whose PF number text is `func`, from the
 * port's link speed and the function's `pf_type` descriptor (81 NIC, 82
 * iSCSI) of the active configuration, into `parent`; `driver_type` 2 NIC,
 * 1 iSCSI. An unknown speed stores "0" in both; no descriptor changes
 * nothing.
 * Return: 0; 1 for a null argument or no configuration; 1 with status 93
 *   (VORI_STATUS_NIC_CONFIG_FAILED) when the link status fails. */
int VORI_get_bw_softcap(node* parent, node* vg, std::int32_t vg_port_number, std::uint32_t domainid,
                        std::uint32_t phba_port, int pf_type, const char* func, const char* property,
                        std::int32_t driver_type);
/* MaxBitsPerSecond of NIC function group `phba` from the NIC driver's QoS.
 * Return: 0; 1 for no adapter or generation 1; 1 with status 259
 *   (VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY) on generation 4; the command's
 *   status with status 114 when the get fails. */
int VORI_get_legacy_QOS(std::int32_t vg_port_number, node* phba);
/* Gets of the iSCSI and NIC soft caps ("N/A" on generations 2 and 4; the
 * NIC maximum there is the QoS get's).
 * Return: 0; 1 for a missing group, PCI group or number, or a failed
 *   computation (the iSCSI caps then "N/A"); the NIC caps 1 with status
 *   256 inside a virtual function ("N/A"). */
VORI_status_t handle_iscsi_bandwidth_softcap(node* property, char* value, int type);
VORI_status_t handle_nic_bandwidth_softcap(node* property, char* value, int type);

#endif
