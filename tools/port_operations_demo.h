/* The demonstration front end's part on the operations of Fibre Channel
 * ports of a started library: virtual ports, their targets, VPD keywords
 * and OAS LUNs. */
#ifndef TOOLS_PORT_OPERATIONS_DEMO_H
#define TOOLS_PORT_OPERATIONS_DEMO_H

#include "demo_ports.h"

/* Prints, for each port, its virtual ports with their targets, its VPD
 * keywords and the OAS LUNs of its first FCP target. The library must be
 * started. */
void ShowPortOperations(const demo::Ports& ports);

#endif
