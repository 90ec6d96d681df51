/*
 * The backend services that the model core itself binds or calls: the
 * generic cached-property handler, the log level handler and its settings
 * file, property filling, and the adapter serial numbers that name the
 * adapter lock files.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/safe_file.h"
#include "port/shared_files.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/secret_mask.h"

namespace {

constexpr const char* kSettingsDir = "/scratch/Corvane";
constexpr const char* kLevelKey = "VORILogLevel ";

property* PropertyOf(node* n) {
  return n != nullptr && n->node_type == VORI_NODE_PROPERTY ? n->u.prop : nullptr;
}

constexpr mode_t kSettingsDirMode = 0755;
constexpr mode_t kSettingsFileMode = 0644;

/* The settings directory is used only when it is root's own, no link, and
 * nobody else may write to it: otherwise a file or link planted in it could
 * be read as the settings or have its mode changed. Made when missing. */
bool SettingsDirectoryUsable() { return port::MakePrivateDirectory(kSettingsDir, kSettingsDirMode); }

/* Opens the settings file for reading: -1 when it is missing, a link, or
 * not a file of root's own with one name. */
int OpenSettings() {
  if (!SettingsDirectoryUsable()) return -1;
  const int fd = open(VORI_SETTINGS_PATH, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !port::IsOwnedFile(st)) {
    close(fd);
    return -1;
  }
  return fd;
}

/* The settings file's text: two comment lines, then the key and the level
 * without a final newline. */
constexpr const char* kSettingsHeader =
    "#VORILogLevel: Control the number of messages logged to the vori2d.log file.\n"
    "#Possible values are 0 - Disabled, 1 - FATAL, 2 - CRITICAL, 3 - ERROR, 4 - WARNING, 5 - INFORMATION, "
    "6 - DEBUG.\n";

/* Sets the settings file's mode on a descriptor of the file itself. */
void SetSettingsMode() {
  const int fd = OpenSettings();
  if (fd < 0) return;
  fchmod(fd, kSettingsFileMode);
  close(fd);
}

/* The level a settings line sets: -1 when the line does not name the key,
 * -2 when it names it without a level of 0 to 6. The level is the line's
 * second blank-separated word; one that does not begin with digits reads
 * as 0. */
int LineLevel(const char* line) {
  if (std::strstr(line, kLevelKey) == nullptr) return -1;
  const char* p = line + std::strspn(line, " ");
  p += std::strcspn(p, " \n");
  p += std::strspn(p, " ");
  if (*p == '\0' || *p == '\n') return -2;
  if (std::isdigit(static_cast<unsigned char>(*p)) == 0) return 0;
  const long v = std::strtol(p, nullptr, 10);
  return v >= 0 && v <= VORI_LOG_DEBUG ? static_cast<int>(v) : -2;
}

}  // namespace

int VORI_set_debug_level() {
  if (!SettingsDirectoryUsable()) return VORI_STATUS_FAILURE;
  const int32_t level = vori_debug_level;
  const bool written = safe_file::Rewrite(VORI_SETTINGS_PATH, kSettingsFileMode, [level](FILE* out) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, "%s%s%d", kSettingsHeader, kLevelKey, static_cast<int>(level));
    return n > 0 && static_cast<std::size_t>(n) < sizeof text && std::fputs(text, out) >= 0;
  });
  return written ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

int VORI_get_debug_level() {
  const int fd = OpenSettings();
  if (fd < 0) return VORI_STATUS_FAILURE;
  FILE* f = fdopen(fd, "r");
  if (f == nullptr) {
    close(fd);
    return VORI_STATUS_FAILURE;
  }
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const int level = LineLevel(line);
    if (level >= 0) vori_debug_level = level;
    if (level == -2) VORI_set_debug_level();
  }
  std::fclose(f);
  return VORI_STATUS_SUCCESS;
}

namespace {

/* The CHAP secrets that this handler serves (a target's initiator secret,
 * a session's two secrets) answer a get with the mask, never the secret. */
bool IsSecretName(const node* n) {
  return n->node_name != nullptr &&
         (strcasecmp(n->node_name, "InitiatorSecret") == 0 || strcasecmp(n->node_name, "TargetSecret") == 0);
}

node* AdapterGroup(node* n) {
  for (node* p = n; p != nullptr && p->node_tag != 0; p = p->parent) {
    if (p->node_type == VORI_NODE_GROUP && strcasecmp(p->node_name, "Vortigen") == 0) return p;
    if (p->parent == p) break;
  }
  return nullptr;
}

}  // namespace

VORI_status_t handle_internal_property(node* n, char* value, int op) {
  property* p = PropertyOf(n);
  if (p == nullptr || value == nullptr) return VORI_STATUS_SUCCESS;
  if (op == VORI_PROP_GET)
    std::snprintf(value, VORI_VALUE_SIZE, "%s", IsSecretName(n) ? vori_secret_shown(p->val) : p->val);
  if (op == VORI_PROP_SET) std::snprintf(p->val, sizeof p->val, "%.*s", VORI_VALUE_SIZE - 1, value);
  return VORI_STATUS_SUCCESS;
}

int VORI_update_loglevel() {
  if (VORI_get_debug_level() != VORI_STATUS_SUCCESS) VORI_set_debug_level();
  SetSettingsMode();
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_VORIDebugLevel(node* n, char* value, int op) {
  property* p = PropertyOf(n);
  if (p == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_GET) {
    VORI_get_debug_level();
    std::snprintf(p->val, sizeof p->val, "%d", static_cast<int>(vori_debug_level));
    std::snprintf(value, VORI_VALUE_SIZE, "%s", p->val);
  } else if (op == VORI_PROP_SET) {
    vori_debug_level = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    VORI_set_debug_level();
    std::snprintf(p->val, sizeof p->val, "%.*s", VORI_VALUE_SIZE - 1, value);
  }
  return VORI_STATUS_SUCCESS;
}

int backend_make_persistent(node* group, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (group == nullptr || group->node_type != VORI_NODE_GROUP || group->u.grp == nullptr) return 1;
  persistency& p = group->u.grp->persistency_info;
  if (p.priority == 0) p.priority = persistency_priority++;
  p.context = context;
  p.action = action;
  vori_keep_params(&p, action, params);
  return 0;
}

int set_prop_val(node* group, const char* name, const char* fmt, ...) {
  property* p = PropertyOf(vori_follow_links(internal_get_node(group, name, VORI_NODE_PROPERTY)));
  if (p == nullptr || fmt == nullptr) return VORI_STATUS_FAILURE;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(p->val, sizeof p->val, fmt, ap);
  va_end(ap);
  return VORI_STATUS_SUCCESS;
}

namespace {

/* Without a backend of its own: the adapter group's cached SerialNumber. */
int CachedSerialNumber(node* n, char* serial) {
  node* adapter = AdapterGroup(n);
  if (adapter == nullptr || serial == nullptr) return VORI_STATUS_FAILURE;
  char text[VORI_VALUE_SIZE] = {};
  if (internal_get_property(adapter, "SerialNumber", text) != VORI_STATUS_SUCCESS || text[0] == '\0' ||
      std::strcmp(text, "N/A") == 0)
    return VORI_STATUS_FAILURE;
  text[VORI_VALUE_SIZE - 1] = '\0';
  std::memcpy(serial, text, sizeof text);
  return VORI_STATUS_SUCCESS;
}

int CachedSerialNumbers(int* count, char serials[][VORI_VALUE_SIZE]) {
  node* root = hm_get_root(vori_current_hierarchy);
  if (root == nullptr || count == nullptr || serials == nullptr) return VORI_STATUS_FAILURE;
  node* first = get_first_instance(root, "Vortigen");
  if (first == nullptr) return VORI_STATUS_FAILURE;
  for (node* v = first; v->u.grp->multi_instance->instance != -1; v = v->u.grp->multi_instance->next_instance) {
    if (*count >= VORI_MAX_ADAPTERS) break;
    if (CachedSerialNumber(v, serials[*count]) != 0) return VORI_STATUS_FAILURE;
    ++*count;
  }
  return VORI_STATUS_SUCCESS;
}

}  // namespace

int vori_asic_serial_number(node* n, char* serial) {
  const VoriBackend& backend = vori_backend();
  return backend.asic_serial_number != nullptr ? backend.asic_serial_number(n, serial) : CachedSerialNumber(n, serial);
}

int vori_enumerate_serial_numbers(int* count, char serials[][VORI_VALUE_SIZE]) {
  const VoriBackend& backend = vori_backend();
  return backend.enumerate_serial_numbers != nullptr ? backend.enumerate_serial_numbers(count, serials)
                                                     : CachedSerialNumbers(count, serials);
}
