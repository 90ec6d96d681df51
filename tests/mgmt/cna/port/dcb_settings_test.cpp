/* The DCB operations of a converged port (LLDP, DCBX, PFC, priority
 * groups, application TLVs, QCN, the CEE and QCN sets and their defaults)
 * through the process's converged model, built over the tests' controller
 * backend: one ASIC whose port carries LLDP and DCBX groups with the values
 * each case stores, and one NIC function that names it. Writes and action
 * runs are journaled ("Group/Name=value", "Action[instance](slots)"), reads
 * of the DCBX groups as "get Group/Name"; any of them can be made to fail,
 * or to answer busy. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "asic_backend.h"
#include "cna/port/dcb_settings.h"
#include "cna/port/operation_tables.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/dcb.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "process_model.h"
#include "test_groups.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddNic;
using asic_backend::AddPort;
using test_groups::Act;
using test_groups::ActionLine;
using test_groups::Journal;
using test_groups::SetStored;
using test_groups::Sub;

// These are the same six bytes as the MAC text BuildPort gives the NIC function, so a lookup by
// this name reaches the port under test. Change one and the other must follow.
const HBA_NAME kNic = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
// No function is built with these bytes; cases use the name to reach the unknown-name answer.
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
// In a set record an all-ones field means "leave this as it is". DCBXState, which is signed, uses
// -1, the same bits.
constexpr uint32_t kAll = 0xFFFFFFFF;

/* Names ("Group/Name" or an action's name) whose failure answers busy. */
std::set<std::string> gBusy;

// The key holds just the direct parent's name, without an instance or anything higher up. So
// "PG/Bandwidth" stands for the bandwidth of all sixteen groups, administrator and operational
// alike, and a failure set on it hits both kinds.
std::string Key(const node* n) { return std::string(n->parent->node_name) + "/" + n->node_name; }

// Reached after the journal has said that the key fails. A key put in gBusy without a matching
// Journal::Fail therefore changes nothing; a busy answer needs both.
VORI_status_t Failure(const std::string& key) {
  return gBusy.count(key) != 0 ? VORI_STATUS_ADAPTER_BUSY : VORI_STATUS_FAILURE;
}

/* A DCB property: writes and reads journaled, either made to fail by its
 * key (reads by "get " and the key). */
VORI_status_t Noted(node* n, char* value, int type) {
  const std::string key = Key(n);
  if (type == VORI_PROP_SET) {
    // Journaled before the failure check, so an attempted write shows up in Writes() even when it
    // is refused.
    Journal::Get().lines.push_back(key + "=" + value);
    if (Journal::Fails(key.c_str())) return Failure(key);
    // Reached by a write that succeeds, so a later read sees the new value; a failed write leaves
    // the old one stored.
    std::snprintf(n->u.prop->val, sizeof n->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  // The "get " prefix gives a read its own key, so a case can fail the read of a property while
  // its write still works, or the other way round. It is also what Writes() and Read() sort the
  // lines by.
  Journal::Get().lines.push_back("get " + key);
  if (Journal::Fails(("get " + key).c_str())) return Failure("get " + key);
  std::snprintf(value, VORI_VALUE_SIZE, "%s", n->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

/* An action run, journaled with its context's instance. */
VORI_status_t Ran(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // The line starts as name and slots, and an instance goes in right behind the name.
  // ConfigurePGSettings on group 3 gives "ConfigurePGSettings[3](0x8|50)", while the TLV actions
  // run on a setting group without instances and stay "AddApplicationTLV(1|35078|8|~)".
  std::string line = ActionLine(action, params);
  if (context->u.grp->multi_instance != nullptr)
    line.insert(std::strlen(action->node_name), "[" + std::to_string(context->u.grp->multi_instance->instance) + "]");
  // As with property writes, the run is noted first and may fail afterwards, so failed runs can be
  // counted too.
  Journal::Get().lines.push_back(line);
  if (Journal::Fails(action->node_name)) return Failure(action->node_name);
  /* A delete takes its instance away, as the adapter's does; one that
   * names no instance fails. */
  if (std::strcmp(action->node_name, "DeleteApplicationTLV") == 0) {
    char name[40];
    // The lookup name ends in the instance number, taken from the action's first slot: "2" looks
    // for "ApplicationTLV2". The keys of the TLV's properties, such as
    // "ApplicationTLV/ProtocolID", carry no number.
    std::snprintf(name, sizeof name, "ApplicationTLV%s", params[0]);
    node* tlv = internal_get_node(context, name, VORI_NODE_GROUP);
    // A TLV write runs the delete for all 15 possible instances while a case stores one or two, so
    // most of those runs end here. The write is still expected to succeed.
    if (tlv == nullptr) return VORI_STATUS_FAILURE;
    return delete_node(tlv);
  }
  // An add or a group configuration is journaled and nothing more: no ApplicationTLV instance
  // appears in the tree and no PG property changes. Check such writes through the journal, not by
  // reading back.
  return VORI_STATUS_SUCCESS;
}
// One handler serves all the actions; Ran tells them apart by the node's name.
constexpr action kRan = {.func = Ran, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// The value is what the port starts with. BuildPort overwrites it where DcbSetup has a say; the
// others keep it for the whole case unless a write changes it.
constexpr NodeSchema F(const char* name, const char* value) {
  return test_groups::Handled(name, Noted, value, VORI_FLAG_READWRITE);
}
constexpr NodeSchema A(const char* name) { return Act(name, &kRan); }
// The span refers to the caller's array without copying it, which is why each child list below is
// a named constant of its own. With no max_instance given, such a group has no numbered instances.
constexpr GroupSchema G(const char* name, std::span<const NodeSchema> children) {
  return {.name = name, .desc = name, .children = children};
}

// On and off are mixed among the fields, so that a reader that swaps two neighbours with different
// values is caught. LldpReadAndWrite expects them back as 1, 1, 0, 1, 0, 1.
constexpr NodeSchema kLocal[] = {F("TxState", "Enabled"),        F("RxState", "Enabled"),
                                 F("PortDescriptionTLV", "Disabled"), F("SystemDescriptionTLV", "Enabled"),
                                 F("SystemNameTLV", "Disabled"), F("SystemCapabilitiesTLV", "Enabled")};
constexpr GroupSchema kLocalGroup = G("LocalConfiguration", kLocal);
constexpr NodeSchema kLldp[] = {Sub(kLocalGroup)};
constexpr GroupSchema kLldpGroup = G("LLDP", kLldp);

// The two versions differ, so a mix-up between them shows in DcbxReadAndWrite.
constexpr NodeSchema kPortVars[] = {F("OperatingVersion", "1"), F("MaxVersion", "2"), F("DCBXMode", "CEE"),
                                    F("DCBXState", "Enabled")};
constexpr GroupSchema kPortVarsGroup = G("DCBXPortVars", kPortVars);

// The administrator's bit map 0x18 (priorities 3 and 4) and the operational 0x8 (priority 3)
// differ, which lets a case see which of the two groups a selector really read.
constexpr NodeSchema kPfcAdmin[] = {F("Advertise", "Yes"), F("Enabled", "Yes"), F("Willing", "No"),
                                    F("PriorityBitMap", "0x18")};
// There is no Enabled here: the operational reader is expected to give OperationalMode "True" as
// Enabled 1, and 0 for Willing and Advertise.
constexpr NodeSchema kPfcOper[] = {F("Error", "Yes"), F("OperationalMode", "True"), F("Synced", "No"),
                                   F("PriorityBitMap", "0x8")};
constexpr GroupSchema kPfcAdminGroup = G("AdministratorPFCSetting", kPfcAdmin);
constexpr GroupSchema kPfcOperGroup = G("OperationalPFCSettings", kPfcOper);
constexpr NodeSchema kPfc[] = {Sub(kPfcAdminGroup), Sub(kPfcOperGroup)};
constexpr GroupSchema kPfcGroup = G("PFC", kPfc);

// The action sits inside each group rather than on the setting above, so its context is a PG
// instance and the journal line can name which one was configured.
constexpr NodeSchema kPgChildren[] = {F("Bandwidth", "0"), F("PriorityMembership", "0"), A("ConfigurePGSettings")};
// This and kOperPg have the same contents but stay two objects, because test_groups::Build takes
// the schema itself as its template argument and so gets a separate instantiation for each
// setting.
constexpr GroupSchema kAdminPg = {.name = "PG", .desc = "pg", .max_instance = 8, .children = kPgChildren};
constexpr GroupSchema kOperPg = {.name = "PG", .desc = "pg", .max_instance = 8, .children = kPgChildren};
// Group 15's members are 0x40 here and 0x80 in the operational group, so the two sources cannot be
// confused.
constexpr NodeSchema kPgAdmin[] = {F("Advertise", "Yes"), F("Enabled", "Yes"), F("Willing", "Yes"),
                                   F("NumPGSupported", "8"), F("PG15PriorityMembership", "0x40")};
constexpr NodeSchema kPgOper[] = {F("OperationalMode", "True"), F("Error", "No"), F("Synced", "Yes"),
                                  F("NumPGSupported", "8"), F("PG15PriorityMembership", "0x80")};
constexpr GroupSchema kPgAdminGroup = G("AdministratorPGSetting", kPgAdmin);
constexpr GroupSchema kPgOperGroup = G("OperationalPGSettings", kPgOper);
constexpr NodeSchema kPriorityGroups[] = {Sub(kPgAdminGroup), Sub(kPgOperGroup)};
constexpr GroupSchema kPriorityGroupsGroup = G("PriorityGroups", kPriorityGroups);

// The three QCN groups hold different CNPV bit maps: 0x3, 0x5 and 0x7. The administrator's has no
// Error, Synced or ReadyBitMap, and QcnBySelectorWritesOnlyItsWords expects the words for these to
// stay untouched.
constexpr NodeSchema kQcnAdmin[] = {F("Advertise", "Yes"), F("Enabled", "No"), F("CNPVBitMap", "0x3"),
                                    F("Willing", "Yes")};
constexpr NodeSchema kQcnOper[] = {F("Error", "Yes"), F("OperationalMode", "True"), F("CNPVBitMap", "0x5"),
                                   F("ReadyBitMap", "0x6"), F("Synced", "No")};
constexpr NodeSchema kQcnPeer[] = {F("Advertise", "No"),   F("Enabled", "Yes"),     F("Error", "No"),
                                   F("CNPVBitMap", "0x7"), F("ReadyBitMap", "0x9"), F("Willing", "Yes")};
constexpr GroupSchema kQcnAdminGroup = G("AdministratorQCNSetting", kQcnAdmin);
constexpr GroupSchema kQcnOperGroup = G("OperationalQCNSettings", kQcnOper);
constexpr GroupSchema kQcnPeerGroup = G("PeerQCNSetting", kQcnPeer);
constexpr NodeSchema kQcn[] = {Sub(kQcnAdminGroup), Sub(kQcnOperGroup), Sub(kQcnPeerGroup)};
constexpr GroupSchema kQcnGroup = G("QCN", kQcn);

// BuildPort sets the other three per TLV but never OUI, so each stored entry reads back as 0x1b21.
constexpr NodeSchema kTlvChildren[] = {F("OUI", "0x1b21"), F("PriorityBitMap", "0"), F("ProtocolID", "0"),
                                       F("ProtocolSelector", "0")};
// The limit of 15 instances is also the number of deletes and, for a full record, of adds that the
// TLV write cases count.
constexpr GroupSchema kAdminTlv = {.name = "ApplicationTLV", .desc = "tlv", .max_instance = 15, .children = kTlvChildren};
constexpr GroupSchema kOperTlv = {.name = "ApplicationTLV", .desc = "tlv", .max_instance = 15, .children = kTlvChildren};
// Adding and deleting exist for the administrator's TLVs alone; the operational setting below has
// no actions.
constexpr NodeSchema kTlvAdmin[] = {F("Advertise", "Yes"), F("Enabled", "Yes"), F("Willing", "No"),
                                    A("AddApplicationTLV"), A("DeleteApplicationTLV")};
constexpr NodeSchema kTlvOper[] = {F("OperationalMode", "True"), F("Error", "No"), F("Synced", "Yes")};
constexpr GroupSchema kTlvAdminGroup = G("AdministratorTLVSetting", kTlvAdmin);
constexpr GroupSchema kTlvOperGroup = G("OperationalTLVSettings", kTlvOper);
constexpr NodeSchema kTlvGroups[] = {Sub(kTlvAdminGroup), Sub(kTlvOperGroup)};
constexpr GroupSchema kTlvGroupsGroup = G("ApplicationTLVGroups", kTlvGroups);

constexpr NodeSchema kDcbx[] = {Sub(kPortVarsGroup), Sub(kPfcGroup), Sub(kPriorityGroupsGroup), Sub(kQcnGroup),
                                Sub(kTlvGroupsGroup)};
constexpr GroupSchema kDcbxGroup = G("DCBX", kDcbx);
constexpr NodeSchema kPortDcb[] = {Sub(kLldpGroup), Sub(kDcbxGroup)};
// A nameless holder: its children are built straight under the port node, so paths from the port
// begin with "LLDP" or "DCBX".
constexpr GroupSchema kPortExtras = {.name = "", .desc = "", .children = kPortDcb};

// Walks down one group per name. Once a step finds nothing the result stays null to the end, so a
// wrong path yields null instead of a lookup below a null node.
node* Child(node* parent, std::initializer_list<const char*> path) {
  for (const char* name : path) parent = parent == nullptr ? nullptr : internal_get_node(parent, name, VORI_NODE_GROUP);
  return parent;
}

// One stored TLV, without its OUI, in the order that the cases' lists write it: {1, 0x8906, 0x08}
// is selector 1, protocol 0x8906, priority 3.
struct Tlv {
  uint32_t selector, id, bitmap;
};
struct Pg {
  uint32_t bandwidth, membership;
};

/* What a case's port holds; set before the model is built. */
struct DcbSetup {
  // In both default sets the shares add up to 100 and the memberships split the eight priorities
  // with no overlap: 0x08 and 0xF7 make 0xFF. The operational set uses other numbers, 60/40 and
  // 0x10/0xEF, to be told apart from this one.
  std::array<Pg, 8> adminPg{{{50, 0x08}, {50, 0xF7}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  std::array<Pg, 8> operPg{{{60, 0x10}, {40, 0xEF}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  std::vector<Tlv> adminTlvs{{1, 0x8906, 0x08}};
  std::vector<Tlv> operTlvs{{1, 0x8906, 0x08}};
  const char* dcbxState = "Enabled";  // nullptr: the property is missing
  const char* deviceId = "720";       // "700": a second-generation ASIC
  int roce = -1;                      // feature 442 (-1: as the model answers)
};

// Lower case and without padding: 8 gives "0x8" and 0 gives "0x0". Expected journal lines are
// built with it too, so its form has to match what the code under test writes.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// Builds one controller with one port and one NIC function, then lays the case's values over the
// schema defaults. It has to return void, since the fatal gtest assertions inside it leave by a
// plain return; they end this function, not the test.
void BuildPort(const DcbSetup& s) {
  node* c = AddController("S1");
  node* port = AddPort(c, "A", 0);
  // The DCB groups hang under the port, so the port must exist first, and they must be there
  // before any Child() path below is followed.
  vori_build_children(kPortExtras, port, hm_find_hierarchy_by_node(port));
  node* nic = AddNic(c, "00-90-fa-00-00-01", 0);
  // The device ID decides whether the operational priority groups are read as stored or worked out
  // from the TLVs, as the second-generation case shows.
  asic_backend::StoreIn(nic, "PCI", "DeviceID", s.deviceId);
  node* portVars = Child(port, {"DCBX", "DCBXPortVars"});
  if (s.dcbxState == nullptr)
    delete_node(internal_get_node(portVars, "DCBXState", VORI_NODE_PROPERTY));
  else
    SetStored(portVars, "DCBXState", s.dcbxState);
  node* pgAdmin = Child(port, {"DCBX", "PriorityGroups", "AdministratorPGSetting"});
  node* pgOper = Child(port, {"DCBX", "PriorityGroups", "OperationalPGSettings"});
  // Instances are numbered from 0 in the order they are built, so entry n of each array lands in
  // group n. All eight are built even when unused, with zeros.
  for (size_t n = 0; n < 8; ++n) {
    node* a = test_groups::Build<kAdminPg>(pgAdmin);
    node* o = test_groups::Build<kOperPg>(pgOper);
    ASSERT_TRUE(a != nullptr && o != nullptr);
    // Shares are stored as decimal text and memberships as hexadecimal, so readers have to cope
    // with both forms.
    SetStored(a, "Bandwidth", std::to_string(s.adminPg[n].bandwidth).c_str());
    SetStored(a, "PriorityMembership", Hex(s.adminPg[n].membership).c_str());
    SetStored(o, "Bandwidth", std::to_string(s.operPg[n].bandwidth).c_str());
    SetStored(o, "PriorityMembership", Hex(s.operPg[n].membership).c_str());
  }
  // The assertion in this lambda returns from the lambda alone, so a failed build of one list
  // still lets BuildPort go on to the next.
  auto tlvs = [](node* setting, const std::vector<Tlv>& list, bool admin) {
    for (const Tlv& t : list) {
      node* e = admin ? test_groups::Build<kAdminTlv>(setting) : test_groups::Build<kOperTlv>(setting);
      ASSERT_NE(e, nullptr);
      SetStored(e, "ProtocolSelector", Hex(t.selector).c_str());
      SetStored(e, "ProtocolID", Hex(t.id).c_str());
      SetStored(e, "PriorityBitMap", Hex(t.bitmap).c_str());
    }
  };
  tlvs(Child(port, {"DCBX", "ApplicationTLVGroups", "AdministratorTLVSetting"}), s.adminTlvs, true);
  tlvs(Child(port, {"DCBX", "ApplicationTLVGroups", "OperationalTLVSettings"}), s.operTlvs, false);
}

// Kept outside the fixture because Answer is installed as a plain function in the model's table
// and has no way to reach the fixture object.
DcbSetup gSetup;
// The real model, to which Answer hands on what it does not decide itself. Start sets it before
// Answer can be called.
const ConvergedModel* gModel = nullptr;

// Stands in for the model's feature lookup. Tag 442 gets the case's fixed value when roce is 0 or
// 1 and the name is known; other tags, unknown names and roce -1 get the model's own answer.
uint32_t Answer(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  if (tag == 442 && gSetup.roce >= 0 && gModel->knows_function(name)) {
    *answer = static_cast<uint32_t>(gSetup.roce);
    return RM_STATUS_OK;
  }
  return gModel->feature(name, tag, answer);
}

// Each case calls Start with its setup, runs the operations, and then looks at the journal, the
// status and the record. Start may be called again within one case to get a fresh port.
class DcbSettings : public ProcessModel {
 protected:
  /* The operations' tables over the model's. */
  void RegisterTables() override { RegisterConvergedOperations(); }
  void SetUp() override {
    ProcessModel::SetUp();
    gBusy.clear();
    // The log cases capture with their own mask, so the mode found here is put back in TearDown.
    savedLogMode_ = Options.LOG_MODE;
  }
  void TearDown() override {
    Options.LOG_MODE = savedLogMode_;
    // The registered table is a member of this fixture. The registration has to go before the
    // fixture does, or it would point at a destroyed object.
    RegisterConvergedModel(nullptr);
    ProcessModel::TearDown();
    gBusy.clear();
    // Puts back roce -1 along with the other defaults, so one case's feature answer does not reach
    // the next.
    gSetup = DcbSetup{};
  }
  void Start(const DcbSetup& s = {}) {
    gSetup = s;
    // Needed for a second Start in the same case: the earlier model must be gone before another
    // port is built.
    DropModel();
    Build([s] { BuildPort(s); });
    gModel = &TheConvergedModel();
    // Copies the model's table and swaps one entry, so all lookups except feature still go to the
    // real model unchanged.
    table_ = *gModel;
    table_.feature = Answer;
    RegisterConvergedModel(&table_);
    // Drops whatever building the model journaled, so a case sees its own calls, and also any
    // failure set before. gBusy is not cleared by this; a case that needs it empty clears it
    // itself.
    Journal::Reset();
  }
  /* The journal's writes and action runs, or its reads. */
  static std::vector<std::string> Writes() {
    std::vector<std::string> w;
    for (const std::string& l : Journal::Get().lines)
      if (l.rfind("get ", 0) != 0) w.push_back(l);
    return w;
  }
  static bool Read(const std::string& key) {
    const auto& l = Journal::Get().lines;
    return std::find(l.begin(), l.end(), "get " + key) != l.end();
  }
  // Picks the writes that begin with the prefix, in journal order. It works for property writes as
  // well as for actions: "AdministratorPGSetting/PG15" finds group 15's membership writes.
  static std::vector<std::string> Runs(const std::string& prefix) {
    std::vector<std::string> r;
    for (const std::string& l : Writes())
      if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
  }

  ConvergedModel table_{};
  uint32_t savedLogMode_ = 0;
};

// Makes a record with the same value in each 32-bit word. Filled with 0x77 before a read, it shows
// which words the read left alone; filled with a bad or an all-ones value, it tests a writer's
// checks. The size is divided by 4, so it fits records made up of whole words.
template <class R>
R Filled(uint32_t word) {
  R r;
  std::fill_n(reinterpret_cast<uint32_t*>(&r), sizeof r / 4, word);
  return r;
}

/* ---- tags ---- */

TEST_F(DcbSettings, PortTagsNeedAKnownName) {
  Start();
  uint32_t asic = 0, port = 0;
  EXPECT_EQ(CVN_CNA_GetPortDiscoConfigTags(kUnknown, &asic, &port), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  ASSERT_EQ(CVN_CNA_GetPortDiscoConfigTags(kNic, &asic, &port), RM_STATUS_OK);
  EXPECT_NE(port, 0u);
  int32_t vg = 0;
  uint32_t physical = 0, logical = 0, index = 0;
  EXPECT_EQ(CVN_CNA_GetTags(kUnknown, &vg, &physical, &logical, &index), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  // Both calls write to the same variables, so this compares their statuses and nothing else.
  EXPECT_EQ(CVN_CNA_GetTags(kNic, &vg, &physical, &logical, &index), CvnGetCNATags(kNic, &asic, &physical, &logical,
                                                                                    &index));
  RM_CNA_LLDP lldp{};
  EXPECT_EQ(CVN_CNA_GetLldp(kUnknown, &lldp), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
}

/* ---- DCBX ---- */

TEST_F(DcbSettings, DcbxStateMissingOrUnknownIsDcbNotAvailable) {
  // A missing property and the text "Unknown" have to end in the same answer.
  for (const char* state : {static_cast<const char*>(nullptr), "Unknown"}) {
    SCOPED_TRACE(state == nullptr ? "missing" : state);
    DcbSetup s;
    s.dcbxState = state;
    Start(s);
    auto vars = Filled<RM_CNA_DCBX_PORT_VARS>(0x77);
    EXPECT_EQ(CVN_CNA_GetDcbxPortVars(kNic, &vars), RM_STATUS_ERROR_DCB_NOT_AVAILABLE);
    // The state converts to -1, yet the record is still filled in: the mode is the stored CEE,
    // which reads as 1, and not the 0x77 it started with.
    EXPECT_EQ(vars.DCBXState, -1);
    EXPECT_EQ(vars.DCBXMode, 1u);
    // Clears the reads made by the call above, so that the check below sees those of the PFC call
    // alone.
    Journal::Reset();
    RM_CNA_PFC pfc{};
    EXPECT_EQ(LRM_CNA_GetPFC(kNic, &pfc, 1), RM_STATUS_ERROR_DCB_NOT_AVAILABLE);
    EXPECT_FALSE(Read("AdministratorPFCSetting/PriorityBitMap")) << "PFC is not read";
    RM_CNA_CEE_PARAMS cee{};
    Journal::Reset();
    EXPECT_EQ(CVN_CNA_GetCEEParams(kNic, &cee), RM_STATUS_ERROR_DCB_NOT_AVAILABLE);
    EXPECT_FALSE(Read("LocalConfiguration/TxState")) << "nothing else is read";
  }
}

TEST_F(DcbSettings, DcbxReadAndWrite) {
  Start();
  auto vars = Filled<RM_CNA_DCBX_PORT_VARS>(0x77);
  ASSERT_EQ(CVN_CNA_GetDcbxPortVars(kNic, &vars), RM_STATUS_OK);
  EXPECT_EQ(vars.DCBXState, 1);
  EXPECT_EQ(vars.OperatingVersion, 1u);
  EXPECT_EQ(vars.MaxVersion, 2u);
  EXPECT_EQ(vars.DCBXMode, 1u);
  // Or-ing the words tests both at once; each held 0x77 before the read.
  EXPECT_EQ(vars.reserved[0] | vars.reserved[1], 0u);

  // Turning DCBX on first sets the flags of the priority group and TLV settings, then the mode,
  // then the state. Turning it off skips the flags. State -1 with an all-ones mode writes nothing.
  // State 2 is refused before the mode is written, although the mode would come first, so the
  // check has to run ahead of the writes.
  struct Case {
    int32_t state;
    uint32_t mode;
    uint32_t status;
    std::vector<std::string> writes;
  } cases[] = {
      {1, 0, RM_STATUS_OK,
       {"AdministratorPGSetting/Enabled=yes", "AdministratorPGSetting/Advertise=yes", "AdministratorPGSetting/Willing=yes",
        "AdministratorTLVSetting/Advertise=yes", "AdministratorTLVSetting/Enabled=yes",
        "AdministratorTLVSetting/Willing=yes", "DCBXPortVars/DCBXMode=CIN", "DCBXPortVars/DCBXState=enabled"}},
      {0, 1, RM_STATUS_OK, {"DCBXPortVars/DCBXMode=CEE", "DCBXPortVars/DCBXState=disabled"}},
      {-1, kAll, RM_STATUS_OK, {}},
      {2, 1, RM_STATUS_ERROR_PARAM_VALUE_INVALID, {}},  // refused before any write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Journal::Reset();
    RM_CNA_DCBX_PORT_VARS set{};
    set.DCBXState = c.state;
    set.DCBXMode = c.mode;
    set.OperatingVersion = set.MaxVersion = 5;
    EXPECT_EQ(CVN_CNA_SetDcbxPortVars(kNic, &set), c.status);
    EXPECT_EQ(Writes(), c.writes) << "the versions are never written";
  }
  // Both failures fall among the flag writes that turning DCBX on brings with it. The result
  // depends on the mode and state, which still succeed.
  Journal::Fail("AdministratorPGSetting/Enabled");
  Journal::Fail("AdministratorTLVSetting/Advertise");
  RM_CNA_DCBX_PORT_VARS on{1, 0, 0, 1, {0, 0}};
  EXPECT_EQ(CVN_CNA_SetDcbxPortVars(kNic, &on), RM_STATUS_OK) << "the groups' failures are not the result";
}

/* ---- LLDP ---- */

TEST_F(DcbSettings, LldpReadAndWrite) {
  Start();
  auto lldp = Filled<RM_CNA_LLDP>(0x77);
  ASSERT_EQ(CVN_CNA_GetLldp(kNic, &lldp), RM_STATUS_OK);
  // The first six words are the fields in record order, matching kLocal; the last four are
  // reserved and must be cleared from 0x77 to 0.
  const uint32_t want[10] = {1, 1, 0, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&lldp, want, sizeof want), 0);

  // In record order: TxState untouched, RxState off, then port description on, system description
  // off, system name on and capabilities off. The expected writes come in the order of the
  // property names, not in that of the record.
  RM_CNA_LLDP set{kAll, 0, 1, 0, 1, 0, {}};
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetLldp(kNic, &set), RM_STATUS_OK);
  EXPECT_EQ(Writes(), (std::vector<std::string>{
                          "LocalConfiguration/PortDescriptionTLV=enabled", "LocalConfiguration/RxState=disabled",
                          "LocalConfiguration/SystemCapabilitiesTLV=disabled",
                          "LocalConfiguration/SystemDescriptionTLV=disabled", "LocalConfiguration/SystemNameTLV=enabled"}))
      << "TxState is left as it is";

  // RxState 5 is out of range, but LLDP fields are checked one by one as they are written.
  // PortDescriptionTLV comes before RxState by name and is already changed when the write stops;
  // nothing is rolled back.
  set = {1, 5, 1, 1, 1, 1, {}};
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetLldp(kNic, &set), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"LocalConfiguration/PortDescriptionTLV=enabled"}))
      << "the fields before RxState are written";

  // Failing the read and marking it busy go together: without the gBusy entry the status would be
  // the general failure instead.
  Journal::Fail("get LocalConfiguration/TxState");
  gBusy.insert("get LocalConfiguration/TxState");
  lldp = Filled<RM_CNA_LLDP>(0x77);
  EXPECT_EQ(CVN_CNA_GetLldp(kNic, &lldp), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(lldp.TxState, 0x77u) << "nothing converted";
}

/* ---- PFC ---- */

TEST_F(DcbSettings, PfcBySelector) {
  Start();
  // Selector 1 reads the administrator's group, which has no Error or Synced, so those are 0.
  // Selector 0 reads the operational one. Any other selector is refused, but the record is still
  // zeroed, as the empty word lists expect; compare the priority group setting, which is left as
  // it was.
  struct Case {
    uint8_t selector;
    uint32_t status;
    std::array<uint32_t, 7> words;  // PriorityBitMap, 0, Enabled, Willing, Advertise, Error, Synced
  } cases[] = {
      {1, RM_STATUS_OK, {0x18, 0, 1, 0, 1, 0, 0}},
      {0, RM_STATUS_OK, {0x8, 0, 1, 0, 0, 1, 0}},
      {2, RM_STATUS_ERROR_INVALID_ARGUMENT, {}},
      {9, RM_STATUS_ERROR_INVALID_ARGUMENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.selector));
    auto pfc = Filled<RM_CNA_PFC>(0x77);
    EXPECT_EQ(CVN_CNA_GetPFC(kNic, &pfc, c.selector), c.status);
    EXPECT_EQ(std::memcmp(&pfc, c.words.data(), sizeof c.words), 0);
    for (uint32_t w : pfc.reserved1) EXPECT_EQ(w, 0u);
  }
}

// Willing and Advertise in the record have no effect. With Enabled 1 and the other two 0, all
// three are written as yes; with Enabled 0 and the other two 1, all three are written as no.
TEST_F(DcbSettings, PfcWriteTakesEveryFlagFromEnabled) {
  Start();
  RM_CNA_PFC set{};
  set.PriorityBitMap = 0x28;
  set.Enabled = 1;
  EXPECT_EQ(CVN_CNA_SetPFC(kNic, &set), RM_STATUS_OK);
  EXPECT_EQ(Writes(), (std::vector<std::string>{
                          "AdministratorPFCSetting/PriorityBitMap=0x28", "AdministratorPFCSetting/Enabled=yes",
                          "AdministratorPFCSetting/Advertise=yes", "AdministratorPFCSetting/Willing=yes"}));
  // The all-ones bit map keeps the stored one, so its write is absent from the expected lines.
  set = {kAll, 0, 0, 1, 1, 0, 0, {}};
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetPFC(kNic, &set), RM_STATUS_OK);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"AdministratorPFCSetting/Enabled=no",
                                                "AdministratorPFCSetting/Advertise=no",
                                                "AdministratorPFCSetting/Willing=no"}));
}

/* ---- priority groups ---- */

TEST_F(DcbSettings, PriorityGroupReadersBySelector) {
  Start();
  std::array<uint32_t, 8> a;
  a.fill(0x77);
  // Selector 7 leaves the array alone in both readers though their statuses differ, while selector
  // 2 is refused with the array zeroed. Callers can rely on the contents after an error for
  // neither.
  EXPECT_EQ(CVN_CNA_GetPGBandwidth(kNic, a.data(), 7), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(a[0], 0x77u) << "the array is kept";
  EXPECT_EQ(CVN_CNA_GetPGPriorityBitmaps(kNic, a.data(), 7), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(a[7], 0x77u);
  EXPECT_EQ(CVN_CNA_GetPGPriorityBitmaps(kNic, a.data(), 2), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(a, (std::array<uint32_t, 8>{}));
  a.fill(0x77);
  EXPECT_EQ(CVN_CNA_GetPGBandwidth(kNic, a.data(), 2), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(a, (std::array<uint32_t, 8>{}));
  ASSERT_EQ(CVN_CNA_GetPGBandwidth(kNic, a.data(), 1), RM_STATUS_OK);
  // The six values not named are zero, so this also checks that the unused groups read as 0.
  EXPECT_EQ(a, (std::array<uint32_t, 8>{50, 50}));
  ASSERT_EQ(CVN_CNA_GetPGPriorityBitmaps(kNic, a.data(), 0), RM_STATUS_OK);
  EXPECT_EQ(a, (std::array<uint32_t, 8>{0x10, 0xEF}));
  EXPECT_EQ(CVN_CNA_GetPGBandwidth(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
}

// Between the two passes all shares are 0, so the total does not exceed 100 on the way. Going
// directly from 50/50 to, say, 60/40 would pass through 60 + 50 = 110.
TEST_F(DcbSettings, BandwidthWriteZeroesFirstThenWritesTheNewShares) {
  Start();
  const uint32_t shares[8] = {40, 30, 30, 0, 0, 0, 0, 0};
  EXPECT_EQ(CVN_CNA_SetPGBandwidth(kNic, shares), RM_STATUS_OK);
  std::vector<std::string> want;
  // The stored memberships, 0 for the last six groups. A bandwidth write must repeat them in both
  // passes, since the action sets membership and share together.
  const uint32_t memberships[8] = {0x08, 0xF7};
  for (int pass = 0; pass < 2; ++pass)
    for (int n = 0; n < 8; ++n)
      want.push_back("ConfigurePGSettings[" + std::to_string(n) + "](" + Hex(memberships[n]) + "|" +
                     std::to_string(pass == 0 ? 0 : shares[n]) + ")");
  want.push_back("AdministratorPGSetting/PG15PriorityMembership=64");  // as read, after the first pass
  // Group 15 is written after each pass. Inserting at position 8 puts the first of these writes
  // right behind the eight zeroing runs. The text is decimal: 64 is the stored 0x40.
  want.insert(want.begin() + 8, "AdministratorPGSetting/PG15PriorityMembership=64");
  EXPECT_EQ(Writes(), want);
}

// The mirror image of the bandwidth write: the first pass clears the memberships and keeps the
// shares. Without it, giving group 0 priority 0 (0x01) would clash with group 1, which still holds
// 0xF7 and so the same priority.
TEST_F(DcbSettings, MembershipWritesAndGroupFifteen) {
  struct Case {
    const char* what;
    bool extended;
    int roce;
    std::vector<std::string> pg15;  // its writes, first and second pass
  } cases[] = {
      /* Group 15 keeps only the members read that no group now claims. */
      {"plain", false, -1, {"AdministratorPGSetting/PG15PriorityMembership=0",
                            "AdministratorPGSetting/PG15PriorityMembership=0"}},
      {"extended without RoCE", true, 0, {"AdministratorPGSetting/PG15PriorityMembership=0"}},
      {"extended with RoCE", true, 1, {"AdministratorPGSetting/PG15PriorityMembership=0",
                                       "AdministratorPGSetting/PG15PriorityMembership=32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DcbSetup s;
    s.roce = c.roce;
    Start(s);
    // One priority for each of the eight groups, then group 15's word for the extended call. Group
    // 6 claims 0x40, the one member group 15 had, so the plain call leaves group 15 with 0. With
    // RoCE the ninth word is written in the second pass: 0x20, as decimal 32.
    const uint32_t bitmaps[9] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x20};
    EXPECT_EQ(c.extended ? CVN_CNA_SetPGPriorityBitmapsExt(kNic, bitmaps) : CVN_CNA_SetPGPriorityBitmaps(kNic, bitmaps),
              RM_STATUS_OK);
    EXPECT_EQ(Runs("AdministratorPGSetting/PG15"), c.pg15);
    const auto runs = Runs("ConfigurePGSettings");
    ASSERT_EQ(runs.size(), 16u);
    // Run 1 is group 1 in the clearing pass, with membership 0x0 and its stored share of 50.
    EXPECT_EQ(runs[1], "ConfigurePGSettings[1](0x0|50)") << "bandwidths kept";
    // The last run of the second pass: group 7 gets its priority 0x80 and keeps its share of 0.
    EXPECT_EQ(runs[15], "ConfigurePGSettings[7](0x80|0)");
  }
}

// A write needs the half of each group that it does not change, so it reads the groups first. If
// that read fails, nothing may be written, or the kept half would be wrong.
TEST_F(DcbSettings, PriorityGroupWritesStopAtAFailedRead) {
  Start();
  Journal::Fail("get PG/Bandwidth");
  const uint32_t shares[8] = {100};
  EXPECT_EQ(CVN_CNA_SetPGBandwidth(kNic, shares), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(CVN_CNA_SetPGPriorityBitmaps(kNic, shares), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_TRUE(Writes().empty());
  Journal::Reset();
  Journal::Fail("ConfigurePGSettings", 0, 2);  // group 0 of each pass
  EXPECT_EQ(CVN_CNA_SetPGBandwidth(kNic, shares), RM_STATUS_ERROR_MAL_OR_VORI);
}

TEST_F(DcbSettings, PriorityGroupSettingRead) {
  Start();
  auto s = Filled<RM_CNA_PG_SETTING>(0x77);
  // A refused selector leaves this record entirely alone.
  EXPECT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(s.RecordType, 0x77u);
  ASSERT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 1), RM_STATUS_OK);
  EXPECT_EQ(s.RecordType, 1u);
  EXPECT_EQ(s.Enabled, 1u);
  EXPECT_EQ(s.Willing, 1u);
  EXPECT_EQ(s.Advertise, 1u);
  EXPECT_EQ(s.Error, 0u);
  EXPECT_EQ(s.Synced, 1u);
  EXPECT_EQ(s.reserved0[0], 0x77u) << "words 6-9 are not written";
  EXPECT_EQ(s.Bandwidth[1], 50u);
  EXPECT_EQ(s.PriorityMembership[1], 0xF7u);
  EXPECT_EQ(s.NumPGSupported, 8u);
  EXPECT_EQ(s.PG15PriorityMembership, 0x40u);
  EXPECT_EQ(s.reserved1[2], 0x77u);
  // The record is not refilled, so the flags still hold 1 from the administrator's read and have
  // to be actively cleared by this one.
  ASSERT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 0), RM_STATUS_OK);
  EXPECT_EQ(s.Willing | s.Advertise, 0u);
  EXPECT_EQ(s.PriorityMembership[0], 0x10u);
  EXPECT_EQ(s.PG15PriorityMembership, 0x80u);
}

TEST_F(DcbSettings, SecondGenerationOperationalGroupsFromTheTlvs) {
  DcbSetup setup;
  setup.deviceId = "700";
  // Three groups are in use and the TLV's priority is 0x10, which is group 1's membership.
  setup.operPg = {{{20, 0x08}, {30, 0x10}, {50, 0x20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  setup.operTlvs = {{1, 0x8906, 0x10}};
  Start(setup);
  auto s = Filled<RM_CNA_PG_SETTING>(0x77);
  ASSERT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 0), RM_STATUS_OK);
  // The group that matches the TLV keeps its own values, 0x10 and 30. The other of the first two
  // gets what is left: priorities 0xFF without 0x10 = 0xEF, and a share of 100 - 30 = 70.
  EXPECT_EQ(s.PriorityMembership[1], 0x10u);
  EXPECT_EQ(s.Bandwidth[1], 30u);
  EXPECT_EQ(s.PriorityMembership[0], 0xEFu);
  EXPECT_EQ(s.Bandwidth[0], 70u);
  EXPECT_EQ(s.PriorityMembership[2], 0x77u) << "PG2 is not written";
  EXPECT_EQ(s.Bandwidth[2], 0x77u);
  EXPECT_EQ(s.PG15PriorityMembership, 0x80u);

  /* Group 0 matching gives group 1 the rest; two groups in use read as they are. */
  setup.operPg = {{{25, 0x10}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  Start(setup);
  s = Filled<RM_CNA_PG_SETTING>(0x77);
  ASSERT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 0), RM_STATUS_OK);
  // Now the match is group 0 with a share of 25, so group 1 is given 0xEF and 100 - 25 = 75,
  // although it is stored as all zeros.
  EXPECT_EQ(s.PriorityMembership[0], 0x10u);
  EXPECT_EQ(s.PriorityMembership[1], 0xEFu);
  EXPECT_EQ(s.Bandwidth[1], 75u);
  EXPECT_EQ(s.Bandwidth[2], 0x77u);

  // Without the TLVs' priorities the groups cannot be worked out, so the call fails. Group 15 has
  // been read by then and is already in the record.
  Journal::Fail("get ApplicationTLV/PriorityBitMap");
  s = Filled<RM_CNA_PG_SETTING>(0x77);
  EXPECT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 0), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(s.RecordType, 0x77u) << "only group 15 is written";
  EXPECT_EQ(s.PG15PriorityMembership, 0x80u);

  setup.dcbxState = "Disabled";
  Start(setup);
  s = Filled<RM_CNA_PG_SETTING>(0x77);
  ASSERT_EQ(CVN_CNA_GetPGSetting(kNic, &s, 0), RM_STATUS_OK);
  EXPECT_EQ(s.PriorityMembership[1], 0u) << "DCBX off: the groups as they are";
}

// Unlike the writers for a single value, this one has both halves in the record, so its first pass
// clears membership and share at once.
TEST_F(DcbSettings, PriorityGroupSettingWrite) {
  DcbSetup setup;
  setup.roce = 1;
  Start(setup);
  RM_CNA_PG_SETTING s{};
  s.Bandwidth[0] = 60;
  s.Bandwidth[1] = 40;
  s.PriorityMembership[0] = 0x0F;
  s.PriorityMembership[1] = 0xF0;
  s.PG15PriorityMembership = 0;
  // The three flags are 0 here on purpose: the write is expected to turn them on regardless.
  s.Enabled = s.Willing = s.Advertise = 0;
  EXPECT_EQ(CVN_CNA_SetPGSetting(kNic, &s), RM_STATUS_OK);
  const auto w = Writes();
  // Eight clearing runs, eight runs with the new values, one write for group 15 and three flags,
  // in that order. Group 15 is written once, after the second pass.
  ASSERT_EQ(w.size(), 8u + 8u + 1u + 3u);
  EXPECT_EQ(w[0], "ConfigurePGSettings[0](0x0|0)");
  EXPECT_EQ(w[8], "ConfigurePGSettings[0](0xf|60)");
  EXPECT_EQ(w[16], "AdministratorPGSetting/PG15PriorityMembership=0");
  EXPECT_EQ(std::vector<std::string>(w.end() - 3, w.end()),
            (std::vector<std::string>{"AdministratorPGSetting/Enabled=yes", "AdministratorPGSetting/Advertise=yes",
                                      "AdministratorPGSetting/Willing=yes"}))
      << "whatever the record holds";
  // Reset goes before Fail, because it would wipe out a failure that was set earlier.
  Journal::Reset();
  Journal::Fail("AdministratorPGSetting/Advertise");
  EXPECT_EQ(CVN_CNA_SetPGSetting(kNic, &s), RM_STATUS_ERROR_MAL_OR_VORI);
}

/* ---- application TLVs ---- */

TEST_F(DcbSettings, TlvRead) {
  DcbSetup setup;
  setup.adminTlvs = {{1, 0x8906, 0x08}, {1, 0xCBC, 0x10}};
  Start(setup);
  auto t = Filled<RM_CNA_APP_TLV>(0x77);
  EXPECT_EQ(CVN_CNA_GetTLV(kNic, &t, 2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  ASSERT_EQ(CVN_CNA_GetTLV(kNic, &t, 1), RM_STATUS_OK);
  EXPECT_EQ(t.RecordType, 2u);
  EXPECT_EQ(t.Enabled, 1u);
  EXPECT_EQ(t.Willing, 0u);
  EXPECT_EQ(t.Advertise, 1u);
  EXPECT_EQ(t.Error, 0x77u) << "not written for the administrator";
  EXPECT_EQ(t.Entries[1].ProtocolID, 0xCBCu);
  EXPECT_EQ(t.Entries[1].PriorityBitMap, 0x10u);
  EXPECT_EQ(t.Entries[1].OUI, 0x1b21u);
  EXPECT_EQ(t.Entries[2].ProtocolID, 0u) << "the table ends";
  EXPECT_EQ(t.reserved1[0], 0x77u);
  // The same record is used again without refilling. Willing and Error have to be written as 0
  // over what the first read left, and the second entry must be emptied, since the operational
  // side holds one TLV.
  ASSERT_EQ(CVN_CNA_GetTLV(kNic, &t, 0), RM_STATUS_OK);
  EXPECT_EQ(t.Willing | t.Advertise | t.Error, 0u);
  EXPECT_EQ(t.Synced, 1u);
  EXPECT_EQ(t.Entries[1].ProtocolID, 0u);
}

TEST_F(DcbSettings, TlvWriteGivesRoceV2TheRocePriorities) {
  Start();
  RM_CNA_APP_TLV t{};
  // Protocol 0x8915 is RoCE and 0x12B7 (4791) is RoCE v2. Both are given, with different
  // priorities; the v2 entry must take over the first one's 0x08 in place of its own 0x20.
  t.Entries[0] = {1, 0x8915, 0, 0x08};
  t.Entries[1] = {1, 0x12B7, 0, 0x20};
  t.Entries[3] = {1, 0x8906, 0, 0x01};  // past an empty slot: in use too
  ASSERT_EQ(CVN_CNA_SetTLV(kNic, &t), RM_STATUS_OK);
  EXPECT_EQ(t.Entries[1].PriorityBitMap, 0x08u) << "the caller's record holds it too";
  // The action takes decimal text: 35093 is 0x8915, 4791 is 0x12B7 and 35078 is 0x8906. The empty
  // third slot gives no add and does not end the list.
  EXPECT_EQ(Runs("AddApplicationTLV"),
            (std::vector<std::string>{"AddApplicationTLV(1|35093|8|~)", "AddApplicationTLV(1|4791|8|~)",
                                      "AddApplicationTLV(1|35078|1|~)"}));
  const auto w = Writes();
  EXPECT_EQ(w.front(), "AdministratorTLVSetting/Advertise=yes");
  // A delete is run for each possible instance, not just for the one stored. The fourteen that
  // find nothing fail in Ran, and the write still succeeds.
  EXPECT_EQ(Runs("DeleteApplicationTLV").size(), 15u);
}

// The setting's flags are written before the old TLVs are deleted, so a failure there ends the
// call with the stored TLVs intact.
TEST_F(DcbSettings, TlvWriteKeepsTheTlvsWhenTheSettingFails) {
  Start();
  RM_CNA_APP_TLV t{};
  t.Entries[0] = {1, 0x8906, 0, 0x08};
  Journal::Fail("AdministratorTLVSetting/Enabled");
  gBusy.insert("AdministratorTLVSetting/Enabled");
  EXPECT_EQ(CVN_CNA_SetTLV(kNic, &t), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_TRUE(Runs("DeleteApplicationTLV").empty()) << "nothing deleted";
  EXPECT_TRUE(Runs("AddApplicationTLV").empty());

  Journal::Reset();
  t.Entries[1] = {0, 0x8914, 0, 0x08};
  // Fails the first add alone, so the add that brings back the old entry goes through.
  Journal::Fail("AddApplicationTLV", 0, 1);
  EXPECT_EQ(CVN_CNA_SetTLV(kNic, &t), RM_STATUS_ERROR_MAL_OR_VORI);
  // Both lines look the same but have different origins: the first is the caller's entry 0, which
  // fails, and the second is the stored TLV being put back. The caller's entry 1 is never tried.
  EXPECT_EQ(Runs("AddApplicationTLV"),
            (std::vector<std::string>{"AddApplicationTLV(1|35078|8|~)", "AddApplicationTLV(1|35078|8|~)"}))
      << "the adds stop at the first failure, and the entry held before is added back";
}

/* ---- QCN ---- */

TEST_F(DcbSettings, QcnBySelectorWritesOnlyItsWords) {
  Start();
  // The words are the whole record in order, and 0x77 marks those the reader must not touch. The
  // administrator's read fills no Error or Synced word, and the operational one fills no Willing
  // or Advertise. The whole record is compared, so the list must have as many words as RM_CNA_QCN.
  struct Case {
    uint8_t selector;
    std::array<uint32_t, 17> words;
  } cases[] = {
      {1, {0, 3, 0, 1, 1, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 3, 0x77, 0x77, 0x77, 0x77, 0x77}},
      {0, {0, 3, 1, 0x77, 0x77, 1, 0, 0x77, 0x77, 0x77, 0x77, 5, 6, 0x77, 0x77, 0x77, 0x77}},
      {2, {0, 3, 1, 0, 0, 0, 0x77, 0x77, 0x77, 0x77, 0x77, 7, 9, 0x77, 0x77, 0x77, 0x77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.selector));
    auto q = Filled<RM_CNA_QCN>(0x77);
    ASSERT_EQ(CVN_CNA_GetQCNSetting(kNic, &q, c.selector), RM_STATUS_OK);
    EXPECT_EQ(std::memcmp(&q, c.words.data(), sizeof q), 0);
  }
  RM_CNA_QCN set{};
  set.Enabled = 1;
  set.Willing = 0;
  set.Advertise = 1;
  // Given a value to show that it is not written: the expected lines hold the three flags and no
  // bit map.
  set.CNPVBitMap = 0xFF;
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetQCNParams(kNic, &set), RM_STATUS_OK);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"AdministratorQCNSetting/Enabled=yes",
                                                "AdministratorQCNSetting/Advertise=yes",
                                                "AdministratorQCNSetting/Willing=no"}));
  // The two writers answer a null record with different statuses; both are pinned here.
  EXPECT_EQ(CVN_CNA_SetQCNParams(kNic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CVN_CNA_SetQCNSetting(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);

  RM_CNA_QCN_PARAMS p{};
  // UseDefaults is 0, so the stored values are read: all three groups are filled and Valid is 1.
  // The numbers checked differ by group, which shows that each part came from its own.
  ASSERT_EQ(CVN_CNA_GetQCNParams(kNic, &p), RM_STATUS_OK);
  EXPECT_EQ(p.Valid, 1u);
  EXPECT_EQ(p.Administrator.CNPVBitMap, 3u);
  EXPECT_EQ(p.Operational.ReadyBitMap, 6u);
  EXPECT_EQ(p.Peer.ReadyBitMap, 9u);
  Journal::Fail("get PeerQCNSetting/ReadyBitMap");
  EXPECT_EQ(CVN_CNA_GetQCNParams(kNic, &p), RM_STATUS_ERROR_MAL_OR_VORI);
}

// The QCN defaults are on when the stored TLVs include RoCE (0x8915). FCoE (0x8906) alone, or no
// TLV at all, turns them off.
TEST_F(DcbSettings, QcnDefaultsFollowTheRoceTlv) {
  struct Case {
    std::vector<Tlv> tlvs;
    uint32_t on;
  } cases[] = {{{{1, 0x8906, 8}, {1, 0x8915, 0x20}}, 1}, {{{1, 0x8906, 8}}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    DcbSetup setup;
    setup.adminTlvs = c.tlvs;
    Start(setup);
    auto p = Filled<RM_CNA_QCN_PARAMS>(0x77);
    // Asks for the defaults instead of the stored values. The call clears this flag along with the
    // 0x77 filling, leaves Valid at 0 and fills in the administrator's part but not the peer's.
    p.UseDefaults = 1;
    ASSERT_EQ(CVN_CNA_GetQCNParams(kNic, &p), RM_STATUS_OK);
    EXPECT_EQ(p.Valid, 0u);
    EXPECT_EQ(p.Administrator.RecordType, 3u);
    EXPECT_EQ(p.Administrator.Enabled, c.on);
    EXPECT_EQ(p.Administrator.Willing, c.on);
    EXPECT_EQ(p.Administrator.Advertise, c.on);
    EXPECT_EQ(p.UseDefaults, 0u);
    EXPECT_EQ(p.Peer.RecordType, 0u);
  }
  EXPECT_EQ(GetQCNDefaultParams(kNic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

/* ---- the CEE set ---- */

TEST_F(DcbSettings, CeeDefaultsByTheTlvClasses) {
  // The kinds of TLV present decide the defaults; their stored priorities do not. iSCSI gets
  // priority 4 (0x10), FCoE priority 3 (0x08) and RoCE priority 5 (0x20). With iSCSI and FCoE,
  // group 0 keeps 0xFF without 0x18 = 0xE7, and PFC covers 0x18. RoCE alone goes to group 15. Next
  // to iSCSI it stays within group 0's 0xEF, and PFC becomes 0x10 | 0x20 = 0x30.
  struct Case {
    const char* what;
    std::vector<Tlv> tlvs;
    std::array<uint32_t, 3> bandwidth, membership;
    uint32_t pg15, pfc;
  } cases[] = {
      {"iSCSI and FCoE", {{1, 0xCBC, 4}, {0, 0x8906, 3}}, {20, 40, 40}, {0xE7, 0x10, 0x08}, 0, 0x18},
      {"iSCSI", {{1, 0xCBC, 4}}, {50, 50, 0}, {0xEF, 0x10, 0}, 0, 0x10},
      {"FCoE by FIP", {{0, 0x8914, 4}}, {50, 50, 0}, {0xF7, 0x08, 0}, 0, 0x08},
      {"RoCE", {{0, 0x12B7, 1}}, {100, 0, 0}, {0xDF, 0, 0}, 0x20, 0x20},
      {"iSCSI and RoCE", {{1, 0xCBC, 4}, {0, 0x8915, 1}}, {50, 50, 0}, {0xEF, 0x10, 0}, 0, 0x30},
      {"none", {{0, 0x1234, 4}}, {0, 0, 0}, {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DcbSetup setup;
    setup.adminTlvs = c.tlvs;
    Start(setup);
    auto p = Filled<RM_CNA_CEE_PARAMS>(0x77);
    p.UseDefaults = 1;
    ASSERT_EQ(CVN_CNA_GetCEEParams(kNic, &p), RM_STATUS_OK);
    const uint32_t lldp[10] = {1, 1, 0, 1, 0, 1};
    EXPECT_EQ(std::memcmp(&p.Lldp, lldp, sizeof lldp), 0);
    EXPECT_EQ(p.Dcbx.DCBXState, 1);
    EXPECT_EQ(p.Dcbx.DCBXMode, 1u);
    for (size_t g = 0; g < 3; ++g) {
      EXPECT_EQ(p.AdminPg.Bandwidth[g], c.bandwidth[g]) << g;
      EXPECT_EQ(p.AdminPg.PriorityMembership[g], c.membership[g]) << g;
    }
    EXPECT_EQ(p.AdminPg.PG15PriorityMembership, c.pg15);
    EXPECT_EQ(p.AdminPg.RecordType, 1u);
    EXPECT_EQ(p.AdminPfc.PriorityBitMap, c.pfc);
    // All three must be 1 for the combined value to be 1.
    EXPECT_EQ(p.AdminPfc.Enabled & p.AdminPfc.Willing & p.AdminPfc.Advertise, 1u);
    EXPECT_EQ(p.AdminTlv.RecordType, 2u);
    EXPECT_EQ(p.UseDefaults, 0u);
    // The defaults cover the administrator's parts; the operational ones stay zero.
    EXPECT_EQ(p.OperPg.RecordType, 0u);
  }
  DcbSetup setup;
  // The stored bit maps are 4 and 3, and the set must give the default priorities 0x10 and 0x08 in
  // their place. The order and the protocols are kept, but OUI comes back as 0 though 0x1b21 is
  // stored.
  setup.adminTlvs = {{1, 0xCBC, 4}, {0, 0x8906, 3}};
  Start(setup);
  RM_CNA_CEE_PARAMS p{};
  p.UseDefaults = 1;
  ASSERT_EQ(CVN_CNA_GetCEEParams(kNic, &p), RM_STATUS_OK);
  EXPECT_EQ(p.AdminTlv.Entries[0].PriorityBitMap, 0x10u);
  EXPECT_EQ(p.AdminTlv.Entries[1].PriorityBitMap, 0x08u);
  EXPECT_EQ(p.AdminTlv.Entries[1].ProtocolID, 0x8906u);
  EXPECT_EQ(p.AdminTlv.Entries[1].OUI, 0u);

  Journal::Fail("get ApplicationTLV/ProtocolID");
  // Filled with 0x77 to show that the record is cleared even when the call fails: the zeros
  // checked below are the call's own work.
  p = Filled<RM_CNA_CEE_PARAMS>(0x77);
  EXPECT_EQ(GetCeeDefaultParams(kNic, &p), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(p.Lldp.TxState | p.AdminPg.RecordType | p.UseDefaults, 0u) << "the record stays zeroed";
}

TEST_F(DcbSettings, CeeReadReadsEveryPartAndGivesTheLastFailure) {
  Start();
  // A zeroed record has UseDefaults 0, which asks for the stored values.
  auto p = Filled<RM_CNA_CEE_PARAMS>(0);
  ASSERT_EQ(CVN_CNA_GetCEEParams(kNic, &p), RM_STATUS_OK);
  EXPECT_EQ(p.Lldp.TxState, 1u);
  EXPECT_EQ(p.AdminPfc.PriorityBitMap, 0x18u);
  EXPECT_EQ(p.OperPfc.PriorityBitMap, 0x8u);
  EXPECT_EQ(p.AdminPg.PG15PriorityMembership, 0x40u);
  EXPECT_EQ(p.OperPg.PG15PriorityMembership, 0x80u);
  EXPECT_EQ(p.AdminTlv.Entries[0].ProtocolID, 0x8906u);
  EXPECT_EQ(p.OperTlv.RecordType, 2u);
  EXPECT_EQ(p.reserved0[0] | p.reserved2[0], 0u);

  // LLDP answers busy and the operational PFC read, which comes later, fails plainly. The plain
  // failure must be the result, so a later error replaces an earlier one and does not stop the
  // reading.
  Journal::Fail("get LocalConfiguration/TxState");
  gBusy.insert("get LocalConfiguration/TxState");
  Journal::Fail("get OperationalPFCSettings/PriorityBitMap");
  EXPECT_EQ(CVN_CNA_GetCEEParams(kNic, &p), RM_STATUS_ERROR_MAL_OR_VORI) << "the last failure, not the first";
  EXPECT_TRUE(Read("OperationalTLVSettings/Synced")) << "the later parts are still read";
}

TEST_F(DcbSettings, CeeWriteWritesEveryPartAndGivesTheFirstFailureFromTheTlvs) {
  Start();
  RM_CNA_CEE_PARAMS p{};
  p.Lldp = {1, 1, 1, 1, 1, 1, {}};
  p.Dcbx.DCBXState = 0;
  p.Dcbx.DCBXMode = 1;
  p.AdminPfc.Enabled = 1;
  // The same RoCE and RoCE v2 pair as in the TLV write. Here the corrected priority reaches the
  // adapter but not the caller's record, whereas CVN_CNA_SetTLV changes the record it is given.
  p.AdminTlv.Entries[0] = {1, 0x8915, 0, 0x08};
  p.AdminTlv.Entries[1] = {1, 0x12B7, 0, 0x20};
  ASSERT_EQ(CVN_CNA_SetCEEParams(kNic, &p), RM_STATUS_OK);
  EXPECT_EQ(p.AdminTlv.Entries[1].PriorityBitMap, 0x20u) << "the caller's set is left as given";
  EXPECT_EQ(Runs("AddApplicationTLV").back(), "AddApplicationTLV(1|4791|8|~)");

  // All parts are written whatever fails, and one status is picked afterwards. Marking one of two
  // failures as busy shows which wins: the TLVs' failure beats that of PFC, and PFC's beats that
  // of DCBX. An LLDP failure is returned when it is the only one.
  struct Case {
    const char* what;
    std::vector<std::string> failing, busy;
    uint32_t status;
  } cases[] = {
      {"LLDP alone", {"LocalConfiguration/TxState"}, {}, RM_STATUS_ERROR_MAL_OR_VORI},
      {"PFC and TLV", {"AdministratorPFCSetting/Enabled", "AddApplicationTLV"}, {"AddApplicationTLV"},
       RM_STATUS_ERROR_ADAPTER_BUSY},
      {"DCBX and PFC", {"DCBXPortVars/DCBXMode", "AdministratorPFCSetting/Enabled"},
       {"AdministratorPFCSetting/Enabled"}, RM_STATUS_ERROR_ADAPTER_BUSY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset clears the failures of the case before, and gBusy needs its own clearing; a leftover
    // from either would change the next status.
    Journal::Reset();
    gBusy.clear();
    for (const std::string& f : c.failing) Journal::Fail(f);
    gBusy.insert(c.busy.begin(), c.busy.end());
    EXPECT_EQ(CVN_CNA_SetCEEParams(kNic, &p), c.status);
    EXPECT_FALSE(Runs("AddApplicationTLV").empty()) << "every part is written";
  }
}

/* ---- log dumps ---- */

TEST_F(DcbSettings, ReadsAreDumpedOnceAndWritesBeforeAndAfter) {
  Start();
  // The same calls are run under both log masks, so the only difference between the two texts is
  // the mask.
  auto run = [] {
    RM_CNA_LLDP lldp{};
    CVN_CNA_GetLldp(kNic, &lldp);
    RM_CNA_PFC pfc{};
    pfc.Enabled = 1;
    CVN_CNA_SetPFC(kNic, &pfc);
    RM_CNA_QCN qcn{};
    CVN_CNA_SetQCNSetting(kNic, &qcn);
    RM_CNA_APP_TLV tlv{};
    CVN_CNA_SetTLV(kNic, &tlv);
    const uint32_t shares[8] = {100};
    CVN_CNA_SetPGBandwidth(kNic, shares);
  };
  {
    // The braces end this capture before the one with mask 0x2 begins.
    CapturedLog log(0);
    run();
    EXPECT_EQ(log.Text(), "") << "nothing without bit 0x2";
  }
  CapturedLog log(0x2);
  run();
  const std::string text = log.Text();
  size_t at = 0;
  // Each title is looked for from the place where the one before was found, which checks the order
  // as well as the presence. The bandwidth write has a "Get" dump of its own ahead of the "Before"
  // one, because it reads the groups first.
  for (const char* title : {"***Get MAL LLDP***", "***Before Set PFC***", "***After Set PFC***",
                            "***Before Set QCN Setting***", "***After Set QCN Setting***",
                            "***Before SetAppTlvProperties***", "***After SetAppTlvProperties***",
                            "***Get PGBandwidth***", "***Before Set PGBandwidth***", "***After Set PGBandwidth***"}) {
    const size_t found = text.find(title, at);
    EXPECT_NE(found, std::string::npos) << title << " in order, in\n" << text;
    // After a miss the position stays where it was, so the remaining titles are still checked.
    if (found != std::string::npos) at = found;
  }
}

/* ---- hostile arguments ---- */

TEST_F(DcbSettings, EverySelectorAnswersItsStatus) {
  Start();
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int sel = 0; sel <= 255; ++sel) {
    SCOPED_TRACE(sel);
    const auto u = static_cast<uint8_t>(sel);
    const bool oneOrZero = sel <= 1;
    RM_CNA_PFC pfc{};
    EXPECT_EQ(CVN_CNA_GetPFC(kNic, &pfc, u), oneOrZero ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_ARGUMENT);
    uint32_t a[8] = {};
    EXPECT_EQ(CVN_CNA_GetPGPriorityBitmaps(kNic, a, u), oneOrZero ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_ARGUMENT);
    // This reader alone has three outcomes: 0 and 1 succeed, 2 is an invalid argument and 3 upward
    // are invalid values.
    EXPECT_EQ(CVN_CNA_GetPGBandwidth(kNic, a, u),
              oneOrZero ? RM_STATUS_OK
                        : sel == 2 ? RM_STATUS_ERROR_INVALID_ARGUMENT : RM_STATUS_ERROR_PARAM_VALUE_INVALID);
    RM_CNA_PG_SETTING pg{};
    EXPECT_EQ(CVN_CNA_GetPGSetting(kNic, &pg, u), oneOrZero ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID);
    RM_CNA_APP_TLV tlv{};
    EXPECT_EQ(CVN_CNA_GetTLV(kNic, &tlv, u), oneOrZero ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID);
    RM_CNA_QCN qcn{};
    // QCN has a third source, the peer, so selector 2 is valid here.
    EXPECT_EQ(CVN_CNA_GetQCNSetting(kNic, &qcn, u), sel <= 2 ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  }
}

TEST_F(DcbSettings, AllOnesWriteNothingAndTwoIsRefused) {
  Start();
  const auto lldp = Filled<RM_CNA_LLDP>(kAll);
  const auto dcbx = Filled<RM_CNA_DCBX_PORT_VARS>(kAll);
  const auto pfc = Filled<RM_CNA_PFC>(kAll);
  const auto qcn = Filled<RM_CNA_QCN>(kAll);
  EXPECT_EQ(CVN_CNA_SetLldp(kNic, &lldp), RM_STATUS_OK);
  EXPECT_EQ(CVN_CNA_SetDcbxPortVars(kNic, &dcbx), RM_STATUS_OK);
  EXPECT_EQ(CVN_CNA_SetPFC(kNic, &pfc), RM_STATUS_OK);
  EXPECT_EQ(CVN_CNA_SetQCNSetting(kNic, &qcn), RM_STATUS_OK);
  // Checked before the priority group write, because that one configures all eight groups even
  // when the record says to keep everything.
  EXPECT_TRUE(Writes().empty());
  const auto pg = Filled<RM_CNA_PG_SETTING>(kAll);
  EXPECT_EQ(CVN_CNA_SetPGSetting(kNic, &pg), RM_STATUS_OK);
  // Run 8 is group 0 in the second pass, after the clearing pass. The stored 0x8 and 50 are put
  // back.
  EXPECT_EQ(Runs("ConfigurePGSettings")[8], "ConfigurePGSettings[0](0x8|50)") << "all ones keep the group's values";
  // Not const like the others, since the TLV write may change the caller's record. All-ones
  // entries are not taken as "keep" here: all 15 count as in use and are added.
  auto tlv = Filled<RM_CNA_APP_TLV>(kAll);
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetTLV(kNic, &tlv), RM_STATUS_OK);
  EXPECT_EQ(Runs("AddApplicationTLV").size(), 15u);

  // 2 is neither off, on nor "keep", so each of these writers must refuse it before its first
  // write.
  const auto lldp2 = Filled<RM_CNA_LLDP>(2);
  const auto dcbx2 = Filled<RM_CNA_DCBX_PORT_VARS>(2);
  const auto pfc2 = Filled<RM_CNA_PFC>(2);
  const auto qcn2 = Filled<RM_CNA_QCN>(2);
  Journal::Reset();
  EXPECT_EQ(CVN_CNA_SetLldp(kNic, &lldp2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(CVN_CNA_SetDcbxPortVars(kNic, &dcbx2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(CVN_CNA_SetPFC(kNic, &pfc2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(CVN_CNA_SetQCNSetting(kNic, &qcn2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_TRUE(Writes().empty()) << "a PFC flag of 2 is refused before the bit map is written";
}

TEST_F(DcbSettings, NullRecords) {
  Start();
  EXPECT_EQ(CVN_CNA_GetLldp(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetLldp(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetDcbxPortVars(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetDcbxPortVars(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetPFC(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetPFC(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetPGPriorityBitmaps(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetPGPriorityBitmaps(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetPGPriorityBitmapsExt(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetPGBandwidth(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetPGSetting(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetPGSetting(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetTLV(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetTLV(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetQCNSetting(kNic, nullptr, 1), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetCEEParams(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_SetCEEParams(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(CVN_CNA_GetQCNParams(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(GetCeeDefaultParams(kNic, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  // The null checks come before any change, so none of the setters above may have written or run
  // anything.
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
