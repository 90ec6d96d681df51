/* Port information callbacks: VPD, link information, I/O counters and the
 * table of remote nodes. */
#include <algorithm>

#include "fc_driver.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_GET_VPD: 616 bytes: u32 version, then description (256),
 * model name (80), program type (256) and port text (20). */
int ReadVpd(Call& call) {
  const Board& b = *call.board;
  auto reply = call.Param(1);
  PutU32LE(reply, 0, 1);
  PutText(reply, 4, 256, b.description);
  PutText(reply, 260, 80, b.model);
  PutText(reply, 340, 256, b.program_type);
  PutText(reply, 596, 20, std::to_string(b.pci_function));
  return 0;
}

/* BRFC_MGMT_LINKINFO: 168 bytes. */
int ReadLinkInfo(Call& call) {
  const Board& b = *call.board;
  auto reply = call.Param(1);
  PutU32LE(reply, 0, b.link_up ? 2 : 1);  /* link event tag */
  PutU32LE(reply, 4, b.link_up ? 1 : 0);  /* link-up events */
  PutU32LE(reply, 8, b.link_up ? 0 : 1);  /* link-down events */
  PutU32LE(reply, 16, b.port_fc_id);
  PutU8(reply, 20, 2);                    /* fabric */
  PutU8(reply, 21, b.link_up ? kLinkStateUp : kLinkStateDown);
  PutU8(reply, 22, static_cast<std::uint8_t>(b.port_fc_id));
  PutU8(reply, 24, 0);                    /* no loop: empty AL_PA map */
  PutU32LE(reply, 156, b.link_up ? b.link_speed_gb : 0);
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
  const std::size_t room = std::min<std::size_t>(call.Word(2), table.size()) / 28;
  const std::size_t count = std::min(room, call.board->remote_ports.size());
  for (std::size_t i = 0; i < count; ++i) {
    const RemotePort& r = call.board->remote_ports[i];
    const std::size_t at = 28 * i;
    PutU16LE(table, at, r.type);
    PutU16LE(table, at + 2, r.flags);
    PutU32LE(table, at + 4, r.fc_id);
    PutWwnWords(table, at + 8, r.port_wwn);
    PutWwnWords(table, at + 16, r.node_wwn);
    PutU32LE(table, at + 24, r.target_id);
  }
  call.SetWord(3, static_cast<std::uint32_t>(28 * count));
  return 0;
}

const HandlerRegistration kVpd(cb::BRFC_MGMT_GET_VPD, ReadVpd);
const HandlerRegistration kLinkInfo(cb::BRFC_MGMT_LINKINFO, ReadLinkInfo);
const HandlerRegistration kIoInfo(cb::BRFC_MGMT_IOINFO, ReadIoInfo);
const HandlerRegistration kNodeTable(cb::BRFC_MGMT_NODEINFO, ReadNodeTable);

}  // namespace
}  // namespace sim::fc
