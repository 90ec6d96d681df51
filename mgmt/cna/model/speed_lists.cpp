/*
 * Turns link and speed texts into codes, display texts and lists of speed combinations. Fixed
 * texts are matched against small constant tables through Lookup, with a fallback chosen by each
 * caller. For an autonegotiation list, ExtendSpeedList in the header counts the entries, has
 * FindSpeedValues collect the gigabit and then the megabit numbers, and gives both to
 * SpeedCombinations. No state is kept between calls.
 */
#include "cna/model/speed_lists.h"

#include <algorithm>
#include <functional>

#include "fc/inventory/conversions.h"

namespace {

struct TextState {
  std::string_view text;
  uint32_t state;
};
constexpr TextState kLogicalLinkStates[] = {
    {"Down", kLinkStateDown}, {"Up", kLinkStateUp}, {"n/a", kLinkStateNotApplicable}};
constexpr TextState kPhysicalLinkStates[] = {{"Down", kLinkStateDown}, {"Up", kLinkStateUp}};

/* The port-speed bits of the SNIA Common HBA API. */
constexpr TextState kISCSISpeedCodes[] = {{"1Gb", 1},  {"2Gb", 2},   {"10Gb", 4},  {"4Gb", 8},
                                          {"8Gb", 16}, {"16Gb", 32}, {"20Gb", 128}};

struct SpeedUnit {
  std::string_view unit;
  std::string_view text;
};
// Row order decides when a text holds both units: "Gb" is tried first, wherever it stands.
constexpr SpeedUnit kSpeedUnits[] = {{"Gb", " Gbit/sec"}, {"Mb", " Mbit/sec"}};

// The match is exact and case-sensitive, so "down" gives `otherwise`.
template <size_t N>
uint32_t Lookup(const TextState (&table)[N], std::string_view text, uint32_t otherwise) {
  for (const TextState& row : table)
    if (row.text == text) return row.state;
  return otherwise;
}

/* The leading decimal number of `text` after blanks, 0 without one;
 * 0xFFFFFFFF when it does not fit 32 bits. */
uint32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // The sum is 64 bits wide, so one more digit on a value that still fits 32 bits cannot overflow
  // before the check.
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t LogicalLinkStateFromText(std::string_view text) {
  return Lookup(kLogicalLinkStates, text, kLinkStateOther);
}

uint32_t PhysicalLinkStateFromText(std::string_view text) {
  return Lookup(kPhysicalLinkStates, text, kLinkStateOther);
}

bool ConvertSpeedText(std::string_view text, std::string* out) {
  for (const SpeedUnit& u : kSpeedUnits) {
    const size_t at = text.find(u.unit);
    if (at == std::string_view::npos) continue;
    // The result is built apart and then moved, so "10Gb" becomes "10 Gbit/sec" and `out` changes
    // only on success.
    std::string result(text.substr(0, at));
    result += u.text;
    result += text.substr(at + u.unit.size());
    *out = std::move(result);
    return true;
  }
  return false;
}

std::string SpeedTextOrNotAvailable(std::string_view text) {
  // This default survives when no unit is found, which is why the returned bool can be ignored.
  std::string out = kSpeedNotAvailable;
  ConvertSpeedText(text, &out);
  return out;
}

uint32_t ISCSISpeedCode(std::string_view text) { return Lookup(kISCSISpeedCodes, text, 0); }

uint32_t PortLabelFromName(const char* name) {
  if (name == nullptr) return 0;
  // "A" gives 65, its character code.
  if (name[0] >= 'A' && name[0] <= 'Z') return static_cast<unsigned char>(name[0]);
  return Convert::StringToInt32(name);
}

uint32_t SpeedListEntries(const std::string& list) {
  // An empty list counts as one entry.
  return 1 + static_cast<uint32_t>(std::count(list.begin(), list.end(), ','));
}

std::vector<uint32_t> FindSpeedValues(uint32_t count, std::string unit, const std::string& list) {
  for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::vector<uint32_t> values;
  size_t p = 0;
  for (uint32_t i = 0; i < count && !unit.empty(); ++i) {
    const size_t f = p <= list.size() ? list.find(unit, p) : std::string::npos;
    if (f == std::string::npos) continue;
    // The number starts after the last comma before the unit, which skips entries of the other
    // unit: in "10gb,100mb,1gb" the second "gb" reads 1, not 100. At f == 0 there is nothing
    // before the unit, and f - 1 would wrap.
    const size_t comma = f == 0 ? std::string::npos : list.rfind(',', f - 1);
    const size_t s = comma == std::string::npos ? p : comma + 1;
    values.push_back(LeadingNumber(std::string_view(list).substr(s, f - p)));
    p = f + 3;  // past the unit and the comma after it
  }
  std::sort(values.begin(), values.end(), std::greater<>());
  return values;
}

std::string SpeedCombinations(const std::vector<uint32_t>& gb, const std::vector<uint32_t>& mb) {
  std::vector<std::string> speeds;
  for (uint32_t v : gb) speeds.push_back(std::to_string(v) + "Gb");
  for (uint32_t v : mb) speeds.push_back(std::to_string(v) + "Mb");
  auto join = [&speeds](size_t first, size_t last) {
    std::string run;
    for (size_t i = first; i <= last; ++i) run += (i == first ? "" : "/") + speeds[i];
    return run;
  };
  const size_t k = speeds.size();
  // Without this return, k - 1 below would wrap.
  if (k == 0) return {};
  std::string combinations = join(0, k - 1);
  if (k < 3) return combinations;
  // Speeds 10Gb, 1Gb and 100Mb give "10Gb/1Gb/100Mb,10Gb/1Gb,1Gb/100Mb". The full run is skipped
  // here because it already stands first.
  for (size_t first = 0; first + 1 < k; ++first)
    for (size_t last = k - 1; last > first; --last)
      if (first != 0 || last != k - 1) combinations += "," + join(first, last);
  return combinations;
}
