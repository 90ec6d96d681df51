/* FCoE callbacks: the discovered-FCF table, one record per call, and the
 * logical link speed. */
#include <algorithm>

#include "fcoe_state.h"
#include "fcoe_wire.h"

namespace sim::fc {
namespace {

// Writes only the named fields at their wire offsets; the gaps between them, such as bytes 0-3,
// keep what the reply buffer held.
void PutRecord(std::span<std::uint8_t> reply, const FcfRecord& r) {
  using namespace fcf_record;
  PutU32LE(reply, kKeepAlive, r.keep_alive_ms);
  PutU32LE(reply, kPriority, r.priority);
  PutBytes(reply, kMac, r.mac);
  PutU8(reply, kAvailable, r.available ? 1 : 0);
  PutBytes(reply, kFabricName, r.fabric_name);
  PutBytes(reply, kFcMap, r.fc_map);
  PutU8(reply, kValid, r.valid ? 1 : 0);
  PutBytes(reply, kDescriptor, r.descriptor);
  PutBytes(reply, kSwitchName, r.switch_name);
}

// A test's override wins, even when it disagrees with the table; otherwise a record counts only if
// both valid and available.
std::uint32_t ActiveFcfs(const FcoeState& s) {
  if (s.active_fcfs) return *s.active_fcfs;
  return static_cast<std::uint32_t>(
      std::count_if(s.fcf_table.begin(), s.fcf_table.end(), [](const FcfRecord& r) { return r.valid && r.available; }));
}

/* BRFC_MGMT_HBA_GET_FCF_LIST: the record of word 1 (0xFFFF the first). */
int FcfRecordAt(Call& call) {
  using namespace fcf_record;
  const FcoeState& s = call.board->Area<FcoeState>();
  const std::uint32_t asked = call.Word(kWordIndex);
  const std::uint32_t index = asked == kFirstOrNone ? 0 : asked;
  // Set before the lookups, so the empty and not-found answers carry the count too.
  call.SetWord(kWordActive, ActiveFcfs(s));
  // Asking for the first record of an empty table succeeds and ends the walk, whereas an explicit
  // index 0 falls through to not found.
  if (s.fcf_table.empty() && asked == kFirstOrNone) {
    call.SetWord(kWordNext, kFirstOrNone);
    return 0;
  }
  if (index >= s.fcf_table.size()) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  const FcfRecord& r = s.fcf_table[index];
  PutRecord(call.Param(1), r);
  const bool last = index + 1 == s.fcf_table.size();
  // With three records, index 1 names 2 and index 2 names 0xFFFF. A record's own `next` overrides
  // this unchecked, so a caller's walk can loop or hit a missing index.
  call.SetWord(kWordNext, r.next.value_or(last ? kFirstOrNone : index + 1));
  return 0;
}

/* BRFC_MGMT_GET_LOGICAL_LINK_SPEED: word 4 the speed. */
int LogicalLinkSpeed(Call& call) {
  const Board& b = *call.board;
  if (call.board->Area<FcoeState>().logical_speed_fails) {
    // The failure travels in the status word while the handler itself returns 0, as for a missing
    // FCF record.
    call.SetStatus(kStatusUnsupported);
    return 0;
  }
  // Gbit/s times 1000 gives Mbit/s: 16 becomes 16000.
  call.SetWord(logical_link_speed::kWordSpeed,
               call.board->Area<FcoeState>().logical_speed_word.value_or(b.link_speed_gb * 1000));
  return 0;
}

const HandlerRegistration kFcfList(cb::BRFC_MGMT_HBA_GET_FCF_LIST, FcfRecordAt);
const HandlerRegistration kLinkSpeed(cb::BRFC_MGMT_GET_LOGICAL_LINK_SPEED, LogicalLinkSpeed);

}  // namespace
}  // namespace sim::fc
