/* Decodes an attribute list (the u32 count, then {u16 id, u16 length,
 * value} records) with the library's own walker, for tests that check a
 * list's exact sequence of ids and values. */
#ifndef TESTS_MGMT_FC_ATTRIBUTE_LIST_READER_H
#define TESTS_MGMT_FC_ATTRIBUTE_LIST_READER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/attributes.h"

namespace fc_test {

struct Attribute {
  uint16_t id;
  std::vector<uint8_t> value;
  /* Offset of the record from the list's start (the count word). */
  size_t offset;

  std::string Text() const {
    const char* text = reinterpret_cast<const char*>(value.data());
    return std::string(text, strnlen(text, value.size()));
  }
  uint32_t U32() const {
    uint32_t v = 0;
    std::memcpy(&v, value.data(), std::min(sizeof v, value.size()));
    return v;
  }
  uint64_t U64() const {
    uint64_t v = 0;
    std::memcpy(&v, value.data(), std::min(sizeof v, value.size()));
    return v;
  }
};

/* The `count` records behind the count word of `list`. */
inline std::vector<Attribute> ReadAttributes(const uint8_t* list, uint32_t count) {
  std::vector<Attribute> out;
  const uint8_t* record = list + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0, length = 0;
    uint8_t* value = nullptr;
    const uint8_t* next = getNextAttr(record, &id, &value, &length);
    out.push_back({id, std::vector<uint8_t>(value, value + length), static_cast<size_t>(record - list)});
    record = next;
  }
  return out;
}

inline std::vector<uint16_t> IdsOf(const std::vector<Attribute>& list) {
  std::vector<uint16_t> ids;
  for (const auto& a : list) ids.push_back(a.id);
  return ids;
}

inline const Attribute* Find(const std::vector<Attribute>& list, uint16_t id) {
  for (const auto& a : list)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace fc_test

#endif
