/* The demonstration's LUNs and bindings of the Fibre Channel ports. */
#ifndef TOOLS_DEMO_LUNS_H
#define TOOLS_DEMO_LUNS_H

/* Starts the library and prints, per port, its current bindings and, for
 * each bound target, the attribute list of LUNs 0 and 1 (vendor, product,
 * capacity, device name). 0, or 1 when the library did not start. */
int ShowLunsAndBindings();

#endif
