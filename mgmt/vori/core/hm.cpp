/*
 * The node tree: hierarchy and tag table, adding and deleting nodes,
 * instance rings, links and the look-ups by tag, name and instance.
 */
#include "vori/core/hm.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "vori/core/debug.h"
#include "vori/core/schema.h"
#include "vori/core/secret_mask.h"
#include "vori/core/tree_lock.h"

hierarchy* hierarchy_table[VORI_MAX_HIERARCHIES] = {};
int h_count = 0;
char vori_current_hierarchy[20] = "";
uint32_t persistency_priority = 0;

namespace {

/* Lowest tag that may be free, per hierarchy slot: tags below it are in use,
 * so the scan for the lowest free tag starts there. */
int32_t lowest_free[VORI_MAX_HIERARCHIES] = {};
/* Entries allocated for the node table and the tag bits, per hierarchy
 * slot. The table grows by 1024 tags at a time (max_nodes), but its memory
 * at least doubles when it must move, so that building n nodes copies the
 * table O(log n) times rather than n / 1024 times. */
int32_t capacity[VORI_MAX_HIERARCHIES] = {};
/* Links in the tree; deletions look for links into the deleted subtree only
 * when there are any. */
int32_t link_count = 0;
/* Longest chain of links followed. */
constexpr int kMaxLinkChain = 1024;

int SlotOf(const hierarchy* h) {
  for (int i = 0; i < VORI_MAX_HIERARCHIES; ++i)
    if (hierarchy_table[i] == h) return i;
  return -1;
}

bool IsGroup(const node* n) { return n != nullptr && n->node_type == VORI_NODE_GROUP && n->u.grp != nullptr; }

bool IsChildOfItself(const node* n) { return n->parent == nullptr || n->parent == n; }

node*& FirstChild(node* g) { return g->u.grp->next_child; }
node*& LastChild(node* g) { return g->u.grp->prev_child; }

/* An index by name beside the child list of a large group: look-up name
 * (see vori_compare_name) in lower case to the children of that name, in
 * child-list order. The child list stays the order of the tree; the index
 * only finds a child without scanning. A group gets one when a look-up
 * has had to pass kIndexedFrom children; it is kept up to date as children
 * come and go and dropped with the group. */
using ChildIndex = std::unordered_map<std::string, std::vector<node*>>;
std::unordered_map<const node*, ChildIndex> child_indexes;
/* Look-ups of several threads run under the shared hold of the tree and
 * may build an index: they use and build them under this mutex. Changes of
 * the tree come under the exclusive hold, when no look-up runs. */
std::mutex index_mutex;
constexpr int kIndexedFrom = 16;

std::string LookupKey(const char* name, std::size_t len) {
  std::string key(name, len);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::string LookupKey(const node* n) {
  char name[VORI_NAME_SIZE];
  vori_compare_name(n, name);
  return LookupKey(name, std::strlen(name));
}

void BuildIndex(node* g) {
  ChildIndex index;
  for (node* c = g->u.grp->next_child; c != g; c = c->next_sibling)
    if (c->node_name != nullptr) index[LookupKey(c)].push_back(c);
  child_indexes[g] = std::move(index);
}

/* Enters the new child `n` of `parent` (already in the child list). */
void IndexAdd(node* parent, node* n) {
  const auto it = child_indexes.find(parent);
  if (it == child_indexes.end() || n->node_name == nullptr) return;
  std::vector<node*>& same = it->second[LookupKey(n)];
  /* Children of one name keep their list order; a child that is not
   * appended has to find the first namesake after it. */
  for (node* s = n->next_sibling; !same.empty() && s != parent; s = s->next_sibling) {
    const auto pos = std::find(same.begin(), same.end(), s);
    if (pos != same.end()) {
      same.insert(pos, n);
      return;
    }
  }
  same.push_back(n);
}

void IndexRemove(node* parent, node* n) {
  const auto it = child_indexes.find(parent);
  if (it == child_indexes.end() || n->node_name == nullptr) return;
  const auto named = it->second.find(LookupKey(n));
  if (named == it->second.end()) return;
  std::erase(named->second, n);
  if (named->second.empty()) it->second.erase(named);
}

/* Places `n` in the child list of `parent` just before `x` (a child, or the
 * parent itself for the end of the list). */
void InsertBefore(node* parent, node* x, node* n) {
  node* prev = x == parent ? LastChild(parent) : x->prev_sibling;
  n->prev_sibling = prev;
  n->next_sibling = x;
  (prev == parent ? FirstChild(parent) : prev->next_sibling) = n;
  (x == parent ? LastChild(parent) : x->prev_sibling) = n;
  IndexAdd(parent, n);
}

void InsertAfter(node* parent, node* x, node* n) { InsertBefore(parent, x->next_sibling, n); }

void Unlink(node* n) {
  node* parent = n->parent;
  if (IsChildOfItself(n) || !IsGroup(parent)) return;
  IndexRemove(parent, n);
  node* prev = n->prev_sibling;
  node* next = n->next_sibling;
  (prev == parent ? FirstChild(parent) : prev->next_sibling) = next;
  (next == parent ? LastChild(parent) : next->prev_sibling) = prev;
  n->next_sibling = n->prev_sibling = n;
}

/* The lowest free tag below max_nodes, growing the table when none is. */
node_tag_t TakeTag(hierarchy* h) {
  const int slot = SlotOf(h);
  const int32_t from = slot < 0 ? 0 : lowest_free[slot];
  for (;;) {
    int tag = -1;
    for (int32_t byte = from / 8; byte * 8 < h->max_nodes; ++byte) {
      if (h->bit_field[byte] == 0xFF) continue;
      const int in = get_first_zero(h->bit_field + byte, 8);
      if (byte * 8 + in < h->max_nodes) tag = byte * 8 + in;
      break;
    }
    if (tag >= 0) return tag;
    if (h->max_nodes > VORI_MAX_TABLE) {
      std::printf("Hierarchy FULL!\n");
      return -1;
    }
    if (reinit_hm(h) != VORI_STATUS_SUCCESS) return -1;
  }
}

void UseTag(hierarchy* h, node_tag_t tag, node* n) {
  set_bit(h->bit_field, h->max_nodes, tag);
  h->node_dict[tag] = n;
  const int slot = SlotOf(h);
  if (slot >= 0 && lowest_free[slot] == tag) lowest_free[slot] = tag + 1;
}

void FreeTag(hierarchy* h, node_tag_t tag) {
  clear_bit(h->bit_field, h->max_nodes, tag);
  h->node_dict[tag] = nullptr;
  const int slot = SlotOf(h);
  if (slot >= 0 && tag < lowest_free[slot]) lowest_free[slot] = tag;
}

/* Ring heads stand outside the tree and own only their records. */
node* NewRingHead(node* first) {
  auto* head = static_cast<node*>(vori_dcalloc(sizeof(node)));
  auto* grp = static_cast<group*>(vori_dcalloc(sizeof(group)));
  auto* mi = static_cast<multi_instance*>(vori_dcalloc(sizeof(multi_instance)));
  if (head == nullptr || grp == nullptr || mi == nullptr) {
    vori_dfree(head);
    vori_dfree(grp);
    vori_dfree(mi);
    return nullptr;
  }
  head->node_type = VORI_NODE_GROUP;
  head->node_tag = -1;
  head->u.grp = grp;
  grp->next_child = grp->prev_child = head;
  grp->multi_instance = mi;
  *mi = *first->u.grp->multi_instance;
  mi->instance = -1;
  mi->next_instance = mi->prev_instance = first;
  first->u.grp->multi_instance->next_instance = first->u.grp->multi_instance->prev_instance = head;
  return head;
}

void FreeRingHead(node* head) {
  vori_dfree(head->u.grp->multi_instance);
  vori_dfree(head->u.grp);
  vori_dfree(head);
}

multi_instance* Mi(node* n) { return n->u.grp->multi_instance; }

/* Enters dynamic group `n` in the ring of its instances and in its parent's
 * child list, next to its siblings of the same name in ascending order. */
bool PlaceInstance(node* n) {
  node* parent = n->parent;
  node* first = IsChildOfItself(n) ? nullptr : get_first_instance(parent, n->node_name);
  if (first == nullptr) {
    if (NewRingHead(n) == nullptr) return false;
    if (!IsChildOfItself(n)) InsertBefore(parent, parent, n);
    return true;
  }
  /* The ring runs head, lowest, ..., highest, head: a new highest number
   * (the usual case) goes straight before the head. */
  node* head = Mi(first)->prev_instance;
  node* x = Mi(Mi(head)->prev_instance)->instance < Mi(n)->instance ? head : first;
  while (Mi(x)->instance != -1 && Mi(x)->instance <= Mi(n)->instance) x = Mi(x)->next_instance;
  node* before = Mi(x)->prev_instance;
  Mi(n)->next_instance = x;
  Mi(n)->prev_instance = before;
  Mi(before)->next_instance = n;
  Mi(x)->prev_instance = n;
  if (Mi(x)->instance != -1)
    InsertBefore(parent, x, n);
  else
    InsertAfter(parent, before, n);
  return true;
}

/* Takes `n` out of its instance ring; frees the head when none is left. */
void LeaveRing(node* n) {
  multi_instance* mi = Mi(n);
  node* next = mi->next_instance;
  node* prev = mi->prev_instance;
  if (next == nullptr || prev == nullptr) return;
  Mi(prev)->next_instance = next;
  Mi(next)->prev_instance = prev;
  mi->next_instance = mi->prev_instance = nullptr;
  clear_bit(mi->bitfield, mi->max_instance, mi->instance - mi->start_instance);
  /* The head is usually a neighbour (instances go lowest or highest first). */
  node* head = Mi(prev)->instance == -1 ? prev : next;
  while (Mi(head)->instance != -1) head = Mi(head)->next_instance;
  if (Mi(head)->next_instance == head) FreeRingHead(head);
}

bool FreesRecord(const node* n) { return !vori_is_static_node(n); }

void FreeKindRecord(node* n) {
  switch (n->node_type) {
    case VORI_NODE_GROUP:
      if (n->u.grp != nullptr) vori_dfree(n->u.grp->multi_instance);
      vori_dfree(n->u.grp);
      break;
    case VORI_NODE_PROPERTY: vori_dfree(n->u.prop); break;
    case VORI_NODE_LINK: vori_dfree(n->u.symlink); break;
    default: break; /* action descriptors are static */
  }
  n->u.data = nullptr;
}

/* Deletes `n` and its subtree; links into it have been dealt with. */
void DeleteTree(hierarchy* h, node* n) {
  const bool free_record = FreesRecord(n);
  if (n->node_type == VORI_NODE_LINK && n->u.symlink != nullptr) {
    if (n->u.symlink->link_node != nullptr) --n->u.symlink->link_node->ref_count;
    --link_count;
  }
  if (IsGroup(n)) {
    child_indexes.erase(n);
    node* child = FirstChild(n);
    while (child != n) {
      node* next = child->next_sibling;
      DeleteTree(h, child);
      child = next;
    }
    if (vori_is_dynamic_group(n)) LeaveRing(n);
  }
  if (n->node_tag >= 0 && n->node_tag < h->max_nodes && h->node_dict[n->node_tag] == n) FreeTag(h, n->node_tag);
  Unlink(n);
  FreeKindRecord(n);
  if (free_record) {
    vori_dfree(n->node_name);
    vori_dfree(n->node_desc);
    vori_dfree(n);
  }
}

void MarkSubtree(node* n, std::vector<bool>& doomed) {
  if (n->node_tag >= 0 && static_cast<std::size_t>(n->node_tag) < doomed.size()) doomed[n->node_tag] = true;
  if (!IsGroup(n)) return;
  for (node* c = FirstChild(n); c != n; c = c->next_sibling) MarkSubtree(c, doomed);
}

bool Doomed(const hierarchy* h, const node* n, const std::vector<bool>& doomed) {
  return n != nullptr && n->node_tag >= 0 && n->node_tag < h->max_nodes && h->node_dict[n->node_tag] == n &&
         doomed[n->node_tag];
}

/* No link may outlive its target: links from elsewhere into the subtree of
 * `n` are deleted with it (and links to those links in turn), and links
 * inside it let go of targets that go too. */
void DetachLinksInto(hierarchy* h, node* n) {
  if (link_count == 0) return;
  std::vector<bool> doomed(static_cast<std::size_t>(h->max_nodes), false);
  MarkSubtree(n, doomed);
  std::vector<node*> outside;
  for (bool grew = true; grew;) {
    grew = false;
    for (int32_t t = 0; t < h->max_nodes; ++t) {
      node* l = h->node_dict[t];
      if (l == nullptr || l->node_type != VORI_NODE_LINK || doomed[t] || l->u.symlink == nullptr) continue;
      if (!Doomed(h, l->u.symlink->link_node, doomed)) continue;
      doomed[t] = true;
      outside.push_back(l);
      grew = true;
    }
  }
  for (int32_t t = 0; t < h->max_nodes; ++t) {
    node* l = h->node_dict[t];
    if (l == nullptr || l->node_type != VORI_NODE_LINK || l->u.symlink == nullptr) continue;
    node*& target = l->u.symlink->link_node;
    if (Doomed(h, target, doomed)) {
      --target->ref_count;
      target = nullptr;
    }
  }
  for (node* l : outside) DeleteTree(h, l);
}

}  // namespace

/* ---- hierarchy ---- */

VORI_status_t hm_setup_hierarchy(hierarchy* h) {
  if (h == nullptr) return VORI_STATUS_FAILURE;
  int slot = -1;
  for (int i = 0; i < VORI_MAX_HIERARCHIES && slot < 0; ++i)
    if (hierarchy_table[i] == nullptr) slot = i;
  if (slot < 0) return VORI_STATUS_FAILURE;
  h->node_dict = static_cast<node**>(vori_dcalloc(sizeof(node*) * VORI_TAG_STEP));
  h->bit_field = static_cast<uint8_t*>(vori_dcalloc(VORI_TAG_STEP / 8 + 1));
  if (h->node_dict == nullptr || h->bit_field == nullptr) {
    vori_dfree(h->node_dict);
    vori_dfree(h->bit_field);
    h->node_dict = nullptr;
    h->bit_field = nullptr;
    return VORI_STATUS_FAILURE;
  }
  h->max_nodes = VORI_TAG_STEP;
  h->persistency_priority = 1;
  persistency_priority = 1;
  hierarchy_table[slot] = h;
  lowest_free[slot] = 0;
  capacity[slot] = VORI_TAG_STEP;
  ++h_count;
  return VORI_STATUS_SUCCESS;
}

hierarchy* hm_find_hierarchy(const char* name) {
  if (name == nullptr) return nullptr;
  for (hierarchy* h : hierarchy_table)
    if (h != nullptr && h->name != nullptr && std::strcmp(h->name, name) == 0) return h;
  return nullptr;
}

hierarchy* hm_find_hierarchy_by_node(const node* n) {
  if (n == nullptr) return nullptr;
  for (hierarchy* h : hierarchy_table)
    if (h != nullptr && n->node_tag >= 0 && n->node_tag < h->max_nodes && h->node_dict[n->node_tag] == n) return h;
  return nullptr;
}

node* hm_get_root(const char* name) {
  hierarchy* h = hm_find_hierarchy(name);
  return h == nullptr ? nullptr : h->root;
}

VORI_status_t reinit_hm(hierarchy* h) {
  const int32_t grown = h->max_nodes + VORI_TAG_STEP;
  const int slot = SlotOf(h);
  const int32_t room = slot < 0 ? h->max_nodes : capacity[slot];
  if (grown > room) {
    const int32_t want = std::max(grown, std::min(room * 2, VORI_MAX_TABLE + VORI_TAG_STEP));
    auto* dict = static_cast<node**>(vori_dcalloc(sizeof(node*) * static_cast<std::size_t>(want)));
    auto* bits = static_cast<uint8_t*>(vori_dcalloc(static_cast<std::size_t>(want) / 8 + 1));
    if (dict == nullptr || bits == nullptr) {
      vori_dfree(dict);
      vori_dfree(bits);
      return VORI_STATUS_FAILURE;
    }
    std::memcpy(dict, h->node_dict, sizeof(node*) * static_cast<std::size_t>(h->max_nodes));
    std::memcpy(bits, h->bit_field, static_cast<std::size_t>(h->max_nodes) / 8 + 1);
    vori_dfree(h->node_dict);
    vori_dfree(h->bit_field);
    h->node_dict = dict;
    h->bit_field = bits;
    if (slot >= 0) capacity[slot] = want;
  }
  h->max_nodes = grown;
  return VORI_STATUS_SUCCESS;
}

void hm_release_hierarchy(hierarchy* h) {
  const int slot = SlotOf(h);
  if (slot < 0) return;
  vori_dfree(h->node_dict);
  vori_dfree(h->bit_field);
  h->node_dict = nullptr;
  h->bit_field = nullptr;
  h->max_nodes = 0;
  hierarchy_table[slot] = nullptr;
  capacity[slot] = 0;
  --h_count;
}

VORI_status_t init_hm() {
  vori_count_tree_build();
  return init_hm_data();
}

void exit_hm() {
  exit_hm_data();
  for (hierarchy* h : hierarchy_table) {
    if (h == nullptr) continue;
    if (h->root != nullptr && hm_find_hierarchy_by_node(h->root) == h) _delete_node(h->root);
    hm_release_hierarchy(h);
  }
  h_count = 0;
  link_count = 0;
  child_indexes.clear();
}

/* ---- nodes ---- */

bool vori_is_dynamic_group(const node* n) { return IsGroup(n) && n->u.grp->multi_instance != nullptr; }

node* vori_follow_links(node* n) {
  for (int i = 0; n != nullptr && n->node_type == VORI_NODE_LINK; ++i) {
    if (i == kMaxLinkChain || n->u.symlink == nullptr) return nullptr;
    n = n->u.symlink->link_node;
  }
  return n;
}

bool vori_secret_param(node* action, int i) {
  const node* a = vori_follow_links(action);
  return a != nullptr && a->node_type == VORI_NODE_ACTION && a->u.act != nullptr && i >= 0 && i < VORI_MAX_PARAMS &&
         (a->u.act->secret_params & (1u << i)) != 0;
}

void vori_keep_params(persistency* p, node* action, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return;
  std::memcpy(p->params, params, sizeof p->params);
  for (int i = 0; i < VORI_MAX_PARAMS; ++i)
    if (vori_secret_param(action, i) && p->params[i][0] != '\0' &&
        static_cast<unsigned char>(p->params[i][0]) != VORI_PARAM_ABSENT)
      std::snprintf(p->params[i], VORI_VALUE_SIZE, "%s", VORI_SECRET_MASK);
}

int vori_final_kind(const node* n) {
  const node* end = vori_follow_links(const_cast<node*>(n));
  return end == nullptr ? 0 : end->node_type;
}

void vori_compare_name(const node* n, char* out) {
  if (vori_is_dynamic_group(n))
    std::snprintf(out, VORI_COMPARE_NAME + 1, "%s%d", n->node_name, n->u.grp->multi_instance->instance);
  else
    std::snprintf(out, VORI_COMPARE_NAME + 1, "%s", n->node_name == nullptr ? "" : n->node_name);
}

char* vori_strdup(const char* s) {
  if (s == nullptr) s = "";
  const std::size_t len = std::strlen(s) + 1;
  auto* copy = static_cast<char*>(vori_dmalloc(len));
  if (copy != nullptr) std::memcpy(copy, s, len);
  return copy;
}

void vori_free_node(node* n) {
  if (n == nullptr) return;
  FreeKindRecord(n);
  if (FreesRecord(n)) {
    vori_dfree(n->node_name);
    vori_dfree(n->node_desc);
    vori_dfree(n);
  }
}

int node_exists(const node* n) {
  if (n == nullptr || IsChildOfItself(n) || !IsGroup(n->parent)) return 0;
  const bool dynamic = vori_is_dynamic_group(n);
  const bool link = n->node_type == VORI_NODE_LINK;
  if (!dynamic && !link) return 0;
  /* A number whose bit is clear in the group's bucket is held by no group of
   * that builder, and one name is built by one builder under a parent: the
   * builder's new instances need no scan of their siblings. */
  if (dynamic) {
    const multi_instance* mi = n->u.grp->multi_instance;
    if (is_set(mi->bitfield, mi->max_instance, mi->instance - mi->start_instance) == 0) return 0;
  }
  node* parent = n->parent;
  for (node* c = FirstChild(parent); c != parent; c = c->next_sibling) {
    if (c->node_type != n->node_type) continue;
    const bool same_instance =
        dynamic && vori_is_dynamic_group(c) && Mi(c)->instance == n->u.grp->multi_instance->instance;
    const bool same_target = link && c->u.symlink != nullptr && n->u.symlink != nullptr &&
                             c->u.symlink->link_node == n->u.symlink->link_node;
    if ((same_instance || same_target) && strcasecmp(c->node_name, n->node_name) == 0) return 1;
  }
  return 0;
}

node_tag_t add_node(node* n, hierarchy* h) {
  if (n == nullptr || h == nullptr || node_exists(n)) return -1;
  if (!IsChildOfItself(n) && !IsGroup(n->parent)) return -1;
  if (n->node_type == VORI_NODE_GROUP && n->u.grp == nullptr) return -1;
  const node_tag_t tag = TakeTag(h);
  if (tag < 0) return -1;
  if (tag > h->max_node_limit) std::printf("BUG %d\n", tag);
  n->node_tag = tag;
  n->next_sibling = n->prev_sibling = n;
  if (IsGroup(n)) {
    FirstChild(n) = LastChild(n) = n;
    if (vori_is_dynamic_group(n)) {
      if (!PlaceInstance(n)) return -1;
    } else if (!IsChildOfItself(n)) {
      InsertBefore(n->parent, n->parent, n);
    }
  } else if (!IsChildOfItself(n)) {
    InsertBefore(n->parent, n->parent, n);
  }
  if (n->node_type == VORI_NODE_LINK) ++link_count;
  UseTag(h, tag, n);
  return tag;
}

void _delete_node(node* n) {
  hierarchy* h = hm_find_hierarchy_by_node(n);
  if (h == nullptr) return;
  DetachLinksInto(h, n);
  DeleteTree(h, n);
}

VORI_status_t delete_node(node* n) {
  if (n == nullptr) return VORI_STATUS_FAILURE;
  if (n->ref_count != 0) return VORI_STATUS_IN_USE;
  _delete_node(n);
  return VORI_STATUS_SUCCESS;
}

node* create_link(node* parent, const char* name, node* destination, node* context, node* action,
                  char params[][VORI_VALUE_SIZE]) {
  hierarchy* h = hm_find_hierarchy_by_node(parent);
  if (h == nullptr || destination == nullptr || name == nullptr) return nullptr;
  auto* l = static_cast<node*>(vori_dcalloc(sizeof(node)));
  auto* rec = static_cast<ln*>(vori_dcalloc(sizeof(ln)));
  if (l == nullptr || rec == nullptr) {
    vori_dfree(l);
    vori_dfree(rec);
    return nullptr;
  }
  l->node_type = VORI_NODE_LINK;
  l->u.symlink = rec;
  l->parent = parent;
  l->node_name = vori_strdup(name);
  l->node_desc = vori_strdup(destination->node_desc);
  rec->link_node = destination;
  rec->persistency_info.context = context;
  rec->persistency_info.action = action;
  if (action != nullptr) rec->persistency_info.priority = persistency_priority++;
  vori_keep_params(&rec->persistency_info, action, params);
  if (l->node_name == nullptr || l->node_desc == nullptr || add_node(l, h) < 0) {
    vori_free_node(l);
    return nullptr;
  }
  ++destination->ref_count;
  return l;
}

node* get_node(node_tag_t n) {
  hierarchy* h = hm_find_hierarchy(vori_current_hierarchy);
  if (h == nullptr || n < 0 || n >= h->max_nodes) return nullptr;
  /* A tag kept from another build of the tree names none of this one. */
  if (vori_pinned_to_another_build()) return nullptr;
  return h->node_dict[n];
}

namespace {

/* True when the look-up name of `c` (see vori_compare_name) equals `name`
 * without regard to case; compares in place, without formatting. */
bool NameMatches(const node* c, const char* name, std::size_t name_len) {
  if (c->node_name == nullptr || name_len > VORI_COMPARE_NAME) return false;
  const std::size_t base = strnlen(c->node_name, VORI_COMPARE_NAME);
  if (!vori_is_dynamic_group(c) || base == VORI_COMPARE_NAME)
    return base == name_len && strncasecmp(c->node_name, name, base) == 0;
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, c->u.grp->multi_instance->instance);
  if (ec != std::errc()) return false;
  const std::size_t total = std::min(base + static_cast<std::size_t>(end - digits), VORI_COMPARE_NAME);
  return total == name_len && strncasecmp(c->node_name, name, base) == 0 &&
         std::memcmp(digits, name + base, total - base) == 0;
}

}  // namespace

namespace {

bool KindMatches(const node* c, int type) { return type == 0 || vori_final_kind(c) == type; }

/* The first child of `g` named `name` of kind `type`, through the group's
 * index, or by scanning the child list (which gives a large group its
 * index for the next look-up). */
node* FindChild(node* g, const char* name, int type) {
  const std::size_t name_len = std::strlen(name);
  {
    const std::lock_guard lock(index_mutex);
    if (const auto it = child_indexes.find(g); it != child_indexes.end()) {
      if (name_len > VORI_COMPARE_NAME) return nullptr;
      const auto named = it->second.find(LookupKey(name, name_len));
      if (named == it->second.end()) return nullptr;
      for (node* c : named->second)
        if (KindMatches(c, type)) return c;
      return nullptr;
    }
  }
  int passed = 0;
  node* found = nullptr;
  for (node* c = FirstChild(g); c != g && found == nullptr; c = c->next_sibling, ++passed)
    if (NameMatches(c, name, name_len) && KindMatches(c, type)) found = c;
  if (passed >= kIndexedFrom) {
    const std::lock_guard lock(index_mutex);
    if (!child_indexes.contains(g)) BuildIndex(g);
  }
  return found;
}

}  // namespace

node* internal_get_node(node* parent, const char* name, int type) {
  node* g = vori_follow_links(parent);
  if (!IsGroup(g) || name == nullptr) return nullptr;
  if (node* c = FindChild(g, name, type)) return c;
  if (type != VORI_NODE_ACTION) return nullptr;
  hierarchy* h = hm_find_hierarchy_by_node(g);
  node* root = h == nullptr ? nullptr : h->root;
  if (!IsGroup(root)) return nullptr;
  for (node* c = FirstChild(root); c != root; c = c->next_sibling)
    if (c->node_type == VORI_NODE_ACTION && c->u.act != nullptr && c->u.act->scope == 1 &&
        strcasecmp(c->node_name, name) == 0)
      return c;
  return nullptr;
}

node* get_first_instance(node* parent, const char* name) {
  if (!IsGroup(parent) || name == nullptr) return nullptr;
  for (node* c = FirstChild(parent); c != parent; c = c->next_sibling) {
    if (!vori_is_dynamic_group(c) || std::strcmp(c->node_name, name) != 0) continue;
    const multi_instance* mi = Mi(c);
    const int bit = get_first_one(mi->bitfield, mi->max_instance);
    if (bit < 0) return nullptr;
    /* Instances of one name stand together in ascending order, so this is
     * the lowest one unless the tree was changed behind the model's back. */
    if (mi->instance == mi->start_instance + bit) return c;
    char instance_name[64];
    std::snprintf(instance_name, sizeof instance_name, "%s%d", name, mi->start_instance + bit);
    return internal_get_node(parent, instance_name, VORI_NODE_GROUP);
  }
  return nullptr;
}

node* get_dynamic_ancester(node* n) {
  if (n == nullptr) return nullptr;
  if (vori_is_dynamic_group(n)) return n;
  for (node* p = n->parent; p != nullptr && p->node_tag != 0; p = p->parent) {
    if (vori_is_dynamic_group(p)) return p;
    if (p->parent == p) break;
  }
  return nullptr;
}

/* ---- properties and parameters ---- */

namespace {

VORI_status_t CallProperty(node* parent, const char* prop_name, char* val, int op) {
  node* p = vori_follow_links(internal_get_node(parent, prop_name, VORI_NODE_PROPERTY));
  if (p == nullptr || p->node_type != VORI_NODE_PROPERTY || p->u.prop == nullptr || val == nullptr)
    return VORI_STATUS_FAILURE;
  if (p->u.prop->func == nullptr) return VORI_STATUS_NOT_IMPLIMENTED;
  return p->u.prop->func(p, val, op);
}

}  // namespace

VORI_status_t internal_get_property(node* parent, const char* prop_name, char* val) {
  return CallProperty(parent, prop_name, val, VORI_PROP_GET);
}

VORI_status_t internal_set_property(node* parent, const char* prop_name, char* val) {
  return CallProperty(parent, prop_name, val, VORI_PROP_SET);
}

int SET_CACHE_PROP_VAL(node* x, const char* fmt, ...) {
  if (x == nullptr || x->node_type != VORI_NODE_PROPERTY || x->u.prop == nullptr || fmt == nullptr) return -1;
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(x->u.prop->val, sizeof x->u.prop->val, fmt, ap);
  va_end(ap);
  return n;
}

const VORI_param* vori_internal_get_param(const node* action, const char* param_name) {
  if (action == nullptr || param_name == nullptr || action->node_type != VORI_NODE_ACTION || action->u.act == nullptr)
    return nullptr;
  const VORI_param_info& p = action->u.act->p;
  for (int i = 0; i < p.param_count && i < VORI_MAX_PARAMS; ++i)
    if (strcasecmp(p.params[i].param_name, param_name) == 0) return &p.params[i];
  return nullptr;
}
