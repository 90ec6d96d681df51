/* Firmware commands of core dumps (low-level subsystem): the dump's
 * properties (21), a component's (22) and a segment's (23) properties,
 * and the segment read (24), which also runs firmware command lines
 * (component 3, segment 0xFFFFFFFF). Segment data comes from the adapter's
 * memory, a pattern of the component, segment, instance and position; the
 * byte code a request carries is kept in the journal, not interpreted. */
#include <algorithm>
#include <string>

#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpComponent = 22;
constexpr std::uint8_t kOpSegmentProps = 23;
constexpr std::uint8_t kOpSegment = 24;

/* Properties (20 bytes): 0 low_version u8, 1 high_version u8, 2 chip_state
 * u8, 4 sli_intf u32, 8 sli_asic_id u32, 16 max_components u32. */
constexpr std::size_t kPropsSize = 20;
constexpr std::size_t kLowVersion = 0;
constexpr std::size_t kHighVersion = 1;
constexpr std::size_t kChipState = 2;
constexpr std::size_t kSliIntf = 4;
constexpr std::size_t kAsicId = 8;
constexpr std::size_t kMaxComponents = 16;

/* Component properties (8 bytes): request component_id u32 at 0; reply
 * num_segments u32 at 0, component_status u32 at 4. */
constexpr std::size_t kComponentSize = 8;

/* Segment properties (16 bytes): request component_id at 0, segment_id at
 * 4; reply 0 low_version u8, 1 high_version u8, 4 segment_status, 8
 * max_instance, 12 max_length (u32). */
constexpr std::size_t kSegmentPropsSize = 16;

/* Segment (caller-sized): request 0 component_id, 4 segment_id, 8
 * instance, 12 offset, 16 length, 20 bytecode_length, the byte code from
 * 24; reply 0 segment_status, 4 length, the data from 8. */
constexpr std::size_t kSegHead = 24;
constexpr std::size_t kSegData = 8;
constexpr std::uint32_t kMaxPiece = 64000;
constexpr std::uint32_t kCliComponent = 3;
constexpr std::uint32_t kCliSegment = 0xFFFFFFFF;
constexpr std::uint32_t kCliUnsupported = 0x30004;

/* The SLI interface word and ASIC id an adapter of `generation` reports. */
std::uint32_t SliIntfOf(int generation) {
  switch (generation) {
    case 2: return 0xC0010040;
    case 3: return 0xC0010140;
    case 4: return 0xC0010A40;
    case 5: return 0xC0010240;
    case 6: return 0xC0010F40;
    default: return 0;
  }
}
std::uint32_t AsicIdOf(int generation) { return generation == 5 ? 0x410 : generation == 6 ? 0x500 : 0; }

/* Byte `position` of a segment instance in the adapter's memory. */
std::uint8_t MemoryByte(std::uint32_t comp, std::uint32_t seg, std::uint32_t inst, std::uint32_t position) {
  return static_cast<std::uint8_t>(comp * 31 + seg * 7 + inst * 13 + position);
}

bool RefusedFromVf(Command& cmd) {
  if (!cmd.function->vf) return false;
  cmd.Fail(MB_STATUS_UNAUTHORIZED, cmd.function->vf_refusal);
  return true;
}

void Properties(Command& cmd) {
  if (RefusedFromVf(cmd)) return;
  auto reply = cmd.Reply(kPropsSize);
  if (reply.empty()) return;
  const CoreDumpState& d = cmd.adapter->core_dump;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU8(reply, kLowVersion, d.low_version);
  fc::PutU8(reply, kHighVersion, d.high_version);
  fc::PutU8(reply, kChipState, d.dead ? 1 : 0);
  fc::PutU32LE(reply, kSliIntf, SliIntfOf(cmd.adapter->generation));
  fc::PutU32LE(reply, kAsicId, AsicIdOf(cmd.adapter->generation));
  fc::PutU32LE(reply, kMaxComponents, d.components);
}

const std::vector<CoreDumpState::Segment>* SegmentsOf(const CoreDumpState& d, std::uint32_t comp) {
  const auto it = d.segments.find(comp);
  return it != d.segments.end() ? &it->second : nullptr;
}

void Component(Command& cmd) {
  auto reply = cmd.Reply(kComponentSize);
  if (reply.empty()) return;
  const CoreDumpState& d = cmd.adapter->core_dump;
  const std::uint32_t comp = fc::GetU32LE(reply, 0);
  const auto* segments = SegmentsOf(d, comp);
  const auto status = d.component_status.find(comp);
  fc::PutU32LE(reply, 0, segments != nullptr ? static_cast<std::uint32_t>(segments->size()) : 0);
  fc::PutU32LE(reply, 4, status != d.component_status.end() ? status->second : 0);
}

void SegmentProps(Command& cmd) {
  auto reply = cmd.Reply(kSegmentPropsSize);
  if (reply.empty()) return;
  const std::uint32_t comp = fc::GetU32LE(reply, 0);
  const std::uint32_t seg = fc::GetU32LE(reply, 4);
  const auto* segments = SegmentsOf(cmd.adapter->core_dump, comp);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  if (segments == nullptr || seg >= segments->size()) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const CoreDumpState::Segment& s = (*segments)[seg];
  fc::PutU8(reply, 0, 0);
  fc::PutU8(reply, 1, 1);
  fc::PutU32LE(reply, 4, s.status);
  fc::PutU32LE(reply, 8, s.max_instance);
  fc::PutU32LE(reply, 12, s.length);
}

void CommandLine(Command& cmd, std::span<std::uint8_t> p) {
  const std::uint32_t n = std::min<std::uint32_t>(fc::GetU32LE(p, 20), static_cast<std::uint32_t>(p.size() - kSegHead));
  const std::string text(reinterpret_cast<const char*>(p.data() + kSegHead), n);
  const auto& cli = cmd.adapter->core_dump.cli;
  const auto it = cli.find(text);
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  if (it == cli.end()) {
    fc::PutU32LE(p, 0, kCliUnsupported);
    return;
  }
  const std::size_t len = std::min(it->second.size(), p.size() - kSegData);
  fc::PutText(p, kSegData, len, it->second);
  fc::PutU32LE(p, 4, static_cast<std::uint32_t>(len));
}

void Segment(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kSegHead) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
  const std::uint32_t comp = fc::GetU32LE(p, 0);
  const std::uint32_t seg = fc::GetU32LE(p, 4);
  const std::uint32_t inst = fc::GetU32LE(p, 8);
  const std::uint32_t offset = fc::GetU32LE(p, 12);
  std::uint32_t length = std::min<std::uint32_t>(fc::GetU32LE(p, 16), kMaxPiece);
  if (comp == kCliComponent && seg == kCliSegment) return CommandLine(cmd, p);
  std::uint32_t status = 0;
  if (comp != 1) {
    const auto* segments = SegmentsOf(cmd.adapter->core_dump, comp);
    if (segments == nullptr || seg >= segments->size()) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
    const CoreDumpState::Segment& s = (*segments)[seg];
    length = offset >= s.length ? 0 : std::min(length, s.length - offset);
    status = s.status;
  }
  length = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(p.size() - kSegData));
  fc::PutU32LE(p, 0, status);
  fc::PutU32LE(p, 4, length);
  for (std::uint32_t i = 0; i < length; ++i) p[kSegData + i] = MemoryByte(comp, seg, inst, offset + i);
}

const CommandRegistration kProperties(MB_SUBSYSTEM_LOWLEVEL, MB_OPCODE_COREDUMP_PROPERTIES, 0, Properties);
const CommandRegistration kComponent(MB_SUBSYSTEM_LOWLEVEL, kOpComponent, 0, Component);
const CommandRegistration kSegmentProps(MB_SUBSYSTEM_LOWLEVEL, kOpSegmentProps, 0, SegmentProps);
const CommandRegistration kSegment(MB_SUBSYSTEM_LOWLEVEL, kOpSegment, 0, Segment);

}  // namespace

std::uint8_t CoreDumpMemoryByte(std::uint32_t comp, std::uint32_t seg, std::uint32_t inst, std::uint32_t position) {
  return MemoryByte(comp, seg, inst, position);
}

}  // namespace sim::cna
