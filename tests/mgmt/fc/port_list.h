/* Attribute lists as a front end reads them: built into a buffer of the
 * usual size, then taken apart record by record. */
#ifndef TESTS_MGMT_FC_PORT_LIST_H
#define TESTS_MGMT_FC_PORT_LIST_H

#include <cstdint>
#include <optional>
#include <vector>

#include "attribute_list_reader.h"
#include "mavrik/types.h"

namespace fc_test {

/* A record of a list. */
using Record = Attribute;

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
  list.records = ReadAttributes(buffer.data(), count);
  return list;
}

}  // namespace fc_test

#endif
