/* FCoE callbacks: the discovered-FCF table, one record per call, and the
 * logical link speed; the factory image of region 23. */
#include <algorithm>

#include "fcoe_state.h"
#include "fcoe_wire.h"

namespace sim::fc {
namespace {

// Writes at fixed offsets and leaves the gaps (bytes 0-3 and 32-35) as the reply buffer had them.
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

std::uint32_t ActiveFcfs(const FcoeState& s) {
  // A set override wins even when it is 0. Otherwise a record must be both valid and available to
  // count: three records with one unavailable give 2.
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
  // Set ahead of the early returns, so an empty or not-found answer carries the count too.
  call.SetWord(kWordActive, ActiveFcfs(s));
  // Only the "first" request succeeds on an empty table, with no record written. Asking for index
  // 0 by number falls through to not found.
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
  // With three records and no overrides the walk goes 0, 1, 2 and then 0xFFFF. A record's own
  // `next` is passed on unchecked against the table size, and a bad index is answered as not found
  // on the following call.
  call.SetWord(kWordNext, r.next.value_or(last ? kFirstOrNone : index + 1));
  return 0;
}

/* BRFC_MGMT_GET_LOGICAL_LINK_SPEED: word 4 the speed. */
int LogicalLinkSpeed(Call& call) {
  const Board& b = *call.board;
  if (call.board->Area<FcoeState>().logical_speed_fails) {
    // The failure travels in the call's status, while the handler itself still returns 0.
    call.SetStatus(kStatusUnsupported);
    return 0;
  }
  // A 10 Gb link reports 10000 unless the override is set.
  call.SetWord(logical_link_speed::kWordSpeed,
               call.board->Area<FcoeState>().logical_speed_word.value_or(b.link_speed_gb * 1000));
  return 0;
}

/* A record of region 23 at `at`: its header; the offset after it. */
std::size_t PutRecordHeader(std::span<std::uint8_t> image, std::size_t at, std::uint8_t type, std::uint8_t words) {
  PutU8(image, at + region23::kType, type);
  PutU8(image, at + region23::kBodyWords, words);
  // The length counts body words without the header: 2 words from offset 8 lead to 8 + 4 + 8 = 20.
  // The header's last two bytes are left to the caller.
  return at + region23::kHeaderBytes + 4u * words;
}

const HandlerRegistration kFcfList(cb::BRFC_MGMT_HBA_GET_FCF_LIST, FcfRecordAt);
const HandlerRegistration kLinkSpeed(cb::BRFC_MGMT_GET_LOGICAL_LINK_SPEED, LogicalLinkSpeed);

}  // namespace

std::optional<std::vector<std::uint8_t>> FactoryRegion23(Board& board) {
  namespace r23 = region23;
  const auto& records = board.Area<FcoeState>().factory_region23;
  if (!records) return std::nullopt;
  // Zero filling matters, as unused connect entries and the slots' spare bytes are never written
  // below.
  std::vector<std::uint8_t> bytes(r23::kImageBytes, 0);
  std::span<std::uint8_t> image(bytes);
  PutBytes(image, 0, std::array<std::uint8_t, 4>{'R', 'G', '2', '3'});
  PutU32LE(image, r23::kVersion, 1);
  std::size_t at = r23::kRecords;
  {
    namespace p = r23::fcoe_params;
    const std::size_t next = PutRecordHeader(image, at, p::kType, p::kBodyWords);
    PutU8(image, at + p::kVersion, 1);
    PutU8(image, at + p::kFlags, records->vlan_valid ? 1 : 0);
    PutBytes(image, at + p::kFcMap, records->fc_map);
    PutU32LE(image, at + p::kVlanId, records->vlan_id & 0xFFFu);
    at = next;
  }
  {
    namespace c = r23::connect_list;
    const std::size_t next = PutRecordHeader(image, at, c::kType, c::kBodyWords);
    // Entries past the sixteenth are dropped. The list record starts at 20, so a seventeenth would
    // land at 344, where the link-down record begins.
    const std::size_t used = std::min(records->connect_list.size(), c::kEntryCount);
    for (std::size_t i = 0; i < used; ++i) {
      const FcfConnectEntry& e = records->connect_list[i];
      const std::size_t entry = at + c::kEntries + i * c::kEntryBytes;
      PutU16LE(image, entry + c::kFlags, e.flags);
      PutU16LE(image, entry + c::kVlanId, e.vlan_id);
      PutBytes(image, entry + c::kFabricName, e.fabric_name);
      PutBytes(image, entry + c::kSwitchName, e.switch_name);
    }
    at = next;
  }
  {
    namespace l = r23::link_down;
    const std::size_t next = PutRecordHeader(image, at, l::kType, l::kBodyWords);
    PutU16LE(image, at + l::kValue, l::kValueWritten);
    PutU8(image, at + l::kFirstSlot + l::kSelector, l::kApplies);
    PutU8(image, at + l::kFirstSlot + l::kLinkEnable, 1);
    PutU8(image, at + l::kSecondSlot + l::kSelector, l::kUnused);
    at = next;
  }
  // The three records end at 356, and the marker must follow them directly because a reader steps
  // from header to header.
  PutU8(image, at + r23::kType, r23::kTypeEnd);
  return bytes;
}

}  // namespace sim::fc
