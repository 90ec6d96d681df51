/*
 * The texts of converged functions and ports as data: link states, the
 * speed text conversion, the iSCSI port-speed codes, the port label of a
 * port name, and the autonegotiation speed list with every combination of
 * speeds that can be advertised together.
 */
#ifndef MGMT_CNA_SPEED_LISTS_H
#define MGMT_CNA_SPEED_LISTS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/* Link states of functions and ports. */
enum : uint32_t { kLinkStateOther = 1, kLinkStateUp = 2, kLinkStateDown = 6, kLinkStateNotApplicable = 23 };

/* A function's logical link text: "Down" 6, "Up" 2, "n/a" 23, else 1 (exact). */
uint32_t LogicalLinkStateFromText(std::string_view text);
/* A port's physical link text: "Down" 6, "Up" 2, else 1 (exact). */
uint32_t PhysicalLinkStateFromText(std::string_view text);

/* The text a speed shows when it has no unit. */
inline constexpr const char* kSpeedNotAvailable = "Not Available";
/* The first "Gb" of `text` as " Gbit/sec", else its first "Mb" as
 * " Mbit/sec": true with the result in `out`; false (out untouched) when
 * the text holds neither. */
bool ConvertSpeedText(std::string_view text, std::string* out);
/* As above, "Not Available" when the text holds neither unit. */
std::string SpeedTextOrNotAvailable(std::string_view text);

/* The port-speed bit of an iSCSI "PortMaxSpeed" text (exact), 0 for any other. */
uint32_t ISCSISpeedCode(std::string_view text);

/* A port's label from its "PortName": the code of a leading upper-case
 * letter A-Z, else the text as a number (hexadecimal when it holds "0x"). */
uint32_t PortLabelFromName(const char* name);

/* The values of `unit` ("gb", "mb"; any case) found `count` times in the
 * lower-case list `list`, each the leading number of its entry, in
 * descending order. Numbers past 32 bits read as 0xFFFFFFFF. */
std::vector<uint32_t> FindSpeedValues(uint32_t count, std::string unit, const std::string& list);

/* The number of entries of a comma-separated list. */
uint32_t SpeedListEntries(const std::string& list);

/* The combinations of the gigabit values `gb` and megabit values `mb`
 * (each in descending order): every speed once joined by '/', then, with
 * three speeds or more, every shorter run of two or more consecutive ones. */
std::string SpeedCombinations(const std::vector<uint32_t>& gb, const std::vector<uint32_t>& mb);

/* `list` followed by ',' and its combinations; a list of fewer than two
 * entries comes back unchanged. `find` is FindSpeedValues or a caller's own. */
template <typename Find>
std::string ExtendSpeedList(const std::string& list, Find&& find) {
  std::string lower(list);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const uint32_t n = SpeedListEntries(lower);
  if (n < 2) return list;
  const std::vector<uint32_t> gb = find(n, std::string("gb"), lower);
  const std::vector<uint32_t> mb = find(n, std::string("mb"), lower);
  return list + "," + SpeedCombinations(gb, mb);
}
inline std::string ExtendSpeedList(const std::string& list) { return ExtendSpeedList(list, FindSpeedValues); }

#endif
