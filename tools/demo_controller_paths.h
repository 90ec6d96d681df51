/* The controller records, the iSCSI functions' TCP/IP configuration with
 * their tables, and access by model path, through the model access layer. */
#ifndef TOOLS_DEMO_CONTROLLER_PATHS_H
#define TOOLS_DEMO_CONTROLLER_PATHS_H

/* Each controller's record, each iSCSI function's TCP/IP settings, NIC
 * settings, ARP and route tables and iSNS servers; then MTUSize of the
 * first NIC function read by path and RefreshEventLog run by path. The
 * layer is started. */
void ShowControllersAndPaths();

#endif
