/* The demonstration's port lists: each port's attribute list by name and
 * value, and a port disabled and enabled again. */
#include "demo_port_lists.h"

#include <cinttypes>
#include <cstdio>

#include "demo_attributes.h"
#include "demo_library.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_queries.h"
#include "mavrik/port_operations.h"

namespace {

uint8_t PhysicalState(const HBA_NAME& name) {
  uint8_t state = 0;
  DEMO_ENTRY(CRM_GetPhysPortState)(name, &state);
  return state;
}

}  // namespace

void ShowPortLists(const demo::Ports& ports) {
  for (const demo::Port& port : ports) {
    std::printf("\nport list of board %" PRIu32 ":\n", port.board);
    demo::PrintList("port attributes", demo::QueryList(DEMO_ENTRY(LRM_GetPortAttributes), port.name));
  }
  /* The first port whose driver can hold its link down. */
  for (const demo::Port& port : ports) {
    uint8_t result = 0;
    if (DEMO_ENTRY(LRM_SetPortEnabled)(port.name, 0, &result) != 0) continue;
    std::printf("\nport of board %" PRIu32 " disabled: code %u\n", port.board, result);
    std::printf("physical state now %u\n", PhysicalState(port.name));
    const uint32_t status = DEMO_ENTRY(LRM_SetPortEnabled)(port.name, 1, &result);
    std::printf("LRM_SetPortEnabled(enable): status %" PRIu32 ", code %u; physical state now %u\n", status, result,
                PhysicalState(port.name));
    return;
  }
  std::printf("\nno port can be disabled\n");
}
