/* The target's extended time-out (ETO): read from a session's
 * configuration, applied to sessions, and the controller's default for
 * targets without sessions. */
#include <cstdlib>
#include <cstring>

#include "backend/command/controller_attributes.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/property_answers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* The configuration of session `session_handle`: a size query, then a
 * read of that many bytes, of which the record's 276 are used.
 * Return: 0; the failing command's status, with status 31 (the query, or a
 * size too small for the record) or 86 (the read) set. */
int ReadSessionConfiguration(const Context& ctx, std::int32_t session_handle, GET_SESSION_CONFIGURATION_PARAMS* out) {
  const char* fn = "ReadSessionConfiguration";
  GET_SESSION_CONFIGURATION_PARAMS request{};
  request.session_handle = static_cast<std::uint32_t>(session_handle);
  std::uint16_t needed = 0;
  VORI_status_t st = ioctl_get_sessionconfig_size(ctx.vg_port_number, &request, &needed, ctx.domain, ctx.phba_port);
  if (st == VORI_STATUS_SUCCESS && needed < sizeof request) st = VORI_STATUS_INSUFFICIENT_BUFFER;
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:size query of session %d failed (%d, %u bytes)\n", fn,
           session_handle, st, static_cast<unsigned>(needed));
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return st;
  }
  vori_props::Buffer reply = vori_props::Allocate(needed);
  if (reply == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_INSUFFICIENT_MEMORY;
  }
  std::memcpy(reply.get(), &request, sizeof request);
  st = ioctl_get_session_conf(ctx.vg_port_number, reply.get(), needed, ctx.domain, ctx.phba_port);
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:session %d configuration cannot be read (%d)\n", fn,
           session_handle, st);
    vori_set_backend_status(VORI_STATUS_GET_SESSION_CONFIG);
    return st;
  }
  std::memcpy(out, reply.get(), sizeof *out);
  return 0;
}

Context TargetContext(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port) {
  return {vg_port_number, domainid, phba_port};
}

}  // namespace

bool vori_iscsi_callback_function(std::int32_t vg_port_number) {
  return vori_valid_function_index(vg_port_number) &&
         (vori_glob.iscsi.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0;
}

int vori_default_eto(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port,
                     std::uint32_t* eto) {
  MGMT_CONTROLLER_ATTRIBUTES attributes{};
  const VORI_status_t st =
      ioctl_fetch_controller_attribs(vg_port_number, &attributes, domain, phba_port, VORI_DRIVER_ISCSI);
  if (st != VORI_STATUS_SUCCESS) return st;
  *eto = attributes.hba_attribs.default_extended_timeout;
  return 0;
}

int get_eto_prop(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                 int /*flag*/) {
  if (target == nullptr) return 1;
  if (vori_iscsi_callback_function(vg_port_number)) return Put(target, "ETO", "N/A");
  const node_handle* h = HandleOf(get_first_instance(target, "Session"));
  if (h == nullptr) return 1;
  GET_SESSION_CONFIGURATION_PARAMS conf{};
  const int rc = ReadSessionConfiguration(TargetContext(vg_port_number, domainid, phba_port), h->session_handle, &conf);
  if (rc != 0) return rc;
  return Put(target, "ETO", std::to_string(static_cast<std::int32_t>(conf.extended_timeout)));
}

int set_eto_prop(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                 const char* value, std::int32_t session_handle) {
  const char* fn = "set_eto_prop";
  if (target == nullptr || value == nullptr) return 1;
  const Context ctx = TargetContext(vg_port_number, domainid, phba_port);
  GET_SESSION_CONFIGURATION_PARAMS conf{};
  int rc = ReadSessionConfiguration(ctx, session_handle, &conf);
  if (rc != 0) return rc;
  SET_SESSION_CONFIGURATION_PARAMS_IN set{};
  set.session_handle = static_cast<std::uint32_t>(session_handle);
  set.param_flags = VORI_SESSION_CONF_ETO;
  set.extended_timeout = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 0));
  set.tmf_method = conf.tmf_method;
  std::memcpy(set.target_name, conf.target_name, sizeof set.target_name);
  set.btl_mapping = conf.btl_mapping;
  const VORI_status_t st = ioctl_set_session_conf(vg_port_number, &set, domainid, phba_port);
  if (st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:session %d configuration cannot be set (%d)\n", fn,
           session_handle, st);
    vori_set_backend_status(VORI_STATUS_SET_SESSION_CONFIG);
    return st;
  }
  rc = get_eto_prop(vg_port_number, domainid, phba_port, target, 0);
  if (rc != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:read-back of the ETO failed (%d)\n", fn, rc);
  return rc;
}

int refresh_eto(node* lhba, std::uint32_t domainid, std::uint32_t phba_port) {
  if (lhba == nullptr) return 1;
  const std::int32_t vg_port_number = get_port_number(lhba);
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) {
    if (get_first_instance(t, "Session") != nullptr) continue;
    std::uint32_t eto = 0;
    if (vori_default_eto(vg_port_number, domainid, phba_port, &eto) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "ioctl_fetch_controller_attribs for ETO failed\n");
      return 1;
    }
    if (Put(t, "ETO", std::to_string(static_cast<std::int32_t>(eto))) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "set ETO failed\n");
      return 1;
    }
  }
  return 0;
}
