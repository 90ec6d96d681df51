/* Port information callbacks: VPD, link information, I/O counters and the
 * table of remote nodes. */
#include <algorithm>

#include "fc_driver.h"
#include "link_info_state.h"
#include "port_wire.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_GET_VPD: 616 bytes: u32 version, then description (256),
 * model name (80), program type (256) and port text (20). */
int ReadVpd(Call& call) {
  const Board& b = *call.board;
  auto reply = call.Param(1);
  PutU32LE(reply, vpd::kVersion, 1);
  PutText(reply, vpd::kDescription, vpd::kModel - vpd::kDescription, b.description);
  PutText(reply, vpd::kModel, vpd::kProgramType - vpd::kModel, b.model);
  PutText(reply, vpd::kProgramType, vpd::kPort - vpd::kProgramType, b.program_type);
  PutText(reply, vpd::kPort, vpd::kBytes - vpd::kPort, std::to_string(b.pci_function));
  return 0;
}

/* BRFC_MGMT_LINKINFO: 168 bytes. */
int ReadLinkInfo(Call& call) {
  using namespace link_info;
  Board& b = *call.board;
  auto reply = call.Param(1);
  const std::uint8_t state = b.Area<LinkInfoState>().state.value_or(b.link_up ? kLinkStateUp : kLinkStateDown);
  PutU32LE(reply, kEventTag, b.link_up ? 2 : 1);
  PutU32LE(reply, kLinkUps, b.link_up ? 1 : 0);
  PutU32LE(reply, kLinkDowns, b.link_up ? 0 : 1);
  PutU32LE(reply, kDid, b.port_fc_id);
  PutU8(reply, kTopology, 2);             /* fabric */
  PutU8(reply, kState, state);
  PutU8(reply, kAlpa, static_cast<std::uint8_t>(b.port_fc_id));
  const auto& map = b.Area<LinkInfoState>().alpa_map;
  PutU8(reply, kAlpaMap, 0);              /* no loop unless a map is set */
  for (std::size_t i = 0; i < map.size() && i < kAlpaMapBytes; ++i) PutU8(reply, kAlpaMap + i, map[i]);
  PutU32LE(reply, kSpeed, b.link_up ? b.link_speed_gb : 0);
  return 0;
}

/* BRFC_MGMT_IOINFO: 24 u32 counters. */
int ReadIoInfo(Call& call) {
  auto reply = call.Param(1);
  for (std::size_t i = 0; i < call.board->io_counters.size(); ++i)
    PutU32LE(reply, 4 * i, call.board->io_counters[i]);
  return 0;
}

void PutWwnWords(std::span<std::uint8_t> buf, std::size_t off, const Wwn& w) {
  for (int half = 0; half < 2; ++half) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | w[4 * half + i];
    PutU32LE(buf, off + 4 * half, v);
  }
}

/* BRFC_MGMT_NODEINFO: 28-byte entries (u16 type, u16 flags, u32 address,
 * port name and node name as two u32 each, most significant first, u32
 * target id); word 3 returns the bytes filled, at most word 2. */
int ReadNodeTable(Call& call) {
  auto table = call.Param(1);
  using namespace node_table;
  const std::size_t room = std::min<std::size_t>(call.Word(kWordLengthSent), table.size()) / kEntryBytes;
  const std::size_t count = std::min(room, call.board->remote_ports.size());
  for (std::size_t i = 0; i < count; ++i) {
    const RemotePort& r = call.board->remote_ports[i];
    const std::size_t at = kEntryBytes * i;
    PutU16LE(table, at + kType, r.type);
    PutU16LE(table, at + kFlags, r.flags);
    PutU32LE(table, at + kDid, r.fc_id);
    PutWwnWords(table, at + kPortWwn, r.port_wwn);
    PutWwnWords(table, at + kNodeWwn, r.node_wwn);
    PutU32LE(table, at + kTargetId, r.target_id);
  }
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(kEntryBytes * count));
  return 0;
}

const HandlerRegistration kVpd(cb::BRFC_MGMT_GET_VPD, ReadVpd);
const HandlerRegistration kLinkInfo(cb::BRFC_MGMT_LINKINFO, ReadLinkInfo);
const HandlerRegistration kIoInfo(cb::BRFC_MGMT_IOINFO, ReadIoInfo);
const HandlerRegistration kNodeTable(cb::BRFC_MGMT_NODEINFO, ReadNodeTable);

}  // namespace
}  // namespace sim::fc
