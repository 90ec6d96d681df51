/*
 * The initiator's iSCSI name and alias, held by each iSCSI function's
 * firmware and shown in the LogicalHBA's InitiatoriSCSIName group: their
 * fetch and save record, the read of one function's pair and the change
 * written to every function of the host (the name is one setting for the
 * whole host). Also the LogicalHBA's Enabled switch, which stays on, and
 * a target's TargetAlias from its first session.
 *
 * Runs under the adapter lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_NAME_PARAMS_H
#define VG_VORI_BACKEND_ISCSI_NAME_PARAMS_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

static_assert(std::endian::native == std::endian::little, "firmware records are little-endian host structs");

/* ISCSI_HBA_NAME_PARAMS, 260 bytes: the payload of fetch (6, 6) and save
 * (6, 7) initiator name/alias. Both texts NUL-terminated within their
 * fields; bit 0 of flags is cleared in every request. */
struct ISCSI_HBA_NAME_PARAMS {
  std::uint16_t flags;
  std::uint16_t rsvd0;
  char iscsiname[224];
  char iscsialias[32];
};
static_assert(sizeof(ISCSI_HBA_NAME_PARAMS) == 260);
static_assert(offsetof(ISCSI_HBA_NAME_PARAMS, rsvd0) == 2);
static_assert(offsetof(ISCSI_HBA_NAME_PARAMS, iscsiname) == 4);
static_assert(offsetof(ISCSI_HBA_NAME_PARAMS, iscsialias) == 228);

/* Reads the name and alias of function `vg_port_number` (command domain
 * `domainid`, port `phba_port`) into the InitiatoriSCSIName group of
 * `logical_hba`; a text without terminator is cut within its field (223
 * and 31 characters). `flag` is not used.
 * Return: 0; 1 the group is missing or a write fails; the command's status
 *   with status 110 (VORI_STATUS_GET_INTR_NAME_FAILED) when the fetch fails. */
int get_name_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* logical_hba,
                    int flag);

/* Writes `value` as the new name (`property` InitiatoriSCSIName) or alias
 * (InitiatorAlias) to every iSCSI function whose first LogicalHBA is
 * instance 0, each keeping its own other text. When a fetch or save
 * fails, the functions already written get their fetched pair back (a
 * failed restore is logged).
 * Return: 0; 1 without adapter group; the failing command's status with
 *   status 110 (fetch) or 111 (VORI_STATUS_SET_INTR_NAME_FAILED, save). */
int VORI_set_initatorIQN_alias(node* property, const char* value);

/* Handler of InitiatoriSCSIName and InitiatorAlias. A get reads the
 * function's pair, then answers the stored value; a set checks a name
 * (status 30, VORI_STATUS_INVALID_ISCSI_NAME, when it breaks the name
 * rule; the lower-case copy is written) and writes it to every function;
 * the stored value is left for the next get.
 * Return: 0; 1 (statuses 30, 110, 111 as above). */
VORI_status_t handle_name_params(node* property, char* value, int type);
/* Handler of a LogicalHBA's Enabled: a set of "False" in any letter case
 * fails with status 47 (VORI_STATUS_CANNOT_DISABLE); any other value is
 * stored. Return: 0; 1. */
VORI_status_t handle_iSCSIPhysicalHBA_LogicalHBA_Enabled(node* prop, char* val, int type);
/* Handler of a Target's TargetAlias (every operation a get): its first
 * Session's SessionTargetAlias, or the empty text without a session.
 * Return: 0; 1 a group is missing; the session read's status. */
VORI_status_t handle_TargetAlias(node* property, char* value, int type);

#endif
