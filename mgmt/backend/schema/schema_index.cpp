/* The index of the schema rows: groups by path, action descriptors. */
#include "backend/schema/schema_index.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "backend/schema/handlers.h"
#include "vori/core/backend.h"

namespace {

enum RowKind { PROPERTY, ACTION, GROUP };
enum Access { RO = VORI_FLAG_READONLY, RW = VORI_FLAG_READWRITE };
enum Mandatory { NO = 0, YES = 1 };
enum Flags { SECRET = 1, BUILDS = 2 };
enum Datatype {
  STRING = VORI_DATATYPE_STRING,
  INTEGER = VORI_DATATYPE_INTEGER,
  IPADDRESS = VORI_DATATYPE_IPADDRESS,
  SUBNETMASK = VORI_DATATYPE_SUBNETMASK,
  LIST = VORI_DATATYPE_LIST
};
constexpr const char* NONE = nullptr;

struct DynamicRow {
  const char* path;
  uint16_t most;
  uint32_t buckets;
  uint32_t bytes;
  const char* refresh;
  const char* desc;
};

struct NodeRow {
  const char* path;
  RowKind kind;
  int datatype;
  int access;
  int64_t min;
  int64_t max;
  const char* list;
  const char* value;
  const char* handler;
  int flags;
  const char* desc;
};

struct ParamRow {
  const char* action;
  const char* name;
  int datatype;
  int mandatory;
  int64_t min;
  int64_t max;
  const char* list;
  const char* desc;
  int flags;
};

#define DYNAMIC(path, most, buckets, bytes, builder, refresh, desc) {path, most, buckets, bytes, refresh, desc},
#define NODE(...)
#define PARAM(...)
constexpr DynamicRow kDynamicRows[] = {
#include "backend/schema/schema_rows.inc"
};
#undef DYNAMIC
#undef NODE
#define DYNAMIC(...)
#define NODE(path, kind, datatype, access, min, max, list, value, handler, flags, desc) \
  {path, kind, datatype, access, min, max, list, value, handler, flags, desc},
constexpr NodeRow kNodeRows[] = {
#include "backend/schema/schema_rows.inc"
};
#undef NODE
#undef PARAM
#define NODE(...)
#define PARAM(action, name, datatype, mandatory, min, max, list, desc, ...) \
  {action, name, datatype, mandatory, min, max, list, desc, 0 __VA_OPT__(| __VA_ARGS__)},
constexpr ParamRow kParamRows[] = {
#include "backend/schema/schema_rows.inc"
};
#undef DYNAMIC
#undef NODE
#undef PARAM

struct GroupEntry {
  GroupSchema schema;
  std::vector<NodeSchema> children;
};

std::string_view ParentOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/* "ROOT/A/B" -> "ROOT_A_B_action". */
std::string DescriptorName(std::string_view path) {
  std::string name(path);
  for (char& c : name)
    if (c == '/') c = '_';
  return name + "_action";
}

bool Fits(const char* text, std::size_t size) { return text == nullptr || std::strlen(text) < size; }

class Index {
 public:
  Index() {
    for (const DynamicRow& r : kDynamicRows) AddDynamic(r);
    for (const NodeRow& r : kNodeRows)
      if (r.kind == GROUP) AddStatic(r);
    for (const NodeRow& r : kNodeRows) AddChild(r);
    for (const ParamRow& r : kParamRows) AddParam(r);
    for (auto& [path, entry] : groups_) entry.schema.children = entry.children;
    for (const DynamicRow& r : kDynamicRows)
      if (ParentOf(r.path) != "ROOT" && Find(ParentOf(r.path)) == nullptr) Problem(r.path, "parent is no group");
  }

  const GroupSchema* Group(std::string_view path) const {
    const GroupEntry* e = Find(path);
    return e == nullptr ? nullptr : &e->schema;
  }

  const action* Action(std::string_view descriptor) const {
    const auto it = actions_by_name_.find(descriptor);
    return it == actions_by_name_.end() ? nullptr : it->second;
  }

  const std::vector<std::string>& problems() const { return problems_; }

 private:
  GroupEntry* Find(std::string_view path) {
    const auto it = groups_.find(path);
    return it == groups_.end() ? nullptr : &it->second;
  }
  const GroupEntry* Find(std::string_view path) const { return const_cast<Index*>(this)->Find(path); }

  void Problem(std::string_view path, const char* what) {
    problems_.push_back(std::string(path) + ": " + what);
  }

  const char* Keep(std::string_view text) { return names_.emplace_back(text).c_str(); }

  /* The refresh handler named `name` ("none" for none); false when the
   * name is not registered as a group handler. */
  bool Refresh(const char* name, group_function* out) {
    *out = nullptr;
    if (std::strcmp(name, "none") == 0) return true;
    const VoriHandler* h = vori_find_handler(name);
    if (h == nullptr || h->kind != HandlerKind::kGroup) return false;
    *out = h->group;
    return true;
  }

  void AddDynamic(const DynamicRow& r) {
    GroupEntry& e = groups_[r.path];
    e.schema.name = Keep(NameOf(r.path));
    e.schema.desc = r.desc;
    e.schema.max_instance = r.most;
    e.schema.start_instance = 0;
    if (!Refresh(r.refresh, &e.schema.refresh)) Problem(r.path, "refresh handler not registered");
    if (r.most == 0 || r.bytes != (r.most + 7u) / 8u) Problem(r.path, "bucket size does not fit the instances");
  }

  void AddStatic(const NodeRow& r) {
    GroupEntry& e = groups_[r.path];
    e.schema.name = Keep(NameOf(r.path));
    e.schema.desc = r.desc;
    if (!Refresh(r.handler, &e.schema.refresh)) Problem(r.path, "refresh handler not registered");
  }

  void AddChild(const NodeRow& r) {
    GroupEntry* parent = ParentOf(r.path) == "ROOT" ? nullptr : Find(ParentOf(r.path));
    if (parent == nullptr) return Problem(r.path, "parent is no group of the schema");
    if (!Fits(r.desc, VORI_DESC_SIZE) || NameOf(r.path).size() >= VORI_NAME_SIZE)
      return Problem(r.path, "name or description too long");
    NodeSchema n;
    n.name = Keep(NameOf(r.path));
    n.desc = r.desc;
    switch (r.kind) {
      case GROUP: n.kind = SchemaKind::kGroup; n.group = &Find(r.path)->schema; break;
      case ACTION: {
        const VoriHandler* h = vori_find_handler(r.handler);
        if (h == nullptr || h->kind != HandlerKind::kAction) return Problem(r.path, "action function not registered");
        action& a = actions_.emplace_back();
        a.func = h->act;
        a.scope = 0;
        a.builds_groups = (r.flags & BUILDS) != 0 ? 1 : 0;
        actions_by_path_[r.path] = &a;
        actions_by_name_[DescriptorName(r.path)] = &a;
        n.kind = SchemaKind::kAction;
        n.act = &a;
        break;
      }
      case PROPERTY: {
        const bool cached = std::strcmp(r.handler, "cached") == 0;
        const VoriHandler* h = cached ? nullptr : vori_find_handler(r.handler);
        if (!cached && (h == nullptr || h->kind != HandlerKind::kProperty))
          return Problem(r.path, "property handler not registered");
        if (!Fits(r.list, VORI_VALUE_SIZE) || !Fits(r.value, VORI_VALUE_SIZE))
          return Problem(r.path, "list or default too long");
        n.kind = SchemaKind::kProperty;
        n.prop.datatype = static_cast<uint8_t>(r.datatype);
        n.prop.flag = r.access;
        n.prop.minval = static_cast<uint32_t>(r.min);
        n.prop.maxval = static_cast<uint32_t>(r.max);
        n.prop.list = r.list;
        n.prop.value = r.value;
        n.prop.func = cached ? handle_internal_property : h->property;
        n.prop.secret = (r.flags & SECRET) != 0;
        break;
      }
    }
    parent->children.push_back(n);
  }

  void AddParam(const ParamRow& r) {
    const auto it = actions_by_path_.find(r.action);
    if (it == actions_by_path_.end()) return Problem(r.action, "parameter of no action");
    VORI_param_info& p = it->second->p;
    if (p.param_count >= VORI_MAX_PARAMS) return Problem(r.action, "more than 6 parameters");
    if (!Fits(r.name, VORI_NAME_SIZE) || !Fits(r.desc, VORI_DESC_SIZE) || !Fits(r.list, VORI_VALUE_SIZE))
      return Problem(r.action, "parameter text too long");
    if ((r.flags & SECRET) != 0) it->second->secret_params |= static_cast<uint8_t>(1u << p.param_count);
    VORI_param& v = p.params[p.param_count++];
    v.mandatory = static_cast<uint8_t>(r.mandatory);
    std::snprintf(v.param_name, sizeof v.param_name, "%s", r.name);
    std::snprintf(v.param_desc, sizeof v.param_desc, "%s", r.desc);
    v.datatype = static_cast<uint8_t>(r.datatype);
    std::snprintf(v.list, sizeof v.list, "%s", r.list == nullptr ? "" : r.list);
    v.minval = static_cast<int32_t>(r.min);
    v.maxval = static_cast<int32_t>(r.max);
  }

  std::map<std::string, GroupEntry, std::less<>> groups_;
  std::deque<std::string> names_;
  std::deque<action> actions_; /* the static descriptors: never freed */
  std::map<std::string, action*, std::less<>> actions_by_path_;
  std::map<std::string, action*, std::less<>> actions_by_name_;
  std::vector<std::string> problems_;
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

}  // namespace

const GroupSchema* vori_schema_group(std::string_view path) { return TheIndex().Group(path); }

const action* vori_schema_action(std::string_view descriptor_name) { return TheIndex().Action(descriptor_name); }

const std::vector<std::string>& vori_schema_problems() { return TheIndex().problems(); }
