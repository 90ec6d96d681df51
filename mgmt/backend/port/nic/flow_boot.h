/*
 * Pause frames of a port, the VEPA state of a NIC function's switch port,
 * and the network boot of NIC functions: boot methods, state, VLAN and the
 * volatile boot MAC address. The handlers are rows of the schema's handler
 * registry, registered at load; the two services below are what the
 * profile save calls after the channel type of the adapter changes.
 *
 * The pause switches of a port are read by the flow control get on
 * generation 3 and by the management flow control command on the others
 * (which also writes them); generations 2 and 4 show "N/A". A write carries
 * the lock flags of the adapter's port-0 channel type ("NPAR" locks).
 */
#ifndef VG_VORI_BACKEND_PORT_FLOW_BOOT_H
#define VG_VORI_BACKEND_PORT_FLOW_BOOT_H

#include "vori/core/hm.h"

/* Stores "Enabled" for 1 and "Disabled" for any other value into
 * TxFlowControl and RxFlowControl of port group `port_disc_conf`.
 * Return: 0; 1 when a property is missing (the other is still stored). */
int VORI_update_flow_control_props(node* port_disc_conf, int tx_flow_control, int rx_flow_control);

/* Writes the port's current pause switches back with the lock flags of
 * channel type `mc_type` ("NPAR", ignoring case, locks): both are read
 * through their handler first ("Enabled" is on, any other text off).
 * Return: 0; 1 for a missing argument or a failed read of either switch
 *   (nothing sent: a switch that cannot be read is not switched off); the
 *   command's result when it fails. */
int VORI_reset_flow_control_properties(node* port_disc_conf, const char* mc_type);

#endif
