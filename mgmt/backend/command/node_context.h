/*
 * The command context of a node of the property tree, and the small tree
 * helpers every handler uses.
 *
 * Handlers are called with nodes, never with the function they act on:
 * they find the function index (`vg_port_number`), the command domain, the
 * physical port, the adapter instance and the adapter generation by walking
 * from the node towards ROOT. Function groups carry a `node_handle` that
 * names their function; iSCSI object groups carry one holding firmware
 * handles.
 *
 * Names found in the tree are compared without regard to letter case.
 * Nothing here takes a lock: the bitmaps of vori_glob are written at
 * start-up, under the model's initialisation lock, and only read after.
 */
#ifndef VG_VORI_BACKEND_NODE_CONTEXT_H
#define VG_VORI_BACKEND_NODE_CONTEXT_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

/* The back end's data of a group (`group.handle`), 16 bytes, allocated with
 * vori_dmalloc and freed by whoever deletes the group. */
struct node_handle {
  /* Function groups: the function index (1-based, into the iSCSI or NIC
   * table); 0 for groups that are not functions. */
  std::int32_t vg_port_number;
  union {
    std::uint8_t lun[8];
    std::int32_t session_handle;
    std::int32_t connection_handle;
    std::int32_t interface_handle;
  };
  union {
    std::int32_t lun_session_handle;
    std::int32_t portalgrouptag;
    std::int32_t index;
  };
};
static_assert(sizeof(node_handle) == 16);
static_assert(offsetof(node_handle, vg_port_number) == 0);
static_assert(offsetof(node_handle, lun) == 4);
static_assert(offsetof(node_handle, index) == 12);

/* Adapter generations (`get_vg_type`). */
enum : std::int32_t {
  VORI_VG_TYPE_VG2 = 2,
  VORI_VG_TYPE_VG3 = 3,
  VORI_VG_TYPE_TESSALY = 4,
  VORI_VG_TYPE_WRENFOLD = 5,
  VORI_VG_TYPE_6 = 6,
  /* A device id of none of the known generations. */
  VORI_VG_TYPE_UNKNOWN = 0xFFFF
};
/* What get_vg_type answers when the device id cannot be had. */
inline constexpr std::int32_t VORI_VG_TYPE_FAILED = 1;

/* Protocols of set_protocol. */
enum : std::int32_t { VORI_PROTO_ISCSI = 1, VORI_PROTO_NIC = 2, VORI_PROTO_FCOE = 3 };

/* ---- command context ---- */

/* The function index of the first group from `n` up (itself included)
 * whose handle names a function; -1 when ROOT is reached first. */
std::int32_t get_port_number(node* n);
/* The instance number of the first "Vortigen" group from `n` up; 0 when
 * there is none. */
std::int32_t get_vg_instance(node* n);
/* The instance number of the first "LogicalHBA" group from `n` up (the
 * command domain of iSCSI initiator commands); 0 when there is none. */
std::uint32_t get_domain_id(node* n);
/* The "PortNumber" of the first iSCSIPhysicalHBA, PortDiscoveryAndConfiguration
 * or NICPhysicalHBA group from `n` up, read through its handler; 0 at ROOT
 * and when the property cannot be read or holds no decimal number. */
std::uint32_t get_phba_port_number(node* n);
/* The generation of adapter group `vg`, from the "DeviceID" (hexadecimal
 * text) of the PCI group of its first iSCSI function, else of its first NIC
 * function.
 * Return: 2 to 6; 65535 (VORI_VG_TYPE_UNKNOWN) for an unknown device id;
 *   1 (VORI_VG_TYPE_FAILED) with last status 163 when there is no function,
 *   PCI group or DeviceID, or its text is no non-negative hexadecimal
 *   number. */
std::int32_t get_vg_type(node* vg);
/* The controller attributes of iSCSI function `iscsi_phba` (a function
 * index): writes its PCI bus, device and function numbers and its physical
 * port as decimal texts into the 256-byte buffers (each may be null).
 * Return: the number of domains the function supports; 1 when the command
 *   fails (the buffers are then untouched). */
int get_lhba_count(std::int32_t iscsi_phba, char* bus, char* device, char* function, char* phba_port);

/* ---- protocol bookkeeping ---- */

/* Records that adapter `vg_instance` (0-15) carries `protocol`
 * (VORI_PROTO_*); other protocols or instances change nothing. */
void set_protocol(std::int32_t vg_instance, std::int32_t protocol);
/* Adds, for every adapter group and its ports 0 to 3, the kind of the
 * function found on the port (get_valid_phba) to the port's bits. Clears
 * nothing: start-up clears the bitmap first. */
void set_port_bitmap();
/* The channel of a port-wide command: 1 (iSCSI) when the port has an iSCSI
 * function, else 2 (NIC) when it has a NIC function, else 4 (no channel;
 * also for an instance or port out of range). */
std::int32_t get_port_bitmap(std::int32_t vg_instance, std::int32_t port);
/* The function group of adapter `vg` on physical port `phy_port` (decimal
 * text): its first iSCSIPhysicalHBA instance whose "PortNumber" equals the
 * text, else its first such NICPhysicalHBA instance; nullptr when none, or
 * when a "PortNumber" cannot be read. */
node* get_valid_phba(node* vg, const char* phy_port);

/* ---- tree helpers ---- */

/* The instance after `instance` in its ring; nullptr at the ring's end. */
node* vori_next_instance(node* instance);
/* The child group of `context` named `group_name` followed by the text
 * `instancenumber` (Target and 3 name Target3); nullptr when absent. */
node* get_selected_group_node(node* context, const char* group_name, const char* instancenumber);
/* Deletes every instance of the child group `group_name` of `parent_node`,
 * a Session's Connection first. The handles that the deleted groups own
 * are freed after their deletion, never before: a group that the model
 * keeps keeps its handle, and a borrowed handle (a port group's, which is
 * its function group's) stays with its owner.
 * Return: 0; or the model's status (4, VORI_STATUS_IN_USE, while a link
 *   refers to the instance) at the first deletion refused. */
VORI_status_t purge_nodes_within(node* parent_node, const char* group_name);
/* Deletes group `g` with its subtree, then frees the handles its groups
 * owned. Return: 0; or the model's status of the refused deletion
 * (nothing freed). */
VORI_status_t vori_delete_with_handles(node* g);

#endif
