/*
 * The boot-target calls the login, logout and target code use: the boot
 * flag of a session in the firmware and the session's boot-target record
 * in the adapter's iSCSI flash region (iscsi_region.h). A caller (a
 * test, say) may install its own calls and put the previous ones back.
 */
#ifndef VG_VORI_BACKEND_ISCSI_BOOT_TARGET_H
#define VG_VORI_BACKEND_ISCSI_BOOT_TARGET_H

#include <cstdint>

#include "backend/iscsi/nodes/iscsi_records.h"
#include "vori/core/hm.h"

struct vori_boot_target_calls {
  /* Sets ("True") or clears ("False") the boot flag of session node
   * `session`, whose current flag word is `session_flags`: reads the
   * session's iSCSIBoot (from the firmware) and, when it differs from
   * `value`, sends the flag word with bit 8 set or cleared (any other text
   * sends it unchanged). 0 also when nothing needs changing; 1 the read
   * fails, no handle data, or the command fails (no status set). */
  int (*configure_boot_target)(node* session, std::uint32_t session_flags, const char* value,
                               std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port);
  /* Makes the session of `session` the boot target of the flash region. 0 or 1. */
  int (*add_boottarget_tlv)(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* session);
  /* Removes the boot record of firmware session `session`. 0 or 1. */
  int (*delete_boottarget_tlv)(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               const MGMT_SESSION_INFO* session);
};

/* Installs `calls` (a null member keeps the built-in call) and
 * returns the calls in place before. */
vori_boot_target_calls vori_set_boot_target_calls(const vori_boot_target_calls& calls);

int VORI_configure_boot_target(node* session, std::uint32_t session_flags, const char* value,
                               std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port);
int VORI_add_boottarget_tlv(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* session);
int VORI_delete_boottarget_tlv(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               const MGMT_SESSION_INFO* session);

/* 1 with status 44 (VORI_STATUS_BOOT_SESSION_PRESENT) when a session under
 * iSCSIPhysicalHBA `iscsi_phba` is a boot session, else 0; the IP-address
 * and DHCP actions call it before they change the initiator's addresses.
 * Each session's flag is read from the firmware; one that cannot be read
 * is passed over. `domainid` is not used. */
int check_for_boot_session(node* iscsi_phba, std::uint32_t domainid);

#endif
