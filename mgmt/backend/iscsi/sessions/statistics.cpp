/* The initiator's management counters (statistics.h). */
#include "backend/iscsi/sessions/statistics.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* Texts of the failure types; a type outside a table leaves the property
 * as it was. */
constexpr const char* kSessionFailureTypes[] = {"OtherErrors", "DigestErrors", "ConnectionTimeoutErrors",
                                                "FormatErrors"};
constexpr const char* kLoginFailureTypes[] = {"UnknownFailure",
                                              "LoginAcceptFailure",
                                              "OtherFailure",
                                              "LoginRedirectFailure",
                                              "LoginAuthorizationFailure",
                                              "LoginAuthenticationFailure",
                                              "LoginNegotiationFailure"};

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

std::string Unsigned(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIu32, v);
  return text;
}
std::string Unsigned64(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, v);
  return text;
}
std::string Hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

/* A property's name and its new text. */
struct Value {
  const char* name;
  std::string text;
};

/* Writes `values` into `group`. Return: 0; 1 when any write failed. */
int WriteAll(node* group, const std::vector<Value>& values) {
  int rc = 0;
  for (const auto& v : values)
    if (Put(group, v.name, v.text) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s cannot be written.\n", v.name);
      rc = 1;
    }
  return rc;
}

template <std::size_t N>
void PutFailureType(std::vector<Value>* values, const char* name, std::uint32_t type, const char* const (&texts)[N]) {
  if (type < N) values->push_back({name, texts[type]});
}

/* The iSCSIStatistics group of `lhba`. */
node* StatisticsOf(node* lhba) { return Child(lhba, "iSCSIStatistics"); }

/* Reads a fixed-size record with `read`. Return: 0; 1 with `status`. */
template <typename Record>
int ReadRecord(VORI_status_t (*read)(std::int32_t, void*, std::uint32_t, std::uint32_t), std::int32_t vg_port_number,
               std::uint32_t domainid, std::uint32_t phba_port, Record* record, VORI_status_t status) {
  std::memset(record, 0, sizeof *record);
  if (read(vg_port_number, record, domainid, phba_port) != VORI_STATUS_SUCCESS) return Fail(status);
  return 0;
}

std::vector<Value> NodeValues(const GET_ISCSI_NODE_ATTRIB_PARAMS& r) {
  const MIB_NODE_PORTAL_ATTRIB& p = r.node.portal;
  return {{"PortRowStatus", Unsigned(p.node_portal_status)},
          {"PortalRole", Hex(p.node_portal_role)},
          {"PortalProtocol", Hex(p.node_portal_protocol)},
          {"PortalTag", Unsigned(p.node_portal_tag)}};
}

std::vector<Value> InstanceValues(const MIB_INITIATOR_INSTANCE_STATISTICS& r) {
  std::vector<Value> v = {
      {"SessionCount", Unsigned(r.iscsi_ctl_session_count)},
      {"SessionFailureCount", Unsigned(r.iscsi_ctl_ssn_failure_count)},
      {"LastSessionRmtNodeName", FieldText(r.iscsi_ctl_last_ssn_rmt_node_name, VORI_ISCSI_NAME_FIELD)},
      {"SessionDigestErrors", Unsigned(r.iscsi_ctl_ssn_digest_errors)},
      {"SessionFormatErrors", Unsigned(r.iscsi_ctl_ssn_format_errors)},
      {"SessionConnectionTimeout", Unsigned(r.iscsi_ctl_ssn_cxn_timeout_errors)}};
  PutFailureType(&v, "LastSessionFailureType", r.iscsi_ctl_last_ssn_failure_type, kSessionFailureTypes);
  return v;
}

std::vector<Value> LoginValues(const MIB_INTR_LOGIN_STATISTICS& r) {
  char address[VORI_IPV6_TEXT_SIZE] = {};
  ipaddr_to_string(r.iscsi_intr_last_tgt_failure_addr.IPAddress, address, r.iscsi_intr_last_tgt_failure_addr.IPType);
  std::vector<Value> v = {
      {"LoginFailures", Unsigned(r.iscsi_intr_login_failures)},
      {"LastFailureTime", Unsigned(r.iscsi_intr_last_failure_time)},
      {"LastTgtFailureName", FieldText(r.iscsi_intr_last_tgt_failure_name, VORI_ISCSI_NAME_FIELD)},
      {"LastTgtFailureAddr", address},
      {"LoginAcceptRsps", Unsigned(r.iscsi_intr_login_accept_rsps)},
      {"LoginOtherFailRsps", Unsigned(r.iscsi_intr_login_other_fail_rsps)},
      {"LoginRedirectRsps", Unsigned(r.iscsi_intr_login_redirect_rsps)},
      {"LoginAuthFailRsps", Unsigned(r.iscsi_intr_login_auth_fail_rsps)},
      {"LoginAuthFails", Unsigned(r.iscsi_intr_login_authenticate_fails)},
      {"LoginNegoFails", Unsigned(r.iscsi_intr_login_negotiate_fails)},
      {"LogoutNormals", Unsigned(r.iscsi_intr_logout_normals)},
      {"LogoutOthers", Unsigned(r.iscsi_intr_logout_others)}};
  PutFailureType(&v, "LastFailureType", r.iscsi_intr_last_failure_type, kLoginFailureTypes);
  return v;
}

std::vector<Value> SessionValues(const MIB_SESSION_ATTRIBUTES& r) {
  return {{"SessionDirection", Unsigned(r.iscsi_ssn_direction)},
          {"CmdPdus", Unsigned(r.stats.iscsi_cmd_pdus)},
          {"RspPdus", Unsigned(r.stats.iscsi_rsp_pdus)},
          {"TxDataOctetsHigh", Unsigned64(r.stats.iscsi_tx_data_octets)},
          {"RxDataOctetsHigh", Unsigned64(r.stats.iscsi_rx_data_octets)},
          {"DigestErrors", Unsigned(r.stats.iscsi_digest_errors)},
          {"CxnTimeoutErrors", Unsigned(r.stats.iscsi_cxn_timeout_errors)},
          {"SessionTargetAlias", FieldText(r.iscsi_target_alias, VORI_MIB_ALIAS_SIZE)}};
}

/* One attribute request for `count` handles from `ids` into `buffer`.
 * Return: the command's status, with status 35 or 92 set on failure. */
VORI_status_t RequestAttributes(const Context& ctx, std::uint8_t* buffer, const std::int32_t* ids, std::size_t count) {
  std::memset(buffer, 0, VORI_SESSION_ATTRIBS_BUFFER);
  vori_props::PutLe32(buffer, VORI_SESSION_ATTRIBS_MAGIC);
  vori_props::PutLe32(buffer + 4, static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i)
    vori_props::PutLe32(buffer + VORI_SESSION_ATTRIBS_HEADER + 4 * i, static_cast<std::uint32_t>(ids[i]));
  const VORI_status_t st =
      ioctl_get_SsnAttr_params(ctx.vg_port_number, buffer, VORI_SESSION_ATTRIBS_BUFFER, ctx.domain, ctx.phba_port);
  if (st == VORI_STATUS_SESSION_ALREADY_CLOSED)
    vori_set_backend_status(VORI_STATUS_SESSION_ALREADY_CLOSED);
  else if (st != VORI_STATUS_SUCCESS)
    vori_set_backend_status(VORI_STATUS_SESSION_ATTRIB_FAILED);
  return st;
}

/* The statistics group of a handler's property and the reader's context. */
node* LhbaOf(node* property) {
  node* group = property != nullptr ? property->parent : nullptr;
  return group != nullptr ? group->parent : nullptr;
}

using Reader = int (*)(std::int32_t, std::uint32_t, std::uint32_t, node*, int);

VORI_status_t Handle(node* property, char* value, Reader read) {
  node* owner = LhbaOf(property);
  if (owner == nullptr || value == nullptr) return 1;
  const std::uint32_t domain =
      read == get_ssnAttr_Params ? get_domain_id(owner) : static_cast<std::uint32_t>(InstanceOf(owner));
  if (read(get_port_number(owner), domain, get_phba_port_number(owner), owner, 0) != 0) return 1;
  return vori_props::Answer(property, value);
}

}  // namespace

const MIB_SESSION_ATTRIBUTES* vori_find_session_attributes(const std::uint8_t* reply, std::size_t size,
                                                           std::uint32_t session_handle) {
  if (reply == nullptr || size < VORI_SESSION_ATTRIBS_HEADER) return nullptr;
  const std::size_t held = std::min((size - VORI_SESSION_ATTRIBS_HEADER) / sizeof(MIB_SESSION_ATTRIBUTES),
                                    VORI_SESSION_ATTRIBS_PER_REQUEST);
  const std::size_t count = std::min<std::size_t>(vori_props::Le32(reply + 4), held);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = reply + VORI_SESSION_ATTRIBS_HEADER + i * sizeof(MIB_SESSION_ATTRIBUTES);
    if (vori_props::Le32(record) == session_handle) return reinterpret_cast<const MIB_SESSION_ATTRIBUTES*>(record);
  }
  return nullptr;
}

int get_NodeAttr_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                        int /*flag*/) {
  node* stats = StatisticsOf(lhba);
  if (stats == nullptr) return 1;
  /* Written into whatever of them exists. */
  node* roles = internal_get_node(stats, "NodeRoles", VORI_NODE_PROPERTY);
  node* portals = internal_get_node(stats, "PortalCount", VORI_NODE_PROPERTY);
  node* nodes = internal_get_node(stats, "NodeCount", VORI_NODE_PROPERTY);
  GET_ISCSI_NODE_ATTRIB_PARAMS r;
  if (ReadRecord(ioctl_get_node_params, vg_port_number, domainid, phba_port, &r, VORI_STATUS_NODE_ATTRIB_FAILED) != 0)
    return 1;
  const struct {
    node* property;
    std::string text;
  } kDirect[] = {{roles, Hex(static_cast<std::uint16_t>(r.node.node_roles))},
                 {portals, Hex(static_cast<std::uint16_t>(r.node.node_portal_count))},
                 {nodes, Unsigned(r.node_count)}};
  for (const auto& d : kDirect)
    if (d.property != nullptr) Put(stats, d.property->node_name, d.text);
  return WriteAll(stats, NodeValues(r));
}

int get_intr_stats_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                          int /*flag*/) {
  node* stats = StatisticsOf(lhba);
  if (stats == nullptr) return 1;
  MIB_INITIATOR_INSTANCE_STATISTICS r;
  if (ReadRecord(ioctl_get_intr_inst_params, vg_port_number, domainid, phba_port, &r, VORI_STATUS_INTR_STATS) != 0)
    return 1;
  return WriteAll(stats, InstanceValues(r));
}

int get_login_stats_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lhba,
                           int /*flag*/) {
  node* stats = StatisticsOf(lhba);
  if (stats == nullptr) return 1;
  MIB_INTR_LOGIN_STATISTICS r;
  if (ReadRecord(ioctl_get_login_params, vg_port_number, domainid, phba_port, &r, VORI_STATUS_INTR_LOGIN_STATS) != 0)
    return 1;
  return WriteAll(stats, LoginValues(r));
}

int get_ssnAttr_Params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* session,
                       int /*flag*/) {
  node* stats = Child(session, "iSCSISessionStatistics");
  if (stats == nullptr) return 1;
  const Context ctx{vg_port_number, domainid, phba_port};
  std::vector<std::int32_t> ids;
  bool stopped = false;
  if (const int rc = ReadSessionIds(ctx, &ids, true, &stopped); rc != 0 || stopped) return rc != 0 ? rc : 1;
  vori_props::Buffer buffer = vori_props::Allocate(VORI_SESSION_ATTRIBS_BUFFER);
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  for (std::size_t first = 0; first < ids.size(); first += VORI_SESSION_ATTRIBS_PER_REQUEST) {
    const std::size_t count = std::min(ids.size() - first, VORI_SESSION_ATTRIBS_PER_REQUEST);
    if (const VORI_status_t st = RequestAttributes(ctx, buffer.get(), ids.data() + first, count);
        st != VORI_STATUS_SUCCESS)
      return st;
    const node_handle* h = HandleOf(session);
    if (h == nullptr) return 0;
    const MIB_SESSION_ATTRIBUTES* record = vori_find_session_attributes(
        buffer.get(), VORI_SESSION_ATTRIBS_BUFFER, static_cast<std::uint32_t>(h->session_handle));
    if (record != nullptr) return WriteAll(stats, SessionValues(*record));
  }
  return 1;
}

VORI_status_t handle_NodeAttr_properties(node* property, char* value, int /*type*/) {
  return Handle(property, value, get_NodeAttr_Params);
}
VORI_status_t handle_intrInstStat_properties(node* property, char* value, int /*type*/) {
  return Handle(property, value, get_intr_stats_Params);
}
VORI_status_t handle_intrLoginStat_properties(node* property, char* value, int /*type*/) {
  return Handle(property, value, get_login_stats_Params);
}
VORI_status_t handle_SsnAttr_properties(node* property, char* value, int /*type*/) {
  return Handle(property, value, get_ssnAttr_Params);
}

namespace {

bool RegisterStatisticsHandlers() {
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {{"handle_NodeAttr_properties", handle_NodeAttr_properties},
                     {"handle_intrInstStat_properties", handle_intrInstStat_properties},
                     {"handle_intrLoginStat_properties", handle_intrLoginStat_properties},
                     {"handle_SsnAttr_properties", handle_SsnAttr_properties}};
  bool all = true;
  for (const auto& p : kProperties) all &= vori_register_property_handler(p.name, p.f);
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterStatisticsHandlers();

}  // namespace
