/* The pause switches of a port, the VEPA state of a NIC function's switch
 * port and the network-boot VLAN of a NIC function (flow_boot.h). */
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/flow_boot.h"
#include "backend/port/nic/flow_boot_helpers.h"
#include "backend/port/nic/flow_boot_layouts.h"
#include "backend/port/profiles/port_place.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace flow_boot_layout;
using flow_boot::BytesOf;
using flow_boot::Is;
using flow_boot::Refuse;
using port_place::PortPlace;

namespace {

constexpr const char* kTx = "TxFlowControl";
constexpr const char* kRx = "RxFlowControl";

/* Generations 2 and 4 do not show the pause switches. */
bool NoPauseSwitches(std::int32_t generation) {
  return generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY;
}

/* The management flow control word of a write of `tx` and `rx` on physical
 * port `port`, locked when `mc_type` is "NPAR". */
std::uint32_t FlowWriteWord(bool tx, bool rx, const char* mc_type, std::uint32_t port) {
  const std::uint32_t lock = Is(mc_type, "NPAR") ? 1 : 0;
  std::uint32_t w = 0;
  w = kFlowTx.Put(w, tx ? 1 : 0);
  w = kFlowRx.Put(w, rx ? 1 : 0);
  w = kFlowLock.Put(w, lock);
  w = kFlowActive.Put(w, lock);
  w = kFlowImmediate.Put(w, 0);
  w = kFlowMode.Put(w, kFlowModeWrite);
  return kFlowPortNumber.Put(w, port);
}

/* Sends the management flow control command with word 0 `word` from the
 * port's first function; the reply word in `*reply` when asked. */
VORI_status_t SendFlowControl(const PortPlace& p, std::uint32_t word, std::uint32_t* reply = nullptr) {
  ManageFlowControl record{};
  PutLe32(BytesOf(record) + offsetof(ManageFlowControl, word0), word);
  const VORI_status_t st = ioctl_mgmt_flow_control(p.function, &record, p.domain, p.port);
  if (reply != nullptr) *reply = Le32(BytesOf(record) + offsetof(ManageFlowControl, word0));
  return st;
}

/* Reads the port's pause switches into its two properties. Return: 0; 1
 * when the command or a store fails (the command's status kept). */
int ReadPauseSwitches(const PortPlace& p) {
  std::uint32_t tx = 0, rx = 0;
  if (p.generation == VORI_VG_TYPE_VG3) {
    FlowControlGet record{};
    if (ioctl_common_get_flow_control(p.function, &record, p.domain, p.port, p.selector) != VORI_STATUS_SUCCESS)
      return 1;
    tx = Le16(BytesOf(record) + offsetof(FlowControlGet, tx_flow_control));
    rx = Le16(BytesOf(record) + offsetof(FlowControlGet, rx_flow_control));
  } else {
    std::uint32_t word = 0;
    if (SendFlowControl(p, kFlowPortNumber.Put(0, p.port), &word) != VORI_STATUS_SUCCESS) return 1;
    tx = kFlowTx.Get(word);
    rx = kFlowRx.Get(word);
  }
  return VORI_update_flow_control_props(p.group, static_cast<int>(tx), static_cast<int>(rx)) != 0 ? 1 : 0;
}

/* MCType of the adapter's ConfiguredProfile/Port0, read through its
 * handler. */
bool PortZeroChannelType(node* vg, char* type) {
  node* port0 = Group(Group(Group(vg, "ProfileManagement"), "ConfiguredProfile"), "Port0");
  return port0 != nullptr && Read(port0, "MCType", type);
}

VORI_status_t SetPauseSwitch(const PortPlace& p, node* property, const char* value) {
  char type[VORI_VALUE_SIZE] = {};
  if (!PortZeroChannelType(p.vg, type)) return VORI_STATUS_FAILURE;
  const bool setting_tx = Is(property->node_name, kTx);
  char other[VORI_VALUE_SIZE] = {};
  if (!Read(p.group, setting_tx ? kRx : kTx, other)) return VORI_STATUS_FAILURE;
  const bool wanted = Is(value, "Enabled"), kept = Is(other, "Enabled");
  const std::uint32_t word = FlowWriteWord(setting_tx ? wanted : kept, setting_tx ? kept : wanted, type, p.port);
  return SendFlowControl(p, word);
}

}  // namespace

int VORI_update_flow_control_props(node* port_disc_conf, int tx_flow_control, int rx_flow_control) {
  const int tx = Write(port_disc_conf, kTx, tx_flow_control == 1 ? "Enabled" : "Disabled");
  const int rx = Write(port_disc_conf, kRx, rx_flow_control == 1 ? "Enabled" : "Disabled");
  return tx | rx;
}

int VORI_reset_flow_control_properties(node* port_disc_conf, const char* mc_type) {
  if (port_disc_conf == nullptr || mc_type == nullptr) return 1;
  const PortPlace p = port_place::OfGroup(port_disc_conf);
  if (!p.ok()) return 1;
  char tx[VORI_VALUE_SIZE] = {}, rx[VORI_VALUE_SIZE] = {};
  /* A switch that cannot be read is left as it is rather than switched off. */
  if (!Read(port_disc_conf, kTx, tx) || !Read(port_disc_conf, kRx, rx)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: cannot read the flow control settings\n", __func__);
    return 1;
  }
  return SendFlowControl(p, FlowWriteWord(Is(tx, "Enabled"), Is(rx, "Enabled"), mc_type, p.port));
}

VORI_status_t handle_flow_control_properties(node* property, char* value, int type) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  const PortPlace p = port_place::Of(property);
  if (!p.ok() || p.generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (NoPauseSwitches(p.generation)) {
    Write(p.group, kTx, "N/A");
    Write(p.group, kRx, "N/A");
    return Answer(property, value);
  }
  if (type == VORI_PROP_SET) {
    if (p.generation == VORI_VG_TYPE_VG3) return Refuse(VORI_STATUS_OPERATION_NOT_SUPPORTED);
    return SetPauseSwitch(p, property, value);
  }
  if (ReadPauseSwitches(p) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

/* ---- VEPA ---- */

namespace {

/* The NIC function's switch configuration: port_fwd_type into `*fwd`. */
VORI_status_t GetSwitchConfig(node* nic, std::uint32_t* fwd) {
  GetHswConfig record{};
  std::uint32_t w = kGetHswIntfPportId.Put(0, get_phba_port_number(nic));
  PutLe32(BytesOf(record), kGetHswPport.Put(w, 1));
  const VORI_status_t st =
      ioctl_get_hsw_config(get_port_number(nic), &record, get_domain_id(nic), get_phba_port_number(nic));
  *fwd = kGetHswPortFwdType.Get(Le32(BytesOf(record)));
  return st;
}

/* Reads VEPAState of `nic` into the property. Return: 0; 1 when the
 * command fails ("N/A" stored when the adapter does not support it). */
VORI_status_t ReadVepa(node* nic) {
  std::uint32_t fwd = 0;
  const VORI_status_t st = GetSwitchConfig(nic, &fwd);
  if (st == VORI_STATUS_NOT_SUPPORTED) Write(nic, "VEPAState", "N/A");
  if (st != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  return Write(nic, "VEPAState", fwd == kPortFwdVepa ? "Enabled" : "Disabled") != 0 ? VORI_STATUS_FAILURE
                                                                                   : VORI_STATUS_SUCCESS;
}

VORI_status_t SetVepa(node* nic, const char* value) {
  char sriov[VORI_VALUE_SIZE] = {};
  if (!Read(nic, "SRIOVState", sriov)) return VORI_STATUS_FAILURE;
  if (!Is(sriov, "Enabled")) return Refuse(VORI_STATUS_VEPA_NOT_SUPPORTED);
  char current[VORI_VALUE_SIZE] = {};
  if (!Read(nic, "VEPAState", current)) return VORI_STATUS_FAILURE;
  if (Is(current, value)) return VORI_STATUS_SUCCESS;
  SetHswConfig record{};
  const std::uint32_t w0 = kSetHswIntfPportId.Put(0, get_phba_port_number(nic));
  PutLe32(BytesOf(record) + offsetof(SetHswConfig, word0), kSetHswPport.Put(w0, 1));
  PutLe32(BytesOf(record) + offsetof(SetHswConfig, word4),
          kSetHswPortFwdType.Put(0, Is(value, "Enabled") ? kPortFwdVepa : kPortFwdVeb));
  if (ioctl_set_hsw_config(get_port_number(nic), &record, get_domain_id(nic), get_phba_port_number(nic)) !=
      VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  return VORI_STATUS_SUCCESS;
}

}  // namespace

VORI_status_t handle_VEPAState(node* property, char* value, int type) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* nic = property->parent;
  node* vg = nic != nullptr ? nic->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3 || generation == VORI_VG_TYPE_TESSALY) {
    if (type == VORI_PROP_SET) return Refuse(VORI_STATUS_VEPA_NOT_SUPPORTED);
    return AnswerText(property, value, "N/A");
  }
  if (type == VORI_PROP_SET) return SetVepa(nic, value);
  const VORI_status_t st = ReadVepa(nic);
  Answer(property, value);
  return st;
}

/* ---- network-boot VLAN ---- */

VORI_status_t handle_vlan_properties(node* property, char* value, int /*type*/) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* boot = property->parent;
  node* vg = port_place::Up(boot, 2);
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2) return VORI_STATUS_SUCCESS;
  OemExecCfg record{};
  if (ioctl_get_oem_exec_cfg(get_port_number(property), &record, get_domain_id(property),
                             get_phba_port_number(property)) != VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  const std::uint8_t* r = BytesOf(record);
  const int id = set_prop_val(boot, "VLANId", "%u", static_cast<unsigned>(Le16(r + offsetof(OemExecCfg, vlan_id))));
  const int prio = set_prop_val(boot, "VLANPriority", "%u", static_cast<unsigned>(r[offsetof(OemExecCfg, vlan_prio)]));
  Answer(property, value);
  return (id | prio) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

namespace {

[[maybe_unused]] const bool kFlowControlHandlersRegistered =
    vori_register_property_handler("handle_flow_control_properties", handle_flow_control_properties) &&
    vori_register_property_handler("handle_VEPAState", handle_VEPAState) &&
    vori_register_property_handler("handle_vlan_properties", handle_vlan_properties);

}  // namespace
