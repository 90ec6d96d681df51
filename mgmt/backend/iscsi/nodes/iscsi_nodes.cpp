/* The iSCSI back end's node primitives (iscsi_nodes.h). */
#include "backend/iscsi/nodes/iscsi_nodes.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "backend/command/controller_attributes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/schema/builders.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

constexpr std::size_t kSecretChars = 16;

/* The first instance of `group` under `parent` that satisfies `match`. */
template <class Match>
node* FirstInstanceWhere(node* parent, const char* group, Match match) {
  for (node* g = get_first_instance(parent, group); g != nullptr; g = vori_next_instance(g))
    if (match(g)) return g;
  return nullptr;
}

bool Matches(node* g, const char* property, const char* wanted, bool any_case) {
  if (wanted == nullptr || wanted[0] == '\0') return true;
  const std::string value = StoredText(g, property);
  return any_case ? strcasecmp(value.c_str(), wanted) == 0 : value == wanted;
}

const char* YesNo(bool on) { return on ? "Yes" : "No"; }
const char* Digest(std::uint8_t d) { return d == 1 ? "CRC32C" : "None"; }

/* AuthenticationMethod of a record; nullptr leaves it unchanged. */
const char* AuthMethod(const MGMT_CONN_LOGIN_OPTIONS& r) {
  if (r.auth_method_type == 0) return "None";
  if (r.auth_method_type == 1 && r.chap_flags == 0) return "One-Way CHAP";
  if (r.auth_method_type == 1 && r.chap_flags == 1) return "Mutual CHAP";
  return nullptr;
}

std::string Secret(const std::uint8_t* field) {
  return FieldText(reinterpret_cast<const char*>(field), kSecretChars);
}

/* Deletes a just-built instance again; nullptr for the caller to return. */
node* Undo(node* instance) {
  vori_delete_with_handles(instance);
  return nullptr;
}

/* A zeroed node_handle for `group`; false when memory is short. */
node_handle* AttachHandle(node* group) {
  auto* h = static_cast<node_handle*>(vori_dcalloc(sizeof(node_handle)));
  if (h != nullptr) group->u.grp->handle = h;
  return h;
}

}  // namespace

/* ---- look-ups ---- */

node* find_target(node* lhba, const char* name) {
  if (lhba == nullptr || name == nullptr) return nullptr;
  return FirstInstanceWhere(lhba, "Target", [&](node* t) {
    const std::string value = StoredText(t, "TargetISCSIName");
    return strcasecmp(value.c_str(), name) == 0;
  });
}

node* find_target_portal(node* target, const char* ip, const char* port) {
  if (target == nullptr) return nullptr;
  return FirstInstanceWhere(target, "TargetPortal", [&](node* p) {
    return Matches(p, "TargetIPAddress", ip, false) && Matches(p, "TargetPortNumber", port, false);
  });
}

int validate_target_portal(node* target, std::int32_t* instance, const char* ip, const char* port) {
  if (target == nullptr || ip == nullptr) return 1;
  node* p = FirstInstanceWhere(target, "TargetPortal", [&](node* g) {
    return StoredText(g, "TargetIPAddress") == ip && Matches(g, "TargetPortNumber", port, false);
  });
  if (p == nullptr) return 1;
  if (instance != nullptr) *instance = InstanceOf(p);
  return 0;
}

node* find_session(node* target, const char* ip, const char* port) {
  if (target == nullptr) return nullptr;
  for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s)) {
    node* c = get_first_instance(s, "Connection");
    char dest_ip[VORI_VALUE_SIZE], dest_port[VORI_VALUE_SIZE];
    if (c == nullptr || !Stored(c, "DestinationIPAddress", dest_ip) || !Stored(c, "DestinationPortNumber", dest_port))
      return nullptr;
    if (ip != nullptr && port != nullptr && strcasecmp(dest_ip, ip) == 0 && strcasecmp(dest_port, port) == 0)
      return s;
  }
  return nullptr;
}

int get_initiator_name(node* n, char* out, std::uint32_t domain) {
  if (n == nullptr || n->parent == nullptr || out == nullptr) return 1;
  const std::string name = "LogicalHBA" + std::to_string(domain);
  node* lhba = internal_get_node(n->parent, name.c_str(), VORI_NODE_GROUP);
  node* group = lhba != nullptr ? internal_get_node(lhba, "InitiatoriSCSIName", VORI_NODE_GROUP) : nullptr;
  char value[VORI_VALUE_SIZE] = {};
  if (group == nullptr || internal_get_property(group, "InitiatoriSCSIName", value) != VORI_STATUS_SUCCESS) return 1;
  std::memcpy(out, value, sizeof value);
  return 0;
}

void ipaddr_to_string(const std::uint8_t* address, char* out, std::uint8_t ip_type) {
  if (out == nullptr) return;
  if (address == nullptr || ip_type == 0) {
    std::snprintf(out, VORI_IPV6_TEXT_SIZE, "0.0.0.0");
    return;
  }
  if ((ip_type & 0x7) != 0) {
    std::snprintf(out, VORI_IPV6_TEXT_SIZE, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return;
  }
  U8IPv6ToStr(address, out);
  validateIPv6Address(out);
}

/* ---- creators ---- */

node* setup_target(node* lhba, const char* name, node* context, node* action, char params[][VORI_VALUE_SIZE],
                   int target_type) {
  const char* fn = "setup_target";
  if (lhba == nullptr || name == nullptr || find_target(lhba, name) != nullptr) return nullptr;
  node* target = initialize_Target(lhba, context, action, params);
  if (target == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:no room for another target\n", fn);
    vori_set_backend_status(VORI_STATUS_MAX_TARGETS_REACHED);
    return nullptr;
  }
  Put(target, "TargetISCSIName", name);
  if (Put(target, "TargetType", target_type != 0 ? "Discovered" : "Static") != 0) return Undo(target);
  const std::int32_t vg_port_number = get_port_number(lhba);
  std::uint32_t eto = 0;
  if (vori_default_eto(vg_port_number, get_domain_id(lhba), get_phba_port_number(lhba), &eto) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:controller attributes failed\n", fn);
    return Undo(target);
  }
  if (Put(target, "ETO", vori_iscsi_callback_function(vg_port_number) ? "N/A" : std::to_string(eto)) != 0)
    return Undo(target);
  return target;
}

node* setup_portal(node* target_node, const char* ip, const char* port, const char* portal_tag, node* context,
                   node* action, char params[][VORI_VALUE_SIZE]) {
  if (target_node == nullptr || ip == nullptr || port == nullptr || portal_tag == nullptr) return nullptr;
  node* portal = initialize_TargetPortal(target_node, context, action, params);
  if (portal == nullptr) return nullptr;
  if ((Put(portal, "TargetIPAddress", ip) | Put(portal, "TargetPortNumber", port) |
       Put(portal, "PortalGroupTag", portal_tag)) != 0)
    return Undo(portal);
  return portal;
}

node* setup_session(node* target_node, std::int32_t vg_port_number, std::int32_t session_handle,
                    int /*is_boot_session*/, const MGMT_SESSION_LOGIN_OPTIONS* popts, node* context, node* action,
                    char params[][VORI_VALUE_SIZE], const char* portalgrouptag) {
  if (target_node == nullptr) return nullptr;
  node* session = initialize_Session(target_node, context, action, params);
  if (session == nullptr) return nullptr;
  node_handle* h = AttachHandle(session);
  if (h == nullptr) return Undo(session);
  h->vg_port_number = vg_port_number;
  h->session_handle = session_handle;
  h->portalgrouptag = portalgrouptag != nullptr ? static_cast<std::int32_t>(std::strtol(portalgrouptag, nullptr, 10)) : 0;
  if (popts != nullptr) set_session_login_options(Child(session, "SessionNegotiatedLoginOptions"), popts);
  return session;
}

node* setup_connection(node* session_node, std::int32_t connection_id, const MGMT_CONN_LOGIN_OPTIONS* popts,
                       node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (session_node == nullptr) return nullptr;
  node* connection = initialize_Connection(session_node, context, action, params);
  if (connection == nullptr) return nullptr;
  node_handle* h = AttachHandle(connection);
  if (h == nullptr) return Undo(connection);
  h->connection_handle = connection_id;
  if (popts != nullptr) set_connection_login_options(Child(connection, "ConnectionNegotiatedLoginOptions"), popts);
  return connection;
}

/* ---- login options ---- */

int set_session_login_options(node* group, const MGMT_SESSION_LOGIN_OPTIONS* r) {
  if (group == nullptr || r == nullptr) return 1;
  int rc = Put(group, "InitialR2T", YesNo(r->flags & VORI_SESSION_OPT_INITIAL_R2T));
  rc |= Put(group, "ImmediateData", YesNo(r->flags & VORI_SESSION_OPT_IMMEDIATE_DATA));
  const bool irrelevant =
      StoredText(group, "ImmediateData") == "No" && StoredText(group, "InitialR2T") == "Yes";
  rc |= Put(group, "FirstBurstLength", irrelevant ? std::string("Irrelevant") : std::to_string(r->first_burst_length));
  rc |= Put(group, "MaxConnections", std::to_string(r->max_connections));
  rc |= Put(group, "MaxBurstLength", std::to_string(r->max_burst_length));
  rc |= Put(group, "MaxOutstandingR2T", std::to_string(r->max_outstanding_r2t));
  rc |= Put(group, "DataPDUInOrder", YesNo(r->flags & VORI_SESSION_OPT_DATA_PDU_IN_ORDER));
  rc |= Put(group, "DataSequenceInOrder", YesNo(r->flags & VORI_SESSION_OPT_DATA_SEQUENCE_IN_ORDER));
  rc |= Put(group, "DefaultTime2Wait", std::to_string(r->default_time2wait));
  rc |= Put(group, "DefaultTime2Retain", std::to_string(r->default_time2retain));
  rc |= Put(group, "ErrorRecoveryLevel", std::to_string(r->error_recovery_level));
  return rc;
}

int set_connection_login_options(node* group, const MGMT_CONN_LOGIN_OPTIONS* r) {
  if (group == nullptr || r == nullptr) return 1;
  int rc = Put(group, "HeaderDigest", Digest(r->header_digest));
  rc |= Put(group, "DataDigest", Digest(r->data_digest));
  rc |= Put(group, "TCPMSS", std::to_string(r->tcp_mss));
  if (const char* method = AuthMethod(*r)) rc |= Put(group, "AuthenticationMethod", method);
  return rc;
}

int setup_initiator_target_loginopts(node* n, const MGMT_CONN_LOGIN_OPTIONS* r) {
  if (n == nullptr || r == nullptr) return 1;
  node* options = Child(n, IsNamed(n, "Target") ? "TargetLoginOptions" : "SessionLoginOptions");
  node* auth = Child(options, "Authentication");
  if (options == nullptr || auth == nullptr) return 1;
  int rc = Put(options, "HeaderDigest", Digest(r->header_digest));
  rc |= Put(options, "DataDigest", Digest(r->data_digest));
  if (const char* method = AuthMethod(*r)) rc |= Put(auth, "AuthenticationMethod", method);
  rc |= Put(auth, "InitiatorCHAPName", FieldText(r->intr_chap_name, sizeof r->intr_chap_name));
  rc |= Put(auth, "TargetCHAPName", FieldText(r->target_chap_name, sizeof r->target_chap_name));
  /* The secrets are stored for the back end's own use; the model never
   * shows them in the clear. */
  rc |= Put(auth, "InitiatorSecret", Secret(r->intr_secret));
  rc |= Put(auth, "TargetSecret", Secret(r->target_secret));
  return rc;
}

/* ---- the session record ---- */

void vori_record_free::operator()(MGMT_SESSION_INFO* p) const { vori_dfree(p); }

const char* vori_session_status_text(std::uint32_t status) {
  static constexpr struct {
    std::uint32_t bit;
    const char* text;
  } kTexts[] = {{0x1, "Open"},         {0x20, "Closed"},       {0x2, "Login in Progress"},
                {0x100, "Login failed"}, {0x800, "Logout failed"}, {0x1000, "In Recovery"},
                {0x40, "In Recovery"},   {0x2000, "Deleted"}};
  for (const auto& t : kTexts)
    if ((status & t.bit) != 0) return t.text;
  return "Unknown";
}

vori_session_record VORI_get_session_params(std::int32_t session_handle, std::int32_t vg_port_number,
                                            std::uint32_t domain, std::uint32_t phba_port) {
  vori_session_record record(static_cast<MGMT_SESSION_INFO*>(vori_dcalloc(sizeof(MGMT_SESSION_INFO))));
  if (record != nullptr) {
    record->session_handle = static_cast<std::uint32_t>(session_handle);
    if (ioctl_get_a_session(vg_port_number, record.get(), sizeof(MGMT_SESSION_INFO), domain, phba_port) ==
        VORI_STATUS_SUCCESS)
      return record;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_get_session_params:session %d cannot be read\n", session_handle);
  vori_set_backend_status(VORI_STATUS_GET_SESSION_FAILED);
  return nullptr;
}

std::string IsidQualifier(const MGMT_SESSION_INFO& r) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x", r.isid[4], r.isid[5]);
  return text;
}

int get_session_attribs(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port, node* session) {
  const node_handle* h = HandleOf(session);
  if (h == nullptr) return 1;
  const vori_session_record r = VORI_get_session_params(h->session_handle, vg_port_number, domain, phba_port);
  if (r == nullptr) return 1;
  int rc = VORI_update_connection_props(r.get(), session);
  char isid[16];
  std::snprintf(isid, sizeof isid, "%02x%02x%02x%02x%02x%02x", r->isid[0], r->isid[1], r->isid[2], r->isid[3],
                r->isid[4], r->isid[5]);
  rc |= Put(session, "SessionTSIH", std::to_string(r->tsih));
  rc |= Put(session, "ISIDQualifier", IsidQualifier(*r));
  rc |= Put(session, "ISID", isid);
  rc |= Put(session, "SessionStatus", vori_session_status_text(r->status));
  rc |= Put(session, "SessionInitiatorName", FieldText(r->initiator_iscsiname, sizeof r->initiator_iscsiname));
  if (domain == 0)
    rc |= Put(session, "Persistent", (r->session_flags & VORI_SESSION_NOT_PERSISTENT) != 0 ? "False" : "True");
  return rc != 0 ? 1 : 0;
}

std::size_t vori_connections_held(const MGMT_SESSION_INFO& r) {
  /* The record holds one connection, whatever its count claims. */
  return std::min<std::size_t>(r.conn_count, std::size(r.conn_list));
}

int VORI_update_connection_props(const MGMT_SESSION_INFO* record, node* session) {
  const char* fn = "VORI_update_connection_props";
  if (record == nullptr || session == nullptr) return 1;
  for (std::size_t i = 0; i < vori_connections_held(*record); ++i) {
    const MGMT_CONN_INFO& c = record->conn_list[i];
    node* conn = ConnectionWithHandle(session, static_cast<std::int32_t>(c.connection_handle));
    if (conn == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid connection node.\n", fn);
      return 1;
    }
    const bool redirected = (c.connection_status & VORI_CONN_REDIRECTED) != 0;
    int rc = Put(conn, "iSCSIConnectionID", std::to_string(c.cid));
    rc |= Put(conn, "Status", (c.connection_status & VORI_CONN_LOGGED_IN) != 0 ? "Logged-in" : "Connection closed");
    rc |= Put(conn, "SourcePortNumber", std::to_string(c.src_port));
    rc |= Put(conn, "DestinationPortNumber", std::to_string(c.dest_port));
    rc |= Put(conn, "SourceIPAddress", AddressText(c.src_ipaddr));
    rc |= Put(conn, "DestinationIPAddress", AddressText(c.dest_ipaddr));
    rc |= Put(conn, "RedirectedDestinationPort", redirected ? std::to_string(c.dest_port_redirected) : "N/A");
    rc |= Put(conn, "RedirectedDestinationIPAddress", redirected ? AddressText(c.dest_ipaddr_redirected) : "N/A");
    if (rc != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to set connection related properties.\n", fn);
      return 1;
    }
  }
  return 0;
}

int VORI_get_tgt_persistent_val(node* n, const char* target_name, char* out) {
  if (n == nullptr || target_name == nullptr || out == nullptr) return 1;
  const Context ctx = ContextOf(n);
  std::vector<std::int32_t> ids;
  const int rc = ReadSessionIds(ctx, &ids, false);
  if (rc != 0) return rc;
  for (const std::int32_t id : ids) {
    const vori_session_record r = VORI_get_session_params(id, ctx.vg_port_number, ctx.domain, ctx.phba_port);
    if (r == nullptr) return 1;
    if (strcasecmp(FieldText(r->target_name, sizeof r->target_name).c_str(), target_name) != 0) continue;
    std::snprintf(out, VORI_PERSISTENT_TEXT, "%s",
                  (r->session_flags & VORI_SESSION_NOT_PERSISTENT) != 0 ? "False" : "True");
    break;
  }
  return 0;
}

/* ---- MAC address ---- */

int VORI_get_iscsi_ntwk_mac(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* nic_group, node* property) {
  /* The MAC query: request type u8 at 0, permanent u8 at 1; the address
   * record at 0 of the reply, its six bytes at 2. */
  constexpr std::size_t kQuerySize = 72, kPermanent = 1, kAddress = 2;
  if (nic_group == nullptr || property == nullptr) return 1;
  std::uint8_t query[kQuerySize] = {};
  query[kPermanent] = 1;
  if (ioctl_get_mac_query(vg_port_number, query, domainid, phba_port, VORI_DRIVER_ISCSI) != VORI_STATUS_SUCCESS)
    return 1;
  const std::uint8_t* m = query + kAddress;
  const char* name = IsNamed(property, "MACAddress") ? "MACAddress" : "PermanentMACAddress";
  return set_prop_val(nic_group, name, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]) == 0 ? 0
                                                                                                              : 1;
}
