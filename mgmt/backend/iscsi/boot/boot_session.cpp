/* The boot properties of the iSCSI back end: a session's iSCSIBoot (the
 * firmware's boot flag, and on generation-5 adapters the boot record of
 * the flash region), the function's iSCSIBIOSEnable (the boot
 * configuration's boot_status) and the guard that finds a boot session
 * before the initiator's addresses change. */
#include <strings.h>

#include <cstdint>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/boot/boot_records.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;
using vori_props::AnswerText;

namespace {

bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

VORI_status_t Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

/* After the firmware's flag changed: on generation 5 the flash region's
 * boot record follows it. A failure leaves the flag as it is now. */
VORI_status_t UpdateBootRecord(node* session, const MGMT_SESSION_INFO* record, const char* value,
                               const Context& ctx) {
  if (Is(value, "False")) {
    if (VORI_delete_boottarget_tlv(ctx.vg_port_number, ctx.domain, ctx.phba_port, record) != 0)
      return Fail(VORI_STATUS_DELETE_BOOT_TLV_FAILED);
  } else if (Is(value, "True")) {
    if (VORI_add_boottarget_tlv(ctx.vg_port_number, ctx.domain, ctx.phba_port, session) != 0)
      return Fail(VORI_STATUS_ADD_BOOT_TLV_FAILED);
  }
  return VORI_STATUS_SUCCESS;
}

}  // namespace

VORI_status_t handle_boot_session(node* property, char* value, int type) {
  const char* fn = "handle_boot_session";
  if (property == nullptr || property->parent == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  node* session = property->parent;
  const Context ctx = ContextOf(property);
  /* Only a write carries a value to compare; a read always asks the
   * firmware. A "True" already stored still goes on to the flash step on
   * generation 5 (it is idempotent), so that a boot record a failed flash
   * write left out is written by the retry. */
  const bool stored = type == VORI_PROP_SET && Is(StoredText(session, property->node_name).c_str(), value);
  if (stored && !Is(value, "True")) return VORI_STATUS_SUCCESS;
  const std::int32_t generation = vori_adapter_generation(property, fn);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (stored && generation != VORI_VG_TYPE_WRENFOLD) return VORI_STATUS_SUCCESS;
  const node_handle* h = HandleOf(session);
  if (h == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the session has no handle data.\n", fn);
    return VORI_STATUS_FAILURE;
  }
  const vori_session_record record = VORI_get_session_params(h->session_handle, ctx.vg_port_number, ctx.domain,
                                                             ctx.phba_port);
  if (record == nullptr) return VORI_STATUS_FAILURE;
  if (type != VORI_PROP_SET)
    return AnswerText(property, value, (record->session_flags & VORI_SESSION_BOOT) != 0 ? "True" : "False");
  if (VORI_configure_boot_target(session, record->session_flags, value, ctx.vg_port_number, ctx.domain,
                                 ctx.phba_port) != 0)
    return Fail(VORI_STATUS_SET_BOOT_TARGET);
  /* The firmware holds the new flag now: so does the cached value that
   * logout and target removal consult. */
  if (Is(value, "True") || Is(value, "False")) Put(session, property->node_name, Is(value, "True") ? "True" : "False");
  return generation == VORI_VG_TYPE_WRENFOLD ? UpdateBootRecord(session, record.get(), value, ctx)
                                             : VORI_STATUS_SUCCESS;
}

VORI_status_t handle_iSCSIBIOSEnable(node* property, char* value, int type) {
  const char* fn = "handle_iSCSIBIOSEnable";
  if (property == nullptr || property->parent == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const Context ctx = ContextOf(property);
  VORI_BOOT_CONFIG_PARAMS config{};
  VORI_status_t st = ioctl_get_boot_config(ctx.vg_port_number, &config, ctx.domain, ctx.phba_port, VORI_DRIVER_ISCSI);
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_get_boot_config failed with status = %d\n", fn,
           static_cast<int>(st));
    return Fail(VORI_STATUS_GET_BOOT_CONFIG);
  }
  if (type != VORI_PROP_SET) return AnswerText(property, value, config.boot_status == 1 ? "Yes" : "No");
  config.boot_status = Is(value, "Yes") ? 1 : 0;
  st = ioctl_set_boot_config(ctx.vg_port_number, &config, ctx.domain, ctx.phba_port, VORI_DRIVER_ISCSI);
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_set_boot_config failed with status = %d\n", fn,
           static_cast<int>(st));
    return Fail(VORI_STATUS_SET_BOOT_CONFIG);
  }
  return VORI_STATUS_SUCCESS;
}

int check_for_boot_session(node* iscsi_phba, std::uint32_t /*domainid*/) {
  for (node* lhba = get_first_instance(iscsi_phba, "LogicalHBA"); lhba != nullptr; lhba = vori_next_instance(lhba))
    for (node* target = get_first_instance(lhba, "Target"); target != nullptr; target = vori_next_instance(target))
      for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s)) {
        char boot[VORI_VALUE_SIZE] = {};
        if (vori_props::Read(s, "iSCSIBoot", boot) && Is(boot, "True")) {
          vori_set_backend_status(VORI_STATUS_BOOT_SESSION_PRESENT);
          return 1;
        }
      }
  return 0;
}

namespace {

[[maybe_unused]] const bool kBootHandlersRegistered =
    vori_register_property_handler("handle_boot_session", handle_boot_session) &&
    vori_register_property_handler("handle_iSCSIBIOSEnable", handle_iSCSIBIOSEnable);

}  // namespace
