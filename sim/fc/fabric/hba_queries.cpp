/* HBA-API-shaped query callbacks: port attributes by index and name,
 * discovered ports, statistics, refresh, RNID, events, bindings and target mappings.
 * Records are written at the offsets of the driver's 32-bit wire layouts. */
#include <algorithm>

#include "hba_state.h"
#include "hba_wire.h"
#include "scsi_target.h"

namespace sim::fc {
namespace {

/* HBA API port types, states, classes and speeds as the driver reports them. */
constexpr std::uint32_t kPortTypeNPort = 5, kPortStateOnline = 2, kPortStateLinkDown = 6;
constexpr std::uint32_t kClass3 = 8;

std::uint32_t SpeedBits(std::uint32_t gb) {
  switch (gb) {
    case 1: return 0x1;
    case 2: return 0x2;
    case 4: return 0x8;
    case 8: return 0x10;
    case 16: return 0x20;
    case 32: return 0x40;
    default: return 0;
  }
}

void PutWwn(std::span<std::uint8_t> buf, std::size_t off, const Wwn& w) { PutBytes(buf, off, w); }

/* The 490-byte port record. */
struct PortFields {
  Wwn node, port, fabric;
  std::uint32_t fc_id, state, supported_speed, speed, discovered;
  std::string symbolic, os_device;
};

void PutPortRecord(std::span<std::uint8_t> r, const PortFields& f) {
  using namespace port_record;
  PutWwn(r, kNodeWwn, f.node);
  PutWwn(r, kPortWwn, f.port);
  PutU32LE(r, kFcId, f.fc_id);
  PutU32LE(r, kType, kPortTypeNPort);
  PutU32LE(r, kState, f.state);
  PutU32LE(r, kClassOfService, kClass3);
  PutU8(r, kSupportedFc4 + 2, 0x01); /* FCP (type 8) supported */
  PutU8(r, kActiveFc4 + 2, 0x01);    /* and active */
  PutText(r, kSymbolicName, kOsDeviceName - kSymbolicName, f.symbolic);
  PutText(r, kOsDeviceName, kOsDeviceNameBytes, f.os_device);
  PutU32LE(r, kSupportedSpeed, f.supported_speed);
  PutU32LE(r, kSpeed, f.speed);
  PutU32LE(r, kMaxFrameSize, 2048);
  PutWwn(r, kFabricName, f.fabric);
  PutU32LE(r, kDiscoveredPorts, f.discovered);
}

Wwn FabricName(const Board& b) { return b.link_up ? WwnFromU64(0x1000000533000000ull | b.instance >> 1) : Wwn{}; }

PortFields OwnPort(const Board& b) {
  return {b.node_wwn, b.port_wwn, FabricName(b), b.port_fc_id,
          b.link_up ? kPortStateOnline : kPortStateLinkDown, 0x20u | 0x10u | 0x8u | (b.link_speed_gb >= 32 ? 0x40u : 0u),
          b.link_up ? SpeedBits(b.link_speed_gb) : 0, static_cast<std::uint32_t>(b.remote_ports.size()),
          b.model + " port " + std::to_string(b.instance), "vmhba" + std::to_string(b.instance)};
}

PortFields RemotePortFields(const Board& b, const RemotePort& r) {
  return {r.node_wwn, r.port_wwn, FabricName(b), r.fc_id, kPortStateOnline, 0, 0, 0,
          "Simulated target " + std::to_string(r.target_id), ""};
}

/* The port queries answer stale while the caller's stamp is behind. */
bool Stale(const Call& call) {
  return call.Word(port_record::kWordStamp) != call.board->Area<HbaState>().refresh_stamp;
}

/* The port record, or a stale answer while the caller's stamp is behind. */
void PutPortUnlessStale(Call& call, const PortFields& f) {
  if (Stale(call))
    PutU32LE(call.Param(1), port_record::kFcId, 0xFFFFFFFF);
  else
    PutPortRecord(call.Param(1), f);
}

/* BRFC_MGMT_HBA_INDEXPORTATTRIBUTES: word 1 the adapter's port index; each
 * driver instance is one port, index 0. */
int IndexPortAttributes(Call& call) {
  if (call.Word(port_record::kWordIndex) != 0) {
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutPortUnlessStale(call, OwnPort(*call.board));
  return 0;
}

/* BRFC_MGMT_HBA_DISCPORTATTRIBUTES: word 1 the discovered port's index. */
int DiscoveredPortAttributes(Call& call) {
  const Board& b = *call.board;
  const std::uint32_t index = call.Word(port_record::kWordIndex);
  if (index >= b.remote_ports.size()) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  PutPortUnlessStale(call, RemotePortFields(b, b.remote_ports[index]));
  return 0;
}

/* BRFC_MGMT_HBA_WWPNPORTATTRIBUTES: the port named at bytes 8-15 of the
 * 28-byte port identifier (parameter 2). */
int WwnPortAttributes(Call& call) {
  const Board& b = *call.board;
  const Wwn name = ReadWwn(call.Param(2), port_identifier::kPortName);
  if (name == b.port_wwn) {
    PutOwnPortRecord(call.Param(1), b);
    return 0;
  }
  for (const RemotePort& r : b.remote_ports) {
    if (r.port_wwn != name) continue;
    PutPortRecord(call.Param(1), RemotePortFields(b, r));
    return 0;
  }
  call.SetStatus(kStatusNotFound);
  return 0;
}

/* BRFC_MGMT_HBA_PORTSTATISTICS: 15 u64 counters. */
int PortStatistics(Call& call) {
  const auto& counters = call.board->Area<HbaState>().statistics;
  static_assert(std::tuple_size_v<std::decay_t<decltype(counters)>> == statistics::kCounters);
  for (std::size_t i = 0; i < counters.size(); ++i)
    PutU64LE(call.Param(1), statistics::kCounterBytes * i, counters[i]);
  return 0;
}

/* BRFC_MGMT_HBA_REFRESHINFO: the current stamp in word 4. */
int RefreshInfo(Call& call) {
  call.SetWord(refresh::kWordStamp, call.board->Area<HbaState>().refresh_stamp);
  return 0;
}

/* The RNID management record the board starts with. */
std::vector<std::uint8_t> DefaultMgmtInfo(const Board& b) {
  std::vector<std::uint8_t> w(mgmt_info::kBytes, 0);
  PutWwn(w, mgmt_info::kWwn, b.node_wwn);
  PutU32LE(w, mgmt_info::kUnitType, 0x0A); /* host */
  PutU32LE(w, mgmt_info::kPortId, b.port_fc_id);
  return w;
}

/* BRFC_MGMT_HBA_GETMGMTINFO / SETMGMTINFO: the 44-byte record. */
int GetMgmtInfo(Call& call) {
  auto& state = call.board->Area<HbaState>();
  if (state.mgmt_info.empty()) state.mgmt_info = DefaultMgmtInfo(*call.board);
  PutBytes(call.Param(1), 0, state.mgmt_info);
  return 0;
}

int SetMgmtInfo(Call& call) {
  auto in = call.Param(1);
  call.board->Area<HbaState>().mgmt_info.assign(in.begin(), in.end());
  return 0;
}

/* BRFC_MGMT_HBA_RNID: word 5 the name type (1 port name at bytes 8-15 of
 * the port identifier, 0 node name at 16-23). The node answers with the
 * general topology format: 4-byte header, 16 bytes of common identification
 * (port and node name), 20 bytes of specific identification. */
int Rnid(Call& call) {
  const Board& b = *call.board;
  const auto id = call.Param(1);
  const std::uint32_t type = call.Word(rnid::kWordNameType);
  const bool by_port = type == 1;
  const Wwn name = ReadWwn(id, by_port ? port_identifier::kPortName : port_identifier::kNodeName);
  const auto it = std::find_if(b.remote_ports.begin(), b.remote_ports.end(), [&](const RemotePort& r) {
    return (by_port ? r.port_wwn : r.node_wwn) == name;
  });
  if (type > 1 || it == b.remote_ports.end()) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  auto reply = call.Param(2);
  PutU8(reply, rnid::kFormat, 0xDF);
  PutU8(reply, rnid::kCommonLength, 16);
  PutU8(reply, rnid::kSpecificLength, 20);
  PutWwn(reply, rnid::kPortName, it->port_wwn);
  PutWwn(reply, rnid::kNodeName, it->node_wwn);
  PutU32BE(reply, rnid::kUnitType, 0x02); /* storage subsystem */
  PutU32BE(reply, rnid::kPortId, it->fc_id);
  call.SetWord(kWordLengthBack, rnid::kBytes);
  return 0;
}

/* BRFC_MGMT_HBA_GETEVENT: up to word 2 (at most 32) pending events of 20
 * bytes, taken off the buffer; word 3 their count, word 4 the events lost. */
int GetEvent(Call& call) {
  auto& state = call.board->Area<HbaState>();
  auto out = call.Param(1);
  const std::size_t n =
      std::min<std::size_t>({call.Word(event::kWordCount), out.size() / event::kBytes, state.events.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const HbaEvent& e = state.events.front();
    const std::size_t at = event::kBytes * i;
    PutU32LE(out, at + event::kCode, e.code);
    for (std::size_t k = 0; k < 4; ++k) PutU32LE(out, at + event::kData + 4 * k, e.data[k]);
    state.events.pop_front();
  }
  call.SetWord(event::kWordDelivered, static_cast<std::uint32_t>(n));
  call.SetWord(event::kWordMissed, state.events_missed);
  return 0;
}

std::vector<Binding> DefaultBindings(const Board& b) {
  std::vector<Binding> list;
  for (const RemotePort& r : b.remote_ports)
    list.push_back(Binding{2, r.target_id, r.fc_id, r.node_wwn, r.port_wwn, 0x04});
  return list;
}

/* BRFC_MGMT_LIST_BIND: u32 count, then 32-byte entries; word 4 the caller's
 * capacity. More entries than that: a status, and word 1 the count. */
int ListBindings(Call& call) {
  auto& state = call.board->Area<HbaState>();
  if (!state.bindings) state.bindings = DefaultBindings(*call.board);
  using namespace binding;
  const auto& list = *state.bindings;
  if (list.size() > call.Word(kWordCapacity)) {
    call.SetWord(kWordCount, static_cast<std::uint32_t>(list.size()));
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  auto out = call.Param(1);
  PutU32LE(out, kCount, static_cast<std::uint32_t>(list.size()));
  for (std::size_t i = 0; i < list.size() && kEntries + kEntryBytes * (i + 1) <= out.size(); ++i) {
    const std::size_t at = kEntries + kEntryBytes * i;
    PutU32LE(out, at + kType, list[i].type);
    PutU32LE(out, at + kTargetId, list[i].target_id);
    PutU32LE(out, at + kDid, list[i].did);
    PutWwn(out, at + kWwnn, list[i].wwnn);
    PutWwn(out, at + kWwpn, list[i].wwpn);
    PutU32LE(out, at + kFlags, list[i].flags);
  }
  return 0;
}

/* BRFC_MGMT_HBA_FCPTARGETMAPPING: u32 count, then 296-byte entries, one per
 * LUN of every remote port; word 2 the caller's capacity, word 3 the count.
 * More entries than the capacity: kStatusTooSmall and no entries. */
int TargetMapping(Call& call) {
  using namespace mapping;
  Board& b = *call.board;
  auto out = call.Param(1);
  std::uint32_t count = 0;
  for (const RemotePort& r : b.remote_ports) count += static_cast<std::uint32_t>(Luns(b, r.port_wwn)->size());
  call.SetWord(kWordCount, count);
  if (count > call.Word(kWordCapacity)) {
    call.SetStatus(kStatusTooSmall);
    return 0;
  }
  PutU32LE(out, kCount, count);
  std::size_t at = kEntries;
  for (const RemotePort& r : b.remote_ports) {
    for (const Lun& lun : *Luns(b, r.port_wwn)) {
      PutText(out, at + kOsDeviceName, kBus - kOsDeviceName,
              "vmhba" + std::to_string(b.instance) + ":C0:T" + std::to_string(r.target_id) + ":L" +
                  std::to_string(lun.number));
      PutU32LE(out, at + kBus, 0);
      PutU32LE(out, at + kTarget, r.target_id);
      PutU32LE(out, at + kLun, lun.number);
      PutU32LE(out, at + kFcId, r.fc_id);
      PutWwn(out, at + kNodeWwn, r.node_wwn);
      PutWwn(out, at + kPortWwn, r.port_wwn);
      PutBytes(out, at + kFcpLun, FcpLun(lun.number));
      at += kEntryBytes;
    }
  }
  return 0;
}

const HandlerRegistration kIndexPort(cb::BRFC_MGMT_HBA_INDEXPORTATTRIBUTES, IndexPortAttributes);
const HandlerRegistration kDiscPort(cb::BRFC_MGMT_HBA_DISCPORTATTRIBUTES, DiscoveredPortAttributes);
const HandlerRegistration kWwnPort(cb::BRFC_MGMT_HBA_WWPNPORTATTRIBUTES, WwnPortAttributes);
const HandlerRegistration kStatistics(cb::BRFC_MGMT_HBA_PORTSTATISTICS, PortStatistics);
const HandlerRegistration kRefresh(cb::BRFC_MGMT_HBA_REFRESHINFO, RefreshInfo);
const HandlerRegistration kGetMgmt(cb::BRFC_MGMT_HBA_GETMGMTINFO, GetMgmtInfo);
const HandlerRegistration kSetMgmt(cb::BRFC_MGMT_HBA_SETMGMTINFO, SetMgmtInfo);
const HandlerRegistration kRnid(cb::BRFC_MGMT_HBA_RNID, Rnid);
const HandlerRegistration kEvent(cb::BRFC_MGMT_HBA_GETEVENT, GetEvent);
const HandlerRegistration kBindings(cb::BRFC_MGMT_LIST_BIND, ListBindings);
const HandlerRegistration kMapping(cb::BRFC_MGMT_HBA_FCPTARGETMAPPING, TargetMapping);

}  // namespace

void PutOwnPortRecord(std::span<std::uint8_t> record, const Board& board) {
  PutPortRecord(record, OwnPort(board));
}

}  // namespace sim::fc
