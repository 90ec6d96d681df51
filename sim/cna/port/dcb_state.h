/* What the simulated firmware answers to the data-centre bridging commands
 * (dcb_commands.cpp), per physical port: the DCBX configuration in its three
 * views, the DCBX MIB and mode, the LLDP local and peer parameters and
 * statistics, and the raw reply of the operating parameters. Every process
 * of one sandbox shares this state (sim/cna/core/shared_state.h): a field
 * added here goes into the field lists of shared_state.cpp as well. */
#ifndef SIM_CNA_DCB_STATE_H
#define SIM_CNA_DCB_STATE_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim::cna {

struct DcbxApp {
  std::uint16_t protocol_id = 0;
  std::uint8_t selector = 0;
  std::uint8_t valid = 0;
  std::uint32_t oui = 0;
  std::array<std::uint8_t, 8> priorities{}; /* 1: the priority carries it */
};

/* One view of the DCBX configuration. */
struct DcbxView {
  std::uint8_t dcbx_state = 1;
  std::uint8_t params_valid = 1; /* get byte 1 */
  std::uint8_t app_entries = 0;
  std::uint8_t pgs_supported = 8;
  std::uint32_t pg_state = 0x7;
  std::uint32_t pfc_state = 0x7;
  std::uint32_t bcn_state = 0; /* offset 12 of the version-0 layout: reserved */
  std::uint32_t qcn_state = 0; /* offset 12 of the version-1 layout */
  std::uint32_t appl_state = 0x7;
  std::uint32_t logical_link_state = 0;
  std::array<std::uint8_t, 8> bandwidth{50, 50, 0, 0, 0, 0, 0, 0};
  std::array<std::uint8_t, 8> pg_of_priority{0, 0, 0, 1, 0, 0, 0, 0};
  std::array<std::uint8_t, 8> pfc{0, 0, 0, 1, 0, 0, 0, 0};
  std::array<DcbxApp, 15> apps{};
  std::uint8_t qcn_cnpv = 0;
  std::uint8_t qcn_ready = 0;
};

struct DcbxMib {
  std::uint8_t operating_version = 0;
  std::uint8_t max_version = 0;
  std::uint32_t sequence = 0, ack = 0, peer_sequence = 0, peer_ack = 0;
  std::uint32_t app_sequence = 0, pg_sequence = 0, pfc_sequence = 0;
  std::uint32_t tx = 0, rx = 0, errors = 0, dropped = 0, processed = 0, local_changes = 0, remote_changes = 0;
};

struct LldpParams {
  std::uint8_t admin_status = 0x3; /* bit 0 transmit, bit 1 receive */
  std::uint8_t port_description_tx = 1;
  std::uint8_t system_name_tx = 1;
  std::uint8_t system_description_tx = 1;
  std::uint8_t system_capabilities_tx = 1;
  std::uint8_t async_notification = 0;
  std::string chassis_id; /* up to 256 bytes; a full field has no NUL */
  std::uint32_t chassis_type = 4;
  std::string port_id;
  std::uint32_t port_type = 3;
  std::uint32_t ttl = 120;
  std::string system_name;
  std::string system_description;
  std::string port_name;
  std::string port_description;
  std::uint32_t capabilities = 0x4;
};

struct LldpStatistics {
  std::uint32_t tx = 0, rx = 0, errors = 0, dropped = 0, unrecognised = 0, aged_out = 0, org = 0, unrecognised_org = 0;
};

/* LLDP parameters of one identity, every switch on. */
inline LldpParams Identity(std::string chassis_id, std::uint32_t chassis_type, std::string port_id,
                           std::uint32_t port_type, std::string system_name, std::string system_description,
                           std::string port_description, std::uint32_t capabilities) {
  LldpParams p;
  p.chassis_id = std::move(chassis_id);
  p.chassis_type = chassis_type;
  p.port_id = std::move(port_id);
  p.port_type = port_type;
  p.system_name = std::move(system_name);
  p.system_description = std::move(system_description);
  p.port_description = std::move(port_description);
  p.capabilities = capabilities;
  return p;
}

struct DcbPort {
  /* By parameter_type: 0 administrator, 1 operational, 2 peer. */
  std::array<DcbxView, 3> views{};
  DcbxMib mib;
  std::uint8_t mode = 3; /* 0 CEE, 1 CIN, 2 Auto-CEE, 3 Auto-IEEE */
  LldpParams lldp_local = Identity("00-90-fa-00-00-01", 4, "00-90-fa-00-00-01", 3, "esx-host",
                                    "converged adapter port", "port 0", 0x80);
  LldpParams lldp_peer =
      Identity("00-1b-21-aa-bb-cc", 4, "Ethernet1/7", 5, "switch-1", "top-of-rack switch", "uplink 7", 0x14);
  LldpStatistics lldp_stats;
  /* The operating parameters' reply as a test writes it (descriptor count
   * at 0, descriptors from 16), copied over the zeroed payload and cut at
   * its end. */
  std::vector<std::uint8_t> operating;
};

struct DcbState {
  std::array<DcbPort, 4> ports{};
  /* false: the version-1 configuration commands answer "invalid opcode". */
  bool knows_v1 = true;
  /* By parameter_type: true, the version-1 get of that view answers
   * "invalid request". */
  std::array<bool, 3> v1_invalid_request{};
};

}  // namespace sim::cna

#endif
