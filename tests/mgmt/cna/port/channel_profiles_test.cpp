/* Channel management, profiles, the adapter port configuration and the
 * ARI function count of a converged adapter, through the converged model
 * built over the tests' controller backend, as a front end reaches them.
 * Each case builds the channel-management and profile trees it needs;
 * writes and action runs are journaled. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asic_backend.h"
#include "cna/port/channel_texts.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "fc/attributes/port_calls.h"
#include "fc/inventory/converged_model.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/cna_config.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "scoped_paths.h"
#include "test_groups.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddNic;
using asic_backend::AddPort;
using test_groups::Act;
using test_groups::Build;
using test_groups::Journal;
using test_groups::Run;
using test_groups::SetStored;
using test_groups::Sub;
using test_groups::Value;
using test_groups::Writable;

// The first six bytes are the MAC address that Start gives to the NIC it adds. If the two differ,
// the calls no longer name that NIC.
const HBA_NAME kNic = {{0x00, 0x90, 0xfa, 0x00, 0x00, 0x01, 0x00, 0x00}};

/* ---- the trees ---- */

constexpr NodeSchema kCmChildren[] = {Value("SupportedMCTypes", "NPAR"), Value("CurrentManagementType", "NPAR"),
                                      Value("ConfiguredManagementType", "NPAR"), Run("ConfigureChannelManagement")};
// The defaults say NPAR for the supported, running and configured mode, so a case that stores no
// texts runs under NPAR rules.
constexpr GroupSchema kCm = {.name = "ChannelManagement", .desc = "cm", .children = kCmChildren};

// The number "0" is a placeholder that AddPorts replaces with the function's index in its port.
constexpr NodeSchema kFunctionChildren[] = {Value("FunctionNumber", "0"), Writable("Protocol", "NIC"),
                                            Writable("SRIOVState", "Disabled"), Value("MACAddress", "00-11-22-33-44-55"),
                                            Value("State", "Enabled"), Value("AvailableProtocols", "NIC,None")};
/* The active and the configured profile each have their own schemas, so
 * that their instances are numbered apart. */
constexpr GroupSchema kActiveFunction = {
    .name = "Function", .desc = "f", .max_instance = 20, .children = kFunctionChildren};
constexpr GroupSchema kConfFunction = {.name = "Function", .desc = "f", .max_instance = 20, .children = kFunctionChildren};
/* A model that may keep its MCType whatever is written (gStickyMode). */
bool gStickyMode = false;
// With the flag set, a write is journaled and answered with success, or with failure if the
// journal is told to fail it, but the value is not stored. Reads and all other calls go on to the
// ordinary journaled handler, so a read after such a write still gives the old text.
VORI_status_t StickyMode(node* n, char* value, int type) {
  if (type == VORI_PROP_SET && gStickyMode) {
    Journal::Get().lines.push_back(std::string(n->node_name) + "=" + value);
    return Journal::Fails(n->node_name) ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  }
  return test_groups::Journaled(n, value, type);
}
// The ports of both profiles share these children, so a sticky mode holds for the active ports as
// well as for the configured ones.
constexpr NodeSchema kPmPortChildren[] = {test_groups::Handled("MCType", StickyMode, "NPAR", VORI_FLAG_READWRITE),     Value("MaxStoragePFCount", "2"),
                                          Value("MaxFCoEPFCount", "1"),   Value("MaxiSCSIPFCount", "1"),
                                          Value("MaxNICPFCount", "8"),    Value("MaxRoCEPFCount", "0")};
constexpr GroupSchema kActivePort = {.name = "Port", .desc = "p", .max_instance = 20, .children = kPmPortChildren};
constexpr GroupSchema kConfPort = {.name = "Port", .desc = "p", .max_instance = 20, .children = kPmPortChildren};
constexpr NodeSchema kActiveChildren[] = {Value("ProfileId", "21")};
constexpr GroupSchema kActive = {.name = "ActiveProfile", .desc = "a", .children = kActiveChildren};
// The two maximum values are highest function numbers. The exported calls work with counts, so 15
// and 7 appear in the cases as 16 and 8.
constexpr NodeSchema kConfChildren[] = {Writable("ProfileId", "22"), Value("IPLMaxFunctionNumber", "15"),
                                        Value("SettableMaxFunctionNumber", "Yes"), Value("MaxFunctionNumber", "7"),
                                        Run("SetMaxFunctionNumber")};
constexpr GroupSchema kConf = {.name = "ConfiguredProfile", .desc = "c", .children = kConfChildren};
constexpr NodeSchema kProtocolChildren[] = {Value("ProtocolName", "NIC"), Value("FunctionCount", "4")};
constexpr GroupSchema kProtocol = {.name = "Protocol", .desc = "pr", .max_instance = 8, .children = kProtocolChildren};
constexpr NodeSchema kProfileChildren[] = {Value("ProfileId", "16"), Value("ProfileDescription", "NIC")};
constexpr GroupSchema kProfile = {.name = "Profile", .desc = "pf", .max_instance = 32, .children = kProfileChildren};
constexpr NodeSchema kPmChildren[] = {Value("RebootRequired", "No"), Sub(kActive), Sub(kConf),
                                      Run("SaveProfile"),            Run("SetFactoryDefaults"),
                                      Run("SetProfileId"),           Run("SetPortProtocols")};
constexpr GroupSchema kPm = {.name = "ProfileManagement", .desc = "pm", .children = kPmChildren};
constexpr NodeSchema kControllerExtras[] = {Sub(kCm), Sub(kPm)};
// This nameless group is just a carrier: Start hangs its children directly under the controller.
constexpr GroupSchema kExtras = {.name = "", .desc = "", .children = kControllerExtras};

// The port VLAN 5 and the outer VLAN 7 differ on purpose, so that a case can tell which of the two
// a mode reports. The function number is in hex, so that its parsing is covered too.
constexpr NodeSchema kChannelChildren[] = {
    Writable("Type", "NIC"),   Value("FunctionNumber", "0x3"), Writable("LogicalLinkState", "Enabled"),
    Value("MACAddress", "00-11-22-33-44-55"), Writable("LPVID", "5"), Value("OuterVLANID", "7"),
    Value("vNICName", "vnic"), Value("MinBandWidth", "10"), Value("MaxBandWidth", "90"), Run("ConfigureQoS")};
constexpr GroupSchema kChannel = {.name = "Channel", .desc = "ch", .max_instance = 20, .children = kChannelChildren};
// The group has no children of its own; AddChannels builds the channel instances under it.
constexpr GroupSchema kPortCm = {.name = "ChannelManagement", .desc = "cm"};
constexpr NodeSchema kPortExtras[] = {Sub(kPortCm)};
constexpr GroupSchema kPortExtrasGroup = {.name = "", .desc = "", .children = kPortExtras};

/* As test_groups::Build, with room for instances under 20 instances of
 * each of two ancestors. */
template <const GroupSchema& S>
node* BuildMany(node* parent) {
  // The schema is a template argument because the array size must be a constant. It also gives
  // each schema its own static table, which all calls for that schema share.
  static uint8_t buckets[vori_bucket_bytes(S, 16 * 20)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

/* What a case's tree holds; each builder runs inside the model's start. */
struct Tree {
  // SetUp and TearDown replace the whole record with an empty one, so that no case follows node
  // pointers of an earlier tree.
  node* controller = nullptr;
  node* port = nullptr;
  node* port2 = nullptr;
  std::vector<node*> channels;
  std::vector<node*> activePorts, confPorts;
  std::vector<std::vector<node*>> confFunctions;
};
Tree gTree;

void AddChannels(int count) {
  // The port's group has to be built before it can be looked up in the next line. The port itself
  // must already be in gTree, which Start sees to before it calls the builder.
  vori_build_children(kPortExtrasGroup, gTree.port, hm_find_hierarchy_by_node(gTree.port));
  node* cm = Group(gTree.port, "ChannelManagement");
  // Nodes are kept in the order they are built, so index n here is entry n of the record the calls
  // fill.
  for (int i = 0; i < count; ++i) gTree.channels.push_back(BuildMany<kChannel>(cm));
}

template <const GroupSchema& P, const GroupSchema& F>
std::vector<node*> AddPorts(node* profile, int ports, int functions, std::vector<std::vector<node*>>* all) {
  // Function numbers start at 0 again in each port: two ports of three functions give 0, 1, 2
  // twice. The ports are returned, and the functions are appended to `all` as one list for each
  // port.
  std::vector<node*> built;
  for (int p = 0; p < ports; ++p) {
    built.push_back(BuildMany<P>(profile));
    std::vector<node*> fs;
    for (int f = 0; f < functions; ++f) {
      fs.push_back(BuildMany<F>(built.back()));
      SetStored(fs.back(), "FunctionNumber", std::to_string(f).c_str());
    }
    all->push_back(fs);
  }
  return built;
}

/* `ports` ports of `functions` functions in both profiles. */
void AddProfilePorts(int ports, int functions) {
  node* pm = Group(gTree.controller, "ProfileManagement");
  std::vector<std::vector<node*>> active;
  // Both profiles get the same shape, but just the configured functions are kept in gTree. The
  // list of active ones is dropped at the end of this function.
  gTree.activePorts = AddPorts<kActivePort, kActiveFunction>(Group(pm, "ActiveProfile"), ports, functions, &active);
  gTree.confPorts =
      AddPorts<kConfPort, kConfFunction>(Group(pm, "ConfiguredProfile"), ports, functions, &gTree.confFunctions);
}

/* A profile with its protocols ("NIC", count) ... */
void AddProfile(int id, std::vector<std::pair<const char*, int>> protocols) {
  // The order of the calls is the order of the profiles in the model, which decides the listing
  // and which of several matching profiles is chosen.
  node* profile = Build<kProfile>(Group(gTree.controller, "ProfileManagement"));
  SetStored(profile, "ProfileId", std::to_string(id).c_str());
  for (const auto& [name, count] : protocols) {
    node* protocol = Build<kProtocol>(profile);
    SetStored(protocol, "ProtocolName", name);
    SetStored(protocol, "FunctionCount", std::to_string(count).c_str());
  }
}

void StoreCm(const char* supported, const char* current, const char* configured) {
  // The plain SetStored takes no lock, so a case that calls this after the start holds a
  // VoriTreeWriter around it. The three texts then change together.
  node* cm = Group(gTree.controller, "ChannelManagement");
  SetStored(cm, "SupportedMCTypes", supported);
  SetStored(cm, "CurrentManagementType", current);
  SetStored(cm, "ConfiguredManagementType", configured);
}

/* The features the case's adapter answers. */
struct Features {
  uint32_t multichannel = 1;  // 431
  uint32_t wrenfold = 0;      // 436
};
Features gFeatures;
const ConvergedModel* gModel = nullptr;
uint32_t Answer(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  // The two tags that describe the adapter are answered from the case's own settings, and every
  // other tag goes to the real model. gModel must point at that original table: through the
  // fixture's copy this function would call itself without end.
  if (tag == FEATURE_TAG_MW_QMC || tag == FEATURE_TAG_MW_WRENFOLD) {
    *answer = tag == FEATURE_TAG_MW_QMC ? gFeatures.multichannel : gFeatures.wrenfold;
    return RM_STATUS_OK;
  }
  return gModel->feature(name, tag, answer);
}

std::vector<std::string> Lines() { return Journal::Get().lines; }
bool Logged(const std::string& line) {
  const auto& l = Journal::Get().lines;
  // The whole line must match: "Name=value" for a write, "Name(arguments)" for an action run.
  return std::find(l.begin(), l.end(), line) != l.end();
}
size_t Count(const std::string& prefix) {
  const auto& l = Journal::Get().lines;
  // The search is tied to the start of the line, so "MCType=" counts writes of that property
  // whatever the value.
  return static_cast<size_t>(
      std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

class ChannelProfiles : public BuiltGroups {
 protected:
  void SetUp() override {
    asic_backend::Install();
    gTree = Tree{};
    gFeatures = Features{};
    gStickyMode = false;
  }
  void TearDown() override {
    // The registered table is a member of this fixture, so it has to be withdrawn before the
    // fixture is destroyed. The controller backend goes last, after the final CvnInitCNAMgmt call.
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
    RegisterPortCalls(nullptr);
    asic_backend::Uninstall();
    gTree = Tree{};
    gStickyMode = false;
  }
  /* One controller with its channel-management and profile trees, one
   * port with one NIC, and what `more` adds. */
  void Start(std::function<void()> more = nullptr) {
    // The tree is not built here but when CvnInitCNAMgmt below asks for the topology. `more` is
    // therefore captured by value, and it runs last, when the controller, its groups and the first
    // port exist.
    asic_backend::Get().topology = [more] {
      gTree.controller = AddController("S1");
      vori_build_children(kExtras, gTree.controller, hm_find_hierarchy_by_node(gTree.controller));
      gTree.port = AddPort(gTree.controller, "0", 0);
      AddNic(gTree.controller, "00-90-fa-00-00-01", 0, 0, 0);
      if (more) more();
    };
    RegisterConvergedOperations();
    gModel = &TheConvergedModel();
    // The working table is a copy of the model with one entry replaced, so the model's own table
    // keeps its feature function for Answer to call.
    table_ = *gModel;
    table_.feature = Answer;
    RegisterConvergedModel(&table_);
    ASSERT_EQ(CvnInitCNAMgmt(1), 0);
    // Whatever the start has journaled is dropped, so a case sees the writes of its own calls.
    Journal::Reset();
  }
  // This is the form for use after the start: it takes the tree's lock itself, while the builders
  // use the plain SetStored.
  static void Store(node* group, const char* name, const char* value) { test_groups::SetStoredLocked(group, name, value); }

  ConvergedModel table_{};
  testing_support::ScopedPaths paths_{"/scratch/Corvane"};
};

/* ---- the adapter's mode ---- */

TEST_F(ChannelProfiles, AdapterModeReadsTheModelTexts) {
  struct Case {
    const char* supported;
    const char* current;
    const char* configured;
    uint32_t wrenfold;
    uint32_t status;
    uint8_t bits;
    uint32_t currentMode, configuredMode;
  } cases[] = {
      {"vNIC1,NPAR,HPQMC", "vnic1", "NPAR", 0, 0, 0x32, 2, 5},
      {"HPFlex,UFP", "HPFlexQBG", "HPFlex", 0, 0, 0x08, 8, 6},
      {"N/A", "N/A", "N/A", 0, 251, 0, 0, 0},
  };
  Start();
  // The texts are matched without regard to case, so "vnic1" is mode 2. "HPFlexQBG" is 8 and
  // "HPFlex" 6, although one begins with the other. A supported list of "N/A" ends the call with
  // 251.
  for (const Case& c : cases) {
    {
      VoriTreeWriter hold;
      StoreCm(c.supported, c.current, c.configured);
    }
    RM_CHANNEL_MGMT_CNA_INFO info;
    // The record is filled with a pattern first, so that a field the call leaves unwritten shows,
    // the reserved bytes included.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(CRM_GetChannelMgmtCNAInfo(kNic, &info), c.status) << c.supported;
    if (c.status != 0) continue;
    EXPECT_EQ(info.SupportedModes, c.bits) << c.supported;
    EXPECT_EQ(info.CurrentMode, c.currentMode) << c.current;
    EXPECT_EQ(info.ConfiguredMode, c.configuredMode) << c.configured;
    EXPECT_EQ(info.CurrentEnabled, 1u);
    EXPECT_EQ(info.Reserved1[0], 0);
  }
}

TEST_F(ChannelProfiles, AdapterModeOfAWrenfoldAdapterAndWithoutMultichannel) {
  // One profile port is enough: its stored "NPAR" is what gives mode 5 below.
  Start([] { AddProfilePorts(1, 1); });
  gFeatures.wrenfold = 1;
  Store(Group(gTree.controller, "ChannelManagement"), "SupportedMCTypes", "N/A");
  RM_CHANNEL_MGMT_CNA_INFO info{};
  ASSERT_EQ(CRM_GetChannelMgmtCNAInfo(kNic, &info), 0u);  // the profile ports' MCType, no "N/A" refusal
  EXPECT_EQ(info.CurrentMode, 5u);
  gFeatures = Features{0, 0};
  EXPECT_EQ(CRM_GetChannelMgmtCNAInfo(kNic, &info), 248u);
  // The feature is still off at this point, so 4 instead of 248 shows that the null record is
  // noticed first.
  EXPECT_EQ(CRM_GetChannelMgmtCNAInfo(kNic, nullptr), 4u);
}

TEST_F(ChannelProfiles, EnablingChecksTheEnableAndEveryPortSpeed) {
  // The second port takes the varying speeds, while the request goes through the NIC of the first.
  Start([] { gTree.port2 = AddPort(gTree.controller, "1", 1); });
  struct Case {
    uint32_t enabled, mode;
    const char* secondPortSpeed;
    uint32_t status;
  } cases[] = {
      {1, 5, "10Gb", 0}, {0, 9, "1Gb", 0}, {1, 0, "10Gb", 21}, {1, 5, "1Gb", 710}, {1, 0, "100Mb", 710},
      {1, 5, "1Gb/25Gb", 0}, {2, 5, "10Gb", 21},
  };
  // Disabling passes over both checks: mode 9 and a 1Gb port are accepted. When enabling, the
  // speed comes first, so mode 0 gives 21 with a 10Gb port but 710 with a 100Mb one. "1Gb/25Gb"
  // passes, as one fast speed suffices, and an enable value of 2 is refused like a bad mode.
  for (const Case& c : cases) {
    Journal::Reset();
    Store(gTree.port2, "ConfiguredSpeed", c.secondPortSpeed);
    RM_CHANNEL_MGMT_CNA_INFO info{};
    info.ConfiguredEnabled = c.enabled;
    info.ConfiguredMode = c.mode;
    EXPECT_EQ(CRM_SetChannelMgmtCNAInfo(kNic, &info), c.status) << c.enabled << " " << c.mode << " " << c.secondPortSpeed;
    // A refused request must not run the action at all, and an accepted one runs it once.
    EXPECT_EQ(Count("ConfigureChannelManagement"), c.status == 0 ? 1u : 0u) << c.secondPortSpeed;
  }
}

/* ---- channels ---- */

TEST_F(ChannelProfiles, ChannelsAreReadWithTheMaskOfTheConfiguredMode) {
  Start([] { AddChannels(2); });
  Store(gTree.channels[0], "Type", "");
  Store(gTree.channels[1], "Type", "iscsi");
  Store(gTree.channels[1], "vNICName", " x");
  struct Case {
    const char* configured;
    uint32_t mask, vlan, vnic1;
  } cases[] = {{"QMC", 12, 5, 0}, {"vNIC1", 32, 7, 5}, {"NPAR", 24, 5, 0}, {"UFP", 0, 7, 0}};
  // The running mode is QMC in every row, so the changing mask shows that the configured mode
  // decides. VLAN is the port VLAN 5 under QMC and NPAR and the outer VLAN 7 under vNIC1 and UFP.
  // vNIC1 reports the 5 in its own field instead.
  for (const Case& c : cases) {
    {
      VoriTreeWriter hold;
      StoreCm("QMC,vNIC1,NPAR,UFP", "QMC", c.configured);
    }
    RM_CHANNEL_MGMT_PORT_INFO info;
    std::memset(&info, 0, sizeof info);
    ASSERT_EQ(CRM_GetChannelMgmtPortInfo(kNic, &info), 0u) << c.configured;
    EXPECT_EQ(info.SettableMask, c.mask) << c.configured;
    EXPECT_EQ(info.ChannelCount, 2u);
    EXPECT_EQ(info.Channels[0].VLAN, c.vlan) << c.configured;
    EXPECT_EQ(info.Channels[0].vNIC1LPVID, c.vnic1) << c.configured;
  }
  RM_CHANNEL_MGMT_PORT_INFO info{};
  // The tree still has UFP configured from the last row; the fields checked from here on were not
  // part of the table.
  ASSERT_EQ(CRM_GetChannelMgmtPortInfo(kNic, &info), 0u);
  EXPECT_EQ(info.Channels[0].PortType, 1u);  // an empty type reads as NIC
  EXPECT_EQ(info.Channels[1].PortType, 4u);
  EXPECT_STREQ(info.Channels[0].vNICName, "vnic");
  // The stored name is " x", and a name that begins with a blank is reported as "N/A".
  EXPECT_STREQ(info.Channels[1].vNICName, "N/A");
  EXPECT_EQ(info.Channels[0].FunctionNumber, 3u);
  EXPECT_EQ(info.Channels[0].MinBandwidth, 10u);
  EXPECT_EQ(info.Channels[0].MACAddress[5], 0x55);
}

TEST_F(ChannelProfiles, OneGigabitInterfacesHaveNoChannels) {
  Start([] { AddChannels(1); });
  // The channel built above is still in the tree, so it is the port's interface type alone that
  // brings the 251.
  Store(gTree.port, "InterfaceType", "BASET_1000_TYPE");
  RM_CHANNEL_MGMT_PORT_INFO info{};
  EXPECT_EQ(CRM_GetChannelMgmtPortInfo(kNic, &info), 251u);
}

TEST_F(ChannelProfiles, SeventeenChannelsFillSixteenEntries) {
  Start([] { AddChannels(17); });
  auto info = std::make_unique<RM_CHANNEL_MGMT_PORT_INFO[]>(2);  // a guard record after the caller's
  // The pattern covers both records. A seventeenth entry would run past the first one, and its
  // guard is compared with the pattern below.
  std::memset(info.get(), 0xA5, 2 * sizeof(RM_CHANNEL_MGMT_PORT_INFO));
  ASSERT_EQ(CRM_GetChannelMgmtPortInfo(kNic, &info[0]), 0u);
  EXPECT_EQ(info[0].ChannelCount, 16u);
  EXPECT_EQ(info[1].SettableMask, 0xA5A5A5A5u);
  info[0].SettableMask = RM_CHANNEL_SETS_PORT_TYPE;
  for (auto& ch : info[0].Channels) ch.PortType = RM_CHANNEL_TYPE_FCOE;
  {
    VoriTreeWriter hold;
    // The configured mode becomes QMC because NPAR would leave out channels 0 and 3 and spoil the
    // count of 16. That the supported list still says NPAR makes no difference.
    StoreCm("NPAR", "QMC", "QMC");
  }
  Journal::Reset();
  ASSERT_EQ(CRM_SetChannelMgmtPortInfo(kNic, &info[0]), 0u);
  EXPECT_EQ(Count("Type=FCoE"), 16u);
}

TEST_F(ChannelProfiles, NparSkipsChannelsZeroAndThreeInTheTypeWrites) {
  Start([] { AddChannels(4); });
  RM_CHANNEL_MGMT_PORT_INFO info{};
  info.SettableMask = RM_CHANNEL_SETS_PORT_TYPE;
  // Channels 0 and 3 ask for iSCSI as well, so the single journaled line has to come from channel
  // 1. Channel 2 asks for a type that is not written.
  info.Channels[0].PortType = info.Channels[1].PortType = info.Channels[3].PortType = RM_CHANNEL_TYPE_ISCSI;
  info.Channels[2].PortType = RM_CHANNEL_TYPE_NIC_ROCE;  // left alone
  ASSERT_EQ(CRM_SetChannelMgmtPortInfo(kNic, &info), 0u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Type=iSCSI"}));
}

TEST_F(ChannelProfiles, BandwidthOfASilentChannel) {
  Start([] { AddChannels(1); });
  {
    VoriTreeWriter hold;
    StoreCm("QMC", "QMC", "QMC");
  }
  struct Case {
    const char* link;
    const char* max;
    std::vector<std::string> journal;
  } cases[] = {
      {"Disabled", "0", {"ConfigureQoS(0|0)"}},  // pass one only: already silent
      {"Disabled", "50", {"ConfigureQoS(0|50)", "LogicalLinkState=Enabled", "ConfigureQoS(0|0)",
                          "LogicalLinkState=Disabled"}},
      {"Enabled", "50", {"ConfigureQoS(0|50)", "ConfigureQoS(0|0)", "LogicalLinkState=Disabled"}},
  };
  // The record asks for a share of 0 to 0. The first pass sets the new minimum with the old
  // maximum, as in "0|50", and the second sets the maximum to 0. A disabled link is enabled for
  // the second pass, and the link ends up disabled either way. With an old maximum of 0 the first
  // pass is enough.
  for (const Case& c : cases) {
    Store(gTree.channels[0], "LogicalLinkState", c.link);
    Store(gTree.channels[0], "MaxBandWidth", c.max);
    Journal::Reset();
    RM_CHANNEL_MGMT_PORT_INFO info{};
    info.SettableMask = RM_CHANNEL_SETS_BANDWIDTH;
    ASSERT_EQ(CRM_SetChannelMgmtPortInfo(kNic, &info), 0u) << c.link << c.max;
    EXPECT_EQ(Lines(), c.journal) << c.link << c.max;
  }
}

/* ---- profiles ---- */

TEST_F(ChannelProfiles, ListedProfilesSkipLowHighAndRoce) {
  Start([] {
    AddProfile(15, {{"NIC", 2}});
    AddProfile(16, {{"NIC", 4}});
    AddProfile(20, {{"NIC", 2}, {"FCoE", 1}});
    AddProfile(30, {{"NIC+RoCE", 2}});
    AddProfile(100, {{"NIC", 2}});
  });
  // The buffer has room for 8 entries behind 12 bytes of header, more than the 5 profiles built.
  // Both values of Count used below therefore stay inside it.
  std::vector<uint8_t> buffer(12 + 8 * sizeof(RM_PROFILE_ENTRY));
  auto* list = reinterpret_cast<RM_PROFILE_LIST*>(buffer.data());
  list->Count = 4;
  // Five profiles exist, so a capacity of 4 is refused with 7, although just two of them would be
  // listed. Count then tells how many entries the next attempt needs.
  ASSERT_EQ(CRM_ListProfiles(kNic, list), 7u);
  EXPECT_EQ(list->Count, 5u);
  list->Count = 8;
  ASSERT_EQ(CRM_ListProfiles(kNic, list), 0u);
  ASSERT_EQ(list->Count, 2u);
  EXPECT_EQ(list->ActiveProfileId, 21u);
  EXPECT_EQ(list->ConfiguredProfileId, 22u);
  // Numbers 15 and 100 fall outside the listed range and 30 carries RoCE, which leaves 16 and 20.
  // Profile 20 has an FCoE function, so it lacks the all-NIC flag.
  EXPECT_EQ(list->Entries[0].ProfileId, 16u);
  EXPECT_EQ(list->Entries[0].Flags, RM_PROFILE_ALL_NIC);
  EXPECT_EQ(list->Entries[1].ProfileId, 20u);
  EXPECT_EQ(list->Entries[1].Flags, 0);
  // A null list gives 8 here, while the other calls of these cases answer a null record with 4.
  EXPECT_EQ(CRM_ListProfiles(kNic, nullptr), 8u);
}

TEST_F(ChannelProfiles, OnlyUnlistableProfilesGiveNoEntries) {
  Start([] {
    AddProfile(15, {{"NIC", 2}});
    AddProfile(40, {{"NIC+RoCE", 2}});
  });
  RM_PROFILE_LIST list{};
  // The capacity covers both stored profiles, so the size check passes. That both are then
  // filtered out is a success with no entries, not an error.
  list.Count = 2;
  ASSERT_EQ(CRM_ListProfiles(kNic, &list), 0u);
  EXPECT_EQ(list.Count, 0u);
}

TEST_F(ChannelProfiles, ProtocolMixChoosesTheFirstMatchingProfile) {
  Start([] {
    AddProfile(17, {{"NIC", 4}, {"FCoE", 1}});
    AddProfile(18, {{"NIC", 4}});
  });
  struct Case {
    uint32_t nic, fcoe;
    uint32_t status;
    const char* selected;
  } cases[] = {{2, 0, 0, "SetProfileId(18)"}, {2, 1, 0, "SetProfileId(17)"}, {6, 0, 251, nullptr}};
  // Two NIC functions alone pass over profile 17, which also has an FCoE function, and select 18.
  // With one FCoE function added, 17 fits. Six NIC functions exceed the 4 of either profile, so
  // nothing is chosen.
  for (const Case& c : cases) {
    Journal::Reset();
    RM_PORT_PROTOCOLS ports{};
    ports.PortCount = 1;
    ports.Ports[0].FunctionCount = c.nic + c.fcoe;
    // The first `nic` slots are NIC functions and the rest FCoE, so 2 and 1 give NIC, NIC, FCoE.
    for (uint32_t f = 0; f < c.nic + c.fcoe; ++f) ports.Ports[0].Protocol[f] = f < c.nic ? RM_PROTOCOL_NIC : RM_PROTOCOL_FCOE;
    // Success is possible here because this tree has a SetPortProtocols action to take the write
    // that follows the selection.
    EXPECT_EQ(CRM_SetPortProtocols(kNic, &ports, 0), c.status) << c.nic << " " << c.fcoe;
    if (c.selected != nullptr) {
      EXPECT_TRUE(Logged(c.selected)) << c.selected;
    }
  }
  EXPECT_EQ(CRM_SetPortProtocols(kNic, nullptr, 18), 0u);
  EXPECT_EQ(CRM_SetPortProtocols(kNic, nullptr, 19), 1u);
  RM_PORT_PROTOCOLS tooMany{};
  // The record has 16 ports of 16 functions each. A count of 17 in either place must be refused
  // before the loops over the arrays use it.
  tooMany.PortCount = 17;
  EXPECT_EQ(CRM_SetPortProtocols(kNic, &tooMany, 0), 4u);
  tooMany.PortCount = 1;
  tooMany.Ports[0].FunctionCount = 17;
  EXPECT_EQ(CRM_SetPortProtocols(kNic, &tooMany, 0), 4u);
}

/* ---- the port configuration ---- */

TEST_F(ChannelProfiles, PortConfigurationReadsBothProfiles) {
  Start([] {
    AddProfilePorts(2, 3);
    // The function keeps its stored protocol "NIC"; being disabled is what makes it read as 0
    // below.
    SetStored(gTree.confFunctions[0][1], "State", "Disabled");
    // SR-IOV is on for one function and off for the others, which is what sets the mixed flag
    // checked at the end.
    SetStored(gTree.confFunctions[1][0], "SRIOVState", "Enabled");
  });
  auto config = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
  ASSERT_EQ(CRM_GetAdapterPortConfig(kNic, config.get()), 0u);
  EXPECT_EQ(config->Version, 5u);
  // This counts the ports of the adapter, of which Start adds one. The 2 further down counts the
  // port instances of the profile.
  EXPECT_EQ(config->PortCount, 1u);
  EXPECT_EQ(config->Active.ProfileId, 21u);
  EXPECT_EQ(config->Configured.ProfileId, 22u);
  EXPECT_EQ(config->Configured.PortCount, 2u);
  EXPECT_EQ(config->Configured.Ports[0].MCType, 5u);
  EXPECT_EQ(config->Configured.Ports[0].FunctionCount, 3u);
  EXPECT_EQ(config->Configured.Ports[0].Functions[1].Protocol, 0u);  // disabled
  EXPECT_EQ(config->Configured.Ports[0].Functions[2].Protocol, 1u);
  EXPECT_EQ(config->Configured.Ports[0].PortNumber, 0u);
  EXPECT_EQ(config->MaxFCoEPFCount, 1u);
  EXPECT_EQ(config->Flags & 0x0E, RM_PORT_CONFIG_STORAGE | RM_PORT_CONFIG_STORAGE_SHARED);
  // NPAR class: function 0 of no port, and neither port 0's function 0, may be none.
  EXPECT_EQ(config->Configured.Ports[0].Functions[0].Flags & RM_FUNCTION_MAY_BE_NONE, 0);
  EXPECT_EQ(config->Configured.Ports[1].Functions[0].Flags & RM_FUNCTION_MAY_BE_NONE, 0);
  EXPECT_NE(config->Configured.Ports[1].Functions[1].Flags & RM_FUNCTION_MAY_BE_NONE, 0);
  EXPECT_EQ(config->Configured.Counts & RM_PROFILE_SRIOV_MIXED, RM_PROFILE_SRIOV_MIXED);
  // The stored highest numbers 15 and 7 come out as the counts 16 and 8.
  EXPECT_EQ(config->Configured.Counts & RM_PROFILE_COUNT_MASK, 16);
  EXPECT_EQ(config->Configured.SriovFlags >> RM_PROFILE_MAX_FUNC_SHIFT, 8);
}

TEST_F(ChannelProfiles, SeventeenProfilePortsAndFunctionsFillSixteenSlots) {
  Start([] { AddProfilePorts(17, 17); });
  auto config = std::make_unique<RM_ADAPTER_PORT_CONFIG[]>(2);
  // The second record is a guard: its version must still hold the pattern after seventeen ports
  // have been read.
  std::memset(config.get(), 0xA5, 2 * sizeof(RM_ADAPTER_PORT_CONFIG));
  ASSERT_EQ(CRM_GetAdapterPortConfig(kNic, &config[0]), 0u);
  EXPECT_EQ(config[0].Configured.PortCount, 16u);
  EXPECT_EQ(config[0].Configured.Ports[15].FunctionCount, 16u);
  EXPECT_EQ(config[1].Version, 0xA5A5A5A5u);
  Journal::Reset();
  // The record goes back as it was read, so every port and function in it is written: 16 modes and
  // 16 times 16 = 256 protocols. The seventeenth instances get no write.
  ASSERT_EQ(CRM_SetAdapterPortConfig(kNic, &config[0]), 0u);
  EXPECT_EQ(Count("MCType="), 16u);
  EXPECT_EQ(Count("Protocol="), 256u);
}

class PortConfigSet : public ChannelProfiles {
 protected:
  void SetUp() override {
    // The base set-up installs the backend and clears gTree, both of which Start relies on, so it
    // has to run first.
    ChannelProfiles::SetUp();
    Start([] {
      AddProfilePorts(1, 10);
      SetStored(Group(gTree.controller, "ChannelManagement"), "SupportedMCTypes", "NPAR,HPQMC");
    });
    config_ = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
    // Each case starts from a complete read and changes single fields. The fields it leaves alone
    // hold what the model reported and are written back like any others.
    ASSERT_EQ(CRM_GetAdapterPortConfig(kNic, config_.get()), 0u);
    Journal::Reset();
  }
  RM_PROFILE_PORT& Port0() { return config_->Configured.Ports[0]; }
  std::unique_ptr<RM_ADAPTER_PORT_CONFIG> config_;
};

TEST_F(PortConfigSet, UnchangedProtocolsAndRoceProfiles) {
  // With all protocols, the mode and the profile number marked as unchanged, the journal shows
  // just the writes for function 1 and the final save.
  for (auto& f : Port0().Functions) f.Protocol = RM_PORT_CONFIG_UNCHANGED;
  Port0().Functions[1].Protocol = RM_PROTOCOL_NIC;
  Port0().Functions[1].Flags = RM_FUNCTION_SRIOV_ENABLED;
  Port0().MCType = RM_PORT_CONFIG_UNCHANGED;
  config_->Configured.ProfileId = RM_PORT_CONFIG_UNCHANGED;
  ASSERT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 0u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Protocol=NIC", "SRIOVState=Enabled", "SaveProfile()"}));
  // A RoCE function among the requested ones rules out SR-IOV for the others. Function 1 still
  // asks for it, yet "Disabled" is written for both functions, and the flag is cleared in the
  // caller's record.
  Port0().Functions[2].Protocol = RM_PROTOCOL_NIC_ROCE;
  Journal::Reset();
  ASSERT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 0u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Protocol=NIC", "SRIOVState=Disabled", "Protocol=ROCE",
                                               "SRIOVState=Disabled", "SaveProfile()"}));
  EXPECT_EQ(Port0().Functions[1].Flags & RM_FUNCTION_SRIOV_ENABLED, 0);
}

TEST_F(PortConfigSet, QmcBecomesHpqmcWhereListed) {
  Port0().MCType = RM_MC_MODE_QMC;
  ASSERT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 0u);
  // The replacement is made in the caller's record too, which holds HPQMC's 7 after the call and
  // no longer the mode asked for.
  EXPECT_EQ(Port0().MCType, 7u);
  EXPECT_TRUE(Logged("MCType=HPQMC"));
}

TEST_F(PortConfigSet, ARefusedModeIsTold) {
  // Status 294 from the mode write has its own answer, 251. Another failure, here 1, gives the
  // general 114.
  Journal::Fail("MCType", 294);
  EXPECT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 251u);
  Journal::Fail("MCType", 1);
  EXPECT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 114u);
  EXPECT_EQ(CRM_SetAdapterPortConfig(kNic, nullptr), 4u);
}

TEST_F(PortConfigSet, LeavingNparResetsTheFunctionCountOnce) {
  Store(Group(Group(gTree.controller, "ProfileManagement"), "ConfiguredProfile"), "MaxFunctionNumber", "15");
  // The record is read again after the store, so that it carries the raised maximum along with the
  // port's functions.
  ASSERT_EQ(CRM_GetAdapterPortConfig(kNic, config_.get()), 0u);
  Port0().MCType = RM_MC_MODE_NONE;
  // A model that keeps answering "NPAR2" (read whole: no mode) whatever is written.
  Store(gTree.confPorts[0], "MCType", "NPAR2");
  // The write of no mode is now journaled without effect, so the set that runs inside the first
  // one finds the port in the same state. It must not start a further one.
  gStickyMode = true;
  Journal::Reset();
  ASSERT_EQ(CRM_SetAdapterPortConfig(kNic, config_.get()), 0u);
  EXPECT_EQ(Count("SaveProfile"), 2u);  // the outer set and one inner set
  EXPECT_EQ(Count("SetMaxFunctionNumber"), 1u);
  EXPECT_TRUE(Logged("SetMaxFunctionNumber(~)"));
  // The port has ten functions, 0 to 9, and the first eight stay.
  EXPECT_EQ(Count("Protocol=NONE"), 2u);  // functions 8 and 9
}

/* ---- ARI ---- */

TEST_F(ChannelProfiles, AriCountChecks) {
  Start([] { AddProfilePorts(1, 2); });
  node* conf = Group(Group(gTree.controller, "ProfileManagement"), "ConfiguredProfile");
  struct Case {
    uint32_t count;
    uint32_t status;
    const char* run;
  } cases[] = {{0, 4, nullptr},         {8, 0, nullptr}, {16, 0, "SetMaxFunctionNumber(15)"},
               {17, 4, nullptr},        {12, 4, nullptr},    {RM_PORT_CONFIG_UNCHANGED, 0, nullptr}};
  // The stored maximum is 7, so 8 is already in force and succeeds without an action, as does the
  // unchanged mark. 16 runs the action with 16 - 1 = 15. 12 is refused although it is below the
  // limit, and 17 is above it.
  for (const Case& c : cases) {
    Journal::Reset();
    EXPECT_EQ(CRM_SetAriFuncs(kNic, c.count), c.status) << c.count;
    if (c.run != nullptr) {
      EXPECT_TRUE(Logged(c.run)) << c.count;
    } else {
      EXPECT_EQ(Count("SetMaxFunctionNumber"), 0u) << c.count;
    }
  }
  Store(conf, "SettableMaxFunctionNumber", "No");
  // The count of 16 was accepted before, so the 2 comes from the setting stored one line up.
  EXPECT_EQ(CRM_SetAriFuncs(kNic, 16), 2u);
}

/* ---- the texts ---- */

TEST(ChannelTexts, ModesByPrefixAndWhole) {
  using namespace channel_texts;
  // "HPFlex" is a prefix of this text too, so the longer name has to win to give 8 instead of 6.
  EXPECT_EQ(ModeOfPrefix("HPFlexQBG"), 8u);
  EXPECT_EQ(ModeOfPrefix("hpflex"), 6u);
  EXPECT_EQ(ModeOfPrefix("NPAR2"), 5u);
  // The whole-text match finds no mode where the prefix match gives 5; the case about leaving NPAR
  // relies on this difference.
  EXPECT_EQ(ModeOfWhole("NPAR2"), 0u);
  EXPECT_EQ(ModeOfWhole("hpflexqbg"), 8u);
  // Mode 8 can be read from a text but has no text for writing.
  EXPECT_STREQ(ModeText(8), "");
  EXPECT_STREQ(ModeText(7), "HPQMC");
  EXPECT_EQ(FunctionProtocol("fcoe"), 3u);
  EXPECT_EQ(FunctionProtocol("RoCE"), 4u);
  EXPECT_EQ(FunctionProtocol("nic+roce"), 4u);
  EXPECT_EQ(FunctionProtocol("N/A"), 0u);
  EXPECT_TRUE(KnownFunctionProtocol("None"));
  // "N/A" reads as protocol 0, so the number alone does not tell an unusable text from a valid
  // "None". This check does.
  EXPECT_FALSE(KnownFunctionProtocol("N/A"));
  EXPECT_STREQ(FunctionProtocolText(4), "ROCE");
  EXPECT_STREQ(FunctionProtocolText(9), "");
  // The class is taken from the whole list and not from its first name: HPFLEX leads here, yet the
  // result is NPAR's 5.
  EXPECT_EQ(MultichannelClass("HPFLEX,NPAR,vNIC1"), 5u);
  EXPECT_EQ(MultichannelClass("vnic2,NPAR"), 2u);
}

TEST(ChannelTexts, SlowPorts) {
  struct Case {
    const char* speed;
    bool slow;
  } cases[] = {{"1Gb", true}, {"100Mb", true}, {"10Gb", false}, {"1Gb/10Gb", false}, {"Auto", false},
               {"", false},   {"Gb", false},   {"9Gb", false},  {"1Gb/9Gb", true}};
  // One speed of 10Gb is enough to clear a list, so "1Gb/10Gb" is not slow. 9Gb is not slow by
  // itself but does not clear the 1Gb in "1Gb/9Gb". Texts without a speed, such as "Auto" or "Gb",
  // do not count as slow.
  for (const Case& c : cases) EXPECT_EQ(channel_texts::SlowPort(c.speed), c.slow) << c.speed;
}

}  // namespace
