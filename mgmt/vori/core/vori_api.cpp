/*
 * The exported VORI_* API: start and stop with the client count, the four
 * adapter calls under the adapter lock file, and the tree queries.
 */
#include "vori/vori_api.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vori/core/backend.h"
#include "vori/core/child_tags.h"
#include "vori/core/debug.h"
#include "vori/core/hm.h"
#include "vori/core/persist.h"
#include "vori/core/schema.h"
#include "vori/core/secret_mask.h"
#include "vori/core/tree_lock.h"
#include "vori/core/validate.h"
#include "vori/linux/vorid_lock.h"

namespace {

/* Clients of this process; changed and read under the start-up lock, read
 * by a rebuild after a call. */
std::atomic<int32_t> vori_client_count{0};

constexpr const char* kBusyText = "Failed to execute command because adapter is in busy state.";
/* Entries of the caller's instance array. */
constexpr int32_t kMaxInstanceArray = 1024;

bool IsGroupOrLink(const node* n) {
  return n != nullptr && (n->node_type == VORI_NODE_GROUP || n->node_type == VORI_NODE_LINK);
}

bool IsGroupRecord(const node* n) { return n != nullptr && n->node_type == VORI_NODE_GROUP && n->u.grp != nullptr; }

property* PropertyOf(const node* n) {
  return n != nullptr && n->node_type == VORI_NODE_PROPERTY ? n->u.prop : nullptr;
}

/* Holds the lock file of the converged adapter above a node for one call. */
class AdapterLock {
 public:
  AdapterLock(node* n, const char* func) {
    if (n != nullptr && vori_asic_serial_number(n, serial_) == 0 && serial_[0] != '\0') {
      if (vori_acquire_lock(serial_) != 0) {
        pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s:Failed to acquire lock.\n", func);
        vori_set_last_status(VORI_STATUS_ADAPTER_BUSY, kBusyText);
        busy_ = true;
      } else {
        held_ = true;
      }
      return;
    }
    pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "%s:Invalid serial number: Failed to acquire lock.\n", func);
  }
  ~AdapterLock() {
    if (held_) vori_release_lock(serial_);
  }
  AdapterLock(const AdapterLock&) = delete;
  AdapterLock& operator=(const AdapterLock&) = delete;
  bool busy() const { return busy_; }

 private:
  char serial_[VORI_VALUE_SIZE] = {};
  bool held_ = false;
  bool busy_ = false;
};

/* Attaches the caller's new-tags list for the run of one action. */
class NewTagsScope {
 public:
  explicit NewTagsScope(node_tag_t* tags) {
    vori_internal_new_tags = tags;
    if (tags != nullptr) tags[0] = 0;
    new_tag_index = 0;
  }
  ~NewTagsScope() { vori_internal_new_tags = nullptr; }
  NewTagsScope(const NewTagsScope&) = delete;
  NewTagsScope& operator=(const NewTagsScope&) = delete;
};


/* Sets the last status of a failed check of `val`; `name` prefixes the text
 * for an action parameter. */
void SetValidationStatus(VORI_status_t st, const char* name, int32_t min, int32_t max) {
  const char* prefix = name == nullptr ? "" : name;
  const char* sep = name == nullptr ? "" : ": ";
  switch (st) {
    case VORI_STATUS_INVALID_SIZE:
      vori_set_last_statusf(st, "%s%sNumber of characters should be from %d to %d.", prefix, sep, min, max);
      break;
    case VORI_STATUS_VALUE_OUT_OF_RANGE:
      vori_set_last_statusf(st, "%s%sValue out of range. Valid range is from %d to %d.", prefix, sep, min, max);
      break;
    default: vori_set_last_statusf(st, "%s%sInvalid value.", prefix, sep); break;
  }
}

/* Checks the parameters against the action's parameter definitions: absent
 * optional ones are cleared, the others validated in place. */
VORI_status_t CheckParams(const action& act, char params[][VORI_VALUE_SIZE]) {
  for (int i = 0; i < act.p.param_count && i < VORI_MAX_PARAMS; ++i) {
    const VORI_param& def = act.p.params[i];
    char* param = params[i];
    const bool absent = static_cast<unsigned char>(param[0]) == VORI_PARAM_ABSENT;
    if (absent && def.mandatory == 1) {
      vori_set_last_statusf(VORI_STATUS_MISSING_MANDATORY_PARAM, "%s: Parameter missing.", def.param_name);
      return VORI_STATUS_FAILURE;
    }
    if (absent) {
      std::memset(param, 0, VORI_VALUE_SIZE);
      continue;
    }
    param[VORI_VALUE_SIZE - 1] = '\0';
    const VORI_status_t st = vori_validate(param, def.list, def.datatype, def.minval, def.maxval);
    if (st != VORI_STATUS_SUCCESS) {
      SetValidationStatus(st, def.param_name, def.minval, def.maxval);
      return VORI_STATUS_FAILURE;
    }
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t DoAction(node* ctx, node* act, char params[][VORI_VALUE_SIZE], node_tag_t* new_tags) {
  if (ctx == nullptr || act == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  if (!IsGroupOrLink(ctx) || (act->node_type != VORI_NODE_ACTION && act->node_type != VORI_NODE_LINK))
    return VORI_STATUS_FAILURE;
  NewTagsScope scope(new_tags);
  ctx = vori_follow_links(ctx);
  act = vori_follow_links(act);
  if (!IsGroupRecord(ctx) || act == nullptr || act->node_type != VORI_NODE_ACTION || act->u.act == nullptr)
    return VORI_STATUS_FAILURE;
  if (CheckParams(*act->u.act, params) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  if (act->u.act->func == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "Not Implimented\n");
    return VORI_STATUS_FAILURE;
  }
  const VORI_status_t st = act->u.act->func(ctx, act, params);
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- leaving %s ---\n", "VORI_do_action");
  return st;
}

/* True when `prop` lies under the group that `parent` stands for. */
bool UnderParent(const node* parent, const node* prop) {
  const node* g = vori_follow_links(const_cast<node*>(parent));
  return g != nullptr && prop->parent != nullptr && prop->parent->node_tag == g->node_tag;
}

VORI_status_t SetProperty(node* parent, node* prop, const char* val, int32_t len) {
  if (parent == nullptr || val == nullptr || prop == nullptr || !IsGroupOrLink(parent)) return VORI_STATUS_FAILURE;
  if (!UnderParent(parent, prop)) return VORI_STATUS_FAILURE;
  property* p = PropertyOf(prop);
  if (p != nullptr && (p->flag & VORI_FLAG_READONLY) != 0) {
    vori_set_last_status(VORI_STATUS_READONLY, "Read only property");
    return VORI_STATUS_FAILURE;
  }
  if (len < 0 || len > VORI_VALUE_SIZE) return VORI_STATUS_FAILURE;
  if (prop->node_type == VORI_NODE_LINK) {
    node* target = prop->u.symlink == nullptr ? nullptr : prop->u.symlink->link_node;
    return SetProperty(parent, target, val, len);
  }
  if (p == nullptr) return VORI_STATUS_FAILURE;
  /* The value is checked and handed on in a buffer of our own: the caller's
   * text is never rewritten (an IPv6 address is expanded here). `len` only
   * bounds the caller's buffer; the text runs to its own terminator. A text
   * of 256 characters or more does not fit a value: it is refused whole,
   * never cut to 255 and then checked. */
  const auto min = static_cast<int32_t>(p->minval);
  const auto max = static_cast<int32_t>(p->maxval);
  char value[VORI_VALUE_SIZE] = {};
  const std::size_t n = strnlen(val, VORI_VALUE_SIZE);
  if (n == VORI_VALUE_SIZE) {
    /* A string's text names its own bounds; any other, the value's room. */
    const bool text = p->datatype == VORI_DATATYPE_STRING;
    SetValidationStatus(VORI_STATUS_INVALID_SIZE, nullptr, text ? min : 0, text ? max : VORI_VALUE_SIZE - 1);
    return VORI_STATUS_FAILURE;
  }
  std::memcpy(value, val, n);
  const VORI_status_t st = vori_validate(value, p->list, p->datatype, min, max);
  if (st != VORI_STATUS_SUCCESS) {
    SetValidationStatus(st, nullptr, min, max);
    return VORI_STATUS_FAILURE;
  }
  if (p->func == nullptr) {
    pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- leaving %s ---\n", "VORI_set_property_val");
    return VORI_STATUS_NOT_IMPLIMENTED;
  }
  return p->func(prop, value, VORI_PROP_SET);
}

VORI_status_t GetProperty(node* parent, node* prop, char* val, int32_t len) {
  if (parent == nullptr || val == nullptr || prop == nullptr || !IsGroupOrLink(parent)) return VORI_STATUS_FAILURE;
  if (prop->node_type != VORI_NODE_PROPERTY && prop->node_type != VORI_NODE_LINK) return VORI_STATUS_FAILURE;
  if (!UnderParent(parent, prop) || len < 1 || len > VORI_VALUE_SIZE) return VORI_STATUS_FAILURE;
  if (prop->node_type == VORI_NODE_LINK) {
    node* target = prop->u.symlink == nullptr ? nullptr : prop->u.symlink->link_node;
    return GetProperty(parent, target, val, len);
  }
  property* p = PropertyOf(prop);
  if (p == nullptr) return VORI_STATUS_FAILURE;
  /* The handler writes into a full-size buffer; the caller gets what fits. */
  char value[VORI_VALUE_SIZE] = {};
  VORI_status_t st = VORI_STATUS_SUCCESS;
  if (p->func == nullptr)
    std::snprintf(value, sizeof value, "%s", p->val);
  else
    st = p->func(prop, value, VORI_PROP_GET);
  value[VORI_VALUE_SIZE - 1] = '\0';
  /* A secret never leaves the model: the caller learns only whether one
   * is set. */
  if (p->secret != 0) std::snprintf(value, sizeof value, "%s", vori_secret_shown(value));
  std::snprintf(val, static_cast<std::size_t>(len), "%s", value);
  return st;
}

bool SelectChild(const node* c, int32_t type) {
  const property* p = PropertyOf(c);
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4: return vori_final_kind(c) == type;
    case 5: return p != nullptr && (p->flag & 1) != 0;
    case 6: return p != nullptr && (p->flag & 1) == 0;
    case 7: return p != nullptr && (p->flag & (1 | 8)) == 0;
    default: return false;
  }
}

bool IsGlobalAction(const node* c) {
  return c->node_type == VORI_NODE_ACTION && c->u.act != nullptr && c->u.act->scope == 1;
}

/* The tag of a node that a persistence record names, found without reading
 * through the pointer (the node may have been deleted since); -1 if gone. */
node_tag_t TagOfLiveNode(const node* n) {
  hierarchy* h = hm_find_hierarchy(vori_current_hierarchy);
  if (h == nullptr || n == nullptr) return -1;
  for (int32_t t = 0; t < h->max_nodes; ++t)
    if (h->node_dict[t] == n) return t;
  return -1;
}

/* The frame of the calls that reach an adapter (property reads and writes,
 * refreshes, actions): find the group and the target node, hold the
 * adapter lock of the target, reset the last status, run `body`. Their
 * handlers and actions may add and delete nodes (and so grow and move the
 * node table), so these calls hold the tree exclusively: no look-up of
 * another thread reads the tree while they change it. */
template <typename Body>
VORI_status_t LockedCall(node_tag_t group, node_tag_t target, const char* func, Body body) {
  const VoriTreeWriter writer;
  node* gnode = get_node(group);
  node* tnode = get_node(target);
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- entering %s ---\n", func);
  AdapterLock lock(tnode, func);
  if (lock.busy()) return VORI_STATUS_ADAPTER_BUSY;
  vori_reset_last_status();
  return body(gnode, tnode);
}

/* Rebuilds the tree when a command of the call just made found the
 * hardware changed: the backend only marks the tree stale, since its
 * handler still stood in it. The rebuild waits until no call of any thread
 * is inside the tree and keeps new ones out; a call made from inside
 * another leaves it to the outer one. The call's result stays what it
 * was. */
void RebuildWhenStale(const char* func) {
  const VoriBackend& backend = vori_backend();
  if (backend.stale == nullptr || vori_tree_held_here() || !backend.stale()) return;
  if (vori_init_acquire_lock() != 0) {
    pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s:Failed to acquire lock.\n", func);
    return;
  }
  pdebug(VORI_AREA_CORE, VORI_LOG_INFO, "%s:rebuilding the tree after a hardware change\n", func);
  {
    const VoriTreeWriter writer;
    if (vori_client_count.load() > 0) {
      exit_hm();
      init_hm();
    }
  }
  vori_init_release_lock();
}

template <typename Body>
VORI_status_t AdapterCall(node_tag_t group, node_tag_t target, const char* func, Body body) {
  const VORI_status_t st = LockedCall(group, target, func, body);
  RebuildWhenStale(func);
  return st;
}

}  // namespace

void vori_rebuild_when_stale(const char* func) { RebuildWhenStale(func); }

extern "C" {

VORI_status_t VORI_init(void) {
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- entering %s ---\n", __func__);
  vori_reset_last_status();
  vori_open_log();
  VORI_update_loglevel();
  ++vori_client_count;
  pdebug(VORI_AREA_CORE, VORI_LOG_INFO, "New client #%d!\n", vori_client_count.load());
  if (vori_init_acquire_lock() != 0) {
    pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s:Failed to acquire lock.\n", __func__);
    vori_set_last_status(VORI_STATUS_ADAPTER_BUSY, kBusyText);
    --vori_client_count;
    return VORI_STATUS_ADAPTER_BUSY;
  }
  if (vori_client_count != 1) {
    vori_init_release_lock();
    return VORI_STATUS_SUCCESS;
  }
  const VoriTreeWriter writer;
  vori_current_hierarchy[0] = '\0';
  VORI_status_t st = VORI_STATUS_FAILURE;
  if (init_hm() != VORI_STATUS_SUCCESS) {
    --vori_client_count;
  } else {
    char serials[VORI_MAX_ADAPTERS][VORI_VALUE_SIZE];
    int count = 0;
    std::memset(serials, 0, sizeof serials);
    st = vori_enumerate_serial_numbers(&count, serials) == 0 ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
    if (count >= 1) {
      if (vori_lock_init(count, serials) != 0)
        pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s: semaphores initialization failed\n", __func__);
    } else {
      pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s: Failed to enumerate adapter serial numbers\n", __func__);
    }
  }
  const int released = vori_init_release_lock();
  pdebug(VORI_AREA_CORE, VORI_LOG_INFO, "vori_init_release_lock status=%d\n", released);
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- leaving %s ---\n", __func__);
  return st;
}

VORI_status_t VORI_exit(void) {
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- entering %s ---\n", __func__);
  vori_reset_last_status();
  const VoriTreeWriter writer;
  if (vori_client_count.load() <= 0) return VORI_STATUS_SUCCESS;
  pdebug(VORI_AREA_CORE, VORI_LOG_INFO, "Client disconnecting #%d\n", vori_client_count.load());
  --vori_client_count;
  char serials[VORI_MAX_ADAPTERS][VORI_VALUE_SIZE];
  int count = 0;
  std::memset(serials, 0, sizeof serials);
  vori_enumerate_serial_numbers(&count, serials);
  if (count >= 1) {
    if (vori_lock_free(count) != 0)
      pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s: Failed to close semaphore handle\n", __func__);
  } else {
    pdebug(VORI_AREA_CORE, VORI_LOG_ERROR, "%s: Failed to enumerate serial numbers\n", __func__);
  }
  if (vori_client_count > 0) return VORI_STATUS_SUCCESS;
  exit_hm();
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "--- leaving %s ---\n", __func__);
  vori_close_log();
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_do_action(node_tag_t context_group_tag, node_tag_t action_tag, char params[][VORI_VALUE_SIZE],
                             node_tag_t* vori_new_tags) {
  return AdapterCall(context_group_tag, action_tag, __func__,
                     [&](node* ctx, node* act) { return DoAction(ctx, act, params, vori_new_tags); });
}

VORI_status_t VORI_refresh_group(node_tag_t group_tag) {
  return AdapterCall(group_tag, group_tag, __func__, [](node* g, node*) -> VORI_status_t {
    if (!IsGroupRecord(g)) return VORI_STATUS_FAILURE;
    return g->u.grp->group_handler == nullptr ? VORI_STATUS_SUCCESS : g->u.grp->group_handler(g);
  });
}

VORI_status_t VORI_get_property_val(node_tag_t parent, node_tag_t tag, char* val, int32_t len) {
  return AdapterCall(parent, tag, __func__,
                     [&](node* pnode, node* prop) { return GetProperty(pnode, prop, val, len); });
}

VORI_status_t VORI_set_property_val(node_tag_t parent, node_tag_t tag, const char* val, int32_t len) {
  return AdapterCall(parent, tag, __func__,
                     [&](node* pnode, node* prop) { return SetProperty(pnode, prop, val, len); });
}

VORI_status_t VORI_get_node_tag(node_tag_t parent, const char* name, node_tag_t* tag, int32_t type) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* p = get_node(parent);
  if (p == nullptr || name == nullptr || tag == nullptr || !IsGroupRecord(p) || type < 0 || type > 7)
    return VORI_STATUS_FAILURE;
  if (type > VORI_NODE_LINK) return VORI_STATUS_FAILURE;
  node* n = internal_get_node(p, name, type);
  if (n == nullptr) return VORI_STATUS_FAILURE;
  *tag = n->node_tag;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_node_name(node_tag_t tag, char* name, int32_t type) {
  const VoriTreeReader reader;
  node* n = get_node(tag);
  if (n == nullptr || name == nullptr) return VORI_STATUS_FAILURE;
  vori_reset_last_status();
  if (type != vori_final_kind(n)) return VORI_STATUS_FAILURE;
  vori_compare_name(n, name);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_parent_tag(node_tag_t child, node_tag_t* parent) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* n = get_node(child);
  if (n == nullptr || parent == nullptr || n->parent == nullptr) return VORI_STATUS_FAILURE;
  *parent = n->parent->node_tag;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_get_child_tags_bounded(node_tag_t tag, node_tag_t* ctags, uint32_t capacity, uint32_t* count,
                                          int32_t type) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* g = vori_follow_links(get_node(tag));
  if (g == nullptr || ctags == nullptr || count == nullptr || !IsGroupRecord(g)) return VORI_STATUS_FAILURE;
  uint32_t n = 0;
  for (node* c = g->u.grp->next_child; c != g && n < capacity; c = c->next_sibling)
    if (SelectChild(c, type)) ctags[n++] = c->node_tag;
  node* root = hm_get_root(vori_current_hierarchy);
  if (type == VORI_NODE_ACTION && root != nullptr && g != root && IsGroupRecord(root)) {
    for (node* c = root->u.grp->next_child; c != root && n < capacity; c = c->next_sibling)
      if (IsGlobalAction(c)) ctags[n++] = c->node_tag;
  }
  *count = n;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_child_tags(node_tag_t tag, node_tag_t* ctags, uint32_t* count, int32_t type) {
  return vori_get_child_tags_bounded(tag, ctags, UINT32_MAX, count, type);
}

VORI_status_t VORI_get_node_description(node_tag_t tag, VORI_node_info* node_info) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* n = vori_follow_links(get_node(tag));
  if (n == nullptr || node_info == nullptr) return VORI_STATUS_FAILURE;
  std::snprintf(node_info->node_desc, sizeof node_info->node_desc, "%s", n->node_desc == nullptr ? "" : n->node_desc);
  node_info->node_type = static_cast<uint8_t>(n->node_type);
  if (const property* p = PropertyOf(n)) {
    node_info->data_type = p->datatype;
    node_info->minval = static_cast<int32_t>(p->minval);
    node_info->maxval = static_cast<int32_t>(p->maxval);
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_param_info(node_tag_t tag, VORI_param_info* param_info) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* n = vori_follow_links(get_node(tag));
  if (n == nullptr || param_info == nullptr || n->node_type != VORI_NODE_ACTION || n->u.act == nullptr)
    return VORI_STATUS_FAILURE;
  *param_info = n->u.act->p;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_valid_instances(node_tag_t parent, const char* name, int32_t* instance_array,
                                       int32_t* count) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* p = vori_follow_links(get_node(parent));
  if (p == nullptr || name == nullptr || instance_array == nullptr || count == nullptr || !IsGroupRecord(p))
    return VORI_STATUS_FAILURE;
  *count = 0;
  node* first = get_first_instance(p, name);
  for (node* i = first; i != nullptr && *count < kMaxInstanceArray;) {
    const multi_instance* mi = i->u.grp->multi_instance;
    if (mi->instance == -1) break;
    instance_array[(*count)++] = mi->instance;
    i = mi->next_instance;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_persistent_nodes(node_tag_t* gtags, int32_t* count) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  if (gtags == nullptr || count == nullptr || *count < 0 || hm_find_hierarchy(vori_current_hierarchy) == nullptr)
    return VORI_STATUS_FAILURE;
  const std::vector<node*> made = vori_persistent_nodes();
  const std::size_t fit = std::min(made.size(), static_cast<std::size_t>(*count));
  for (std::size_t i = 0; i < fit; ++i) gtags[i] = made[i]->node_tag;
  if (made.size() > fit) return VORI_STATUS_SMALL_ARRAY;
  *count = static_cast<int32_t>(fit);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_persistence_info(node_tag_t tag, VORI_persistency_info* pinfo) {
  const VoriTreeReader reader;
  vori_reset_last_status();
  node* n = get_node(tag);
  const persistency* ps = vori_persistency_of(n);
  if (ps == nullptr || pinfo == nullptr || ps->priority == 0 || ps->action == nullptr) return VORI_STATUS_FAILURE;
  const node_tag_t action_tag = TagOfLiveNode(ps->action);
  if (action_tag < 0) return VORI_STATUS_FAILURE;
  pinfo->action = action_tag;
  pinfo->context = TagOfLiveNode(ps->context);
  for (int i = 0; i < VORI_MAX_PARAMS; ++i)
    std::snprintf(pinfo->params[i], sizeof pinfo->params[i], "%.*s", VORI_VALUE_SIZE - 1, ps->params[i]);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_get_last_status(VORI_status_t* status_code, char* status_string) {
  vori_get_last_status(status_code, status_string);
  return VORI_STATUS_SUCCESS;
}

}  // extern "C"
