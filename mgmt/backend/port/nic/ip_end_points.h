/*
 * The host's IP configuration of a NIC function's interface as an IP
 * protocol end point. No schema node binds these handlers; they expect
 * properties of the names below in a group whose parent is the
 * NICPhysicalHBA group, and take every value from the host queries
 * (linux/backend_linux.h). Gets only; the operation is not examined.
 */
#ifndef VG_VORI_BACKEND_PORT_IP_END_POINTS_H
#define VG_VORI_BACKEND_PORT_IP_END_POINTS_H

#include "vori/core/hm.h"

/* IPProtocolIfType, SubnetMask, Gateway, IPv6GateWay: the query stores
 * the value, the handler answers it.
 * Return: 0; 1 when the query fails or the property is missing. */
VORI_status_t handle_CIM_IPProtocolIfType(node* property, char* value, int op);
VORI_status_t handle_NICPhysicalHBA_CIM_SubnetMask(node* property, char* value, int op);
VORI_status_t handle_CIM_GateWay(node* property, char* value, int op);
VORI_status_t handle_CIM_IPv6GateWay(node* property, char* value, int op);

/* IPv4Address ("0.0.0.0" when empty or the interface has no IPv4) and
 * IPv6Address ("0000:0000:0000:0000" likewise), by IPProtocolIfType.
 * Return: 0; 1 when a read or the query fails or a property is missing. */
VORI_status_t handle_CIM_IPv4Address(node* property, char* value, int op);
VORI_status_t handle_CIM_IPv6Address(node* property, char* value, int op);

/* IPProtocolEndPointName: "0.0.0.0" for "N/A", the IPv4 address for
 * "IPv4", the IPv6 address for "IPv6" and "IPv4/v6", else empty.
 * Return: 0; 1 when a read or the query fails or the property is missing. */
VORI_status_t handle_CIM_IPProtocolEndPointName(node* property, char* value, int op);

/* AddressOrigin, from the function's IfName and MACAddress and the
 * group's IPv4Address.
 * Return: 0; 1 when a read or the query fails or the property is missing. */
VORI_status_t handle_CIM_AddressOrigin(node* property, char* value, int op);

#endif
