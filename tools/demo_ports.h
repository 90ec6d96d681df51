/* The Fibre Channel ports of the management library's board map, as the
 * demonstration front end finds them, and how it writes a world wide name. */
#ifndef TOOLS_DEMO_PORTS_H
#define TOOLS_DEMO_PORTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "mavrik/types.h"

namespace demo {

struct Port {
  uint32_t board;
  HBA_NAME name;
};
using Ports = std::vector<Port>;

/* Every board number of the started library with its port name. */
Ports BoardMapPorts();

/* "10:00:00:11:22:33:00:00" */
std::string WwnText(const uint8_t* wwn);

}  // namespace demo

#endif
