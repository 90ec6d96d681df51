/* The replay of the saved iSCSI configuration (saved_replay.h). */
#include "backend/iscsi/targets/saved_replay.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backend/command/config_signature_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/network/isns.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/saved/saved_options.h"
#include "backend/iscsi/targets/send_targets.h"
#include "backend/linux/backend_linux.h"
#include "backend/drivers/driver_channels.h"
#include "backend/schema/builders.h"
#include "backend/schema/schema_index.h"
#include "backend/command/startup_steps.h"
#include "vori/core/debug.h"
#include "vori/core/validate.h"

using namespace vori_iscsi;
using vori_saved::Edit;

namespace {

using Fields = std::vector<std::string>;
using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

/* Fields of a savetgt.txt record (1-based). */
enum : std::size_t {
  // Fields 1 to 3 hold the function key (adapter, physical HBA, logical HBA) that KeyOf builds and
  // Leads compares, so the target's own data starts at 4.
  kTargetName = 4,
  kTargetAddress = 5,
  kTargetPort = 6,
  kTargetIsid = 7,
  kTargetInitiator = 8,
  kTargetType = 18
};

/* The actions whose parameters a saved line replays. */
constexpr const char* kAddTargetAction = "ROOT_Vortigen_iSCSIPhysicalHBA_LogicalHBA_AddTarget_action";
// Checked only for a line that is going to log in; every usable line must pass the AddTarget
// check.
constexpr const char* kLoginAction = "ROOT_Vortigen_iSCSIPhysicalHBA_LogicalHBA_Target_Login_action";

// A field past the end reads as empty, so short records need no length checks: in a record of six
// fields the ISID qualifier (7) is simply absent. The result refers into `f` or to the static
// empty text, so `f` must outlive it.
const std::string& FieldAt(const Fields& f, std::size_t i) {
  static const std::string kEmpty;
  return i >= 1 && i <= f.size() ? f[i - 1] : kEmpty;
}

/* Fields 1..want.size() equal `want` in any letter case. */
bool Leads(const Fields& f, const std::vector<std::string>& want) {
  // The length of `want` sets how narrow the match is: {"Vortigen0"} matches the lines of the
  // whole adapter, three entries those of one function, four those of one target, six one portal.
  // Whole fields are compared, so "Vortigen1" does not match "Vortigen10".
  for (std::size_t i = 0; i < want.size(); ++i)
    if (strcasecmp(FieldAt(f, i + 1).c_str(), want[i].c_str()) != 0) return false;
  return true;
}

// Copies the three entries, which the caller must have filled and checked for null.
std::vector<std::string> KeyOf(vori_replay_key key[]) { return {key[0], key[1], key[2]}; }

// Cuts a text that is too long; the savetgt.txt lines that get here have passed
// PassesAsParameters, which refuses such texts.
void SetParam(char params[][VORI_VALUE_SIZE], int i, const std::string& text) {
  std::snprintf(params[i], VORI_VALUE_SIZE, "%s", text.c_str());
}

/* True when `texts` pass the parameter definitions of `action` as the
 * model checks a caller's (an empty text is a parameter not given). */
bool PassesAsParameters(const char* descriptor, const std::vector<std::string>& texts) {
  // An action the schema does not know fails the check, so its lines are skipped rather than used
  // unchecked.
  const action* act = vori_schema_action(descriptor);
  if (act == nullptr) return false;
  const VORI_param_info& info = act->p;
  for (int i = 0; i < info.param_count && i < VORI_MAX_PARAMS; ++i) {
    const VORI_param& def = info.params[i];
    // Parameters beyond the end of `texts` count as not given, so a caller may pass fewer than the
    // action defines; only a mandatory one then fails.
    const std::string text = static_cast<std::size_t>(i) < texts.size() ? texts[i] : std::string();
    if (text.empty()) {
      if (def.mandatory == 1) return false;
      continue;
    }
    char value[VORI_VALUE_SIZE] = {};
    // Refused rather than cut, since a shortened name or address could pass as a different valid
    // one. The buffer starts zeroed, so a text that fits stays terminated.
    if (text.size() >= sizeof value) return false;
    std::memcpy(value, text.data(), text.size());
    if (vori_validate(value, def.list, def.datatype, def.minval, def.maxval) != VORI_STATUS_SUCCESS) return false;
  }
  return true;
}

/* The Login parameters of a persistent-login line. */
std::vector<std::string> LoginTexts(const Fields& f) {
  // The order is that of the Login action's parameters, not of the file: the initiator (field 8)
  // comes before the ISID qualifier (field 7). The last parameter is left as not given.
  return {FieldAt(f, kTargetAddress), FieldAt(f, kTargetPort), FieldAt(f, kTargetInitiator), FieldAt(f, kTargetIsid),
          ""};
}

// key[1] is the physical HBA's name, which tells the functions of an adapter apart in the log.
void LogSkipped(const char* fn, const std::vector<std::string>& key) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:a saved target of %s fails the parameter check; skipped.\n", fn,
         key.size() > 1 ? key[1].c_str() : "");
}

/* Whether the option texts of a line of `path` are ones their properties
 * take (the lists are those of the LogicalHBA's login options, the same in
 * every group); a line that fails is skipped with a log line. */
bool OptionsFit(node* lhba, const Fields& f, const char* path, const char* fn) {
  if (vori_saved::OptionTextsFit(Child(lhba, "InitiatorLoginOptions"), f, path)) return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:a line of %s holds an option its property does not take; skipped.\n",
         fn, path);
  return false;
}

using vori_saved::OptionGroups;

bool TargetGroups(node* target, OptionGroups* g) {
  return vori_saved::FindOptionGroups(target, "TargetLoginOptions", g);
}

/* ---- initiator options ---- */

/* The first line of `lines` with function key `key`; nullptr when none. */
const std::string* LineOf(const std::vector<std::string>& lines, const std::vector<std::string>& key) {
  // The result points into `lines` and is valid only until that vector changes; copy the text
  // before adding a line.
  for (const std::string& l : lines)
    if (Leads(vori_saved::SplitFields(l), key)) return &l;
  return nullptr;
}

/* ---- targets at start ---- */

/* Applies one usable savetgt.txt line of the replayed function. Return:
 * false when the replay is to stop. */
bool ApplyTargetLine(node* lhba, const Fields& f) {
  const char* fn = "VORI_set_target_loginopts_prop";
  const std::string& name = FieldAt(f, kTargetName);
  const std::string& ip = FieldAt(f, kTargetAddress);
  const std::string& port = FieldAt(f, kTargetPort);
  // A pass over the existing targets before anything is changed: one whose name or option groups
  // cannot be read stops the replay of this function.
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) {
    OptionGroups g;
    char text[VORI_VALUE_SIZE] = {};
    if (!Stored(t, "TargetISCSIName", text) || !TargetGroups(t, &g)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:a target of %s cannot be read.\n", fn, lhba->node_name);
      return false;
    }
  }
  node* target = find_target(lhba, name.c_str());
  // A session or a portal at the line's address and port is enough; then no node is made and only
  // the options are applied.
  const bool complete = target != nullptr && (find_session(target, ip.c_str(), port.c_str()) != nullptr ||
                                              find_target_portal(target, ip.c_str(), port.c_str()) != nullptr);
  if (!complete) {
    // The same texts, in the same places, that a caller of AddTarget would give: name, address,
    // port.
    Params params = {};
    SetParam(params, 0, name);
    SetParam(params, 1, ip);
    SetParam(params, 2, port);
    node* add = internal_get_node(lhba, "AddTarget", VORI_NODE_ACTION);
    // An existing target is kept and gets only the missing portal. The assignment inside the
    // condition leaves `target` set for the steps below.
    if (target == nullptr && (target = setup_target(lhba, name.c_str(), lhba, add, params, 0)) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:setup_target failed\n", fn);
      return false;
    }
    if (setup_portal(target, ip.c_str(), port.c_str(), "0", lhba, add, params) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:setup_portal Failed\n", fn);
      return false;
    }
    // A line without a type counts as "Static". This is also written to an existing target that
    // has just received a new portal.
    Put(target, "TargetType", FieldAt(f, kTargetType).empty() ? "Static" : FieldAt(f, kTargetType));
  }
  // Looked up again because the target may have been made just above and was then not part of the
  // first pass.
  OptionGroups g;
  if (!TargetGroups(target, &g)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:get node of TargetLoginOptions failed\n", fn);
    return false;
  }
  // Runs for complete targets as well, so the saved options replace those in the tree.
  vori_saved::ApplyOptions(g.login, g.auth, f, VORI_SAVED_TARGETS);
  return true;
}

/* ---- refresh from savetgt.txt ---- */

/* The TargetPortal of `target` for the line's address and port, made when
 * missing. */
bool EnsurePortal(node* target, const Fields& f, const char* fn) {
  const std::string& ip = FieldAt(f, kTargetAddress);
  const std::string& port = FieldAt(f, kTargetPort);
  // A portal already there is success, so replaying the same line twice adds no second node.
  if (find_target_portal(target, ip.c_str(), port.c_str()) != nullptr) return true;
  Params params = {};
  if (setup_portal(target, ip.c_str(), port.c_str(), "0", nullptr, nullptr, params) != nullptr) return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:setup_portal Failed\n", fn);
  return false;
}

/* A target new to the tree from its first line, logged in when the line
 * holds an ISID qualifier. Return: false on failure. */
bool NewTargetFromLine(node* lhba, const Fields& f, const char* fn) {
  Params params = {};
  SetParam(params, 0, FieldAt(f, kTargetName));
  SetParam(params, 1, FieldAt(f, kTargetAddress));
  SetParam(params, 2, FieldAt(f, kTargetPort));
  // Here the letter case counts: exactly "Static" gives 0, anything else, an empty field included,
  // gives 1.
  const int type = FieldAt(f, kTargetType) == "Static" ? 0 : 1;
  node* target = setup_target(lhba, FieldAt(f, kTargetName).c_str(), lhba,
                              internal_get_node(lhba, "AddTarget", VORI_NODE_ACTION), params, type);
  if (target == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:setup_target failed\n", fn);
    return false;
  }
  if (!EnsurePortal(target, f, fn)) return false;
  OptionGroups g;
  // The two groups are fetched one at a time so that the log can say which one is missing.
  g.login = Child(target, "TargetLoginOptions");
  if (g.login == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:get node of TargetLoginOptions failed\n", fn);
    return false;
  }
  if ((g.auth = Child(g.login, "Authentication")) == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Get node of Authentication failed\n", fn);
    return false;
  }
  Put(target, "TargetType", FieldAt(f, kTargetType));
  // The options go into the tree before the login below is started.
  vori_saved::ApplyOptions(g.login, g.auth, f, VORI_SAVED_TARGETS, false);
  // No ISID qualifier means there is no login to repeat; the target and its portal are all the
  // line asks for.
  if (FieldAt(f, kTargetIsid).empty()) return true;
  Params login = {};
  const std::vector<std::string> texts = LoginTexts(f);
  for (std::size_t i = 0; i < texts.size(); ++i) SetParam(login, static_cast<int>(i), texts[i]);
  // The login's status does not change the result, so one target that refuses a login does not
  // keep the caller from the remaining lines.
  do_Login(target, internal_get_node(target, "Login", VORI_NODE_ACTION), login);
  return true;
}

/* ---- start-up ---- */

/* Keeps intr_logopts.txt for adapter `vg` when its signature is 3, else
 * removes the adapter's own lines; then stamps it 3. */
void CheckSignature(node* vg, std::int32_t vg_port_number) {
  const char* fn = "VORI_set_lhba_prop";
  const std::int32_t instance = InstanceOf(vg);
  // Has the form of field 1 of a saved line, for example "Vortigen0".
  const std::string adapter = "Vortigen" + std::to_string(instance);
  IOCTL_COMMON_GET_CONFIG_SIGNATURE_PARAMS signature{};
  // An unreadable signature proves no change elsewhere, so the lines are kept; only one that was
  // read and differs removes them.
  if (const VORI_status_t st = ioctl_get_config_sign(vg_port_number, &signature, 0, 0, instance); st != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
           "%s:the configuration signature of %s cannot be read (%d); its saved initiator options are kept.\n", fn,
           adapter.c_str(), static_cast<int>(st));
  } else if (signature.config_change_source != VORI_CONFIG_SIGNATURE_SAVED_OPTIONS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:%s was configured elsewhere (%u); its saved initiator options go.\n",
           fn, adapter.c_str(), static_cast<unsigned>(signature.config_change_source));
    // Opened just to see whether the file exists; without a file there are no lines to remove and
    // no error to log.
    std::FILE* probe = VORI_file_open(VORI_SAVED_INITIATOR, "r");
    if (probe != nullptr) {
      VORI_file_close(probe);
      const int rc = vori_saved::RewriteLines(VORI_SAVED_INITIATOR, false, [&](std::vector<std::string>& lines) {
        // Matching on the adapter alone removes the lines of all its functions and leaves those of
        // other adapters.
        std::erase_if(lines, [&](const std::string& l) { return Leads(vori_saved::SplitFields(l), {adapter}); });
        return Edit::kWrite;
      });
      if (rc != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s lines cannot be removed.\n", fn, adapter.c_str());
    }
  }
  // Runs in every case, but must follow the read above, which would otherwise find this stamp
  // instead of the last writer's. At the next start an unchanged stamp keeps the lines.
  if (VORI_set_config_signature(vg_port_number, instance) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s cannot be stamped.\n", fn, adapter.c_str());
}

/* Replays one function. Return: false when the start-up replay ends. */
bool ReplayFunction(node* phba, vori_replay_key key[]) {
  const char* fn = "VORI_set_lhba_prop";
  const node_handle* h = HandleOf(phba);
  // A function without a handle takes the same failure path as one whose LogicalHBA cannot be
  // built.
  node* lhba = h != nullptr ? initialize_LogicalHBA(phba, nullptr, nullptr, nullptr) : nullptr;
  if (lhba == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:LogicalHBA of %s%d cannot be built\n", fn, phba->node_name,
           InstanceOf(phba));
    return false;
  }
  // Completes the key whose first entry VORI_set_lhba_prop has set, for example "Vortigen0",
  // "iSCSIPhysicalHBA1", "LogicalHBA0". All replay steps below find their lines by it, so it must
  // be filled before them.
  std::snprintf(key[1], VORI_VALUE_SIZE, "iSCSIPhysicalHBA%d", InstanceOf(phba));
  std::snprintf(key[2], VORI_VALUE_SIZE, "%s", "LogicalHBA0");
  VORI_set_ini_loginopts_prop(lhba, key);
  char ifname[VORI_VALUE_SIZE] = {};
  // When the name cannot be read, IfName keeps what it has.
  if (ioctl_get_vmhba_name(h->vg_port_number, ifname) == 0) Put(lhba, "IfName", ifname);
  Params params = {};
  if (setup_iscsi(lhba, "True", nullptr, nullptr, params) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:updating lhba properties failed.\n", fn);
  // The results of the replay steps are not looked at here: saved targets that fail do not keep
  // the send-target portals or iSNS from being set up.
  VORI_set_target_loginopts_prop(key, lhba);
  VORI_set_stp_loginopts_prop(key, lhba);
  if (node* isns = Child(phba, "iSNS")) {
    // The buffer was handed to setup_iscsi, so it is emptied before it serves another action.
    std::memset(params, 0, sizeof params);
    get_all_isns(phba, h->vg_port_number, 0, get_phba_port_number(phba), isns,
                 internal_get_node(isns, "ConfigureiSNSServer", VORI_NODE_ACTION), params);
  }
  return true;
}

// Drops the result, giving the refresh the form in which it is registered at the end of the file.
void ClientAttachStep() { VORI_refresh_backend_client_iscsi_targets(); }

}  // namespace

// kDrop is for a line that can never name a portal, such as one with port "0"; the start-up replay
// removes it from the file. kSkip is for a complete line whose texts fail the parameter check; it
// stays in the file unused. add_target_from_file passes over both and removes neither.
VoriSavedLineUse vori_saved_target_line_use(const std::vector<std::string>& fields, bool logs_in) {
  const std::string& port = FieldAt(fields, kTargetPort);
  if (FieldAt(fields, kTargetName).empty() || FieldAt(fields, kTargetAddress).empty() || port.empty() || port == "0")
    return VoriSavedLineUse::kDrop;
  if (!PassesAsParameters(kAddTargetAction, {FieldAt(fields, kTargetName), FieldAt(fields, kTargetAddress), port}))
    return VoriSavedLineUse::kSkip;
  // The login texts matter only when the line will log in, so a bad initiator or qualifier does
  // not block a line that just adds a portal.
  if (logs_in && !PassesAsParameters(kLoginAction, LoginTexts(fields))) return VoriSavedLineUse::kSkip;
  return VoriSavedLineUse::kUse;
}

int VORI_set_lhba_prop() {
  node* root = hm_get_root(vori_current_hierarchy);
  // One buffer for the whole walk: entry 0 is rewritten for each adapter, entries 1 and 2 by
  // ReplayFunction for each function.
  vori_replay_key key[VORI_REPLAY_KEY_ENTRIES] = {};
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg)) {
    std::snprintf(key[0], VORI_VALUE_SIZE, "Vortigen%d", InstanceOf(vg));
    // The first function's handle stands in for the adapter in the signature commands. An adapter
    // whose first function has no handle is passed over and the walk goes on.
    node* first = get_first_instance(vg, "iSCSIPhysicalHBA");
    const node_handle* h = HandleOf(first);
    if (h == nullptr) continue;
    // Once for each adapter and before its functions are replayed, since it may remove the very
    // lines they would read.
    CheckSignature(vg, h->vg_port_number);
    for (node* phba = first; phba != nullptr; phba = vori_next_instance(phba))
      if (!ReplayFunction(phba, key)) return 1;
  }
  return 0;
}

// Returns 1 only for a missing group or key. Trouble with the file still gives 0, so the options
// then stay as they are and start-up goes on.
int VORI_set_ini_loginopts_prop(node* lhba, vori_replay_key ini_loginopts_prop[]) {
  const char* fn = "VORI_set_ini_loginopts_prop";
  node* login = Child(lhba, "InitiatorLoginOptions");
  node* auth = Child(login, "Authentication");
  if (login == nullptr || auth == nullptr || ini_loginopts_prop == nullptr) return 1;
  const std::vector<std::string> key = KeyOf(ini_loginopts_prop);
  // A file that cannot be read is handled like one without a line for this function: the default
  // record is tried below.
  if (const auto lines = vori_saved::SavedLines(VORI_SAVED_INITIATOR)) {
    if (const std::string* line = LineOf(*lines, key)) {
      /* A line that fails the check stays in the file; the options keep
       * their defaults. */
      if (OptionsFit(lhba, vori_saved::SplitFields(*line), VORI_SAVED_INITIATOR, fn))
        vori_saved::ApplyOptions(login, auth, vori_saved::SplitFields(*line), VORI_SAVED_INITIATOR);
      return 0;
    }
  }
  /* The line is appended under the writers' lock unless another writer
   * saved one meanwhile; that one is then taken. */
  Fields record = vori_saved::DefaultInitiatorRecord(key);
  std::string text;
  // A record that cannot be written as a line is neither saved nor applied.
  if (!vori_saved::JoinFields(record, &text)) return 0;
  const int rc = vori_saved::RewriteLines(VORI_SAVED_INITIATOR, true, [&](std::vector<std::string>& lines) {
    // Searched again in the lines as they are now, since the first look was at an earlier read.
    // The line found is copied into `record` for ApplyOptions, and the file is left alone.
    if (const std::string* line = LineOf(lines, key)) {
      record = vori_saved::SplitFields(*line);
      return Edit::kKeep;
    }
    lines.push_back(text);
    return Edit::kWrite;
  });
  if (rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s cannot be written; the options stay as they are.\n", fn,
           VORI_SAVED_INITIATOR);
    return 0;
  }
  // Applies whichever record won, the defaults just saved or the other writer's line, so tree and
  // file agree.
  vori_saved::ApplyOptions(login, auth, record, VORI_SAVED_INITIATOR);
  return 0;
}

int VORI_set_target_loginopts_prop(vori_replay_key tgt_loginopts_prop[], node* lhba) {
  const char* fn = "VORI_set_target_loginopts_prop";
  if (lhba == nullptr || tgt_loginopts_prop == nullptr) return 1;
  const std::vector<std::string> key = KeyOf(tgt_loginopts_prop);
  const auto lines = vori_saved::SavedLines(VORI_SAVED_TARGETS);
  if (!lines) return 1;
  // Counts equal lines by their full text, so that exactly as many are removed as were judged
  // unusable. Two identical lines with port "0" give 2; a third added by another writer in the
  // meantime stays.
  std::map<std::string, int> dropped;
  int result = 0;
  for (const std::string& l : *lines) {
    const Fields f = vori_saved::SplitFields(l);
    if (!Leads(f, key)) continue;
    // This replay fills the tree and does not log in, so the login texts are not checked.
    const VoriSavedLineUse use = vori_saved_target_line_use(f, false);
    if (use == VoriSavedLineUse::kDrop) {
      ++dropped[l];
      continue;
    }
    if (use == VoriSavedLineUse::kSkip) {
      LogSkipped(fn, key);
      continue;
    }
    if (!OptionsFit(lhba, f, VORI_SAVED_TARGETS, fn)) continue;
    if (!ApplyTargetLine(lhba, f)) {
      // Leaves the loop instead of returning, so the unusable lines found so far are still removed
      // from the file.
      result = 1;
      break;
    }
  }
  if (dropped.empty()) return result;
  // Works on the lines as they are at the rewrite, not on the copy read above, so lines saved
  // since then survive.
  const int rc = vori_saved::RewriteLines(VORI_SAVED_TARGETS, false, [&](std::vector<std::string>& now) {
    std::erase_if(now, [&](const std::string& l) {
      const auto it = dropped.find(l);
      // Once the count for a text is used up, further equal lines are kept.
      if (it == dropped.end() || it->second == 0) return false;
      --it->second;
      return true;
    });
    return Edit::kWrite;
  });
  if (rc != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s cannot be rewritten.\n", fn, VORI_SAVED_TARGETS);
  // Nonzero when either the replay or the rewrite failed.
  return result | rc;
}

int VORI_set_stp_loginopts_prop(vori_replay_key stp_loginopts_prop[], node* lhba) {
  const char* fn = "VORI_set_stp_loginopts_prop";
  if (lhba == nullptr || stp_loginopts_prop == nullptr) return 1;
  const std::vector<std::string> key = KeyOf(stp_loginopts_prop);
  const auto lines = vori_saved::SavedLines(VORI_SAVED_SEND_TARGETS);
  if (!lines) return 1;
  for (const std::string& l : *lines) {
    const Fields f = vori_saved::SplitFields(l);
    // The key is tested first, so a bad option is logged only for the function being replayed.
    if (!Leads(f, key) || !OptionsFit(lhba, f, VORI_SAVED_SEND_TARGETS, fn)) continue;
    // Looked up only once a line matches: a function without saved portals does not need the
    // Discovery group.
    node* discovery = Child(lhba, "Discovery");
    node* add = internal_get_node(discovery, "AddSendTargetPortal", VORI_NODE_ACTION);
    if (add == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get AddSendTargetPortal node.\n", fn);
      return 1;
    }
    // The first portal that cannot be made ends the replay; those made before it stay.
    if (!vori_portal_from_saved_line(discovery, add, f, fn)) return 1;
  }
  return 0;
}

// Only adds to the tree; VORI_sync_targets_with_file does the removing.
int add_target_from_file(node* logical_hba) {
  const char* fn = "add_target_from_file";
  std::vector<std::string> key;
  if (!vori_saved::FunctionKey(logical_hba, &key)) return 1;
  const auto lines = vori_saved::SavedLines(VORI_SAVED_TARGETS);
  // Without readable lines there is nothing to add, which is not a failure here.
  if (!lines) return 0;
  for (const std::string& l : *lines) {
    const Fields f = vori_saved::SplitFields(l);
    if (!Leads(f, key)) continue;
    // Looked up afresh for each line because an earlier one may have made the target. Of two lines
    // for a new target, the first creates it and may log in; the second finds it and adds only its
    // portal.
    node* target = find_target(logical_hba, FieldAt(f, kTargetName).c_str());
    // An existing target is never logged in from here, so its login texts need no check.
    const bool logs_in = target == nullptr && !FieldAt(f, kTargetIsid).empty();
    if (vori_saved_target_line_use(f, logs_in) != VoriSavedLineUse::kUse) {
      LogSkipped(fn, key);
      continue;
    }
    if (!OptionsFit(logical_hba, f, VORI_SAVED_TARGETS, fn)) continue;
    if (target != nullptr ? !EnsurePortal(target, f, fn) : !NewTargetFromLine(logical_hba, f, fn)) return 1;
  }
  return 0;
}

int VORI_sync_targets_with_file(node* logical_hba) {
  const char* fn = "VORI_sync_targets_with_file";
  std::vector<std::string> key;
  if (!vori_saved::FunctionKey(logical_hba, &key)) return 1;
  // Tells a missing file from an unreadable one: without a file the tree is left as it is and the
  // result is 0, while a failed read below gives 1. Treating a missing file as empty would remove
  // every target.
  std::FILE* probe = VORI_file_open(VORI_SAVED_TARGETS, "r");
  if (probe == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:There is no savetgt file to opend. So returning success.\n", fn);
    return 0;
  }
  VORI_file_close(probe);
  const auto lines = vori_saved::SavedLines(VORI_SAVED_TARGETS);
  if (!lines) return 1;
  // Split once here, as each target and each portal is compared with all records.
  std::vector<Fields> records;
  for (const std::string& l : *lines) records.push_back(vori_saved::SplitFields(l));
  // True when some record begins with the fields in `want`.
  const auto held = [&records](const std::vector<std::string>& want) {
    return std::any_of(records.begin(), records.end(), [&want](const Fields& f) { return Leads(f, want); });
  };
  // Collected first and deleted after the walk, because vori_next_instance needs the current node
  // to find the next one.
  std::vector<node*> gone;
  for (node* t = get_first_instance(logical_hba, "Target"); t != nullptr; t = vori_next_instance(t)) {
    char name[VORI_VALUE_SIZE] = {};
    if (!Stored(t, "TargetISCSIName", name)) return 1;
    // The function key and the name make four fields; a portal's address and port below extend
    // them to six, matching the order of a savetgt.txt record.
    std::vector<std::string> want = key;
    want.emplace_back(name);
    // No line names this target, so it goes as a whole and its portals are not looked at one by
    // one.
    if (!held(want)) {
      gone.push_back(t);
      continue;
    }
    // The same two-step removal as for the targets, for portals whose address and port no line of
    // this target holds.
    std::vector<node*> portals;
    for (node* p = get_first_instance(t, "TargetPortal"); p != nullptr; p = vori_next_instance(p)) {
      std::vector<std::string> at = want;
      at.push_back(StoredText(p, "TargetIPAddress"));
      at.push_back(StoredText(p, "TargetPortNumber"));
      if (!held(at)) portals.push_back(p);
    }
    for (node* p : portals) vori_delete_with_handles(p);
  }
  // Reached only when every target's name could be read; a failed read returns earlier and no
  // target is removed.
  for (node* t : gone) vori_delete_with_handles(t);
  return 0;
}

int VORI_refresh_backend_client_iscsi_targets() {
  node* root = hm_get_root(vori_current_hierarchy);
  // Visits each LogicalHBA of each function of each adapter; the port number comes from the
  // physical HBA above it.
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg))
    for (node* phba = get_first_instance(vg, "iSCSIPhysicalHBA"); phba != nullptr; phba = vori_next_instance(phba))
      for (node* lhba = get_first_instance(phba, "LogicalHBA"); lhba != nullptr; lhba = vori_next_instance(lhba))
        refresh_eto(lhba, static_cast<std::uint32_t>(InstanceOf(lhba)), get_phba_port_number(phba));
  return 0;
}

namespace {
// Registers the refresh as a host step while the program loads; the lambda returns a value only so
// that a constant can hold it.
[[maybe_unused]] const bool kRegisteredAtLoad = [] {
  vori_register_host_step(VoriHostStep::kRefreshIscsiTargets, ClientAttachStep);
  return true;
}();
}  // namespace
