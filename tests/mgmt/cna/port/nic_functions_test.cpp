/* The NIC function operations and the 10GBASE-T port operations through
 * the process's converged model, built over the tests' controller backend
 * as a front end builds it: one ASIC with one port and one NIC function
 * whose switches, bandwidth limit and the port's NVP are journaled writes,
 * whose boot group runs a journaled SetNetworkBoot, and whose virtual
 * functions are "NICLogicalHBA" groups. The features 402 (NIC) and 436
 * (Wrenfold) are answered as each case says. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asic_backend.h"
#include "cna/port/nic_functions.h"
#include "cna/port/operation_tables.h"
#include "fc/attributes/port_calls.h"
#include "fc/inventory/converged_model.h"
#include "fc/params/driver_settings.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/features.h"
#include "mavrik/iscsi.h"
#include "mavrik/nic.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "process_model.h"
#include "test_groups.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddNic;
using asic_backend::AddPort;
using test_groups::Journal;
using test_groups::Run;
using test_groups::SetStored;
using test_groups::Value;
using test_groups::Writable;

// The same address that BuildNic gives AddNic as the text 00-90-fa-00-00-01, so the two must
// change together. kUnknown matches no function of the built tree and stands for a name the model
// cannot resolve.
const HBA_NAME kNic = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});

constexpr uint32_t kDebugLog = 0x800;
constexpr uint32_t k10GBaseTTrace = 0x400000;

/* The NIC's writable switches and limit, its boot action and the port's
 * writable NVP, put in place of the read-only values of the shared groups. */
constexpr NodeSchema kNicWritables[] = {Writable("MaxBitsPerSecond", "1000"), Writable("SRIOVState", "Enabled"),
                                        Writable("VEPAState", "Disabled")};
constexpr GroupSchema kNicExtras = {.name = "", .desc = "", .children = kNicWritables};
constexpr NodeSchema kBootActions[] = {Run("SetNetworkBoot")};
constexpr GroupSchema kBootExtras = {.name = "", .desc = "", .children = kBootActions};
constexpr NodeSchema kPhyWritables[] = {Writable("NVPValue", "70")};
constexpr GroupSchema kPhyExtras = {.name = "", .desc = "", .children = kPhyWritables};

// Link up, VLAN 0 and rate 0 are the starting values. BuildNic overwrites the address and the rate
// of each instance, and a test that needs other link or VLAN values stores them afterwards.
constexpr NodeSchema kVfChildren[] = {Value("MACAddress", "00-00-00-00-00-00"), Value("LinkStatus", "Up"),
                                      Value("VLANID", "0"), Value("TxRate", "0")};
constexpr GroupSchema kVf = {.name = "NICLogicalHBA", .desc = "a virtual function", .max_instance = 8,
                             .children = kVfChildren};

node* Child(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

// Deletes each property of the group that shares a name with an extra, then builds all the extras
// into the group, so a name is never held twice. A name the group lacks is simply added. The new
// nodes carry the schema's default values, so anything stored in the old ones is lost.
void Replace(node* group, const GroupSchema& extras) {
  for (size_t i = 0; i < extras.children.size(); ++i) {
    node* old = internal_get_node(group, extras.children[i].name, VORI_NODE_PROPERTY);
    if (old != nullptr) delete_node(old);
  }
  vori_build_children(extras, group, hm_find_hierarchy_by_node(group));
}

/* What a case's NIC holds; set before the model is built. */
struct NicSetup {
  // Model text rather than a flag, so that a case can also give states such as NotConfigurable or
  // N/A, for which the boot operations answer that the function is not allowed.
  const char* bootState = "Disabled";
  const char* sriov = "Enabled";
  const char* vepa = "Disabled";
  const char* maxBits = "1000";
  // Network boot is reported as enabled for PCI functions 0 and 1 alone, so the default is one of
  // those two.
  int pciFunction = 1;
  const char* isVf = "False";
  // Keep this at 8 or below: kVf declares max_instance 8, and BuildNic forms the last octet by
  // appending the number to a 0, which leaves room for one digit.
  int vfs = 0;  // virtual functions 02-00-00-00-00-0<n>, TxRate 1000 x n
};

/* The features the case's functions answer (-1: as the model answers). */
struct Features {
  int nic = -1;       // 402
  // Forced to 1 by default so that the VEPA cases get past the feature check; a case that wants
  // the refusal sets 0.
  int wrenfold = 1;   // 436
};
// Global because Answer is installed as a plain function pointer and has no other way to reach the
// case's settings. It is read at call time, so a test can change an answer after Start without
// rebuilding the model.
Features gFeatures;
const ConvergedModel* gModel = nullptr;

// Forces the answer to the two features under test and passes everything else to the model. With
// nic = 0, tag 402 gives RM_STATUS_OK and an answer of 0, which means a missing feature and not a
// failed lookup. A name the model does not know is never forced, so kUnknown keeps the model's own
// result.
uint32_t Answer(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  const int forced = tag == FEATURE_TAG_IS_MW_NIC ? gFeatures.nic : tag == FEATURE_TAG_MW_WRENFOLD ? gFeatures.wrenfold : -1;
  if (forced >= 0 && gModel->knows_function(name)) {
    *answer = static_cast<uint32_t>(forced);
    return RM_STATUS_OK;
  }
  return gModel->feature(name, tag, answer);
}

// Pointers into the tree that BuildNic made, kept so that a test can change stored values later.
// They mean nothing once that model is dropped.
struct Tree {
  node* controller = nullptr;
  node* nic = nullptr;
  node* port = nullptr;
  std::vector<node*> vfs;
};
Tree gTree;

// Builds the one-port, one-NIC tree. In each group Replace has to run before SetStored, because it
// swaps the nodes for new ones with default values and would discard what the case had stored.
void BuildNic(const NicSetup& s) {
  node* c = gTree.controller = AddController("S1");
  gTree.port = AddPort(c, "A", 0);
  Replace(Child(gTree.port, "BaseT10G"), kPhyExtras);
  gTree.nic = AddNic(c, "00-90-fa-00-00-01", 0, 0, s.pciFunction);
  Replace(gTree.nic, kNicExtras);
  SetStored(gTree.nic, "SRIOVState", s.sriov);
  SetStored(gTree.nic, "VEPAState", s.vepa);
  SetStored(gTree.nic, "MaxBitsPerSecond", s.maxBits);
  SetStored(gTree.nic, "IsVF", s.isVf);
  node* boot = Child(gTree.nic, "NetworkBootConfiguration");
  // The boot group keeps its own nodes and gains the SetNetworkBoot action, so its children are
  // built directly and nothing is deleted first.
  vori_build_children(kBootExtras, boot, hm_find_hierarchy_by_node(boot));
  SetStored(boot, "NetworkBootState", s.bootState);
  for (int i = 1; i <= s.vfs; ++i) {
    node* vf = test_groups::Build<kVf>(gTree.nic);
    // A failed ASSERT returns from BuildNic alone, which is why the function must stay void; Start
    // carries on after it.
    ASSERT_NE(vf, nullptr);
    SetStored(vf, "MACAddress", ("02-00-00-00-00-0" + std::to_string(i)).c_str());
    SetStored(vf, "TxRate", std::to_string(1000 * i).c_str());
    gTree.vfs.push_back(vf);
  }
}

class NicFunctions : public ProcessModel {
 protected:
  /* The operations' tables over the model's. */
  void RegisterTables() override { RegisterConvergedOperations(); }
  // The globals outlive each test, so they are cleared here as well as in TearDown; otherwise one
  // test's forced answers would leak into the next.
  void SetUp() override {
    ProcessModel::SetUp();
    gTree = Tree{};
    gFeatures = Features{};
  }
  void TearDown() override {
    // Both registrations are withdrawn before the base class takes the model down. The registered
    // model table is a member of this fixture, so a pointer left behind would dangle once the
    // fixture is destroyed.
    RegisterNicTagLookup(nullptr);
    RegisterConvergedModel(nullptr);
    ProcessModel::TearDown();
    gTree = Tree{};
    gFeatures = Features{};
  }
  /* The model over one NIC as `s` says (and what `more` adds), with the
   * case's feature answers; the journal starts empty. */
  void Start(const NicSetup& s = {}, std::function<void()> more = nullptr) {
    // Drops the model of an earlier call, which lets the table-driven tests call Start once for
    // each case.
    DropModel();
    Build([s, more] {
      BuildNic(s);
      if (more) more();
    });
    // Must be taken before table_ is registered. Answer falls back through gModel, so this has to
    // be the model's own table; if it were the copy whose feature entry is Answer, the fallback
    // would call itself without end.
    gModel = &TheConvergedModel();
    table_ = *gModel;
    // The one entry that differs from the model's table; the others still lead to the model's own
    // functions.
    table_.feature = Answer;
    RegisterConvergedModel(&table_);
    Journal::Reset();
  }
  /* The journal without the configuration-space dumps of the NIC reads. */
  static std::vector<std::string> Lines() {
    // A copy, so removing the Dump lines leaves the journal itself as it was.
    std::vector<std::string> lines = Journal::Get().lines;
    std::erase(lines, "Dump");
    return lines;
  }
  // For changes made once the model is up. BuildNic runs inside Build and uses the plain SetStored
  // there.
  static void Store(node* group, const char* name, const char* value) { test_groups::SetStoredLocked(group, name, value); }

  ConvergedModel table_{};
};

// The name of virtual function n as BuildNic numbers them, from 1: VfName(2) is the one stored as
// 02-00-00-00-00-02.
HBA_NAME VfName(uint8_t last) { return NameOf({0x02, 0, 0, 0, 0, last}); }

// Makes a zeroed record and lays the NIC form over its start. The copy goes through memcpy because
// the NIC form is a separate type that covers just the first bytes of RM_QOS_INFO.
RM_QOS_INFO Qos(uint16_t version, uint16_t maxBits) {
  RM_QOS_INFO q;
  std::memset(&q, 0, sizeof q);
  RM_NIC_QOS_INFO n{version, RM_NIC_QOS_PROTOCOL, maxBits};
  std::memcpy(&q, &n, sizeof n);
  return q;
}

/* ---- QoS ---- */

/* The limit is read-only in the model: a request that passes the checks is
 * not supported, and nothing is written even where the group would take it. */
TEST_F(NicFunctions, SetQosChecksVersionAndRangeAndWritesNothing) {
  Start();
  // The range includes both ends: 10 and 1000 pass the check, while 0, 9 and 1001 do not. Each
  // refused case breaks one rule only, so the table does not settle which check comes first.
  struct Case {
    uint16_t version, maxBits;
    uint32_t status;
  } cases[] = {
      {1, 10, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},   {1, 1000, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {1, 9, RM_STATUS_ERROR_EXCEEDS_MAXIMUM},
      {1, 1001, RM_STATUS_ERROR_EXCEEDS_MAXIMUM},        {1, 0, RM_STATUS_ERROR_EXCEEDS_MAXIMUM},
      {2, 500, RM_STATUS_ERROR_QOS_VERSION},             {0, 500, RM_STATUS_ERROR_QOS_VERSION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.maxBits));
    Journal::Reset();
    const RM_QOS_INFO q = Qos(c.version, c.maxBits);
    EXPECT_EQ(CRM_NIC_SetQoS(kNic, &q), c.status);
    EXPECT_EQ(Lines(), std::vector<std::string>{}) << "SR-IOV, VEPA, MAC and the limit stay";
  }
  EXPECT_EQ(CRM_NIC_SetQoS(kNic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(NicFunctions, SetQosLogsItsRefusals) {
  Start();
  // Opened after Start, so that the text holds what the calls below log and not what building the
  // model logs.
  CapturedLog log(kDebugLog);
  RM_QOS_INFO q = Qos(2, 500);
  CRM_NIC_SetQoS(kNic, &q);
  q = Qos(1, 1001);
  CRM_NIC_SetQoS(kNic, &q);
  const std::string text = log.Text();
  EXPECT_NE(text.find("CRM_NIC_SetQoS(): QoS structure version 0x2, expected 0x1"), std::string::npos) << text;
  // The limits are logged in hex: 0x3e9 is the 1001 asked for, 0xa is 10 and 0x3e8 is 1000.
  EXPECT_NE(text.find("CRM_NIC_SetQoS(): MaxBitsPerSecond of 0x3e9 not in valid range of 0xa to 0x3e8"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CvnGetCNATags returned:  VortigenTag="), std::string::npos) << text;
}

TEST_F(NicFunctions, GetQosGivesTheNicFormWithTheLowSixteenBits) {
  NicSetup s;
  // Too big for the 16-bit field on purpose: 70000 is 0x11170, so the caller gets 0x1170, which is
  // 4464.
  s.maxBits = "70000";
  Start(s);
  RM_QOS_INFO q;
  std::memset(&q, 0xEE, sizeof q);
  ASSERT_EQ(CRM_NIC_GetQoS(kNic, &q), RM_STATUS_OK);
  RM_NIC_QOS_INFO n;
  std::memcpy(&n, &q, sizeof n);
  EXPECT_EQ(n.Version, 1u);
  EXPECT_EQ(n.Protocol, 1u);
  EXPECT_EQ(n.MaxBitsPerSecond, 70000u & 0xFFFFu);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&q);
  EXPECT_TRUE(std::all_of(bytes + sizeof n, bytes + sizeof q, [](uint8_t b) { return b == 0xEE; }))
      << "the words past the NIC form are left alone";
  EXPECT_EQ(CRM_NIC_GetQoS(kNic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(Lines().empty());
}

/* ---- network boot ---- */

TEST_F(NicFunctions, BootSwitchWritesOnlyAChange) {
  // The request is compared with the stored state first, and the action runs only if they differ.
  // This entry point takes no method: enabling sends PXE and disabling sends a tilde in its place.
  // A state that is neither on nor off is refused before anything is run.
  struct Case {
    const char* state;
    uint8_t enable;
    uint32_t status;
    std::vector<std::string> lines;
  } cases[] = {
      {"Enabled", 1, RM_STATUS_OK, {}},
      {"Disabled", 0, RM_STATUS_OK, {}},
      {"Disabled", 1, RM_STATUS_OK, {"SetNetworkBoot(Enabled|PXE)"}},
      {"Enabled", 0, RM_STATUS_OK, {"SetNetworkBoot(Disabled|~)"}},
      {"NotConfigurable", 1, RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.enable));
    NicSetup s;
    s.bootState = c.state;
    Start(s);
    EXPECT_EQ(CRM_NIC_SetBootEnabled(kNic, c.enable), c.status);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(NicFunctions, NetbootParamsPassTheMethodAndSkipOnlyAnIdleDisable) {
  // Unlike the plain switch, an enable is sent even when boot is already on, since the method may
  // be a new one: Enabled with iSCSI still runs the action. Only a disable of a function whose
  // boot is already off is skipped, and the method given with a disable is not passed on.
  struct Case {
    const char* state;
    uint32_t enable;
    const char* method;
    uint32_t status;
    std::vector<std::string> lines;
  } cases[] = {
      {"Disabled", 0, "PXE", RM_STATUS_OK, {}},
      {"Enabled", 0, nullptr, RM_STATUS_OK, {"SetNetworkBoot(Disabled|~)"}},
      {"Enabled", 1, "iSCSI", RM_STATUS_OK, {"SetNetworkBoot(Enabled|iSCSI)"}},
      {"Disabled", 1, "PXE", RM_STATUS_OK, {"SetNetworkBoot(Enabled|PXE)"}},
      {"N/A", 0, "PXE", RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.enable));
    NicSetup s;
    s.bootState = c.state;
    Start(s);
    EXPECT_EQ(CRM_NIC_SetNetbootParams(kNic, c.enable, c.method), c.status);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(NicFunctions, BootFailures) {
  Start();
  EXPECT_EQ(CRM_NIC_SetBootEnabled(kUnknown, 1), RM_STATUS_ERROR) << "the refresh request fails";
  EXPECT_EQ(CRM_NIC_SetNetbootParams(kUnknown, 1, "PXE"), RM_STATUS_ERROR);
  // The default setup has boot disabled, so the enable below is a real change and reaches the
  // failing action; asking for the state already stored would return OK without running it.
  Journal::Fail("SetNetworkBoot");
  CapturedLog log(kDebugLog);
  EXPECT_EQ(CRM_NIC_SetBootEnabled(kNic, 1), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_NE(log.Text().find("CRM_NIC_SetBootEnabled(): MAL_SetNetbootParams() returned error 0x00000072."),
            std::string::npos)
      << log.Text();
}

TEST_F(NicFunctions, IsBootEnabledOnlyForPciFunctionsZeroAndOne) {
  struct Case {
    int pciFunction;
    const char* state;
    uint8_t enabled;
  } cases[] = {{0, "Enabled", 1}, {1, "Disabled", 0}, {1, "Enabled", 1}, {2, "Enabled", 0}, {7, "Enabled", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pciFunction) + " " + c.state);
    NicSetup s;
    s.pciFunction = c.pciFunction;
    s.bootState = c.state;
    Start(s);
    ASSERT_EQ(CvnRefreshCNAAttrs(kNic, 10), RM_STATUS_OK);  // the function's own values, read once
    // A value that is neither 0 nor 1, so a call that leaves the byte unwritten cannot pass for a
    // valid answer.
    uint8_t enabled = 0x5A;
    EXPECT_EQ(CRM_NIC_isBootEnabled(kNic, &enabled), RM_STATUS_OK);
    EXPECT_EQ(enabled, c.enabled);
  }
  uint8_t untouched = 0x5A;
  EXPECT_EQ(CRM_NIC_isBootEnabled(kUnknown, &untouched), RM_STATUS_OK);
  EXPECT_EQ(untouched, 0x5A) << "nothing read: left as it was";
  EXPECT_EQ(CRM_NIC_isBootEnabled(kNic, nullptr), RM_STATUS_OK);
}

/* ---- SR-IOV and VEPA ---- */

TEST_F(NicFunctions, SriovAndVepaSwitches) {
  // The features are given in field order, nic and then wrenfold: {0, 1} takes away feature 402,
  // {-1, 0} takes away 436, and {} keeps the defaults. A VEPA change also needs SR-IOV to be on,
  // and SR-IOV being off gets a status of its own, different from that of SR-IOV not being
  // supported.
  struct Case {
    const char* what;
    Features features;
    const char* sriov;
    const char* vepa;
    bool vepaCall;
    uint8_t value;
    uint32_t status;
    std::vector<std::string> lines;
  } cases[] = {
      {"SR-IOV on", {}, "Disabled", "Disabled", false, 1, RM_STATUS_OK, {"SRIOVState=Enabled"}},
      {"SR-IOV off", {}, "Enabled", "Disabled", false, 0, RM_STATUS_OK, {"SRIOVState=Disabled"}},
      {"SR-IOV: not a NIC (402 answers 0)", {0, 1}, "Enabled", "Disabled", false, 1,
       RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, {}},
      {"SR-IOV not supported (state 2)", {}, "N/A", "Disabled", false, 1, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, {}},
      {"SR-IOV value 2", {}, "Enabled", "Disabled", false, 2, RM_STATUS_ERROR_PARAM_VALUE_INVALID, {}},
      {"VEPA on", {}, "Enabled", "Disabled", true, 1, RM_STATUS_OK, {"VEPAState=Enabled"}},
      {"VEPA with SR-IOV off", {}, "Disabled", "Disabled", true, 1, RM_STATUS_ERROR_VEPA_NOT_SETTABLE, {}},
      {"VEPA not Wrenfold (436 answers 0)", {-1, 0}, "Enabled", "Disabled", true, 1,
       RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, {}},
      {"VEPA not supported", {}, "Enabled", "N/A", true, 1, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, {}},
      {"VEPA, SR-IOV not supported", {}, "N/A", "Disabled", true, 1, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, {}},
      {"VEPA value 3", {}, "Enabled", "Disabled", true, 3, RM_STATUS_ERROR_PARAM_VALUE_INVALID, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NicSetup s;
    s.sriov = c.sriov;
    s.vepa = c.vepa;
    Start(s);
    // Assigned for each case because Start leaves gFeatures alone, and the answers of the case
    // before would otherwise still apply.
    gFeatures = c.features;
    EXPECT_EQ(c.vepaCall ? CRM_NIC_SetVEPAState(kNic, c.value) : CRM_NIC_SetSRIOVEnabled(kNic, c.value), c.status);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(NicFunctions, SwitchWriteFailureIsLoggedAndReturned) {
  Start();
  Journal::Fail("SRIOVState");
  CapturedLog log(kDebugLog);
  EXPECT_EQ(CRM_NIC_SetSRIOVEnabled(kNic, 0), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_NE(log.Text().find("CRM_NIC_SetSRIOVEnabled(): MAL_SetNicPhysicalProperties() returned error 0x00000072."),
            std::string::npos)
      << log.Text();
}

/* A tag lookup that answers `gTagStatus`: the model answers neither 2
 * nor 6 for a NIC function it knows. */
uint32_t gTagStatus = RM_STATUS_OK;
// Answers with the status the test has chosen and leaves the four output tags unwritten, so the
// operations have to stop at the status.
uint32_t FailingTags(HBA_NAME, uint32_t*, uint32_t*, uint32_t*, uint32_t*) { return gTagStatus; }
constexpr NicTagLookup kFailingTags = {.cna_tags = FailingTags};

TEST_F(NicFunctions, ATagLookupOfTwoOrSixIsAnIllegalMacExceptForTheVirtualFunctions) {
  NicSetup s;
  s.vfs = 1;
  Start(s);
  RegisterNicTagLookup(&kFailingTags);
  for (uint32_t status : {RM_STATUS_ERROR_NOT_SUPPORTED, RM_STATUS_ERROR_ILLEGAL_INDEX}) {
    SCOPED_TRACE(status);
    gTagStatus = status;
    const RM_QOS_INFO set = Qos(1, 100);
    RM_QOS_INFO got{};
    // Created anew for each status, so that the line looked for below must come from this round of
    // calls.
    CapturedLog log(kDebugLog);
    EXPECT_EQ(CRM_NIC_SetBootEnabled(kNic, 1), RM_STATUS_ERROR_ILLEGAL_MAC);
    EXPECT_EQ(CRM_NIC_SetNetbootParams(kNic, 1, "PXE"), RM_STATUS_ERROR_ILLEGAL_MAC);
    EXPECT_EQ(CRM_NIC_GetQoS(kNic, &got), RM_STATUS_ERROR_ILLEGAL_MAC);
    EXPECT_EQ(CRM_NIC_SetQoS(kNic, &set), RM_STATUS_ERROR_ILLEGAL_MAC);
    EXPECT_EQ(CRM_NIC_SetSRIOVEnabled(kNic, 1), RM_STATUS_ERROR_ILLEGAL_MAC);
    EXPECT_EQ(CRM_NIC_SetVEPAState(kNic, 1), RM_STATUS_ERROR_ILLEGAL_MAC);
    char line[160];
    std::snprintf(line, sizeof line,
                  "Could not get VORI entity tag.\nCvnGetCNATags returned error 0x%08x.\n"
                  "Returning RM_STATUS_ERROR_ILLEGAL_MAC.",
                  static_cast<unsigned>(status));
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
    // The two virtual function reads do not translate the status as the six calls above do. The
    // list's count must also stay at the caller's 1 when the lookup fails.
    RM_VF_ADDR_LIST list{};
    list.count = 1;
    EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, &list), status) << "passed on unchanged";
    EXPECT_EQ(list.count, 1u);
    RM_VF_PROPERTIES props{};
    props.version = 1;
    EXPECT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(1), &props), status);
  }
  gTagStatus = RM_STATUS_ERROR;  // an unknown port: the lookup's own status
  RM_QOS_INFO got{};
  EXPECT_EQ(CRM_NIC_GetQoS(kNic, &got), RM_STATUS_ERROR);
  EXPECT_TRUE(Lines().empty());
}

/* ---- virtual functions ---- */

/* A list record of `entries` entries claiming `count`, with guard bytes after it. */
struct GuardedList {
  // The real room and the claimed count are separate, so a test can claim more than it holds. Four
  // entries take 4 + 32 + 64 = 100 bytes: the count, the entries and the guard. All but the count
  // start as 0xA5.
  explicit GuardedList(uint32_t entries, uint32_t count) : bytes(4 + 8 * entries + kGuard, 0xA5) {
    std::memcpy(bytes.data(), &count, sizeof count);
  }
  RM_VF_ADDR_LIST* list() { return reinterpret_cast<RM_VF_ADDR_LIST*>(bytes.data()); }
  uint32_t count() const {
    uint32_t c = 0;
    std::memcpy(&c, bytes.data(), sizeof c);
    return c;
  }
  // True while the last 64 bytes still hold the fill, which means that nothing was written beyond
  // the real entries.
  bool GuardIntact() const {
    return std::all_of(bytes.end() - kGuard, bytes.end(), [](uint8_t b) { return b == 0xA5; });
  }
  static constexpr size_t kGuard = 64;
  std::vector<uint8_t> bytes;
};

TEST_F(NicFunctions, VirtualFunctionListCountsAndEntries) {
  NicSetup s;
  s.vfs = 4;
  Start(s);
  // With room for two of the four, the caller gets MORE_DATA and a count of 4, enough to size a
  // second call. With room for six the count comes down to 4. The huge counts have just four real
  // entries behind them, so the guard shows that the copy follows the number listed and not the
  // number claimed.
  struct Case {
    uint32_t entries, count, status, countAfter;
  } cases[] = {
      {2, 2, RM_STATUS_ERROR_MORE_DATA, 4},
      {4, 4, RM_STATUS_OK, 4},
      {6, 6, RM_STATUS_OK, 4},
      // Counts the caller cannot hold: the work buffer is sized for what the model can list.
      {4, 715827882u, RM_STATUS_OK, 4},
      {4, 0xFFFFFFFFu, RM_STATUS_OK, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GuardedList g(c.entries, c.count);
    EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, g.list()), c.status);
    EXPECT_EQ(g.count(), c.countAfter);
    EXPECT_TRUE(g.GuardIntact()) << "nothing written past the caller's entries";
    // What the entries hold after MORE_DATA is left open; only the count and the guard are checked
    // for that case.
    if (c.status != RM_STATUS_OK) continue;
    for (uint32_t i = 0; i < 4; ++i) {
      // The two reserved bytes after each address must be written as zero, as the buffer was
      // filled with 0xA5.
      const uint8_t want[8] = {0x02, 0, 0, 0, 0, static_cast<uint8_t>(i + 1), 0, 0};
      EXPECT_EQ(std::memcmp(&g.bytes[4 + 8 * i], want, sizeof want), 0) << i;
    }
  }
  // A count of zero is refused as an invalid argument and is not answered with MORE_DATA, so a
  // caller cannot ask for the size that way.
  RM_VF_ADDR_LIST empty{};
  EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, &empty), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  gFeatures.nic = 0;
  RM_VF_ADDR_LIST one{};
  one.count = 1;
  EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, &one), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(one.count, 1u);
}

TEST_F(NicFunctions, VirtualFunctionListOfAFunctionWithoutAny) {
  Start();
  RM_VF_ADDR_LIST list{};
  // At least 1, because a count of 0 would be refused before the functions are counted.
  list.count = 1;
  EXPECT_EQ(CRM_GetNicSriovVfAddrList(kNic, &list), RM_STATUS_OK);
  EXPECT_EQ(list.count, 0u);
}

TEST_F(NicFunctions, VirtualFunctionPropertiesConvertTheModelValues) {
  NicSetup s;
  s.vfs = 1;
  Start(s);
  // Link text is matched whole but without regard to case: DOWN gives 0, while "up " with its
  // trailing space gives -1 for unknown. A VLAN of -1 comes out as 0xFFFFFFFF. The rate is in
  // Mbit/s and turns to whole Gbit/s from 1000 up, so 1500 reads as 1 Gbit/sec.
  struct Case {
    const char* link;
    const char* vlan;
    const char* txRate;
    int32_t linkState;
    uint32_t vlanId;
    const char* speed;
  } cases[] = {
      {"Up", "5", "10000", 1, 5, "10 Gbit/sec"},   {"DOWN", "0", "1000", 0, 0, "1 Gbit/sec"},
      {"Unknown", "7", "999", -1, 7, "999 Mbit/sec"}, {"up ", "4095", "1500", -1, 4095, "1 Gbit/sec"},
      {"down", "-1", "0", 0, 0xFFFFFFFFu, "0 Mbit/sec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " " + c.txRate);
    // The values change under a running model, without another Start, so each read has to show
    // what is stored at that moment.
    Store(gTree.vfs[0], "LinkStatus", c.link);
    Store(gTree.vfs[0], "VLANID", c.vlan);
    Store(gTree.vfs[0], "TxRate", c.txRate);
    RM_VF_PROPERTIES p;
    // Filled with 0xEE so that a field the call fails to set shows up, flags included, which must
    // come back as 0.
    std::memset(&p, 0xEE, sizeof p);
    p.version = 1;
    ASSERT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(1), &p), RM_STATUS_OK);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.linkState, c.linkState);
    EXPECT_EQ(p.vlanId, c.vlanId);
    EXPECT_STREQ(p.speed, c.speed);
  }
}

TEST_F(NicFunctions, VirtualFunctionPropertiesRefusals) {
  NicSetup s;
  s.vfs = 2;
  Start(s);
  RM_VF_PROPERTIES p{};
  p.version = 0;
  EXPECT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(1), &p), RM_STATUS_ERROR_BAD_VERSION);
  EXPECT_EQ(p.version, 1u) << "the caller learns the version supported";
  // This call and those after it rely on the refusal above having set p.version to 1; with 0 they
  // would stop at the version check.
  EXPECT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(9), &p), RM_STATUS_ERROR_VF_NOT_FOUND);
  EXPECT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(2), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_GetNicSriovVfProps(kUnknown, VfName(2), &p), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  gFeatures.nic = 0;
  EXPECT_EQ(CRM_GetNicSriovVfProps(kNic, VfName(2), &p), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
}

TEST(VfSpeedText, StaysWithinItsField) {
  // Below 1000 the rate stays in Mbit, and so do negative rates. From 1000 up it is divided by
  // 1000 and the rest dropped: 1999 gives 1 and INT32_MAX gives 2147483. INT32_MIN makes the
  // longest text, 20 characters and the terminator.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0 Mbit/sec"},          {999, "999 Mbit/sec"},         {1000, "1 Gbit/sec"},
      {1999, "1 Gbit/sec"},       {100000, "100 Gbit/sec"},      {-5, "-5 Mbit/sec"},
      {INT32_MAX, "2147483 Gbit/sec"}, {INT32_MIN, "-2147483648 Mbit/sec"},
  };
  for (const auto& [rate, want] : cases) {
    char speed[RM_VF_SPEED_SIZE];
    // With no zero bytes in the field beforehand, the comparison fails unless VfSpeedText ends the
    // text itself.
    std::memset(speed, 'x', sizeof speed);
    VfSpeedText(rate, speed);
    EXPECT_STREQ(speed, want);
  }
}

/* ---- the Fibre Channel callers ---- */

TEST_F(NicFunctions, FibreChannelCallersReachTheNicOperations) {
  NicSetup s;
  s.vfs = 2;
  Start(s);
  // The callers take a bare record, so this one puts the count directly before its entries, with
  // room for exactly the two functions built.
  struct {
    uint32_t count;
    RM_VF_ADDR_ENTRY entries[2];
  } list{2, {}};
  EXPECT_EQ(CRM_GetSriovVfAddrList(kNic, &list), RM_STATUS_OK);
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(list.entries[1].mac[5], 2);
  RM_VF_MAC mac = {{0x02, 0, 0, 0, 0, 0x02, 0, 0}};
  RM_VF_PROPERTIES p{};
  p.version = 1;
  EXPECT_EQ(CRM_GetSriovVfProps(kNic, mac, &p), RM_STATUS_OK);
  EXPECT_STREQ(p.speed, "2 Gbit/sec");
  EXPECT_EQ(ThePortCalls().nic_set_sriov(kNic, 0), RM_STATUS_OK);
  // Depends on the line before it: SR-IOV has just been switched off, and VEPA cannot be set
  // without it.
  EXPECT_EQ(ThePortCalls().nic_set_vepa(kNic, 1), RM_STATUS_ERROR_VEPA_NOT_SETTABLE);
  EXPECT_EQ(SetNetbootParams(kNic, 1, "iSCSI"), RM_STATUS_OK);
  // The journaled SetNetworkBoot records its run but leaves the stored state at Disabled, so this
  // disable finds nothing to change even after the enable above.
  EXPECT_EQ(SetBootBiosState(kNic, 0), RM_STATUS_OK) << "boot is off: nothing to write";
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SRIOVState=Disabled", "SetNetworkBoot(Enabled|iSCSI)"}));
  EXPECT_EQ(CRM_RunningInVM(), CRM_GetNicRunninInVM());
}

/* ---- 10GBASE-T ---- */

TEST_F(NicFunctions, CableNvpIsWrittenAsDecimalText) {
  Start();
  EXPECT_EQ(CRM_DiagSetNVP(kNic, 69), RM_STATUS_OK);
  EXPECT_EQ(Lines(), std::vector<std::string>{"NVPValue=69"});
  EXPECT_EQ(CRM_DiagSetNVP(kUnknown, 69), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(NicFunctions, TenGBaseTTracesOnlyUnderItsBit) {
  Start();
  // Comes after Start, which resets the journal as its last step.
  Journal::Fail("NVPValue");
  CapturedLog mode(k10GBaseTTrace);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CRM_DiagSetNVP(kNic, 69), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(CRM_DiagSetNVP(kUnknown, 69), RM_STATUS_ERROR_NOT_SUPPORTED);
  const std::string traced = testing::internal::GetCapturedStdout();
  // Each trace starts with a newline and has none at its end. The status is printed in decimal
  // here: 114 is the 0x72 that the NIC operations log in hex. The unknown port stops at the tag
  // lookup with 2.
  EXPECT_EQ(traced,
            "\nCRM_DiagSetNVP(): executing...\nCRM_DiagSetNVP(): MAL_10GBaseT_SetCableNVP() returned 114"
            "\nCRM_DiagSetNVP(): executing...\nGetTags_10GBaseT(): CVN_CNA_GetPortDiscoConfigTags() returned 2");
  // The NVP write still fails here, so the silence comes from the cleared mode and not from a call
  // that had nothing to report.
  Options.LOG_MODE = 0;
  testing::internal::CaptureStdout();
  CRM_DiagSetNVP(kNic, 69);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(NicFunctions, AdvertisedLineRateIsNeverReportedAsSet) {
  Start();
  uint32_t vg = 0, port = 0;
  // Shows that the port's tag can be found, so the refusal below concerns the line rate and not
  // the lookup. An unknown port gets a different status, which lets a caller tell the two apart.
  EXPECT_EQ(GetTags_10GBaseT(kNic, &vg, &port), RM_STATUS_OK);
  EXPECT_NE(port, 0u);
  EXPECT_EQ(CRM_SetAdvertisedLineRate(kNic, 10000), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_SetAdvertisedLineRate(kUnknown, 10000), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
