/* The virtual functions of a NIC function: one NICLogicalHBA instance per
 * VF the NIC driver reports, their settings read from the driver
 * information record, changed through the host's `ip` tool. The tool runs
 * with an argument vector found on PATH (no shell), so that no value can
 * become a command; a tool that cannot start or exits non-zero fails the
 * set. */
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/linux/backend_linux.h"
#include "backend/drivers/channel_records.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/host_tool.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/nic_functions.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/status_texts.h"
#include "vori/core/validate.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

constexpr int kMaxVfs = 64;
constexpr long kMaxVlan = 4094;

/* The VF a property belongs to: its NICLogicalHBA instance, the physical
 * function above it and the instance number. */
struct Vf {
  node* group = nullptr;
  node* pf = nullptr;
  int index = 0;
  std::int32_t function = 0;
};

bool VfOf(node* property, Vf* vf) {
  vf->group = property != nullptr ? property->parent : nullptr;
  vf->pf = vf->group != nullptr ? vf->group->parent : nullptr;
  if (vf->pf == nullptr || vf->group->node_type != VORI_NODE_GROUP || vf->group->u.grp->multi_instance == nullptr)
    return false;
  vf->index = vf->group->u.grp->multi_instance->instance;
  vf->function = get_port_number(property);
  return true;
}

bool IfNameOf(const Vf& vf, std::string* ifname) {
  char text[VORI_VALUE_SIZE] = {};
  if (!Read(vf.pf, "IfName", text)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get IfName.\n", "NICLogicalHBA");
    return false;
  }
  *ifname = text;
  return true;
}

/* Runs `ip link set IFNAME vf N` with `tail`; a tool that cannot start or
 * exits non-zero sets `failure`. */
VORI_status_t RunIpLink(const Vf& vf, const std::string& ifname, std::vector<std::string> tail,
                        VORI_status_t failure) {
  std::vector<std::string> argv{"ip", "link", "set", ifname, "vf", std::to_string(vf.index)};
  argv.insert(argv.end(), tail.begin(), tail.end());
  std::string output;
  const int rc = vori_run_host_tool(argv, &output, 4096);
  if (rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "ip link set for vf %d failed with %d\n", vf.index, rc);
    vori_set_backend_status(failure);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

/* Reads one VF parameter into `*text`. */
bool ReadParam(const Vf& vf, const char* name, std::string* text) {
  char value[VORI_VALUE_SIZE] = {};
  if (VORI_get_vf_params(vf.function, vf.index, value, name) != 0) return false;
  *text = value;
  return true;
}

/* A get: the VF parameter of the property's name stored and answered
 * (`empty` for an empty text). */
VORI_status_t AnswerParam(node* property, const Vf& vf, char* value, const char* empty = "") {
  std::string text;
  if (!ReadParam(vf, property->node_name, &text)) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, text.empty() ? empty : text);
}

}  // namespace

int VORI_get_vf_params(std::int32_t vg_port_number, int vf, char* value, const char* name) {
  const char* fn = "VORI_get_vf_params";
  if (value == nullptr || name == nullptr || vf < 0 || vf >= kMaxVfs) return 1;
  cvnnet_mgmtDrvInfo info{};
  if (const int rc = VORI_cvnnet_vf_callback(vg_port_number, &info); rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Issue_vf_callback_for_esxop failed with status = %d\n", fn, rc);
    return 1;
  }
  const cvnnet_mgmtVfInfo& v = info.vfInfo[vf];
  const unsigned qos = v.qos_link_speed, vlan = v.vlan_id;
  const std::uint8_t* m = v.mac;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: vf %d qos %u vlan %u mac %02x:%02x:%02x:%02x:%02x:%02x\n", fn, vf,
         qos, vlan, m[0], m[1], m[2], m[3], m[4], m[5]);
  if (strcasecmp(name, "TxRate") == 0)
    std::snprintf(value, VORI_VALUE_SIZE, "%u", qos * 10);
  else if (strcasecmp(name, "VLANID") == 0)
    std::snprintf(value, VORI_VALUE_SIZE, "%u", vlan);
  else if (strcasecmp(name, "MACAddress") == 0)
    std::snprintf(value, VORI_VALUE_SIZE, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  else if (strcasecmp(name, "LinkStatus") == 0)
    std::snprintf(value, VORI_VALUE_SIZE, "%u", v.link_status);
  return 0;
}

VORI_status_t group_NICPhysicalHBA(node* group) {
  const std::int32_t function = get_port_number(group);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "group_NICPhysicalHBA: function %d\n", function);
  purge_nodes_within(group, "NICLogicalHBA");
  std::uint8_t count = 0;
  if (VORI_Get_VF_Info(function, &count, 1, group) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "group_NICPhysicalHBA: VORI_Get_VF_Info failed\n");
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_niclogicalhba_macaddress(node* property, char* value, int op) {
  Vf vf;
  std::string ifname;
  if (value == nullptr || !VfOf(property, &vf) || !IfNameOf(vf, &ifname)) return VORI_STATUS_FAILURE;
  if (op != VORI_PROP_SET) return AnswerParam(property, vf, value);
  std::uint8_t m[6] = {};
  if (validateMACAddress(value, m) != 1) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return VORI_STATUS_FAILURE;
  }
  char mac[18];
  std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return RunIpLink(vf, ifname, {"mac", mac}, VORI_STATUS_MAC_SET_FAILED);
}

VORI_status_t handle_niclogicalhba_vlanid(node* property, char* value, int op) {
  Vf vf;
  std::string ifname;
  if (value == nullptr || !VfOf(property, &vf) || !IfNameOf(vf, &ifname)) return VORI_STATUS_FAILURE;
  if (op != VORI_PROP_SET) return AnswerParam(property, vf, value, "0");
  /* Read as the model's check read it, so that the VLAN named is the one
   * validated ("0x64" is 100, "010" is 8). */
  std::int32_t vlan = -1;
  if (vori_parse_val_integer(value, &vlan) != VORI_STATUS_SUCCESS || vlan < 0 || vlan > kMaxVlan) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return VORI_STATUS_FAILURE;
  }
  return RunIpLink(vf, ifname, {"vlan", std::to_string(vlan)}, VORI_STATUS_CANNOT_SET);
}

VORI_status_t handle_LinkStatus(node* property, char* value, int /*op*/) {
  Vf vf;
  std::string text;
  if (value == nullptr || !VfOf(property, &vf) || !ReadParam(vf, "LinkStatus", &text))
    return VORI_STATUS_FAILURE;
  const long status = std::strtol(text.c_str(), nullptr, 10);
  return AnswerText(property, value, (status & 0xFF) != 0 ? "Up" : "Down");
}

VORI_status_t handle_niclogicalhba_txrate(node* property, char* value, int op) {
  Vf vf;
  std::string ifname;
  if (value == nullptr || !VfOf(property, &vf) || !IfNameOf(vf, &ifname)) return VORI_STATUS_FAILURE;
  if (op != VORI_PROP_SET) return AnswerParam(property, vf, value);
  char vlan_text[VORI_VALUE_SIZE] = {};
  if (!Read(vf.group, "VLANID", vlan_text)) return VORI_STATUS_FAILURE;
  const long vlan = strcasecmp(vlan_text, "N/A") == 0 ? 0 : std::strtol(vlan_text, nullptr, 10);
  const long rate = std::strtol(value, nullptr, 0);
  return RunIpLink(vf, ifname, {"vlan", std::to_string(vlan), "rate", std::to_string(rate)}, VORI_STATUS_CANNOT_SET);
}

namespace {

[[maybe_unused]] const bool kVfHandlersRegistered =
    vori_register_group_handler("group_NICPhysicalHBA", group_NICPhysicalHBA) &&
    vori_register_property_handler("handle_niclogicalhba_macaddress", handle_niclogicalhba_macaddress) &&
    vori_register_property_handler("handle_niclogicalhba_vlanid", handle_niclogicalhba_vlanid) &&
    vori_register_property_handler("handle_LinkStatus", handle_LinkStatus) &&
    vori_register_property_handler("handle_niclogicalhba_txrate", handle_niclogicalhba_txrate);

}  // namespace
