/* Decodes an attribute list (the u32 count, then {u16 id, u16 length,
 * value} records) with the library's own walker, for tests that check a
 * list's exact sequence of ids and values. */
#ifndef TESTS_MGMT_FC_ATTRIBUTE_LIST_READER_H
#define TESTS_MGMT_FC_ATTRIBUTE_LIST_READER_H

#include <algorithm>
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

/* A list built into a buffer of 4096 bytes whose count word holds a
 * sentinel, with that word as the builder left it. */
struct BuiltList {
  uint32_t status;
  std::vector<Attribute> list;
  uint32_t countWord;
};
inline constexpr uint32_t kCountWordSentinel = 0xC0FFEEu;

/* Builds with `builder(first record, &count, &used, limit)`. */
template <class Builder>
BuiltList BuildAttributeList(Builder builder, uint16_t limit) {
  std::vector<uint8_t> buffer(4096, 0);
  std::memcpy(buffer.data(), &kCountWordSentinel, sizeof kCountWordSentinel);
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status = builder(buffer.data() + 4, &count, &used, limit);
  uint32_t word = 0;
  std::memcpy(&word, buffer.data(), sizeof word);
  return {status, ReadAttributes(buffer.data(), count), word};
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
