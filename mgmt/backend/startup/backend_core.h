/*
 * The back end's start and stop: discovery of the NIC and iSCSI functions,
 * one Vortigen adapter group per physical adapter with its function groups,
 * the change checks run when a client attaches and before NIC commands,
 * and the stop that frees the groups' handles.
 *
 * Start and stop run while the model holds the tree exclusively
 * (vori/core/tree_lock.h); the client entry points take that hold
 * themselves.
 */
#ifndef VG_VORI_BACKEND_BACKEND_CORE_H
#define VG_VORI_BACKEND_BACKEND_CORE_H

#include <cstdint>

#include "backend/command/controller_attributes.h"
#include "vori/core/hm.h"
#include "vori/vori_clients.h"

/* vm_flag, set by VORI_check_for_vm below, is kept with the process-wide
 * record (backend/drivers/vori_glob.h). */

/* The steps other parts of the back end add to start-up are in
 * backend/command/startup_steps.h. */

/* Registers the converged back end with the model. Done when the shared
 * library loads; a program linking the library's objects from the static
 * archive calls it before its first VORI_init. */
void vori_register_converged_backend();

/* Builds the adapter and function groups. Return: 0 always; no function
 * found sets status 313 (VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND). */
VORI_status_t backend_init();
/* Frees the groups' handles and closes every device descriptor. */
void backend_exit();
/* backend_client_init and backend_client_exit, the hosting programs'
 * entry points, are declared in vori/vori_clients.h. */
/* 1 when a function of `driver_type` (1 iSCSI, 2 NIC) no longer matches
 * the tree's PCI bus or adapter serial number; else 0. */
int VORI_backend_client_bdf(std::int32_t driver_type);
/* Frees the handles of the function, TCP/IP, session, connection and LUN
 * groups of every adapter. Return: 0. */
int VORI_free_all_node_handles();
/* Adds the groups of every iSCSI / NIC function. Return: 0. */
int VORI_enumerate_iscsi_functions();
int VORI_enumerate_nic_functions();
/* Answers of the two node-information functions below. */
enum : int {
  VORI_NEW_ADAPTER = 0,    /* a new adapter group is needed */
  VORI_KNOWN_ADAPTER = 1,  /* the function belongs to an existing adapter group */
  VORI_NO_PCI_ADDRESS = 2, /* (iSCSI) the function's PCI address cannot be had */
};

/* Whether function `vg_port_number` belongs to an adapter group that
 * exists. Return: VORI_KNOWN_ADAPTER with its instance as decimal text in
 * `instance` (256 bytes); VORI_NEW_ADAPTER when a new adapter group is
 * needed; VORI_NO_PCI_ADDRESS (iSCSI) when the function's PCI address
 * cannot be had. */
int VORI_get_iscsi_node_info(std::int32_t vg_port_number, char* instance,
                             const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status);
int VORI_get_nic_node_info(std::int32_t vg_port_number, char* instance,
                           const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status);
/* The virtual functions of a NIC function (VORI_Get_VF_Info). Return: 0. */
int VORI_get_nic_logicalhba(node* nic_phba, std::int32_t vg_port_number, std::uint8_t* nic_lhba_count, int flag);
/* Builds adapter `vg`'s port groups, one per physical port 0 to 3 that has
 * a function, with its PortNumber; each shares its function group's handle
 * (never freed through the port group). Return: 0. */
/* Fills the static properties of a port group just made by the port
 * discovery (function index of its port, the group); the port back end
 * registers it at load. Return: the filler it replaces. */
using VoriPortPropertiesFn = void (*)(std::int32_t vg_port_number, node* port_group);
VoriPortPropertiesFn vori_register_port_properties(VoriPortPropertiesFn fn);
/* Builds the DCBX instances (and channels) of port `port` of adapter `vg`
 * in its port group just made, after the filler above; the port back end
 * registers it at load. Return: the builder it replaces. */
using VoriPortDcbxFn = void (*)(node* vg, int port, node* port_group);
VoriPortDcbxFn vori_register_port_dcbx(VoriPortDcbxFn fn);
int VORI_get_port_discovery_config(node* vg);
/* Probes whether the library runs in an SR-IOV virtual function (sets
 * vm_flag when the firmware refuses with 195 or 196). Return: 0 no probe
 * or no refusal (generation 4: always 0); 1 a null node, a refusal, or a
 * failed probe. */
int VORI_check_for_vm(std::int32_t vg_port_number, node* nic_phba, node* vg);

#endif
