/*
 * The simulated iSCSI initiator firmware of one iSCSI function: the
 * targets it knows with their portal groups, the active sessions with
 * their connections and extended time-outs, and the discovery parameters.
 * iscsi_commands.cpp answers the firmware's commands from it:
 *
 *   (6, 30) target ids: count at 0, (id, portal count) at 4 + 8 i
 *   (6, 32) one target: size query, then the record; portal k of group j
 *           at 264 + 552 j + 4 + 548 k
 *   (6, 29) active session ids: size query, then count at 0, ids from 8
 *   (6, 14) one session, 1,164 bytes (conn_count at 20, one connection at
 *           492)
 *   (6, 16) a session's configuration: size query, then the record;
 *   (6, 17) its write (the extended time-out when param_flags bit 0)
 *   (6, 27) add persistent target: the 1,420-byte request is kept in the
 *           state directory (PersistentLogins reads it back); answers
 *           status 25 or 243 when persistent_answer asks for it
 *   (2, 28), (2, 29) the discovery parameters, read and written as 888
 *           bytes; the write answers "host unreachable" when asked to
 *
 * The counts it reports may claim more entries than the reply holds (a
 * fault a test asks for); the lists are cut at the buffer.
 *
 * A function's state lives as long as its Function (a Reset or
 * SetAdapters without it drops it); IscsiOf makes it on first use.
 */
#ifndef SIM_CNA_ISCSI_STATE_H
#define SIM_CNA_ISCSI_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cna_sim.h"

namespace sim::cna {

/* An address as the firmware writes it: type 1 IPv4 (first 4 bytes),
 * 0x10 IPv6. */
struct IscsiAddress {
  std::uint8_t type = 1;
  std::array<std::uint8_t, 16> bytes{};

  static IscsiAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IscsiAddress x;
    x.bytes = {a, b, c, d};
    return x;
  }
};

struct IscsiPortal {
  IscsiAddress address;
  std::uint16_t port = 3260;
};

struct IscsiPortalGroup {
  std::uint16_t tag = 1;
  std::vector<IscsiPortal> portals;
};

struct IscsiTarget {
  std::uint32_t id = 0;
  std::string name;
  std::vector<IscsiPortalGroup> groups;
};

struct IscsiConnection {
  std::uint32_t handle = 0;
  std::uint32_t status = 1; /* bit 0 logged in, bit 2 redirected */
  std::uint16_t cid = 0;
  std::uint16_t src_port = 50000;
  std::uint16_t dest_port = 3260;
  std::uint16_t dest_port_redirected = 0;
  IscsiAddress src;
  IscsiAddress dest;
  IscsiAddress redirected;
  /* The connection's negotiated login options (580 bytes, written at 92
   * of the connection record). */
  std::array<std::uint8_t, 580> options{};
};

struct IscsiSession {
  std::uint32_t handle = 0;
  std::uint32_t status = 1;
  std::array<std::uint8_t, 6> isid{0x80, 0x00, 0x00, 0x00, 0x00, 0x01};
  std::uint16_t tsih = 1;
  std::uint32_t flags = 0;
  std::string target_name;
  std::string initiator_name = "iqn.1990-07.com.corvane:initiator";
  std::array<std::uint8_t, 20> options{}; /* negotiated session options */
  std::vector<IscsiConnection> connections;
  /* The conn_count reported; unset: the number of connections. */
  std::optional<std::uint16_t> reported_connections;
  std::uint32_t extended_timeout = 30;
  std::uint8_t tmf_method = 0;
};

struct IscsiFunction {
  std::vector<IscsiTarget> targets;
  std::vector<IscsiSession> sessions;
  /* Counts reported instead of the lists' sizes. */
  std::optional<std::uint32_t> reported_targets;
  std::optional<std::uint32_t> reported_sessions;
  /* The session configuration's size its query answers. */
  std::uint32_t session_config_size = 276;
  std::array<std::uint8_t, 888> discovery{};
  /* The discovery write answers status 1 with "host unreachable". */
  bool discovery_unreachable = false;
  /* The controller attributes' default_extended_timeout (at 92). */
  std::uint32_t default_extended_timeout = 20;
  /* Add persistent target answers authentication failure (25) or a digest
   * mismatch (243) instead of adding; 0 adds. */
  std::uint8_t persistent_answer = 0;
};

/* A persistent login as add persistent target received it, read at the
 * request's offsets. */
struct IscsiPersistentLogin {
  std::string target_name;
  std::uint8_t ip_type = 0;
  std::array<std::uint8_t, 16> address{};
  std::uint16_t port = 0;
  std::uint32_t session_flags = 0;
  std::uint32_t extended_timeout = 0;
  std::uint16_t isid_qualifier = 0;
  std::array<std::uint8_t, 600> options{};
  std::string initiator_name;
};
/* The persistent logins added to `f`, oldest first; and their removal. */
std::vector<IscsiPersistentLogin> PersistentLogins(const Function& f);
void ClearPersistentLogins(const Function& f);

/* The iSCSI state of `f`, made on first use. */
IscsiFunction& IscsiOf(Function& f);
/* The built-in default topology's firmware state of its first iSCSI
 * function: two targets, one with two portals and an open session. */
void AddDefaultIscsiTargets(Function& f);
/* The default extended time-out `f` reports. */
std::uint32_t DefaultExtendedTimeout(const Function& f);

}  // namespace sim::cna

#endif
