/* Refreshes of targets, portals and sessions from the firmware
 * (iscsi_refresh.h). */
#include "backend/iscsi/sessions/iscsi_refresh.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/nodes/ip_formats.h"
#include "backend/iscsi/network/ipv6.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/sessions/luns.h"
#include "backend/iscsi/network/route_tables.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/network/tcpip.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

constexpr std::size_t kTargetNameChars = VORI_ISCSI_NAME_FIELD - 1;
constexpr std::uint32_t kMaxSendTargetsOldAdapters = 128;
const char* const kZeroIpv6 = "0000:0000:0000:0000:0000:0000:0000:0000";

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

void SetParam(char params[][VORI_VALUE_SIZE], int i, const std::string& text) {
  std::snprintf(params[i], VORI_VALUE_SIZE, "%s", text.c_str());
}

/* A target name the saved-target file can hold: terminated within its
 * field, not empty, without a comma (the file's separator) or a control
 * character. */
bool SavableName(const char* field, std::string* name) {
  const void* end = std::memchr(field, '\0', VORI_ISCSI_NAME_FIELD);
  if (end == nullptr || end == field) return false;
  *name = field;
  return std::none_of(name->begin(), name->end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == ',' || u < 0x20 || u == 0x7F;
  });
}

/* One portal of a reply: address text, decimal port and decimal tag. */
struct PortalText {
  std::string address, port, tag;
};

PortalText TextOf(const MGMT_PORTAL& p, std::uint32_t tag) {
  return {AddressText(p.ip_address), std::to_string(p.port_number), std::to_string(tag)};
}

/* The portal of `target` whose address and port equal the texts exactly
 * (an empty text too). */
node* ExactPortal(node* target, const PortalText& p) {
  for (node* g = get_first_instance(target, "TargetPortal"); g != nullptr; g = vori_next_instance(g))
    if (StoredText(g, "TargetIPAddress") == p.address && StoredText(g, "TargetPortNumber") == p.port) return g;
  return nullptr;
}

/* ---- the target list ---- */

/* The record of one target, MGMT_TARGET_INFO of the length received. */
struct TargetRecord {
  vori_props::Buffer bytes;
  std::size_t length = 0;

  /* Groups whose tag and count lie in the record. */
  std::uint32_t GroupCount() const {
    constexpr std::size_t kFirstEntries = VORI_TARGET_GROUPS_AT + VORI_PORTAL_GROUP_ENTRIES_AT;
    const std::size_t held = length >= kFirstEntries ? (length - kFirstEntries) / VORI_PORTAL_GROUP_SIZE + 1 : 0;
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(vori_props::Le32(bytes.get() + VORI_TARGET_PG_COUNT_AT), held));
  }
  const std::uint8_t* Group(std::uint32_t j) const {
    return bytes.get() + VORI_TARGET_GROUPS_AT + VORI_PORTAL_GROUP_SIZE * j;
  }
  std::uint16_t Tag(std::uint32_t j) const { return vori_props::Le16(Group(j) + VORI_PORTAL_GROUP_TAG_AT); }
  /* Portals of group j whose entries lie whole in the record. */
  std::uint32_t PortalCount(std::uint32_t j) const {
    const std::size_t first = VORI_TARGET_GROUPS_AT + VORI_PORTAL_GROUP_SIZE * j + VORI_PORTAL_GROUP_ENTRIES_AT;
    const std::size_t held = length >= first ? (length - first) / VORI_PORTAL_ENTRY_SIZE : 0;
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(vori_props::Le16(Group(j) + VORI_PORTAL_GROUP_COUNT_AT), held));
  }
  MGMT_PORTAL Portal(std::uint32_t j, std::uint32_t k) const {
    MGMT_PORTAL p;
    std::memcpy(&p, Group(j) + VORI_PORTAL_GROUP_ENTRIES_AT + VORI_PORTAL_ENTRY_SIZE * k, sizeof p);
    return p;
  }
};

/* Size query and read of target `target_id`. Return: 0; 1 with status 31
 * or 83. */
int ReadTarget(const Context& ctx, std::uint32_t target_id, TargetRecord* out) {
  const char* fn = "get_all_targets";
  std::uint8_t request[VORI_TARGET_REQUEST] = {};
  vori_props::PutLe32(request, target_id);
  std::uint16_t needed = 0;
  if (ioctl_get_a_target_size(ctx.vg_port_number, request, &needed, ctx.domain, ctx.phba_port) !=
          VORI_STATUS_SUCCESS ||
      needed == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:size of target %u cannot be had\n", fn, target_id);
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return 1;
  }
  out->length = needed;
  out->bytes = vori_props::Allocate(std::max<std::size_t>(needed, sizeof request));
  if (out->bytes == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  vori_props::PutLe32(out->bytes.get(), target_id);
  if (ioctl_get_a_target(ctx.vg_port_number, out->bytes.get(), needed, ctx.domain, ctx.phba_port) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:target %u cannot be read\n", fn, target_id);
    vori_set_backend_status(VORI_STATUS_GET_TARGET_FAILURE);
    return 1;
  }
  return 0;
}

/* Adds the portals of `record` that `target` lacks, each with its line in
 * the saved-target file. False when a portal cannot be made: the target is
 * then deleted. */
bool AddListedPortals(node* lhba, node* target, const std::string& name, const TargetRecord& record) {
  for (std::uint32_t j = 0; j < record.GroupCount(); ++j) {
    for (std::uint32_t k = 0; k < record.PortalCount(j); ++k) {
      const PortalText p = TextOf(record.Portal(j, k), record.Tag(j));
      if (find_target_portal(target, p.address.c_str(), p.port.c_str()) != nullptr) continue;
      if (setup_portal(target, p.address.c_str(), p.port.c_str(), p.tag.c_str(), nullptr, nullptr, nullptr) ==
          nullptr) {
        pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_all_targets:portal of %s cannot be made; target removed\n",
               name.c_str());
        vori_delete_with_handles(target);
        return false;
      }
      char persistent[VORI_PERSISTENT_TEXT] = {};
      VORI_get_tgt_persistent_val(lhba, name.c_str(), persistent);
      VORI_add_target_into_file(lhba, target, name.c_str(), p.address.c_str(), p.port.c_str(), nullptr, persistent);
    }
  }
  return true;
}

/* One listed target. Return: 0 done or skipped; 1 the refresh ends. */
int RefreshListedTarget(node* lhba, const Context& ctx, std::uint32_t target_id, int perform_discovery,
                        node* add_target, char params[][VORI_VALUE_SIZE]) {
  TargetRecord record;
  if (ReadTarget(ctx, target_id, &record) != 0) return 1;
  std::string name;
  if (record.length < VORI_TARGET_GROUPS_AT ||
      !SavableName(reinterpret_cast<const char*>(record.bytes.get() + VORI_TARGET_NAME_AT), &name))
    return 0;
  const bool has_portal = record.GroupCount() > 0 && record.PortalCount(0) > 0;
  const PortalText first = has_portal ? TextOf(record.Portal(0, 0), record.Tag(0)) : PortalText{};
  if (first.address.empty()) return 0;
  SetParam(params, 0, name.substr(0, kTargetNameChars));
  SetParam(params, 1, first.address);
  SetParam(params, 2, first.port);
  node* target = setup_target(lhba, name.c_str(), lhba, add_target, params, perform_discovery != 0 ? 1 : 0);
  if (target == nullptr) target = find_target(lhba, name.c_str());
  if (target != nullptr) AddListedPortals(lhba, target, name, record);
  return 0;
}

/* Sends the discovery parameters back as read, with the initiator name as
 * the iSNS entity; the iSNS servers and SLP settings that only the firmware
 * keeps stay as they are. Return: 0 or 32 (VORI_STATUS_DEST_HOST_UNREACHABLE);
 * else the failing status, with *stop set. */
int RewriteDiscoveryParams(node* lhba, const Context& ctx, bool* stop) {
  const char* fn = "get_all_targets";
  *stop = true;
  node* isns = Child(lhba->parent, "iSNS");
  if (isns == nullptr) return 1;
  std::uint8_t discovery[VORI_DISCOVERY_PARAMS_SIZE] = {};
  if (ioctl_get_discoveryparams(ctx.vg_port_number, discovery, ctx.domain, ctx.phba_port) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:discovery parameters cannot be read\n", fn);
    return vori_set_backend_status(VORI_STATUS_GET_DISCOVERY_FAILED);
  }
  char initiator[VORI_VALUE_SIZE] = {};
  if (const int rc = get_initiator_name(isns, initiator, ctx.domain); rc != 0) return rc;
  char* entity = reinterpret_cast<char*>(discovery + VORI_DISCOVERY_ISNS_ENTITY_AT);
  std::memset(entity, 0, VORI_ISCSI_NAME_FIELD);
  std::memcpy(entity, initiator, std::min(std::strlen(initiator), VORI_ISCSI_NAME_FIELD - 1));
  const VORI_status_t st = ioctl_set_discoveryparams(ctx.vg_port_number, discovery, ctx.domain, ctx.phba_port);
  if (st != VORI_STATUS_SUCCESS && st != VORI_STATUS_DEST_HOST_UNREACHABLE) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:discovery parameters cannot be set (%d)\n", fn, st);
    vori_set_backend_status(VORI_STATUS_SET_DISCOVERY_FAILED);
    return st;
  }
  *stop = false;
  return st;
}

}  // namespace

int get_all_targets(node* lhba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                    int perform_discovery, node* /*context*/, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (lhba == nullptr || lhba->parent == nullptr) return 1;
  Params scratch = {};
  if (params == nullptr) params = scratch;
  const Context ctx{vg_port_number, domainid, phba_port};
  bool stop = false;
  const int written = RewriteDiscoveryParams(lhba, ctx, &stop);
  if (stop) return written;
  vori_props::Buffer ids = vori_props::Allocate(VORI_ID_LIST_BUFFER);
  if (ids == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  vori_props::PutLe32(ids.get(), written == VORI_STATUS_DEST_HOST_UNREACHABLE ? 0 : perform_discovery);
  vori_props::PutLe32(ids.get() + VORI_TARGET_FLAGS_AT, VORI_TARGET_ID_FLAGS);
  if (ioctl_get_all_tgt_id(vg_port_number, ids.get(), VORI_ID_LIST_BUFFER, domainid, phba_port) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_all_targets:target ids cannot be read\n");
    vori_set_backend_status(VORI_STATUS_GET_TARGET_ID_FAILED);
    return 1;
  }
  node* add_target = internal_get_node(lhba, "AddTarget", VORI_NODE_ACTION);
  if (add_target == nullptr) return 1;
  /* No more entries than the buffer holds, whatever the count says. */
  const std::size_t held = (VORI_ID_LIST_BUFFER - VORI_TARGET_IDS_ENTRIES) / VORI_TARGET_ID_ENTRY;
  const std::size_t count = std::min<std::size_t>(vori_props::Le32(ids.get()), held);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t id = vori_props::Le32(ids.get() + VORI_TARGET_IDS_ENTRIES + VORI_TARGET_ID_ENTRY * i);
    if (RefreshListedTarget(lhba, ctx, id, perform_discovery, add_target, params) != 0) return 1;
  }
  return 0;
}

/* ---- a send-targets answer ---- */

namespace {

/* True when `target` holds as many portals as its table allows. */
bool PortalTableFull(node* target) {
  node* first = get_first_instance(target, "TargetPortal");
  if (first == nullptr || first->u.grp == nullptr || first->u.grp->multi_instance == nullptr) return false;
  std::size_t held = 0;
  for (node* g = first; g != nullptr; g = vori_next_instance(g)) ++held;
  return held >= first->u.grp->multi_instance->max_instance;
}

/* Adds the portals of one parsed record to `target`, each with its saved
 * line; with `only_new`, those it lacks. Portals past what the target's
 * table holds are left out (the target keeps those it has). False when
 * another portal cannot be made. */
bool AddParsedPortals(node* lhba, node* target, const std::string& name, const std::uint8_t* entries, std::uint32_t n,
                      node* context, bool only_new) {
  for (std::uint32_t i = 0; i < n; ++i) {
    MGMT_ISCSI_DISCOVERED_PORTAL_ENTRY e;
    std::memcpy(&e, entries + sizeof e * i, sizeof e);
    const PortalText p = TextOf(e.portal, e.pg_tag);
    if (only_new && ExactPortal(target, p) != nullptr) continue;
    if (PortalTableFull(target)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "BuildTargetInfoList:%s holds its most portals; %u of %u left out\n",
             name.c_str(), static_cast<unsigned>(n - i), static_cast<unsigned>(n));
      return true;
    }
    if (setup_portal(target, p.address.c_str(), p.port.c_str(), p.tag.c_str(), nullptr, nullptr, nullptr) == nullptr)
      return false;
    char persistent[] = "True";
    VORI_add_target_into_file(lhba, target, name.c_str(), p.address.c_str(), p.port.c_str(), context, persistent);
  }
  return true;
}

}  // namespace

int BuildTargetInfoList(const std::uint8_t* data, std::size_t length, node* lhba, node* context, node* action,
                        char params[][VORI_VALUE_SIZE]) {
  const char* fn = "BuildTargetInfoList";
  if (data == nullptr || lhba == nullptr || context == nullptr || action == nullptr || params == nullptr ||
      length < VORI_SEND_TARGETS_RECORDS_AT)
    return 1;
  node* phba = lhba->parent;
  node* adapter = phba != nullptr && IsNamed(phba, "iSCSIPhysicalHBA") ? phba->parent : nullptr;
  if (adapter == nullptr) return 1;
  const std::int32_t generation = get_vg_type(adapter);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  std::uint32_t count = vori_props::Le32(data);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3)
    count = std::min(count, kMaxSendTargetsOldAdapters);
  std::uint32_t added = 0;
  std::size_t at = VORI_SEND_TARGETS_RECORDS_AT;
  for (std::uint32_t t = 0; t < count; ++t) {
    if (length - at < VORI_SEND_TARGET_HEADER) break;
    const std::uint32_t n = vori_props::Le32(data + at);
    /* In 64 bits: 32 times a 32-bit count does not fit a 32-bit size. */
    const std::uint64_t size =
        VORI_SEND_TARGET_HEADER + std::uint64_t{sizeof(MGMT_ISCSI_DISCOVERED_PORTAL_ENTRY)} * std::max<std::uint32_t>(n, 1);
    if (size > length - at) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:record %u runs past the answer\n", fn, t);
      break;
    }
    const std::uint8_t* record = data + at;
    at += static_cast<std::size_t>(size);
    std::string name;
    if (!SavableName(reinterpret_cast<const char*>(record + 4), &name)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:target %u has a name that cannot be kept; skipped\n", fn, t);
      continue;
    }
    const std::uint8_t* entries = record + VORI_SEND_TARGET_HEADER;
    if (node* target = find_target(lhba, name.c_str())) {
      if (!AddParsedPortals(lhba, target, name, entries, n, context, true)) return 1;
      continue;
    }
    node* target = setup_target(lhba, name.c_str(), context, action, params, 1);
    if (target == nullptr) continue;
    if (!AddParsedPortals(lhba, target, name, entries, n, context, false)) return 1;
    ++added;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:%u of %u targets added\n", fn, added, count);
  return 0;
}

/* ---- active sessions ---- */

int VORI_check_for_duplicate_session(node* target_node, std::int32_t vg_port_number, std::uint32_t domainid,
                                     std::uint32_t phba_port, char params[][VORI_VALUE_SIZE], int* found,
                                     node** session_node, node** conn_node) {
  if (target_node == nullptr || params == nullptr || found == nullptr) return 1;
  const unsigned long qualifier = std::strtoul(params[3], nullptr, 16);
  for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s)) {
    const node_handle* h = HandleOf(s);
    if (h == nullptr) return VORI_STATUS_NO_SESSION_HANDLE;
    const vori_session_record r = VORI_get_session_params(h->session_handle, vg_port_number, domainid, phba_port);
    if (r == nullptr) return 1;
    for (std::size_t i = 0; i < vori_connections_held(*r); ++i) {
      const MGMT_CONN_INFO& c = r->conn_list[i];
      for (node* conn = get_first_instance(s, "Connection"); conn != nullptr; conn = vori_next_instance(conn)) {
        const node_handle* ch = HandleOf(conn);
        if (ch == nullptr) return 1;
        if (ch->connection_handle != static_cast<std::int32_t>(c.connection_handle)) continue;
        const std::string initiator = FieldText(r->initiator_iscsiname, sizeof r->initiator_iscsiname);
        if (AddressText(c.dest_ipaddr) == params[0] && std::to_string(c.dest_port) == params[1] &&
            std::strtoul(IsidQualifier(*r).c_str(), nullptr, 16) == qualifier &&
            strcasecmp(initiator.c_str(), params[2]) == 0) {
          *found = 1;
          if (session_node != nullptr) *session_node = s;
          if (conn_node != nullptr) *conn_node = conn;
          return 0;
        }
      }
    }
  }
  return 0;
}

namespace {

/* A connection of a session that has no node yet: a new Session with its
 * Connection. Return: 0; 1 a node or write fails. */
int AddSession(node* target, node* login, const Context& ctx, const MGMT_SESSION_INFO& r, std::size_t j,
               const std::string& tag, char params[][VORI_VALUE_SIZE]) {
  const MGMT_CONN_INFO& c = r.conn_list[j];
  if (j == 0 && (r.status & 0x1) != 0) setup_initiator_target_loginopts(target, &c.negotiated_login_options);
  node* session = setup_session(target, ctx.vg_port_number, static_cast<std::int32_t>(r.session_handle),
                                (r.session_flags & VORI_SESSION_BOOT) != 0, &r.negotiated_login_options, target, login,
                                params, tag.c_str());
  if (session == nullptr) return 1;
  Put(session, "iSCSIBoot", (r.session_flags & VORI_SESSION_BOOT) != 0 ? "True" : "False");
  if (ctx.domain == 0)
    Put(session, "Persistent", (r.session_flags & VORI_SESSION_NOT_PERSISTENT) != 0 ? "False" : "True");
  setup_initiator_target_loginopts(session, &c.negotiated_login_options);
  if (get_eto_prop(ctx.vg_port_number, ctx.domain, ctx.phba_port, target, 0) != 0) return 1;
  node* conn = setup_connection(session, static_cast<std::int32_t>(c.connection_handle), &c.negotiated_login_options,
                                nullptr, nullptr, nullptr);
  if (conn == nullptr) return 1;
  int rc = Put(session, "ISIDQualifier", params[3]);
  rc |= Put(session, "SessionInitiatorName", params[2]);
  rc |= Put(conn, "DestinationIPAddress", params[0]);
  rc |= Put(conn, "DestinationPortNumber", params[1]);
  rc |= Put(session, "SessionStatus", vori_session_status_text(r.status));
  return rc != 0 ? 1 : 0;
}

/* The connections of one active session. Return: 0; 1 the refresh ends. */
int RefreshSession(node* target, const Context& ctx, const MGMT_SESSION_INFO& r, char params[][VORI_VALUE_SIZE]) {
  node* login = internal_get_node(target, "Login", VORI_NODE_ACTION);
  const std::string initiator = FieldText(r.initiator_iscsiname, sizeof r.initiator_iscsiname);
  for (std::size_t j = 0; j < vori_connections_held(r); ++j) {
    const MGMT_CONN_INFO& c = r.conn_list[j];
    SetParam(params, 0, AddressText(c.dest_ipaddr));
    SetParam(params, 1, std::to_string(c.dest_port));
    SetParam(params, 2, initiator);
    SetParam(params, 3, IsidQualifier(r));
    node* portal = find_target_portal(target, params[0], params[1]);
    char tag[VORI_VALUE_SIZE] = {};
    if (portal == nullptr || !Stored(portal, "PortalGroupTag", tag)) return 1;
    int found = 0;
    node* session = nullptr;
    node* conn = nullptr;
    if (VORI_check_for_duplicate_session(target, ctx.vg_port_number, ctx.domain, ctx.phba_port, params, &found,
                                         &session, &conn) != 0)
      return 1;
    if (found == 0) {
      if (AddSession(target, login, ctx, r, j, tag, params) != 0) return 1;
      continue;
    }
    node* negotiated = Child(conn, "ConnectionNegotiatedLoginOptions");
    if (session != nullptr && negotiated != nullptr) {
      setup_initiator_target_loginopts(session, &c.negotiated_login_options);
      set_connection_login_options(negotiated, &c.negotiated_login_options);
    }
  }
  return 0;
}

}  // namespace

int get_all_sessions(node* lhba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                     node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (lhba == nullptr) return 1;
  Params scratch = {};
  if (params == nullptr) params = scratch;
  const Context ctx{vg_port_number, domainid, phba_port};
  const bool one_target = IsNamed(context, "Target");
  std::vector<std::int32_t> ids;
  bool stopped = false;
  if (const int rc = ReadSessionIds(ctx, &ids, true, &stopped); rc != 0 || stopped) return stopped ? rc : 1;
  if (ids.empty() && one_target) purge_nodes_within(context, "Session");
  for (const std::int32_t id : ids) {
    const vori_session_record r = VORI_get_session_params(id, vg_port_number, domainid, phba_port);
    if (r == nullptr) return 1;
    const std::string name = FieldText(r->target_name, sizeof r->target_name);
    node* target = nullptr;
    if (one_target) {
      char own[VORI_VALUE_SIZE];
      if (!Stored(context, "TargetISCSIName", own)) return 1;
      if (strcasecmp(own, name.c_str()) != 0) continue;
      target = context;
    } else if ((target = find_target(lhba, name.c_str())) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_all_sessions:session %d of an unknown target\n", id);
      vori_set_backend_status(VORI_STATUS_TARGET_NOT_FOUND);
      return 1;
    }
    if (RefreshSession(target, ctx, *r, params) != 0) return 1;
  }
  return 0;
}

/* ---- start-up ---- */

int setup_iscsi(node* lhba, const char* value, node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  node* phba = lhba != nullptr ? lhba->parent : nullptr;
  const node_handle* h = HandleOf(phba);
  if (phba == nullptr || phba->parent == nullptr || h == nullptr || value == nullptr) return 1;
  const Context ctx{h->vg_port_number, static_cast<std::uint32_t>(InstanceOf(lhba)), get_phba_port_number(phba)};
  Put(lhba, "Enabled", value);
  node* network = Child(phba, "Network");
  node* tcpip = Child(network, "TCPIPConfiguration");
  node* nic = Child(network, "NICConfiguration");
  node* ipv6 = Child(tcpip, "IPv6Configuration");
  if (tcpip == nullptr || nic == nullptr || ipv6 == nullptr) return 1;
  char mac[VORI_VALUE_SIZE] = {};
  if (const VORI_status_t st = internal_get_property(nic, "MACAddress", mac); st != VORI_STATUS_SUCCESS) return st;
  char routable[2][VORI_IPV6_TEXT_SIZE] = {};
  for (int flag = 0; flag < 2; ++flag)
    VORI_get_IPv6configuration_properties(ctx.vg_port_number, ctx.domain, ctx.phba_port, VORI_IP_TYPE_V6_ROUTABLE,
                                          routable[flag], flag);
  Put(ipv6, "InitiatorRoutableAddress1", routable[0][0] != '\0' ? routable[0] : kZeroIpv6);
  Put(ipv6, "InitiatorRoutableAddress2", routable[1][0] != '\0' ? routable[1] : kZeroIpv6);
  int rc = get_all_interfaces(ctx.vg_port_number, ctx.phba_port, ctx.domain, tcpip);
  Params zeroed = {};
  rc |= get_routeEntry_attribs(ctx.vg_port_number, ctx.domain, ctx.phba_port, tcpip, nullptr, nullptr, zeroed);
  rc |= get_Arp_Entry_attribs(ctx.vg_port_number, ctx.domain, ctx.phba_port, tcpip, nullptr, nullptr, zeroed);
  rc |= get_all_targets(lhba, ctx.vg_port_number, ctx.domain, ctx.phba_port, 0, context, action, zeroed);
  if (rc != 0) return rc;
  std::memset(zeroed, 0, sizeof zeroed);
  get_all_sessions(lhba, ctx.vg_port_number, ctx.domain, ctx.phba_port, context, action, zeroed);
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) {
    std::memset(zeroed, 0, sizeof zeroed);
    char check[VORI_VALUE_SIZE] = "0";
    get_all_luns(t, ctx.domain, ctx.phba_port, t, internal_get_node(t, "ReScanLUNS", VORI_NODE_ACTION), zeroed, check);
  }
  return 0;
}
