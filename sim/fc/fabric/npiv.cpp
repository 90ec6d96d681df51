/* NPIV callbacks: readiness, resources, the virtual-port list and
 * attributes, and the remote nodes a physical or virtual port sees. */
#include <algorithm>

#include "adapter_state.h"
#include "hba_wire.h"
#include "npiv_wire.h"

namespace sim::fc {
namespace {

// Shared by the attribute and node queries. The eight bytes come from offsets 8 to 15 of the port
// identifier request, and the indexing is unchecked, so the parameter must hold at least 16 bytes.
Wwn RequestedName(std::span<const std::uint8_t> request) {
  Wwn w{};
  for (int i = 0; i < 8; ++i) w[i] = request[port_identifier::kPortName + i];
  return w;
}

/* BRFC_MGMT_NPIV_READY: the check-list bits in word 4. */
int NpivReady(Call& call) {
  call.SetWord(npiv_ready::kWordBits, call.board->Area<NpivState>().ready_bits);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_RESRC: four u32. */
int VportResources(Call& call) {
  // Words go out back to back in array order, element i at byte 4 * i, so the order of `resources`
  // is the wire order.
  const auto& r = call.board->Area<NpivState>().resources;
  for (std::size_t i = 0; i < r.size(); ++i) PutU32LE(call.Param(1), 4 * i, r[i]);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_LIST: u32 count, 20-byte entries (port name, node
 * name, state); word 2 the caller's capacity. */
int VportList(Call& call) {
  using namespace vport_list;
  const auto& vports = call.board->Area<NpivState>().vports;
  auto reply = call.Param(1);
  // Tested before anything is written, so a refused call leaves the reply untouched, count
  // included. An exact fit passes: three ports with capacity 3 are listed.
  if (vports.size() > call.Word(kWordCapacity)) {
    call.SetStatus(kStatusListTooSmall);
    return 0;
  }
  PutU32LE(reply, kCount, static_cast<std::uint32_t>(vports.size()));
  for (std::size_t i = 0; i < vports.size(); ++i) {
    // Entries follow the count without gaps: entry 2 starts at 4 + 2 * 20 = 44 and its state lies
    // at 60.
    const std::size_t at = kEntries + i * kEntryBytes;
    PutBytes(reply, at + kPortWwn, vports[i].port_wwn);
    PutBytes(reply, at + kNodeWwn, vports[i].node_wwn);
    PutU32LE(reply, at + kState, vports[i].state);
  }
  return 0;
}

/* BRFC_MGMT_VPORT_GET_ATTRIB: the 340-byte record (npiv_wire.h) of the
 * virtual port named; word 3 the bytes filled (0 for an unknown name). */
int VportAttributes(Call& call) {
  const Wwn name = RequestedName(call.Param(1));
  for (const VirtualPort& v : call.board->Area<NpivState>().vports) {
    // The first virtual port with the name answers; a later duplicate would never be reached.
    if (v.port_wwn != name) continue;
    using namespace vport_attributes;
    auto reply = call.Param(2);
    PutU8(reply, vport_attributes::kVersion, v.attributes_version);
    PutBytes(reply, kPortWwn, v.port_wwn);
    PutBytes(reply, kNodeWwn, v.node_wwn);
    PutText(reply, kName, kNameBytes, v.name);
    PutU32LE(reply, kState, v.state);
    // The pattern runs from 0x84 at byte 284 to 0x9B at byte 307, so the sum stays within one
    // byte.
    for (std::size_t i = 0; i < kOwnBytes; ++i) PutU8(reply, kOwn + i, static_cast<std::uint8_t>(kOwnPattern + i));
    call.SetWord(kWordFilled, kBytes);
    return 0;
  }
  call.SetStatus(kStatusPortRefused);
  return 0;
}

/* BRFC_MGMT_VPORT_GET_NODE_INFO: u32 count, then 308-byte node entries;
 * word 2 the caller's capacity. */
int NodeInfoByName(Call& call) {
  Board& b = *call.board;
  const Wwn name = RequestedName(call.Param(1));
  const auto& vports = b.Area<NpivState>().vports;
  // Unlike the attribute query, this one also accepts the board's own port name. The name only
  // decides whether the call is admitted: the entries below come from the board's remote ports, so
  // its physical and virtual ports all get the same list.
  const bool known = name == b.port_wwn ||
                     std::any_of(vports.begin(), vports.end(), [&](const VirtualPort& v) { return v.port_wwn == name; });
  if (!known) {
    call.SetStatus(kStatusPortRefused);
    return 0;
  }
  using namespace node_list;
  auto reply = call.Param(2);
  const auto count = static_cast<std::uint32_t>(b.remote_ports.size());
  // Stored ahead of the capacity test so that a refused caller still learns the size needed: with
  // five remote ports and capacity 2 the reply holds count 5 and no entries.
  PutU32LE(reply, kCount, count);
  if (count > call.Word(kWordCapacity)) {
    call.SetStatus(kStatusListTooSmall);
    return 0;
  }
  // The second bound keeps the writes within 512 entries whatever the board holds; the last one
  // would start at 4 + 511 * 308 = 157392.
  for (std::size_t i = 0; i < b.remote_ports.size() && i < kMaxEntries; ++i) {
    const RemotePort& r = b.remote_ports[i];
    const std::size_t at = kEntries + i * kEntryBytes;
    PutU32LE(reply, at + kType, r.type);
    // The text field spans the 256 bytes between its offset and the bus word; instance 3 gives
    // "vmhba3". Every entry of a board carries the same name, with bus and LUN zero, so the target
    // id tells them apart.
    PutText(reply, at + kOsDeviceName, kBus - kOsDeviceName, "vmhba" + std::to_string(b.instance));
    PutU32LE(reply, at + kBus, 0);
    PutU32LE(reply, at + kTarget, r.target_id);
    PutU32LE(reply, at + kLun, 0);
    PutU32LE(reply, at + kFcId, r.fc_id);
    PutBytes(reply, at + kNodeWwn, r.node_wwn);
    PutBytes(reply, at + kPortWwn, r.port_wwn);
    PutU64LE(reply, at + kFcpLun, 0);
    PutU32LE(reply, at + kFlags, r.flags);
    PutU32LE(reply, at + kTrailer, 0xDEADBEEF); /* not the library's */
  }
  return 0;
}

// These objects tie each callback id to its handler. The handlers have internal linkage and
// nothing else here calls them, so a new one needs its own registration.
const HandlerRegistration kReady(cb::BRFC_MGMT_NPIV_READY, NpivReady);
const HandlerRegistration kResources(cb::BRFC_MGMT_VPORT_GET_RESRC, VportResources);
const HandlerRegistration kList(cb::BRFC_MGMT_VPORT_GET_LIST, VportList);
const HandlerRegistration kAttributes(cb::BRFC_MGMT_VPORT_GET_ATTRIB, VportAttributes);
const HandlerRegistration kNodes(cb::BRFC_MGMT_VPORT_GET_NODE_INFO, NodeInfoByName);

}  // namespace
}  // namespace sim::fc
