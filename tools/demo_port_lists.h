/* The demonstration's port lists and port enable. */
#ifndef TOOLS_DEMO_PORT_LISTS_H
#define TOOLS_DEMO_PORT_LISTS_H

#include "demo_ports.h"

/* Prints the port attribute list of each port by attribute name and value,
 * then disables the first port that allows it and enables it again. The
 * library must be started. */
void ShowPortLists(const demo::Ports& ports);

#endif
