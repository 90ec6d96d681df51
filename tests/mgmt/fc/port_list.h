/* Attribute lists as a front end reads them: built into a buffer of the
 * usual size, then taken apart record by record. */
#ifndef TESTS_MGMT_FC_PORT_LIST_H
#define TESTS_MGMT_FC_PORT_LIST_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "mavrik/types.h"

namespace fc_test {

struct Record {
  uint16_t id;
  std::vector<uint8_t> value;
  uint32_t U32() const {
    uint32_t v = 0;
    std::memcpy(&v, value.data(), std::min<size_t>(value.size(), 4));
    return v;
  }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(value.data())); }
};

struct List {
  uint32_t status = 0;
  std::vector<Record> records;
  std::vector<const Record*> All(uint16_t id) const {
    std::vector<const Record*> found;
    for (const Record& r : records)
      if (r.id == id) found.push_back(&r);
    return found;
  }
  const Record* First(uint16_t id) const {
    auto all = All(id);
    return all.empty() ? nullptr : all.front();
  }
  bool Has(uint16_t id) const { return First(id) != nullptr; }
  std::optional<uint32_t> U32(uint16_t id) const {
    const Record* r = First(id);
    return r ? std::optional<uint32_t>(r->U32()) : std::nullopt;
  }
};

/* A builder of the form (name, first record, count, used, limit). */
template <class Builder>
List BuildList(Builder build, const HBA_NAME& name, uint16_t limit = 4096) {
  std::vector<uint8_t> buffer(limit);
  uint32_t count = 0;
  uint16_t used = 0;
  List list;
  list.status = build(&name, buffer.data() + 4, &count, &used, limit);
  const uint8_t* at = buffer.data() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0, length = 0;
    uint8_t* value = nullptr;
    const uint8_t* next = getNextAttr(at, &id, &value, &length);
    list.records.push_back({id, std::vector<uint8_t>(value, value + length)});
    at = next;
  }
  return list;
}

}  // namespace fc_test

#endif
