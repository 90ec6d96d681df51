/*
 * Writers of a port's DCBX configuration beyond single properties: the
 * congestion-notification (QCN) settings of the version-1 configuration,
 * the priority-group and application-TLV actions and the refresh of the
 * application-TLV instance lists. Every command addresses the port that
 * owns the node, as the other DCBX handlers do (dcb.h).
 */
#ifndef VG_VORI_BACKEND_PORT_DCBX_CONFIG_H
#define VG_VORI_BACKEND_PORT_DCBX_CONFIG_H

#include "backend/port/dcb/dcb_layouts.h"
#include "vori/core/hm.h"

/* Reads the view of the version-1 configuration that `parent_node` shows
 * (administrator, peer, else operational) and rewrites its QCN properties.
 * Return: 0; the command's status with status 101
 *   (VORI_STATUS_GET_DCBX_FAILED) when the read fails; 1 for no group. */
int VORI_get_QCN_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node, int chip);

/* Applies `value` of an administrator QCN property (Willing, Advertise,
 * Enabled: "Yes" sets the bit; CNPVBitMap: a number) to the version-1
 * configuration read back, and writes it.
 * Return: 0; the command's status with status 101 when the read fails or
 *   102 (VORI_STATUS_SET_DCBX_FAILED) when the write fails; 1 for a
 *   missing argument. */
int VORI_set_QCN_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* property, const char* value,
                       int chip);

/* The version-0 form of adding (`flag` 1, from params 0 and 1, `prior_bit`
 * and `local_oui`) or deleting (`flag` 0, the slot of instance `app_tlv`)
 * an administrator application entry, with the ApplicationTLV instance
 * under `context` that goes with it.
 * Return: 0; the read's status (logged); the write's status with status
 *   102; 158 (VORI_STATUS_CANNOT_ADD_TLV) when 15 entries exist or no slot
 *   is free (nothing sent); 1 when the instance cannot be built or a
 *   property is missing; 4 when the deleted instance is still linked. */
int VORI_get_dcbx_cfg_v0(node* context, node* action, char params[][VORI_VALUE_SIZE], node* app_tlv, int prior_bit,
                         int local_oui, int driver_type, int flag);

/* Reads view `view` of the port's configuration in the version-1 layout
 * into `cfg`; a failure is logged under `fn`.
 * Return: the command's status (the caller sets its own last status). */
VORI_status_t vori_dcbx_get_v1(int function, unsigned port, unsigned domain, int driver, dcb_layout::View view,
                               dcb_layout::GetCfgParamsV1* cfg, const char* fn);

/* The priority bitmap of an application entry's user_priority bytes:
 * bit i for byte i equal to 1. */
unsigned vori_app_priority_bits(const dcb_layout::AppSettings& app);

/* Builds the ApplicationTLV instance of slot `slot` under `group` with
 * `build` (the group's builder), numbered by its slot: lower free numbers
 * taken on the way are released again. Return: the instance; nullptr when
 * the number is taken or the builder fails. */
node* vori_build_app_tlv_at(node* group, int slot, node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
