/* RefreshNICConfig: re-reads an iSCSI function's NIC parameters and its
 * permanent MAC address into its NICConfiguration group. */
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/adapter/iscsi_network_params.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "vori/vori_api.h"

VORI_status_t do_RefreshNICConfig(node *context, node *action,
                                  char /*params*/[][VORI_VALUE_SIZE]) {
  node *permanent = context != nullptr
                        ? internal_get_node(context, "PermanentMACAddress",
                                            VORI_NODE_PROPERTY)
                        : nullptr;
  if (permanent == nullptr || action == nullptr)
    return VORI_STATUS_FAILURE;
  const std::int32_t function = get_port_number(context);
  const std::uint32_t domain = get_domain_id(action),
                      port = get_phba_port_number(action);
  const int params =
      VORI_get_iscsi_ntwk_params(function, domain, port, context);
  const int mac =
      VORI_get_iscsi_ntwk_mac(function, domain, port, context, permanent);
  return (params | mac) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad =
    vori_register_action_handler("do_RefreshNICConfig", do_RefreshNICConfig);
} // namespace
