/* The DCB records of a converged port (LLDP, DCBX, PFC, priority groups,
 * QCN, application TLVs) over a port group this program builds under the
 * fake backend's first controller, with property and action handlers that
 * note what they were given and answer as each case needs. */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "mal_fixture.h"
#include "mavrik/dcb_access.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

// In a record given to a setter this value means that the field is to be left alone, so no
// property write follows for it. The PFC getter also leaves it in the operational bit map when
// that could not be read.
constexpr uint32_t kUnchanged = MAL_FIELD_UNCHANGED;

/* What the handlers saw and what they answer. */
struct Handlers {
  // Kept in the order of arrival and compared as a whole list, so the expected lists also fix the
  // order in which a setter writes.
  std::vector<std::string> writes;       // "name=value" of every property set
  // The group part is only the name of the direct parent, without an instance number.
  // "PG/Bandwidth" therefore hits the priority groups under both the administrator and the
  // operational settings.
  std::set<std::string> unreadable;      // "group/name" of properties whose get fails
  std::vector<std::vector<std::string>> pgRuns;  // instance, membership, bandwidth of each ConfigurePGSettings
  // Instances count from 0, so -1 makes no run fail.
  int pgFailingInstance = -1;
  std::vector<std::string> addParams;    // the last AddApplicationTLV's six slots
  std::vector<std::string> deleteRuns;   // InstanceNumber of each DeleteApplicationTLV
  bool deleteFails = false;              // an existing instance is not deleted
};
Handlers g;

// Builds the text that is looked up in `unreadable`. The node must have a parent, which holds for
// the properties whose handler calls this.
std::string Key(const node* n) { return std::string(n->parent->node_name) + "/" + n->node_name; }

// Serves as the one handler for reads and writes of the fields built here. A set is noted and
// stored without checking the text, so a later get returns what was written. Any other operation
// counts as a get, and a get made to fail leaves the caller's buffer untouched.
VORI_status_t Noted(node* n, char* value, int op) {
  property* p = n->u.prop;
  if (op == VORI_PROP_SET) {
    g.writes.push_back(std::string(n->node_name) + "=" + value);
    std::snprintf(p->val, sizeof p->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  if (g.unreadable.count(Key(n)) != 0) return VORI_STATUS_FAILURE;
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->val);
  return VORI_STATUS_SUCCESS;
}

// Valid only for a group built from a schema with instances, since it goes through
// `multi_instance` without a check.
int Instance(const node* group) { return group->u.grp->multi_instance->instance; }

// Notes the run before choosing the answer, so the failing instance is in the list too: with
// pgFailingInstance = 2 and runs from 0 upward, the list ends with three entries. The group's own
// Bandwidth and PriorityMembership are not changed by a run.
VORI_status_t ConfigurePg(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  g.pgRuns.push_back({std::to_string(Instance(context)), params[0], params[1]});
  return Instance(context) == g.pgFailingInstance ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

// Copies the unused slots as well, so a test can tell an empty slot from one holding a marker
// text.
VORI_status_t AddTlv(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.addParams.assign(params, params + VORI_MAX_PARAMS);
  return VORI_STATUS_SUCCESS;
}

// The context is the administrator TLV group, and the number in the first slot is appended to the
// name, so "2" looks up ApplicationTLV2. The run is noted before the look-up and so counts for a
// missing instance too. A successful run really removes the group, and a second run for the same
// number then fails.
VORI_status_t DeleteTlv(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  g.deleteRuns.push_back(params[0]);
  node* tlv = internal_get_node(context, (std::string("ApplicationTLV") + params[0]).c_str(), VORI_NODE_GROUP);
  if (tlv == nullptr || g.deleteFails) return VORI_STATUS_FAILURE;
  return delete_node(tlv);
}

constexpr action kConfigurePg = {.func = ConfigurePg, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kAddTlv = {.func = AddTlv, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kDeleteTlv = {.func = DeleteTlv, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// A read-write property with `value` as its first text; the name doubles as the description. The
// schema keeps the pointers it is given, so string literals are what belongs here.
constexpr NodeSchema Field(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty,
          .name = name,
          .desc = name,
          .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 255, .value = value, .func = Noted}};
}
// A group without max_instance, found by its plain name. The span does not own the children, so
// the array behind it must live as long as the schema; the arrays here are at namespace scope for
// that reason.
constexpr GroupSchema Static(const char* name, std::span<const NodeSchema> children) {
  return {.name = name, .desc = name, .children = children};
}

// The texts differ on purpose in wording: the getter is expected to turn "Enabled", "yes" and
// "true" into 1, "Disabled" and "no" into 0, and "Unknown" into 2.
constexpr NodeSchema kLocal[] = {Field("TxState", "Enabled"),        Field("RxState", "Disabled"),
                                 Field("PortDescriptionTLV", "yes"), Field("SystemDescriptionTLV", "Unknown"),
                                 Field("SystemNameTLV", "true"),     Field("SystemCapabilitiesTLV", "no")};
constexpr GroupSchema kLocalGroup = Static("LocalConfiguration", kLocal);
constexpr NodeSchema kLldp[] = {Sub(kLocalGroup)};
constexpr GroupSchema kLldpGroup = Static("LLDP", kLldp);

// DCBXMode "CIN" is number 0 in the record; the setter test shows "CEE" for 1.
constexpr NodeSchema kPortVars[] = {Field("OperatingVersion", "1"), Field("MaxVersion", "2"),
                                    Field("DCBXMode", "CIN"), Field("DCBXState", "Enabled")};
constexpr GroupSchema kPortVarsGroup = Static("DCBXPortVars", kPortVars);

constexpr NodeSchema kPfcAdmin[] = {Field("Advertise", "Yes"), Field("Enabled", "No"), Field("Willing", "Yes"),
                                    Field("PriorityBitMap", "0x18")};
constexpr NodeSchema kPfcOper[] = {Field("Error", "No"), Field("OperationalMode", "True"), Field("Synced", "Yes"),
                                   Field("PriorityBitMap", "0x8")};
constexpr GroupSchema kPfcAdminGroup = Static("AdministratorPFCSetting", kPfcAdmin);
constexpr GroupSchema kPfcOperGroup = Static("OperationalPFCSettings", kPfcOper);
constexpr NodeSchema kPfc[] = {Sub(kPfcAdminGroup), Sub(kPfcOperGroup)};
constexpr GroupSchema kPfcGroup = Static("PFC", kPfc);

// The action is a child of each priority group itself, so the context its handler gets is the
// instance being configured.
constexpr NodeSchema kPgChildren[] = {Field("Bandwidth", "0"), Field("PriorityMembership", "0"),
                                      Act("ConfigurePGSettings", &kConfigurePg)};
// Same contents as kOperPg below, but a separate object for the groups under the other parent. The
// limit of 8 matches the loops over groups 0 to 7.
constexpr GroupSchema kAdminPg = {.name = "PG", .desc = "pg", .max_instance = 8, .children = kPgChildren};
constexpr GroupSchema kOperPg = {.name = "PG", .desc = "pg", .max_instance = 8, .children = kPgChildren};
constexpr NodeSchema kPgAdmin[] = {Field("Advertise", "Yes"),      Field("Enabled", "Yes"),
                                   Field("Willing", "No"),         Field("NumPGSupported", "4"),
                                   Field("PG15PriorityMemberShip", "0x20")};
// NumPGSupported "0" is a case of its own: the getter is expected to report 8 for it.
constexpr NodeSchema kPgOper[] = {Field("OperationalMode", "False"), Field("Error", "No"),
                                  Field("Synced", "Yes"),            Field("NumPGSupported", "0"),
                                  Field("PG15PriorityMemberShip", "0x40")};
constexpr GroupSchema kPgAdminGroup = Static("AdministratorPGSetting", kPgAdmin);
constexpr GroupSchema kPgOperGroup = Static("OperationalPGSettings", kPgOper);
constexpr NodeSchema kPriorityGroups[] = {Sub(kPgAdminGroup), Sub(kPgOperGroup)};
constexpr GroupSchema kPriorityGroupsGroup = Static("PriorityGroups", kPriorityGroups);

// The bit maps of the three QCN groups are all different (3, 5, 6, 7 and 9), so a value taken from
// the wrong group or field shows up in the getter test.
constexpr NodeSchema kQcnAdmin[] = {Field("Advertise", "Yes"), Field("Enabled", "No"), Field("CNPVBitMap", "0x3"),
                                    Field("Willing", "Yes")};
constexpr NodeSchema kQcnOper[] = {Field("Error", "Yes"), Field("OperationalMode", "True"),
                                   Field("CNPVBitMap", "0x5"), Field("ReadyBitMap", "0x6"), Field("Synced", "No")};
constexpr NodeSchema kQcnPeer[] = {Field("Advertise", "No"),     Field("Enabled", "Yes"),     Field("Error", "No"),
                                   Field("CNPVBitMap", "0x7"),   Field("ReadyBitMap", "0x9"), Field("Willing", "No")};
constexpr GroupSchema kQcnAdminGroup = Static("AdministratorQCNSetting", kQcnAdmin);
constexpr GroupSchema kQcnOperGroup = Static("OperationalQCNSettings", kQcnOper);
constexpr GroupSchema kQcnPeerGroup = Static("PeerQCNSetting", kQcnPeer);
constexpr NodeSchema kQcn[] = {Sub(kQcnAdminGroup), Sub(kQcnOperGroup), Sub(kQcnPeerGroup)};
constexpr GroupSchema kQcnGroup = Static("QCN", kQcn);

constexpr NodeSchema kTlvChildren[] = {Field("OUI", "0x001b21"), Field("PriorityBitMap", "0"),
                                       Field("ProtocolID", "0"), Field("ProtocolSelector", "0")};
constexpr GroupSchema kAdminTlv = {.name = "ApplicationTLV", .desc = "tlv", .max_instance = 15, .children = kTlvChildren};
constexpr GroupSchema kOperTlv = {.name = "ApplicationTLV", .desc = "tlv", .max_instance = 15, .children = kTlvChildren};
// The add and delete actions hang on the list's parent and not on the single entries, which is why
// the delete handler has to find the entry by number.
constexpr NodeSchema kTlvAdmin[] = {Field("Advertise", "No"), Field("Enabled", "Yes"), Field("Willing", "Yes"),
                                    Act("AddApplicationTLV", &kAddTlv), Act("DeleteApplicationTLV", &kDeleteTlv)};
constexpr NodeSchema kTlvOper[] = {Field("OperationalMode", "True"), Field("Error", "Yes"), Field("Synced", "No")};
constexpr GroupSchema kTlvAdminGroup = Static("AdministratorTLVSetting", kTlvAdmin);
constexpr GroupSchema kTlvOperGroup = Static("OperationalTLVSettings", kTlvOper);
constexpr NodeSchema kTlvGroups[] = {Sub(kTlvAdminGroup), Sub(kTlvOperGroup)};
constexpr GroupSchema kTlvGroupsGroup = Static("ApplicationTLVGroups", kTlvGroups);

// The children of DCBX are reached by name from the port, so a renamed group here makes the calls
// that look for it answer 114.
constexpr NodeSchema kDcbx[] = {Sub(kPortVarsGroup), Sub(kPfcGroup), Sub(kPriorityGroupsGroup), Sub(kQcnGroup),
                                Sub(kTlvGroupsGroup)};
constexpr GroupSchema kDcbxGroup = Static("DCBX", kDcbx);
constexpr NodeSchema kPortChildren[] = {Sub(kLldpGroup), Sub(kDcbxGroup)};
constexpr GroupSchema kPort = {.name = "TestDcbPort", .desc = "a port", .max_instance = 1, .children = kPortChildren};
// Has no children at all, so a call that starts from an LLDP or DCBX group fails at the first
// look-up; the tests use it for status 114.
constexpr GroupSchema kBare = {.name = "TestDcbBare", .desc = "a port without DCB", .max_instance = 1};

// Follows the names downward from `parent`. A step that finds nothing gives null, and the
// remaining steps pass the null on without another look-up, so callers need to check only the end
// result.
node* Child(node* parent, std::initializer_list<const char*> path) {
  for (const char* name : path) parent = parent == nullptr ? nullptr : internal_get_node(parent, name, VORI_NODE_GROUP);
  return parent;
}

// Builds two ports under the first controller for each test: one with the full DCB tree and one
// bare. Instances get values derived from their number, so a record filled from the wrong instance
// does not match. The MAL calls get the ports by tag, while the node pointers kept here serve to
// change the tree between calls.
class DcbSettings : public testing::Test {
 protected:
  void SetUp() override {
    // The handlers share one global, so failures and lists left by an earlier test must go before
    // anything is built.
    g = Handlers{};
    // Held over the whole construction and given up when SetUp returns, thus before the test body
    // makes its first MAL call.
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    port_ = Build<kPort>(adapter);
    bare_ = Build<kBare>(adapter);
    // A failed assertion leaves SetUp at once, but TearDown still runs, possibly with only one of
    // the two ports built.
    ASSERT_TRUE(port_ != nullptr && bare_ != nullptr);
    pgAdmin_ = Child(port_, {"DCBX", "PriorityGroups", "AdministratorPGSetting"});
    pgOper_ = Child(port_, {"DCBX", "PriorityGroups", "OperationalPGSettings"});
    for (int n = 0; n < 8; ++n) {
      node* admin = Build<kAdminPg>(pgAdmin_);
      node* oper = Build<kOperPg>(pgOper_);
      ASSERT_TRUE(admin != nullptr && oper != nullptr);
      SetStored(admin, "Bandwidth", std::to_string(10 + n).c_str());
      // Gives "0x1" to "0x8". The numbers stay below ten, so the decimal digits made here read the
      // same as hexadecimal.
      SetStored(admin, "PriorityMembership", ("0x" + std::to_string(n + 1)).c_str());
      SetStored(oper, "Bandwidth", std::to_string(20 + n).c_str());
      // Has no "0x" in front, yet the getter test expects 0x80: the membership is read as
      // hexadecimal either way.
      SetStored(oper, "PriorityMembership", "80");
    }
    tlvAdmin_ = Child(port_, {"DCBX", "ApplicationTLVGroups", "AdministratorTLVSetting"});
    node* tlvOper = Child(port_, {"DCBX", "ApplicationTLVGroups", "OperationalTLVSettings"});
    for (int n = 0; n < 3; ++n) {
      node* admin = Build<kAdminTlv>(tlvAdmin_);
      ASSERT_NE(admin, nullptr);
      // Decimal digits are used as hexadecimal ones: 8906 + 1 gives "0x8907", which equals 0x8906
      // + 1. This holds for the three instances because the last digit does not pass 9.
      SetStored(admin, "ProtocolID", ("0x" + std::to_string(8906 + n)).c_str());
      SetStored(admin, "ProtocolSelector", "1");
    }
    // Only one operational entry is built, so the getter has to leave the second one of the record
    // alone.
    ASSERT_NE(Build<kOperTlv>(tlvOper), nullptr);
  }
  // Deletes only the two ports. Groups below them may already have been removed by a test or by
  // the delete handler, so the other pointers are not used here.
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {port_, bare_})
      if (n != nullptr) delete_node(n);
  }
  // A null group fails the test, but the assertion returns only from this helper, and the calling
  // test goes on.
  static void DeleteGroup(node* group) {
    VoriTreeWriter hold;
    ASSERT_NE(group, nullptr);
    delete_node(group);
  }
  uint32_t Port() const { return TagOf(port_); }

  node* port_ = nullptr;
  node* bare_ = nullptr;
  node* pgAdmin_ = nullptr;
  node* pgOper_ = nullptr;
  node* tlvAdmin_ = nullptr;
};

// Sets each 32-bit word of a record to `word`. Getter tests use 0x77, a value none of the fields
// is expected to get, so a field still holding it was not written; setter tests fill with
// kUnchanged, 0 or 1 and then change single fields. The size must be a multiple of four, or the
// last bytes stay unset.
template <class R>
R Filled(uint32_t word) {
  R r;
  std::fill_n(reinterpret_cast<uint32_t*>(&r), sizeof r / 4, word);
  return r;
}

TEST_F(DcbSettings, LldpAndDcbxGetters) {
  auto lldp = Filled<MAL_LLDP_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetLldpProperties(Port(), &lldp), 0u);
  EXPECT_EQ(lldp.tx_state, 1u);
  EXPECT_EQ(lldp.rx_state, 0u);
  EXPECT_EQ(lldp.port_description_tlv, 1u);
  EXPECT_EQ(lldp.system_description_tlv, 2u);  // "Unknown"
  EXPECT_EQ(lldp.system_name_tlv, 1u);
  EXPECT_EQ(lldp.system_capabilities_tlv, 0u);
  EXPECT_EQ(MAL_GetLldpProperties(TagOf(bare_), &lldp), 114u);

  auto vars = Filled<MAL_DCBX_PORT_VARS>(0x77);
  // Only MaxVersion fails to read. The call still answers 0 and the field becomes 0 instead of
  // keeping 0x77, so it was written and not skipped.
  g.unreadable = {"DCBXPortVars/MaxVersion"};  // the versions' failure is not reported
  EXPECT_EQ(MAL_GetDcbxPortVars(Port(), &vars), 0u);
  EXPECT_EQ(vars.operating_version, 1);
  EXPECT_EQ(vars.max_version, 0);
  EXPECT_EQ(vars.dcbx_mode, 0u);
  EXPECT_EQ(vars.dcbx_state, 1u);
}

TEST_F(DcbSettings, PfcAndQcnGetters) {
  auto pfc = Filled<MAL_PFC_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetPfcProperties(Port(), &pfc), 0u);
  EXPECT_EQ(pfc.admin_priority_bit_map, 0x18u);
  EXPECT_EQ(pfc.admin_advertise, 1u);
  EXPECT_EQ(pfc.admin_enabled, 0u);
  EXPECT_EQ(pfc.admin_willing, 1u);
  // The reserved words of the record are not touched by the getter; the 0x77 from the fill
  // survives.
  EXPECT_EQ(pfc.unused[0], 0x77u);
  EXPECT_EQ(pfc.oper_priority_bit_map, 0x8u);
  EXPECT_EQ(pfc.oper_operational_mode, 1u);
  EXPECT_EQ(pfc.oper_error, 0u);
  EXPECT_EQ(pfc.oper_synced, 1u);

  auto qcn = Filled<MAL_QCN_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetQCNProperties(Port(), &qcn), 0u);
  EXPECT_EQ(qcn.admin_cnpv_bit_map, 3u);
  EXPECT_EQ(qcn.admin_unused, 0x77u);
  EXPECT_EQ(qcn.oper_cnpv_bit_map, 5u);
  EXPECT_EQ(qcn.oper_ready_bit_map, 6u);
  EXPECT_EQ(qcn.oper_error, 1u);
  EXPECT_EQ(qcn.oper_synced, 0u);
  EXPECT_EQ(qcn.peer_cnpv_bit_map, 7u);
  EXPECT_EQ(qcn.peer_ready_bit_map, 9u);
  EXPECT_EQ(qcn.peer_advertise, 0u);
  EXPECT_EQ(qcn.peer_enabled, 1u);
}

// Shows how far a record is filled when one read fails. With the administrator's PFC bit map
// unreadable, the flags of both halves keep the fill. With the operational QCN ReadyBitMap
// unreadable, the administrator half is complete, CNPVBitMap is stored, and the operational flags
// and the peer part are untouched.
TEST_F(DcbSettings, GettersStopAtTheFirstFailingReader) {
  g.unreadable = {"AdministratorPFCSetting/PriorityBitMap"};
  auto pfc = Filled<MAL_PFC_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetPfcProperties(Port(), &pfc), 114u);
  EXPECT_EQ(pfc.admin_advertise, 0x77u);
  EXPECT_EQ(pfc.oper_synced, 0x77u);
  // This field does not keep the 0x77 although the failure came earlier, so it is set to all ones
  // regardless of how far the reading gets.
  EXPECT_EQ(pfc.oper_priority_bit_map, kUnchanged);  // all ones when unread

  g.unreadable = {"OperationalQCNSettings/ReadyBitMap"};
  auto qcn = Filled<MAL_QCN_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetQCNProperties(Port(), &qcn), 114u);
  EXPECT_EQ(qcn.admin_willing, 1u);
  EXPECT_EQ(qcn.oper_cnpv_bit_map, 5u);  // read in the same step as the failing one
  EXPECT_EQ(qcn.oper_error, 0x77u);
  EXPECT_EQ(qcn.peer_cnpv_bit_map, 0x77u);

  EXPECT_EQ(MAL_GetPfcProperties(TagOf(bare_), &pfc), 114u);
  EXPECT_EQ(pfc.oper_priority_bit_map, kUnchanged);
}

TEST_F(DcbSettings, PriorityGroupGetter) {
  auto pg = Filled<MAL_PG_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetPGProperties(Port(), &pg), 0u);
  EXPECT_EQ(pg.admin_advertise, 1u);
  EXPECT_EQ(pg.admin_willing, 0u);
  EXPECT_EQ(pg.admin_num_pg_supported, 4u);
  EXPECT_EQ(pg.oper_num_pg_supported, 8u);  // "0"
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(pg.admin_pg[n].bandwidth, 10u + n) << n;
    EXPECT_EQ(pg.admin_pg[n].priority_membership, n + 1u) << n;
    EXPECT_EQ(pg.admin_pg[n].unused, 0x77u) << n;
    EXPECT_EQ(pg.oper_pg[n].bandwidth, 20u + n) << n;
    EXPECT_EQ(pg.oper_pg[n].priority_membership, 0x80u) << n;
  }
  // Reserved words keep the fill here as well.
  EXPECT_EQ(pg.oper_unused[1], 0x77u);
  EXPECT_EQ(pg.oper_operational_mode, 0u);
  EXPECT_EQ(pg.admin_pg15_priority_membership, 0x20u);
  EXPECT_EQ(pg.oper_pg15_priority_membership, 0x40u);

  // `admin` and `oper` are the expected NumPGSupported values and `pg15` is the expected
  // operational PG 15 membership.
  struct Case {
    std::set<std::string> unreadable;
    uint32_t status, admin, oper, pg15;
  };
  // An unreadable count is no failure, but the two halves differ: the administrator count falls
  // back to 8, while the operational one becomes 0 (a readable "0" gives 8). An unreadable PG 15
  // membership becomes 0. Only a failing read inside a priority group ends the call with 114, and
  // then the PG 15 field keeps its fill.
  const Case cases[] = {
      {{"OperationalPGSettings/NumPGSupported"}, 0, 4, 0, 0x40},
      {{"AdministratorPGSetting/NumPGSupported"}, 0, 8, 8, 0x40},
      {{"OperationalPGSettings/PG15PriorityMemberShip"}, 0, 4, 8, 0},  // no failure
      {{"PG/PriorityMembership"}, 114, 4, 8, 0x77},                    // stops at group 0
  };
  for (const Case& c : cases) {
    g.unreadable = c.unreadable;
    // Filled anew for each case, or values from the round before would pass for results of this
    // one.
    pg = Filled<MAL_PG_PROPERTIES>(0x77);
    EXPECT_EQ(MAL_GetPGProperties(Port(), &pg), c.status) << *c.unreadable.begin();
    EXPECT_EQ(pg.admin_num_pg_supported, c.admin) << *c.unreadable.begin();
    EXPECT_EQ(pg.oper_num_pg_supported, c.oper) << *c.unreadable.begin();
    EXPECT_EQ(pg.oper_pg15_priority_membership, c.pg15) << *c.unreadable.begin();
  }
  // Looks at the record of the last case, so that case has to stay last. Group 0 has its bandwidth
  // of 10 although its membership could not be read, and group 1 was never reached.
  EXPECT_EQ(pg.admin_pg[0].bandwidth, 10u);
  EXPECT_EQ(pg.admin_pg[1].bandwidth, 0x77u);
}

// A missing instance is the end of the list and not an error: with ApplicationTLV2 gone the call
// answers 0, entries 0 and 1 are filled, and entries 2 to 14 keep 0x77.
TEST_F(DcbSettings, AppTlvGetterEndsAtTheFirstMissingInstance) {
  DeleteGroup(internal_get_node(tlvAdmin_, "ApplicationTLV2", VORI_NODE_GROUP));
  auto tlv = Filled<MAL_APP_TLV_PROPERTIES>(0x77);
  EXPECT_EQ(MAL_GetAppTlvProperties(Port(), &tlv), 0u);
  EXPECT_EQ(tlv.admin_advertise, 0u);
  EXPECT_EQ(tlv.admin_enabled, 1u);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(tlv.admin_tlv[n].protocol_id, 0x8906u + n) << n;
    EXPECT_EQ(tlv.admin_tlv[n].protocol_selector, 1u) << n;
    EXPECT_EQ(tlv.admin_tlv[n].oui, 0x1b21u) << n;
  }
  for (int n = 2; n < 15; ++n) EXPECT_EQ(tlv.admin_tlv[n].protocol_id, 0x77u) << n;
  EXPECT_EQ(tlv.unused[0], 0x77u);
  EXPECT_EQ(tlv.oper_error, 1u);
  EXPECT_EQ(tlv.oper_tlv[0].priority_bit_map, 0u);
  EXPECT_EQ(tlv.oper_tlv[1].oui, 0x77u);
}

TEST_F(DcbSettings, TagHelpersWriteOnlyWhenEveryLookUpSucceeds) {
  uint32_t admin = 1, oper = 2, peer = 3;
  EXPECT_EQ(MAL_GetTags_PGSettings(Port(), &admin, &oper), 0u);
  EXPECT_EQ(admin, TagOf(pgAdmin_));
  EXPECT_EQ(oper, TagOf(pgOper_));
  EXPECT_EQ(MAL_GetTags_PFC(Port(), &admin, &oper), 0u);
  // The PFC call has replaced the tag that the priority group call stored, which shows that this
  // output was really written.
  EXPECT_NE(admin, TagOf(pgAdmin_));
  EXPECT_EQ(MAL_GetTags_QCN(Port(), &admin, nullptr, &peer), 4u);
  // Removes only the last of the three QCN groups. The other two can still be found, yet their
  // tags must not be handed out.
  DeleteGroup(Child(port_, {"DCBX", "QCN", "PeerQCNSetting"}));
  admin = 1, oper = 2, peer = 3;
  EXPECT_EQ(MAL_GetTags_QCN(Port(), &admin, &oper, &peer), 114u);
  // 1 + 2 + 3 = 6: the three outputs still hold what they were set to above.
  EXPECT_EQ(admin + oper + peer, 6u);
}

/* One setter's run: what it was given, what it wrote, what it answered. */
struct SetterCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture; the port comes in as the
  // argument.
  uint32_t (*run)(uint32_t port);
  std::vector<std::string> writes;
  uint32_t status;
};

// Runs each setter against the same port and compares the exact texts and their order. A flag is
// written as yes/no or enabled/disabled depending on the record, unchanged fields are left out,
// and a value that is not allowed gives 21 without undoing or stopping the other writes.
TEST_F(DcbSettings, FlagSetters) {
  const SetterCase cases[] = {
      {"LLDP, transmit state 2",
       [](uint32_t port) {
         auto p = Filled<MAL_LLDP_PROPERTIES>(1);
         // 2 is what the getter reports for "Unknown", but it cannot be set. TxState is missing
         // from the writes, while the other five flags are still written.
         p.tx_state = 2;
         return MAL_SetLldpProperties(port, &p);
       },
       {"PortDescriptionTLV=enabled", "RxState=enabled", "SystemCapabilitiesTLV=enabled",
        "SystemDescriptionTLV=enabled", "SystemNameTLV=enabled"},
       21},
      {"LLDP, all unchanged",
       [](uint32_t port) {
         auto p = Filled<MAL_LLDP_PROPERTIES>(kUnchanged);
         return MAL_SetLldpProperties(port, &p);
       },
       {},
       0},
      {"DCBX mode 1, state 0",
       [](uint32_t port) {
         // The versions 5 and 6 are ignored, so only mode and state appear among the writes.
         MAL_DCBX_PORT_VARS v = {5, 6, 1, 0};
         return MAL_SetDcbxPortVars(port, &v);
       },
       {"DCBXMode=CEE", "DCBXState=disabled"},
       0},
      {"DCBX mode 0",
       [](uint32_t port) {
         MAL_DCBX_PORT_VARS v = {0, 0, 0, kUnchanged};
         return MAL_SetDcbxPortVars(port, &v);
       },
       {"DCBXMode=CIN"},
       0},
      {"PFC bit map 0x0C",
       [](uint32_t port) {
         auto p = Filled<MAL_PFC_PROPERTIES>(kUnchanged);
         // Written in lower case and without padding, so 0x0C becomes "0xc". It goes out before
         // the flags.
         p.admin_priority_bit_map = 0x0C;
         p.admin_willing = 0;
         p.admin_enabled = 1;
         return MAL_SetPfcProperties(port, &p);
       },
       {"PriorityBitMap=0xc", "Enabled=yes", "Willing=no"},
       0},
      {"PFC bit map unchanged",
       [](uint32_t port) {
         auto p = Filled<MAL_PFC_PROPERTIES>(kUnchanged);
         p.admin_advertise = 1;
         return MAL_SetPfcProperties(port, &p);
       },
       {"Advertise=yes"},
       0},
      {"PG flags",
       [](uint32_t port) {
         // The group entries and the PG 15 membership hold 1 as well, but this setter writes only
         // the three flags; the membership and bandwidth calls deal with the rest.
         auto p = Filled<MAL_PG_PROPERTIES>(1);
         p.admin_advertise = 0;
         return MAL_SetPGProperties(port, &p);
       },
       {"Enabled=yes", "Advertise=no", "Willing=yes"},
       0},
      {"QCN flags, willing refused",
       [](uint32_t port) {
         auto p = Filled<MAL_QCN_PROPERTIES>(0);
         // Neither 0, 1 nor unchanged, hence 21; the two flags written before it stay written.
         p.admin_willing = 7;
         return MAL_SetQCNProperties(port, &p);
       },
       {"Enabled=no", "Advertise=no"},
       21},
      {"application TLV flags",
       [](uint32_t port) {
         auto p = Filled<MAL_APP_TLV_PROPERTIES>(0);
         return MAL_SetAppTlvProperties(port, &p);
       },
       {"Advertise=no", "Enabled=no", "Willing=no"},
       0},
  };
  for (const SetterCase& c : cases) {
    // Only the note of writes is cleared. The texts stored by earlier cases stay in the tree, and
    // the expected writes do not depend on them.
    g.writes.clear();
    EXPECT_EQ(c.run(Port()), c.status) << c.what;
    EXPECT_EQ(g.writes, c.writes) << c.what;
  }
  auto lldp = Filled<MAL_LLDP_PROPERTIES>(1);
  EXPECT_EQ(MAL_SetLldpProperties(TagOf(bare_), &lldp), 114u);
}

// The port is a good one, so status 4 can come only from the null record. No property may be
// written on the way.
TEST_F(DcbSettings, NullRecordsAreRefused) {
  const uint32_t port = Port();
  const uint32_t results[] = {
      MAL_GetLldpProperties(port, nullptr),  MAL_SetLldpProperties(port, nullptr),
      MAL_GetDcbxPortVars(port, nullptr),    MAL_SetDcbxPortVars(port, nullptr),
      MAL_GetPfcProperties(port, nullptr),   MAL_SetPfcProperties(port, nullptr),
      MAL_GetPGProperties(port, nullptr),    MAL_SetPGProperties(port, nullptr),
      MAL_SetPGPriorities(port, nullptr),    MAL_GetQCNProperties(port, nullptr),
      MAL_SetQCNProperties(port, nullptr),   MAL_GetAppTlvProperties(port, nullptr),
      MAL_SetAppTlvProperties(port, nullptr), MAL_AddAppTlv(port, nullptr)};
  for (const uint32_t st : results) EXPECT_EQ(st, 4u);
  EXPECT_TRUE(g.writes.empty());
}

// Both calls run the configure action once for each of the eight groups and always send membership
// and bandwidth together. A field left unchanged is replaced by the group's current value, so the
// action gets the old setting back and not an empty slot.
TEST_F(DcbSettings, PriorityGroupsReSendTheirCurrentValues) {
  // Shows that the current text is read as a number and printed again: "0x0f" is sent as "0xf".
  SetStored(internal_get_node(pgAdmin_, "PG3", VORI_NODE_GROUP), "PriorityMembership", "0x0f");
  auto pg = Filled<MAL_PG_PROPERTIES>(kUnchanged);
  EXPECT_EQ(MAL_SetPGPriorities(Port(), &pg), 0u);
  ASSERT_EQ(g.pgRuns.size(), 8u);
  for (int n = 0; n < 8; ++n) {
    const std::string membership = n == 3 ? "0xf" : "0x" + std::to_string(n + 1);
    EXPECT_EQ(g.pgRuns[n], (std::vector<std::string>{std::to_string(n), membership, std::to_string(10 + n)})) << n;
  }
  EXPECT_TRUE(g.writes.empty());  // nothing for PG 15

  // Runs are appended, so without the reset index 1 would still be the run from the first call.
  g = Handlers{};
  pg.admin_pg[1].priority_membership = 0x30;
  pg.admin_pg[1].bandwidth = 255;
  // Written as a property after the groups and without "0x", unlike the memberships sent to the
  // action.
  pg.admin_pg15_priority_membership = 7;
  EXPECT_EQ(MAL_SetPGBandwidths(Port(), &pg), 0u);
  EXPECT_EQ(g.pgRuns[1], (std::vector<std::string>{"1", "0x30", "255"}));
  EXPECT_EQ(g.writes, std::vector<std::string>{"PG15PriorityMemberShip=7"});

  g = Handlers{};
  // Instances 0, 1 and 2 are run and then the call stops. The record still asks for PG 15 to
  // become 7, and the empty list of writes shows that this step was not reached.
  g.pgFailingInstance = 2;
  EXPECT_EQ(MAL_SetPGPriorities(Port(), &pg), 114u);
  EXPECT_EQ(g.pgRuns.size(), 3u);
  EXPECT_TRUE(g.writes.empty());

  g = Handlers{};
  // The bandwidth of group 0 is unchanged in the record and its current value cannot be read, so
  // the call gives up before the first run.
  g.unreadable = {"PG/Bandwidth"};
  EXPECT_EQ(MAL_SetPGPriorities(Port(), &pg), 114u);
  EXPECT_TRUE(g.pgRuns.empty());
}

// The first three fields go out as decimal text, so 0x10 arrives as "16". The OUI 0x1b21 is not
// passed on; its slot holds the one-character text "\xFF", and the last two slots are empty.
TEST_F(DcbSettings, AddAppTlvSendsThreeNumbersAndNoOui) {
  const MAL_APP_TLV tlv = {1, 3260, 0x10, 0x1b21};
  EXPECT_EQ(MAL_AddAppTlv(Port(), &tlv), 0u);
  EXPECT_EQ(g.addParams, (std::vector<std::string>{"1", "3260", "16", "\xFF", "", ""}));
  EXPECT_EQ(MAL_AddAppTlv(TagOf(bare_), &tlv), 114u);
}

// The expected order of delete runs, from the highest possible instance down to 0.
std::vector<std::string> FifteenDown() {
  std::vector<std::string> runs;
  for (int n = 14; n >= 0; --n) runs.push_back(std::to_string(n));
  return runs;
}

TEST_F(DcbSettings, DelAppTlvEmptiesTheListOrSaysWhyNot) {
  EXPECT_EQ(MAL_DelAppTlv(Port()), 0u);
  // Only three entries exist, but a run is made for each of the fifteen possible numbers. The runs
  // for 14 to 3 fail, and that does not count as an error.
  EXPECT_EQ(g.deleteRuns, FifteenDown());
  EXPECT_EQ(internal_get_node(tlvAdmin_, "ApplicationTLV0", VORI_NODE_GROUP), nullptr);
  EXPECT_EQ(MAL_DelAppTlv(Port()), 0u);  // nothing left: every run fails quietly
  EXPECT_EQ(MAL_DelAppTlv(TagOf(bare_)), 114u);
  // These two answer 2 whatever the record is; even null does not turn it into status 4.
  EXPECT_EQ(MAL_GetTlvProperties(Port(), nullptr), 2u);
  EXPECT_EQ(MAL_SetTlvProperties(Port(), nullptr), 2u);
}

TEST_F(DcbSettings, DelAppTlvReportsTheEntriesItCouldNotDelete) {
  // The entries exist but refuse to go. The call still tries each number down to 0 and reports 114
  // at the end, because something is left in the list.
  g.deleteFails = true;
  EXPECT_EQ(MAL_DelAppTlv(Port()), 114u);
  EXPECT_EQ(g.deleteRuns, FifteenDown());

  // Also clears deleteFails, so the status below is due to the lock alone.
  g = Handlers{};
  ChildLockHolder holder([] { return vori_acquire_lock("SN0"); });
  // Without the lock really held elsewhere, the call would go on to the deletes and 64 would not
  // appear.
  ASSERT_TRUE(holder.held());
  testing_support::ScopedFakeClock clock;
  EXPECT_EQ(MAL_DelAppTlv(Port()), 64u);
  EXPECT_TRUE(g.deleteRuns.empty());
}

}  // namespace
