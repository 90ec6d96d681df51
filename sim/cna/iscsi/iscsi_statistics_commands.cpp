/* The initiator firmware's management counters (iscsi_statistics.h). */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

// An opcode alone does not name a command: 30 is also the target id list in the initiator
// subsystem. The registrations at the end pair these values with their subsystems.
constexpr std::uint8_t kOpcodeNodeAttributes = 30;
constexpr std::uint8_t kOpcodeInstanceStatistics = 46;
constexpr std::uint8_t kOpcodeLoginStatistics = 47;
constexpr std::uint8_t kOpcodeSessionAttributes = 48;

// A text field can end exactly where the next field starts: the remote node at 20 runs to 244, the
// digest count's offset, so a larger width here would overlap the counters.
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kAliasSize = 32;
/* IP_ADDRESS_FORMAT: size 0, type 3, address 4. */
constexpr std::size_t kAddressSize = 24;
constexpr std::size_t kAddressType = 3;
constexpr std::size_t kAddressBytes = 4;

/* Node attributes. */
constexpr std::size_t kNodeSize = 760;
constexpr std::size_t kNodeRoles = 12;
constexpr std::size_t kNodePortalCount = 14;
constexpr std::size_t kNodeName = 16;
constexpr std::size_t kPortalStatus = 724;
constexpr std::size_t kPortalRole = 728;
constexpr std::size_t kPortalProtocol = 729;
constexpr std::size_t kPortalTag = 732;
/* Instance statistics. */
constexpr std::size_t kInstanceSize = 264;
constexpr std::size_t kInstanceSessions = 8;
constexpr std::size_t kInstanceFailures = 12;
constexpr std::size_t kInstanceFailureType = 16;
constexpr std::size_t kInstanceRemoteNode = 20;
constexpr std::size_t kInstanceDigest = 244;
constexpr std::size_t kInstanceTimeout = 248;
constexpr std::size_t kInstanceFormat = 252;
/* Login statistics. */
constexpr std::size_t kLoginSize = 520;
constexpr std::size_t kLoginFailures = 224;
constexpr std::size_t kLoginTime = 228;
constexpr std::size_t kLoginType = 232;
constexpr std::size_t kLoginTarget = 236;
constexpr std::size_t kLoginAddress = 464;
// The 24-byte address record at 464 ends here, and eight 4-byte counters from 488 end at 520, the
// whole reply size.
constexpr std::size_t kLoginCounters = 488;
/* Session attributes. */
constexpr std::uint32_t kMagic = 0xA1B2C3D4;
constexpr std::size_t kAttribsCount = 4;
// Used in both directions: the request's handles and the reply's records start at the same offset.
constexpr std::size_t kAttribsRecords = 8;
constexpr std::size_t kRecordSize = 1276;
constexpr std::size_t kRecordDirection = 4;
constexpr std::size_t kRecordInitiatorAlias = 8;
constexpr std::size_t kRecordTargetAlias = 40;
constexpr std::size_t kRecordCmdPdus = 72;
constexpr std::size_t kRecordRspPdus = 76;
constexpr std::size_t kRecordTx = 80;
constexpr std::size_t kRecordRx = 88;
constexpr std::size_t kRecordDigest = 96;
constexpr std::size_t kRecordTimeout = 100;
constexpr std::size_t kRecordSession = 112;
/* Additional status of a closed session. */
constexpr std::uint16_t kAddlSessionClosed = 18;

// IscsiOf makes the function's state on first use, so even a plain query can create it.
IscsiStatistics& Stats(Command& cmd) { return IscsiOf(*cmd.function).statistics; }

void NodeAttributes(Command& cmd) {
  auto out = cmd.Reply(kNodeSize);
  if (out.empty()) return;
  const IscsiNodeAttributes& n = Stats(cmd).node;
  // Clears the gaps that no field below covers, such as bytes 4 to 11, so that they read as 0.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, 0, n.node_count);
  fc::PutU16LE(out, kNodeRoles, n.roles);
  fc::PutU16LE(out, kNodePortalCount, n.portal_count);
  fc::PutText(out, kNodeName, kNameSize, n.name);
  fc::PutU32LE(out, kPortalStatus, n.portal_status);
  fc::PutU8(out, kPortalRole, n.portal_role);
  fc::PutU8(out, kPortalProtocol, n.portal_protocol);
  fc::PutU16LE(out, kPortalTag, n.portal_tag);
}

// Reports the stored counters as they stand; session_count is a field of its own and is not worked
// out from the session list here.
void InstanceStatistics(Command& cmd) {
  auto out = cmd.Reply(kInstanceSize);
  if (out.empty()) return;
  const IscsiInstanceStatistics& s = Stats(cmd).instance;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, kInstanceSessions, s.session_count);
  fc::PutU32LE(out, kInstanceFailures, s.failure_count);
  fc::PutU32LE(out, kInstanceFailureType, s.last_failure_type);
  fc::PutText(out, kInstanceRemoteNode, kNameSize, s.last_remote_node);
  fc::PutU32LE(out, kInstanceDigest, s.digest_errors);
  fc::PutU32LE(out, kInstanceTimeout, s.timeout_errors);
  fc::PutU32LE(out, kInstanceFormat, s.format_errors);
}

void LoginStatistics(Command& cmd) {
  auto out = cmd.Reply(kLoginSize);
  if (out.empty()) return;
  const IscsiLoginStatistics& s = Stats(cmd).login;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  fc::PutU32LE(out, kLoginFailures, s.failures);
  fc::PutU32LE(out, kLoginTime, s.last_failure_time);
  fc::PutU32LE(out, kLoginType, s.last_failure_type);
  fc::PutText(out, kLoginTarget, kNameSize, s.last_target);
  // The record's size is written even when no address is known; a reader tells that case by type 0
  // in the next field.
  fc::PutU16LE(out, kLoginAddress, kAddressSize);
  fc::PutU8(out, kLoginAddress + kAddressType, s.last_target_address.type);
  fc::PutBytes(out, kLoginAddress + kAddressBytes, s.last_target_address.bytes);
  // Counter i lands at 488 + 4 i, so the order of the array is the wire order; the last one, i =
  // 7, is at 516.
  for (std::size_t i = 0; i < s.counters.size(); ++i) fc::PutU32LE(out, kLoginCounters + 4 * i, s.counters[i]);
}

// Writes one session's record at `at`. The caller has to clear the buffer first and make sure
// 1,276 bytes fit, because gaps are left untouched and no bound is checked here.
void PutRecord(std::span<std::uint8_t> out, std::size_t at, const IscsiSession& s) {
  const IscsiSessionCounters& c = s.counters;
  fc::PutU32LE(out, at, s.handle);
  fc::PutU32LE(out, at + kRecordDirection, c.direction);
  fc::PutText(out, at + kRecordInitiatorAlias, kAliasSize, c.initiator_alias);
  fc::PutText(out, at + kRecordTargetAlias, kAliasSize, c.target_alias);
  fc::PutU32LE(out, at + kRecordCmdPdus, c.cmd_pdus);
  fc::PutU32LE(out, at + kRecordRspPdus, c.rsp_pdus);
  fc::PutU64LE(out, at + kRecordTx, c.tx_octets);
  fc::PutU64LE(out, at + kRecordRx, c.rx_octets);
  fc::PutU32LE(out, at + kRecordDigest, c.digest_errors);
  fc::PutU32LE(out, at + kRecordTimeout, c.timeout_errors);
  // The handle appears twice in a record, at 0 and again here at 112.
  fc::PutU32LE(out, at + kRecordSession, s.handle);
}

// The request and the reply share one buffer, so the work runs in two passes: look up all
// requested handles, then clear the buffer and write records over them.
void SessionAttributes(Command& cmd) {
  auto p = cmd.Payload();
  // The magic and the count lie in the first 8 bytes; this check also keeps the subtractions of 8
  // below from wrapping around.
  if (p.size() < kAttribsRecords) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  if (fc::GetU32LE(p, 0) != kMagic) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiFunction& st = IscsiOf(*cmd.function);
  // Tested after the magic, so a malformed request gets its own status even while sessions are
  // reported closed.
  if (st.statistics.sessions_closed) return cmd.Fail(MB_STATUS_FAILED, kAddlSessionClosed);
  // The count comes from the caller and is cut to the handles the payload can hold: 16 bytes with
  // a count of 5 give (16 - 8) / 4 = 2.
  const std::size_t asked = std::min<std::size_t>(fc::GetU32LE(p, kAttribsCount), (p.size() - kAttribsRecords) / 4);
  std::vector<const IscsiSession*> found;
  for (std::size_t i = 0; i < asked; ++i) {
    const std::uint32_t handle = fc::GetU32LE(p, kAttribsRecords + 4 * i);
    const auto s = std::find_if(st.sessions.begin(), st.sessions.end(),
                                [&](const IscsiSession& x) { return x.handle == handle; });
    // A handle without a session is skipped, so records follow the request's order but not its
    // positions. The pointers stay valid because nothing here changes the session vector.
    if (s != st.sessions.end()) found.push_back(&*s);
  }
  // Must come after the lookup loop, since it wipes the requested handles.
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  // Whole records only: a 2,600-byte buffer has room for 2592 / 1276 = 2.
  const std::size_t room = (p.size() - kAttribsRecords) / kRecordSize;
  const std::size_t written = std::min(found.size(), room);
  for (std::size_t i = 0; i < written; ++i) PutRecord(p, kAttribsRecords + kRecordSize * i, *found[i]);
  // The override changes just the count; the records written and the length below still follow
  // `written`.
  fc::PutU32LE(p, kAttribsCount, st.statistics.reported_attribs.value_or(static_cast<std::uint32_t>(written)));
  cmd.SetActualLength(static_cast<std::uint32_t>(kAttribsRecords + kRecordSize * written));
}

// The handlers are local to this file, and these objects are what ties them to a subsystem and
// opcode.
const CommandRegistration kNodeAttributes(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeNodeAttributes, 0, NodeAttributes);
const CommandRegistration kInstanceStatistics(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeInstanceStatistics, 0,
                                              InstanceStatistics);
const CommandRegistration kLoginStatistics(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeLoginStatistics, 0, LoginStatistics);
const CommandRegistration kSessionAttributes(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeSessionAttributes, 0,
                                             SessionAttributes);

}  // namespace
}  // namespace sim::cna
