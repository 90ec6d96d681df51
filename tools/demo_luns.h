/* The demonstration's LUNs, bindings and targets of the Fibre Channel
 * ports, and the host attributes. */
#ifndef TOOLS_DEMO_LUNS_H
#define TOOLS_DEMO_LUNS_H

#include "demo_ports.h"

/* Prints, per port, its current bindings and, for each bound target, LUNs
 * 0 and 1 (vendor, product, capacity, device name), and its FCP targets;
 * then the host attributes. The library must be started. */
void ShowLunsAndBindings(const demo::Ports& ports);

#endif
