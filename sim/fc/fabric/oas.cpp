/* OAS callbacks: the driver's OAS version, rules set and cleared from
 * their text, and the rules of a port pair as a list. */
#include <algorithm>
#include <charconv>
#include <string_view>

#include "adapter_state.h"
#include "oas_state.h"
#include "oas_wire.h"

namespace sim::fc {
namespace {

using namespace oas;

/* `digits` lower-case hex digits at `at` of the text. */
bool HexField(std::string_view text, std::size_t at, std::size_t digits, std::uint64_t* value) {
  // substr shortens a field that runs past the end, which the size test then catches, but throws
  // when `at` lies beyond the text. ParseRule checks the total length first, so its offsets are in
  // range.
  const std::string_view field = text.substr(at, digits);
  // from_chars alone would accept upper-case digits and stop quietly at the first bad character,
  // reading "12xy" as 0x12; checking every character first rules out both.
  if (field.size() != digits ||
      !std::all_of(field.begin(), field.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return false;
  return std::from_chars(field.data(), field.data() + field.size(), *value, 16).ec == std::errc();
}

// The LUN is parsed straight into `rule`, so a false return can leave it partly filled and the
// caller must discard it.
bool ParseRule(std::string_view text, OasRule* rule) {
  if (text.size() != kTextLengthV0 && text.size() != kTextLengthV1) return false;
  std::uint64_t format = 0, local = 0, target = 0, priority = 0;
  if (!HexField(text, kTextVersion, 2, &format) || !HexField(text, kTextLocal, 16, &local) ||
      !HexField(text, kTextTarget, 16, &target) || !HexField(text, kTextLun, 16, &rule->lun))
    return false;
  // The priority is read only from the 52-character form, which must carry format 1; a
  // 50-character text leaves it at 0.
  if (text.size() == kTextLengthV1 && (format != 1 || !HexField(text, kTextPriority, 2, &priority))) return false;
  rule->local = WwnFromU64(local);
  rule->target = WwnFromU64(target);
  rule->priority = static_cast<std::uint8_t>(priority);
  return true;
}

/* Whether the board hosts the local port of a rule. */
bool HostsPort(Board& b, const Wwn& name) {
  const auto& vports = b.Area<NpivState>().vports;
  return name == b.port_wwn ||
         std::any_of(vports.begin(), vports.end(), [&](const VirtualPort& v) { return v.port_wwn == name; });
}

// Copies eight bytes without a length check, so the span must hold at least that many.
Wwn NameAt(std::span<const std::uint8_t> bytes) {
  Wwn w{};
  std::copy_n(bytes.begin(), w.size(), w.begin());
  return w;
}

/* BRFC_MGMT_OAS_VERSION. */
int Version(Call& call) {
  call.SetWord(kWordVersion, call.board->Area<OasState>().version);
  return 0;
}

/* BRFC_MGMT_OAS_SET_RULE: the text up to its first zero byte. */
int SetRule(Call& call) {
  OasState& s = call.board->Area<OasState>();
  auto buffer = call.Param(1);
  // Without a zero byte the search ends at the buffer's end and the whole buffer is the text.
  const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
  const std::string text(buffer.begin(), end);
  // Recorded before parsing, so refused texts are kept too.
  s.texts.push_back(text);
  OasRule rule;
  const std::uint32_t action = call.Word(kWordAction);
  if (!ParseRule(text, &rule) || (action != kActionSet && action != kActionClear)) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  if (!HostsPort(*call.board, rule.local)) {
    call.SetStatus(kStatusNoInitiator);
    return 0;
  }
  // Flags and priority are left out of the comparison: they are attributes of a rule, not part of
  // its identity.
  auto same = [&](const OasRule& r) { return r.local == rule.local && r.target == rule.target && r.lun == rule.lun; };
  // Runs for both actions. A set therefore replaces: priority 5 followed by 7 for the same ports
  // and LUN leaves one rule, with 7, at the end of the list. Clearing a rule that is not held
  // changes nothing and still succeeds.
  std::erase_if(s.rules, same);
  if (action == kActionSet) s.rules.push_back(rule);
  return 0;
}

/* BRFC_MGMT_OAS_GET_LIST: the rules of the (local, target) pair, at most
 * 256 in the list; word 3 their number. */
int RuleList(Call& call) {
  OasState& s = call.board->Area<OasState>();
  const Wwn local = NameAt(call.Param(1)), target = NameAt(call.Param(2));
  if (!HostsPort(*call.board, local)) {
    call.SetStatus(kStatusNoInitiator);
    return 0;
  }
  auto list = call.Param(3);
  std::uint32_t n = 0;
  for (const OasRule& r : s.rules) {
    if (r.local != local || r.target != target) continue;
    // Only the writing stops at 256; n keeps counting, so 300 matching rules fill 256 entries and
    // give n = 300.
    if (n < kMaxEntries) {
      const std::size_t at = n * kEntryBytes;
      PutBytes(list, at + kEntryLocal, r.local);
      PutBytes(list, at + kEntryTarget, r.target);
      // The lowest 16 bits of the value form the first level, each level high byte first:
      // 0x0000000000010002 becomes 00 02 00 01 00 00 00 00.
      for (unsigned k = 0; k < 4; ++k) {
        PutU8(list, at + kEntryLun + 2 * k, static_cast<std::uint8_t>(r.lun >> (16 * k + 8)));
        PutU8(list, at + kEntryLun + 2 * k + 1, static_cast<std::uint8_t>(r.lun >> (16 * k)));
      }
      PutU8(list, at + kEntryFlags, r.flags);
      PutU8(list, at + kEntryPriority, r.priority);
    }
    ++n;
  }
  // A set `reported_rules` replaces the number only; the entries written above stay as they are.
  call.SetWord(kWordRules, s.reported_rules.value_or(n));
  return 0;
}

const HandlerRegistration kVersion(cb::BRFC_MGMT_OAS_VERSION, Version);
const HandlerRegistration kSetRule(cb::BRFC_MGMT_OAS_SET_RULE, SetRule);
const HandlerRegistration kRuleList(cb::BRFC_MGMT_OAS_GET_LIST, RuleList);

}  // namespace
}  // namespace sim::fc
