/*
 * Send-target portals and SendTargets discovery: the portals a LogicalHBA's
 * Discovery group holds (nodes and savestp.txt lines), their addition and
 * deletion, the Discovery refresh that keeps the nodes in line with the
 * file, the discovery of one portal's targets through a discovery session,
 * and the refresh of all available targets.
 *
 * Runs under the adapter lock the property model holds; the savestp.txt
 * writers take the saved files' lock (saved_files.h). A discovery session
 * is logged out on every path after its login.
 */
#ifndef VG_VORI_BACKEND_ISCSI_SEND_TARGETS_H
#define VG_VORI_BACKEND_ISCSI_SEND_TARGETS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vori/core/hm.h"

/* ISCSI_SEND_TARGETS_PARAMS: session_handle 0, parse_data 4, textkey 8
 * (256 bytes); the parsed answer is written over the 64,000-byte buffer. */
inline constexpr std::size_t VORI_SEND_TARGETS_BUFFER = 64000;
inline constexpr std::size_t VORI_SEND_TARGETS_PARSE_AT = 4;
inline constexpr std::size_t VORI_SEND_TARGETS_KEY_AT = 8;
inline constexpr std::size_t VORI_SEND_TARGETS_KEY_SIZE = 256;

/* ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN, 12 bytes. */
struct ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN {
  std::uint16_t target_index;
  std::uint16_t num_of_targets;
  std::uint32_t target_inf_flags;
  std::uint16_t portal_index;
  std::uint16_t num_of_portals;
};
static_assert(sizeof(ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN) == 12);
static_assert(offsetof(ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN, target_inf_flags) == 4);
static_assert(offsetof(ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN, portal_index) == 8);
inline constexpr std::uint32_t VORI_TARGET_INFO_FLAGS = 2;

/* VG_FW_CFG (156 bytes): the sq_count of ulp[0] and ulp[1]. */
inline constexpr std::size_t VORI_FW_CONFIG_SIZE = 156;
inline constexpr std::size_t VORI_FW_CONFIG_SQ_COUNT_0 = 32;
inline constexpr std::size_t VORI_FW_CONFIG_SQ_COUNT_1 = 84;

/* The AddSendTargetPortal action of a Discovery group (IPAddress,
 * PortNumber). Return: 0, also when savestp.txt cannot be written; 1
 * (statuses 17, 330, 46, 22 as the check that failed); 1 a node or read
 * is missing or the portal cannot be made (nothing left). */
VORI_status_t do_AddSendTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The DeleteSendTargetPortal action (InstanceNumber). Return: 0; 1
 * (status 20); 1 the line cannot be removed (the node stays). */
VORI_status_t do_DeleteSendTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The DiscoverTargets action of a SendTargetPortal (TargetName). Return:
 * 0; 1 with status 46; the result of discover_targets. */
VORI_status_t do_DiscoverTargets(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The RefreshAvailableTargets action of a Discovery group. Return: that
 * of refresh_targets. */
VORI_status_t do_RefreshAvailableTargets(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* A SendTargetPortal of Discovery group `grp` for savestp.txt record `f`,
 * made through its AddSendTargetPortal action `add` with the record's
 * whole address and port, its address, port, MAC and options set from the
 * record. Logged under `fn`. Return: false when the portal cannot be made
 * (the group full, for one) or lacks an option group. */
bool vori_portal_from_saved_line(node* grp, node* add, const std::vector<std::string>& f, const char* fn);
/* The Discovery group refresh: nodes without a savestp.txt line go, lines
 * without a node get one. Return: 0; 1 without a group or when a portal's
 * address or port cannot be read. */
VORI_status_t group_Discovery(node* grp);

/* Discovery through send-target portal `context`. Return: 0; 1 (status 30
 *   for a bad TargetName; the login's status; 131 or 16 set) or the
 *   logout's status. */
int discover_targets(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Replays the saved targets, refreshes the firmware's targets, discovers
 * through every send-target portal, then refreshes sessions and LUNs.
 * Return: 0; 1 (status 46, or 79 when some portals failed). */
int refresh_targets(node* lhba, std::uint32_t domainid, std::uint32_t phba_port, node* context, node* action,
                    char params[][VORI_VALUE_SIZE]);
/* 1 when a SendTargetPortal of `discovery` has `ipaddress` and `portnum`
 * (letter case ignored); 0 otherwise, also when one cannot be read. */
int check_for_stp_in_VORI(node* discovery, const char* ipaddress, const char* portnum);
/* 0 when savestp.txt holds a line of the function of `lhba` with
 * `ipaddress` and `port` (letter case ignored); 1 otherwise, without
 * `lhba` or `stp`, or when the file cannot be opened. */
int VORI_sync_stp_with_file(node* vg, node* iscsi_phba, node* lhba, node* stp, const char* ipaddress,
                            const char* port);

#endif
