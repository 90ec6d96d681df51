/*
 * Persistence lines and tree walks: full paths, the look-up by path, the
 * line reader, and the writer and reader of GROUP, PROPERTY and SYMLINK
 * lines.
 *
 * A line is outside text when it is read back: the reader replays only
 * actions that build groups, checks their parameters and takes the adapter
 * lock through VORI_do_action, and sets properties through
 * VORI_set_property_val, so that a stream can do no more than a caller of
 * the API could. The writer writes a GROUP line only where the reader will
 * replay it, and the reader tells when it skipped a line. Secrets are
 * neither written nor read back, and fields are escaped so that no value
 * can start a line of its own.
 */
#include "vori/core/persist.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "vori/core/debug.h"
#include "vori/core/tree_lock.h"
#include "vori/core/validate.h"

namespace {

constexpr char kSeparator = '|';
/* The reader's first line buffer; it doubles for a longer line up to
 * kLongestLine, and a line longer than that is skipped. No line the
 * writer makes comes near it (three paths and six values). */
constexpr int kFirstLineSize = 250;
constexpr int kLongestLine = 64 * 1024;

bool IsGroup(const node* n) { return n != nullptr && n->node_type == VORI_NODE_GROUP && n->u.grp != nullptr; }

bool IsRoot(const node* n) { return n->parent == n || n->node_tag == 0; }

uint32_t PriorityOf(const node* n) {
  const persistency* p = vori_persistency_of(n);
  return p == nullptr ? 0 : p->priority;
}

/* The action that a GROUP line naming `n` replays: an action node (or a
 * link to one) whose action builds groups. What the writer saves as a
 * GROUP line and what the reader runs are decided here alike. */
const action* ReplayedAction(node* n) {
  const node* a = vori_follow_links(n);
  if (a == nullptr || a->node_type != VORI_NODE_ACTION || a->u.act == nullptr) return nullptr;
  return a->u.act->builds_groups != 0 ? a->u.act : nullptr;
}

bool SameRun(const persistency& a, const persistency& b) {
  if (a.context != b.context || a.action != b.action) return false;
  for (int i = 0; i < VORI_MAX_PARAMS; ++i)
    if (std::strncmp(a.params[i], b.params[i], VORI_VALUE_SIZE) != 0) return false;
  return true;
}

/* The group above `n` that the same run of the same action made (a
 * session's connection, made by the login that made the session), or
 * none: the nearest group above with an action record decides. */
const node* MadeWithGroupAbove(const node* n) {
  for (const node* up = n->parent; up != nullptr && IsGroup(up) && !IsRoot(up); up = up->parent) {
    const persistency& above = up->u.grp->persistency_info;
    if (above.action == nullptr) continue;
    return SameRun(above, n->u.grp->persistency_info) ? up : nullptr;
  }
  return nullptr;
}

/* ---- escaping: "%", "|", CR and LF inside a field ---- */

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case kSeparator: out += "%7C"; break;
      case '\n': out += "%0A"; break;
      case '\r': out += "%0D"; break;
      default: out += c; break;
    }
  }
  return out;
}

/* The character an escape stands for, or 0 for a "%" that starts none. */
char Escaped(const char* at) {
  static constexpr std::pair<const char*, char> kCodes[] = {{"25", '%'}, {"7C", kSeparator}, {"0A", '\n'}, {"0D", '\r'}};
  for (const auto& [code, c] : kCodes)
    if (strncasecmp(at, code, 2) == 0) return c;
  return 0;
}

void Unescape(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    const char c = *in == '%' ? Escaped(in + 1) : 0;
    if (c != 0) {
      *out++ = c;
      in += 2;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
}

std::string FullPath(const node* n) {
  char path[VORI_PATH_SIZE];
  get_full_path(n, path);
  return path;
}

/* ---- writing ---- */

/* The reader sets a value through the property's own check: a value that
 * the check refuses (an unset address read as "", a placeholder shorter
 * than the property's least length) would not come back, and is not
 * written. The check may rewrite its text, so it runs on a copy. */
bool PassesItsCheck(const property& p, const char* value) {
  char copy[VORI_VALUE_SIZE];
  std::snprintf(copy, sizeof copy, "%s", value);
  return vori_validate(copy, p.list, p.datatype, static_cast<int32_t>(p.minval), static_cast<int32_t>(p.maxval)) ==
         VORI_STATUS_SUCCESS;
}

/* Every node in the tree, to tell whether a persistence record's context
 * and action still exist without reading through their pointers. */
class LiveNodes {
 public:
  LiveNodes() {
    if (hierarchy* h = hm_find_hierarchy(vori_current_hierarchy))
      for (int32_t t = 0; t < h->max_nodes; ++t)
        if (h->node_dict[t] != nullptr) live_.insert(h->node_dict[t]);
  }
  bool Has(const node* n) const { return n != nullptr && live_.contains(n); }

 private:
  std::unordered_set<const node*> live_;
};

class Writer {
 public:
  Writer(FILE* fp, int flags) : fp_(fp), flags_(flags) {}

  /* A GROUP line is written only where the reader replays it: for a group
   * whose action still exists and builds groups, and not for one that the
   * same run made along with the group above it (that group's line makes
   * it again). A group of an action that is not replayed is saved as a
   * group without one: its values only. */
  void Node(node* n) {
    if (n->node_type == VORI_NODE_LINK) return Symlink(n);
    if (!IsGroup(n)) return;
    const persistency& p = n->u.grp->persistency_info;
    if (p.action == nullptr) return Properties(n);
    const node* above = MadeWithGroupAbove(n);
    const persistency& run = above != nullptr ? above->u.grp->persistency_info : p;
    const bool made_again = live_.Has(run.context) && live_.Has(run.action);
    if (!made_again)
      pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: the action that made %s is gone; no GROUP line\n", __func__,
             FullPath(n).c_str());
    if (made_again && ReplayedAction(run.action) == nullptr) return Properties(n);
    const bool own_line = made_again && above == nullptr;
    if (vori_is_dynamic_group(n)) {
      /* A group that cannot be made again takes its values with it. */
      if (!made_again) return;
      if (own_line) Group(n, p);
      Properties(n);
    } else {
      Properties(n);
      if (own_line) Group(n, p);
    }
  }

  /* The PROPERTY lines of `n` and of the groups below it that no action
   * made, depth first. */
  void Static(node* n) {
    if (!IsGroup(n)) return;
    if (PriorityOf(n) == 0) Properties(n);
    for (node* c = n->u.grp->next_child; c != n; c = c->next_sibling)
      if (IsGroup(c) && c->u.grp->persistency_info.action == nullptr) Static(c);
  }

 private:
  /* One line: the type, then the fields escaped. */
  void Line(const char* type, const std::vector<std::string>& fields) {
    std::string line = type;
    for (const std::string& f : fields) line += kSeparator + Escape(f);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), fp_);
  }

  /* The group, its context and its action, then the action's parameters
   * up to the last one given: an empty parameter between two given ones is
   * written as an empty field, so that none is lost (cut at the first empty
   * one, the line would replay the action without the later ones). Texts
   * past the action's parameter count are whatever its caller left there
   * and are not written. A secret parameter was kept as its mask. */
  void Group(const node* n, const persistency& p) {
    std::vector<std::string> fields = {FullPath(n), FullPath(p.context), FullPath(p.action)};
    const node* a = vori_follow_links(p.action);
    int given = a != nullptr && a->node_type == VORI_NODE_ACTION && a->u.act != nullptr
                    ? std::clamp(a->u.act->p.param_count, 0, VORI_MAX_PARAMS)
                    : 0;
    while (given > 0 && p.params[given - 1][0] == '\0') --given;
    for (int i = 0; i < given; ++i) fields.emplace_back(p.params[i], strnlen(p.params[i], VORI_VALUE_SIZE));
    Line("GROUP", fields);
  }

  void Properties(node* g) {
    for (node* c = g->u.grp->next_child; c != g; c = c->next_sibling) {
      const property* p = c->node_type == VORI_NODE_PROPERTY ? c->u.prop : nullptr;
      if (p == nullptr || (p->flag & flags_) == 0 || p->secret != 0) continue;
      char value[VORI_VALUE_SIZE] = {};
      if (VORI_get_property_val(g->node_tag, c->node_tag, value, sizeof value) != VORI_STATUS_SUCCESS) continue;
      if (!PassesItsCheck(*p, value)) continue;
      Line("PROPERTY", {FullPath(c), value});
    }
  }

  void Symlink(const node* l) {
    const node* target = l->u.symlink == nullptr ? nullptr : l->u.symlink->link_node;
    if (target == nullptr || !live_.Has(target)) return;
    Line("SYMLINK", {l->node_name, FullPath(l->parent), FullPath(target)});
  }

  FILE* fp_;
  int flags_;
  LiveNodes live_;
};

/* ---- reading ---- */

/* The fields of a line: split at the separators, then each unescaped in
 * place (which only shortens it; the next field still starts after the
 * original one). */
std::vector<char*> SplitFields(char* line) {
  std::vector<char*> fields;
  const std::size_t len = std::strlen(line);
  const int count = vori_split(line, kSeparator);
  char* at = line;
  for (int i = 0; i < count && at <= line + len; ++i) {
    char* next = at + std::strlen(at) + 1;
    Unescape(at);
    fields.push_back(at);
    at = next;
  }
  return fields;
}

/* Each replay answers true when its line was replayed, false when it was
 * skipped (a missing node, a refusal, a failed action). */
bool ReplayGroup(const std::vector<char*>& f) {
  node* context = internal_get_node_path(f[2], VORI_NODE_GROUP);
  node* act = internal_get_node_path(f[3], VORI_NODE_ACTION);
  /* "ROOT" names ROOT whatever kind is asked for, and a link may lead to a
   * group: only an action node holds an action. */
  const node* target = vori_follow_links(act);
  if (context == nullptr || target == nullptr || target->node_type != VORI_NODE_ACTION || target->u.act == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: no context or action for %s\n", __func__, f[1]);
    return false;
  }
  if (ReplayedAction(act) == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: %s builds no group; not replayed\n", __func__, f[3]);
    return false;
  }
  const action& a = *target->u.act;
  /* A parameter the line does not give, or gives empty, is absent when it
   * is optional (it was cleared so when the action ran) and empty when it
   * is mandatory; VORI_do_action then checks all of them. A secret is
   * never in a line (only its mask is): it is not given. */
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  for (int i = 0; i < VORI_MAX_PARAMS; ++i) {
    const std::size_t field = static_cast<std::size_t>(i) + 4;
    const char* given = field < f.size() && !vori_secret_param(act, i) ? f[field] : "";
    const bool mandatory = i < a.p.param_count && a.p.params[i].mandatory == 1;
    if (given[0] == '\0' && !mandatory)
      params[i][0] = static_cast<char>(VORI_PARAM_ABSENT);
    else
      std::snprintf(params[i], VORI_VALUE_SIZE, "%s", given);
  }
  if (VORI_do_action(context->node_tag, act->node_tag, params, nullptr) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: %s on %s failed\n", __func__, f[3], f[2]);
    return false;
  }
  return true;
}

bool ReplayProperty(const std::vector<char*>& f) {
  node* prop = internal_get_node_path(f[1], VORI_NODE_PROPERTY);
  const node* target = vori_follow_links(prop);
  if (target == nullptr || target->node_type != VORI_NODE_PROPERTY || target->u.prop == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: no property %s\n", __func__, f[1]);
    return false;
  }
  if (target->u.prop->secret != 0) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: %s is a secret; not restored\n", __func__, f[1]);
    return false;
  }
  const auto len = static_cast<int32_t>(strnlen(f[2], VORI_VALUE_SIZE));
  if (VORI_set_property_val(prop->parent->node_tag, prop->node_tag, f[2], len) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: %s refused\n", __func__, f[1]);
    return false;
  }
  return true;
}

bool ReplaySymlink(const std::vector<char*>& f) {
  node* parent = internal_get_node_path(f[2], VORI_NODE_GROUP);
  node* target = internal_get_node_path(f[3], VORI_NODE_GROUP);
  if (parent == nullptr || target == nullptr ||
      create_link(parent, f[1], target, nullptr, nullptr, nullptr) == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: no link %s under %s\n", __func__, f[1], f[2]);
    return false;
  }
  return true;
}

/* True when the line was replayed; an empty line says nothing and counts
 * as replayed. Lines of another type or with too few fields are skipped. */
bool Replay(char* line) {
  if (line[0] == '\0') return true;
  const std::vector<char*> f = SplitFields(line);
  if (f.empty()) return false;
  const std::string_view type = f[0];
  if (type == "GROUP" && f.size() >= 4) return ReplayGroup(f);
  if (type == "PROPERTY" && f.size() >= 3) return ReplayProperty(f);
  if (type == "SYMLINK" && f.size() >= 4) return ReplaySymlink(f);
  pdebug(VORI_AREA_CORE, VORI_LOG_WARNING, "%s: a line of another type or with too few fields skipped\n", __func__);
  return false;
}

/* Reads past the end of the current line. */
void SkipLine(FILE* fp) {
  for (int c = std::getc(fp); c != EOF && c != '\n'; c = std::getc(fp)) {
  }
}

/* Replays every line of `fp`; true when none was skipped. */
bool ReplayAll(FILE* fp) {
  std::vector<char> line(kFirstLineSize);
  bool all = true;
  for (;;) {
    const int got = vori_get_line(fp, line.data(), static_cast<int>(line.size()));
    if (got == VORI_LINE_END) break;
    if (got == VORI_LINE_TOO_LONG) {
      if (line.size() < static_cast<std::size_t>(kLongestLine)) {
        line.resize(line.size() * 2);
      } else {
        SkipLine(fp);
        all = false;
      }
      continue;
    }
    all = Replay(line.data()) && all;
    std::fill(line.begin(), line.end(), '\0');
  }
  return all;
}

}  // namespace

const persistency* vori_persistency_of(const node* n) {
  if (IsGroup(n)) return &n->u.grp->persistency_info;
  if (n != nullptr && n->node_type == VORI_NODE_LINK && n->u.symlink != nullptr) return &n->u.symlink->persistency_info;
  return nullptr;
}

/* ---- paths ---- */

int get_full_path(const node* n, char* path) {
  if (path == nullptr) return 0;
  std::vector<const node*> down;
  for (const node* p = n; p != nullptr && !IsRoot(p) && down.size() < VORI_MAX_PATH_COMPONENTS - 1; p = p->parent)
    down.push_back(p);
  std::string full = "ROOT";
  char name[VORI_NAME_SIZE];
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    vori_compare_name(*it, name);
    full += '/';
    full += name;
  }
  std::snprintf(path, VORI_PATH_SIZE, "%s", full.c_str());
  return 0;
}

node* internal_get_node_path(const char* path, int type) {
  node* n = hm_get_root(vori_current_hierarchy);
  if (path == nullptr || n == nullptr) return nullptr;
  const std::string_view rest(path);
  std::size_t at = rest.find('/');
  if (at == std::string_view::npos) return rest == "ROOT" ? n : nullptr;
  char name[VORI_NAME_SIZE];
  while (n != nullptr) {
    const std::size_t next = rest.find('/', at + 1);
    const std::string_view component = rest.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
    /* A component longer than a look-up name matches no node. */
    if (component.size() >= sizeof name) return nullptr;
    std::memcpy(name, component.data(), component.size());
    name[component.size()] = '\0';
    if (next == std::string_view::npos) return internal_get_node(n, name, type);
    n = internal_get_node(n, name, VORI_NODE_GROUP);
    at = next;
  }
  return nullptr;
}

/* ---- lines ---- */

int vori_get_line(FILE* fp, char* line, int buf_size) {
  if (fp == nullptr || line == nullptr || buf_size <= 0) return VORI_LINE_END;
  long start = std::ftell(fp);
  int n = 0;
  for (int c = std::getc(fp); c != EOF; c = std::getc(fp)) {
    if (n == buf_size - 1) {
      /* The line and its line feed need buf_size characters or more. */
      if (start >= 0 && std::fseek(fp, start, SEEK_SET) == 0) return VORI_LINE_TOO_LONG;
      /* A stream that cannot be set back (a pipe) loses the line: it is
       * skipped whole rather than read in pieces. */
      if (c != '\n') SkipLine(fp);
      n = 0;
      start = std::ftell(fp);
      continue;
    }
    if (c == '\n') {
      line[n] = '\0';
      return VORI_LINE_READ;
    }
    line[n++] = static_cast<char>(c);
  }
  return VORI_LINE_END;
}

int vori_split(char* str, char sep) {
  if (str == nullptr) return 0;
  int fields = 1;
  for (char* c = str; *c != '\0'; ++c)
    if (*c == sep) {
      *c = '\0';
      ++fields;
    }
  return fields;
}

/* ---- walks ---- */

std::vector<node*> vori_persistent_nodes() {
  std::vector<std::pair<uint32_t, node*>> made;
  if (hierarchy* h = hm_find_hierarchy(vori_current_hierarchy))
    for (int32_t t = 0; t < h->max_nodes; ++t)
      if (const uint32_t p = PriorityOf(h->node_dict[t]); p != 0) made.emplace_back(p, h->node_dict[t]);
  std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<node*> nodes;
  nodes.reserve(made.size());
  for (const auto& m : made) nodes.push_back(m.second);
  return nodes;
}

extern "C" {

/* Both walk the tree from one call to the next and run handlers and
 * actions on the way: they hold it exclusively throughout, so that no
 * rebuild frees a node they walk and no look-up reads what they change. A
 * rebuild that one of their calls found due runs once the walk is over. */
void save_node(node* n, FILE* fp, int flags) {
  if (fp == nullptr) return;
  {
    const VoriTreeWriter tree;
    Writer writer(fp, flags);
    for (node* made : vori_persistent_nodes()) writer.Node(made);
    if (n != nullptr) writer.Static(n);
  }
  std::fflush(fp);
  vori_rebuild_when_stale(__func__);
}

int restore_hm(FILE* fp) {
  if (fp == nullptr) return VORI_STATUS_SUCCESS;
  const bool all = [fp] {
    const VoriTreeWriter tree;
    return ReplayAll(fp);
  }();
  vori_rebuild_when_stale(__func__);
  return all ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

}  // extern "C"
