/*
 * The SR-IOV state of a converged adapter's NIC functions ("Enabled",
 * "Disabled" or "N/A"), kept in the adapter's stored configuration: in its
 * profile resource descriptors, in the version-1 legacy configuration
 * (generation 3, when the firmware does not know the profile commands) or
 * in the common profile configuration (generation 4). A change takes effect
 * after the host restarts.
 *
 * Results 213 (VORI_STATUS_INVALID_OPCODE: the firmware does not know the
 * command) and 288 (VORI_STATUS_TRY_PROFILE_V0: another format holds the
 * state) carry no status text; the handlers then use the legacy forms.
 */
#ifndef VG_VORI_BACKEND_PORT_SRIOV_STATE_H
#define VG_VORI_BACKEND_PORT_SRIOV_STATE_H

#include <cstdint>

#include "vori/core/hm.h"

/* SRIOVState of `target` from the PCIe descriptors of PF `pf_text` in
 * configuration `config_type`; a descriptor whose state cannot change
 * reads "N/A"; the last match wins.
 * Return: 0 (also without a match); 288 on generation 4; 213 when the
 *   firmware does not know the command; 1 for a missing argument, an
 *   invalid PF text, status 16 (VORI_STATUS_INSUFFICIENT_MEMORY) or 278
 *   (VORI_STATUS_GET_PROFILE_CONFIG_FAILED) when the read fails. */
int VORI_get_SRIOVState(std::int32_t generation, node* nic, std::int32_t vg_port_number, std::uint32_t domain,
                        std::uint32_t phba_port, node* vg, const char* pf_text, int config_type, node* target);
/* Stores `value` as the SR-IOV state of NIC function `nic`; a state that
 * reads as `value` already is left as it is, with nothing sent.
 * Return: 0 with status 252 (VORI_STATUS_SRIOV_CHANGED_REBOOT); 0 without
 *   a status when nothing changes (also for a missing argument); 288 on generations 2 and 4; 213
 *   when the firmware does not know the command (generation 3); 1 with
 *   status 247 (VORI_STATUS_SRIOV_NOT_SUPPORTED) when the state reads
 *   "N/A", 283 (VORI_STATUS_SET_PROFILE_CONFIG_FAILED) when the generation-3
 *   set fails, or the status of VORI_set_sli_sriov_state. */
int VORI_set_SRIOVState(std::int32_t generation, node* nic, std::int32_t vg_port_number, std::uint32_t domain,
                        std::uint32_t phba_port, const char* value, node* vg);
/* Rewrites every PCIe descriptor of the census (each replaced by the saved
 * list's descriptor of its PF) with PF `pf` set to `value`, behind them
 * an ISAP descriptor naming the ports (0 to 3), under ConfiguredProfile's
 * ProfileId; then copies the state into the configured profile.
 * Return: 0; 1 for a missing group or a failed read (its status); status
 *   16 when memory is short; 305 (VORI_STATUS_SAVE_PROFILE_FAILED) when the
 *   census holds more than 256 PCIe descriptors (nothing sent) or the set
 *   fails. */
int VORI_set_sli_sriov_state(node* vg, long pf, const char* value, std::int32_t vg_port_number, std::uint32_t domain,
                             std::uint32_t phba_port, std::int32_t selector);
/* SRIOVState = `value` in the first ConfiguredProfile Function of PF `pf`.
 * Return: 0 when that Function's number was read; 1 without the group, a
 *   Port or a Function, or when the last number read failed. */
int VORI_conf_sriov_state(node* vg, long pf, const char* value);
/* The generation-3 (legacy configuration) and generation-4 (common profile
 * configuration, at most 256 descriptors, else "N/A") forms.
 * Return (read): 0, "N/A" without a matching record; 1 for a missing
 *   argument, status 16, 241 (VORI_STATUS_GET_SRIOV_STATE) or 140
 *   (VORI_STATUS_GET_VG_CONF_FAILED) when the read fails.
 * Return (write): 0 with status 252; 1 with status 247 on generation 4,
 *   241 when the read fails, 253 (VORI_STATUS_QMC_ENABLED) when the adapter
 *   refuses with 253, 242 (VORI_STATUS_SET_SRIOV_STATE) for another
 *   failure. */
int VORI_get_legacy_sriov_state(std::int32_t generation, node* nic, std::int32_t vg_port_number,
                                std::uint32_t domain, std::uint32_t phba_port, node* vg);
int VORI_set_legacy_sriov_state(std::int32_t generation, node* nic, std::int32_t vg_port_number,
                                std::uint32_t domain, std::uint32_t phba_port, const char* value, node* vg);

#endif
