/* The boot-target calls (boot_target.h), replaceable as a table: the
 * session's boot flag in the firmware and the flash region's record
 * operations. */
#include "backend/iscsi/boot/boot_target.h"

#include <strings.h>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/boot/boot_records.h"
#include "backend/iscsi/boot/iscsi_region.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "vori/core/debug.h"

namespace {

/* The flag word `session_flags` with the boot bit set for "True", cleared
 * for "False", as it is for any other text. */
std::uint32_t BootFlags(std::uint32_t session_flags, const char* value) {
  if (strcasecmp(value, "True") == 0) return session_flags | VORI_SESSION_BOOT;
  if (strcasecmp(value, "False") == 0) return session_flags & ~static_cast<std::uint32_t>(VORI_SESSION_BOOT);
  return session_flags;
}

/* Sets or clears the boot flag of `session` in the firmware, unless the
 * firmware's flag (read through the session's iSCSIBoot) already says so. */
int ConfigureBootTarget(node* session, std::uint32_t session_flags, const char* value, std::int32_t vg_port_number,
                        std::uint32_t domainid, std::uint32_t phba_port) {
  const char* fn = "VORI_configure_boot_target";
  if (session == nullptr || value == nullptr) return 1;
  char current[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(session, "iSCSIBoot", current)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get iSCSIBoot.\n", fn);
    return 1;
  }
  if (strcasecmp(current, value) == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:Given value is already configured.\n", fn);
    return 0;
  }
  const node_handle* h = vori_iscsi::HandleOf(session);
  if (h == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the session has no handle data.\n", fn);
    return 1;
  }
  SET_BOOT_TARGET_IN request{};
  request.session_handle = static_cast<std::uint32_t>(h->session_handle);
  request.session_flags = BootFlags(session_flags, value);
  const VORI_status_t st = ioctl_set_boot_target_params(vg_port_number, &request, domainid, phba_port);
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_set_boot_target_params failed with status = %d\n", fn,
           static_cast<int>(st));
    return 1;
  }
  return 0;
}

/* Written only by vori_set_boot_target_calls, under the caller's adapter
 * lock like every call that reads it. */
vori_boot_target_calls g_calls{ConfigureBootTarget, vori_region_add_boottarget, vori_region_delete_boottarget};

}  // namespace

vori_boot_target_calls vori_set_boot_target_calls(const vori_boot_target_calls& calls) {
  const vori_boot_target_calls before = g_calls;
  g_calls.configure_boot_target = calls.configure_boot_target != nullptr ? calls.configure_boot_target : ConfigureBootTarget;
  g_calls.add_boottarget_tlv = calls.add_boottarget_tlv != nullptr ? calls.add_boottarget_tlv : vori_region_add_boottarget;
  g_calls.delete_boottarget_tlv = calls.delete_boottarget_tlv != nullptr ? calls.delete_boottarget_tlv : vori_region_delete_boottarget;
  return before;
}

int VORI_configure_boot_target(node* session, std::uint32_t session_flags, const char* value,
                               std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port) {
  return g_calls.configure_boot_target(session, session_flags, value, vg_port_number, domainid, phba_port);
}

int VORI_add_boottarget_tlv(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* session) {
  return g_calls.add_boottarget_tlv(vg_port_number, domainid, phba_port, session);
}

int VORI_delete_boottarget_tlv(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               const MGMT_SESSION_INFO* session) {
  return g_calls.delete_boottarget_tlv(vg_port_number, domainid, phba_port, session);
}
