/*
 * The records of the port link commands (mailbox subsystem 1): link status
 * (5, versions 0 and 1), port state get (71) and set (62) in both versions,
 * transmit throttle set (132) and get (133), link speed get (134) and set
 * (57), PHY details (102), port name (77, both versions), vNIC function name
 * (120), vNIC function configuration (64) and QoS get (27) and set (28).
 *
 * All fields are little-endian; offsets count from the start of the payload,
 * behind the 16-byte request header. Readers take the fields through these
 * structs' offsets, never by casting a reply buffer.
 */
#ifndef VG_VORI_BACKEND_PORT_LINK_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_LINK_LAYOUTS_H

#include <cstddef>
#include <cstdint>

namespace link_layout {

/* ---- link status, version 0 (5/1) ---- */
struct LinkStatusV0 {
  std::uint8_t physical_port;
  std::uint8_t mac_duplex;
  std::uint8_t mac_speed;
  std::uint8_t mac_fault;
  std::uint8_t mgmt_mac_duplex;
  std::uint8_t mgmt_mac_speed;
  std::uint16_t qos_link_speed;
  std::uint32_t logical_link_status;
};
static_assert(sizeof(LinkStatusV0) == 12);
static_assert(offsetof(LinkStatusV0, qos_link_speed) == 6);
static_assert(offsetof(LinkStatusV0, logical_link_status) == 8);

/* ---- link status, version 1 (5/1) ---- */
struct LinkStatusV1 {
  std::uint8_t port; /* port_number 0-5, pt 6-7 */
  std::uint8_t link_duplex;
  std::uint8_t physical_port_speed;
  std::uint8_t physical_port_fault;
  std::uint16_t rsvd0;
  std::uint16_t qos_link_speed; /* units of 10 Mb/s */
  std::uint8_t logical_link_status;
  std::uint8_t flags; /* phys_txf 0, phys_rxf 1, phys_fcv 2 */
  std::uint16_t rsvd1;
};
static_assert(sizeof(LinkStatusV1) == 12);
static_assert(offsetof(LinkStatusV1, physical_port_speed) == 2);
static_assert(offsetof(LinkStatusV1, qos_link_speed) == 6);
static_assert(offsetof(LinkStatusV1, logical_link_status) == 8);
inline constexpr std::size_t kLinkStatusSize = 12;

/* ---- port state (71 get, 62 set), version 0 ---- */
struct PortStateV0 {
  std::uint32_t port_status; /* 1 enabled */
};
static_assert(sizeof(PortStateV0) == 4);

/* ---- port state (71 get, 62 set), version 1 ---- */
struct PortStateV1 {
  std::uint8_t state; /* get: port_status bit 0; set: linkEnable bit 0 */
  std::uint8_t rsvd0;
  std::uint8_t link;  /* linkNumber 0-5, linkType 6-7 */
  std::uint8_t rsvd1;
};
static_assert(sizeof(PortStateV1) == 4);
static_assert(offsetof(PortStateV1, link) == 2);
inline constexpr std::uint8_t kLinkNumberMask = 0x3F;

/* ---- transmit throttle (133 get, 132 set) ---- */
struct TxThrottle {
  std::uint32_t tx_throttle; /* 1 or 2 */
};
static_assert(sizeof(TxThrottle) == 4);

/* ---- link speed get (134) ---- */
struct LinkSpeedGet {
  std::uint16_t mac_speed; /* request: physical_port in bits 0-5 of byte 0 */
  std::uint16_t dac_cable_length;
};
static_assert(sizeof(LinkSpeedGet) == 4);
static_assert(offsetof(LinkSpeedGet, dac_cable_length) == 2);

/* ---- link speed set (57, version 1) ---- */
struct LinkSpeedSet {
  std::uint8_t physical_port;
  std::uint8_t virtual_port;
  std::uint16_t mac_speed;
  std::uint16_t dac_cable_length;
  std::uint16_t rsvd;
};
static_assert(sizeof(LinkSpeedSet) == 8);
static_assert(offsetof(LinkSpeedSet, mac_speed) == 2);
static_assert(offsetof(LinkSpeedSet, dac_cable_length) == 4);

/* ---- PHY details (102) ---- */
struct PhyDetails {
  std::uint16_t phy_type;
  std::uint16_t interface_type;
  std::uint32_t misc_params;
  std::uint16_t extended_phy_details;
  std::uint16_t rsvd0;
  std::uint16_t auto_speeds_supported;
  std::uint16_t fixed_speeds_supported;
  std::uint32_t rsvd1[2];
};
static_assert(sizeof(PhyDetails) == 24);
static_assert(offsetof(PhyDetails, interface_type) == 2);
static_assert(offsetof(PhyDetails, extended_phy_details) == 8);
static_assert(offsetof(PhyDetails, auto_speeds_supported) == 12);
static_assert(offsetof(PhyDetails, fixed_speeds_supported) == 14);
inline constexpr std::uint16_t kExtendedPhyDetailsValid = 0xFEEC;

/* ---- port name (77): version 0 two names, version 1 four ---- */
struct PortNameV0 {
  std::uint8_t port0_name;
  std::uint8_t port1_name;
  std::uint16_t rsvd;
};
static_assert(sizeof(PortNameV0) == 4);
struct PortNameV1 {
  std::uint8_t port_name[4];
};
static_assert(sizeof(PortNameV1) == 4);

/* ---- vNIC function name (120) ---- */
struct VnicFunctionName {
  std::uint32_t function_status; /* 1 an enabled vNIC */
  std::uint8_t function_name[12]; /* no NUL when full */
  std::uint8_t rsvd0[12];
  std::uint8_t rsvd1[64];
};
static_assert(sizeof(VnicFunctionName) == 92);
static_assert(offsetof(VnicFunctionName, function_name) == 4);
static_assert(offsetof(VnicFunctionName, rsvd1) == 28);

/* ---- vNIC function configuration (64) ---- */
struct VnicFunctionConfig {
  std::uint32_t function_status;
  std::uint32_t vlan_id;
  std::uint32_t vlan_priority;
  std::uint32_t qos_min;
  std::uint32_t qos_max;
  std::uint32_t link_status;
};
static_assert(sizeof(VnicFunctionConfig) == 24);
static_assert(offsetof(VnicFunctionConfig, qos_min) == 12);
static_assert(offsetof(VnicFunctionConfig, qos_max) == 16);

/* ---- QoS get (27) ---- */
struct QosGet {
  std::uint32_t max_bits_per_second_NIC;
  std::uint32_t max_packets_per_second_NIC;
  std::uint32_t max_ios_per_second_iSCSI;
  std::uint32_t max_bytes_per_second_iSCSI;
  std::uint32_t qos_params_oem[4];
};
static_assert(sizeof(QosGet) == 32);
static_assert(offsetof(QosGet, max_ios_per_second_iSCSI) == 8);
static_assert(offsetof(QosGet, max_bytes_per_second_iSCSI) == 12);
static_assert(offsetof(QosGet, qos_params_oem) == 16);

/* ---- QoS set (28) ---- */
struct QosSet {
  std::uint32_t valid_flags;
  std::uint32_t max_bits_per_second_NIC;
  std::uint32_t max_packets_per_second_NIC;
  std::uint32_t max_ios_per_second_iSCSI;
  std::uint32_t max_bytes_per_second_iSCSI;
  std::uint32_t qos_params_oem[4];
};
static_assert(sizeof(QosSet) == 36);
static_assert(offsetof(QosSet, max_ios_per_second_iSCSI) == 12);
static_assert(offsetof(QosSet, max_bytes_per_second_iSCSI) == 16);
static_assert(offsetof(QosSet, qos_params_oem) == 20);
/* valid_flags: which fields a set carries. */
inline constexpr std::uint32_t kQosIosValid = 0x4;
inline constexpr std::uint32_t kQosBytesValid = 0x40;

}  // namespace link_layout

#endif
