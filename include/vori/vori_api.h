/*
 * The property model: one tree of tagged groups, properties, actions and
 * links through which every converged-adapter setting is read, set and
 * acted on. Callers address nodes by tag and exchange values as text.
 *
 * Inside the process the look-ups (tags, names, child lists, descriptions)
 * hold the tree shared; the four adapter calls, whose handlers and actions
 * may add and delete nodes, and the builds and rebuilds (the first start,
 * the last stop, a rebuild after a hardware change) hold it exclusively: a
 * rebuild waits until no call of any thread is inside the tree, and no
 * look-up reads the tree while another call changes it. Calls that change
 * the model are still serialised by their callers (the model access layer
 * holds one mutex around each). Between processes the four adapter calls
 * hold the adapter's lock file.
 *
 * Every call except VORI_get_last_status resets the last status to 0 and the
 * empty text; a failure sets its code and text and returns non-zero. Bad
 * arguments, a tag that names no node or a node of the wrong kind give
 * VORI_STATUS_FAILURE with the last status left at 0.
 */
#ifndef VORI_VORI_API_H
#define VORI_VORI_API_H

#include <stdint.h>

#include "vori/vori_backend_status.h"
#include "vori/vori_status.h"

#define VORI_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t node_tag_t;

/* Node kinds. */
enum { VORI_NODE_GROUP = 1, VORI_NODE_PROPERTY = 2, VORI_NODE_ACTION = 3, VORI_NODE_LINK = 4 };

/* Property and parameter datatypes. */
enum {
  VORI_DATATYPE_STRING = 0,
  VORI_DATATYPE_INTEGER = 1,
  VORI_DATATYPE_IPADDRESS = 2,
  VORI_DATATYPE_SUBNETMASK = 3,
  VORI_DATATYPE_LIST = 4
};

#define VORI_VALUE_SIZE 256     /* value texts, NUL included */
#define VORI_DESC_SIZE 1696     /* descriptions, NUL included */
#define VORI_NAME_SIZE 35       /* names, NUL included */
#define VORI_MAX_PARAMS 6       /* parameters of an action */
#define VORI_NEW_TAGS_SIZE 4097 /* entries of the new-tags list */
#define VORI_PARAM_ABSENT 0xFF  /* first byte of a parameter not given */

typedef struct VORI_node_info {
  char node_desc[VORI_DESC_SIZE];
  uint8_t node_type;
  uint8_t data_type;
  int32_t minval;
  int32_t maxval;
} VORI_node_info;

typedef struct VORI_persistency_info {
  node_tag_t action;
  node_tag_t context;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE];
} VORI_persistency_info;

typedef struct VORI_param {
  uint8_t mandatory;
  char param_name[VORI_NAME_SIZE];
  char param_desc[VORI_DESC_SIZE];
  uint8_t datatype;
  char list[VORI_VALUE_SIZE];
  int32_t minval;
  int32_t maxval;
} VORI_param;

typedef struct VORI_param_info {
  int32_t param_count;
  VORI_param params[VORI_MAX_PARAMS];
} VORI_param_info;

/*
 * Starts the model for one more client of this process; the first client
 * builds the tree under the start-up lock.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)        started, or already started.
 *   VORI_STATUS_FAILURE (1)        the build failed (the client is not
 *                                  counted), or the tree holds no converged
 *                                  adapter or an adapter gave no serial
 *                                  number (the client is counted).
 *   VORI_STATUS_ADAPTER_BUSY (14)  the start-up lock stays busy (not
 *                                  counted).
 */
VORI_API VORI_status_t VORI_init(void);

/*
 * Ends one client; the last one tears the tree down and closes the log.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  always.
 */
VORI_API VORI_status_t VORI_exit(void);

/*
 * Runs action `action` on group `context_group_tag` with the 6 parameter
 * texts of `params` (changed in place: absent optional ones cleared, IPv6
 * texts expanded). `vori_new_tags` (4097 entries, may be NULL) receives the
 * tags of the groups made.
 *
 * Return:
 *   VORI_STATUS_FAILURE (1)        bad arguments or tags, an action without
 *                                  handler, a missing mandatory parameter
 *                                  (last status 9,
 *                                  VORI_STATUS_MISSING_MANDATORY_PARAM) or
 *                                  an invalid one (last status 6, 7 or 8:
 *                                  VORI_STATUS_INVALID_VALUE,
 *                                  VORI_STATUS_VALUE_OUT_OF_RANGE,
 *                                  VORI_STATUS_INVALID_SIZE).
 *   VORI_STATUS_ADAPTER_BUSY (14)  the adapter's lock stays busy.
 *   otherwise                      the action's status: 0
 *                                  (VORI_STATUS_SUCCESS) or a status of
 *                                  vori/vori_backend_status.h.
 */
VORI_API VORI_status_t VORI_do_action(node_tag_t context_group_tag, node_tag_t action,
                                      char params[][VORI_VALUE_SIZE], node_tag_t* vori_new_tags);

/*
 * Calls the refresh handler of group `group_tag`.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)        the group has no refresh handler.
 *   VORI_STATUS_FAILURE (1)        the tag names no group.
 *   VORI_STATUS_ADAPTER_BUSY (14)  the adapter's lock stays busy.
 *   otherwise                      the handler's status.
 */
VORI_API VORI_status_t VORI_refresh_group(node_tag_t group_tag);

/*
 * Reads property `tag` of group `parent` into `val`, at most len - 1
 * characters and always terminated.
 *
 * Return:
 *   VORI_STATUS_FAILURE (1)        bad arguments or tags, or `len` outside
 *                                  1 to 256.
 *   VORI_STATUS_ADAPTER_BUSY (14)  the adapter's lock stays busy.
 *   otherwise                      the handler's status (0,
 *                                  VORI_STATUS_SUCCESS, for a property
 *                                  without handler).
 */
VORI_API VORI_status_t VORI_get_property_val(node_tag_t parent, node_tag_t tag, char* val, int32_t len);

/*
 * Sets property `tag` of group `parent` to the text `val`: the text up to
 * its terminator is read, whatever `len` says (`len` is only checked: 0 to
 * 256), and holds at most 255 characters: a longer one is refused (last
 * status 8), never cut. The caller's buffer is not changed.
 *
 * Return:
 *   VORI_STATUS_FAILURE (1)          bad arguments or tags, a read-only
 *                                    property (last status 10,
 *                                    VORI_STATUS_READONLY) or a value that
 *                                    fails its check (last status 6, 7 or 8).
 *   VORI_STATUS_NOT_IMPLIMENTED (3)  the property has no handler.
 *   VORI_STATUS_ADAPTER_BUSY (14)    the adapter's lock stays busy.
 *   otherwise                        the handler's status.
 */
VORI_API VORI_status_t VORI_set_property_val(node_tag_t parent, node_tag_t tag, const char* val, int32_t len);

/*
 * The tag of the child of group `parent` named `name` (a dynamic group by
 * its name and instance number) of kind `type` (0 any, 1 to 4 a kind) into
 * `tag`.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  found.
 *   VORI_STATUS_FAILURE (1)  there is no such child, or bad arguments.
 */
VORI_API VORI_status_t VORI_get_node_tag(node_tag_t parent, const char* name, node_tag_t* tag, int32_t type);

/*
 * The node's name (a dynamic group's with its instance number) into `name`
 * (35 bytes). `type` must equal the node's kind (a link's target's).
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  copied.
 *   VORI_STATUS_FAILURE (1)  another kind, or bad arguments.
 */
VORI_API VORI_status_t VORI_get_node_name(node_tag_t tag, char* name, int32_t type);

/*
 * The tag of the node's parent (0 for ROOT) into `parent`.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  stored.
 *   VORI_STATUS_FAILURE (1)  no such node, the node has no parent, or
 *                            `parent` is null.
 */
VORI_API VORI_status_t VORI_get_parent_tag(node_tag_t child, node_tag_t* parent);

/*
 * The tags of the children of group `tag` selected by `type` (1 to 4 a kind;
 * 5 read-only, 6 writable, 7 plain writable properties) into `ctags`, their
 * number into `count`. The array must hold every child of the group.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  listed.
 *   VORI_STATUS_FAILURE (1)  the tag names no group, or bad arguments.
 */
VORI_API VORI_status_t VORI_get_child_tags(node_tag_t tag, node_tag_t* ctags, uint32_t* count, int32_t type);

/*
 * The node's description and kind, and for a property its datatype and
 * bounds, into `node_info`; a link is answered for its target.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  filled.
 *   VORI_STATUS_FAILURE (1)  no such node, or `node_info` is null.
 */
VORI_API VORI_status_t VORI_get_node_description(node_tag_t tag, VORI_node_info* node_info);

/*
 * The parameter definitions of action `tag` into `param_info`.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  filled.
 *   VORI_STATUS_FAILURE (1)  the tag names no action, or `param_info` is
 *                            null.
 */
VORI_API VORI_status_t VORI_get_param_info(node_tag_t tag, VORI_param_info* param_info);

/*
 * The instance numbers of the dynamic group `name` under `parent`, in
 * ascending order, into `instance_array` (1024 entries), their number into
 * `count`.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  listed; count 0 when there is none.
 *   VORI_STATUS_FAILURE (1)  `parent` names no group, or bad arguments.
 */
VORI_API VORI_status_t VORI_get_valid_instances(node_tag_t parent, const char* name, int32_t* instance_array,
                                                int32_t* count);

/*
 * The tags of the groups and links that actions made, in creation order.
 * `count` holds the array's capacity and receives the number written.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)        all listed.
 *   VORI_STATUS_FAILURE (1)        no model, bad arguments or a negative
 *                                  capacity.
 *   VORI_STATUS_SMALL_ARRAY (11)   more exist: the first `count` tags are
 *                                  written and `count` is left as it was.
 */
VORI_API VORI_status_t VORI_get_persistent_nodes(node_tag_t* gtags, int32_t* count);

/*
 * For a group or link made by an action: the action's tag, the context's
 * tag and the 6 parameter texts (a secret parameter as its mask).
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  filled.
 *   VORI_STATUS_FAILURE (1)  any other node, an action since deleted, or
 *                            `pinfo` is null.
 */
VORI_API VORI_status_t VORI_get_persistence_info(node_tag_t node, VORI_persistency_info* pinfo);

/*
 * The last status code and its text (600 bytes).
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  always.
 */
VORI_API VORI_status_t VORI_get_last_status(VORI_status_t* status_code, char* status_string);

#ifdef __cplusplus
}
#endif

#endif
