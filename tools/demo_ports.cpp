#include "demo_ports.h"

#include <cstdio>

#include "demo_library.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/local_adapter_info.h"

namespace demo {

Ports BoardMapPorts() {
  uint32_t boards[256];
  uint32_t count = 256;
  if (DEMO_ENTRY(RM_GetAllLocalHBAInstances)(boards, &count) != 0) count = 0;
  Ports ports;
  for (uint32_t i = 0; i < count; ++i) {
    Port port{boards[i], {}};
    if (DEMO_ENTRY(LRM_fhlGetAdapterWwn)(HBA_NAME{}, boards[i], &port.name) == 0) ports.push_back(port);
  }
  return ports;
}

std::string WwnText(const uint8_t* w) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4], w[5],
                w[6], w[7]);
  return text;
}

}  // namespace demo
