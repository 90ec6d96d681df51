/* Board environment callbacks: the diagnostic state machine, reset, the
 * induced dump (with the firmware dump object it writes), the dump-region
 * descriptor, and the SLI-4 configuration-region command (the dump-memory
 * mailbox is with the other mailbox commands). */
#include <algorithm>

#include "adapter_state.h"
#include "board_wire.h"
#include "config_regions.h"
#include "flash_object_state.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_SETDIAG: word 6 the code (16 query, 17 online, 18 offline, 19
 * warm start, 20 offline for a dump); word 4 returns the resulting state. */
int SetDiag(Call& call) {
  BoardEnvState& env = call.board->Area<BoardEnvState>();
  const std::uint32_t code = call.Word(set_diag::kWordCode);
  env.codes.push_back(code);
  std::uint32_t state = env.state;
  switch (code) {
    case set_diag::kQuery:
      if (!env.query_answers.empty()) {
        state = env.query_answers.front();
        env.query_answers.pop_front();
      }
      break;
    case set_diag::kOnline: state = env.state = kBoardOnline; break;
    case set_diag::kOffline: state = env.state = kBoardOffline; break;
    case set_diag::kWarmStart: state = env.state = kBoardWarmStart; break;
    case set_diag::kDumpOffline: state = env.state = kBoardDumpOffline; break;
    default:
      call.SetStatus(kStatusUnsupported);
      return 0;
  }
  call.SetWord(set_diag::kWordState, state);
  return 0;
}

/* BRFC_MGMT_GET_VRK_REV: three u32, the third nonzero when reset type 3 is
 * accepted. Driver-wide; the first board's answer stands for the driver. */
int DriverRevision(Call& call) {
  auto reply = call.Param(1);
  PutU32LE(reply, revision::kMajor, 4);
  PutU32LE(reply, revision::kMinor, 0);
  PutU32LE(reply, revision::kResetType3,
           call.board != nullptr ? call.board->Area<BoardEnvState>().reset3_supported : 1);
  return 0;
}

/* BRFC_MGMT_RESET: word 6 the reset type; the reset also ends a loopback. */
int Reset(Call& call) {
  BoardEnvState& env = call.board->Area<BoardEnvState>();
  env.resets.push_back(call.Word(reset_words::kWordType));
  env.state = kBoardOnline;
  call.board->Area<LoopbackState>().mode = 0;
  return 0;
}

/* BRFC_MGMT_INDUCE_DUMP. */
int InduceDump(Call& call) {
  BoardEnvState& env = call.board->Area<BoardEnvState>();
  ++env.dumps;
  env.state = kBoardDump;
  const auto& dump = call.board->Area<FlashObjectState>().induced_dump;
  if (dump) FlashObjects(*call.board)[kInducedDumpObject] = *dump;
  return 0;
}

/* BRFC_MGMT_GET_DUMPREGION: word 3 the region's size; with less room
 * than that (word 2) the driver answers kStatusNoResources, else the
 * region's first bytes (at most the 16 of the reply). An id past the
 * regions is not found. */
int DumpRegion(Call& call) {
  const auto& regions = call.board->Area<BoardEnvState>().dump_regions;
  const std::uint32_t id = call.Word(dump_region::kWordRegion);
  if (id >= regions.size()) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  const std::vector<std::uint8_t>& region = regions[id];
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(region.size()));
  if (call.Word(kWordLengthSent) < region.size()) {
    call.SetStatus(kStatusNoResources);
    return 0;
  }
  PutBytes(call.Param(1), 0, std::span<const std::uint8_t>(region).first(std::min(region.size(), dump_region::kBytes)));
  return 0;
}

/* BRFC_MGMT_HBA_ISSUE_DMP_MBX: selector block (type, selector, region) in;
 * the region's bytes from its start, the status word; word 3 the bytes
 * placed. */
int ReadRegion(Call& call) {
  ConfigRegionState& regions = Regions(*call.board);
  auto data = call.Param(2);
  auto status = call.Param(3);
  if (!regions.read_statuses.empty()) {
    PutU32LE(status, region_read::kStatus, regions.read_statuses.front());
    regions.read_statuses.pop_front();
    return 0;
  }
  const std::uint32_t number = GetU32LE(call.Param(1), region_read::kRegion);
  if (RegionUnreadable(*call.board, number)) {
    PutU32LE(status, region_read::kStatus, kRegionNotInitialised);
    return 0;
  }
  const auto* region = StoredRegion(*call.board, number);
  const std::size_t n = region == nullptr ? 0 : std::min<std::size_t>(region->size(), data.size());
  if (n != 0) PutBytes(data, 0, std::span<const std::uint8_t>(*region).first(n));
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(n));
  PutU32LE(status, region_read::kStatus, 0);
  return 0;
}

const HandlerRegistration kSetDiag(cb::BRFC_MGMT_SETDIAG, SetDiag);
const HandlerRegistration kRevision(cb::BRFC_MGMT_GET_VRK_REV, DriverRevision, Scope::kDriver);
const HandlerRegistration kReset(cb::BRFC_MGMT_RESET, Reset);
const HandlerRegistration kInduceDump(cb::BRFC_MGMT_INDUCE_DUMP, InduceDump);
const HandlerRegistration kDumpRegion(cb::BRFC_MGMT_GET_DUMPREGION, DumpRegion);
const HandlerRegistration kReadRegion(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, ReadRegion);

}  // namespace

std::vector<std::vector<std::uint8_t>> DefaultDumpRegions() {
  std::vector<std::vector<std::uint8_t>> regions;
  for (std::size_t n = 0; n < std::size(kDumpRegionSizes); ++n) {
    std::vector<std::uint8_t> bytes(kDumpRegionSizes[n]);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i & 0xFF);
    bytes[0] = static_cast<std::uint8_t>(0xD0 + n);
    regions.push_back(std::move(bytes));
  }
  return regions;
}

}  // namespace sim::fc
