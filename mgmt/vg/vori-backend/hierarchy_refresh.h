/*
 * The NIC-only change check run before every NIC command and every NIC
 * character-device request.
 */
#ifndef VG_VORI_BACKEND_HIERARCHY_REFRESH_H
#define VG_VORI_BACKEND_HIERARCHY_REFRESH_H

/* Closes the NIC descriptors and rediscovers the NIC functions, so that the
 * NIC table and the NIC device are fresh. Return: 0 when the count equals
 * the NIC table's `valid_hba` of the last start-up; 1 when it changed (the
 * tree is rebuilt through vori_rebuild_hierarchy and the NIC descriptors
 * are closed again). */
int refresh_vori_hierarchy();

/* Tears the property tree down and builds it again after a hardware
 * change. Part of the back end's start-up. */
void vori_rebuild_hierarchy();

#endif
