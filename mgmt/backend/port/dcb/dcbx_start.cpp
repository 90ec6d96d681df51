/* What the port discovery builds below a new port group at start: the
 * eight PG instances of each priority-group settings group, one
 * ApplicationTLV instance per valid entry of each view (numbered by its
 * slot), and the port's channels on the adapters that have them. */
#include <cstdio>

#include "backend/startup/backend_core.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channels.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcbx_config.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/drivers/vori_glob.h"

using namespace vori_props;
using namespace dcb_layout;

namespace {

// Pairs each settings group with its own builder. A group absent from the tree is skipped, and the
// others are still filled.
void BuildPgs(node* dcbx) {
  node* pgs = Group(dcbx, "PriorityGroups");
  if (pgs == nullptr) return;
  const struct {
    const char* group;
    vori_builder build;
  } kGroups[] = {{"AdministratorPGSetting", initialize_AdministratorPGSetting_PG},
                 {"OperationalPGSettings", initialize_OperationalPGSettings_PG},
                 {"PeerPGSetting", initialize_PeerPGSetting_PG}};
  for (const auto& g : kGroups)
    if (node* parent = Group(pgs, g.group); parent != nullptr)
      for (int n = 0; n < kPriorities; ++n) g.build(parent, nullptr, nullptr, nullptr);
}

// `failure` is used as a printf format with one string argument, so each text must keep exactly
// one %s.
struct TlvList {
  const char* group;
  View view;
  const char* failure;
};

/* One ApplicationTLV list from its view. Return: false when the read
 * fails or the administrator group has no AddApplicationTLV. */
bool BuildTlvs(node* tlvs, const TlvList& list, node* vg, int port, node* port_group) {
  // A missing group counts as success, so the caller goes on to the next list.
  node* group = Group(tlvs, list.group);
  if (group == nullptr) return true;
  GetCfgParams cfg{};
  // The view is passed in the first byte of the same structure that receives the answer, so it has
  // to be set after the clearing and before the call.
  reinterpret_cast<std::uint8_t*>(&cfg)[0] = static_cast<std::uint8_t>(list.view);
  if (ioctl_get_dcbx_cfg_params(get_port_number(port_group), &cfg, 0, static_cast<std::uint32_t>(port),
                                get_port_bitmap(get_vg_instance(vg), port)) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, list.failure, "VORI_get_port_discovery_config");
    return false;
  }
  const bool admin = list.view == View::kAdministrator;
  // Only the administrator list needs the action node, which is handed to the instance builder
  // together with the parameter texts.
  node* action = admin ? internal_get_node(group, "AddApplicationTLV", VORI_NODE_ACTION) : nullptr;
  if (admin && action == nullptr) return false;
  for (int s = 0; s < kAppEntries; ++s) {
    const AppSettings& app = cfg.body.app_settings[s];
    // Skipped entries leave gaps in the numbering: valid entries in slots 0 and 2 become instances
    // 0 and 2, not 0 and 1.
    if (app.valid != 1) continue;
    const unsigned bits = vori_app_priority_bits(app);
    // Four parameters are filled, in the order selector, protocol id, priority bits, OUI. They are
    // decimal here, while the properties below show the last three in hexadecimal.
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::snprintf(params[0], VORI_VALUE_SIZE, "%d", static_cast<int>(app.protocol_selector));
    std::snprintf(params[1], VORI_VALUE_SIZE, "%d", static_cast<int>(app.app_protocol_id));
    std::snprintf(params[2], VORI_VALUE_SIZE, "%u", bits);
    std::snprintf(params[3], VORI_VALUE_SIZE, "%u", static_cast<unsigned>(app.oui));
    node* tlv = admin ? vori_build_app_tlv_at(group, s, group, action, params)
                      : vori_build_app_tlv_at(group, s, nullptr, nullptr, nullptr);
    // An instance that cannot be built costs only its own slot; the loop goes on.
    if (tlv == nullptr) continue;
    set_prop_val(tlv, "ProtocolSelector", "%d", static_cast<int>(app.protocol_selector));
    // The format pads to two digits but does not cut: 5 becomes "0x05" and 0x8906 stays "0x8906".
    set_prop_val(tlv, "ProtocolID", "0x%02x", static_cast<unsigned>(app.app_protocol_id));
    set_prop_val(tlv, "OUI", "0x%02x", static_cast<unsigned>(app.oui));
    set_prop_val(tlv, "PriorityBitMap", "0x%02x", bits);
  }
  return true;
}

// The priority groups are built first because they need no command, so they exist even when a
// later configuration read fails.
void BuildPortDcbx(node* vg, int port, node* port_group) {
  const std::int32_t type = get_vg_type(vg);
  node* dcbx = Group(port_group, "DCBX");
  if (dcbx == nullptr) return;
  BuildPgs(dcbx);
  if (node* tlvs = Group(dcbx, "ApplicationTLVGroups"); tlvs != nullptr) {
    static constexpr TlvList kLists[] = {
        {"AdministratorTLVSetting", View::kAdministrator, "%s:Get DCBX CFG params failed for Administrator TLV.\n"},
        {"OperationalTLVSettings", View::kOperational, "%s:Get DCBX CFG params failed for Operational TLV.\n"},
        {"PeerTLVSetting", View::kPeer, "%s:Get DCBX CFG params failed for Peer TLV.\n"}};
    // The first list that fails ends the whole function: if the operational read fails, the peer
    // list and the channels below are not built either.
    for (const TlvList& list : kLists)
      if (!BuildTlvs(tlvs, list, vg, port, port_group)) return;
  }
  if (type == VORI_VG_TYPE_VG3 || type == VORI_VG_TYPE_WRENFOLD) VORI_get_multi_channels_info(port, port_group);
}

// The comma expression makes the registration call part of a static initializer, so it runs at
// load time whatever the call returns.
[[maybe_unused]] const bool kPortDcbxRegistered = (vori_register_port_dcbx(BuildPortDcbx), true);

}  // namespace
