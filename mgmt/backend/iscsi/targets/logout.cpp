/* Logout of a Target's session, deleting one persistent login and the
 * removal of a session's nodes (login.h). */
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/drivers/driver_channels.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

// Total attempts counting the first; the loop in do_Logout ends at the first success and does not
// wait between tries.
constexpr int kLogoutTries = 3;

// The letter case is ignored, so a stored "true" counts as "True".
bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The caller gets a plain 1 back; the particular reason travels in the backend status.
int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

// Cuts the text to width - 1 characters and always ends it with a zero byte, so a long name cannot
// run into the next field of the request.
void PutText(char* field, std::size_t width, const char* text) { std::snprintf(field, width, "%s", text); }

/* Clears the boot flag and, on generation 5, the boot record of a session
 * that is not open; 0, or 1 with the status the step set. */
int ClearBoot(node* session, const node_handle& h, std::int32_t generation, std::uint32_t domain, std::uint32_t port,
              std::uint32_t* flags) {
  const char* fn = "do_Logout";
  // The record is read before the flag changes: its flags go back to the caller for RestoreBoot,
  // and the boot record's deletion below needs it too.
  const vori_session_record record = VORI_get_session_params(h.session_handle, h.vg_port_number, domain, port);
  if (record == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:pGetASessionParams is NULL.\n", fn);
    return 1;
  }
  *flags = record->session_flags;
  if (VORI_configure_boot_target(session, record->session_flags, "False", h.vg_port_number, domain, port) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to set iSCSIBoot property to False.\n", fn);
    return 1;
  }
  // Other generations skip this step and are done once the property is False.
  if (generation == VORI_VG_TYPE_WRENFOLD &&
      VORI_delete_boottarget_tlv(h.vg_port_number, domain, port, record.get()) != 0)
    return Fail(VORI_STATUS_DELETE_BOOT_TLV_FAILED);
  return 0;
}

/* Puts back what ClearBoot removed, after a logout that failed; a failed
 * restore is logged. */
void RestoreBoot(node* session, const node_handle& h, std::int32_t generation, std::uint32_t domain,
                 std::uint32_t port, std::uint32_t flags) {
  const char* fn = "do_Logout";
  // Passes the flags ClearBoot saved, not freshly read ones. Both steps run even if the first
  // fails, and neither changes the status do_Logout returns.
  if (VORI_configure_boot_target(session, flags, "True", h.vg_port_number, domain, port) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:could not set the boot flag back\n", fn);
  if (generation == VORI_VG_TYPE_WRENFOLD && VORI_add_boottarget_tlv(h.vg_port_number, domain, port, session) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:could not add the boot record back\n", fn);
}

// Must run before the logout, while the devices are still attached. A LUN that cannot be prepared
// is only logged, so it does not hold up the logout or the other LUNs.
void PrepareLunsForRemoval(node* target) {
  const char* fn = "do_Logout";
  for (node* lun = get_first_instance(target, "LUN"); lun != nullptr; lun = vori_next_instance(lun)) {
    const std::string vendor = StoredText(lun, "DeviceVendorName"), model = StoredText(lun, "DeviceModelNumber");
    if (os_prepare_device_for_removal(vendor.c_str(), model.c_str()) != 0)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: could not safely remove device for vendor:%s model:%s\n", fn,
             vendor.c_str(), model.c_str());
  }
}

}  // namespace

// Works from the adapter outwards: the firmware's entry, then the remembered boot flag, then the
// line in the saved file. A failure at the adapter returns before the other two are touched, so
// they still match what the adapter holds.
int delete_persistent(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                      const char* target_name, const char* ipaddr, const char* port, std::uint16_t isid,
                      const char* intr_name, int flag) {
  const char* fn = "delete_persistent";
  if (target_name == nullptr || ipaddr == nullptr || port == nullptr || intr_name == nullptr) return 1;
  // The adapter command goes out for domain 0 only; for another domain just the remembered flag
  // and the saved line are handled.
  if (domainid == 0) {
    DELETE_PERSISTENT_LOGIN_PARAMS_IN request{};
    PutText(request.target_name, sizeof request.target_name, target_name);
    // An address text that cannot be converted ends the call before anything is sent.
    if (!vori_portal_address(ipaddr, &request.portal.ip_address)) return 1;
    request.portal.port_number = static_cast<std::uint16_t>(std::strtoul(port, nullptr, 10));
    // The caller passes the low 16 bits of the qualifier; the base bits are put back here for the
    // firmware.
    request.isid = VORI_ISID_QUALIFIER_BASE | isid;
    PutText(request.initiator_name, sizeof request.initiator_name, intr_name);
    const VORI_status_t st = ioctl_del_persistent_target(vg_port_number, &request, domainid, phba_port);
    if (st != VORI_STATUS_SUCCESS) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_del_persistent_target is failed\n", fn);
      // The backend status names the failed step, while the return value is the command's own
      // status.
      vori_set_backend_status(VORI_STATUS_DEL_PERSIST_FAILED);
      return st;
    }
  }
  // nullopt makes the process forget the boot flag, so a later login with the same values does not
  // inherit it.
  vori_note_persistent_login_boot({vg_port_number, phba_port, target_name, ipaddr, port, isid}, std::nullopt);
  // A flag of 1 keeps the saved line. The file routine takes the target's parent node, hence the
  // need for a target.
  if (flag != 1 && target != nullptr)
    VORI_remove_entry_from_file(target->parent, target_name, ipaddr, port, isid, VORI_REMOVE_TARGET);
  return 0;
}

int VORI_cleanup_sessions(node* target_node, node* session, std::uint32_t domainid, std::uint32_t phba_port) {
  if (target_node == nullptr || session == nullptr) return 1;
  // A session without a Connection node is refused with 1 and nothing is deleted.
  node* connection = get_first_instance(session, "Connection");
  if (connection == nullptr) return 1;
  int rc = 0;
  // The connection is a child of the session and so goes first. A node without a handle is left in
  // place.
  if (HandleOf(connection) != nullptr) rc = vori_delete_with_handles(connection);
  if (HandleOf(session) != nullptr) rc = vori_delete_with_handles(session);
  vori_rescan_luns(target_node, domainid, phba_port);
  return rc;
}

// params is both input and output: params[0] names the session instance, and all of it is zeroed
// once the logout succeeds. Refusals come first, then the boot settings are cleared, the session
// is logged out, its nodes go, and last the persistent login is deleted.
VORI_status_t do_Logout(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_Logout";
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* target = context;
  // With no instance given the first session is taken and its number written back, so the lookup
  // below works the same either way: a first session with instance 2 gives "2".
  if (params[0][0] == '\0') {
    const std::int32_t first = InstanceOf(get_first_instance(target, "Session"));
    if (first < 0) return Fail(VORI_STATUS_NO_ACTIVE_SESSIONS);
    std::snprintf(params[0], VORI_VALUE_SIZE, "%d", first);
  }
  node* session = get_selected_group_node(target, "Session", params[0]);
  if (session == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  node* vg = vori_adapter_group(target);
  if (vg == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get %s node\n", fn, "Vortigen");
    return 1;
  }
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get vg_type\n", fn);
    return 1;
  }
  char boot[VORI_VALUE_SIZE] = {}, status[VORI_VALUE_SIZE] = {};
  if (!vori_props::Stored(session, "iSCSIBoot", boot) || !vori_props::Stored(session, "SessionStatus", status))
    return 1;
  const node_handle* sh = HandleOf(session);
  if (sh == nullptr) return 1;
  // A copy, because the handle belongs to the session node, which is deleted before
  // h.vg_port_number is used for the last time in delete_persistent.
  const node_handle h = *sh;
  const std::uint32_t domain = get_domain_id(action), port = get_phba_port_number(action);
  const bool boot_session = Is(boot, "True");
  // Checked before any change: an open boot session keeps its flag, its record and its login.
  if (boot_session && Is(status, "Open")) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Boot Target is configured.\n", fn);
    return Fail(VORI_STATUS_CANNOT_LOGOUT);
  }
  // Filled by ClearBoot and read by RestoreBoot, both for boot sessions only.
  std::uint32_t boot_flags = 0;
  if (boot_session && ClearBoot(session, h, generation, domain, port, &boot_flags) != 0) return 1;

  char name[VORI_VALUE_SIZE] = {}, persistent[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target, "TargetISCSIName", name) || !vori_props::Stored(session, "Persistent", persistent))
    return 1;
  node* connection = get_first_instance(session, "Connection");
  if (connection == nullptr || HandleOf(connection) == nullptr) return 1;
  // Copied into local buffers now because delete_persistent needs these texts after the connection
  // and session nodes are gone.
  char ip[VORI_VALUE_SIZE] = {}, dest_port[VORI_VALUE_SIZE] = {}, qualifier[VORI_VALUE_SIZE] = {},
       initiator[VORI_VALUE_SIZE] = {};
  if (!vori_props::Stored(connection, "DestinationIPAddress", ip) ||
      !vori_props::Stored(connection, "DestinationPortNumber", dest_port) ||
      !vori_props::Stored(session, "ISIDQualifier", qualifier) ||
      !vori_props::Stored(session, "SessionInitiatorName", initiator))
    return 1;
  PrepareLunsForRemoval(target);

  VORI_status_t st = VORI_STATUS_FAILURE;
  for (int i = 0; i < kLogoutTries && st != VORI_STATUS_SUCCESS; ++i) {
    // Built anew for each try, so nothing left from a failed call is sent again.
    LOGOUT_TARGET_PARAMS request{static_cast<std::uint32_t>(h.session_handle)};
    st = ioctl_logout_target(h.vg_port_number, &request, domain, port);
  }
  if (st != VORI_STATUS_SUCCESS) {
    /* The session stays: so do its boot flag and boot record. */
    if (boot_session) RestoreBoot(session, h, generation, domain, port, boot_flags);
    return st;
  }
  // Child before parent, and only after the adapter has confirmed the logout, so a failed one
  // leaves the tree as it was.
  vori_delete_with_handles(connection);
  vori_delete_with_handles(session);
  // The size is spelled out because params is a pointer here and sizeof would give the pointer's
  // size.
  std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
  // The session is already gone, so a failed LUN scan leaves a message but does not turn the
  // logout into a failure.
  if (vori_rescan_luns(target, domain, port) == VORI_STATUS_PASS_THRU_FAILED)
    vori_set_last_status(VORI_STATUS_PASS_THRU_FAILED, "Logout succeeded but could not get LUN info for some sessions.");
  if (Is(persistent, "True")) {
    // The property is hexadecimal text and only its low half is wanted: "4000012C" becomes 0x012C,
    // that is 300.
    const auto q = static_cast<std::uint16_t>(std::strtoul(qualifier, nullptr, 16) & 0xFFFF);
    // Flag 0 also removes the saved line. A failure here returns 1 although the session itself is
    // already logged out.
    if (delete_persistent(h.vg_port_number, domain, port, target, name, ip, dest_port, q, initiator, 0) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:delete_persistent failed\n", fn);
      return 1;
    }
  }
  return 0;
}

namespace {
// The variable exists only so that its initialiser registers the handler when the program is
// loaded.
[[maybe_unused]] const bool kRegisteredAtLoad = vori_register_action_handler("do_Logout", do_Logout);
}  // namespace
