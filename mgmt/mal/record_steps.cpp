/* Group look-ups along a path, reader runs that stop at a failure, status maps. */
#include "mal/record_steps.h"

#include <vector>

uint32_t MalFindGroup(uint32_t parent, std::span<const char* const> path, uint32_t* tag) {
  uint32_t at = parent;
  for (const char* name : path)
    if (const uint32_t st = MAL_get_node_tag(at, name, &at, MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  *tag = at;
  return RM_STATUS_OK;
}

MalReads& MalReads::Then(Reader reader, uint32_t group, std::initializer_list<MAL_PROP_ENTRY> entries) {
  if (status_ != RM_STATUS_OK) return *this;
  std::vector<MAL_PROP_ENTRY> list(entries);
  status_ = reader(group, static_cast<uint32_t>(list.size()), list.data());
  return *this;
}

uint32_t MalMapStatus(std::span<const MalStatusRow> rows, int32_t model, uint32_t otherwise) {
  for (const MalStatusRow& r : rows)
    if (r.model == model) return r.result;
  return otherwise;
}
