/*
 * Multi-channel management of the converged adapters: the multi-channel
 * types, the Channel instances of a port built from the saved profile
 * configuration, the adapter-wide and per-port type settings, the channel
 * parameters (bandwidths, logical link, LPVID, outer VLAN, vNIC name), the
 * QoS action and the save and write-back of channel settings around a
 * profile change.
 *
 * A channel is one PCI function (its NIC, iSCSI or FCoE descriptor) of a
 * port; a parameter change sends back a copy of that descriptor with the
 * changed fields marked valid (profile configuration set, one descriptor).
 * Handlers are rows of the schema's handler registry, registered at load.
 */
#ifndef VG_VORI_BACKEND_PORT_CHANNELS_H
#define VG_VORI_BACKEND_PORT_CHANNELS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "vori/core/hm.h"

namespace mc_type {

/* One multi-channel type: the text the model shows and takes, its code in
 * a port descriptor's `mc_type` and the bit of the capabilities word that
 * makes it supported (0: none). */
struct Type {
  const char* text;
  std::uint8_t code;
  std::uint32_t capability;
  bool adapter_wide; /* shown and set through the adapter's ChannelManagement */
  bool settable;     /* a caller may configure it on a profile port */
};

/* Every type, in the order SupportedMCTypes lists them. Code 0 means no
 * type recorded; code 9 is not used. */
inline constexpr Type kTypes[] = {
    {"vNIC2", 7, 0x20, true, true},       {"QMC", 2, 0x1, true, true},
    {"NPAR", 5, 0x8, true, true},         {"vNIC1", 4, 0x10, true, true},
    {"UFP", 6, 0x40, true, true},         {"HPQMC", 10, 0x200, false, true},
    {"HPFlex", 3, 0x400, false, false},   {"HPFlexQBG", 8, 0x80, false, false},
    {"None", 1, 0, false, true},
};
/* QMC is not listed when vNIC2 is supported. */
inline constexpr std::uint32_t kVnic2Bit = 0x20;
inline constexpr std::uint8_t kCodeNone = 1;

/* The type of `text` (ignoring case) or of `code`; nullptr for none. */
const Type* ByText(const char* text);
const Type* ByCode(unsigned code);
/* The supported list of a capabilities word ("N/A" for none). */
std::string SupportedList(std::uint32_t capabilities);

}  // namespace mc_type

/* The texts a channel handler works from (each 256 bytes, zeroed): the
 * port's current and configured multi-channel types and "Yes" when a reboot
 * is pending. */
struct VoriChannelMode {
  char channel_state[VORI_VALUE_SIZE] = {};
  char conf_state[VORI_VALUE_SIZE] = {};
  char reboot_state[VORI_VALUE_SIZE] = {};
};

/* ---- channels ---- */

/* Refresh of a port's ChannelManagement group: deletes its Channel
 * instances and builds them again. Return: 0 when the port number could be
 * read (whatever the build gave), 1 otherwise. */
VORI_status_t group_Vortigen_PortDiscoveryAndConfiguration_ChannelManagement(node* grp);
/* One Channel under `port_disc_conf`'s ChannelManagement group per NIC,
 * iSCSI or FCoE descriptor of an enabled PF of physical port `port_number`
 * in the saved configuration (an RDMA descriptor makes its NIC channel
 * "NIC+RoCE"). Deletes nothing. Return: 0 (generation 4: no channels); 1
 *   for a missing group, generation 1, a failed configuration read (status
 *   278, or 16 for short memory) or a channel that could not be made (the
 *   ones before stay). */
int VORI_get_multi_channels_info(int port_number, node* port_disc_conf);
/* Fills the channel of descriptor `psli4_resc` (type `pf_type`, PF text
 * `pf_num`) under `channel_mgmt`. Return: 0; 1 for a missing argument or
 * no free Channel instance. */
int VORI_initialize_channels(int pf_type, const char* pf_num, node* channel_mgmt,
                             std::span<const std::uint8_t> psli4_resc);
/* The mode texts of one port of a generation-5 adapter (current type from
 * ActiveProfile unless the InterfaceType is "Unknown", configured type and
 * RebootRequired). Return: 0; 1 for a missing group or a failed read (no
 * status of its own). */
int VORI_get_wrf_mc_type(node* vg, node* port_discovery, char* channel_state, char* conf_state, char* reboot_state);

/* ---- channel parameters ---- */

/* Stores into `channel`'s property named like `property` its value in
 * descriptor list `pget_profile_config` (a configuration reply).
 * Return: 0, also when no descriptor matches (the property keeps its
 *   value); 1 for a missing argument or an unreadable Type or
 *   FunctionNumber. */
int VORI_get_mchannel_params(node* channel, const char* property, const std::uint8_t* pget_profile_config);
/* Writes `value` of `property` (LogicalLinkState or LPVID) into the
 * channel's descriptor on the adapter. Return: 0; 1 with status 286
 *   (VORI_STATUS_CONF_LPVID_NOT_SUPPORTTED) for LPVID of a storage channel,
 *   317 (VORI_STATUS_CHANNEL_NOT_FOUND) when the configuration holds no
 *   descriptor of the channel (nothing sent), 283
 *   (VORI_STATUS_SET_PROFILE_CONFIG_FAILED) when the adapter refuses it,
 *   16 for short memory, 278 for a failed read; 1 without a status for a
 *   missing node or read. */
int VORI_set_mchannel_params(node* vg, node* channel, const char* property, const char* value,
                             const char* current_state, const char* reboot_state);

/* ---- saved channel settings ---- */

/* The settings of one channel kept across a profile change. */
struct mc_properties {
  std::uint32_t bw_min;
  std::uint32_t bw_max;
  std::uint16_t vlan_id; /* 0 when the channel had none */
  std::uint16_t mc_type; /* the port's active type code; record 0 only */
  char func_type[32];
  std::uint32_t lld; /* 1 when the logical link was disabled */
};
static_assert(sizeof(mc_properties) == 48);
static_assert(offsetof(mc_properties, vlan_id) == 8);
static_assert(offsetof(mc_properties, mc_type) == 10);
static_assert(offsetof(mc_properties, func_type) == 12);
static_assert(offsetof(mc_properties, lld) == 44);

inline constexpr int VORI_MC_PORTS = 4;
inline constexpr int VORI_MC_CHANNELS = 16;
using vori_mc_table = mc_properties[VORI_MC_PORTS][VORI_MC_CHANNELS];

/* The entry of SaveProfile's template table this code reads: the port's
 * configured multi-channel code. */
struct vori_port_mc {
  std::uint16_t mc_type;
};

/* Saves the stored settings of the Channels under `channel_mgmt` (port
 * `port_count`) into `mc_prop[port_count]`, the port's active type code in
 * record 0, and their number into `*channel_cnt`. Return: 0; 1 for a
 *   missing node or port out of range; 317 (no status) for no Channel. */
int VORI_save_mc_props(node* channel_mgmt, vori_mc_table mc_prop, int port_count, int* channel_cnt);
/* Writes the saved settings of port `port_count` back to its rebuilt
 * Channels (bandwidths through ConfigureQoS, LPVID of NIC channels,
 * logical link); `p_protocol[port_count]` is the port's configured type.
 * Return: 0 (also for a quiet stop at status 285 or nothing to do); 1 for a
 *   missing node or a refused bandwidth write. */
int VORI_reset_mc_props(node* channel_mgmt, vori_mc_table mc_prop, int port_count, const vori_port_mc* p_protocol,
                        int channel_cnt);

#endif
