/*
 * Small helpers the iSCSI back end's files share: cached property values,
 * child groups, handles, the command context of a node, and reading the
 * active session ids.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISCSI_TREE_H
#define VG_VORI_BACKEND_ISCSI_ISCSI_TREE_H

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/iscsi/nodes/iscsi_records.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

/* Bytes of the persistence text VORI_get_tgt_persistent_val writes. */
inline constexpr std::size_t VORI_PERSISTENT_TEXT = 35;

/* "%02x%02x" of ISID bytes 4 and 5. */
std::string IsidQualifier(const MGMT_SESSION_INFO& r);
/* The connection records `r` holds: conn_count, but no more than fit. */
std::size_t vori_connections_held(const MGMT_SESSION_INFO& r);

namespace vori_iscsi {

inline bool IsNamed(const node* n, const char* name) {
  return n != nullptr && n->node_name != nullptr && strcasecmp(n->node_name, name) == 0;
}

inline bool IsGroupNode(const node* n) { return n != nullptr && n->node_type == VORI_NODE_GROUP && n->u.grp != nullptr; }

inline std::int32_t InstanceOf(const node* g) {
  return IsGroupNode(g) && g->u.grp->multi_instance != nullptr ? g->u.grp->multi_instance->instance : -1;
}

inline node* Child(node* parent, const char* name) { return vori_props::Group(parent, name); }

inline node_handle* HandleOf(node* g) {
  return IsGroupNode(g) ? static_cast<node_handle*>(g->u.grp->handle) : nullptr;
}

/* Cached values read without running a handler, and written. */
using vori_props::Stored;
inline std::string StoredText(node* group, const char* name) {
  char value[VORI_VALUE_SIZE] = {};
  return Stored(group, name, value) ? value : "";
}
inline int Put(node* group, const char* name, const std::string& text) { return vori_props::Write(group, name, text); }

/* An action parameter's text; one not given (VORI_PARAM_ABSENT) reads as
 * empty. */
inline std::string ParamText(const char* p) {
  return p == nullptr || static_cast<unsigned char>(p[0]) == VORI_PARAM_ABSENT ? std::string() : std::string(p);
}

/* A fixed text field of `width` bytes up to its first NUL. */
inline std::string FieldText(const char* field, std::size_t width) {
  return vori_props::FieldText(reinterpret_cast<const std::uint8_t*>(field), width);
}

std::string AddressText(const IP_ADDRESS_FORMAT& a);

/* The Connection of `session` whose handle names `connection_handle`;
 * nullptr when there is none, or at a Connection without handle data. */
node* ConnectionWithHandle(node* session, std::int32_t connection_handle);

/* Function index, command domain and physical port of a node. */
struct Context {
  std::int32_t vg_port_number;
  std::uint32_t domain;
  std::uint32_t phba_port;
};
Context ContextOf(node* n);

/* The active session ids of the function, in list order, no more than the
 * reply holds. With `query_size`, a size query first (a failed one or a
 * length of 0: status 31, the query's status returned, *stopped set); the
 * read then fails with status 84. Without, one read of a 64,000-byte
 * buffer (failure: 1, no status). Short memory: status 16, 1.
 * Return: 0 with `ids` filled. */
int ReadSessionIds(const Context& ctx, std::vector<std::int32_t>* ids, bool query_size, bool* stopped = nullptr);

}  // namespace vori_iscsi

/* The adapter group "Vortigen%d" above `n`, found under ROOT; nullptr
 * when missing. */
node* vori_adapter_group(node* n);

/* The generation of the adapter above `n` (get_vg_type); 1
 * (VORI_VG_TYPE_FAILED), logged under `fn`, when its group is missing or
 * the generation cannot be read. */
std::int32_t vori_adapter_generation(node* n, const char* fn);

#endif
