/*
 * Forwards each list build to the builder table registered at that moment, or to the fallback
 * below.
 */
#include "base/port_attribute_list.h"

#include "base/registered_table.h"
#include "mavrik/status.h"

namespace {

// The 4 in `used` covers the bytes ahead of the first record.
uint32_t NoPortList(const HBA_NAME*, uint8_t*, uint32_t* count, uint16_t* used, uint16_t) {
  if (count != nullptr) *count = 0;
  if (used != nullptr) *used = 4;
  return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
}

constexpr PortAttributeBuilder kNoPortList = {.build = NoPortList};

// constinit makes this ready before dynamic initialisers run, so a builder registered at load is
// kept.
constinit RegisteredTable<PortAttributeBuilder> registered(kNoPortList);

}  // namespace

void RegisterPortAttributeBuilder(const PortAttributeBuilder* builder) { registered.Register(builder); }

uint32_t BuildPortAttributeList(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                uint16_t limit) {
  return registered.Get().build(name, firstRecord, count, used, limit);
}
