/*
 * Holds the one table through which the model reaches the operations above it, starting with a
 * fallback of its own.
 */
#include "cna/model/operation_calls.h"

#include <cstring>

#include "base/registered_table.h"
#include "mavrik/status.h"

namespace {

uint32_t NoFcoePortAttributes(HBA_NAME, HBA_PORTATTRIBUTES* attributes) {
  if (attributes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  std::memset(attributes, 0, sizeof *attributes);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

constexpr OperationCalls kNoOperations = {.fcoe_port_attributes = NoFcoePortAttributes};

// Initialised at compile time, so a registration made from another file's static initialiser
// already finds it ready.
constinit RegisteredTable<OperationCalls> registered(kNoOperations);

}  // namespace

void RegisterOperationCalls(const OperationCalls* calls) { registered.Register(calls); }

const OperationCalls& TheOperationCalls() { return registered.Get(); }
