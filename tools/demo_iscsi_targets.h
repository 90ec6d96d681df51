/* The demonstration's iSCSI targets, sessions and LUNs through the
 * library's exported iSCSI operations. */
#ifndef TOOLS_DEMO_ISCSI_TARGETS_H
#define TOOLS_DEMO_ISCSI_TARGETS_H

/* On the first converged board (the default adapter's port-0 iSCSI
 * function): adds the send-target portal 192.168.10.50:3260, lists the
 * targets, logs in to the first target the portal brought, prints its
 * sessions and LUNs, then logs out and removes the portal again. The
 * library must be started. */
void ShowIscsiTargets();

#endif
