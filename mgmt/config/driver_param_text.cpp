/*
 * Takes a "name=value" text apart and finds the named record in a driver's table. ParamName and
 * ParamValue each look for the first '=' themselves, so a caller can use them in either order, and
 * the name they yield goes to FindParam. No state is kept, and the returned name is a view into
 * the caller's text, which must outlive it.
 */
#include "config/driver_param_text.h"

#include <cstring>

namespace config {
namespace {

constexpr uint64_t kMaxValue = 0xFFFFFFFFu;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/* The value of a digit of `base`, or -1. */
int DigitOf(char c, unsigned base) {
  int digit = -1;
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if (c >= 'a' && c <= 'f')
    digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  return digit >= 0 && static_cast<unsigned>(digit) < base ? digit : -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/* An unsigned number of `base` as the C library reads one. */
std::optional<uint32_t> ReadNumber(const char* text, unsigned base) {
  while (IsSpace(*text)) ++text;
  const bool minus = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint64_t value = 0;
  bool digits = false, past = false;
  for (int digit = DigitOf(*text, base); digit >= 0; digit = DigitOf(*++text, base)) {
    digits = true;
    value = value * base + static_cast<unsigned>(digit);
    // Holding the value at the 32-bit maximum keeps the next multiplication within 64 bits however
    // many digits follow. past remembers the overflow and is tested before the sign, so
    // "-4294967296" gives 0xFFFFFFFF, whereas "-1" gets there by wrapping.
    if (value > kMaxValue) {
      past = true;
      value = kMaxValue;
    }
  }
  if (!digits) return std::nullopt;
  if (past) return static_cast<uint32_t>(kMaxValue);
  const auto number = static_cast<uint32_t>(value);
  return minus ? static_cast<uint32_t>(0u - number) : number;
}

}  // namespace

bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view ParamName(const char* text) {
  const char* equals = std::strchr(text, '=');
  return equals != nullptr ? std::string_view(text, static_cast<size_t>(equals - text)) : std::string_view(text);
}

std::optional<uint32_t> ParamValue(const char* text) {
  const char* equals = std::strchr(text, '=');
  if (equals == nullptr) return std::nullopt;
  const char* value = equals + 1;
  // The prefix must follow the '=' directly: "=0x10" gives 16, but "= 0x10" and "=0X10" are read
  // as decimal and give 0, stopping at the x.
  if (value[0] == '0' && value[1] == 'x') return ReadNumber(value + 2, 16);
  return ReadNumber(value, 10);
}

int FindParam(const DriverParam* table, uint32_t count, std::string_view name) {
  if (name.size() >= fc::kDriverParamNameBytes) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    const DriverParam& record = table[i];
    if (SameWithoutCase(std::string_view(record.name, strnlen(record.name, sizeof record.name)), name))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace config
