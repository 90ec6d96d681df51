/*
 * The NIC-only change check run before every NIC command and every NIC
 * character-device request.
 */
#ifndef VG_VORI_BACKEND_HIERARCHY_REFRESH_H
#define VG_VORI_BACKEND_HIERARCHY_REFRESH_H

/* Closes the NIC descriptors and rediscovers the NIC functions, so that the
 * NIC table and the NIC device are fresh. Return: 0 when the count equals
 * the NIC table's `valid_hba` of the last start-up; 1 when it changed: the
 * NIC descriptors are closed again and the tree is marked stale. It runs
 * inside a handler that still stands in the tree, so the model rebuilds
 * the tree once the call returns (vori_take_hierarchy_stale). */
int refresh_vori_hierarchy();

/* True once after a change check marked the tree stale. */
bool vori_take_hierarchy_stale();

#endif
