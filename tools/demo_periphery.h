/* The demonstration's host-side services: dump settings and files, and
 * the managed-host list. */
#ifndef TOOLS_DEMO_PERIPHERY_H
#define TOOLS_DEMO_PERIPHERY_H

/* Sets and prints the dump settings, lists the dump files, then adds and
 * removes a managed host, printing the list each time. 0, or 1 when a step
 * failed. */
int ShowDumpsAndHosts();

#endif
