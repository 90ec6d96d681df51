/*
 * The node tree of the property model: node records, the hierarchy with its
 * tag table, instance rings, links, look-ups, the comma-list and bit-field
 * helpers and the last status. The backend builds and reads the tree through
 * these functions; callers outside reach it through vori/vori_api.h.
 */
#ifndef VORI_CORE_HM_H
#define VORI_CORE_HM_H

#include <cstddef>
#include <cstdint>

#include "vori/vori_api.h"

struct node;
struct hierarchy;

/* Operations of a property handler. */
enum { VORI_PROP_GET = 0, VORI_PROP_SET = 1 };

/* Access flags of a property (bit 0: read-only). */
enum { VORI_FLAG_READONLY = 1, VORI_FLAG_READWRITE = 2 };

/* Handler contracts: `value` is a buffer of 256 bytes; `params` 6 texts. */
typedef VORI_status_t (*property_function)(node* property, char* value, int op);
typedef VORI_status_t (*group_function)(node* group);
typedef VORI_status_t (*action_function)(node* context, node* action, char params[][VORI_VALUE_SIZE]);

struct persistency {
  node* context;
  node* action;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE];
  uint32_t priority;
};

struct multi_instance {
  uint8_t* bitfield;
  node* next_instance;
  node* prev_instance;
  uint16_t max_instance;
  uint16_t start_instance;
  int32_t instance; /* -1 marks the ring head */
};

struct group {
  node* next_child;
  node* prev_child;
  group_function group_handler;
  struct multi_instance* multi_instance;
  persistency persistency_info;
  void* handle;
  /* 1 when `handle` is another group's (a port group shares its function
   * group's): only the owner frees it. */
  uint8_t handle_borrowed;
};

struct property {
  char val[VORI_VALUE_SIZE];
  property_function func;
  int32_t flag;
  uint8_t datatype;
  char list[VORI_VALUE_SIZE];
  uint32_t minval;
  uint32_t maxval;
  /* 1 for a secret (a CHAP secret, a password): its value is never shown
   * to callers, written to a persistence line or logged in clear. */
  uint8_t secret;
};

struct action {
  action_function func;
  uint8_t scope;
  VORI_param_info p;
  /* 1 for an action that builds groups (adds a target, a portal, an
   * entry): the only actions that persistence lines may replay. */
  uint8_t builds_groups;
};

struct ln {
  node* link_node;
  persistency persistency_info;
};

struct node {
  node_tag_t node_tag;
  int32_t node_type;
  char* node_name;
  char* node_desc;
  node* parent;
  node* next_sibling;
  node* prev_sibling;
  int32_t ref_count;
  union {
    group* grp;
    property* prop;
    ln* symlink;
    const action* act;
    void* data;
  } u;
};

struct hierarchy {
  VORI_status_t (*init_hm)();
  void (*exit_hm)();
  node* root;
  const char* name;
  int32_t max_nodes;
  node** node_dict;
  uint8_t* bit_field;
  int32_t persistency_priority;
  int32_t flags;
  int32_t max_node_limit;
  int32_t vori_max_desc_size;
  int32_t vori_max_name_size;
  int32_t vori_max_params;
  int32_t vori_max_children;
  int32_t vori_max_instances;
};

/* Tags per growth step of the node table. */
constexpr int32_t VORI_TAG_STEP = 1024;
/* Beyond this many entries the node table does not grow. */
constexpr int32_t VORI_MAX_TABLE = 226759895;
/* Characters of a child's name that take part in a look-up by name. */
constexpr std::size_t VORI_COMPARE_NAME = 34;
constexpr int VORI_MAX_HIERARCHIES = 5;

extern hierarchy* hierarchy_table[VORI_MAX_HIERARCHIES];
extern int h_count;
extern char vori_current_hierarchy[20];
extern uint32_t persistency_priority;

/* Hierarchy. */
VORI_status_t hm_setup_hierarchy(hierarchy* h);
hierarchy* hm_find_hierarchy(const char* name);
hierarchy* hm_find_hierarchy_by_node(const node* n);
node* hm_get_root(const char* name);
VORI_status_t reinit_hm(hierarchy* h);
void hm_release_hierarchy(hierarchy* h);
VORI_status_t init_hm();
void exit_hm();

/* Nodes. */
node_tag_t add_node(node* n, hierarchy* h);
VORI_status_t delete_node(node* n);
void _delete_node(node* n);
node* create_link(node* parent, const char* name, node* destination, node* context, node* action,
                  char params[][VORI_VALUE_SIZE]);
node* get_node(node_tag_t n);
int node_exists(const node* n);
node* internal_get_node(node* parent, const char* name, int type);
node* get_first_instance(node* parent, const char* name);
node* get_dynamic_ancester(node* n);

/* Helpers over kinds. */
bool vori_is_dynamic_group(const node* n);
/* Follows links to the node at the end of the chain; nullptr for a broken chain. */
node* vori_follow_links(node* n);
/* The kind of the node, or of the node a chain of links ends on. */
int vori_final_kind(const node* n);
/* The name used by look-ups: a dynamic group's with its instance number,
 * cut to 34 characters. `out` holds VORI_NAME_SIZE bytes. */
void vori_compare_name(const node* n, char* out);
/* Frees a node that never entered the tree, with its records and texts. */
void vori_free_node(node* n);
/* Copies `s` into a counted allocation; nullptr when memory is short. */
char* vori_strdup(const char* s);

/* Properties and parameters. */
VORI_status_t internal_get_property(node* parent, const char* prop_name, char* val);
VORI_status_t internal_set_property(node* parent, const char* prop_name, char* val);
int SET_CACHE_PROP_VAL(node* x, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
const VORI_param* vori_internal_get_param(const node* action, const char* param_name);

/* Comma lists (flag 1: without regard to case, 0: with case). */
char* vori_internal_list_search(char* list, const char* val, int flag);
VORI_status_t vori_internal_list_del(char* list, const char* val, int flag);
VORI_status_t vori_internal_list_add(char* list, const char* val, int flag);

/* Bit fields: bit n is bit n % 8 of byte n / 8. */
uint8_t* alloc_bitfield(int n);
void free_bitfield(uint8_t* b);
int is_set(const uint8_t* bitfield, int max, int n);
int get_first_one(const uint8_t* bit_field, int max);
int get_first_zero(const uint8_t* bit_field, int max);
int set_bit(uint8_t* bit_field, int max, int n);
int clear_bit(uint8_t* bit_field, int max, int n);

/* Last status. */
void vori_set_last_status(VORI_status_t status_code, const char* status_string);
void vori_set_last_statusf(VORI_status_t status_code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void vori_get_last_status(VORI_status_t* status_code, char* status_string);
void vori_reset_last_status();

#endif
