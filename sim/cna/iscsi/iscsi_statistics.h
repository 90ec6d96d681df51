/*
 * The management counters of the simulated iSCSI initiator firmware.
 * iscsi_statistics_commands.cpp answers from them:
 *
 *   (2, 30) node attributes, 760 bytes: node_count 0, the first node's
 *           roles 12, portal count 14, name 16; its first portal's status
 *           724, role 728, protocol 729, tag 732
 *   (6, 46) instance statistics, 264 bytes: session count 8, failures 12,
 *           last failure type 16, remote node 20 (224), digest 244,
 *           time-out 248, format errors 252
 *   (6, 47) login statistics, 520 bytes: failures 224, time 228, type 232,
 *           target name 236 (224), its address record 464, eight counters
 *           from 488
 *   (6, 48) session attributes: request magic 0xA1B2C3D4 at 0 (else
 *           status 3), count at 4, handles from 8; reply
 *           session_attribs_count at 4 (`reported_attribs` when set) and a
 *           1,276-byte record per requested open session from 8 (handle
 *           0, direction 4, aliases 8 and 40, counters from 72), as many
 *           as the buffer holds; status 1 with additional status 18 (the
 *           session closed) when `sessions_closed`
 */
#ifndef SIM_CNA_ISCSI_STATISTICS_H
#define SIM_CNA_ISCSI_STATISTICS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "iscsi_interface.h"

namespace sim::cna {

struct IscsiNodeAttributes {
  std::uint32_t node_count = 1;
  std::uint16_t roles = 2;
  std::uint16_t portal_count = 1;
  std::string name = "iqn.1990-07.com.corvane:initiator";
  std::uint32_t portal_status = 1;
  std::uint8_t portal_role = 2;
  std::uint8_t portal_protocol = 6;
  std::uint16_t portal_tag = 1;
};

struct IscsiInstanceStatistics {
  std::uint32_t session_count = 0;
  std::uint32_t failure_count = 0;
  std::uint32_t last_failure_type = 0;
  std::string last_remote_node;
  std::uint32_t digest_errors = 0;
  std::uint32_t timeout_errors = 0;
  std::uint32_t format_errors = 0;
};

struct IscsiLoginStatistics {
  std::uint32_t failures = 0;
  std::uint32_t last_failure_time = 0;
  std::uint32_t last_failure_type = 0;
  std::string last_target;
  /* Type 0: no address. */
  IscsiAddress last_target_address{0, {}};
  /* Accept, other failure, redirect, authorization failure, authentication
   * and negotiation failures, normal and other logouts. */
  std::array<std::uint32_t, 8> counters{};
};

/* A session's own counters. */
struct IscsiSessionCounters {
  std::uint32_t direction = 2;
  std::uint32_t cmd_pdus = 0;
  std::uint32_t rsp_pdus = 0;
  std::uint64_t tx_octets = 0;
  std::uint64_t rx_octets = 0;
  std::uint32_t digest_errors = 0;
  std::uint32_t timeout_errors = 0;
  std::string initiator_alias;
  std::string target_alias;
};

struct IscsiStatistics {
  IscsiNodeAttributes node;
  IscsiInstanceStatistics instance;
  IscsiLoginStatistics login;
  std::optional<std::uint32_t> reported_attribs;
  bool sessions_closed = false;
};

}  // namespace sim::cna

#endif
