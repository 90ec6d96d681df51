/* The demonstration front end's part on the operations of Fibre Channel
 * ports of a started library: virtual ports, their targets, VPD keywords
 * and OAS LUNs. */
#ifndef TOOLS_PORT_OPERATIONS_DEMO_H
#define TOOLS_PORT_OPERATIONS_DEMO_H

/* Prints, for each of the first `count` ports of the board map, its
 * virtual ports with their targets, its VPD keywords and the OAS LUNs of
 * its first target. The library must be started. */
void ShowPortOperations(int count);

#endif
