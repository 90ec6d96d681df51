/*
 * Reads a list of id-and-value records through a library query and prints each record as readable
 * text. QueryList fills a zeroed buffer that starts with a 32-bit count, and PrintList walks the
 * packed records after it. Each id is looked up in the name table, whose kind selects the
 * formatting in ValueText; an unknown id is formatted by the shape of its value. Integers are
 * copied out in host byte order.
 */
#include "demo_attributes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "attribute_names.h"

namespace demo {
namespace {

constexpr uint32_t kListRoom = 4096;
constexpr size_t kHead = sizeof(uint32_t);
constexpr size_t kRecordHead = 2 * sizeof(uint16_t);

const AttributeName* Known(uint16_t id) {
  for (const AttributeName& row : kAttributeNames)
    if (row.id == id) return &row;
  return nullptr;
}

/* A terminated printable text of two characters or more. */
bool PrintableText(const uint8_t* value, uint16_t length) {
  // The search stops at length, so an empty or unterminated value is rejected here and the loop
  // below is sure to meet a terminator.
  const void* end = std::memchr(value, '\0', length);
  if (end == nullptr || static_cast<const uint8_t*>(end) - value < 2) return false;
  for (const uint8_t* c = value; *c != '\0'; ++c)
    if (*c < 0x20 || *c > 0x7E) return false;
  return true;
}

std::string Hex(const uint8_t* value, uint16_t length) {
  std::string hex;
  // Room for the longest piece, a colon with two digits and the terminator, as in ":ff".
  char text[4];
  for (uint16_t i = 0; i < length; ++i) {
    std::snprintf(text, sizeof text, i == 0 ? "%02x" : ":%02x", value[i]);
    hex += text;
  }
  return hex.empty() ? "(empty)" : hex;
}

/* The packed temperature word in degrees, with the thresholds it carries. */
std::string TemperatureText(uint32_t word) {
  constexpr uint32_t kCriticalReached = 0xFFFFFF;
  char text[96];
  // Tested before unpacking, since this word would otherwise print as 255 C with both thresholds
  // at 255 C.
  if (word == kCriticalReached) return "critical threshold reached";
  // One byte each from the lowest up: 0x556937 gives 55 C, critical at 105 C and warning at 85 C.
  const unsigned degrees = word & 0xFF, critical = word >> 8 & 0xFF, warning = word >> 16 & 0xFF;
  if (critical == 0 && warning == 0)
    std::snprintf(text, sizeof text, "%u C", degrees);
  else
    std::snprintf(text, sizeof text, "%u C (warning at %u C, critical at %u C)", degrees, warning, critical);
  return text;
}

std::string ValueText(ValueKind kind, const uint8_t* value, uint16_t length) {
  char text[64];
  // Length is tested first, so a four-byte value prints as a number even when it holds text such
  // as "abc" with its terminator. What is neither number nor text becomes kName and ends as hex.
  if (kind == ValueKind::kAuto)
    kind = length == 4 ? ValueKind::kU32 : PrintableText(value, length) ? ValueKind::kText : ValueKind::kName;
  switch (kind) {
    case ValueKind::kText:
      return std::string(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), length));
    case ValueKind::kU32: {
      uint32_t v = 0;
      // A short value leaves the remaining bytes zero, and a long one is cut to four.
      std::memcpy(&v, value, std::min<size_t>(sizeof v, length));
      std::snprintf(text, sizeof text, "%" PRIu32 " (0x%" PRIx32 ")", v, v);
      return text;
    }
    case ValueKind::kTemperature: {
      uint32_t v = 0;
      std::memcpy(&v, value, std::min<size_t>(sizeof v, length));
      return TemperatureText(v);
    }
    case ValueKind::kU64: {
      uint64_t v = 0;
      std::memcpy(&v, value, std::min<size_t>(sizeof v, length));
      std::snprintf(text, sizeof text, "%" PRIu64, v);
      return text;
    }
    case ValueKind::kName:
    case ValueKind::kAuto: break;
  }
  return Hex(value, length);
}

}  // namespace

uint32_t AttributeList::Count() const {
  uint32_t count = 0;
  // A failed query counts as zero records, so PrintList prints its status line and nothing more.
  if (status == 0 && bytes.size() >= kHead) std::memcpy(&count, bytes.data(), sizeof count);
  return count;
}

AttributeList QueryList(ListQuery* query, HBA_NAME port) {
  AttributeList list;
  list.bytes.assign(kHead + kListRoom, 0);
  // The room passed to the query leaves out the count, hence the buffer is kHead bytes larger.
  uint32_t room = kListRoom;
  list.status = query(port, list.bytes.data(), &room);
  return list;
}

void PrintList(const char* title, const AttributeList& list, const char* indent) {
  const uint32_t count = list.Count();
  std::printf("  %s: status %" PRIu32 ", %" PRIu32 " attributes\n", title, list.status, count);
  size_t at = kHead;
  // The count comes from the list itself, so the buffer's size also bounds the walk: first the
  // record head must fit, then its value.
  for (uint32_t i = 0; i < count && at + kRecordHead <= list.bytes.size(); ++i) {
    uint16_t id = 0, length = 0;
    // Copied rather than read through a pointer, because an odd-length value leaves the next
    // record unaligned.
    std::memcpy(&id, &list.bytes[at], sizeof id);
    std::memcpy(&length, &list.bytes[at + 2], sizeof length);
    if (at + kRecordHead + length > list.bytes.size()) break;
    const AttributeName* known = Known(id);
    std::printf("%s%s (%u): %s\n", indent, known != nullptr ? known->name : "attribute", id,
                ValueText(known != nullptr ? known->kind : ValueKind::kAuto, &list.bytes[at + kRecordHead], length)
                    .c_str());
    // The length covers the value alone: a record at 4 with a 4-byte value puts the next one at
    // 12.
    at += kRecordHead + length;
  }
}

}  // namespace demo
