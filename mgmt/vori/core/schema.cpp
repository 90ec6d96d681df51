/*
 * The one builder over the schema's tables, ROOT with its static
 * properties, and the start and stop of the backend.
 */
#include "vori/core/schema.h"

#include <cstdio>
#include <cstring>

#include "vori/core/backend.h"
#include "vori/core/debug.h"

node_tag_t* vori_internal_new_tags = nullptr;
int32_t new_tag_index = 0;

namespace {

constexpr int32_t kMaxNodeLimit = 226759896;
constexpr int32_t kMaxDescSize = 1696;
constexpr int32_t kMaxNameSize = 35;
constexpr int32_t kMaxParams = 6;
constexpr int32_t kMaxChildren = 1075;
constexpr int32_t kMaxInstances = 1024;

node* NewNode(int kind, const char* name, const char* desc, node* parent) {
  auto* n = static_cast<node*>(vori_dcalloc(sizeof(node)));
  if (n == nullptr) return nullptr;
  n->node_type = kind;
  n->parent = parent;
  n->node_tag = -1;
  n->node_name = vori_strdup(name);
  n->node_desc = vori_strdup(desc);
  if (n->node_name == nullptr || n->node_desc == nullptr) {
    vori_free_node(n);
    return nullptr;
  }
  return n;
}

property* NewProperty(const PropertySchema& s) {
  auto* p = static_cast<property*>(vori_dcalloc(sizeof(property)));
  if (p == nullptr) return nullptr;
  p->func = s.func != nullptr ? s.func : handle_internal_property;
  p->flag = s.flag;
  p->datatype = s.datatype;
  p->minval = s.minval;
  p->maxval = s.maxval;
  p->secret = s.secret ? 1 : 0;
  if (s.value != nullptr) std::snprintf(p->val, sizeof p->val, "%s", s.value);
  if (s.list != nullptr) std::snprintf(p->list, sizeof p->list, "%s", s.list);
  return p;
}

/* Makes one child of the schema; it still has to be added. */
node* MakeChild(const NodeSchema& c, node* parent) {
  const int kind = c.kind == SchemaKind::kProperty ? VORI_NODE_PROPERTY
                   : c.kind == SchemaKind::kAction ? VORI_NODE_ACTION
                                                   : VORI_NODE_GROUP;
  node* n = NewNode(kind, c.name, c.desc, parent);
  if (n == nullptr) return nullptr;
  switch (c.kind) {
    case SchemaKind::kProperty: n->u.prop = NewProperty(c.prop); break;
    case SchemaKind::kAction: n->u.act = c.act; break;
    case SchemaKind::kGroup: {
      auto* g = static_cast<group*>(vori_dcalloc(sizeof(group)));
      if (g != nullptr) g->group_handler = c.group == nullptr ? nullptr : c.group->refresh;
      n->u.grp = g;
      break;
    }
  }
  if (n->u.data == nullptr) {
    vori_free_node(n);
    return nullptr;
  }
  return n;
}

/* The bucket of the new instance: the instances of the dynamic groups from
 * `parent` up to ROOT as a mixed-radix number, nearest ancestor lowest. */
std::size_t BucketIndex(node* parent) {
  std::size_t bucket = 0;
  std::size_t last_max = 1;
  for (node* p = parent; p != nullptr && p->node_tag != 0; p = p->parent) {
    if (vori_is_dynamic_group(p)) {
      const multi_instance* mi = p->u.grp->multi_instance;
      bucket += static_cast<std::size_t>(mi->instance - mi->start_instance) * last_max;
      last_max *= mi->max_instance;
    }
    if (p->parent == p) break;
  }
  return bucket;
}

/* Appends the new group to the running action's new-tags list. */
bool NoteNewTag(node_tag_t tag) {
  if (vori_internal_new_tags == nullptr) return true;
  if (new_tag_index >= VORI_NEW_TAGS_SIZE) {
    std::printf("Too many groups added in this action\n");
    return false;
  }
  vori_internal_new_tags[new_tag_index++] = tag;
  if (new_tag_index < VORI_NEW_TAGS_SIZE) vori_internal_new_tags[new_tag_index] = 0;
  return true;
}

void KeepPersistence(group* g, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  g->persistency_info.context = context;
  g->persistency_info.action = action;
  vori_keep_params(&g->persistency_info, action, params);
  if (action != nullptr) g->persistency_info.priority = persistency_priority++;
}

}  // namespace

VORI_status_t vori_build_children(const GroupSchema& g, node* parent, hierarchy* h) {
  for (const NodeSchema& c : g.children) {
    node* n = MakeChild(c, parent);
    if (n == nullptr) return VORI_STATUS_FAILURE;
    if (add_node(n, h) < 0) {
      vori_free_node(n);
      return VORI_STATUS_FAILURE;
    }
    if (c.kind == SchemaKind::kGroup && c.group != nullptr &&
        vori_build_children(*c.group, n, h) != VORI_STATUS_SUCCESS)
      return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

node* vori_build_instance(const GroupSchema& g, std::span<uint8_t> buckets, node* parent_node, node* context,
                          node* action, char params[][VORI_VALUE_SIZE]) {
  hierarchy* h = hm_find_hierarchy_by_node(parent_node);
  if (h == nullptr || g.max_instance == 0) return nullptr;
  const std::size_t bucket_bytes = vori_bucket_bytes(g, 1);
  const std::size_t bucket = BucketIndex(parent_node);
  if ((bucket + 1) * bucket_bytes > buckets.size()) {
    pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s: no bucket %zu for %s\n", __func__, bucket, g.name);
    return nullptr;
  }
  uint8_t* bits = buckets.data() + bucket * bucket_bytes;
  const int free_bit = get_first_zero(bits, g.max_instance);
  if (free_bit < 0) return nullptr;

  node* n = NewNode(VORI_NODE_GROUP, g.name, g.desc, parent_node);
  auto* grp = n == nullptr ? nullptr : static_cast<group*>(vori_dcalloc(sizeof(group)));
  auto* mi = grp == nullptr ? nullptr : static_cast<multi_instance*>(vori_dcalloc(sizeof(multi_instance)));
  if (mi == nullptr) {
    vori_dfree(grp);
    vori_free_node(n);
    return nullptr;
  }
  n->u.grp = grp;
  grp->multi_instance = mi;
  mi->bitfield = bits;
  mi->max_instance = g.max_instance;
  mi->start_instance = g.start_instance;
  mi->instance = g.start_instance + free_bit;
  if (add_node(n, h) < 0) {
    vori_free_node(n);
    return nullptr;
  }
  grp->group_handler = g.refresh;
  /* The bit is set before the children exist so that a failure below, which
   * deletes the group, gives the number back. */
  set_bit(bits, g.max_instance, free_bit);
  if (vori_build_children(g, n, h) != VORI_STATUS_SUCCESS || !NoteNewTag(n->node_tag)) {
    _delete_node(n);
    return nullptr;
  }
  KeepPersistence(grp, context, action, params);
  return n;
}

/* ---- ROOT ---- */

hierarchy hierarchy_name_ = {};
node ROOT = {};
node ROOT_VORIServiceVersion = {};
node ROOT_VORIHierarchyVersion = {};
node ROOT_VORIDebugLevel = {};

namespace {

char kRootName[] = "ROOT";
char kRootDesc[] = " ";
char kServiceVersionName[] = "VORIServiceVersion";
char kServiceVersionDesc[] = "This property specifies the version number of the VoriService.";
char kHierarchyVersionName[] = "VORIHierarchyVersion";
char kHierarchyVersionDesc[] = "This property specifies the version number of the VORI hierarchy.";
char kDebugLevelName[] = "VORIDebugLevel";
char kDebugLevelDesc[] =
    "This property specifies the VORIDebugLevel. Possible values are 0 - Disabled, 1 - FATAL, 2 - CRITICAL, "
    "3 - ERROR, 4 - WARNING, 5 - INFORMATION, 6 - DEBUG. By default VORIDebugLevel is 3 - Error. If VORI or "
    "system is restarted VORIDebugLevel will be the default value.";

struct RootProperty {
  node* n;
  char* name;
  char* desc;
  PropertySchema shape;
};

RootProperty root_properties[] = {
    {&ROOT_VORIServiceVersion, kServiceVersionName, kServiceVersionDesc,
     {.datatype = VORI_DATATYPE_STRING, .flag = VORI_FLAG_READONLY, .minval = 5, .maxval = 32, .value = "0"}},
    {&ROOT_VORIHierarchyVersion, kHierarchyVersionName, kHierarchyVersionDesc,
     {.datatype = VORI_DATATYPE_STRING, .flag = VORI_FLAG_READONLY, .minval = 3, .maxval = 32, .value = "0"}},
    {&ROOT_VORIDebugLevel, kDebugLevelName, kDebugLevelDesc,
     {.datatype = VORI_DATATYPE_LIST,
      .flag = VORI_FLAG_READWRITE,
      .minval = 5,
      .maxval = 11,
      .list = "0,1,2,3,4,5,6",
      .value = "3",
      .func = handle_VORIDebugLevel}},
};

bool AddRoot() {
  ROOT = node{};
  ROOT.node_type = VORI_NODE_GROUP;
  ROOT.node_name = kRootName;
  ROOT.node_desc = kRootDesc;
  ROOT.parent = &ROOT;
  ROOT.u.grp = static_cast<group*>(vori_dcalloc(sizeof(group)));
  if (ROOT.u.grp == nullptr) return false;
  ROOT.u.grp->next_child = ROOT.u.grp->prev_child = &ROOT;
  return add_node(&ROOT, &hierarchy_name_) == 0;
}

bool AddRootProperties() {
  for (RootProperty& r : root_properties) {
    *r.n = node{};
    r.n->node_type = VORI_NODE_PROPERTY;
    r.n->node_name = r.name;
    r.n->node_desc = r.desc;
    r.n->parent = &ROOT;
    r.n->node_tag = -1;
    r.n->u.prop = NewProperty(r.shape);
    if (r.n->u.prop == nullptr) return false;
    /* A property that cannot be added stays out; the build goes on. */
    if (add_node(r.n, &hierarchy_name_) < 0) {
      vori_dfree(r.n->u.prop);
      r.n->u.prop = nullptr;
    }
  }
  return true;
}

}  // namespace

bool vori_is_static_node(const node* n) {
  if (n == &ROOT) return true;
  for (const RootProperty& r : root_properties)
    if (n == r.n) return true;
  return false;
}

VORI_status_t init_hm_data() {
  hierarchy_name_ = hierarchy{};
  hierarchy_name_.root = &ROOT;
  hierarchy_name_.name = "";
  hierarchy_name_.max_node_limit = kMaxNodeLimit;
  if (hm_setup_hierarchy(&hierarchy_name_) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  const bool built = AddRoot() && AddRootProperties();
  hierarchy_name_.vori_max_desc_size = kMaxDescSize;
  hierarchy_name_.vori_max_name_size = kMaxNameSize;
  hierarchy_name_.vori_max_params = kMaxParams;
  hierarchy_name_.vori_max_children = kMaxChildren;
  hierarchy_name_.vori_max_instances = kMaxInstances;
  if (built && vori_backend().init() == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  if (hm_find_hierarchy_by_node(&ROOT) == &hierarchy_name_) {
    _delete_node(&ROOT);
  } else {
    vori_dfree(ROOT.u.grp);
    ROOT.u.grp = nullptr;
  }
  hm_release_hierarchy(&hierarchy_name_);
  return VORI_STATUS_FAILURE;
}

void exit_hm_data() { vori_backend().exit(); }
