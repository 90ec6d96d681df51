/* The priority-group and application-TLV actions of a port's DCBX
 * configuration, the version-0 form of the application-TLV actions and the
 * refresh of the three ApplicationTLV lists. An ApplicationTLV instance
 * is numbered by the slot of app_settings it stands for, wherever it is
 * built, so that every handler may take its number as its slot. */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcb_common.h"
#include "backend/port/dcb/dcbx_config.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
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

// Used when an add gives no OUI; do_AddApplicationTLV then writes it into the parameter text as
// decimal 6945.
constexpr std::uint32_t kDefaultOui = 0x1B21;
// The bandwidth value that stands outside the 100 percent budget: TakeMembersFromOthers leaves a
// group with 255 out of the sum, and a request for 255 skips the check altogether.
constexpr int kNoLimit = 255;

int InstanceOf(const node* group) { return group->u.grp->multi_instance->instance; }

/* The instances named `name` under `parent`, lowest number first. */
std::vector<node*> Instances(node* parent, const char* name) {
  std::vector<node*> out;
  for (node* n = get_first_instance(parent, name); n != nullptr; n = vori_next_instance(n)) out.push_back(n);
  // The order matters to MapPriorities: when two groups claim one priority, the group visited
  // last, which has the higher number, keeps it.
  std::sort(out.begin(), out.end(), [](const node* a, const node* b) { return InstanceOf(a) < InstanceOf(b); });
  return out;
}

node* InstanceNumbered(node* parent, const char* name, int number) {
  for (node* n : Instances(parent, name))
    if (InstanceOf(n) == number) return n;
  return nullptr;
}

vori_builder TlvBuilder(const node* group) {
  if (Is(group, "AdministratorTLVSetting")) return initialize_AdministratorTLVSetting_ApplicationTLV;
  if (Is(group, "PeerTLVSetting")) return initialize_PeerTLVSetting_ApplicationTLV;
  if (Is(group, "OperationalTLVSettings")) return initialize_OperationalTLVSettings_ApplicationTLV;
  return nullptr;
}

View TlvView(const node* group) {
  if (Is(group, "AdministratorTLVSetting")) return View::kAdministrator;
  if (Is(group, "PeerTLVSetting")) return View::kPeer;
  return View::kOperational;
}

// The cast makes the comparison the same whether plain char is signed or not; a marker above 127
// would otherwise turn negative and never match. An empty text counts as absent too.
bool Absent(const char* param) {
  return param[0] == '\0' || static_cast<unsigned char>(param[0]) == VORI_PARAM_ABSENT;
}

/* strtol with base 0 over the whole text, not negative. */
bool ParseWhole(const char* text, long* v) {
  char* end = nullptr;
  *v = std::strtol(text, &end, 0);
  // The end pointer must reach the terminator, so "12x" fails while "0x10" gives 16 and "010"
  // gives 8. An empty text passes as 0, because strtol then leaves the end pointer at the start,
  // which is already the terminator.
  return end != nullptr && *end == '\0' && *v >= 0;
}

VORI_status_t Invalid(const char* text) {
  vori_set_last_status(VORI_STATUS_INVALID_VALUE, text);
  return VORI_STATUS_FAILURE;
}

int Driver(const DcbPlace& p) { return get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port)); }

VORI_status_t ReadV0(const DcbPlace& p, int driver, View view, GetCfgParams* cfg, const char* fn) {
  *cfg = GetCfgParams{};
  // The first byte of the buffer selects the view on the way in, and the reply comes back in the
  // same buffer, so it must be set after the clearing above and before the command.
  reinterpret_cast<std::uint8_t*>(cfg)[0] = static_cast<std::uint8_t>(view);
  const VORI_status_t st = ioctl_get_dcbx_cfg_params(p.function, cfg, p.domain, p.port, driver);
  if (st != VORI_STATUS_SUCCESS)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get DCBX parameters, status %d.\n", fn, st);
  return st;
}

VORI_status_t ReadV1(const DcbPlace& p, GetCfgParamsV1* cfg, const char* fn) {
  return vori_dcbx_get_v1(p.function, p.port, p.domain, Driver(p), View::kAdministrator, cfg, fn);
}

VORI_status_t Sent(VORI_status_t st, const char* fn) {
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_DCBX_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to set DCBX parameters, status %d.\n", fn, st);
  }
  return st;
}

VORI_status_t GetFailed(VORI_status_t st) {
  vori_set_backend_status(VORI_STATUS_GET_DCBX_FAILED);
  return st;
}

/* ---- application entries ---- */

/* What an add writes into a free slot. */
struct NewEntry {
  unsigned long protocol_id = 0;
  int selector = 0;
  std::uint32_t oui = 0;
  unsigned bits = 0; /* priority bitmap, low 8 bits */
};

NewEntry EntryOf(char params[][VORI_VALUE_SIZE], int prior_bit, int local_oui) {
  NewEntry e;
  e.selector = std::atoi(params[0]);
  e.protocol_id = std::strtoul(params[1], nullptr, 0);
  e.oui = static_cast<std::uint32_t>(local_oui);
  // The map has one bit for each of eight priorities, so higher bits are dropped: 0x128 becomes
  // 0x28.
  e.bits = static_cast<unsigned>(prior_bit) & 0xFF;
  return e;
}

/* Fills the first slot whose valid byte is 0; its index, -1 for none. */
int FillFreeSlot(AppSettings (&apps)[kAppEntries], const NewEntry& e) {
  for (int s = 0; s < kAppEntries; ++s) {
    // Used slots need not be contiguous: with 0, 1 and 3 in use the new entry goes into 2, and its
    // instance is then numbered 2.
    if (apps[s].valid != 0) continue;
    AppSettings& a = apps[s];
    a.app_protocol_id = static_cast<std::uint16_t>(e.protocol_id & 0xFFFF);
    a.protocol_selector = static_cast<std::uint8_t>(e.selector & 0xFF);
    a.oui = e.oui;
    a.valid = 1;
    // One byte for each priority, the reverse of vori_app_priority_bits: bits 0x28 set bytes 3 and
    // 5 to 1 and the rest to 0.
    for (int i = 0; i < kPriorities; ++i) a.user_priority[i] = static_cast<std::uint8_t>((e.bits >> i) & 1);
    return s;
  }
  return -1;
}

VORI_status_t RefuseFull() {
  vori_set_backend_status(VORI_STATUS_CANNOT_ADD_TLV);
  return VORI_STATUS_CANNOT_ADD_TLV;
}

bool Full(node* group, int slot) {
  // Tests the port and the tree: no free slot in the configuration read back, or a group that
  // already holds kAppEntries instances. The slot alone would miss a tree that is ahead of the
  // port.
  return slot < 0 || Instances(group, "ApplicationTLV").size() >= static_cast<std::size_t>(kAppEntries);
}

int WriteEntry(node* tlv, int selector, unsigned long protocol_id, std::uint32_t oui, unsigned bits) {
  // The |= below does not short-circuit, so all four values are attempted even when an earlier one
  // fails.
  int missing = set_prop_val(tlv, "ProtocolSelector", "%d", selector) != 0;
  missing |= set_prop_val(tlv, "ProtocolID", "0x%02lx", protocol_id) != 0;
  missing |= set_prop_val(tlv, "OUI", "0x%02x", static_cast<unsigned>(oui)) != 0;
  missing |= set_prop_val(tlv, "PriorityBitMap", "0x%02x", bits & 0xFF) != 0;
  return missing != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

/* The instance of a new entry in slot `slot`, with its four values. */
VORI_status_t BuildAdded(node* group, node* action, char params[][VORI_VALUE_SIZE], int slot, const NewEntry& e) {
  // Runs after the port has accepted the entry. A failure here leaves the entry on the port, and
  // the next RefreshTlvs builds its instance from there.
  node* tlv = vori_build_app_tlv_at(group, slot, group, action, params);
  if (tlv == nullptr) return VORI_STATUS_FAILURE;
  return WriteEntry(tlv, e.selector, e.protocol_id, e.oui, e.bits);
}

// Stops at 0, where a plain decrement of the byte would wrap to 255.
std::uint8_t OneLess(std::uint8_t n) { return n > 0 ? static_cast<std::uint8_t>(n - 1) : 0; }

}  // namespace

// Leaves the backend status alone, because one failure is no error to the add and delete actions:
// on VORI_STATUS_INVALID_OPCODE they go on with the version-0 commands.
VORI_status_t vori_dcbx_get_v1(int function, unsigned port, unsigned domain, int driver, View view,
                               GetCfgParamsV1* cfg, const char* fn) {
  *cfg = GetCfgParamsV1{};
  reinterpret_cast<std::uint8_t*>(cfg)[0] = static_cast<std::uint8_t>(view);
  const VORI_status_t st = ioctl_get_dcbx_cfg_params_v1(function, cfg, domain, port, driver);
  if (st != VORI_STATUS_SUCCESS)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get DCBX parameters, status %d.\n", fn, st);
  return st;
}

unsigned vori_app_priority_bits(const AppSettings& app) {
  unsigned bits = 0;
  for (int i = 0; i < kPriorities; ++i)
    if (app.user_priority[i] == 1) bits |= 1u << i;
  return bits;
}

node* vori_build_app_tlv_at(node* group, int slot, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const vori_builder build = TlvBuilder(group);
  // A number already in use is refused up front, since the builder could then only hand out a
  // different one.
  if (build == nullptr || slot < 0 || slot >= kAppEntries || InstanceNumbered(group, "ApplicationTLV", slot) != nullptr)
    return nullptr;
  /* Take every free number below the slot, build, and give them back. */
  std::vector<node*> fillers;
  // This counts on the builder handing out the lowest free number. For slot 3 with instance 1
  // present, fillers take 0 and 2, the real build gets 3, and 0 and 2 are released afterwards.
  // Releasing them earlier would give the real build number 0.
  for (int n = 0; n < slot; ++n) {
    if (InstanceNumbered(group, "ApplicationTLV", n) != nullptr) continue;
    if (node* f = build(group, nullptr, nullptr, nullptr); f != nullptr) fillers.push_back(f);
  }
  node* made = build(group, context, action, params);
  for (node* f : fillers) delete_node(f);
  // Catches a filler that could not be built or a builder that numbers differently: an instance
  // under the wrong number would make handlers edit another entry's slot.
  if (made != nullptr && InstanceOf(made) != slot) {
    delete_node(made);
    made = nullptr;
  }
  return made;
}

int VORI_get_dcbx_cfg_v0(node* context, node* action, char params[][VORI_VALUE_SIZE], node* app_tlv, int prior_bit,
                         int local_oui, int driver_type, int flag) {
  const char* fn = "VORI_get_dcbx_cfg_v0";
  DcbPlace p;
  if (context == nullptr || !PlaceOf(context, 4, &p)) return VORI_STATUS_FAILURE;
  if (flag == 0 && app_tlv == nullptr) return VORI_STATUS_FAILURE;
  GetCfgParams cfg{};
  if (const VORI_status_t st = ReadV0(p, driver_type, View::kAdministrator, &cfg, fn); st != VORI_STATUS_SUCCESS)
    return st;
  SetCfgParams req{};
  // The set command carries the whole configuration, so the edit starts from a copy of what was
  // read; anything left out would be overwritten on the port.
  vori_dcbx_copy_for_set(cfg, &req);
  int slot = -1;
  NewEntry e;
  if (flag == 1) {
    req.num_app_entries_valid = static_cast<std::uint8_t>(cfg.num_app_entries_valid + 1);
    e = EntryOf(params, prior_bit, local_oui);
    slot = FillFreeSlot(req.body.app_settings, e);
    // Full needs the slot that FillFreeSlot returns, so it runs after it. Up to here only the
    // local request has changed, and a refusal leaves port and tree as they were.
    if (Full(context, slot)) return RefuseFull();
  } else {
    req.num_app_entries_valid = OneLess(cfg.num_app_entries_valid);
    slot = InstanceOf(app_tlv);
    if (slot < 0 || slot >= kAppEntries) return VORI_STATUS_FAILURE;
    // Clearing this byte is enough to free the slot: FillFreeSlot looks at nothing else and
    // overwrites the other fields on reuse.
    req.body.app_settings[slot].valid = 0;
  }
  if (const VORI_status_t st = Sent(ioctl_set_dcbx_cfg_params(p.function, &req, p.domain, p.port, driver_type), fn);
      st != VORI_STATUS_SUCCESS)
    return st;
  // The tree is changed only once the port has accepted the write, so a failed command leaves the
  // instance list as it was.
  if (flag == 1) return BuildAdded(context, action, params, slot, e);
  return delete_node(app_tlv);
}

VORI_status_t do_AddApplicationTLV(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_AddApplicationTLV";
  DcbPlace p;
  if (context == nullptr || params == nullptr || !PlaceOf(context, 4, &p)) return VORI_STATUS_FAILURE;
  long bitmap = 0, oui = 0;
  if (!ParseWhole(params[2], &bitmap)) return Invalid("PriorityBitMap: Invalid Value.");
  // The default goes into params, not just into oui, because the same params are handed on to the
  // instance builder.
  if (Absent(params[3])) std::snprintf(params[3], VORI_VALUE_SIZE, "%d", static_cast<int>(kDefaultOui));
  if (!ParseWhole(params[3], &oui)) return Invalid("OUI: Invalid Value.");
  GetCfgParamsV1 cfg{};
  if (const VORI_status_t st = ReadV1(p, &cfg, fn); st != VORI_STATUS_SUCCESS) {
    // Only an invalid opcode means that the version-1 command itself is not accepted, and only
    // then is version 0 tried. Any other failure ends the action as a failed read.
    if (st != VORI_STATUS_INVALID_OPCODE) return GetFailed(st);
    const int rc = VORI_get_dcbx_cfg_v0(context, action, params, nullptr, static_cast<int>(bitmap),
                                        static_cast<int>(oui), Driver(p), 1);
    return rc == VORI_STATUS_SUCCESS ? VORI_STATUS_SUCCESS : GetFailed(VORI_STATUS_FAILURE);
  }
  SetCfgParamsV1 req{};
  vori_dcbx_copy_for_set(cfg, &req);
  req.v0.num_app_entries_valid = static_cast<std::uint8_t>(cfg.v0.num_app_entries_valid + 1);
  const NewEntry e = EntryOf(params, static_cast<int>(bitmap), static_cast<int>(oui));
  const int slot = FillFreeSlot(req.v0.body.app_settings, e);
  req.qcn_cnpv_bv = static_cast<std::uint8_t>(e.bits);
  if (Full(context, slot)) return RefuseFull();
  if (const VORI_status_t st = Sent(ioctl_set_dcbx_cfg_params_v1(p.function, &req, p.domain, p.port, Driver(p)), fn);
      st != VORI_STATUS_SUCCESS)
    return st;
  return BuildAdded(context, action, params, slot, e);
}

VORI_status_t do_DeleteApplicationTLV(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_DeleteApplicationTLV";
  DcbPlace p;
  if (context == nullptr || params == nullptr || !PlaceOf(context, 4, &p)) return VORI_STATUS_FAILURE;
  char name[35];
  // The parameter is the instance number as text, so "3" looks up ApplicationTLV3, which stands
  // for slot 3.
  std::snprintf(name, sizeof name, "ApplicationTLV%s", params[0]);
  node* tlv = internal_get_node(context, name, VORI_NODE_GROUP);
  const int slot = tlv != nullptr ? InstanceOf(tlv) : -1;
  if (slot < 0 || slot >= kAppEntries) {
    vori_set_backend_status(VORI_STATUS_INVALID_INSTANCE_NUM);
    return VORI_STATUS_FAILURE;
  }
  GetCfgParamsV1 cfg{};
  if (const VORI_status_t st = ReadV1(p, &cfg, fn); st != VORI_STATUS_SUCCESS) {
    if (st != VORI_STATUS_INVALID_OPCODE) return GetFailed(st);
    // The final 0 selects the delete form, which takes the slot from tlv and uses neither the
    // bitmap nor the OUI passed as 0.
    const int rc = VORI_get_dcbx_cfg_v0(context, action, params, tlv, 0, 0, Driver(p), 0);
    return rc == VORI_STATUS_SUCCESS ? VORI_STATUS_SUCCESS : GetFailed(VORI_STATUS_FAILURE);
  }
  SetCfgParamsV1 req{};
  vori_dcbx_copy_for_set(cfg, &req);
  req.v0.num_app_entries_valid = OneLess(cfg.v0.num_app_entries_valid);
  req.v0.body.app_settings[slot].valid = 0;
  if (const VORI_status_t st = Sent(ioctl_set_dcbx_cfg_params_v1(p.function, &req, p.domain, p.port, Driver(p)), fn);
      st != VORI_STATUS_SUCCESS)
    return st;
  return delete_node(tlv);
}

/* ---- priority groups ---- */

namespace {

unsigned HexBits(const char* text) { return static_cast<unsigned>(std::strtoul(text, nullptr, 16)) & 0xFF; }

/* Step through the other PG instances: take the new members from each and
 * add its bandwidth to *total. Return: 0; 1 for a failed read. */
int TakeMembersFromOthers(const std::vector<node*>& pgs, const node* self, unsigned members, int* total) {
  for (node* pg : pgs) {
    if (pg == self) continue;
    /* Each read refreshes the whole instance: the bandwidth first, so that
     * the membership written last stays. */
    char text[VORI_VALUE_SIZE] = {};
    if (!Read(pg, "Bandwidth", text)) return VORI_STATUS_FAILURE;
    // Groups at 255 add nothing: others at 30, 255 and 40 raise the total by 70.
    if (const int bw = std::atoi(text); bw != kNoLimit) *total += bw;
    if (!Read(pg, "PriorityMembership", text)) return VORI_STATUS_FAILURE;
    // A priority belongs to one group at a time, so the new members leave the others: taking 0x0C
    // from a group with 0x1C leaves it 0x10.
    set_prop_val(pg, "PriorityMembership", "0x%02x", HexBits(text) & ~members & 0xFF);
  }
  return VORI_STATUS_SUCCESS;
}

/* Every priority to group 15, then to the group whose cached membership
 * holds it. Return: 0; 1 for a missing membership. */
int MapPriorities(const std::vector<node*>& pgs, SetCfgParams* req) {
  // Starting from group 15 means that a priority no PG instance claims ends up there, instead of
  // keeping the group read from the port.
  for (PgSettings& s : req->body.pg_up_settings) s.bwg_id = kPriorityGroup15;
  for (node* pg : pgs) {
    char text[VORI_VALUE_SIZE] = {};
    // Takes the cached text and not a fresh read: a read would refresh the instance from the port
    // and undo the memberships that do_ConfigurePGSettings has just arranged.
    if (!Stored(pg, "PriorityMembership", text)) return VORI_STATUS_FAILURE;
    const unsigned bits = HexBits(text);
    for (int i = 0; i < kPriorities; ++i)
      if ((bits >> i) & 1) req->body.pg_up_settings[i].bwg_id = static_cast<std::uint8_t>(InstanceOf(pg));
  }
  return VORI_STATUS_SUCCESS;
}

}  // namespace

VORI_status_t do_ConfigurePGSettings(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_ConfigurePGSettings";
  DcbPlace p;
  // A PG instance lies one level below its settings group, hence 5 levels here where the
  // application-TLV actions use 4.
  if (context == nullptr || params == nullptr || context->parent == nullptr || !PlaceOf(context, 5, &p))
    return VORI_STATUS_FAILURE;
  long membership = 0;
  if (!ParseWhole(params[0], &membership)) return Invalid("Invalid Value.");
  const int n = InstanceOf(context);
  if (n < 0 || n >= kPriorities) return VORI_STATUS_FAILURE;
  GetCfgParams cfg{};
  if (const VORI_status_t st = ReadV0(p, Driver(p), View::kAdministrator, &cfg, fn); st != VORI_STATUS_SUCCESS)
    return GetFailed(st);
  SetCfgParams req{};
  vori_dcbx_copy_for_set(cfg, &req);
  const int bandwidth = std::atoi(params[1]);
  const std::vector<node*> pgs = Instances(context->parent, "PG");
  // Must come before MapPriorities, which builds the request from the cached memberships of all PG
  // instances, this one included. TakeMembersFromOthers skips this instance, so no refresh
  // overwrites the value in between.
  set_prop_val(context, "PriorityMembership", "0x%02lx", membership);
  int total = bandwidth;
  if (const int rc = TakeMembersFromOthers(pgs, context, static_cast<unsigned>(membership) & 0xFF, &total); rc != 0)
    return rc;
  if (const int rc = MapPriorities(pgs, &req); rc != 0) return rc;
  // The total holds the requested bandwidth and that of the other groups. With 70 among the others
  // a request for 30 gives 100 and passes, while 31 is refused before anything is sent.
  if (bandwidth != kNoLimit && total > 100) {
    vori_set_backend_status(VORI_STATUS_CANNOT_SET_BWG);
    return VORI_STATUS_FAILURE;
  }
  req.body.bwg_percentage[n] = static_cast<std::uint8_t>(bandwidth & 0xFF);
  return Sent(ioctl_set_dcbx_cfg_params(p.function, &req, p.domain, p.port, Driver(p)), fn);
}

/* ---- the ApplicationTLV lists ---- */

namespace {

VORI_status_t RefreshTlvs(node* group) {
  DcbPlace p;
  if (group == nullptr || !PlaceOf(group, 4, &p)) return VORI_STATUS_FAILURE;
  GetCfgParams cfg{};
  if (ReadV0(p, Driver(p), TlvView(group), &cfg, "group_TLVSetting") != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_DCBX_FAILED);
    return VORI_STATUS_FAILURE;
  }
  // The old list is dropped only after the read has succeeded, so a failed read leaves the
  // instances in place.
  if (purge_nodes_within(group, "ApplicationTLV") != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  // Gaps are kept: if slots 0 and 2 are valid, the instances are numbered 0 and 2, so each number
  // still names its slot.
  for (int s = 0; s < kAppEntries; ++s)
    if (cfg.body.app_settings[s].valid == 1 && vori_build_app_tlv_at(group, s, nullptr, nullptr, nullptr) == nullptr)
      return VORI_STATUS_FAILURE;
  return VORI_STATUS_SUCCESS;
}

}  // namespace

VORI_status_t group_AdministratorTLVSetting(node* group) { return RefreshTlvs(group); }
// Inside a virtual function the list stays as it is and the refresh counts as done; the
// administrator list has no such exception.
VORI_status_t group_PeerTLVSetting(node* group) {
  return InVirtualFunction() ? VORI_STATUS_SUCCESS : RefreshTlvs(group);
}
VORI_status_t group_OperationalTLVSettings(node* group) {
  return InVirtualFunction() ? VORI_STATUS_SUCCESS : RefreshTlvs(group);
}

namespace {

// The && chain registers in this order and stops at the first call that returns false, which would
// leave the handlers after it unregistered.
[[maybe_unused]] const bool kDcbxActionsRegistered =
    vori_register_action_handler("do_ConfigurePGSettings", do_ConfigurePGSettings) &&
    vori_register_action_handler("do_AddApplicationTLV", do_AddApplicationTLV) &&
    vori_register_action_handler("do_DeleteApplicationTLV", do_DeleteApplicationTLV) &&
    vori_register_group_handler("group_AdministratorTLVSetting", group_AdministratorTLVSetting) &&
    vori_register_group_handler("group_PeerTLVSetting", group_PeerTLVSetting) &&
    vori_register_group_handler("group_OperationalTLVSettings", group_OperationalTLVSettings);

}  // namespace
