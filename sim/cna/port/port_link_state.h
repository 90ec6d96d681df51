/* What the simulated firmware answers to the port link commands
 * (port_link_commands.cpp): per physical port its link, state, throttle,
 * configured speed, PHY details and name; per PCI function its vNIC, QoS
 * rates (the QoS set changes those its valid flags name) and the NIC
 * driver's logical link. Every process of one sandbox shares this state
 * (sim/cna/core/shared_state.h): a field added here goes into the field
 * lists of shared_state.cpp as well. */
#ifndef SIM_CNA_PORT_LINK_STATE_H
#define SIM_CNA_PORT_LINK_STATE_H

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace sim::cna {

struct PortLink {
  std::uint8_t speed_code = 4;       /* physical_port_speed; 0 link down */
  std::uint16_t qos_link_speed = 0;  /* units of 10 Mb/s */
  std::uint8_t logical_link = 1;     /* 1 up, 0 down */
  bool enabled = true;               /* port state */
  std::uint32_t throttle = 2;        /* transmit throttle */
  std::uint16_t mac_speed = 0;       /* configured link speed code */
  std::uint16_t cable_length = 0;    /* DAC cable length */
  bool refuse_speed = false;         /* the link speed set answers status 3 */
  std::uint16_t extended_phy_details = 0xFEEC;
  std::uint16_t auto_speeds = 0x0C;  /* 1Gb, 10Gb */
  std::uint16_t fixed_speeds = 0x0C;
  char name = 0;                     /* port name; 0: '0' + port */
};

struct FunctionLink {
  bool knows_vnic = true;       /* false: the vNIC commands answer "invalid opcode" */
  bool vnic = false;            /* an enabled vNIC */
  std::string vnic_name;        /* up to 12 characters */
  std::uint32_t vlan_id = 0;
  std::uint32_t qos_min = 0;
  std::uint32_t qos_max = 0;
  std::uint32_t max_bits_per_second = 0; /* QoS of the NIC function */
  std::uint32_t max_ios_per_second = 0;  /* QoS of the iSCSI function */
  std::uint32_t max_bytes_per_second = 0;
  std::uint8_t driver_logical_link = 1;  /* byte 770 of the NIC driver information */
};

struct LinkState {
  std::array<PortLink, 4> ports{};
  std::map<std::uint8_t, FunctionLink> functions; /* by PCI function number */
};

}  // namespace sim::cna

#endif
