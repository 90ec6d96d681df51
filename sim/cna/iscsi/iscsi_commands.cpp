/* The iSCSI initiator firmware's target, session and discovery commands
 * (iscsi_state.h). */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {

// Makes the state on first use, so a command for a function that never had targets or sessions is
// answered from the IscsiFunction defaults instead of reading through null. Later calls return the
// same object, which is how a change made by one command shows in the next.
IscsiFunction& IscsiOf(Function& f) {
  if (f.iscsi == nullptr) f.iscsi = std::make_shared<IscsiFunction>();
  return *f.iscsi;
}

// Assigns the targets but appends the session and the reachable target. Calling it twice on one
// function would therefore leave two sessions with handle 0x101, of which FindSession returns the
// first.
void AddDefaultIscsiTargets(Function& f) {
  IscsiFunction& st = IscsiOf(f);
  st.targets = {
      {1, "iqn.2001-04.com.example:storage1", {{1, {{IscsiAddress::V4(192, 168, 10, 20), 3260},
                                                    {IscsiAddress::V4(192, 168, 11, 20), 3260}}}}},
      {2, "iqn.2001-04.com.example:archive", {{2, {{IscsiAddress::V4(192, 168, 10, 30), 3260}}}}},
  };
  IscsiSession s;
  s.handle = 0x101;
  s.target_name = st.targets[0].name;
  s.extended_timeout = 45;
  IscsiConnection c;
  c.handle = 0x201;
  c.src = IscsiAddress::V4(192, 168, 10, 2);
  c.dest = IscsiAddress::V4(192, 168, 10, 20);
  s.connections.push_back(c);
  st.sessions.push_back(s);
  /* A target a login can reach, not yet known to the firmware. */
  st.reachable.push_back({"iqn.2001-04.com.example:demo", {{IscsiAddress::V4(192, 168, 10, 40), 3260}}, {}, true, true});
}

// Takes the function const and so cannot go through IscsiOf: asking for the default creates no
// state. Without state the value comes from a temporary IscsiFunction, which keeps the default
// written in one place.
std::uint32_t DefaultExtendedTimeout(const Function& f) {
  return f.iscsi != nullptr ? f.iscsi->default_extended_timeout : IscsiFunction{}.default_extended_timeout;
}

namespace {

/* IP_ADDRESS_FORMAT, 24 bytes: size u16 at 0, type u8 at 3, address at 4. */
constexpr std::size_t kAddressSize = 24;
constexpr std::size_t kAddressType = 3;
constexpr std::size_t kAddressBytes = 4;

/* Target id list: count at 0, entries of 8 bytes from 4. */
constexpr std::size_t kTargetIdsEntries = 4;
constexpr std::size_t kTargetIdEntry = 8;

/* One target: name at 4 (224 bytes), pg_count at 260, groups of 552
 * bytes from 264 (tag u16 at 0, portal_count u16 at 2, entries of 548
 * bytes from 4: address at 0, port u16 at 24). */
constexpr std::size_t kTargetName = 4;
// One size serves every name field here. In the session record the target name at 24 ends at 24 +
// 224 = 248, where the initiator name starts, and that one ends at 472, where the options start.
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kPgCount = 260;
constexpr std::size_t kGroups = 264;
constexpr std::size_t kGroupSize = 552;
constexpr std::size_t kGroupPortalCount = 2;
constexpr std::size_t kGroupEntries = 4;
// A group with one portal fills its slot exactly: 4 + 548 = 552.
constexpr std::size_t kPortalEntrySize = 548;
constexpr std::size_t kPortalPort = 24;

/* Session ids: count at 0, handles from 8. */
constexpr std::size_t kSessionIds = 8;

/* One session, 1,164 bytes. */
constexpr std::size_t kSessionSize = 1164;
constexpr std::size_t kSessionStatus = 4;
constexpr std::size_t kIsid = 8;
constexpr std::size_t kTsih = 14;
constexpr std::size_t kSessionFlags = 16;
constexpr std::size_t kConnCount = 20;
constexpr std::size_t kSessionTarget = 24;
constexpr std::size_t kSessionInitiator = 248;
constexpr std::size_t kSessionOptions = 472;
// The connection offsets below count from here, so the destination address lies at 492 + 44 = 536
// of the session record. The 672 bytes end at 1164, the record's size.
constexpr std::size_t kConnection = 492;
/* A connection record, 672 bytes, at 492. */
constexpr std::size_t kConnStatus = 4;
constexpr std::size_t kConnSrcPort = 8;
constexpr std::size_t kConnDestPort = 10;
constexpr std::size_t kConnDestPortRedirected = 12;
constexpr std::size_t kConnCid = 14;
constexpr std::size_t kConnSrc = 20;
constexpr std::size_t kConnDest = 44;
constexpr std::size_t kConnRedirected = 68;
constexpr std::size_t kConnOptions = 92;

/* Session configuration: handle 0, extended_timeout 4, tmf_method 8,
 * target_name 12, btl_mapping 240 (its session handle at 0). The write:
 * handle 0, param_flags 4, extended_timeout 8. */
constexpr std::size_t kConfigTimeout = 4;
constexpr std::size_t kConfigTmf = 8;
constexpr std::size_t kConfigTarget = 12;
constexpr std::size_t kConfigBtl = 240;
// The write has its own layout: its timeout is at 8, where the read has tmf_method, and its flags
// are at 4, where the read has the timeout. The two sets of offsets must not be mixed.
constexpr std::size_t kSetFlags = 4;
constexpr std::size_t kSetTimeout = 8;

constexpr std::size_t kDiscoverySize = 888;

IscsiFunction& State(Command& cmd) { return IscsiOf(*cmd.function); }

// Writes the size, the type and the 16 address bytes, and leaves byte 2 and bytes 20 to 23 as they
// are. Callers zero the reply first so that these read as 0.
void PutAddress(std::span<std::uint8_t> out, std::size_t at, const IscsiAddress& a) {
  fc::PutU16LE(out, at, kAddressSize);
  fc::PutU8(out, at + kAddressType, a.type);
  fc::PutBytes(out, at + kAddressBytes, a.bytes);
}

/* The bytes of `payload` from `at` on, no more than there are. */
std::size_t Room(std::span<std::uint8_t> payload, std::size_t at) { return payload.size() > at ? payload.size() - at : 0; }

// Answers within the payload the caller sent, cutting the list to its room, while the count still
// gives the whole number. With 3 targets and 20 bytes, (20 - 4) / 8 = 2 entries follow a count of
// 3. `reported_targets`, when set, replaces the count alone.
void TargetIds(Command& cmd) {
  auto out = cmd.Payload();
  if (out.size() < kTargetIdsEntries) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const IscsiFunction& st = State(cmd);
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, 0, st.reported_targets.value_or(static_cast<std::uint32_t>(st.targets.size())));
  const std::size_t fit = Room(out, kTargetIdsEntries) / kTargetIdEntry;
  for (std::size_t i = 0; i < std::min(fit, st.targets.size()); ++i) {
    const IscsiTarget& t = st.targets[i];
    std::uint32_t portals = 0;
    // Each entry pairs the id with the portals summed over all groups of the target; the default
    // targets answer (1, 2) and (2, 1).
    for (const auto& g : t.groups) portals += static_cast<std::uint32_t>(g.portals.size());
    fc::PutU32LE(out, kTargetIdsEntries + kTargetIdEntry * i, t.id);
    fc::PutU32LE(out, kTargetIdsEntries + kTargetIdEntry * i + 4, portals);
  }
  cmd.SetActualLength(static_cast<std::uint32_t>(out.size()));
}

// The record ends at the furthest byte that a group slot or a portal entry reaches, with room for
// one group even when there is none. The default target 1 has one group of two portals and takes
// 264 + 4 + 2 * 548 = 1364 bytes; target 2, with one portal, takes 264 + 552 = 816.
std::size_t RecordSize(const IscsiTarget& t) {
  std::size_t size = kGroups + kGroupSize * std::max<std::size_t>(t.groups.size(), 1);
  for (std::size_t j = 0; j < t.groups.size(); ++j)
    size = std::max(size, kGroups + kGroupSize * j + kGroupEntries + kPortalEntrySize * t.groups[j].portals.size());
  return size;
}

void Target(Command& cmd) {
  auto request = cmd.Payload();
  if (request.size() < 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  // The id is taken out before Reply is called and the buffer zeroed, since the answer starts with
  // a word at the same offset.
  const std::uint32_t id = fc::GetU32LE(request, 0);
  const IscsiFunction& st = State(cmd);
  const auto t = std::find_if(st.targets.begin(), st.targets.end(), [&](const IscsiTarget& x) { return x.id == id; });
  if (t == st.targets.end()) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  auto out = cmd.Reply(RecordSize(*t));
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, 0, t->id);
  fc::PutText(out, kTargetName, kNameSize, t->name);
  fc::PutU32LE(out, kPgCount, static_cast<std::uint32_t>(t->groups.size()));
  for (std::size_t j = 0; j < t->groups.size(); ++j) {
    const std::size_t g = kGroups + kGroupSize * j;
    fc::PutU16LE(out, g, t->groups[j].tag);
    fc::PutU16LE(out, g + kGroupPortalCount, static_cast<std::uint16_t>(t->groups[j].portals.size()));
  }
  // Portals go in after all group headers. Groups start 552 bytes apart however many portals they
  // have, so a second portal of group 0 starts at 264 + 4 + 548 = 816, where group 1 starts too,
  // and the later write is the one that stays.
  for (std::size_t j = 0; j < t->groups.size(); ++j)
    for (std::size_t k = 0; k < t->groups[j].portals.size(); ++k) {
      const std::size_t e = kGroups + kGroupSize * j + kGroupEntries + kPortalEntrySize * k;
      PutAddress(out, e, t->groups[j].portals[k].address);
      fc::PutU16LE(out, e + kPortalPort, t->groups[j].portals[k].port);
    }
}

// The reply is sized by the sessions really held, 8 + 4 = 12 bytes for one. `reported_sessions`
// changes only the count, never the handles listed.
void SessionIds(Command& cmd) {
  const IscsiFunction& st = State(cmd);
  auto out = cmd.Reply(kSessionIds + 4 * st.sessions.size());
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, 0, st.reported_sessions.value_or(static_cast<std::uint32_t>(st.sessions.size())));
  for (std::size_t i = 0; i < st.sessions.size(); ++i) fc::PutU32LE(out, kSessionIds + 4 * i, st.sessions[i].handle);
}

/* The session the request's first word names. */
IscsiSession* FindSession(Command& cmd) {
  auto request = cmd.Payload();
  // A request too short to hold a handle gives null just as an unknown handle does, so callers
  // answer both with "invalid session".
  if (request.size() < 4) return nullptr;
  const std::uint32_t handle = fc::GetU32LE(request, 0);
  IscsiFunction& st = State(cmd);
  const auto s = std::find_if(st.sessions.begin(), st.sessions.end(),
                              [&](const IscsiSession& x) { return x.handle == handle; });
  // The pointer leads into the `sessions` vector and is good only until that vector changes.
  return s == st.sessions.end() ? nullptr : &*s;
}

void Session(Command& cmd) {
  const IscsiSession* s = FindSession(cmd);
  if (s == nullptr) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  auto out = cmd.Reply(kSessionSize);
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, 0, s->handle);
  fc::PutU32LE(out, kSessionStatus, s->status);
  fc::PutBytes(out, kIsid, s->isid);
  fc::PutU16LE(out, kTsih, s->tsih);
  fc::PutU32LE(out, kSessionFlags, s->flags);
  // The count may be overridden by `reported_connections`, and may exceed one although a single
  // connection is written.
  fc::PutU16LE(out, kConnCount, s->reported_connections.value_or(static_cast<std::uint16_t>(s->connections.size())));
  fc::PutText(out, kSessionTarget, kNameSize, s->target_name);
  fc::PutText(out, kSessionInitiator, kNameSize, s->initiator_name);
  fc::PutBytes(out, kSessionOptions, s->options);
  // The session part is still answered; the connection part stays zero.
  if (s->connections.empty()) return;
  /* The record has room for one connection. */
  const IscsiConnection& c = s->connections.front();
  fc::PutU32LE(out, kConnection, c.handle);
  fc::PutU32LE(out, kConnection + kConnStatus, c.status);
  fc::PutU16LE(out, kConnection + kConnSrcPort, c.src_port);
  fc::PutU16LE(out, kConnection + kConnDestPort, c.dest_port);
  fc::PutU16LE(out, kConnection + kConnDestPortRedirected, c.dest_port_redirected);
  fc::PutU16LE(out, kConnection + kConnCid, c.cid);
  PutAddress(out, kConnection + kConnSrc, c.src);
  PutAddress(out, kConnection + kConnDest, c.dest);
  PutAddress(out, kConnection + kConnRedirected, c.redirected);
  fc::PutBytes(out, kConnection + kConnOptions, c.options);
}

void SessionConfiguration(Command& cmd) {
  const IscsiSession* s = FindSession(cmd);
  if (s == nullptr) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  // The reply's size comes from the state rather than a constant. Below 240 + 4 = 244 bytes the
  // fields do not fit, and the answer is all zeros with no failure set here.
  auto out = cmd.Reply(State(cmd).session_config_size);
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (out.size() < kConfigBtl + 4) return;
  fc::PutU32LE(out, 0, s->handle);
  fc::PutU32LE(out, kConfigTimeout, s->extended_timeout);
  fc::PutU8(out, kConfigTmf, s->tmf_method);
  fc::PutText(out, kConfigTarget, kNameSize, s->target_name);
  fc::PutU32LE(out, kConfigBtl, s->handle);
}

void SetSessionConfiguration(Command& cmd) {
  auto request = cmd.Payload();
  if (request.size() < kSetTimeout + 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiSession* s = FindSession(cmd);
  if (s == nullptr) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  // Bit 0 of param_flags says that the timeout is meant. Without it the command succeeds and
  // changes nothing; with flags 1 and timeout 60, the next SessionConfiguration answers 60.
  if ((fc::GetU32LE(request, kSetFlags) & 1) != 0) s->extended_timeout = fc::GetU32LE(request, kSetTimeout);
  cmd.SetActualLength(4);
}

void GetDiscovery(Command& cmd) {
  auto out = cmd.Reply(kDiscoverySize);
  if (!out.empty()) fc::PutBytes(out, 0, State(cmd).discovery);
}

// Keeps the block as plain bytes, unchecked, for GetDiscovery to hand back. Bytes past 888 are
// ignored, and `discovery` must already hold 888, as the copy does not grow it.
void SetDiscovery(Command& cmd) {
  auto in = cmd.Payload();
  if (in.size() < kDiscoverySize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  IscsiFunction& st = State(cmd);
  // Checked before the copy, so a refused write leaves the earlier parameters in place.
  if (st.discovery_unreachable) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_HOST_UNREACHABLE);
  std::copy(in.begin(), in.begin() + kDiscoverySize, st.discovery.begin());
  cmd.SetActualLength(kDiscoverySize);
}

// The handlers are local to this namespace and reached only through these registrations, which are
// constructed during static initialization. A new command needs its own line here.
const CommandRegistration kTargetIds(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_ALL_TARGET_IDS, 0, TargetIds);
const CommandRegistration kTarget(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_GET_A_TARGET, 0, Target);
const CommandRegistration kSessionIdList(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_ACTIVE_SESSION_IDS, 0, SessionIds);
const CommandRegistration kSession(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_GET_A_SESSION, 0, Session);
const CommandRegistration kSessionConfig(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_GET_SESSION_CONFIG, 0,
                                         SessionConfiguration);
const CommandRegistration kSetSessionConfig(MB_SUBSYSTEM_ISCSI_INITIATOR, MB_OPCODE_SET_SESSION_CONFIG, 0,
                                            SetSessionConfiguration);
// The discovery pair belongs to the iSCSI network subsystem, unlike the initiator commands above.
const CommandRegistration kGetDiscovery(MB_SUBSYSTEM_ISCSI_NETWORK, MB_OPCODE_GET_DISCOVERY_PARAMS, 0, GetDiscovery);
const CommandRegistration kSetDiscovery(MB_SUBSYSTEM_ISCSI_NETWORK, MB_OPCODE_SET_DISCOVERY_PARAMS, 0, SetDiscovery);

}  // namespace
}  // namespace sim::cna
