/* CHAP actions and the re-creation of a target's sessions (chap.h). */
#include "backend/iscsi/targets/chap.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/targets/login_options.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* ConfigureCHAP's parameters, in order. */
enum : int { kMethod = 0, kInitiatorName, kInitiatorSecret, kTargetName, kTargetSecret, kChapParam };

/* The six CHAP properties, in the order they are written. */
constexpr const char* kChapFields[] = {"CHAPParam",         "AuthenticationMethod", "TargetCHAPName",
                                       "TargetSecret",      "InitiatorCHAPName",    "InitiatorSecret"};

/* A parameter's text; a parameter not given reads as empty. */
std::string Param(const char* p) {
  return p == nullptr || static_cast<unsigned char>(p[0]) == VORI_PARAM_ABSENT ? std::string() : std::string(p);
}

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

int FailWith(VORI_status_t status, const std::string& text) {
  vori_set_last_status(status, text.c_str());
  return 1;
}

/* A secret parameter's text; one not given, the secret `name` stored in
 * `auth` (empty when none is). */
std::string ParamOrStored(const char* p, node* auth, const char* name) {
  std::string text = Param(p);
  if (text.empty() && auth != nullptr) text = StoredText(auth, name);
  return text;
}

bool HexDigits(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (std::isxdigit(static_cast<unsigned char>(*c)) == 0) return false;
  return true;
}

/* Writes the six CHAP values of an Authentication group: the saved line
 * first (with `with_logins`, a target's persistent-login lines too), in
 * one rewrite, then the tree. Return: 0; 1 nothing changed. */
int StoreChap(node* auth, const std::vector<vori_saved::OptionValue>& values, bool with_logins = false) {
  const char* fn = "StoreChap";
  node* login = auth->parent;
  node* owner = login != nullptr ? login->parent : nullptr;
  if (owner == nullptr) return 1;
  for (const auto& v : values)
    if (internal_get_node(auth, v.first.c_str(), VORI_NODE_PROPERTY) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s is missing.\n", fn, v.first.c_str());
      return 1;
    }
  if (VORI_set_login_option_fields(owner, values, with_logins) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the saved line cannot be rewritten.\n", fn);
    return 1;
  }
  int rc = 0;
  for (const auto& v : values) rc |= Put(auth, v.first.c_str(), v.second);
  return rc != 0 ? 1 : 0;
}

/* The Authentication group `context` of one of the three login options
 * groups; nullptr otherwise. */
node* AuthenticationGroup(node* context) {
  if (!IsNamed(context, "Authentication") || context->parent == nullptr) return nullptr;
  node* login = context->parent;
  if (!IsNamed(login, "InitiatorLoginOptions") && !IsNamed(login, "TargetLoginOptions") &&
      !IsNamed(login, "SendTargetPortalLoginOptions"))
    return nullptr;
  return login->parent != nullptr ? context : nullptr;
}

/* After a change of a target's CHAP settings its persistent logins and
 * failed sessions take them; the result is not the action's. */
void UpdateTargetSessions(node* auth) {
  node* owner = auth->parent->parent;
  if (IsNamed(owner, "Target")) vori_target_options_changed(owner);
}

}  // namespace

int vori_check_chap_secret(const char* which, const char* secret) {
  const std::size_t length = std::strlen(secret);
  if (secret[0] == '0' && (secret[1] == 'x' || secret[1] == 'X')) {
    if (length < 26 || length > 34)
      return FailWith(VORI_STATUS_INVALID_SIZE, std::string(which) + ": Number of characters should be from 24 to 32.");
    if (!HexDigits(secret + 2))
      return FailWith(VORI_STATUS_INVALID_VALUE, "Invalid value. The valid values are 0-9, a-f and A-F.");
    if ((length - 2) % 2 != 0)
      return FailWith(VORI_STATUS_INVALID_VALUE, "Invalid value. Odd number of characters are not allowed.");
    return 0;
  }
  if (length < 12 || length > 16)
    return FailWith(VORI_STATUS_INVALID_SIZE, std::string(which) + ": Number of characters should be from 12 to 16.");
  return 0;
}

VORI_status_t do_ConfigureCHAP(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return 1;
  node* auth = AuthenticationGroup(context);
  const std::string method = Param(params[kMethod]), initiator_name = Param(params[kInitiatorName]),
                    target_name = Param(params[kTargetName]);
  /* A secret not given keeps the one stored (a caller shown only its mask
   * changes a name or the method without it). */
  const bool mutual = Is(method, "Mutual CHAP");
  const std::string target_secret = ParamOrStored(params[kTargetSecret], auth, "TargetSecret");
  const std::string initiator_secret =
      mutual ? ParamOrStored(params[kInitiatorSecret], auth, "InitiatorSecret") : Param(params[kInitiatorSecret]);
  if (target_secret.empty())
    return FailWith(VORI_STATUS_MISSING_MANDATORY_PARAM, "TargetSecret: Parameter missing.");
  std::string chap_param = Param(params[kChapParam]);
  if (mutual && (initiator_name.empty() || initiator_secret.empty())) return Fail(VORI_STATUS_MUTUAL_CHAP);
  if (vori_check_chap_secret("TargetSecret", target_secret.c_str()) != 0) return 1;
  if (Is(method, "One-Way CHAP") && (!initiator_name.empty() || !initiator_secret.empty()))
    vori_set_backend_status(VORI_STATUS_ONE_WAY_CHAP);
  if (mutual && vori_check_chap_secret("InitiatorSecret", initiator_secret.c_str()) != 0) return 1;
  if (initiator_secret == target_secret) return Fail(VORI_STATUS_SAME_CHAP_SECRET);
  if (auth == nullptr) return 1;
  if (chap_param.empty()) chap_param = "Prohibited";
  if (StoreChap(auth, {{kChapFields[0], chap_param},
                       {kChapFields[1], method},
                       {kChapFields[2], target_name},
                       {kChapFields[3], target_secret},
                       {kChapFields[4], mutual ? initiator_name : ""},
                       {kChapFields[5], mutual ? initiator_secret : ""}}) != 0)
    return 1;
  UpdateTargetSessions(auth);
  return 0;
}

VORI_status_t do_DeleteCHAP(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  node* auth = AuthenticationGroup(context);
  if (auth == nullptr) return 1;
  if (StoreChap(auth, {{"AuthenticationMethod", "None"},
                       {"InitiatorCHAPName", ""},
                       {"InitiatorSecret", ""},
                       {"TargetCHAPName", ""},
                       {"TargetSecret", ""},
                       {"CHAPParam", "Prohibited"}},
                /* No deleted secret stays in a persistent login's line. */
                true) != 0)
    return 1;
  UpdateTargetSessions(auth);
  return 0;
}

namespace {

bool ClosedOrFailed(node* session) {
  const std::string status = StoredText(session, "SessionStatus");
  return Is(status, "Closed") || Is(status, "Login Failed");
}

/* What a closed or failed session is re-created from. */
struct Recreated {
  node* session;
  node* connection;
  std::string qualifier, initiator, port, ip, boot;
};

/* Takes the boot flag and, on generation 5, the boot record off a boot
 * session before its persistent login goes. Return: 0; 1. */
int ClearBoot(node* session, std::int32_t generation, const Context& ctx) {
  const char* fn = "VORI_update_session_authentication";
  const node_handle* h = HandleOf(session);
  const vori_session_record record =
      h != nullptr ? VORI_get_session_params(h->session_handle, ctx.vg_port_number, ctx.domain, ctx.phba_port)
                   : nullptr;
  if (record == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:pGetASessionParams is NULL.\n", fn);
    return 1;
  }
  if (VORI_configure_boot_target(session, record->session_flags, "False", ctx.vg_port_number, ctx.domain,
                                 ctx.phba_port) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to set iSCSIBoot property to False.\n", fn);
    return 1;
  }
  if (generation == VORI_VG_TYPE_WRENFOLD &&
      VORI_delete_boottarget_tlv(ctx.vg_port_number, ctx.domain, ctx.phba_port, record.get()) != 0)
    return Fail(VORI_STATUS_DELETE_BOOT_TLV_FAILED);
  return 0;
}

/* The values of a closed or failed session; false when one is missing. */
bool Collect(node* session, Recreated* r) {
  char qualifier[VORI_VALUE_SIZE] = {}, initiator[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {},
       ip[VORI_VALUE_SIZE] = {};
  node* c = get_first_instance(session, "Connection");
  if (c == nullptr || !Stored(session, "ISIDQualifier", qualifier) ||
      !Stored(session, "SessionInitiatorName", initiator) || !Stored(c, "DestinationPortNumber", port) ||
      !Stored(c, "DestinationIPAddress", ip))
    return false;
  *r = {session, c, qualifier, initiator, port, ip, StoredText(session, "iSCSIBoot")};
  return true;
}

/* Boot records of the re-created boot sessions, on generation 5. */
int AddBootRecords(node* target, const Context& ctx) {
  for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s))
    if (ClosedOrFailed(s) && Is(StoredText(s, "iSCSIBoot"), "True") &&
        VORI_add_boottarget_tlv(ctx.vg_port_number, ctx.domain, ctx.phba_port, s) != 0)
      return Fail(VORI_STATUS_ADD_BOOT_TLV_FAILED);
  return 0;
}

}  // namespace

namespace {

/* A persistent login of a target as its saved line records it. */
struct SavedLogin {
  std::string ip, port, initiator;
  std::uint16_t qualifier;
};

/* The persistent logins of `target` its saved lines record. */
std::vector<SavedLogin> SavedLogins(node* target, const std::string& name) {
  std::vector<std::string> key;
  const auto lines = vori_saved::SavedLines(VORI_SAVED_TARGETS);
  if (!lines || !vori_saved::FunctionKey(target, &key)) return {};
  key.push_back(name);
  std::vector<SavedLogin> out;
  for (const std::string& line : *lines) {
    const std::vector<std::string> f = vori_saved::SplitFields(line);
    if (f.size() < 8 || f[6].empty()) continue;
    bool selected = true;
    for (std::size_t i = 0; i < key.size(); ++i) selected = selected && Is(f[i], key[i].c_str());
    char* end = nullptr;
    const unsigned long qualifier = std::strtoul(f[6].c_str(), &end, 10);
    if (selected && *end == '\0' && qualifier <= 0xFFFF)
      out.push_back({f[4], f[5], f[7], static_cast<std::uint16_t>(qualifier)});
  }
  return out;
}

/* Whether a Session of `target` is the one of persistent login `l`. */
bool HasSession(node* target, const SavedLogin& l) {
  for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s)) {
    node* c = get_first_instance(s, "Connection");
    if ((std::strtoul(StoredText(s, "ISIDQualifier").c_str(), nullptr, 16) & 0xFFFF) == l.qualifier &&
        Is(StoredText(c, "DestinationIPAddress"), l.ip.c_str()) &&
        Is(StoredText(c, "DestinationPortNumber"), l.port.c_str()))
      return true;
  }
  return false;
}

/* Remakes the persistent logins of `target` that have no session, with
 * the target's current login options, and rewrites their saved lines in
 * place: the adapter logs in with them at its next start. A login whose
 * deletion fails is left as it was. */
void RemakeSessionlessLogins(node* target) {
  const char* fn = "RemakeSessionlessLogins";
  char name[VORI_VALUE_SIZE] = {}, eto[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target, "TargetISCSIName", name)) return;
  Stored(target, "ETO", eto);
  const std::uint32_t timeout = static_cast<std::uint32_t>(std::strtoul(eto, nullptr, 10));
  const Context ctx = ContextOf(target);
  for (const SavedLogin& l : SavedLogins(target, name)) {
    if (HasSession(target, l)) continue;
    const bool boot =
        vori_persistent_login_boot({ctx.vg_port_number, ctx.phba_port, name, l.ip, l.port, l.qualifier})
            .value_or(false);
    if (delete_persistent(ctx.vg_port_number, ctx.domain, ctx.phba_port, target, name, l.ip.c_str(), l.port.c_str(),
                          l.qualifier, l.initiator.c_str(), 1) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the persistent login cannot be deleted.\n", fn);
      continue;
    }
    if (make_session_persistent(target, l.ip.c_str(), l.port.c_str(), l.qualifier, nullptr, boot ? "True" : "False",
                                l.initiator.c_str(), timeout) != 0 ||
        VORI_set_persistent_login_fields(target, l.ip.c_str(), l.port.c_str(), l.qualifier) != 0)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the persistent login cannot be made again.\n", fn);
  }
}

}  // namespace

void vori_target_options_changed(node* target_node) {
  if (!IsNamed(target_node, "Target")) return;
  RemakeSessionlessLogins(target_node);
  VORI_update_session_authentication(target_node);
}

int VORI_update_session_authentication(node* target_node) {
  const char* fn = "VORI_update_session_authentication";
  node* lhba = target_node != nullptr ? target_node->parent : nullptr;
  node* phba = lhba != nullptr ? lhba->parent : nullptr;
  if (!IsNamed(lhba, "LogicalHBA") || !IsNamed(phba, "iSCSIPhysicalHBA") || vori_adapter_group(phba) == nullptr)
    return 1;
  const std::int32_t generation = get_vg_type(vori_adapter_group(phba));
  if (generation == VORI_VG_TYPE_FAILED) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get vg_type\n", fn);
    return 1;
  }
  char name[VORI_VALUE_SIZE] = {}, eto[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target_node, "TargetISCSIName", name) || !Stored(target_node, "ETO", eto)) return 1;
  if (get_first_instance(target_node, "Session") == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:There are no session to update the authentication details.\n", fn);
    return 1;
  }
  std::vector<node*> closed;
  for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s))
    if (ClosedOrFailed(s)) closed.push_back(s);
  const Context ctx{get_port_number(lhba), get_domain_id(target_node), get_phba_port_number(target_node)};
  const std::uint32_t timeout = static_cast<std::uint32_t>(std::strtoul(eto, nullptr, 10));
  for (node* s : closed) {
    Recreated r{};
    if (!Collect(s, &r)) return 1;
    if (Is(r.boot, "True") && ClearBoot(s, generation, ctx) != 0) return 1;
    const auto qualifier = static_cast<std::uint16_t>(std::strtoul(r.qualifier.c_str(), nullptr, 16) & 0xFFFF);
    delete_persistent(ctx.vg_port_number, ctx.domain, ctx.phba_port, target_node, name, r.ip.c_str(), r.port.c_str(),
                      qualifier, r.initiator.c_str(), 0);
    vori_delete_with_handles(r.connection);
    vori_delete_with_handles(r.session);
    if (make_session_persistent(target_node, r.ip.c_str(), r.port.c_str(), qualifier, nullptr,
                                r.boot.empty() ? "False" : r.boot.c_str(), r.initiator.c_str(), timeout) != 0)
      return 1;
  }
  if (closed.empty()) return 0;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  get_all_sessions(lhba, ctx.vg_port_number, ctx.domain, ctx.phba_port, nullptr, nullptr, params);
  if (get_first_instance(target_node, "Session") == nullptr) return 1;
  return generation == VORI_VG_TYPE_WRENFOLD ? AddBootRecords(target_node, ctx) : 0;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = vori_register_action_handler("do_ConfigureCHAP", do_ConfigureCHAP) &&
                                                vori_register_action_handler("do_DeleteCHAP", do_DeleteCHAP);
}  // namespace
