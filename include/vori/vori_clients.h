/*
 * The entry points of the programs that host the converged back end: they
 * call them when the count of their clients changes, so that the first
 * client finds the tree current and the last one leaves no beacon or
 * loopback mode on.
 */
#ifndef VORI_VORI_CLIENTS_H
#define VORI_VORI_CLIENTS_H

#include "vori/vori_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The hardware check of the first client: the NIC and iSCSI functions are
 * rediscovered and compared with the tree, which is rebuilt when they
 * changed (at most three rebuilds), while no other call is inside the
 * tree. With `client_count` above 1 nothing is checked.
 *
 * Return:
 *   0  the tree is current, or `client_count` is above 1.
 *   1  the tree was rebuilt, a rebuild failed, the functions kept changing,
 *      there is no adapter group, or there is no function at all (last
 *      status VORI_STATUS_NO_CONTROLLER, 18).
 */
VORI_API int32_t backend_client_init(int32_t client_count);

/*
 * With `client_count` 0 (the last client left): every port's beacon is
 * switched off, every adapter leaves its loopback modes, and the device
 * descriptors are closed. Any other count does nothing.
 *
 * Return: nothing.
 */
VORI_API void backend_client_exit(int32_t client_count);

#ifdef __cplusplus
}
#endif

#endif
