/* The converged ports and NIC functions read through the model access
 * layer's records. */
#ifndef TOOLS_DEMO_MODEL_ACCESS_H
#define TOOLS_DEMO_MODEL_ACCESS_H

/* Each port's record with its transceiver pages and each NIC function's
 * record with its PCI configuration space, of every controller; the layer
 * is started. */
void ShowModelAccessRecords();

#endif
