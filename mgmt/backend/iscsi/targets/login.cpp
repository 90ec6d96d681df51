/* Login of a Target's session and the login engine (login.h). */
#include "backend/iscsi/targets/login.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/sessions/luns.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* Taken and advanced by every discovery login attempt, of any adapter. */
std::atomic<std::uint16_t> g_discovery_qualifier{0};

bool Is(const char* a, const char* b) { return a != nullptr && strcasecmp(a, b) == 0; }
// Null and "" are treated alike, which is how optional parameters are recognised as not given.
bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// snprintf cuts text that is too long and still terminates it, so a field never overflows. `width`
// is the size of the whole field, terminator included.
void PutText(char* field, std::size_t width, const std::string& text) {
  std::snprintf(field, width, "%s", text.c_str());
}

/* The portal a login uses: instance 0 without address and port, else the
 * first with the address and, when given, the port. */
node* ChoosePortal(node* target, const char* ip, const char* port) {
  // Only when both are missing is instance 0 taken; a port alone still goes through the search.
  // Null means no portal matched, which do_Login answers with VORI_STATUS_PORTAL_NOT_FOUND.
  if (Empty(ip) && Empty(port)) return get_selected_group_node(target, "TargetPortal", "0");
  std::int32_t instance = -1;
  if (validate_target_portal(target, &instance, ip, port) != 0) return nullptr;
  return get_selected_group_node(target, "TargetPortal", std::to_string(instance).c_str());
}

/* Choices of one negotiation level, in the order tried: 1 with, 0 without. */
std::vector<int> Choices(const char* level) {
  if (Is(level, "Preferred")) return {1, 0};
  if (Is(level, "Discouraged")) return {0, 1};
  if (Is(level, "Required")) return {1};
  // "Prohibited", an empty text and any unknown level end here with the feature off. The result
  // therefore holds at least one choice, so a plan is never empty.
  return {0};
}

// One combination to try; each member is 1 to use the feature and 0 to leave it out.
struct Attempt {
  int chap, header, data;
};

/* CHAP outermost, then header digest, then data digest. */
std::vector<Attempt> Plan(const char* chap, const char* header, const char* data) {
  // The innermost choice changes fastest. CHAP "Preferred", header "Preferred" and data
  // "Prohibited" give (1,1,0), (1,0,0), (0,1,0), (0,0,0): all ways with CHAP come before the first
  // without it. Three levels with two choices each give the maximum of eight attempts.
  std::vector<Attempt> out;
  for (int c : Choices(chap))
    for (int h : Choices(header))
      for (int d : Choices(data)) out.push_back({c, h, d});
  return out;
}

// These two states mark a session whose node and qualifier may be taken over by a new login.
bool Closed(node* session) {
  const std::string status = StoredText(session, "SessionStatus");
  return strcasecmp(status.c_str(), "Closed") == 0 || strcasecmp(status.c_str(), "Login Failed") == 0;
}

/* The Connection of `session` goes to `ip`:`port` (letter case ignored). */
bool GoesTo(node* session, const char* ip, const char* port) {
  node* c = get_first_instance(session, "Connection");
  return c != nullptr && strcasecmp(StoredText(c, "DestinationIPAddress").c_str(), ip) == 0 &&
         strcasecmp(StoredText(c, "DestinationPortNumber").c_str(), port) == 0;
}

unsigned QualifierOf(node* session) {
  // The stored text is read as hexadecimal with or without a prefix, so "0x1A" and "1A" both give
  // 26. Text with no digits gives 0.
  return static_cast<unsigned>(std::strtoul(StoredText(session, "ISIDQualifier").c_str(), nullptr, 16)) & 0xFFFF;
}

// Sets the status and gives the 1 that action handlers return, so a failing path can be a single
// return statement.
int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

// Each attempt starts from the defaults, so nothing chosen for an earlier attempt carries over;
// the three updates then add what this attempt asks for. A failure of any of them means the
// options must not be sent.
int BuildOptions(node* login, const Attempt& a, MGMT_LOGIN_OPTIONS* o) {
  *o = *get_default_login_options();
  if (update_chap_details(login, o, a.chap) != 0 || update_header_digest_details(login, o, a.header) != 0 ||
      update_data_digest_details(login, o, a.data) != 0)
    return 1;
  return 0;
}

}  // namespace

bool vori_portal_address(const char* text, IP_ADDRESS_FORMAT* a) {
  *a = {};
  a->SizeOfStructure = sizeof *a;
  if (std::strlen(text) < 16) {
    a->IPType = 1;
    return validateIPAddress(text, a->IPAddress, VORI_IPV4_SYNTAX) == 1;
  }
  a->IPType = 16;
  StrToU8IPv6(text, a->IPAddress);
  return true;
}

// fetch_add hands out the value before the increment, in one atomic step, so two logins at the
// same moment get different numbers. After 65535 the counter wraps to 0.
std::uint16_t vori_next_discovery_qualifier() { return g_discovery_qualifier.fetch_add(1); }

// Takes the lowest number not yet used between this target and initiator name. With 0 and 1 in use
// the answer is 2. When 0 to 65534 are all taken, 65535 is returned without a lookup.
int generate_isid_qualifier(const char* target_name, const char* intr_name) {
  for (int q = 0; q < 0xFFFF; ++q)
    if (check_for_isid_existence(q, target_name, intr_name) == 0) return q;
  return 0xFFFF;
}

// Picks the qualifier for a login and, where possible, a session node to reuse. A closed or failed
// session to the same portal is reused together with its qualifier; otherwise a free one is found.
// `isid_found` and `session_node` are set together, so a caller may rely on the node exactly when
// the flag is 1.
int VORI_get_isid(node* target_node, const char* isid, const char* target_name, const char* sessn_intr_name,
                  const char* ipaddress, const char* port, int* isid_found, int* isidqualifier,
                  node** session_node) {
  const char* fn = "VORI_get_isid";
  if (target_node == nullptr || target_name == nullptr || sessn_intr_name == nullptr || ipaddress == nullptr ||
      port == nullptr || isid_found == nullptr || isidqualifier == nullptr || session_node == nullptr)
    return 1;
  *isid_found = 0;
  *session_node = nullptr;
  if (get_first_instance(target_node, "Session") == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:There are no sessions. So generating ISID.\n", fn);
    *isidqualifier = generate_isid_qualifier(target_name, sessn_intr_name);
    return 0;
  }
  if (!Empty(isid)) {
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal, so "26", "0x1a" and "032"
    // all ask for the same qualifier. Text with no number or with trailing characters is refused.
    const unsigned long value = std::strtoul(isid, &end, 0);
    if (end == isid || *end != '\0') {
      vori_set_last_status(VORI_STATUS_INVALID_SIZE, "ISIDQualifier: Value out of range. Valid range is from 0 to 65535");
      return 1;
    }
    const unsigned wanted = static_cast<unsigned>(value & 0xFFFF);
    // The stored qualifier is hexadecimal text and the wanted one may be decimal, so the numbers
    // are compared, not the texts: a request for "26" finds a session stored as "1A".
    for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s))
      if (Closed(s) && GoesTo(s, ipaddress, port) && QualifierOf(s) == wanted) {
        *isid_found = 1;
        *session_node = s;
        *isidqualifier = static_cast<int>(wanted);
        return 0;
      }
    // Reached when no closed session matches. A qualifier in use elsewhere, for example by an open
    // session, is refused here and not replaced by another.
    if (check_for_isid_existence(static_cast<int>(wanted), target_name, sessn_intr_name) != 0)
      return Fail(VORI_STATUS_ISID_ALREADY_IN_USE);
    *isidqualifier = static_cast<int>(wanted);
    return 0;
  }
  // Without a requested qualifier, the first closed session to this portal lends its own, so a
  // repeated login takes up the old node instead of adding one.
  for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s))
    if (Closed(s) && GoesTo(s, ipaddress, port)) {
      *isid_found = 1;
      *session_node = s;
      *isidqualifier = static_cast<int>(QualifierOf(s));
      return 0;
    }
  *isidqualifier = generate_isid_qualifier(target_name, sessn_intr_name);
  return 0;
}

namespace {

/* Whether an attempt is the plan's last: for an authentication failure
 * and for any other answer. */
struct Last {
  bool on_auth_failure, otherwise;
  bool On(int st) const { return st == VORI_STATUS_AUTHENTICATION_FAILURE ? on_auth_failure : otherwise; }
};

/* Drops the attempts without CHAP after `i`. */
void DropWithoutChap(std::vector<Attempt>* plan, std::size_t i) {
  // Entries 0 to `i` are kept even if they lack CHAP, so the caller's index still points at the
  // current attempt and its loop can go on at i + 1.
  std::vector<Attempt> kept(plan->begin(), plan->begin() + static_cast<std::ptrdiff_t>(i) + 1);
  for (std::size_t j = i + 1; j < plan->size(); ++j)
    if ((*plan)[j].chap == 1) kept.push_back((*plan)[j]);
  *plan = std::move(kept);
}

/* One engine run: its fixed inputs and the attempt loop's state. */
struct Engine {
  // Filled by position in VORI_esx_login, so a change to the order or number of these members must
  // be matched there. The pointers are borrowed from the caller and must outlive the run.
  node* action;
  node* login;
  node* target; /* the Target of a static login */
  LOGIN_TARGET_PARAMS* record;
  char (*params)[VORI_VALUE_SIZE];
  const char* initiator;
  // True when the login reuses a closed session; the engine then does not write a persistent login
  // before the first attempt.
  bool existing;
  bool mutual;
  std::string chap_level;
  std::int32_t function;
  std::uint32_t domain, port;

  // The boot flag is the fifth parameter; when it is not given the login is not a boot login.
  const char* Boot() const { return Empty(params[4]) ? "False" : params[4]; }

  int Send(LOGIN_TARGET_PARAMS_IN* request) {
    record->in = *request;
    return ioctl_login_target(function, record, domain, port);
  }

  // The address and port come from params[0] and params[1], so these must hold the chosen portal's
  // values, which do_Login puts there beforehand.
  int DeletePersistent(const std::string& name, std::uint16_t qualifier) {
    return delete_persistent(function, domain, port, target, name.c_str(), params[0], params[1], qualifier,
                             initiator, 0);
  }

  /* 25 or 243 with its text on the last attempt. */
  static int LastStatus(int st) {
    vori_set_backend_status(st);
    return st;
  }

  /* The attempt's answer in *status; -1: go on with the next attempt.
   * `last` says whether this attempt ends the plan for each answer. */
  int Discovery(LOGIN_TARGET_PARAMS_IN* request, const Last& last, int* status) {
    request->session_flags |= VORI_LOGIN_FLAGS_DISCOVERY;
    // A new qualifier for each attempt keeps a retry from colliding with the attempt just refused.
    request->isid_qualifier = vori_next_discovery_qualifier();
    const int st = *status = Send(request);
    if (st == 0) return 0;
    // Only a refused authentication or digest can turn out differently with other options. Any
    // other error would repeat, so it ends the run.
    if (st != VORI_STATUS_AUTHENTICATION_FAILURE && st != VORI_STATUS_LOGIN_DIGEST_ERROR) return st;
    if (last.On(st)) vori_set_backend_status(st);
    // Also returned after the last attempt: the caller's loop then runs out and the run ends with
    // 1, with the status already set above.
    return -1;
  }

  int Static(LOGIN_TARGET_PARAMS_IN* request, const MGMT_LOGIN_OPTIONS& options, const Last& last, int* status) {
    const char* fn = "VORI_esx_login";
    char name_text[VORI_VALUE_SIZE] = {};
    if (!vori_props::Read(target, "TargetISCSIName", name_text)) return 1;
    const std::string name = name_text;
    // A new login is made persistent before it is sent. If that fails, the request is not sent and
    // the error is returned.
    if (!existing) {
      const int rc = make_session_persistent(target, params[0], params[1], request->isid_qualifier, &options, Boot(),
                                             initiator, 0);
      if (rc != 0) return rc;
    }
    const int st = *status = Send(request);
    if (st == 0) return 0;
    if (st == VORI_STATUS_LOGIN_NOT_FOUND || st == VORI_STATUS_DEST_HOST_UNREACHABLE)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Login failed for invalid Target..\n", fn);
    else if (Is(chap_level.c_str(), "Discouraged") || Is(chap_level.c_str(), "Preferred"))
      DeletePersistent(name, request->isid_qualifier);
    if (!existing) DeletePersistent(name, request->isid_qualifier);
    // As with discovery, other options help only against authentication and digest errors. The
    // rest are reported as VORI_STATUS_LOGIN_FAILED, whatever the adapter answered.
    if (st != VORI_STATUS_AUTHENTICATION_FAILURE && st != VORI_STATUS_LOGIN_DIGEST_ERROR)
      return Fail(VORI_STATUS_LOGIN_FAILED);
    if (last.On(st)) return LastStatus(st);
    // The next attempt runs under a fresh qualifier. It is stored in the caller's request below,
    // so the persistent login and the request sent next carry the same number.
    const int next = generate_isid_qualifier(name.c_str(), initiator);
    char eto[VORI_VALUE_SIZE] = {};
    if (!vori_props::Stored(target, "ETO", eto)) return 1;
    const int rc = make_session_persistent(target, params[0], params[1], static_cast<std::uint16_t>(next), &options,
                                           Boot(), initiator,
                                           static_cast<std::uint32_t>(std::strtoul(eto, nullptr, 10)));
    if (rc != 0) return rc;
    request->isid_qualifier = static_cast<std::uint16_t>(next);
    return -1;
  }
};

}  // namespace

// Tries the combinations of CHAP and digests that the levels allow, in plan order, until one logs
// in or an error shows that no other combination can help. Returns 0 with the reply in
// `target_params`; otherwise the failing step's result, or 1 when the plan runs out.
int VORI_esx_login(node* action, node* login_parameters, LOGIN_TARGET_PARAMS* target_params,
                   char params[][VORI_VALUE_SIZE], char* sessn_intr_name, int session_found, int target_type) {
  if (action == nullptr || login_parameters == nullptr || target_params == nullptr || params == nullptr ||
      login_parameters->parent == nullptr)
    return 1;
  // For a static login this is the Target, and its parent supplies the port number; the engine
  // reads the target's name and ETO from it.
  node* owner = login_parameters->parent;
  node* auth = Child(login_parameters, "Authentication");
  char chap[VORI_VALUE_SIZE] = {}, header[VORI_VALUE_SIZE] = {}, data[VORI_VALUE_SIZE] = {},
       method[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(auth, "CHAPParam", chap) || !vori_props::Read(login_parameters, "DataParam", data) ||
      !vori_props::Read(login_parameters, "HeaderParam", header))
    return 1;
  // Not checked, unlike the levels above: if it cannot be read, `method` stays empty and the login
  // is treated as not mutual.
  vori_props::Read(auth, "AuthenticationMethod", method);
  Engine e{action,
           login_parameters,
           owner,
           target_params,
           params,
           sessn_intr_name != nullptr ? sessn_intr_name : "",
           session_found != 0,
           Is(method, "Mutual CHAP"),
           chap,
           get_port_number(owner->parent),
           get_domain_id(action),
           get_phba_port_number(action)};
  /* The request as the caller filled it: a failed attempt's reply is
   * written over the record and never reaches the next attempt. */
  LOGIN_TARGET_PARAMS_IN request = target_params->in;
  std::vector<Attempt> plan = Plan(chap, header, data);
  // The size is read afresh on each turn because DropWithoutChap can shorten the plan in the
  // middle of the run.
  for (std::size_t i = 0; i < plan.size(); ++i) {
    MGMT_LOGIN_OPTIONS options{};
    if (BuildOptions(login_parameters, plan[i], &options) != 0) return 1;
    request.tgt_login_options = options;
    const bool last = i + 1 == plan.size();
    /* With mutual CHAP a target that failed authentication never gets a
     * login without it: a refusal ends the plan unless an attempt with
     * CHAP is left. */
    const bool mutual = e.mutual && plan[i].chap == 1;
    bool chap_left = false;
    for (std::size_t j = i + 1; j < plan.size(); ++j) chap_left |= plan[j].chap == 1;
    // With mutual CHAP and the plan (1,1,0), (1,0,0), (0,1,0), (0,0,0), the second attempt is the
    // last for an authentication failure but not for a digest error, which may still go on to the
    // third.
    const Last ends{mutual ? !chap_left : last, last};
    int status = 0, rc = 0;
    if (target_type == VORI_LOGIN_DISCOVERY) {
      // Discovery works on a copy, so the flag and qualifier it sets do not stay in the base
      // request. The static path gets the request itself, because the qualifier it picks after a
      // refusal must reach the next attempt.
      LOGIN_TARGET_PARAMS_IN attempt = request;
      rc = e.Discovery(&attempt, ends, &status);
    } else {
      rc = e.Static(&request, options, ends, &status);
    }
    // -1 is the only answer that continues the plan; 0 and all errors leave at once.
    if (rc != -1) return rc;
    if (mutual && status == VORI_STATUS_AUTHENTICATION_FAILURE) {
      if (!chap_left) break;
      // In the example above a refusal of (1,1,0) leaves just (1,1,0) and (1,0,0), so the loop
      // goes on to the second and cannot reach an attempt without CHAP.
      DropWithoutChap(&plan, i);
    }
  }
  return 1;
}

namespace {

int CountOf(node* parent, const char* name) {
  int n = 0;
  for (node* g = get_first_instance(parent, name); g != nullptr; g = vori_next_instance(g)) ++n;
  return n;
}

/* Nodes of the logged-in session: made for a new session, the negotiated
 * options refreshed for an existing one. */
node* SessionNodes(node* target, node* existing, const LOGIN_TARGET_PARAMS_OUT& reply, std::int32_t function,
                   const std::string& tag, node* action, char params[][VORI_VALUE_SIZE]) {
  const MGMT_LOGIN_OPTIONS& o = reply.negotiated_login_options;
  if (existing != nullptr) {
    // A reused session keeps its nodes. Only the negotiated options are replaced, on the session
    // and on its first connection.
    set_session_login_options(Child(existing, "SessionNegotiatedLoginOptions"), &o.sess_login_opts);
    set_connection_login_options(Child(get_first_instance(existing, "Connection"), "ConnectionNegotiatedLoginOptions"),
                                 &o.conn_login_opts);
    return existing;
  }
  // The session comes first because the connection is set up beneath it. Both handles come from
  // the reply and identify the session to the adapter in later calls.
  node* session = setup_session(target, function, static_cast<std::int32_t>(reply.session_handle), 0,
                                &o.sess_login_opts, target, action, params, tag.c_str());
  if (session == nullptr) return nullptr;
  if (setup_connection(session, static_cast<std::int32_t>(reply.connection_handle), &o.conn_login_opts, target,
                       action, params) == nullptr)
    return nullptr;
  return session;
}

}  // namespace

// `check` is dropped on return, so unlike group_Target this does not start a scan through the
// operating system. The local parameters leave a caller's own untouched.
int vori_rescan_luns(node* target, std::uint32_t domainid, std::uint32_t phba_port) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  char check[VORI_VALUE_SIZE] = "0";
  return get_all_luns(target, domainid, phba_port, target, internal_get_node(target, "ReScanLUNS", VORI_NODE_ACTION),
                      params, check);
}

// Logs in one session of a Target. Parameters 0 to 4 are address, port, initiator name, ISID
// qualifier and boot flag, and each may be empty. The order is: choose portal and qualifier, log
// in, build or update the nodes, then refresh LUNs, ETO and the boot entry. Once the session is
// up, later failures do not log it out.
VORI_status_t do_Login(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_Login";
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* target = context;
  node* lhba = target->parent;
  if (!IsNamed(lhba, "LogicalHBA")) return 1;
  // Needed only for the adapter type near the end, but fetched now so that a missing group fails
  // before anything is sent.
  node* vg = vori_adapter_group(target);
  if (vg == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get %s node\n", fn, "Vortigen");
    return 1;
  }
  // Closed and failed sessions count as well, since they are nodes of the target too.
  if (CountOf(target, "Session") >= VORI_MAX_TARGET_SESSIONS) return Fail(VORI_STATUS_SESSION_COUNT_EXCEEDED);
  if (get_first_instance(target, "TargetPortal") == nullptr) return Fail(VORI_STATUS_PORTAL_NOT_FOUND);
  node* portal = ChoosePortal(target, params[0], params[1]);
  if (portal == nullptr) return Fail(VORI_STATUS_PORTAL_NOT_FOUND);
  const std::string ip = StoredText(portal, "TargetIPAddress"), port = StoredText(portal, "TargetPortNumber");
  const std::string tag = StoredText(portal, "PortalGroupTag");
  // The chosen portal's stored values replace what the caller gave, because the engine takes
  // address and port from these two parameters when it writes or deletes a persistent login.
  PutText(params[0], VORI_VALUE_SIZE, ip);
  PutText(params[1], VORI_VALUE_SIZE, port);
  LOGIN_TARGET_PARAMS record{};
  LOGIN_TARGET_PARAMS_IN& request = record.in;
  const std::int32_t function = get_port_number(lhba);
  node* initiator_group = Child(lhba, "InitiatoriSCSIName");
  if (initiator_group == nullptr) return 1;

  node* matching = find_session(target, ip.c_str(), port.c_str());
  // Read before the login, so the boot flag of a session already going to this portal carries over
  // even when the caller does not ask for boot.
  const std::string matching_boot = matching != nullptr ? StoredText(matching, "iSCSIBoot") : "";
  // Without a given name, a session to the same portal passes its initiator name on, which keeps
  // the repeated login under the same identity; otherwise the LogicalHBA's name is used. The
  // format cuts it to 223 characters, the longest name iSCSI allows.
  if (Empty(params[2])) {
    const std::string name = matching != nullptr ? StoredText(matching, "SessionInitiatorName")
                                                 : StoredText(initiator_group, "InitiatoriSCSIName");
    std::snprintf(params[2], VORI_VALUE_SIZE, "%.223s", name.c_str());
  }
  std::string initiator = params[2];
  char alias[VORI_VALUE_SIZE] = {}, name[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(initiator_group, "InitiatorAlias", alias) ||
      !vori_props::Read(target, "TargetISCSIName", name))
    return 1;
  PutText(request.initiator_name, sizeof request.initiator_name, initiator);
  PutText(request.initiator_alias, sizeof request.initiator_alias, alias);
  PutText(request.tgt_iscsi_name, sizeof request.tgt_iscsi_name, name);

  int found = 0, qualifier = 0;
  node* existing = nullptr;
  if (VORI_get_isid(target, params[3], name, initiator.c_str(), ip.c_str(), port.c_str(), &found, &qualifier,
                    &existing) != 0)
    return 1;
  if (!vori_portal_address(ip.c_str(), &request.ip_address)) return 1;
  request.tcp_port = static_cast<std::uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
  request.session_flags = VORI_LOGIN_FLAGS_STATIC;
  request.extended_timeout = VORI_ETO_NONE;
  // Only the first attempt is bound to this qualifier; a retry inside the engine replaces it.
  request.isid_qualifier = static_cast<std::uint16_t>(qualifier);
  request.btl_mapping.os_bus = 0xFFFF;
  request.btl_mapping.os_target = 0xFFFF;
  node* login = Child(target, "TargetLoginOptions");
  if (login == nullptr) return 1;

  if (VORI_esx_login(action, login, &record, params, initiator.data(), found, VORI_LOGIN_STATIC) != 0) return 1;
  // The reply is copied out first because the next line zeroes the whole record, including the
  // login options with the CHAP details of the last attempt.
  const LOGIN_TARGET_PARAMS_OUT reply = record.out;
  std::memset(&record, 0, sizeof record);
  // The request can succeed while the session itself did not come up, so the reply's own status is
  // checked before any node is made.
  if ((reply.session_status & VORI_LOGIN_SESSION_FAILED) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Session status open failed.\n", fn);
    return 1;
  }
  char eto[VORI_VALUE_SIZE] = {};
  if (!vori_props::Stored(target, "ETO", eto)) return 1;
  // Has to be worked out before `params` is cleared below, which would lose the caller's boot
  // flag.
  const bool boot = Is(matching_boot.c_str(), "True") || Is(params[4], "True");
  node* session = SessionNodes(target, found != 0 ? existing : nullptr, reply, function, tag, action, params);
  if (session == nullptr) return 1;

  const std::uint32_t domain = get_domain_id(action), phba_port = get_phba_port_number(action);
  get_session_attribs(function, domain, phba_port, session);
  // The size is spelled out because `params` is a pointer here and sizeof would give the pointer's
  // size. The caller must therefore pass a full block of VORI_MAX_PARAMS values.
  std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
  // The session is up by now, so missing LUN data changes only the status text and not the result.
  if (vori_rescan_luns(target, domain, phba_port) == VORI_STATUS_PASS_THRU_FAILED)
    vori_set_last_status(VORI_STATUS_PASS_THRU_FAILED, "Login succeeded but could not get LUN info for some sessions.");

  // The target's timeout, read before the session was refreshed, is applied to the new session by
  // its handle. Callback functions have no such setting and show "N/A", as in handle_Target_ETO.
  const int eto_rc = vori_iscsi_callback_function(function)
                         ? Put(target, "ETO", "N/A")
                         : set_eto_prop(function, domain, phba_port, target, eto,
                                        static_cast<std::int32_t>(reply.session_handle));
  if (eto_rc != 0) {
    vori_set_backend_status(VORI_STATUS_ETO_FAILED);
    // The login stands, so the result is 0 and the failure shows only in the status. The steps
    // below are not reached.
    return 0;
  }
  Put(session, "Persistent", "True");

  // The boot entry is written only on this adapter type and only for a boot login. A failure
  // answers 1 with its own status although the session is logged in, so a caller must not read 1
  // as proof that no session exists.
  if (get_vg_type(vg) == VORI_VG_TYPE_WRENFOLD && boot) {
    const int rc = VORI_add_boottarget_tlv(function, domain, phba_port, session);
    if (rc != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
             "%s: Login succeeded but adding tlv to iSCSI region has failed with status = %d\n", fn, rc);
      return Fail(VORI_STATUS_ADD_BOOT_TLV_FAILED);
    }
  }
  return 0;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = vori_register_action_handler("do_Login", do_Login);
}  // namespace
