/* The DCBX configuration's three views as the PFC, priority-group and
 * application-TLV properties of a port, their sets, the copy rule of every
 * writer, and the operating parameters behind OperationalPGSettings. */
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcb_common.h"
#include "backend/port/profiles/port_place.h"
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
using dcb_common::RefuseInVf;

namespace {

bool IsAny(const node* n, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (Is(n, name)) return true;
  return false;
}

/* The instance number of a dynamic group; -1 for none. */
int InstanceNumber(const node* group) {
  // The checks run from the outside in, so each pointer is tested before it is followed; the node
  // type comes first because only a group node has a group record to look at.
  if (group == nullptr || group->node_type != VORI_NODE_GROUP || group->u.grp == nullptr ||
      group->u.grp->multi_instance == nullptr)
    return -1;
  return group->u.grp->multi_instance->instance;
}

View ViewOf(const node* group) {
  // PG and ApplicationTLV instances carry the same name under all three views, so for them the
  // parent decides: a PG below PeerPGSetting reads the peer view. Whatever matches neither list,
  // DCBXPortVars included, reads the operational view.
  const node* parent = group != nullptr ? group->parent : nullptr;
  if (IsAny(group, {"AdministratorPFCSetting", "AdministratorPGSetting", "AdministratorTLVSetting"}) ||
      IsAny(parent, {"AdministratorPGSetting", "AdministratorTLVSetting"}))
    return View::kAdministrator;
  if (IsAny(group, {"PeerPFCSetting", "PeerPGSetting", "PeerTLVSetting"}) ||
      IsAny(parent, {"PeerPGSetting", "PeerTLVSetting"}))
    return View::kPeer;
  return View::kOperational;
}

const char* YesNo(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0 ? "Yes" : "No"; }
const char* TrueFalse(std::uint32_t word) { return (word & kStateEnabled) != 0 ? "True" : "False"; }

std::string BitsText(unsigned bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", bits);
  return text;
}
/* The bits i for which byte i of `bytes` is 1. */
std::string OnesText(const std::uint8_t (&bytes)[kPriorities]) {
  unsigned bits = 0;
  for (int i = 0; i < kPriorities; ++i)
    if (bytes[i] == 1) bits |= 1u << i;
  return BitsText(bits);
}
/* The priorities that map to priority group `pg`. */
std::string MembersText(const CfgBody& body, unsigned pg) {
  unsigned bits = 0;
  // The port stores a group number for each priority and the property shows the reverse. If
  // priorities 0 and 1 map to group 0 and priority 2 to group 1, group 0 gives 0x03 and group 1
  // gives 0x04.
  for (int i = 0; i < kPriorities; ++i)
    if (body.pg_up_settings[i].bwg_id == pg) bits |= 1u << i;
  return BitsText(bits);
}

/* Writes a feature's Enabled, Advertise and Willing, and Error when
 * `with_error`; the status of the last write. */
int WriteSwitches(node* g, std::uint32_t word, bool with_error) {
  int rc = Write(g, "Enabled", YesNo(word, kStateEnabled));
  rc = Write(g, "Advertise", YesNo(word, kStateAdvertise));
  rc = Write(g, "Willing", YesNo(word, kStateWilling));
  if (with_error) rc = Write(g, "Error", YesNo(word, kStateError));
  return rc;
}
/* Writes an operational group's OperationalMode, Error and Synced. */
int WriteOperational(node* g, std::uint32_t word) {
  Write(g, "OperationalMode", TrueFalse(word));
  Write(g, "Error", YesNo(word, kStateError));
  return Write(g, "Synced", YesNo(word, kStateSynced));
}

/* The text OperationalPGSettings shows as OperationalMode. Return: 0; 1 for
 * a missing link above the group or a failed ConfiguredManagementType
 * read. */
int OperationalPgMode(int function, unsigned domain, unsigned port, node* g, std::uint32_t pg_state) {
  node* vg = port_place::Up(g, 4); /* PriorityGroups, DCBX, port group, adapter */
  if (vg == nullptr) return 1;
  int op_flag = 0;
  // A failed query leaves op_flag at 0, so the mode can still come from pg_state. When a
  // descriptor matches, the call has already written "N/A" and set op_flag to 1, which is why
  // there is no branch for that case below.
  VORI_get_operating_value(function, domain, port, g, &op_flag);
  char configured[VORI_VALUE_SIZE] = {};
  if (node* cm = Group(vg, "ChannelManagement"); cm != nullptr && !Read(cm, "ConfiguredManagementType", configured))
    return 1;
  // A configured type other than "N/A", or the not-applicable bit in pg_state, is enough to show
  // "N/A"; op_flag matters only when neither holds.
  if (strcasecmp(configured, "N/A") != 0 || (pg_state & kStateModeNotApplicable) != 0)
    Write(g, "OperationalMode", "N/A");
  else if (op_flag == 0)
    Write(g, "OperationalMode", TrueFalse(pg_state));
  return 0;
}

int WritePgSettings(int function, unsigned domain, unsigned port, node* g, const GetCfgParams& cfg, View view) {
  const std::uint32_t word = cfg.body.pg_state;
  int before = 0;
  if (view == View::kOperational) {
    if (OperationalPgMode(function, domain, port, g, word) != 0) return 1;
    Write(g, "Error", YesNo(word, kStateError));
    before = Write(g, "Synced", YesNo(word, kStateSynced));
  } else {
    before = WriteSwitches(g, word, view == View::kPeer);
  }
  const int count = set_prop_val(g, "NumPGSupported", "%d", static_cast<int>(cfg.num_pgs_supported));
  // Both results are tested after both writes have run, so a missing switch property does not keep
  // NumPGSupported from being updated; only the group 15 membership is skipped.
  if (before != 0 || count != 0) return 1;
  return Write(g, "PG15PriorityMemberShip", MembersText(cfg.body, kPriorityGroup15));
}

int WriteView(int function, unsigned domain, unsigned port, node* g, const GetCfgParams& cfg, View view) {
  const CfgBody& b = cfg.body;
  const node* parent = g->parent;
  if (Is(g, "DCBXPortVars")) return Write(g, "DCBXState", cfg.dcbx_state == kDcbxEnabled ? "Enabled" : "Disabled");
  if (Is(g, "AdministratorPFCSetting") || Is(g, "PeerPFCSetting")) {
    WriteSwitches(g, b.pfc_state, view == View::kPeer);
    return Write(g, "PriorityBitMap", OnesText(b.pfc_settings));
  }
  if (Is(g, "OperationalPFCSettings")) {
    WriteOperational(g, b.pfc_state);
    // The operational map is shown only while the feature is enabled; otherwise the bytes in the
    // reply are passed over and "N/A" is written.
    return Write(g, "PriorityBitMap", (b.pfc_state & kStateEnabled) != 0 ? OnesText(b.pfc_settings) : "N/A");
  }
  if (IsAny(g, {"AdministratorPGSetting", "PeerPGSetting", "OperationalPGSettings"}))
    return WritePgSettings(function, domain, port, g, cfg, view);
  if (Is(g, "PG")) {
    // The instance number is the priority-group number. It selects the members and indexes
    // bwg_percentage, so it is checked before either use.
    const int n = InstanceNumber(g);
    if (n < 0 || n >= kPriorities) return 1;
    Write(g, "PriorityMembership", MembersText(b, static_cast<unsigned>(n)));
    return set_prop_val(g, "BandWidth", "%d", static_cast<int>(b.bwg_percentage[n]));
  }
  if (Is(g, "AdministratorTLVSetting") || Is(g, "PeerTLVSetting")) return WriteSwitches(g, b.appl_state, view == View::kPeer);
  if (Is(g, "OperationalTLVSettings")) return WriteOperational(g, b.appl_state);
  if (Is(g, "ApplicationTLV") && parent != nullptr) {
    // The instance number is the slot in app_settings, which is how vori_build_app_tlv_at numbers
    // it. The valid byte is not consulted here.
    const int n = InstanceNumber(g);
    if (n < 0 || n >= kAppEntries) return 1;
    const AppSettings& app = b.app_settings[n];
    set_prop_val(g, "ProtocolSelector", "%d", static_cast<int>(app.protocol_selector));
    set_prop_val(g, "ProtocolID", "0x%02x", static_cast<unsigned>(app.app_protocol_id));
    set_prop_val(g, "OUI", "0x%02x", static_cast<unsigned>(app.oui));
    return Write(g, "PriorityBitMap", OnesText(app.user_priority));
  }
  return 1;
}

/* A bit map text: strtol with base 0, whole and not negative. */
bool ParseBits(const char* text, unsigned* bits) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  // Trailing characters and negative numbers are refused. Larger numbers are not: the line below
  // keeps the low eight bits, so 0x1FF becomes 0xFF. An empty text is taken as 0.
  if (end == nullptr || *end != '\0' || v < 0) return false;
  *bits = static_cast<unsigned>(v) & 0xFF;
  return true;
}

void SetBit(std::uint32_t* word, std::uint32_t bit, bool on) { *word = on ? (*word | bit) : (*word & ~bit); }

/* The feature state word an Administrator group's switches change. */
std::uint32_t* SwitchWord(SetCfgParams* req, const node* group) {
  // The result points into req, so a change through it goes straight into the request. Each
  // feature keeps its switches in its own state word, and null tells Apply that the group has
  // none.
  if (Is(group, "AdministratorPFCSetting")) return &req->body.pfc_state;
  if (Is(group, "AdministratorPGSetting")) return &req->body.pg_state;
  if (Is(group, "AdministratorTLVSetting")) return &req->body.appl_state;
  return nullptr;
}

enum class Change { kDone, kInvalid };

/* Changes `req` by the property's name and group. */
Change Apply(SetCfgParams* req, const node* property, const char* value) {
  const node* group = property->parent;
  const char* name = property->node_name;
  if (strcasecmp(name, "DCBXState") == 0 && Is(group, "DCBXPortVars")) {
    if (strcasecmp(value, "Enabled") == 0)
      req->dcbx_state |= kDcbxEnabled;
    else
      req->dcbx_state = 0;
    return Change::kDone;
  }
  static constexpr struct {
    const char* name;
    std::uint32_t bit;
  } kSwitches[] = {{"Enabled", kStateEnabled}, {"Advertise", kStateAdvertise}, {"Willing", kStateWilling}};
  // The names Enabled, Advertise and Willing occur in several groups, so the group picks the word
  // and the name picks the bit. Any value other than "Yes" clears the bit.
  if (std::uint32_t* word = SwitchWord(req, group)) {
    for (const auto& s : kSwitches)
      if (strcasecmp(name, s.name) == 0) {
        SetBit(word, s.bit, strcasecmp(value, "Yes") == 0);
        return Change::kDone;
      }
  }
  const bool pfc_map = strcasecmp(name, "PriorityBitMap") == 0 && Is(group, "AdministratorPFCSetting");
  const bool app_map = strcasecmp(name, "PriorityBitMap") == 0 && Is(group, "ApplicationTLV");
  const bool pg15 = strcasecmp(name, "PG15PriorityMemberShip") == 0 && Is(group, "AdministratorPGSetting");
  // A property that matches no case leaves req as it was copied. VORI_set_feature_vars still sends
  // it, so the port gets back the configuration just read.
  if (!pfc_map && !app_map && !pg15) return Change::kDone;
  unsigned bits = 0;
  if (!ParseBits(value, &bits)) return Change::kInvalid;
  if (pfc_map) {
    for (int i = 0; i < kPriorities; ++i) req->body.pfc_settings[i] = (bits >> i) & 1;
  } else if (app_map) {
    const int n = InstanceNumber(group);
    if (n >= 0 && n < kAppEntries)
      for (int i = 0; i < kPriorities; ++i) req->body.app_settings[n].user_priority[i] = (bits >> i) & 1;
  } else {
    // Set bits move a priority to group 15, and clear bits leave it where it is: 0x81 moves
    // priorities 0 and 7, and the other six keep the group read from the port.
    for (int i = 0; i < kPriorities; ++i)
      if ((bits >> i) & 1) req->body.pg_up_settings[i].bwg_id = kPriorityGroup15;
  }
  return Change::kDone;
}

/* Reads view `view` into `cfg`; the command's status, with status 101. */
VORI_status_t ReadConfig(int function, unsigned port, unsigned domain, int chip, View view, GetCfgParams* cfg) {
  *cfg = GetCfgParams{};
  // The view is passed in the first byte of the buffer that also receives the reply, so this must
  // follow the clearing above, which would otherwise reset it.
  reinterpret_cast<std::uint8_t*>(cfg)[0] = static_cast<std::uint8_t>(view);
  const VORI_status_t st = ioctl_get_dcbx_cfg_params(function, cfg, domain, port, get_port_bitmap(chip, port));
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_DCBX_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_get_feature_vars:Failed to get DCBX parameters.\n");
  }
  return st;
}

}  // namespace

void vori_dcbx_copy_for_set(const GetCfgParams& in, SetCfgParams* out) {
  *out = SetCfgParams{};
  // The request was cleared above, so a field missing from this list goes to the port as zero; a
  // field added to the set layout has to be added here too. This version-0 copy leaves out
  // qcn_state, which the version-1 overload adds.
  out->dcbx_state = in.dcbx_state;
  out->num_app_entries_valid = in.num_app_entries_valid;
  out->body.pg_state = in.body.pg_state;
  out->body.pfc_state = in.body.pfc_state;
  out->body.appl_state = in.body.appl_state;
  std::memcpy(out->body.pfc_settings, in.body.pfc_settings, sizeof out->body.pfc_settings);
  std::memcpy(out->body.bwg_percentage, in.body.bwg_percentage, sizeof out->body.bwg_percentage);
  std::memcpy(out->body.pg_up_settings, in.body.pg_up_settings, sizeof out->body.pg_up_settings);
  std::memcpy(out->body.app_settings, in.body.app_settings, sizeof out->body.app_settings);
}

void vori_dcbx_copy_for_set(const GetCfgParamsV1& in, SetCfgParamsV1* out) {
  *out = SetCfgParamsV1{};
  // The version-0 part goes through the other overload first, because that one clears its target:
  // copying qcn_state before this call would lose it.
  vori_dcbx_copy_for_set(in.v0, &out->v0);
  out->v0.body.qcn_state = in.v0.body.qcn_state;
  out->qcn_cnpv_bv = in.qcn_cnpv_bv;
}

int VORI_get_feature_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node, int chip) {
  if (parent_node == nullptr) return 1;
  const View view = ViewOf(parent_node);
  GetCfgParams cfg{};
  if (const VORI_status_t st = ReadConfig(vg_port_number, phba_port, domainid, chip, view, &cfg);
      st != VORI_STATUS_SUCCESS)
    return st;
  // WriteView takes the domain before the port, while ReadConfig takes the port before the domain.
  // Both are unsigned, so the compiler will not notice a swap.
  return WriteView(vg_port_number, domainid, phba_port, parent_node, cfg, view);
}

int VORI_set_feature_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* property,
                          const char* value, int chip) {
  if (property == nullptr || property->parent == nullptr || value == nullptr) return 1;
  GetCfgParams cfg{};
  // A set starts from the administrator view whatever group the property is in, since the request
  // is a full configuration and one property changes in it.
  if (const VORI_status_t st = ReadConfig(vg_port_number, phba_port, domainid, chip, View::kAdministrator, &cfg);
      st != VORI_STATUS_SUCCESS)
    return st;
  SetCfgParams req{};
  vori_dcbx_copy_for_set(cfg, &req);
  // A text that does not parse ends the call before the write, so the port keeps its configuration
  // and the caller gets the invalid-value status.
  if (Apply(&req, property, value) == Change::kInvalid) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value.");
    return VORI_STATUS_INVALID_VALUE;
  }
  const VORI_status_t st =
      ioctl_set_dcbx_cfg_params(vg_port_number, &req, domainid, phba_port, get_port_bitmap(chip, phba_port));
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_DCBX_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_set_feature_vars:Failed to set DCBX parameters.\n");
  }
  return st;
}

int VORI_get_operating_value(int vg_port_number, unsigned domainid, unsigned phba_port, node* parent_node,
                             int* op_flag) {
  const Buffer reply = Allocate(kOpgSize);
  if (reply == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_get_operating_value:Out of memory.\n");
    return 1;
  }
  reply[kOpgQueryTypeAt] = kOpgQueryOperating;
  // The same buffer carries the query and the reply, so the query fields are written before the
  // command and nothing of them is relied on after it.
  PutLe32(reply.get() + kOpgLinkAt, phba_port & kOpgLinkMask);
  if (ioctl_get_opg_params(vg_port_number, reply.get(), kOpgSize, domainid, phba_port, VORI_DRIVER_NIC) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_get_operating_value:Failed to get operating parameters.\n");
    return 1;
  }
  const unsigned count = Le16(reply.get() + kOpgCountAt);
  std::size_t at = kOpgFirstDescriptor;
  // The count comes from the reply, so the buffer size limits the walk as well: a descriptor is
  // looked at only if its fixed fields end inside the buffer. Its own length leads to the next
  // one; a length of 0 would keep the walk in place, so it ends the loop, as does one that runs
  // past the end.
  for (unsigned i = 0; i < count && at + kOpgDescFieldsEnd <= kOpgSize; ++i) {
    const std::size_t len = Le16(reply.get() + at + kOpgDescLenAt);
    if (len == 0 || at + len > kOpgSize) break;
    const unsigned mode = reply[at + kOpgDescModeAt] & kOpgModeMask;
    // The walk goes on after a match. A later match writes the same text again, and no descriptor
    // sets op_flag back to 0.
    if (mode == 0 || mode == 2) {
      Write(parent_node, "OperationalMode", "N/A");
      if (op_flag != nullptr) *op_flag = 1;
    }
    at += len;
  }
  return 0;
}

/* ---- handlers ---- */

namespace {

VORI_status_t Refresh(const DcbPlace& p, node* property, char* value) {
  // Each call reads the port and rewrites the group's properties, not just the one asked for.
  // Callers that cache a changed value in the same group must write it after their last read, as
  // TakeMembersFromOthers does.
  if (const int st = VORI_get_feature_vars(p.function, p.port, p.domain, p.group, p.chip); st != 0) return st;
  return Answer(property, value);
}

VORI_status_t Store(const DcbPlace& p, node* property, char* value) {
  if (const int st = VORI_set_feature_vars(p.function, p.port, p.domain, property, value, p.chip); st != 0) return st;
  // The node follows only after the port has accepted the value, and it takes the text as given: a
  // bit map set as "3" stays "3" until the next refresh writes "0x03".
  return Write(p.group, property->node_name, value) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

/* A settings-group property: the group is four levels below its adapter. */
VORI_status_t FeatureVars(node* property, char* value, int op) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 4, &p)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) return Store(p, property, value);
  if (InVirtualFunction()) return RefuseInVf(value);
  return Refresh(p, property, value);
}

}  // namespace

VORI_status_t handle_pfc_feature_vars(node* property, char* value, int op) { return FeatureVars(property, value, op); }
VORI_status_t handle_pg_feature_vars(node* property, char* value, int op) { return FeatureVars(property, value, op); }
VORI_status_t handle_app_feature_vars(node* property, char* value, int op) { return FeatureVars(property, value, op); }

VORI_status_t handle_pg15_membership(node* property, char* value, int op) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 4, &p)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) return Store(p, property, value);
  if (InVirtualFunction()) return RefuseInVf(value);
  // For any other adapter type the answer is "N/A" without a command to the port.
  if (get_vg_type(p.vg) != VORI_VG_TYPE_WRENFOLD) return AnswerText(property, value, "N/A");
  return Refresh(p, property, value);
}

// The operation is not looked at, so a set refreshes and answers as a get does;
// do_ConfigurePGSettings is what changes a group's bandwidth.
VORI_status_t handle_bwg_props(node* property, char* value, int /*op*/) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 5, &p)) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVf(value);
  return Refresh(p, property, value);
}

VORI_status_t handle_apptlv_feature_vars(node* property, char* value, int op) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 5, &p)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) {
    // A set inside a virtual function ends here with its own backend status, before anything is
    // read from or sent to the port.
    if (InVirtualFunction()) {
      vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
      return VORI_STATUS_FAILURE;
    }
    return Store(p, property, value);
  }
  /* Inside a virtual function the refresh still runs; its answer replaces
   * the "N/A" when it succeeds. */
  if (InVirtualFunction()) std::snprintf(value, VORI_VALUE_SIZE, "%s", "N/A");
  return Refresh(p, property, value);
}

namespace {

// Nothing reads this constant: its initializer does the registering while static objects are set
// up, so no other code has to call for it.
[[maybe_unused]] const bool kDcbxFeatureHandlersRegistered =
    vori_register_property_handler("handle_pfc_feature_vars", handle_pfc_feature_vars) &&
    vori_register_property_handler("handle_pg_feature_vars", handle_pg_feature_vars) &&
    vori_register_property_handler("handle_app_feature_vars", handle_app_feature_vars) &&
    vori_register_property_handler("handle_pg15_membership", handle_pg15_membership) &&
    vori_register_property_handler("handle_bwg_props", handle_bwg_props) &&
    vori_register_property_handler("handle_apptlv_feature_vars", handle_apptlv_feature_vars);

}  // namespace
