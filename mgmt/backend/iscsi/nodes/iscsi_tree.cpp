/* Helpers the iSCSI back end's files share (iscsi_tree.h). */
#include "backend/iscsi/nodes/iscsi_tree.h"

#include <algorithm>
#include <cstring>

#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/property_answers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

namespace vori_iscsi {

std::string AddressText(const IP_ADDRESS_FORMAT& a) {
  char text[VORI_IPV6_TEXT_SIZE] = {};
  ipaddr_to_string(a.IPAddress, text, a.IPType);
  return text;
}

node* ConnectionWithHandle(node* session, std::int32_t connection_handle) {
  for (node* c = get_first_instance(session, "Connection"); c != nullptr; c = vori_next_instance(c)) {
    const node_handle* h = HandleOf(c);
    if (h == nullptr) return nullptr;
    if (h->connection_handle == connection_handle) return c;
  }
  return nullptr;
}

Context ContextOf(node* n) { return {get_port_number(n), get_domain_id(n), get_phba_port_number(n)}; }

int ReadSessionIds(const Context& ctx, std::vector<std::int32_t>* ids, bool query_size, bool* stopped) {
  const char* fn = "ReadSessionIds";
  std::uint32_t length = VORI_ID_LIST_BUFFER;
  if (stopped != nullptr) *stopped = false;
  if (query_size) {
    std::uint8_t query[VORI_SESSION_IDS_QUERY] = {};
    vori_props::PutLe32(query, VORI_SESSION_ID_FLAGS);
    std::uint16_t needed = 0;
    const VORI_status_t st =
        ioctl_get_activesessionidbuffersize(ctx.vg_port_number, query, &needed, ctx.domain, ctx.phba_port);
    if (st != VORI_STATUS_SUCCESS || needed == 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:session id list size query failed (%d)\n", fn, st);
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
      if (stopped != nullptr) *stopped = true;
      return st;
    }
    length = std::max<std::uint32_t>(needed, VORI_SESSION_IDS_HEADER);
  }
  vori_props::Buffer list = vori_props::Allocate(length);
  if (list == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  vori_props::PutLe32(list.get(), VORI_SESSION_ID_FLAGS);
  if (ioctl_get_activesessionid(ctx.vg_port_number, list.get(), length, ctx.domain, ctx.phba_port) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:active session ids cannot be read\n", fn);
    if (query_size) vori_set_backend_status(VORI_STATUS_SESSION_ID_FAILURE);
    return 1;
  }
  /* No more handles than the reply holds, whatever the count says. */
  const std::size_t held = (length - VORI_SESSION_IDS_HEADER) / sizeof(std::uint32_t);
  const std::size_t count = std::min<std::size_t>(vori_props::Le32(list.get()), held);
  ids->clear();
  for (std::size_t i = 0; i < count; ++i)
    ids->push_back(static_cast<std::int32_t>(vori_props::Le32(list.get() + VORI_SESSION_IDS_HEADER + 4 * i)));
  return 0;
}

}  // namespace vori_iscsi

node* vori_adapter_group(node* n) {
  return get_selected_group_node(hm_get_root(vori_current_hierarchy), "Vortigen",
                                 std::to_string(get_vg_instance(n)).c_str());
}

std::int32_t vori_adapter_generation(node* n, const char* fn) {
  node* vg = vori_adapter_group(n);
  if (vg == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get %s node\n", fn, "Vortigen");
    return VORI_VG_TYPE_FAILED;
  }
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get vg_type\n", fn);
  return generation;
}
