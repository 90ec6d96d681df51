/* The demonstration's converged adapters, through the property model. */
#ifndef TOOLS_DEMO_CONVERGED_H
#define TOOLS_DEMO_CONVERGED_H

/* Starts the property model and prints each converged adapter's identity,
 * versions and iSCSI and NIC functions, then a list of the functions by
 * PCI name; stops the model. 0, or 1 when the model does not start. */
int ShowConvergedAdapters();

#endif
