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
 *   (6, 23) login target: the 1,420-byte request (session_flags 508,
 *           isid_qualifier 524, login options 528) against the reachable
 *           targets; answers 144 (no such target), 32 (not at that
 *           portal), 25 (CHAP refused) or 243 (digest refused), else opens
 *           or reopens the session and replies handle 0, status 4 (0x100
 *           when login_unopened asks for it), connection 8, options 16
 *   (6, 24) logout target: ends the session (fault injection fails it)
 *   (6, 53) set boot target: the named session (handle at 0) takes bit 8
 *           of the request's session_flags (at 4); iscsi_boot_commands.cpp
 *   (6, 28) delete persistent target: removes the persistent logins of
 *           the 480-byte request (isid at 252 = 0x80000000 | qualifier)
 *   (6, 23) with session_flags bit 4 opens a discovery session at a
 *           send-target portal (its CHAP policy checked), replying status
 *           1; (6, 24) ends it
 *   (6, 33) SendTargets over a discovery session: the text key at 8
 *           ("SendTargets=All" or "=<name>"), answered parsed: count at
 *           0, then per target num_addr_entries, name (224 bytes) and
 *           32-byte portal entries (address 0, port 24, pg_tag 28);
 *           status 4 (insufficient buffer) with the records that fit
 *   (6, 34) the rest of the last answer from target_index (u16 at 0),
 *           at most num_of_targets (u16 at 2)
 *   (6, 6), (6, 7) the initiator's name (224 bytes at 4) and alias (32
 *           bytes at 228), fetched and saved per function in the state
 *           directory (iscsi_name_commands.cpp)
 *   (6, 59) SCSI pass-through over a session (handle 0, LUN 4, CDB 16,
 *           size 34, data from 292; scsi_status answered at 15): REPORT
 *           LUNS, READ CAPACITY (10) and (16), the standard INQUIRY and
 *           the serial number page, WRITE (10)
 *   (2, 28), (2, 29) the discovery parameters, read and written as 888
 *           bytes; the write answers "host unreachable" when asked to
 *
 * The counts it reports may claim more entries than the reply holds (a
 * fault a test asks for); the lists are cut at the buffer.
 *
 * A function's state lives as long as its Function (a Reset or
 * SetAdapters without it drops it); IscsiOf makes it on first use. Every
 * process of one sandbox shares it, with the records of iscsi_interface.h,
 * iscsi_ipv6.h, iscsi_tables.h and iscsi_statistics.h
 * (sim/cna/core/shared_state.h): a field added to one of them goes into the
 * field lists of shared_state.cpp as well.
 */
#ifndef SIM_CNA_ISCSI_STATE_H
#define SIM_CNA_ISCSI_STATE_H

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "iscsi_interface.h"
#include "iscsi_tables.h"
#include "iscsi_statistics.h"

namespace sim::cna {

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

/* A logical unit behind a session, as the pass-through answers it. */
struct IscsiLun {
  std::array<std::uint8_t, 8> lun{};
  std::uint64_t last_block = 2097151; /* READ CAPACITY's last logical block */
  std::uint32_t block_length = 512;
  std::uint8_t device_type = 0;
  std::string vendor = "CORVANE";
  std::string model = "SIMDISK";
  std::string serial = "SIM00001";
  /* What every command to it answers at byte 15; 2 is CHECK CONDITION. */
  std::uint8_t scsi_status = 0;
  /* A unit not ready yet: while this is not 0 every command to it fails
   * as a mailbox command (status 1), and each REPORT LUNS its session
   * answers with the whole list takes one off. */
  unsigned unready_reports = 0;
  /* WRITE (10) commands it took: (block address, blocks). */
  std::vector<std::pair<std::uint32_t, std::uint16_t>> writes;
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
  /* The units REPORT LUNS lists through this session. */
  std::vector<IscsiLun> luns;
  /* The LUN LIST LENGTH reported; unset: 8 per unit. */
  std::optional<std::uint32_t> reported_lun_list_length;
  /* Its counters (iscsi_statistics.h). */
  IscsiSessionCounters counters;
};

/* What a reachable target asks of a login: CHAP of the initiator (one
 * way) or of both sides (mutual), the secrets it checks (the
 * initiator's) and answers with (its own; an empty one is not checked),
 * and the digests it supports. */
struct IscsiChapPolicy {
  enum class Required { kNone, kOneWay, kMutual };
  Required required = Required::kNone;
  std::string initiator_secret;
  std::string target_secret;
};

struct IscsiReachableTarget {
  std::string name;
  std::vector<IscsiPortal> portals;
  IscsiChapPolicy chap;
  bool header_digest = true;
  bool data_digest = true;
};

/* A portal at which a discovery session can open, and what its
 * SendTargets answer lists. */
struct IscsiSendTargetPortal {
  IscsiPortal portal;
  IscsiChapPolicy chap;
  std::vector<IscsiTarget> targets;
};

struct IscsiFunction {
  /* The targets a login can reach. */
  std::vector<IscsiReachableTarget> reachable;
  /* Login replies session_status 0x100 (the session not opened). */
  bool login_unopened = false;
  /* The handle of the next session a login opens. */
  std::uint32_t next_session_handle = 0x400;
  /* The units a session that a login opens lists. */
  std::vector<IscsiLun> new_session_luns;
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
  /* Where discovery sessions open; the open ones by handle (the index of
   * their portal), and the text keys SendTargets received. */
  std::vector<IscsiSendTargetPortal> send_target_portals;
  std::map<std::uint32_t, std::size_t> discovery_sessions;
  std::vector<std::string> text_keys;
  /* The targets of the last SendTargets answer, for its continuation. */
  std::vector<IscsiTarget> last_send_targets;
  /* The initiator's network interface (iscsi_interface.h). */
  IscsiInterface interface;
  /* Its route and ARP tables (iscsi_tables.h). */
  IscsiTables tables;
  /* The management counters (iscsi_statistics.h). */
  IscsiStatistics statistics;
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

/* The file of the state directory that keeps `what` of function `f`
 * ("<what>-<PCI name>", colons turned into underscores). */
std::string FunctionStateFile(const Function& f, const std::string& what);
/* The text of a `width`-byte field at `at`, up to its first NUL. */
std::string FieldTextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width);

/* The initiator name and alias the firmware of `f` holds (fetch and save
 * initiator name, (6, 6) and (6, 7)); a function never saved holds the
 * default name and no alias. ClearInitiatorName brings it back to that. */
struct IscsiInitiatorName {
  std::string name = "iqn.1990-07.com.corvane:initiator";
  std::string alias;
};
IscsiInitiatorName InitiatorNameOf(const Function& f);
void ClearInitiatorName(const Function& f);

/* The adapter logs in to each persistent login of `f` that has no
 * session of its target, initiator and qualifier yet. */
void LogInPersistentLogins(Function& f);
/* The open session of `name`, `initiator` and `qualifier` to `address`:
 * `port`: an existing one of all five reopened, else a new one. */
IscsiSession& OpenSession(IscsiFunction& st, const std::string& name, const std::string& initiator,
                          std::uint16_t qualifier, const IscsiAddress& address, std::uint16_t port);

/* The iSCSI state of `f`, made on first use. */
IscsiFunction& IscsiOf(Function& f);
/* The built-in default topology's firmware state of its first iSCSI
 * function: two targets, one with two portals and an open session. */
void AddDefaultIscsiTargets(Function& f);
/* The default extended time-out `f` reports. */
std::uint32_t DefaultExtendedTimeout(const Function& f);

}  // namespace sim::cna

#endif
