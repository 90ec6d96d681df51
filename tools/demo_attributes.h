/* Attribute lists as the demonstration front end reads them: one query
 * into a list, and the list printed record by record, each id by name. */
#ifndef TOOLS_DEMO_ATTRIBUTES_H
#define TOOLS_DEMO_ATTRIBUTES_H

#include <cstdint>
#include <vector>

#include "mavrik/types.h"

namespace demo {

/* An attribute list query of the library: port, list, room in bytes. */
using ListQuery = uint32_t(HBA_NAME, void*, uint32_t*);

/* One list: the query's status and the list it filled (count, records). */
struct AttributeList {
  uint32_t status = 0;
  std::vector<uint8_t> bytes;
  uint32_t Count() const;
};

AttributeList QueryList(ListQuery* query, HBA_NAME port);

/* Prints "  <title>: status S, N attributes" and each record as
 * "<indent>NAME (id): value". */
void PrintList(const char* title, const AttributeList& list, const char* indent = "    ");

}  // namespace demo

#endif
