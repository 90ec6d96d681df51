/*
 * The initiator firmware's management counters as read-only properties:
 * node and portal attributes, instance and login statistics in the
 * iSCSIStatistics group of a LogicalHBA, and each session's counters in
 * the iSCSISessionStatistics group of its Session. Every read of one
 * property re-reads its set's whole record and rewrites all of the set's
 * properties. Runs under the adapter lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_STATISTICS_H
#define VG_VORI_BACKEND_ISCSI_STATISTICS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/sessions/statistics_records.h"
#include "vori/core/hm.h"

/* The first record of a session attributes reply (`reply`, `size` bytes)
 * whose handle is `session_handle`, looking at no more records than the
 * reply counts, holds and can hold. Return: the record; nullptr when none. */
const MIB_SESSION_ATTRIBUTES* vori_find_session_attributes(const std::uint8_t* reply, std::size_t size,
                                                           std::uint32_t session_handle);

/* The readers: each reads its set's record of function `vg_port_number`
 * into the properties of the iSCSIStatistics group of `lhba` (`flag` is
 * not used).
 * Return: 0; 1 when the group is missing or a property cannot be written;
 *   1 with status 91 (VORI_STATUS_NODE_ATTRIB_FAILED), 95
 *   (VORI_STATUS_INTR_STATS) or 96 (VORI_STATUS_INTR_LOGIN_STATS) when
 *   the command fails. */
int get_NodeAttr_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                        int flag);
int get_intr_stats_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                          int flag);
int get_login_stats_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                           int flag);
/* The counters of `session` (its handle record names it) into its
 * iSCSISessionStatistics group, looked for among the attributes of the
 * active sessions, 50 to a request.
 * Return: 0 (also when the session has no handle record: nothing
 *   written); 1 without a status when no reply holds the session or a
 *   property cannot be written; 1 with status 31
 *   (VORI_STATUS_INSUFFICIENT_BUFFER) no active sessions, 84
 *   (VORI_STATUS_SESSION_ID_FAILURE), 16; the command's code with status
 *   35 (VORI_STATUS_SESSION_ALREADY_CLOSED) or 92
 *   (VORI_STATUS_SESSION_ATTRIB_FAILED); the size query's code with 31. */
int get_ssnAttr_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* session,
                       int flag);

/* The property handlers of the four sets: the reader for the property's
 * group, then the property's value.
 * Return: 0; 1 (the readers' statuses). */
VORI_status_t handle_NodeAttr_properties(node* property, char* value, int type);
VORI_status_t handle_intrInstStat_properties(node* property, char* value, int type);
VORI_status_t handle_intrLoginStat_properties(node* property, char* value, int type);
VORI_status_t handle_SsnAttr_properties(node* property, char* value, int type);

#endif
