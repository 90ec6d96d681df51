/* The converged ports, NIC and iSCSI functions read through the model
 * access layer's records. */
#ifndef TOOLS_DEMO_MODEL_ACCESS_H
#define TOOLS_DEMO_MODEL_ACCESS_H

/* Each port's record with its transceiver pages, each NIC function's
 * record with its PCI configuration space, and each iSCSI function with
 * its initiator's record, targets, portals, sessions and connections, of
 * every controller; the layer is started. */
void ShowModelAccessRecords();

#endif
