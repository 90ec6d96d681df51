/* Congestion notification of a port: the administrator, peer and
 * operational QCN settings, read from and written to the version-1 DCBX
 * configuration. */
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcb_common.h"
#include "backend/port/dcb/dcbx_config.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace dcb_layout;
using dcb_common::DcbPlace;
using dcb_common::Is;
using dcb_common::PlaceOf;

namespace {

// Operational is the fallback for any group name other than the two tested, not a match of its
// own.
View QcnView(const node* group) {
  if (Is(group, "AdministratorQCNSetting")) return View::kAdministrator;
  if (Is(group, "PeerQCNSetting")) return View::kPeer;
  return View::kOperational;
}

const char* YesNo(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0 ? "Yes" : "No"; }

// Shows 10 as "0xa", without padding. The longest 32-bit value needs eleven characters with its
// NUL, so the buffer is large enough.
std::string Hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// The backend status is the same for every failure, but the command's own status is returned,
// because handle_update_qcn_props treats an invalid request differently. `fn` is the calling
// function's name.
VORI_status_t ReadV1(int function, unsigned port, unsigned domain, int chip, View view, GetCfgParamsV1* cfg,
                     const char* fn) {
  const VORI_status_t st = vori_dcbx_get_v1(function, port, domain, get_port_bitmap(chip, port), view, cfg, fn);
  if (st != VORI_STATUS_SUCCESS) vori_set_backend_status(VORI_STATUS_GET_DCBX_FAILED);
  return st;
}

// Writes only the properties that belong to the view, all decoded from one state word and two
// bitmaps.
void WriteQcn(node* g, const GetCfgParamsV1& cfg, View view) {
  const std::uint32_t word = cfg.v0.body.qcn_state;
  Write(g, "CNPVBitMap", Hex(cfg.qcn_cnpv_bv));
  // The not-applicable bit wins over the enabled bit: with both set the mode is "N/A", not "True".
  if (view == View::kOperational) {
    Write(g, "OperationalMode",
          (word & kStateModeNotApplicable) != 0 ? "N/A" : ((word & kStateEnabled) != 0 ? "True" : "False"));
    Write(g, "Synced", YesNo(word, kStateSynced));
  } else {
    Write(g, "Enabled", YesNo(word, kStateEnabled));
    Write(g, "Advertise", YesNo(word, kStateAdvertise));
    Write(g, "Willing", YesNo(word, kStateWilling));
  }
  // The peer and operational views share these two; the administrator view has neither.
  if (view != View::kAdministrator) {
    Write(g, "Error", YesNo(word, kStateError));
    Write(g, "ReadyBitMap", Hex(cfg.qcn_ready_priority_bv));
  }
}

}  // namespace

int VORI_get_QCN_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node, int chip) {
  if (parent_node == nullptr) return VORI_STATUS_FAILURE;
  const View view = QcnView(parent_node);
  GetCfgParamsV1 cfg{};
  if (const VORI_status_t st = ReadV1(vg_port_number, phba_port, domainid, chip, view, &cfg, "VORI_get_QCN_props");
      st != VORI_STATUS_SUCCESS)
    return st;
  WriteQcn(parent_node, cfg, view);
  return VORI_STATUS_SUCCESS;
}

// Sends a changed copy of the complete configuration, so one property can be set without losing
// the others. The tree is left alone; the calling handler stores the value on success.
int VORI_set_QCN_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* property, const char* value,
                       int chip) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  GetCfgParamsV1 cfg{};
  // The base is always the administrator view, whichever group the property belongs to, since that
  // is the configuration being written back.
  if (const VORI_status_t st =
          ReadV1(vg_port_number, phba_port, domainid, chip, View::kAdministrator, &cfg, "VORI_set_QCN_props");
      st != VORI_STATUS_SUCCESS)
    return st;
  SetCfgParamsV1 req{};
  vori_dcbx_copy_for_set(cfg, &req);
  static constexpr struct {
    const char* name;
    std::uint32_t bit;
  } kSwitches[] = {{"Willing", kStateWilling}, {"Advertise", kStateAdvertise}, {"Enabled", kStateEnabled}};
  // A reference into the request, so the loop below edits what will be sent, not a copy.
  std::uint32_t& word = req.v0.body.qcn_state;
  // A property name that matches no row leaves the word as read; this is how a CNPVBitMap set
  // passes through unchanged.
  for (const auto& s : kSwitches)
    if (strcasecmp(property->node_name, s.name) == 0) word = strcasecmp(value, "Yes") == 0 ? word | s.bit : word & ~s.bit;
  // Base 0 lets the prefix choose the number base, so "0x10" and "16" both give 16 while "010"
  // gives 8. The mask keeps the low eight bits: 0x1FF becomes 0xFF.
  if (strcasecmp(property->node_name, "CNPVBitMap") == 0)
    req.qcn_cnpv_bv = static_cast<std::uint8_t>(std::strtol(value, nullptr, 0) & 0xFF);
  const VORI_status_t st =
      ioctl_set_dcbx_cfg_params_v1(vg_port_number, &req, domainid, phba_port, get_port_bitmap(chip, phba_port));
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_DCBX_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_set_QCN_props:Failed to set DCBX parameters, status %d.\n", st);
  }
  return st;
}

VORI_status_t handle_update_qcn_props(node* property, char* value, int op) {
  DcbPlace p;
  // These groups lie one level deeper than DCBXPortVars, hence four levels up to the adapter
  // instead of three.
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 4, &p)) return VORI_STATUS_FAILURE;
  const std::int32_t type = get_vg_type(p.vg);
  // The generation is tested before the operation, so gets and sets alike are refused on these
  // three without a command being sent.
  if (type == VORI_VG_TYPE_VG2 || type == VORI_VG_TYPE_VG3 || type == VORI_VG_TYPE_TESSALY) {
    vori_set_backend_status(VORI_STATUS_QCN_NOT_SUPPORTED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_update_qcn_props:QCN is not supported on generation %d.\n",
           static_cast<int>(type));
    return VORI_STATUS_FAILURE;
  }
  if (op == VORI_PROP_SET) {
    if (InVirtualFunction()) {
      vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
      return VORI_STATUS_FAILURE;
    }
    // The port is changed first; the tree takes the new value only after that succeeds.
    if (const int st = VORI_set_QCN_props(p.function, p.port, p.domain, property, value, p.chip); st != 0) return st;
    return Write(p.group, property->node_name, value) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  }
  if (InVirtualFunction()) std::snprintf(value, VORI_VALUE_SIZE, "%s", "N/A");
  const int st = VORI_get_QCN_props(p.function, p.port, p.domain, p.group, p.chip);
  if (st == VORI_STATUS_SUCCESS) return Answer(property, value);
  // For the operational group an invalid request is not passed on as an error: the mode is shown
  // as "N/A" and the property is answered from the tree. The other two groups return the status
  // itself.
  if (st == VORI_STATUS_INVALID_REQUEST && Is(p.group, "OperationalQCNSettings")) {
    const int written = Write(p.group, "OperationalMode", "N/A");
    Answer(property, value);
    return written != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  }
  return st;
}

namespace {

// Registered under its name during static initialization; the flag's value is not read here.
[[maybe_unused]] const bool kQcnHandlersRegistered =
    vori_register_property_handler("handle_update_qcn_props", handle_update_qcn_props);

}  // namespace
