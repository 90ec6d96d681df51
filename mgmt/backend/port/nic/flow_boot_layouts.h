/*
 * The records of the pause, switch and network-boot commands: flow control
 * get (37/1, generation 3), management flow control (205/1, read and
 * write), switch configuration get (152/1) and set (153/1), the OEM
 * execution configuration (4/21, get and set), boot configuration get (66/1)
 * and set (67/1), and the PCI function mapping get (83/1).
 *
 * All fields are little-endian; offsets count from the start of the
 * payload, behind the 16-byte request header. Command words are built and
 * read through the named _SHIFT/_MASK pairs below, never through C bit
 * fields, whose order the compiler chooses.
 */
#ifndef VG_VORI_BACKEND_PORT_FLOW_BOOT_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_FLOW_BOOT_LAYOUTS_H

#include <cstddef>
#include <cstdint>

namespace flow_boot_layout {

/* A field of a 32-bit command word. */
struct Field {
  std::uint32_t shift;
  std::uint32_t mask; /* of the field's value, before the shift */
  constexpr std::uint32_t Get(std::uint32_t word) const { return (word >> shift) & mask; }
  constexpr std::uint32_t Put(std::uint32_t word, std::uint32_t value) const {
    return (word & ~(mask << shift)) | ((value & mask) << shift);
  }
};

/* The flow-control builders send a record from its byte 16: the first 16
 * bytes are room of the caller's for the request header. */
inline constexpr std::size_t kFlowHeaderArea = 16;

/* ---- flow control get (37/1): 4-byte reply; 1 means on ---- */
struct FlowControlGet {
  std::uint8_t header_area[kFlowHeaderArea];
  std::uint16_t tx_flow_control;
  std::uint16_t rx_flow_control;
};
static_assert(sizeof(FlowControlGet) == kFlowHeaderArea + 4);
static_assert(offsetof(FlowControlGet, tx_flow_control) == kFlowHeaderArea + 0);
static_assert(offsetof(FlowControlGet, rx_flow_control) == kFlowHeaderArea + 2);

/* ---- management flow control (205/1): 8 bytes, one word for the request
 * (MANAGE_FLOW_CTRL_IN_PARAMETERS) and the reply (..._OUT_PARAMETERS) ---- */
struct ManageFlowControl {
  std::uint8_t header_area[kFlowHeaderArea];
  std::uint32_t word0;
  std::uint32_t rsvd1;
};
static_assert(sizeof(ManageFlowControl) == kFlowHeaderArea + 8);
static_assert(offsetof(ManageFlowControl, word0) == kFlowHeaderArea + 0);
static_assert(offsetof(ManageFlowControl, rsvd1) == kFlowHeaderArea + 4);

inline constexpr std::uint32_t MANAGE_FLOW_TX_SHIFT = 0, MANAGE_FLOW_TX_MASK = 0xF;
inline constexpr std::uint32_t MANAGE_FLOW_RX_SHIFT = 4, MANAGE_FLOW_RX_MASK = 0xF;
inline constexpr std::uint32_t MANAGE_FLOW_LOCK_SHIFT = 8, MANAGE_FLOW_LOCK_MASK = 0x1;
inline constexpr std::uint32_t MANAGE_FLOW_ACTIVE_SHIFT = 9, MANAGE_FLOW_ACTIVE_MASK = 0x1;
inline constexpr std::uint32_t MANAGE_FLOW_IMMEDIATE_SHIFT = 10, MANAGE_FLOW_IMMEDIATE_MASK = 0x1;
inline constexpr std::uint32_t MANAGE_FLOW_MODE_SHIFT = 11, MANAGE_FLOW_MODE_MASK = 0x3;
inline constexpr std::uint32_t MANAGE_FLOW_RSVD0_SHIFT = 13, MANAGE_FLOW_RSVD0_MASK = 0x7FF;
inline constexpr std::uint32_t MANAGE_FLOW_PORT_NUMBER_SHIFT = 24, MANAGE_FLOW_PORT_NUMBER_MASK = 0x3F;
inline constexpr std::uint32_t MANAGE_FLOW_PORT_TYPE_SHIFT = 30, MANAGE_FLOW_PORT_TYPE_MASK = 0x3;
inline constexpr Field kFlowTx{MANAGE_FLOW_TX_SHIFT, MANAGE_FLOW_TX_MASK};
inline constexpr Field kFlowRx{MANAGE_FLOW_RX_SHIFT, MANAGE_FLOW_RX_MASK};
inline constexpr Field kFlowLock{MANAGE_FLOW_LOCK_SHIFT, MANAGE_FLOW_LOCK_MASK};
inline constexpr Field kFlowActive{MANAGE_FLOW_ACTIVE_SHIFT, MANAGE_FLOW_ACTIVE_MASK};
inline constexpr Field kFlowImmediate{MANAGE_FLOW_IMMEDIATE_SHIFT, MANAGE_FLOW_IMMEDIATE_MASK};
inline constexpr Field kFlowMode{MANAGE_FLOW_MODE_SHIFT, MANAGE_FLOW_MODE_MASK};
inline constexpr Field kFlowPortNumber{MANAGE_FLOW_PORT_NUMBER_SHIFT, MANAGE_FLOW_PORT_NUMBER_MASK};
inline constexpr Field kFlowPortType{MANAGE_FLOW_PORT_TYPE_SHIFT, MANAGE_FLOW_PORT_TYPE_MASK};
inline constexpr std::uint32_t kFlowModeRead = 0, kFlowModeWrite = 1;
static_assert(MANAGE_FLOW_PORT_TYPE_SHIFT + 2 == 32);

/* ---- switch configuration get (152/1): 16 bytes ---- */
struct GetHswConfig {
  std::uint32_t word0; /* request: intf_pport_id 0-15, pvid_valid 30, pport 31; reply: below */
  std::uint16_t rx_sniffer_cq_id;
  std::uint16_t rx_sniffer_iface_id;
  std::uint16_t tx_sniffer_cq_id;
  std::uint16_t tx_sniffer_iface_id;
  std::uint16_t idp_cq_id;
  std::uint16_t promisc_cq_id;
};
static_assert(sizeof(GetHswConfig) == 16);
static_assert(offsetof(GetHswConfig, rx_sniffer_cq_id) == 4);
static_assert(offsetof(GetHswConfig, promisc_cq_id) == 14);

inline constexpr std::uint32_t GET_HSW_INTF_PPORT_ID_SHIFT = 0, GET_HSW_INTF_PPORT_ID_MASK = 0xFFFF;
inline constexpr std::uint32_t GET_HSW_PVID_VALID_SHIFT = 30, GET_HSW_PVID_VALID_MASK = 0x1;
inline constexpr std::uint32_t GET_HSW_PPORT_SHIFT = 31, GET_HSW_PPORT_MASK = 0x1;
/* The reply's word 0. */
inline constexpr std::uint32_t GET_HSW_INGRESS_VLAN_TYPE_SHIFT = 0, GET_HSW_INGRESS_VLAN_TYPE_MASK = 0x7;
inline constexpr std::uint32_t GET_HSW_EGRESS_VLAN_TYPE_SHIFT = 3, GET_HSW_EGRESS_VLAN_TYPE_MASK = 0x7;
inline constexpr std::uint32_t GET_HSW_PORT_FWD_TYPE_SHIFT = 6, GET_HSW_PORT_FWD_TYPE_MASK = 0x7;
inline constexpr std::uint32_t GET_HSW_PVID_SHIFT = 16, GET_HSW_PVID_MASK = 0xFFFF;
inline constexpr Field kGetHswIntfPportId{GET_HSW_INTF_PPORT_ID_SHIFT, GET_HSW_INTF_PPORT_ID_MASK};
inline constexpr Field kGetHswPport{GET_HSW_PPORT_SHIFT, GET_HSW_PPORT_MASK};
inline constexpr Field kGetHswPortFwdType{GET_HSW_PORT_FWD_TYPE_SHIFT, GET_HSW_PORT_FWD_TYPE_MASK};

/* ---- switch configuration set (153/1): 20 bytes ---- */
struct SetHswConfig {
  std::uint32_t word0; /* intf_pport_id 0-15, rsvd0 16-23, mac_spoof_check 24-25, uplink_port
                          26-27, promisc 28-29, pvid_valid 30, pport 31 */
  std::uint32_t word4; /* ingress_vlan_type 0-2, egress_vlan_type 3-5, port_fwd_type 6-8,
                          idp_valid 9, rx_sniffer_valid 10-11, tx_sniffer_valid 12-13,
                          vlan_check 14-15, pvid 16-31 */
  std::uint16_t rx_sniffer_cq_id;
  std::uint16_t rx_sniffer_iface_id;
  std::uint16_t tx_sniffer_cq_id;
  std::uint16_t tx_sniffer_iface_id;
  std::uint16_t idp_cq_id;
  std::uint16_t promisc_cq_id;
};
static_assert(sizeof(SetHswConfig) == 20);
static_assert(offsetof(SetHswConfig, word4) == 4);
static_assert(offsetof(SetHswConfig, rx_sniffer_cq_id) == 8);
static_assert(offsetof(SetHswConfig, promisc_cq_id) == 18);

inline constexpr std::uint32_t SET_HSW_INTF_PPORT_ID_SHIFT = 0, SET_HSW_INTF_PPORT_ID_MASK = 0xFFFF;
inline constexpr std::uint32_t SET_HSW_PVID_VALID_SHIFT = 30, SET_HSW_PVID_VALID_MASK = 0x1;
inline constexpr std::uint32_t SET_HSW_PPORT_SHIFT = 31, SET_HSW_PPORT_MASK = 0x1;
inline constexpr std::uint32_t SET_HSW_PORT_FWD_TYPE_SHIFT = 6, SET_HSW_PORT_FWD_TYPE_MASK = 0x7;
inline constexpr Field kSetHswIntfPportId{SET_HSW_INTF_PPORT_ID_SHIFT, SET_HSW_INTF_PPORT_ID_MASK};
inline constexpr Field kSetHswPport{SET_HSW_PPORT_SHIFT, SET_HSW_PPORT_MASK};
inline constexpr Field kSetHswPortFwdType{SET_HSW_PORT_FWD_TYPE_SHIFT, SET_HSW_PORT_FWD_TYPE_MASK};

/* port_fwd_type values. */
inline constexpr std::uint32_t kPortFwdVeb = 2, kPortFwdVepa = 3;

/* ---- OEM execution configuration (4/21, get and set): 48 bytes ---- */
struct OemExecCfg {
  std::uint32_t word0; /* request: macv 0, vlv 1, set 31; reply: reserved */
  std::uint8_t mac[6];
  std::uint16_t rsvd1;
  std::uint16_t vlan_id;
  std::uint8_t vlan_prio;
  std::uint8_t vle; /* bit 7: VLAN enable; bits 0-6 rsvd2 */
  std::uint8_t rsvd3[32];
};
static_assert(sizeof(OemExecCfg) == 48);
static_assert(offsetof(OemExecCfg, mac) == 4);
static_assert(offsetof(OemExecCfg, rsvd1) == 10);
static_assert(offsetof(OemExecCfg, vlan_id) == 12);
static_assert(offsetof(OemExecCfg, vlan_prio) == 14);
static_assert(offsetof(OemExecCfg, vle) == 15);
static_assert(offsetof(OemExecCfg, rsvd3) == 16);

inline constexpr std::uint32_t OEM_EXEC_MACV_SHIFT = 0, OEM_EXEC_MACV_MASK = 0x1;
inline constexpr std::uint32_t OEM_EXEC_VLV_SHIFT = 1, OEM_EXEC_VLV_MASK = 0x1;
inline constexpr std::uint32_t OEM_EXEC_SET_SHIFT = 31, OEM_EXEC_SET_MASK = 0x1;
inline constexpr Field kOemMacv{OEM_EXEC_MACV_SHIFT, OEM_EXEC_MACV_MASK};
inline constexpr Field kOemVlv{OEM_EXEC_VLV_SHIFT, OEM_EXEC_VLV_MASK};
inline constexpr Field kOemSet{OEM_EXEC_SET_SHIFT, OEM_EXEC_SET_MASK};
inline constexpr std::uint8_t OEM_EXEC_VLE_BIT = 0x80;

/* ---- boot configuration get (66/1) and set (67/1): 8 bytes ---- */
struct BootConfig {
  std::uint8_t boot_status; /* 1 network boot enabled */
  std::uint8_t bios_instance;
  std::uint8_t native_mode;
  std::uint8_t boot_method; /* 1 PXE, 2 iBFT, 0 when disabled */
  std::uint32_t future;
};
static_assert(sizeof(BootConfig) == 8);
static_assert(offsetof(BootConfig, bios_instance) == 1);
static_assert(offsetof(BootConfig, native_mode) == 2);
static_assert(offsetof(BootConfig, boot_method) == 3);
static_assert(offsetof(BootConfig, future) == 4);
inline constexpr std::uint8_t kBootMethodNone = 0, kBootMethodPxe = 1, kBootMethodIbft = 2;

/* ---- PCI function mapping get (83/1): 68 bytes ---- */
struct PciFuncMapping {
  std::uint8_t function_assignment[32];
  std::uint32_t expansion_ROM_enabled; /* bit n: PCI function n's option ROM is enabled */
  std::uint8_t port_function_map[32];
};
static_assert(sizeof(PciFuncMapping) == 68);
static_assert(offsetof(PciFuncMapping, expansion_ROM_enabled) == 32);
static_assert(offsetof(PciFuncMapping, port_function_map) == 36);

}  // namespace flow_boot_layout

#endif
