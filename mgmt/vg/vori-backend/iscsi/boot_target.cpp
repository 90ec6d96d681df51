/* The boot-target calls (boot_target.h), replaceable as a table: the
 * flash region's record operations, and a failing stand-in for the
 * session's boot flag until the boot configuration is built. */
#include "vg/vori-backend/iscsi/boot_target.h"

#include "vg/vori-backend/iscsi/iscsi_region.h"

namespace {

int NoConfigure(node*, std::uint32_t, const char*, std::int32_t, std::uint32_t, std::uint32_t) { return 1; }

/* Written only by vori_set_boot_target_calls, under the caller's adapter
 * lock like every call that reads it. */
vori_boot_target_calls g_calls{NoConfigure, vori_region_add_boottarget, vori_region_delete_boottarget};

}  // namespace

vori_boot_target_calls vori_set_boot_target_calls(const vori_boot_target_calls& calls) {
  const vori_boot_target_calls before = g_calls;
  g_calls.configure_boot_target = calls.configure_boot_target != nullptr ? calls.configure_boot_target : NoConfigure;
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

int check_for_boot_session(node*, std::uint32_t) { return 0; }
