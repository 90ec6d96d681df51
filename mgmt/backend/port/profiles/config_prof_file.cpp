/* The configured-profile file and the handlers of the pending Protocol and
 * ProfileId (config_prof_file.h). */
#include "backend/port/profiles/config_prof_file.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "backend/adapter/controller_identity.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace cprof {
namespace {

/* Serialises the writers of this process; the lock file serialises the
 * processes (a record lock does not part two threads of one process).
 * Guards the lock file's descriptor and the file's replacement. */
std::mutex& WriterMutex() {
  static std::mutex mu;
  return mu;
}

bool Equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsRecordLine(std::string_view line) { return line.size() <= kLineLimit; }

}  // namespace

Record Record::Parse(std::string_view line) {
  Record r;
  std::size_t at = 0;
  for (std::size_t i = 0; i < kFieldCount && at <= line.size(); ++i) {
    const std::size_t end = std::min(line.find(',', at), line.size());
    r.field[i] = std::string(line.substr(at, std::min(end - at, kFieldWidth)));
    at = end + 1;
  }
  return r;
}

std::string Record::Line() const {
  std::string line = field[0];
  for (std::size_t i = 1; i < kFieldCount; ++i) line += "," + field[i];
  return line;
}

bool Record::Matches(std::string_view serial, std::string_view bus, const char* function) const {
  return Equal(field[kSerial], serial) && Equal(field[kBus], bus) &&
         (function == nullptr || Equal(field[kFunction], function));
}

bool Storable(std::string_view text) { return text.find_first_of(",\r\n") == std::string_view::npos; }

bool ReadAdapterKeys(node* vg, AdapterKeys* keys) {
  char serial[VORI_VALUE_SIZE] = {}, bus[VORI_VALUE_SIZE] = {};
  node* route = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (!Read(vg, "SerialNumber", serial) || !Read(Group(route, "PCI"), "BusNumber", bus)) return false;
  keys->serial = serial;
  keys->bus = bus;
  return true;
}

std::vector<std::string> ReadLines(bool* present, bool* whole) {
  std::vector<std::string> lines;
  std::FILE* in = VORI_file_open(kPath, "r");
  *present = in != nullptr;
  if (whole != nullptr) *whole = true;
  if (in == nullptr) return lines;
  std::string line;
  std::size_t read = 0;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (++read > kFileLimit) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "cprof:%s is larger than %zu bytes; the rest is not read.\n", kPath,
             kFileLimit);
      if (whole != nullptr) *whole = false;
      line.clear();
      break;
    }
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  VORI_file_close(in);
  return lines;
}

Rewrite::Rewrite() : lock_(WriterMutex(), kLockPath) {
  if (!lock_.Held()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "cprof:cannot open or lock %s.\n", kLockPath);
    return;
  }
  lines_ = ReadLines(&existed_, &whole_);
}

bool Rewrite::Commit() {
  if (!Locked() || !whole_) return false;
  return vori_replace_lines(kPath, kMode, lines_);
}

namespace {

/* Sets field `prop_num` of the adapter's records whose function number is
 * one of `functions` (every function when null), in one rewrite. */
SetResult SetFieldWhere(node* vg, const std::vector<std::string>* functions, const char* value, int prop_num) {
  AdapterKeys keys;
  if (value == nullptr || prop_num < 0 || prop_num >= static_cast<int>(kFieldCount) || !Storable(value) ||
      !ReadAdapterKeys(vg, &keys))
    return SetResult::kFailed;
  Rewrite file;
  if (!file.Locked()) return SetResult::kFailed;
  if (!file.Existed()) return SetResult::kNoFile;
  for (std::string& line : file.Lines()) {
    if (!IsRecordLine(line)) continue;
    Record r = Record::Parse(line);
    if (!r.Matches(keys.serial, keys.bus, nullptr)) continue;
    if (functions != nullptr && std::none_of(functions->begin(), functions->end(), [&r](const std::string& f) {
          return Equal(r.field[kFunction], f);
        }))
      continue;
    r.field[prop_num] = value;
    line = r.Line();
  }
  return file.Commit() ? SetResult::kDone : SetResult::kFailed;
}

}  // namespace

SetResult SetField(node* vg, const char* fun_num, const char* value, int flag, int prop_num) {
  if (flag == 0) return SetFieldWhere(vg, nullptr, value, prop_num);
  const std::vector<std::string> function{fun_num != nullptr ? fun_num : ""};
  return SetFieldWhere(vg, &function, value, prop_num);
}

SetResult SetFieldOfFunctions(node* vg, const std::vector<std::string>& functions, const char* value, int prop_num) {
  return SetFieldWhere(vg, &functions, value, prop_num);
}

}  // namespace cprof

using namespace cprof;
using namespace profile_common;

int VORI_compare_cprofile_data(const char* str, const char* serial_num, const char* bus_num, const char* fun_num,
                               cprofile_slots cprofile_props, int comp_flag) {
  if (str == nullptr || serial_num == nullptr || bus_num == nullptr) return 1;
  const std::string_view line = str;
  const Record r = Record::Parse(line);
  /* A field the line does not reach leaves its slot as it was. */
  const std::size_t present = std::count(line.begin(), line.end(), ',') + 1;
  for (std::size_t i = 0; i < kFieldCount && i < present; ++i)
    std::snprintf(cprofile_props[i], VORI_VALUE_SIZE, "%s", r.field[i].c_str());
  const char* function = comp_flag != 0 ? (fun_num != nullptr ? fun_num : "") : nullptr;
  return r.Matches(serial_num, bus_num, function) ? 0 : 1;
}

int VORI_get_config_prof_prop(node* vg, const char* fun_num, cprofile_slots cprofile_props, int flag) {
  AdapterKeys keys;
  if (cprofile_props == nullptr || !ReadAdapterKeys(vg, &keys)) return 1;
  bool present = false;
  const std::vector<std::string> lines = ReadLines(&present);
  if (!present) return 1;
  const char* function = flag != 0 ? (fun_num != nullptr ? fun_num : "") : nullptr;
  const Record* answer = nullptr;
  std::vector<Record> records;
  records.reserve(lines.size());
  int nic_records = 0;
  const Record* first_nic = nullptr;
  for (const std::string& line : lines) {
    if (!IsRecordLine(line)) continue;
    const Record& r = records.emplace_back(Record::Parse(line));
    if (!r.Matches(keys.serial, keys.bus, function)) continue;
    const bool nic = Equal(r.field[kProtocol], "NIC") || Equal(r.field[kProtocol], "NIC+RoCE");
    if (fun_num == nullptr || !nic || !Equal(r.field[kFunction], fun_num)) {
      answer = &r;
      break;
    }
    /* A NIC function: its second record (the "NIC+RoCE" one) wins. */
    if (++nic_records == 2) {
      answer = &r;
      break;
    }
    first_nic = &r;
  }
  if (answer == nullptr && nic_records == 1) answer = first_nic;
  if (answer == nullptr) return 1;
  for (std::size_t i = 0; i < kFieldCount; ++i)
    std::snprintf(cprofile_props[i], VORI_VALUE_SIZE, "%s", answer->field[i].c_str());
  return 0;
}

int VORI_set_config_prof_prop(node* vg, const char* fun_num, const char* value, int flag, int prop_num) {
  return SetField(vg, fun_num, value, flag, prop_num) == SetResult::kDone ? 0 : 1;
}

int VORI_delete_cfg_prof_from_file(const char* serial_num, const char* bus_num) {
  if (serial_num == nullptr || bus_num == nullptr) return 1;
  Rewrite file;
  if (!file.Locked() || !file.Existed()) return 1;
  std::erase_if(file.Lines(), [&](const std::string& line) {
    return IsRecordLine(line) && Record::Parse(line).Matches(serial_num, bus_num, nullptr);
  });
  return file.Commit() ? 0 : 1;
}

/* ---- handlers ---- */

namespace {

/* The ancestor `levels` groups above `n`, or none. */
node* Up(node* n, int levels) {
  for (int i = 0; i < levels && n != nullptr; ++i) n = n->parent;
  return n;
}

}  // namespace

VORI_status_t vori_set_pending_profile_field(node* property, node* vg, const char* fun_num, const char* value,
                                             int flag, int field) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (!Storable(value)) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value.");
    return VORI_STATUS_INVALID_VALUE;
  }
  if (SetField(vg, fun_num, value, flag, field) == SetResult::kFailed) {
    vori_set_backend_status(VORI_STATUS_CANNOT_SET);
    return VORI_STATUS_FAILURE;
  }
  return Write(property->parent, property->node_name, value);
}

VORI_status_t handle_ConfiguredProfile_Port_Function_Protocol(node* property, char* value, int op) {
  node* function = property != nullptr ? property->parent : nullptr;
  node* vg = Up(function, 4);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (NoProfiles(vg)) return AnswerText(property, value, "N/A");
  char number[VORI_VALUE_SIZE] = {};
  if (!Stored(function, "FunctionNumber", number)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_GET) {
    if (InVirtualFunction()) return RefuseInVirtualFunction(property, value);
    cprofile_slots slots = {};
    if (VORI_get_config_prof_prop(vg, number, slots, 1) == 0) Write(function, property->node_name, slots[kProtocol]);
    return Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  /* Function 0 cannot be switched off. */
  const char* protocol = strcasecmp(number, "0x0") == 0 && strcasecmp(value, "None") == 0 ? "NIC" : value;
  const VORI_status_t status = vori_set_pending_profile_field(property, vg, number, protocol, 1, kProtocol);
  /* A protocol set on a function the saved configuration has disabled
   * switches it on with the next save. */
  if (status == VORI_STATUS_SUCCESS && strcasecmp(protocol, "None") != 0) Write(function, "State", "Enabled");
  return status;
}

VORI_status_t handle_ConfiguredProfile_ProfileId(node* property, char* value, int op) {
  node* configured = property != nullptr ? property->parent : nullptr;
  node* vg = Up(configured, 2);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (NoProfiles(vg)) return AnswerText(property, value, "N/A");
  if (op == VORI_PROP_GET) {
    if (InVirtualFunction()) return RefuseInVirtualFunction(property, value);
    cprofile_slots slots = {};
    if (VORI_get_config_prof_prop(vg, nullptr, slots, 0) == 0) Write(configured, property->node_name, slots[kProfileId]);
    return Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  return vori_set_pending_profile_field(property, vg, nullptr, value, 0, kProfileId);
}
