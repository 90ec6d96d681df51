/* NPIV callbacks: readiness, resources, the virtual-port list and
 * attributes, and the remote nodes a physical or virtual port sees. */
#include <algorithm>

#include "adapter_state.h"

namespace sim::fc {
namespace {

constexpr std::uint32_t kStatusListTooSmall = 0xBAD00B4;
constexpr std::uint32_t kStatusUnknownPort = 0xBAD0020;
constexpr std::size_t kVportEntryBytes = 20;
constexpr std::size_t kNodeEntryBytes = 308;

Wwn RequestedName(std::span<const std::uint8_t> request) {
  Wwn w{};
  for (int i = 0; i < 8; ++i) w[i] = request[8 + i];
  return w;
}

/* BRFC_MGMT_NPIV_READY: the check-list bits in word 4. */
int NpivReady(Call& call) {
  call.SetWord(4, call.board->Area<NpivState>().ready_bits);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_RESRC: four u32. */
int VportResources(Call& call) {
  const auto& r = call.board->Area<NpivState>().resources;
  for (std::size_t i = 0; i < r.size(); ++i) PutU32LE(call.Param(1), 4 * i, r[i]);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_LIST: u32 count, 20-byte entries (port name, node
 * name, state); word 2 the caller's capacity. */
int VportList(Call& call) {
  const auto& vports = call.board->Area<NpivState>().vports;
  auto reply = call.Param(1);
  if (vports.size() > call.Word(2)) {
    call.SetStatus(kStatusListTooSmall);
    return 0;
  }
  PutU32LE(reply, 0, static_cast<std::uint32_t>(vports.size()));
  for (std::size_t i = 0; i < vports.size(); ++i) {
    const std::size_t at = 4 + i * kVportEntryBytes;
    PutBytes(reply, at, vports[i].port_wwn);
    PutBytes(reply, at + 8, vports[i].node_wwn);
    PutU32LE(reply, at + 16, vports[i].state);
  }
  return 0;
}

/* BRFC_MGMT_VPORT_GET_ATTRIB: 340 bytes: port name, node name, u32 state,
 * char[64] name, u32 fabric address; word 3 the bytes filled (0 for an
 * unknown name). */
int VportAttributes(Call& call) {
  const Wwn name = RequestedName(call.Param(1));
  for (const VirtualPort& v : call.board->Area<NpivState>().vports) {
    if (v.port_wwn != name) continue;
    auto reply = call.Param(2);
    PutBytes(reply, 0, v.port_wwn);
    PutBytes(reply, 8, v.node_wwn);
    PutU32LE(reply, 16, v.state);
    PutText(reply, 20, 64, v.name);
    call.SetWord(3, 340);
    return 0;
  }
  call.SetStatus(kStatusUnknownPort);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_NODE_INFO: u32 count, then 308-byte node entries;
 * word 2 the caller's capacity. */
int NodeInfoByName(Call& call) {
  Board& b = *call.board;
  const Wwn name = RequestedName(call.Param(1));
  const auto& vports = b.Area<NpivState>().vports;
  const bool known = name == b.port_wwn ||
                     std::any_of(vports.begin(), vports.end(), [&](const VirtualPort& v) { return v.port_wwn == name; });
  if (!known) {
    call.SetStatus(kStatusUnknownPort);
    return 0;
  }
  auto reply = call.Param(2);
  const auto count = static_cast<std::uint32_t>(b.remote_ports.size());
  PutU32LE(reply, 0, count);
  if (count > call.Word(2)) {
    call.SetStatus(kStatusListTooSmall);
    return 0;
  }
  for (std::size_t i = 0; i < b.remote_ports.size() && i < 512; ++i) {
    const RemotePort& r = b.remote_ports[i];
    const std::size_t at = 4 + i * kNodeEntryBytes;
    PutU32LE(reply, at, r.type);
    PutText(reply, at + 4, 256, "vmhba" + std::to_string(b.instance));
    PutU32LE(reply, at + 260, 0);
    PutU32LE(reply, at + 264, r.target_id);
    PutU32LE(reply, at + 268, 0);
    PutU32LE(reply, at + 272, r.fc_id);
    PutBytes(reply, at + 276, r.node_wwn);
    PutBytes(reply, at + 284, r.port_wwn);
    PutU64LE(reply, at + 292, 0);
    PutU32LE(reply, at + 300, r.flags);
    PutU32LE(reply, at + 304, 0xDEADBEEF); /* not the library's */
  }
  return 0;
}

const HandlerRegistration kReady(cb::BRFC_MGMT_NPIV_READY, NpivReady);
const HandlerRegistration kResources(cb::BRFC_MGMT_VPORT_GET_RESRC, VportResources);
const HandlerRegistration kList(cb::BRFC_MGMT_VPORT_GET_LIST, VportList);
const HandlerRegistration kAttributes(cb::BRFC_MGMT_VPORT_GET_ATTRIB, VportAttributes);
const HandlerRegistration kNodes(cb::BRFC_MGMT_VPORT_GET_NODE_INFO, NodeInfoByName);

}  // namespace
}  // namespace sim::fc
