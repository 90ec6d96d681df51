/* Numbers in the simulators' topology files: decimal or 0x-hex, the whole
 * text consumed, within a field's range. */
#ifndef SIM_FC_TOPOLOGY_FIELDS_H
#define SIM_FC_TOPOLOGY_FIELDS_H

#include <charconv>
#include <cstdint>
#include <string_view>

namespace sim::topology {

inline bool ParseNumber(std::string_view text, std::uint64_t* out) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

/* Stores the number of `value` in `*field` when it is at most `max`. */
template <class T>
bool SetNumber(std::string_view value, std::uint64_t max, T* field) {
  std::uint64_t v = 0;
  if (!ParseNumber(value, &v) || v > max) return false;
  *field = static_cast<T>(v);
  return true;
}

}  // namespace sim::topology

#endif
