/* The saved iSCSI files (saved_files.h): reading, appending, field
 * updates, removals, the option readers and the start-up check. */
#include "backend/iscsi/saved/saved_files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/saved/saved_options.h"
#include "backend/linux/backend_linux.h"
#include "backend/linux/line_file.h"
#include "port/clock.h"
#include "backend/command/startup_steps.h"
#include "vori/core/debug.h"
#include "vori/core/validate.h"

using namespace vori_iscsi;
using namespace vori_saved;

namespace {

constexpr mode_t kSavedMode = 0600;
/* Bytes the start-up check reads at a time, the line feed and NUL included. */
constexpr int kCheckPiece = 1024;

bool Equal(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

/* Field `i` (1-based) of `fields`, the empty text past the line's end. */
const std::string& FieldAt(const std::vector<std::string>& fields, std::size_t i) {
  static const std::string kEmpty;
  return i >= 1 && i <= fields.size() ? fields[i - 1] : kEmpty;
}

/* Fields 1..want.size() equal `want` (in any case unless `exact`). */
bool Selects(const std::vector<std::string>& fields, const std::vector<std::string>& want, bool exact = false) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string& f = FieldAt(fields, i + 1);
    if (exact ? f != want[i] : !Equal(f, want[i])) return false;
  }
  return true;
}

/* The bytes of `fp` from its start; nullopt when it cannot be read. */
std::optional<std::string> ReadAll(std::FILE* fp) {
  if (fp == nullptr || std::fseek(fp, 0, SEEK_SET) != 0) return std::nullopt;
  std::string data;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, fp)) > 0;) data.append(chunk, n);
  if (std::ferror(fp)) return std::nullopt;
  return data;
}

/* The lines of `data` (a last line without line feed counts); false when
 * one is empty. */
bool SplitLines(const std::string& data, std::vector<std::string>* lines) {
  std::size_t start = 0;
  while (start < data.size()) {
    const std::size_t end = data.find('\n', start);
    const std::size_t stop = end == std::string::npos ? data.size() : end;
    if (stop == start) return false;
    lines->emplace_back(data, start, stop - start);
    start = stop + 1;
  }
  return true;
}

/* The lines of saved file `path`; nullopt when it cannot be opened or read,
 * or holds an empty line. */
std::optional<std::vector<std::string>> ReadSavedLines(const char* path) {
  std::FILE* in = VORI_file_open(path, "r");
  if (in == nullptr) return std::nullopt;
  std::optional<std::string> data = ReadAll(in);
  VORI_file_close(in);
  std::vector<std::string> lines;
  if (!data || !SplitLines(*data, &lines)) return std::nullopt;
  return lines;
}

/* The writers of the saved files, in this process. */
std::mutex& WritersMutex() {
  static std::mutex mu;
  return mu;
}

/* The option fields of a file's record. */
int OptionField(const SavedOption& o, const char* path) {
  if (std::strcmp(path, VORI_SAVED_TARGETS) == 0) return o.target_field;
  if (std::strcmp(path, VORI_SAVED_SEND_TARGETS) == 0) return o.stp_field;
  return o.initiator_field;
}

/* Sets the option properties of `login` and `auth` from `fields`. */
void SetOptions(node* login, node* auth, const std::vector<std::string>& fields, const char* path,
                bool with_levels = true) {
  for (const SavedOption& o : kSavedOptions) {
    if (!with_levels && o.empty_is_prohibited) continue;
    std::string text = FieldAt(fields, OptionField(o, path));
    if (text.empty() && o.empty_is_prohibited) text = "Prohibited";
    Put(o.in_authentication ? auth : login, o.name, text);
  }
}

/* The option `prop_name`; nullptr for one outside the table. */
const SavedOption* OptionNamed(const char* prop_name) {
  for (const SavedOption& o : kSavedOptions)
    if (prop_name != nullptr && strcasecmp(o.name, prop_name) == 0) return &o;
  return nullptr;
}

using Selector = std::function<bool(const std::vector<std::string>&)>;

/* Rewrites the option fields `values` names of the lines `select` picks,
 * all in one rewrite. */
int UpdateFields(const char* path, const Selector& select, const std::vector<vori_saved::OptionValue>& values) {
  const std::size_t count = path == VORI_SAVED_TARGETS      ? VORI_TARGET_FIELDS
                            : path == VORI_SAVED_SEND_TARGETS ? VORI_STP_FIELDS
                                                              : VORI_INITIATOR_FIELDS;
  return RewriteLines(path, false, [&](std::vector<std::string>& lines) {
    for (std::string& line : lines) {
      std::vector<std::string> fields = SplitFields(line);
      if (!select(fields)) continue;
      if (fields.size() < count) fields.resize(count);
      for (const auto& [name, value] : values)
        if (const SavedOption* option = OptionNamed(name.c_str())) fields[OptionField(*option, path) - 1] = value;
      if (path == VORI_SAVED_TARGETS) fields[VORI_TARGET_FIELDS - 1] = "True";
      if (!JoinFields(fields, &line)) return Edit::kFail;
    }
    return Edit::kWrite;
  });
}

/* Rewrites field `prop_name` of the lines `select` picks. */
int UpdateField(const char* path, const Selector& select, const char* prop_name, const char* value) {
  if (value == nullptr) return 1;
  return UpdateFields(path, select, {{prop_name != nullptr ? prop_name : "", value}});
}

/* The TargetISCSIName of `target`; false when it cannot be read. */
bool TargetName(node* target, std::string* name) {
  char value[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target, "TargetISCSIName", value)) return false;
  *name = value;
  return true;
}

/* The target configuration lines of `key` + `name`. */
auto ConfigurationLine(std::vector<std::string> key, const std::string& name) {
  key.push_back(name);
  return [key](const std::vector<std::string>& f) { return Selects(f, key) && FieldAt(f, 7).empty(); };
}

}  // namespace

namespace vori_saved {
bool ReadOptions(node* login, std::vector<std::string>* out) {
  node* auth = Child(login, "Authentication");
  if (login == nullptr || auth == nullptr) return false;
  out->clear();
  for (const SavedOption& o : kSavedOptions) {
    char value[VORI_VALUE_SIZE] = {};
    node* group = o.in_authentication ? auth : login;
    if (!(o.secret ? vori_props::Read(group, o.name, value) && Stored(group, o.name, value)
                   : vori_props::Read(group, o.name, value)))
      return false;
    out->push_back(value);
  }
  return true;
}

std::optional<std::vector<std::string>> SavedLines(const char* path) { return ReadSavedLines(path); }
bool OptionTextsFit(node* login, const std::vector<std::string>& fields, const char* path) {
  node* auth = Child(login, "Authentication");
  if (login == nullptr || auth == nullptr) return false;
  for (const SavedOption& o : kSavedOptions) {
    const node* p = internal_get_node(o.in_authentication ? auth : login, o.name, VORI_NODE_PROPERTY);
    if (p == nullptr || p->u.prop == nullptr || p->u.prop->datatype != VORI_DATATYPE_LIST) continue;
    const std::string& text = FieldAt(fields, OptionField(o, path));
    if (text.empty() && o.empty_is_prohibited) continue;
    char value[VORI_VALUE_SIZE] = {};
    if (text.size() >= sizeof value) return false;
    std::memcpy(value, text.data(), text.size());
    if (vori_validate(value, p->u.prop->list, VORI_DATATYPE_LIST, static_cast<std::int32_t>(p->u.prop->minval),
                      static_cast<std::int32_t>(p->u.prop->maxval)) != VORI_STATUS_SUCCESS)
      return false;
  }
  return true;
}
bool FindOptionGroups(node* owner, const char* group, OptionGroups* g) {
  g->login = Child(owner, group);
  g->auth = Child(g->login, "Authentication");
  return g->login != nullptr && g->auth != nullptr;
}
void ApplyOptions(node* login, node* auth, const std::vector<std::string>& fields, const char* path,
                  bool with_levels) {
  SetOptions(login, auth, fields, path, with_levels);
}
}  // namespace vori_saved

namespace {

/* A SavedTargetRecord. `options` in the table's order. */
std::vector<std::string> TargetRecord(const std::vector<std::string>& key, const std::string& name,
                                      const std::string& ip, const std::string& port, const std::string& isid,
                                      const std::string& initiator, const std::vector<std::string>& options,
                                      const std::string& type, const std::string& persistent) {
  std::vector<std::string> f(key);
  f.insert(f.end(), {name, ip, port, isid, initiator});
  f.resize(VORI_TARGET_FIELDS);
  for (std::size_t i = 0; i < kSavedOptions.size(); ++i) f[kSavedOptions[i].target_field - 1] = options[i];
  f[17] = type;
  f[VORI_TARGET_FIELDS - 1] = persistent;
  return f;
}

/* Appends `fields` unless a line `exists` picks is there. */
int AppendUnless(const std::vector<std::string>& fields,
                 const std::function<bool(const std::vector<std::string>&)>& exists, const char* fn) {
  std::string line;
  if (!JoinFields(fields, &line)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:a value cannot be stored in %s.\n", fn, VORI_SAVED_TARGETS);
    return 1;
  }
  bool duplicate = false;
  const int rc = RewriteLines(VORI_SAVED_TARGETS, true, [&](std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (exists(SplitFields(l))) {
        duplicate = true;
        return Edit::kKeep;
      }
    lines.push_back(line);
    return Edit::kWrite;
  });
  if (duplicate) pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:found duplicate_target\n", fn);
  return rc;
}

node* LogicalHbaAbove(node* n) {
  while (n != nullptr && !IsNamed(n, "LogicalHBA")) n = n->parent;
  return n;
}

}  // namespace

namespace vori_saved {

int RewriteLines(const char* path, bool create, const std::function<Edit(std::vector<std::string>&)>& edit) {
  const char* fn = "RewriteLines";
  VoriWritersLock lock(WritersMutex(), VORI_SAVED_LOCK);
  if (!lock.Held()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to acquire file lock for %s.\n", fn, path);
    return 1;
  }
  std::vector<std::string> lines;
  if (std::FILE* probe = VORI_file_open(path, "r")) {
    VORI_file_close(probe);
    std::optional<std::vector<std::string>> read = ReadSavedLines(path);
    if (!read) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s cannot be read or holds an empty line.\n", fn, path);
      return 1;
    }
    lines = std::move(*read);
  } else if (!create) {
    return 1;
  }
  const Edit what = edit(lines);
  if (what == Edit::kFail) return 1;
  if (what == Edit::kKeep) return 0;
  const bool written = vori_replace_lines(path, kSavedMode, lines);
  if (!lock.Release()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to release file lock for %s.\n", fn, path);
    return 1;
  }
  if (!written) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s cannot be replaced.\n", fn, path);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:%s holds %zu lines.\n", fn, path, lines.size());
  return written ? 0 : 1;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.emplace_back(line, start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

bool JoinFields(const std::vector<std::string>& fields, std::string* line) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].find_first_of(",\r\n") != std::string::npos) return false;
    if (i != 0) out.push_back(',');
    out += fields[i];
  }
  if (out.size() > VORI_SAVED_LINE_MAX) return false;
  *line = std::move(out);
  return true;
}

bool FunctionKey(node* n, std::vector<std::string>* key) {
  node* lhba = LogicalHbaAbove(n);
  node* phba = lhba != nullptr ? lhba->parent : nullptr;
  node* vg = phba != nullptr ? phba->parent : nullptr;
  if (!IsNamed(phba, "iSCSIPhysicalHBA") || !IsNamed(vg, "Vortigen")) return false;
  *key = {"Vortigen" + std::to_string(InstanceOf(vg)), "iSCSIPhysicalHBA" + std::to_string(InstanceOf(phba)),
          "LogicalHBA" + std::to_string(InstanceOf(lhba))};
  return true;
}

std::vector<std::string> DefaultInitiatorRecord(const std::vector<std::string>& key) {
  std::vector<std::string> f(key);
  f.resize(VORI_INITIATOR_FIELDS);
  for (const SavedOption& o : kSavedOptions) f[o.initiator_field - 1] = o.default_text;
  return f;
}

}  // namespace vori_saved

char* VORI_get_file_data(FILE* fp, int* size, int* line_count) {
  const char* fn = "VORI_get_file_data";
  if (fp == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid file pointer.\n", fn);
    return nullptr;
  }
  std::optional<std::string> data = ReadAll(fp);
  if (!data || data->empty()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:File Size is Zero.\n", fn);
    return nullptr;
  }
  char* buffer = static_cast<char*>(vori_dmalloc(data->size() + 1));
  if (buffer == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed allocate memory.\n", fn);
    return nullptr;
  }
  std::memcpy(buffer, data->data(), data->size());
  buffer[data->size()] = '\0';
  if (size != nullptr) *size = static_cast<int>(data->size());
  if (line_count != nullptr) *line_count = static_cast<int>(std::count(data->begin(), data->end(), '\n'));
  return buffer;
}

int VORI_get_iscsi_data_from_file(char* str, char key[][256], char fields[][256], int line_token_count, int count) {
  if (str == nullptr) return 1;
  const std::vector<std::string> split = SplitFields(str);
  for (int i = 1; i <= count; ++i)
    if (key == nullptr || strcasecmp(FieldAt(split, i).c_str(), key[i - 1]) != 0) return 1;
  for (int i = 1; fields != nullptr && i <= line_token_count && i <= static_cast<int>(split.size()); ++i)
    std::snprintf(fields[i - 1], 256, "%.255s", split[i - 1].c_str());
  return 0;
}

int VORI_add_target_into_file(node* lhba_node, node* target_node, const char* target_name, const char* ipaddress,
                              const char* port_num, node* /*stp*/, const char* tgt_persistent) {
  const char* fn = "VORI_add_target_into_file";
  std::vector<std::string> key;
  if (target_name == nullptr || ipaddress == nullptr || port_num == nullptr || !FunctionKey(target_node, &key))
    return 1;
  std::vector<std::string> portal(key);
  portal.insert(portal.end(), {target_name, ipaddress, port_num});
  /* Step 1 alone: a duplicate leaves the target's options as they are. */
  bool duplicate = false;
  if (std::optional<std::vector<std::string>> lines = ReadSavedLines(VORI_SAVED_TARGETS))
    for (const std::string& l : *lines) duplicate |= Selects(SplitFields(l), portal, true);
  if (duplicate) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:found duplicate_target\n", fn);
    return 0;
  }
  char initiator[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {};
  std::vector<std::string> options;
  node* intr = Child(lhba_node, "InitiatorLoginOptions");
  if (!vori_props::Read(Child(lhba_node, "InitiatoriSCSIName"), "InitiatoriSCSIName", initiator) ||
      !vori_props::Read(target_node, "TargetType", type) || !ReadOptions(intr, &options))
    return 1;
  const std::vector<std::string> record = TargetRecord(key, target_name, ipaddress, port_num, "", initiator,
                                                       options, type, tgt_persistent != nullptr ? tgt_persistent : "");
  if (AppendUnless(record, [&](const std::vector<std::string>& f) { return Selects(f, portal, true); }, fn) != 0)
    return 1;
  node* login = Child(target_node, "TargetLoginOptions");
  node* auth = Child(login, "Authentication");
  if (login == nullptr || auth == nullptr) return 1;
  for (std::size_t i = 0; i < kSavedOptions.size(); ++i)
    Put(kSavedOptions[i].in_authentication ? auth : login, kSavedOptions[i].name, options[i]);
  return 0;
}

int VORI_update_tgt_entry(node* lhba_node, node* target_node, const char* ipaddress, const char* port,
                          unsigned isid_qualifier, const char* tgt_persistent) {
  std::vector<std::string> key;
  if (ipaddress == nullptr || port == nullptr || !FunctionKey(target_node, &key)) return 1;
  char initiator[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {};
  std::string name;
  std::vector<std::string> options;
  if (!vori_props::Read(Child(lhba_node, "InitiatoriSCSIName"), "InitiatoriSCSIName", initiator) ||
      !TargetName(target_node, &name) || !vori_props::Read(target_node, "TargetType", type) ||
      !ReadOptions(Child(target_node, "TargetLoginOptions"), &options))
    return 1;
  const std::string isid = std::to_string(isid_qualifier);
  std::vector<std::string> login(key);
  login.insert(login.end(), {name, ipaddress, port, isid});
  const std::vector<std::string> record = TargetRecord(key, name, ipaddress, port, isid, initiator, options, type,
                                                       tgt_persistent != nullptr ? tgt_persistent : "");
  return AppendUnless(record, [&](const std::vector<std::string>& f) { return Selects(f, login); },
                      "VORI_update_tgt_entry");
}

int VORI_set_target_loginoptions(node* target, node* /*target_loginoptions*/, node* /*auth_node*/,
                                 const char* prop_name, const char* value) {
  std::vector<std::string> key;
  std::string name;
  if (!FunctionKey(target, &key) || !TargetName(target, &name)) return 1;
  return UpdateField(VORI_SAVED_TARGETS, ConfigurationLine(key, name), prop_name, value);
}

int VORI_set_initiator_loginoptions(node* logical_hba, node* /*intr_loginoptions*/, node* /*auth_node*/,
                                    const char* prop_name, const char* value) {
  std::vector<std::string> key;
  if (!FunctionKey(logical_hba, &key)) return 1;
  return UpdateField(
      VORI_SAVED_INITIATOR, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, prop_name, value);
}

namespace {
/* Key, IPAddress and PortNumber of a send-target portal. */
bool PortalKey(node* stp, std::vector<std::string>* key) {
  char ip[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {};
  if (!FunctionKey(stp, key) || !vori_props::Read(stp, "IPAddress", ip) || !vori_props::Read(stp, "PortNumber", port))
    return false;
  key->insert(key->end(), {ip, port});
  return true;
}
}  // namespace

int VORI_set_stploginoptions(node* send_target_portal, node* /*sendtarget_loginoptions*/, node* /*auth_node*/,
                             const char* prop_name, const char* value) {
  std::vector<std::string> key;
  if (!PortalKey(send_target_portal, &key)) return 1;
  return UpdateField(
      VORI_SAVED_SEND_TARGETS, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, prop_name,
      value);
}

int VORI_set_login_option_fields(node* owner, const std::vector<vori_saved::OptionValue>& values,
                                 bool with_logins) {
  std::vector<std::string> key;
  if (IsNamed(owner, "Target")) {
    std::string name;
    if (!FunctionKey(owner, &key) || !TargetName(owner, &name)) return 1;
    if (!with_logins) return UpdateFields(VORI_SAVED_TARGETS, ConfigurationLine(key, name), values);
    key.push_back(name);
    return UpdateFields(
        VORI_SAVED_TARGETS, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, values);
  }
  if (IsNamed(owner, "SendTargetPortal")) {
    if (!PortalKey(owner, &key)) return 1;
    return UpdateFields(
        VORI_SAVED_SEND_TARGETS, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, values);
  }
  if (IsNamed(owner, "LogicalHBA")) {
    if (!FunctionKey(owner, &key)) return 1;
    return UpdateFields(
        VORI_SAVED_INITIATOR, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, values);
  }
  return 1;
}

int VORI_set_persistent_login_fields(node* target, const char* ipaddress, const char* port,
                                     unsigned isid_qualifier) {
  std::vector<std::string> key, options;
  std::string name;
  if (ipaddress == nullptr || port == nullptr || !FunctionKey(target, &key) || !TargetName(target, &name) ||
      !ReadOptions(Child(target, "TargetLoginOptions"), &options))
    return 1;
  key.insert(key.end(), {name, ipaddress, port, std::to_string(isid_qualifier)});
  std::vector<vori_saved::OptionValue> values;
  for (std::size_t i = 0; i < kSavedOptions.size(); ++i) values.emplace_back(kSavedOptions[i].name, options[i]);
  return UpdateFields(
      VORI_SAVED_TARGETS, [&key](const std::vector<std::string>& f) { return Selects(f, key); }, values);
}

int VORI_remove_entry_from_file(node* lhba_node, const char* target_name, const char* ipaddress,
                                const char* port_num, unsigned isid, int file_type) {
  std::vector<std::string> key;
  if (!FunctionKey(lhba_node, &key)) return 1;
  const char* path = file_type == VORI_REMOVE_STP ? VORI_SAVED_SEND_TARGETS : VORI_SAVED_TARGETS;
  if (file_type == VORI_REMOVE_TARGET || file_type == VORI_REMOVE_STP) {
    if (ipaddress == nullptr || port_num == nullptr || (file_type == VORI_REMOVE_TARGET && target_name == nullptr))
      return 1;
    if (file_type == VORI_REMOVE_TARGET) key.push_back(target_name);
    key.insert(key.end(), {ipaddress, port_num});
    if (file_type == VORI_REMOVE_TARGET && isid != VORI_ANY_ISID) key.push_back(std::to_string(isid));
  } else if (file_type != VORI_REMOVE_FUNCTION) {
    return 1;
  }
  return RewriteLines(path, false, [&key](std::vector<std::string>& lines) {
    std::erase_if(lines, [&key](const std::string& l) { return Selects(SplitFields(l), key); });
    return Edit::kWrite;
  });
}

int VORI_get_target_loginoptions(node* target, node* target_loginoptions, node* auth_node, const char* /*prop*/) {
  std::vector<std::string> key;
  std::string name;
  if (!TargetName(target, &name) || !FunctionKey(target, &key)) return 1;
  std::optional<std::vector<std::string>> lines = ReadSavedLines(VORI_SAVED_TARGETS);
  if (!lines) return 0;
  const auto selected = ConfigurationLine(key, name);
  for (const std::string& l : *lines) {
    const std::vector<std::string> fields = SplitFields(l);
    if (!selected(fields)) continue;
    SetOptions(target_loginoptions, auth_node, fields, VORI_SAVED_TARGETS);
    break;
  }
  return 0;
}

int VORI_get_initiator_loginoptions(node* logical_hba, node* intr_loginoptions, node* auth_node,
                                    const char* /*prop*/) {
  std::vector<std::string> key;
  if (!FunctionKey(logical_hba, &key)) return 1;
  std::optional<std::vector<std::string>> lines = ReadSavedLines(VORI_SAVED_INITIATOR);
  if (!lines) return 1;
  for (const std::string& l : *lines) {
    const std::vector<std::string> fields = SplitFields(l);
    if (Selects(fields, key)) SetOptions(intr_loginoptions, auth_node, fields, VORI_SAVED_INITIATOR);
  }
  return 0;
}

int VORI_get_stploginoptions(node* send_target_portal, node* sendtarget_loginoptions, node* auth_node,
                             const char* /*prop*/) {
  std::vector<std::string> key;
  if (!PortalKey(send_target_portal, &key)) return 1;
  std::FILE* in = VORI_file_open(VORI_SAVED_SEND_TARGETS, "r");
  if (in == nullptr) return 1;
  VORI_file_close(in);
  std::optional<std::vector<std::string>> lines = ReadSavedLines(VORI_SAVED_SEND_TARGETS);
  for (const std::string& l : lines ? *lines : std::vector<std::string>{}) {
    const std::vector<std::string> fields = SplitFields(l);
    if (!Selects(fields, key)) continue;
    SetOptions(sendtarget_loginoptions, auth_node, fields, VORI_SAVED_SEND_TARGETS);
    break;
  }
  return 0;
}

int get_target_type(node* target) {
  std::vector<std::string> key;
  std::string name;
  if (!TargetName(target, &name) || !FunctionKey(target, &key)) return 1;
  key.push_back(name);
  std::optional<std::vector<std::string>> lines = ReadSavedLines(VORI_SAVED_TARGETS);
  for (const std::string& l : lines ? *lines : std::vector<std::string>{}) {
    const std::vector<std::string> fields = SplitFields(l);
    if (!Selects(fields, key)) continue;
    Put(target, "TargetType", FieldAt(fields, 18).substr(0, 34));
    break;
  }
  return 0;
}

namespace {

/* True when a line of `path` read as the start-up check reads it passes. */
bool LinePasses(std::string_view line, int commas_wanted, int* commas) {
  *commas = static_cast<int>(std::count(line.begin(), line.end(), ','));
  if (*commas != commas_wanted) return false;
  static constexpr const char* kWords[] = {"Vortigen", "iSCSIPhysicalHBA", "LogicalHBA"};
  std::size_t word = 0;
  std::size_t start = 0;
  while (word < 3 && start <= line.size()) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    const std::string_view field = line.substr(start, comma - start);
    start = comma + 1;
    if (field.empty()) continue;
    if (field.find(kWords[word]) == std::string_view::npos) return false;
    ++word;
  }
  return word == 3;
}

/* Gives a damaged saved file a name of its own beside it, "<name>.damaged-"
 * and the local time (a counter added when that name is taken), owner-only,
 * so that what it held stays for its owner to mend. The name is made with
 * link(), which never replaces a file there. Return: the new name; "" when
 * the file could not be moved. */
std::string MoveAside(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, kSavedMode) == 0;
  ::close(fd);
  if (!regular) return "";
  const std::time_t now = port::Now();
  std::tm local{};
  char stamp[32] = {};
  if (localtime_r(&now, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0)
    return "";
  const std::string base = std::string(path) + ".damaged-" + stamp;
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    const std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
    if (::link(path, aside.c_str()) == 0) {
      ::unlink(path);
      return aside;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

void CheckFile(const char* path, int commas_wanted) {
  std::FILE* in = VORI_file_open(path, "r");
  if (in == nullptr) return;
  char piece[kCheckPiece];
  bool corrupted = false;
  int commas = 0;
  while (!corrupted && std::fgets(piece, sizeof piece, in) != nullptr) {
    std::string_view line(piece);
    if (!line.empty()) line.remove_suffix(1);
    corrupted = !LinePasses(line, commas_wanted, &commas);
  }
  VORI_file_close(in);
  if (!corrupted) return;
  const std::string aside = MoveAside(path);
  if (!aside.empty()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:tokens = %d, %s corrupted. So moving it to %s.\n",
           "VORI_check_for_corrupted_database", commas, path, aside.c_str());
    return;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:tokens = %d, %s corrupted. So deleting it.\n",
         "VORI_check_for_corrupted_database", commas, path);
  VORI_delete_file(path);
}

void CorruptedDatabaseStep() { VORI_check_for_corrupted_database(); }

[[maybe_unused]] const bool kRegisteredAtLoad =
    vori_register_host_step(VoriHostStep::kCorruptedDatabaseCheck, CorruptedDatabaseStep) == nullptr;

}  // namespace

int VORI_check_for_corrupted_database() {
  CheckFile(VORI_SAVED_TARGETS, VORI_TARGET_FIELDS - 1);
  CheckFile(VORI_SAVED_SEND_TARGETS, VORI_STP_FIELDS - 1);
  CheckFile(VORI_SAVED_INITIATOR, VORI_INITIATOR_FIELDS - 1);
  return 0;
}
