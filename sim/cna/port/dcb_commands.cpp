/* The simulated firmware's data-centre bridging commands: the DCBX
 * configuration get and set (subsystem 16, opcodes 1 and 2, versions 0 and
 * 1), MIB (3), mode get and set (4, 5), the LLDP parameters get and set and
 * statistics (subsystem 15, opcodes 1 to 3) and the operating parameters
 * (subsystem 1, opcode 108). Every field is written at its offset of the
 * command's layout. */
#include <algorithm>
#include <cstdint>

#include "cna_sim.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kCommon = 1, kLldp = 15, kDcbx = 16;
constexpr std::uint8_t kOpGetCfg = 1, kOpSetCfg = 2, kOpMib = 3, kOpGetMode = 4, kOpSetMode = 5;
constexpr std::uint8_t kOpLldpGet = 1, kOpLldpSet = 2, kOpLldpStats = 3;
constexpr std::uint8_t kOpOperating = 108;
constexpr std::uint8_t kStatusFailed = 1, kStatusIllegalField = 3;
constexpr std::uint16_t kAddlInvalidOpcode = 30, kAddlInvalidRequest = 75;
// The version-0 record ends right behind the application table: 72 + 15 * 16 = 312. Version 1
// keeps those offsets and appends its own fields from 312.
constexpr std::size_t kCfgSize = 312, kCfgSizeV1 = 368;
constexpr std::size_t kAppAt = 72, kAppSize = 16;

// The mask keeps the index inside the four ports, so port number 5 would land on port 1. The
// reference points into the adapter's state, so what a set handler writes is what later gets
// answer.
DcbPort& PortOf(Command& cmd) { return cmd.adapter->dcb.ports[cmd.PortNumber() & 3]; }

// Clears the whole span first, so reserved bytes read as zero. The span is also the request
// buffer, so a caller has to take its request fields out before calling.
void PutView(std::span<std::uint8_t> r, const DcbxView& v, bool v1) {
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  fc::PutU8(r, 0, v.dcbx_state);
  fc::PutU8(r, 1, v.params_valid);
  fc::PutU8(r, 2, v.app_entries);
  fc::PutU8(r, 3, v.pgs_supported);
  fc::PutU32LE(r, 4, v.pg_state);
  fc::PutU32LE(r, 8, v.pfc_state);
  fc::PutU32LE(r, 12, v1 ? v.qcn_state : v.bcn_state);
  fc::PutU32LE(r, 16, v.appl_state);
  fc::PutU32LE(r, 20, v.logical_link_state);
  for (std::size_t i = 0; i < 8; ++i) {
    fc::PutU8(r, 24 + i, v.bandwidth[i]);
    // Each priority's group takes a four-byte slot with the value in its first byte: priority 3 is
    // at 32 + 12 = 44. Bandwidth and PFC are packed one byte each.
    fc::PutU8(r, 32 + 4 * i, v.pg_of_priority[i]);
    fc::PutU8(r, 64 + i, v.pfc[i]);
  }
  // Writes all 15 slots whatever app_entries says; the last starts at 72 + 16 * 14 = 296.
  for (std::size_t n = 0; n < v.apps.size(); ++n) {
    const std::size_t at = kAppAt + kAppSize * n;
    fc::PutU16LE(r, at, v.apps[n].protocol_id);
    fc::PutU8(r, at + 2, v.apps[n].selector);
    fc::PutU8(r, at + 3, v.apps[n].valid);
    fc::PutU32LE(r, at + 4, v.apps[n].oui);
    for (std::size_t i = 0; i < 8; ++i) fc::PutU8(r, at + 8 + i, v.apps[n].priorities[i]);
  }
  // These offsets lie past the end of a 312-byte version-0 reply, hence the guard.
  if (v1) {
    fc::PutU8(r, 312, v.qcn_cnpv);
    fc::PutU8(r, 316, v.qcn_ready);
  }
}

/* A set request into the administrator view. */
void TakeView(std::span<const std::uint8_t> r, DcbxView* v, bool v1) {
  v->dcbx_state = r[0];
  // The set layout differs from the get layout in its first word: app_entries is byte 1 here but
  // byte 2 in PutView. params_valid, pgs_supported and qcn_ready are not taken from a set and keep
  // their values.
  v->app_entries = r[1];
  v->pg_state = fc::GetU32LE(r, 4);
  v->pfc_state = fc::GetU32LE(r, 8);
  /* Offset 12 is the QCN state only in the version-1 record; in version 0
   * it is the reserved word, and the QCN state stays as it was. */
  (v1 ? v->qcn_state : v->bcn_state) = fc::GetU32LE(r, 12);
  v->appl_state = fc::GetU32LE(r, 16);
  v->logical_link_state = fc::GetU32LE(r, 20);
  for (std::size_t i = 0; i < 8; ++i) {
    v->bandwidth[i] = r[24 + i];
    v->pg_of_priority[i] = r[32 + 4 * i];
    v->pfc[i] = r[64 + i];
  }
  // The whole table is replaced, not merged: a slot the request leaves zero clears the stored
  // entry, whatever app_entries says.
  for (std::size_t n = 0; n < v->apps.size(); ++n) {
    const std::size_t at = kAppAt + kAppSize * n;
    DcbxApp& a = v->apps[n];
    a.protocol_id = fc::GetU16LE(r, at);
    a.selector = r[at + 2];
    a.valid = r[at + 3];
    a.oui = fc::GetU32LE(r, at + 4);
    for (std::size_t i = 0; i < 8; ++i) a.priorities[i] = r[at + 8 + i];
  }
  if (v1) v->qcn_cnpv = r[312];
}

void GetConfig(Command& cmd, bool v1) {
  if (v1 && !cmd.adapter->dcb.knows_v1) return cmd.Fail(kStatusFailed, kAddlInvalidOpcode);
  auto r = cmd.Reply(v1 ? kCfgSizeV1 : kCfgSize);
  if (r.empty()) return;
  // Request and reply share one buffer, so the view type must be read before PutView zeroes it.
  const std::uint8_t type = r[0];
  // Both views and v1_invalid_request have three entries, so this check has to precede either
  // lookup.
  if (type > 2) return cmd.Fail(kStatusIllegalField, 0);
  // Only the version-1 get is refused; the same view can still be read with version 0.
  if (v1 && cmd.adapter->dcb.v1_invalid_request[type]) return cmd.Fail(kStatusFailed, kAddlInvalidRequest);
  PutView(r, PortOf(cmd).views[type], v1);
}

void SetConfig(Command& cmd, bool v1) {
  if (v1 && !cmd.adapter->dcb.knows_v1) return cmd.Fail(kStatusFailed, kAddlInvalidOpcode);
  auto r = cmd.Reply(v1 ? kCfgSizeV1 : kCfgSize);
  if (r.empty()) return;
  // A set reaches the administrator view only. A get of type 1 or 2 afterwards still shows the
  // operational or peer view unchanged.
  TakeView(r, &PortOf(cmd).views[0], v1);
  // Must follow TakeView, which reads these same bytes. The answer is just this one zeroed word,
  // though the buffer was sized for the full record.
  std::fill(r.begin(), r.begin() + 4, std::uint8_t{0});
  cmd.SetActualLength(4);
}

void Mib(Command& cmd) {
  const bool v4 = cmd.adapter->generation == 4;
  auto r = cmd.Reply(v4 ? 60 : 108);
  if (r.empty()) return;
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  const DcbPort& p = PortOf(cmd);
  const DcbxMib& m = p.mib;
  fc::PutU8(r, 0, cmd.PortNumber());
  // The state byte comes from the operational view, not from the MIB's own fields.
  fc::PutU8(r, 1, p.views[1].dcbx_state);
  fc::PutU8(r, 2, m.operating_version);
  fc::PutU8(r, 3, m.max_version);
  fc::PutU32LE(r, 4, m.sequence);
  fc::PutU32LE(r, 8, m.ack);
  fc::PutU32LE(r, 12, m.peer_sequence);
  fc::PutU32LE(r, 16, m.peer_ack);
  // Generation 4 packs the record: three feature words at 20 to 31, then seven counters from 32,
  // ending at 60, the reply's size. The longer layout has gaps after both groups, which stay zero
  // from the fill.
  const std::size_t features = v4 ? 20 : 36, stats = v4 ? 32 : 64;
  fc::PutU32LE(r, features, m.app_sequence);
  fc::PutU32LE(r, features + 4, m.pg_sequence);
  fc::PutU32LE(r, features + 8, m.pfc_sequence);
  const std::uint32_t counters[] = {m.tx, m.rx, m.errors, m.dropped, m.processed, m.local_changes, m.remote_changes};
  for (std::size_t i = 0; i < std::size(counters); ++i) fc::PutU32LE(r, stats + 4 * i, counters[i]);
}

void GetMode(Command& cmd) {
  auto r = cmd.Reply(4);
  if (r.empty()) return;
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  fc::PutU8(r, 0, PortOf(cmd).mode);
}

void SetMode(Command& cmd) {
  auto r = cmd.Reply(4);
  if (r.empty()) return;
  // The set carries the mode in byte 1, while GetMode returns it in byte 0. It is read before the
  // buffer is cleared for the answer.
  PortOf(cmd).mode = r[1];
  std::fill(r.begin(), r.end(), std::uint8_t{0});
}

void LldpGet(Command& cmd) {
  auto r = cmd.Reply(1576);
  if (r.empty()) return;
  // Read ahead of the fill below, which wipes the request: 0 selects the local parameters, 1 the
  // peer's, and anything higher is refused.
  const std::uint32_t type = fc::GetU32LE(r, 0);
  if (type > 1) return cmd.Fail(kStatusIllegalField, 0);
  const DcbPort& port = PortOf(cmd);
  const LldpParams& p = type == 0 ? port.lldp_local : port.lldp_peer;
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  const std::uint8_t switches[] = {p.admin_status,           p.port_description_tx,    p.system_name_tx,
                                   p.system_description_tx, p.system_capabilities_tx, p.async_notification};
  for (std::size_t i = 0; i < std::size(switches); ++i) fc::PutU8(r, i, switches[i]);
  // The 256-byte text fields and the type words sit back to back: 8 + 256 = 264 for the chassis
  // type, 264 + 4 = 268 for the port id.
  fc::PutText(r, 8, 256, p.chassis_id);
  fc::PutU32LE(r, 264, p.chassis_type);
  fc::PutText(r, 268, 256, p.port_id);
  fc::PutU32LE(r, 524, p.port_type);
  fc::PutU32LE(r, 528, p.ttl);
  fc::PutText(r, 532, 256, p.system_name);
  fc::PutText(r, 788, 256, p.system_description);
  fc::PutText(r, 1044, 256, p.port_name);
  fc::PutText(r, 1300, 256, p.port_description);
  fc::PutU32LE(r, 1556, p.capabilities);
}

void LldpSet(Command& cmd) {
  auto r = cmd.Reply(8);
  if (r.empty()) return;
  // Only the six switches of the local side change; its identity texts and the peer's parameters
  // stay as they are.
  LldpParams& p = PortOf(cmd).lldp_local;
  p.admin_status = r[0];
  p.port_description_tx = r[1];
  p.system_name_tx = r[2];
  p.system_description_tx = r[3];
  p.system_capabilities_tx = r[4];
  p.async_notification = r[5];
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  cmd.SetActualLength(4);
}

void LldpStats(Command& cmd) {
  auto r = cmd.Reply(48);
  if (r.empty()) return;
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  const LldpStatistics& s = PortOf(cmd).lldp_stats;
  const std::uint32_t values[] = {s.tx, s.rx, s.errors, s.dropped, s.unrecognised, s.aged_out, s.org, s.unrecognised_org};
  for (std::size_t i = 0; i < std::size(values); ++i) fc::PutU32LE(r, 4 * i, values[i]);
}

void Operating(Command& cmd) {
  // Uses the payload at whatever length the caller sent, since the amount of descriptor data
  // depends on the stored bytes and not on a fixed record.
  auto r = cmd.Payload();
  // The port is the low six bits of the word at 4, read before the payload is zeroed; a payload
  // under 8 bytes falls back to port 0. With 0x45 there, the masks give 5 and then port 1.
  const std::uint32_t link = r.size() >= 8 ? fc::GetU32LE(r, 4) & 0x3F : 0;
  const std::vector<std::uint8_t>& bytes = cmd.adapter->dcb.ports[link & 3].operating;
  std::fill(r.begin(), r.end(), std::uint8_t{0});
  // The smaller size bounds the copy on both sides: a long stored reply is cut at the payload's
  // end, a short one leaves zeroes behind it.
  std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
  // Reports the full payload length, even where the stored bytes filled only part of it.
  cmd.SetActualLength(static_cast<std::uint32_t>(r.size()));
}

// A handler receives only the command, so each version is registered with its own lambda that
// fixes the `v1` flag.
const CommandRegistration kGetCfgV0(kDcbx, kOpGetCfg, 0, [](Command& c) { GetConfig(c, false); });
const CommandRegistration kGetCfgV1(kDcbx, kOpGetCfg, 1, [](Command& c) { GetConfig(c, true); });
const CommandRegistration kSetCfgV0(kDcbx, kOpSetCfg, 0, [](Command& c) { SetConfig(c, false); });
const CommandRegistration kSetCfgV1(kDcbx, kOpSetCfg, 1, [](Command& c) { SetConfig(c, true); });
const CommandRegistration kMib(kDcbx, kOpMib, 0, Mib);
const CommandRegistration kGetMode(kDcbx, kOpGetMode, 0, GetMode);
const CommandRegistration kSetMode(kDcbx, kOpSetMode, 0, SetMode);
const CommandRegistration kLldpGet(kLldp, kOpLldpGet, 0, LldpGet);
const CommandRegistration kLldpSet(kLldp, kOpLldpSet, 0, LldpSet);
const CommandRegistration kLldpStats(kLldp, kOpLldpStats, 0, LldpStats);
const CommandRegistration kOperating(kCommon, kOpOperating, 0, Operating);

}  // namespace
}  // namespace sim::cna
