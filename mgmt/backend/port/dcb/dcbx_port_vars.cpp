/* The DCBX protocol state of a port: DCBXState, DCBXMode and the DCBX MIB
 * behind DCBXPortVars and DCBXStatistics. */
#include <strings.h>

#include <cstdio>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channel_layouts.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcb_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace dcb_layout;
using dcb_common::DcbPlace;
using dcb_common::PlaceOf;
using dcb_common::RefuseInVf;

namespace {

/* The mode codes, indexed by code. */
constexpr const char* kModes[] = {"CEE", "CIN", "Auto-CEE", "Auto-IEEE"};

/* The MIB's values in one form, whichever layout answered. */
struct Mib {
  // Both brace lists in ReadMib fill these fields by position, so adding or moving one means
  // changing both lists in the same way. Most fields share a type, so a slip would compile and
  // only swap values.
  std::uint32_t operating_version, max_version;
  std::uint32_t sequence, ack, peer_sequence, peer_ack;
  std::uint32_t pfc_sequence, pg_sequence, app_sequence;
  std::uint32_t tx, rx, dropped;
};

// The generation alone picks the command and answer layout. The values are copied into `m` before
// the status is returned, so after a failure `m` is not meaningful and the caller has to test the
// status first.
VORI_status_t ReadMib(int function, unsigned domain, unsigned port, int selector, int generation, Mib* m) {
  if (generation == VORI_VG_TYPE_TESSALY) {
    MibParamsV4 r{};
    const VORI_status_t st = ioctl_tessaly_get_dcbx_mib_params(function, &r, domain, port, selector);
    *m = {r.port_operating_version, r.port_max_version, r.sequence_number, r.ack_number, r.Peer_sequence_number,
          r.peer_ack_number, r.pfc_feature_sequence_number, r.pg_feature_sequence_number,
          r.app_feature_sequence_number, r.num_tx_packets, r.num_rx_packets, r.num_packets_dropped};
    return st;
  }
  // This layout spreads the same twelve values over three nested parts: the versions and handshake
  // numbers in port_vars, the feature sequence numbers in feature_vars and the packet counts in
  // dcbx_stats.
  MibParams r{};
  const VORI_status_t st = ioctl_get_dcbx_mib_params(function, &r, domain, port, selector);
  const MibPortVars& v = r.port_vars;
  *m = {v.port_operating_version, v.port_max_version, v.sequence_number, v.ack_number, v.Peer_sequence_number,
        v.peer_ack_number, r.feature_vars.pfc_feature_sequence_number, r.feature_vars.pg_feature_sequence_number,
        r.feature_vars.app_feature_sequence_number, r.dcbx_stats.num_tx_packets, r.dcbx_stats.num_rx_packets,
        r.dcbx_stats.num_packets_dropped};
  return st;
}

/* Writes `v` as signed decimal; 1 when the property is missing. */
int Put(node* group, const char* name, std::uint32_t v) {
  // Because of the cast, a counter of 4294967295 is stored as "-1". The result is 1 rather than a
  // status so that get_port_vars can add up the failures.
  return set_prop_val(group, name, "%d", static_cast<int>(v)) != 0 ? 1 : 0;
}

}  // namespace

// Refreshes both groups with one MIB read, whichever property was asked for. `port_disc_conf` is
// the port group, and its parent is taken as the adapter. The result is 0, 1 for an incomplete
// tree or missing property, or the failed command's own status.
int get_port_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* port_disc_conf) {
  node* dcbx = Group(port_disc_conf, "DCBX");
  node* vars = Group(dcbx, "DCBXPortVars");
  node* stats = Group(dcbx, "DCBXStatistics");
  node* vg = port_disc_conf != nullptr ? port_disc_conf->parent : nullptr;
  // The nodes are checked before the command is sent, so an incomplete tree ends here with no
  // property changed.
  if (vars == nullptr || stats == nullptr || vg == nullptr) return 1;
  const std::int32_t generation = get_vg_type(vg);
  // ReadMib would take an unknown generation for the non-Tessaly layout, so it has to be ruled out
  // first.
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  Mib m{};
  const VORI_status_t st = ReadMib(vg_port_number, domainid, phba_port,
                                   get_port_bitmap(get_vg_instance(vg), static_cast<std::int32_t>(phba_port)),
                                   generation, &m);
  // Nothing has been written yet at this point, so the properties keep their earlier values after
  // a failed read. The backend status names the operation, while the return value keeps the
  // command's own code.
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_DCBX_MIB_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_port_vars:Failed to get DCBX MIB parameters.\n");
    return st;
  }
  // The results are added instead of joined with ||, so every Put runs: if "MaxVersion" is
  // missing, the other eleven values are still updated and the function returns 1.
  const int missing = Put(vars, "OperatingVersion", m.operating_version) + Put(vars, "MaxVersion", m.max_version) +
                      Put(vars, "SequenceNumber", m.sequence) + Put(vars, "AckNumber", m.ack) +
                      Put(vars, "PeerSequenceNumber", m.peer_sequence) + Put(vars, "PeerAckNumber", m.peer_ack) +
                      Put(vars, "PFCFeatureSequenceNumber", m.pfc_sequence) +
                      Put(vars, "PGFeatureSequenceNumber", m.pg_sequence) +
                      Put(vars, "AppFeatureSequenceNumber", m.app_sequence) + Put(stats, "TxPacketCount", m.tx) +
                      Put(stats, "RxPacketCount", m.rx) + Put(stats, "NumPacketsDropped", m.dropped);
  return missing == 0 ? 0 : 1;
}

// Codes 0 to 3 have a text; 4 and above give a null pointer, which callers have to test before
// use.
const char* vori_dcbx_mode_text(unsigned code) { return code < std::size(kModes) ? kModes[code] : nullptr; }

// The reverse of vori_dcbx_mode_text, ignoring case: "auto-cee" gives 2. A null or unknown text
// gives -1, so the result must be checked before it is narrowed to the request's byte.
int vori_dcbx_mode_code(const char* text) {
  for (std::size_t i = 0; text != nullptr && i < std::size(kModes); ++i)
    if (strcasecmp(text, kModes[i]) == 0) return static_cast<int>(i);
  return -1;
}

namespace {

/* A DCBXPortVars or DCBXStatistics property: three levels below its
 * adapter (group, DCBX, port group). */
bool PortVarsPlace(node* property, DcbPlace* p) {
  // The null test comes first because the walk starts at the property's parent, not at the
  // property itself.
  return property != nullptr && PlaceOf(property->parent, 3, p);
}

// Serves both groups: get_port_vars refreshes the whole tree part, then the answer is taken for
// the one property asked for.
VORI_status_t MibProperty(node* property, char* value) {
  DcbPlace p;
  if (!PortVarsPlace(property, &p) || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVf(value);
  // Two steps up from the group, past DCBX, lies the port group. get_port_vars needs that node
  // because it looks up DCBX and both groups from there.
  node* port = p.group->parent->parent;
  if (const int st = get_port_vars(get_port_number(port), p.port, p.domain, port); st != 0) return st;
  return Answer(property, value);
}

/* The firmware configuration hides the DCBX state (function_caps bit
 * 0x40); a failed read counts as the bit clear. */
bool NoDcbx(const DcbPlace& p) {
  // The configuration is handled as raw bytes, so the capability word is picked out by its offset.
  // The buffer must reach at least four bytes past kFunctionCapsAt.
  std::uint8_t cfg[channel_layout::kFwConfigSize] = {};
  if (ioctl_get_fw_config(p.function, cfg, p.domain, p.port, get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port))) !=
      VORI_STATUS_SUCCESS)
    return false;
  return (Le32(cfg + channel_layout::kFunctionCapsAt) & kFunctionCapsNoDcbxState) != 0;
}

// Brings the stored DCBXMode up to date; the caller then answers from the tree.
VORI_status_t ReadMode(const DcbPlace& p) {
  GetModeParams r{};
  const VORI_status_t st =
      ioctl_get_dcbx_mode(p.function, &r, p.domain, p.port, get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port)));
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_DCBX_MODE_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_DCBXMode:Failed to get DCBX mode.\n");
    return st;
  }
  // A code without a text, such as 4, leaves the stored mode as it is, and the read still counts
  // as successful.
  if (const char* text = vori_dcbx_mode_text(r.dcbx_mode)) Write(p.group, "DCBXMode", text);
  return VORI_STATUS_SUCCESS;
}

// Works in a fixed order: compare with the present value, translate the text, send the code, then
// store the text. A failure at one step leaves the later ones undone.
VORI_status_t SetMode(const DcbPlace& p, node* property, const char* wanted) {
  char current[VORI_VALUE_SIZE] = {};
  if (internal_get_property(p.group, property->node_name, current) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  // Asking for the mode already shown ends here, so no command is sent and no reboot status is
  // raised.
  if (strcasecmp(current, wanted) == 0) return VORI_STATUS_SUCCESS;
  /* Each text sends the code the get shows for it. */
  const int code = vori_dcbx_mode_code(wanted);
  // The check must precede the cast below, which would turn -1 into 255 and send it as a mode.
  if (code < 0) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value.");
    return VORI_STATUS_INVALID_VALUE;
  }
  SetModeParams req{};
  req.dcbx_mode = static_cast<std::uint8_t>(code);
  const VORI_status_t st =
      ioctl_set_dcbx_mode(p.function, &req, p.domain, p.port, get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port)));
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_DCBX_MODE_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_DCBXMode:Failed to set DCBX mode.\n");
    return st;
  }
  // The tree changes only once the command has succeeded. The caller's spelling is kept, so "cee"
  // stays in lower case until ReadMode writes "CEE" over it.
  Write(p.group, property->node_name, wanted);
  // The call returns success, and the need for a reboot is reported through the backend status
  // alone.
  vori_set_backend_status(VORI_STATUS_DCBX_CHANGED_REBOOT);
  return VORI_STATUS_SUCCESS;
}

}  // namespace

// The operation code is ignored: each call reads the MIB and answers, so these properties cannot
// be changed through this handler.
VORI_status_t handle_dcbx_port_vars(node* property, char* value, int /*op*/) { return MibProperty(property, value); }
VORI_status_t handle_dcbx_stats_props(node* property, char* value, int /*op*/) { return MibProperty(property, value); }

VORI_status_t handle_DCBXState(node* property, char* value, int op) {
  DcbPlace p;
  if (!PortVarsPlace(property, &p) || value == nullptr) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) {
    // The new state goes to the port first and into the tree only if that worked, so a refused set
    // leaves the old value visible.
    if (const int st = VORI_set_feature_vars(p.function, p.port, p.domain, property, value, p.chip); st != 0) return st;
    return Write(p.group, property->node_name, value) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  }
  if (InVirtualFunction()) return RefuseInVf(value);
  // The generation is tested first, so a Tessaly adapter skips the firmware configuration read.
  // When the state is hidden, "N/A" is answered without asking for the feature variables.
  if (get_vg_type(p.vg) != VORI_VG_TYPE_TESSALY && NoDcbx(p)) return AnswerText(property, value, "N/A");
  if (const int st = VORI_get_feature_vars(p.function, p.port, p.domain, p.group, p.chip); st != 0) return st;
  return Answer(property, value);
}

// A set is handed to SetMode. A get refreshes the mode through ReadMode and then answers from the
// tree, unless it runs in a virtual function.
VORI_status_t handle_DCBXMode(node* property, char* value, int op) {
  DcbPlace p;
  if (!PortVarsPlace(property, &p) || value == nullptr) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) return SetMode(p, property, value);
  if (InVirtualFunction()) return RefuseInVf(value);
  if (const VORI_status_t st = ReadMode(p); st != VORI_STATUS_SUCCESS) return st;
  return Answer(property, value);
}

namespace {

// The flag exists for its initializer, which registers the handlers during static initialization.
// The && chain stops at the first registration that returns false, leaving those after it
// unregistered.
[[maybe_unused]] const bool kDcbxPortVarsHandlersRegistered =
    vori_register_property_handler("handle_dcbx_port_vars", handle_dcbx_port_vars) &&
    vori_register_property_handler("handle_dcbx_stats_props", handle_dcbx_stats_props) &&
    vori_register_property_handler("handle_DCBXState", handle_DCBXState) &&
    vori_register_property_handler("handle_DCBXMode", handle_DCBXMode);

}  // namespace
