/*
 * Operations on the NIC and iSCSI function groups of the property model
 * that no node binds and no call inside the library makes: programs that
 * host the back end call them with the groups they hold. A group is a node
 * of the model's tree (struct node, opaque here); the calls run on the
 * caller's thread, which holds the adapter's lock as for a handler.
 */
#ifndef VORI_VORI_NIC_FUNCTIONS_H
#define VORI_VORI_NIC_FUNCTIONS_H

#include <stdint.h>

#include "vori/vori_api.h"

#ifdef __cplusplus
extern "C" {
#endif

struct node;

/* Selectors of the stored-address operations. */
enum { VORI_MAC_ISCSI = 1, VORI_MAC_NIC = 2 };

/*
 * Fills PermanentMACAddress of `target` with the address the adapter's
 * saved profile keeps for function group `phba` (`selector` VORI_MAC_NIC
 * or VORI_MAC_ISCSI); generation 2 reads the legacy configuration. A
 * descriptor that is a virtual-function template is passed over; without a
 * match nothing is written. `value` is not read.
 *
 * Return: 0; 1 for a missing group or adapter, another selector, no
 *   FunctionNumber, or a failed profile read.
 */
VORI_API int VORI_get_last_configured_mac(struct node* phba, struct node* target, char* value, int selector);

/*
 * Writes `value` (six hexadecimal groups, "-" or ":") as the stored address
 * of function group `phba` with one descriptor, a virtual-function template
 * passed over (generation 2: the legacy configuration).
 *
 * Return: 0; 1 for a missing argument, another selector, no matching
 *   descriptor, a failed profile read; with status 17
 *   (VORI_STATUS_API_INVALID_VALUE) for a refused text, 16
 *   (VORI_STATUS_INSUFFICIENT_MEMORY) when memory is short, 161
 *   (VORI_STATUS_SET_LAST_MAC) when the set command fails.
 */
VORI_API int VORI_set_last_configured_mac(struct node* phba, struct node* target, const char* value, int selector);

/*
 * "MaxBitsPerSecond" of NIC function group `nic_phba` (function index
 * `vg_port_number`) from its QoS.
 *
 * Return: 0; 1 for no group; the command's status with status 114
 *   (VORI_STATUS_GET_QOS_FAILED) when it fails.
 */
VORI_API int get_nicphba_params(int32_t vg_port_number, struct node* nic_phba);

/* Rewrites "IfName" of every NIC function with a handle. Return: 0. */
VORI_API int update_nic_ifname(void);

/*
 * The number of NIC functions of the adapter of `function_group` on its
 * physical port.
 *
 * Return: the count (at least 1: the group itself counts when it is a NIC
 *   function); -1 when there is no adapter or NIC function, or a
 *   "PortNumber" cannot be read.
 */
VORI_API int get_nic_count(struct node* function_group);

#ifdef __cplusplus
}
#endif

#endif
