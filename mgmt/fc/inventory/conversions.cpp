#include "fc/inventory/conversions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "port/clock.h"

namespace {

constexpr uint32_t kMacBytes = 6;
constexpr std::size_t kNameBytes = 8;

/* The value of a hexadecimal digit, or -1. */
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Reads digits of `base` from `text`; `end` is where reading stopped. The
 * value wraps as an unsigned 32-bit number. */
uint32_t ReadNumber(const char* text, uint32_t base, const char** end) {
  uint32_t value = 0;
  const char* p = text;
  for (int d; *p != '\0' && (d = HexDigit(*p)) >= 0 && static_cast<uint32_t>(d) < base; ++p)
    value = value * base + static_cast<uint32_t>(d);
  *end = p;
  return value;
}

std::string HexBytes(const uint8_t* bytes, std::size_t count, const char* separator) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) text += separator;
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

}  // namespace

std::string Convert::toString(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

std::string Convert::toString(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr) return {};
  if (length == kMacBytes && bytes[0] == 0 && bytes[1] == 0) return HexBytes(bytes, kMacBytes, "");
  return reinterpret_cast<const char*>(bytes);
}

std::string Convert::toString(const HBA_NAME* name) {
  return name == nullptr ? std::string() : HexBytes(name->wwn, kNameBytes, ":");
}

std::string Convert::MACtoString(const uint8_t* mac) {
  return mac == nullptr ? std::string() : HexBytes(mac, kMacBytes, "-");
}

HBA_NAME Convert::StringToHbaName(const char* text) {
  HBA_NAME name{};
  if (text == nullptr) return name;
  const char* p = text;
  for (std::size_t i = 0; i < kNameBytes; ++i) {
    const char* end = p;
    name.wwn[i] = static_cast<uint8_t>(ReadNumber(p, 16, &end));
    if (*end == '\0') break;
    p = end + 1;
  }
  return name;
}

uint32_t Convert::StringToInt32(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text;
  if (std::strstr(text, "0x") != nullptr) return ReadNumber(text + 2, 16, &end);
  return ReadNumber(text, 10, &end);
}

int Convert::GenerateRandomNear(int value) {
  std::srand(static_cast<unsigned>(port::Now()));
  // Wraps like the unsigned sum rather than overflowing near INT_MAX.
  return static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(std::rand() % 10));
}

bool Convert::isValidMACAddress(const uint8_t* mac) {
  if (mac == nullptr) return false;
  for (uint32_t i = 0; i < kMacBytes; ++i)
    if (mac[i] != 0) return true;
  return false;
}

std::string ConvertHexToString(uint16_t value, std::ios_base& (*manipulator)(std::ios_base&)) {
  std::ostringstream text;
  text << manipulator << value;
  return text.str();
}
