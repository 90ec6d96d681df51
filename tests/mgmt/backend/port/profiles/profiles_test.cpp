/* The Profile list, the profile trees and the configured-profile file, built
 * at start-up over simulated generation-5 adapters and read and set through
 * the model as a front end does. */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/profiles/profiles.h"

namespace {

using sim::cna::DescriptorList;
using sim::cna::RESC_FCOE;
using sim::cna::RESC_ISCSI;
using sim::cna::RESC_NIC;

// The mc_type passed as the second argument of Port, shown as NPAR. Other values used below are 3
// for HPFLEX, 6 for UFP and 9, which has no name.
constexpr std::uint8_t kNpar = 5;
// Function types passed as the third argument of Pcie.
constexpr std::uint8_t kPfNic = 1, kPfIscsi = 2, kPfFcoe = 4;

/* Port 0 in NPAR with functions 0 (NIC), 1 (NIC with RoCE) and 2 (iSCSI);
 * port 1 with function 3 (FCoE). */
DescriptorList TwoPorts() {
  // Pcie takes the function number, enabled state, type, mission roles, SR-IOV state,
  // presentation_chg and sriov_state_chg. The protocol descriptor after it repeats the function
  // number and adds the link and the MAC. Rdma(1) follows the NIC descriptor of function 1, which
  // makes that function NIC+RoCE.
  return DescriptorList()
      .Port(0, kNpar, 4, 2, 1, 1, 1, 2)
      .Port(1, 3, 4, 2, 1, 1, 1, 2)
      .Pcie(0, 1, kPfNic, 0x9, 0, false, true)
      .Protocol(RESC_NIC, 0, 0, {0, 0x90, 0xfa, 0, 0, 1})
      .Pcie(1, 1, kPfNic, 0x9, 1, false, true)
      .Protocol(RESC_NIC, 1, 0, {0, 0x90, 0xfa, 0, 0, 2})
      .Rdma(1)
      .Pcie(2, 1, kPfIscsi, 0x6, 0, true, false)
      .Protocol(RESC_ISCSI, 2, 0, {0, 0x90, 0xfa, 0, 0, 3})
      .Pcie(3, 1, kPfFcoe, 0x4, 0)
      .Protocol(RESC_FCOE, 3, 1, {0, 0x90, 0xfa, 0, 0, 4});
}

// An adapter whose saved, active and census configurations are the same; a test that needs them to
// differ overwrites one before Start or through the simulator.
sim::cna::Adapter ProfiledAdapter(std::uint32_t instance, const DescriptorList& config = TwoPorts()) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(instance, 5, 2);
  auto& p = a.profiles;
  p.saved = p.active = p.census = config.Bytes();
  // The ActiveProfile tree shows 2 as its ProfileId and the ConfiguredProfile tree shows 3, so a
  // mix-up of the two is visible.
  p.active_id = 2;
  p.next_id = 3;
  return a;
}

// Fixture with shortcuts into the model tree and the record file. Both files under cprof's paths
// outlive a Start, so TearDown unlinks them after the base teardown; otherwise records of one test
// would reach the next.
class ProfilesTest : public backend_test::StartedTest {
 protected:
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }

  static node* Pm(int adapter = 0) { return Group(Adapter(adapter), "ProfileManagement"); }
  // The direct instances of one name, in model order. A null parent gives an empty list, so a
  // missing group fails an expectation instead of being dereferenced.
  static std::vector<node*> Instances(node* parent, const char* name) {
    std::vector<node*> out;
    for (node* n = parent != nullptr ? get_first_instance(parent, name) : nullptr; n != nullptr;
         n = vori_next_instance(n))
      out.push_back(n);
    return out;
  }
  /* "Protocol@FunctionNumber" of each function of a port. */
  static std::vector<std::string> Functions(node* port) {
    std::vector<std::string> out;
    for (node* f : Instances(port, "Function")) out.push_back(Cached(f, "Protocol") + "@" + Cached(f, "FunctionNumber"));
    return out;
  }
  static std::vector<node*> Ports(const char* tree, int adapter = 0) {
    return Instances(Group(Pm(adapter), tree), "Port");
  }
  // The index is the position within the port, not the function number: function 0x3 is (1, 0). A
  // missing port or function throws from at() and so fails the test.
  static node* ConfiguredFunction(int port, int index, int adapter = 0) {
    return Instances(Ports("ConfiguredProfile", adapter).at(port), "Function").at(index);
  }
  // A file that does not exist reads as no lines.
  static std::vector<std::string> FileLines() {
    std::ifstream in(cprof::kPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The serial and bus that begin each record of an adapter, joined as they stand in the file.
  static std::string Keys(int adapter = 0) {
    cprof::AdapterKeys k;
    EXPECT_TRUE(cprof::ReadAdapterKeys(Adapter(adapter), &k));
    return k.serial + "," + k.bus;
  }
};

TEST_F(ProfilesTest, ListStopsAtTheSchemasHundredProfilesAndReadsDescriptionsToTheirWidth) {
  sim::cna::Adapter a = ProfiledAdapter(0);
  std::vector<std::pair<std::uint8_t, std::string>> list;
  // Profile ids run from 1 to 101, one more than the list takes. Each description fills 512 bytes
  // with one letter and no terminator, and its neighbour has another letter, so reading too far
  // would bring a 'B' into the first text.
  for (int i = 0; i < 101; ++i) list.emplace_back(static_cast<std::uint8_t>(i + 1), std::string(512, 'A' + i % 26));
  a.profiles.list = sim::cna::ProfileListReply(list);
  Start({a});
  const std::vector<node*> profiles = Instances(Pm(), "Profile");
  ASSERT_EQ(profiles.size(), 100u);
  EXPECT_EQ(Cached(profiles[0], "ProfileId"), "1");
  const std::string text = Cached(profiles[0], "ProfileDescription");
  EXPECT_FALSE(text.empty());
  // Only the letters are checked against the text's own size; the width itself is left open.
  EXPECT_EQ(text, std::string(text.size(), 'A'));
  EXPECT_EQ(VORI_list_available_profiles(Adapter()), 1);
}

TEST_F(ProfilesTest, CapacitiesNameRoceByWhatCameBefore) {
  sim::cna::Adapter a = ProfiledAdapter(0);
  a.profiles.list = sim::cna::ProfileListReply({{7, "RoCE first"}, {8, "NIC first"}});
  // The fourth and fifth arguments of Port are the NIC and RoCE counts, which are summed over the
  // ports: NIC is 2 + 1 = 3 and RoCE is 3 + 2 = 5.
  a.profiles.listed[7] = a.profiles.listed[8] = DescriptorList().Port(0, 0, 4, 2, 3).Port(1, 0, 4, 1, 2).Bytes();
  // With 0x94 ahead of 0x91 there is no NIC entry to join yet, so RoCE gets its own entry with 5
  // and NIC follows with 3. In the other order 0x94 renames the NIC entry to NIC+RoCE, which keeps
  // the NIC count of 3.
  a.profiles.capacities[7] = DescriptorList().Capability(0x90).Capability(0x94).Capability(0x91).Bytes();
  a.profiles.capacities[8] = DescriptorList().Capability(0x91).Capability(0x94).Bytes();
  Start({a});
  const auto profiles = Instances(Pm(), "Profile");
  ASSERT_EQ(profiles.size(), 2u);
  auto protocols = [](node* profile) {
    std::vector<std::string> out;
    for (node* p : Instances(profile, "Protocol"))
      out.push_back(Cached(p, "ProtocolName") + "=" + Cached(p, "FunctionCount"));
    return out;
  };
  EXPECT_EQ(protocols(profiles[0]), (std::vector<std::string>{"RoCE=5", "NIC=3"}));
  EXPECT_EQ(protocols(profiles[1]), (std::vector<std::string>{"NIC+RoCE=3"}));
}

TEST_F(ProfilesTest, TreesShowPortsAndFunctionsOfTheirConfiguration) {
  Start({ProfiledAdapter(0)});
  EXPECT_EQ(Cached(Group(Pm(), "ActiveProfile"), "ProfileId"), "2");
  EXPECT_EQ(Cached(Group(Pm(), "ConfiguredProfile"), "ProfileId"), "3");
  for (const char* tree : {"ActiveProfile", "ConfiguredProfile"}) {
    SCOPED_TRACE(tree);
    const auto ports = Ports(tree);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(Cached(ports[0], "MCType"), "NPAR");
    EXPECT_EQ(Cached(ports[1], "MCType"), "HPFLEX");
    EXPECT_EQ(Functions(ports[0]), (std::vector<std::string>{"NIC@0x0", "NIC+RoCE@0x1", "iSCSI@0x2"}));
    EXPECT_EQ(Functions(ports[1]), (std::vector<std::string>{"FCoE@0x3"}));
  }
  const auto active = Ports("ActiveProfile");
  EXPECT_EQ(Cached(active[0], "MaxNICPFCount"), "2");
  EXPECT_EQ(Cached(active[0], "MaxStoragePFCount"), "2");
  EXPECT_EQ(Cached(Instances(active[0], "Function")[1], "MACAddress"), "00-90-fa-00-00-02");
  // Function 1 has SR-IOV state 1 and sriov_state_chg set, hence "Enabled".
  node* f1 = ConfiguredFunction(0, 1);
  EXPECT_EQ(Cached(f1, "SRIOVState"), "Enabled");
  EXPECT_EQ(Cached(f1, "State"), "Enabled");
  /* sriov_state_chg clear: "N/A". */
  EXPECT_EQ(Cached(ConfiguredFunction(0, 2), "SRIOVState"), "N/A");
  EXPECT_EQ(Got(Pm(), "MaxFunctionsPerPort"), "4");
}

TEST_F(ProfilesTest, FunctionWalkLimitsAndStates) {
  // The upper half of ari_word carries active_max_pf_id, so 3u << 16 sets it to 3. The active walk
  // over functions 1, 4, 2 ends at 4 and never reaches 2, although 2 is within the limit; the
  // configured tree ignores the limit. A disabled function shows as "None" in the active tree but
  // keeps its protocol in the configured one. In the last case port 0 gets nothing, as function 0
  // belongs to port 1 and Rdma(5) has no function.
  struct Case {
    const char* name;
    DescriptorList config;
    std::uint32_t ari_word;
    std::vector<std::string> active;
    std::vector<std::string> configured;
  } cases[] = {
      {"active_max_pf_id 3 stops at the first higher number",
       DescriptorList()
           .Port(0, 9, 8)
           .Pcie(1, 1, kPfNic, 1)
           .Protocol(RESC_NIC, 1, 0)
           .Pcie(4, 1, kPfNic, 1)
           .Protocol(RESC_NIC, 4, 0)
           .Pcie(2, 1, kPfNic, 1)
           .Protocol(RESC_NIC, 2, 0),
       3u << 16, {"NIC@0x1"}, {"NIC@0x1", "NIC@0x4", "NIC@0x2"}},
      {"max_pf_count 0 builds no function",
       DescriptorList().Port(0, 5, 0).Pcie(0, 1, kPfNic, 1).Protocol(RESC_NIC, 0, 0), 0, {}, {}},
      {"a disabled function", DescriptorList().Port(0, 5, 4).Pcie(0, 0, kPfNic, 1).Protocol(RESC_NIC, 0, 0), 0,
       {"None@0x0"}, {"NIC@0x0"}},
      {"a VF template is not its PF",
       DescriptorList().Port(0, 5, 4).Pcie(0, 1, kPfNic, 1).Protocol(RESC_NIC, 0, 0, {}, true), 0, {}, {}},
      {"RoCE on a port without functions, and RDMA of another port's NIC",
       DescriptorList().Port(0, 5, 4).Port(1, 5, 4).Pcie(0, 1, kPfNic, 1).Protocol(RESC_NIC, 0, 1).Rdma(5).Rdma(0), 0,
       {}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::cna::Adapter a = ProfiledAdapter(0, c.config);
    a.profiles.ari_word = c.ari_word;
    Start({a});
    EXPECT_EQ(Functions(Ports("ActiveProfile").at(0)), c.active);
    EXPECT_EQ(Functions(Ports("ConfiguredProfile").at(0)), c.configured);
    // Only the first case has a non-zero ari_word, so this picks the one with mc_type 9.
    if (c.ari_word != 0) {
      /* mc_type 9 has no name: MCType keeps "None", the records' field is empty. */
      EXPECT_EQ(Cached(Ports("ActiveProfile").at(0), "MCType"), "None");
      EXPECT_EQ(cprof::Record::Parse(FileLines().at(0)).field[cprof::kMcType], "");
    }
    if (!c.active.empty() && c.active[0] == "None@0x0") {
      EXPECT_EQ(Cached(ConfiguredFunction(0, 0), "State"), "Disabled");
    }
  }
}

TEST_F(ProfilesTest, AFailedCensusReadGivesOneAndKeepsThePortsBuilt) {
  Start({ProfiledAdapter(0)});
  // The handler goes in after Start, so start-up builds its trees from good replies and only the
  // rebuild below sees the failure.
  backend_test::Sim().SetCommandHandler(1, sim::cna::MB_OPCODE_GET_PROFILE_CONFIG, 1, [](sim::cna::Command& cmd) {
    // Bit 0x4 of the request's second byte asks for the census. It has to be read before the
    // payload is overwritten with the reply.
    const bool census = (cmd.Payload()[1] & 0x4) != 0;
    if (census) return cmd.Fail(1, 0);
    const auto bytes = TwoPorts().Bytes();
    auto p = cmd.Payload();
    // Request and reply share the buffer, so it is zeroed first; otherwise request bytes could
    // remain behind the descriptors.
    std::fill(p.begin(), p.end(), std::uint8_t{0});
    std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
    cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
  });
  node* active = Group(Pm(), "ActiveProfile");
  // The ports from start-up have to go first, or they would be counted with those of the rebuild.
  ASSERT_EQ(purge_nodes_within(active, "Port"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(VORI_get_active_profiles(Adapter()), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
  // A port is added before the census is read for its functions. The failure therefore leaves port
  // 0 without functions, and port 1 is not reached.
  ASSERT_EQ(Ports("ActiveProfile").size(), 1u);
  EXPECT_TRUE(Functions(Ports("ActiveProfile")[0]).empty());
}

TEST_F(ProfilesTest, RoceWithoutAnEarlierFunctionHasNoMac) {
  // Function 6 has an RDMA descriptor but no protocol descriptor, which is what carries a MAC. The
  // address stays all zero and is written with colons, not with the dashes of a MAC that was read.
  Start({ProfiledAdapter(0, DescriptorList().Port(0, 5, 4).Pcie(6, 1, 8, 8).Rdma(6))});
  node* f = Instances(Ports("ActiveProfile").at(0), "Function").at(0);
  EXPECT_EQ(Cached(f, "Protocol"), "RoCE");
  EXPECT_EQ(Cached(f, "MACAddress"), "00:00:00:00:00:00");
}

TEST_F(ProfilesTest, MaxFunctionsPerPortWithoutPortsAndOnGenerationThree) {
  // Adapter 0 is of generation 5 but has no port descriptor, which gives "0"; adapter 1 is of
  // generation 3, which gives "N/A" and no ports.
  Start({ProfiledAdapter(0, DescriptorList().Pcie(0, 1, kPfNic, 1)), sim::cna::MakeAdapter(1, 3, 2)});
  EXPECT_EQ(Got(Pm(0), "MaxFunctionsPerPort"), "0");
  EXPECT_EQ(Got(Pm(1), "MaxFunctionsPerPort"), "N/A");
  EXPECT_TRUE(Ports("ActiveProfile", 1).empty());
}

TEST_F(ProfilesTest, TreeBuildWritesTheAdaptersRecordsAndReplacesOnlyThem) {
  Start({ProfiledAdapter(0), ProfiledAdapter(1)});
  const std::string a = Keys(0), b = Keys(1);
  // Four functions give five records, because function 0x1 writes one as NIC and a later one as
  // NIC+RoCE. The fields after the keys are profile id, MCType, function number, protocol and
  // SR-IOV state.
  const std::vector<std::string> expected_a = {a + ",3,NPAR,0x0,NIC,Disabled", a + ",3,NPAR,0x1,NIC,Enabled",
                                               a + ",3,NPAR,0x1,NIC+RoCE,Enabled", a + ",3,NPAR,0x2,iSCSI,N/A",
                                               a + ",3,HPFLEX,0x3,FCoE,N/A"};
  std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected_a);
  /* A's rebuild after a change of its saved configuration: B's records stay, A's are replaced. */
  backend_test::Sim().FindAdapter(0)->profiles.saved =
      DescriptorList().Port(0, 6, 4).Pcie(0, 1, kPfNic, 1).Protocol(RESC_NIC, 0, 0).Bytes();
  // The rebuild adds ports, so the old ones are purged first.
  ASSERT_EQ(purge_nodes_within(Group(Pm(0), "ConfiguredProfile"), "Port"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(VORI_get_configured_profiles(Adapter(0)), 0);
  lines = FileLines();
  ASSERT_EQ(lines.size(), 6u);
  // A's five records are taken out and its new one goes to the end, which moves B's five up to the
  // front.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].rfind(b + ",", 0), 0u) << lines[i];
  EXPECT_EQ(lines[5], a + ",3,UFP,0x0,NIC,N/A");
  struct stat st{};
  // lstat describes the path itself, so a link in its place would not pass with its target's mode.
  // The mask 07777 also covers the set-id and sticky bits.
  ASSERT_EQ(::lstat(cprof::kPath, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(ProfilesTest, PendingSettingsRewriteTheirRecords) {
  Start({ProfiledAdapter(0), ProfiledAdapter(1)});
  const std::string a = Keys(0);
  /* The NIC function with RoCE reads its later record. */
  EXPECT_EQ(Got(ConfiguredFunction(0, 1), "Protocol"), "NIC+RoCE");
  /* Function 0x0 cannot be switched off. */
  node* f0 = ConfiguredFunction(0, 0);
  // The set reports success although the value is not taken, so the node and the file have to be
  // checked as well.
  EXPECT_EQ(Set(f0, "Protocol", "None"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(f0, "Protocol"), "NIC");
  EXPECT_EQ(FileLines()[0], a + ",3,NPAR,0x0,NIC,Disabled");
  node* f2 = ConfiguredFunction(0, 2);
  EXPECT_EQ(Set(f2, "Protocol", "None"), VORI_STATUS_SUCCESS);
  // Function 0x2 is at index 3, not 2, because function 0x1 has two records before it.
  EXPECT_EQ(FileLines()[3], a + ",3,NPAR,0x2,None,N/A");
  EXPECT_EQ(Got(f2, "Protocol"), "None");
  /* ProfileId: every record of A, none of B. */
  EXPECT_EQ(Set(Group(Pm(0), "ConfiguredProfile"), "ProfileId", "7"), VORI_STATUS_SUCCESS);
  const auto lines = FileLines();
  // A's records are the first five of the ten, since its trees were built first.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(cprof::Record::Parse(lines[i]).field[cprof::kProfileId], i < 5 ? "7" : "3") << lines[i];
  EXPECT_EQ(Got(Group(Pm(0), "ConfiguredProfile"), "ProfileId"), "7");
}

TEST_F(ProfilesTest, AvailableProtocolsFromRolesAndPresentation) {
  Start({ProfiledAdapter(0)});
  // The mission roles are bits: 1 for NIC, 2 for iSCSI, 4 for FCoE and 8 for RoCE. Roles 0x9 give
  // "NIC,RoCE" and 0x6 gives "iSCSI,FCoE". "None" is offered only for function 2, the one with
  // presentation_chg set.
  EXPECT_EQ(Got(ConfiguredFunction(0, 0), "AvailableProtocols"), "NIC,RoCE");
  EXPECT_EQ(Got(ConfiguredFunction(0, 2), "AvailableProtocols"), "iSCSI,FCoE,None");
  EXPECT_EQ(Got(ConfiguredFunction(1, 0), "AvailableProtocols"), "FCoE");
}

TEST_F(ProfilesTest, IsRoceEnabledFollowsTheActiveRdmaDescriptors) {
  sim::cna::Adapter a = ProfiledAdapter(0);
  // The active configuration is reduced to a port and the RDMA descriptor of function 1; saved and
  // census keep their full lists.
  a.profiles.active = DescriptorList().Port(0, 5, 4).Rdma(1).Bytes();
  Start({a});
  std::vector<std::string> flags;
  for (node* nic : Instances(Adapter(), "NICPhysicalHBA")) flags.push_back(Got(nic, "IsRoCEEnabled"));
  /* The NIC functions are PCI functions 0 and 1. */
  EXPECT_EQ(flags, (std::vector<std::string>{"False", "True"}));
}

TEST_F(ProfilesTest, AProtocolThatWouldShiftItsRecordIsRefused) {
  Start({ProfiledAdapter(0)});
  const auto before = FileLines();
  node* f1 = ConfiguredFunction(0, 1);
  // A comma would add a field to the record and a newline would split it in two, so each value is
  // refused before the node or the file changes.
  for (const char* bad : {"N,I", "NIC\n", "NIC\r"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Set(f1, "Protocol", bad), VORI_STATUS_INVALID_VALUE);
    EXPECT_EQ(Cached(f1, "Protocol"), "NIC+RoCE");
    EXPECT_EQ(FileLines(), before);
  }
}

TEST_F(ProfilesTest, ARecordThatCannotBeRewrittenFailsAndLeavesALinkAlone) {
  Start({ProfiledAdapter(0)});
  const auto before = FileLines();
  const std::string target = "/scratch/Corvane/planted-target";
  { std::ofstream(target) << "keep\n"; }
  ::unlink(cprof::kLockPath);
  // The lock path becomes a link to a file with known content. Start-up left a lock file there,
  // and symlink fails on an existing name, hence the unlink before it.
  ASSERT_EQ(::symlink(target.c_str(), cprof::kLockPath), 0);
  node* f2 = ConfiguredFunction(0, 2);
  EXPECT_EQ(Set(f2, "Protocol", "FCoE"), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CANNOT_SET);
  // The node keeps its old value when its record cannot be written, so model and file still agree.
  EXPECT_EQ(Cached(f2, "Protocol"), "iSCSI");
  EXPECT_EQ(FileLines(), before);
  struct stat st{};
  // lstat looks at the link itself; stat would follow it and report the target as a regular file.
  ASSERT_EQ(::lstat(cprof::kLockPath, &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::ifstream in(target);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "keep\n");
  ::unlink(cprof::kLockPath);
  ::unlink(target.c_str());
  /* With no file yet the node still takes the value. */
  ::unlink(cprof::kPath);
  EXPECT_EQ(Set(f2, "Protocol", "FCoE"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Got(f2, "Protocol"), "FCoE");
}

/* A file larger than the read's bound is never rewritten (what lay beyond
 * the bound would be lost): the set fails and the file stays as it was. */
TEST_F(ProfilesTest, AFileLargerThanTheReadBoundIsNotRewritten) {
  Start({ProfiledAdapter(0)});
  std::string text;
  // The real records stay at the front, so the set has a record of function 0x2 to find. Filler
  // records then push the size past kFileLimit.
  for (const std::string& l : FileLines()) text += l + "\n";
  while (text.size() <= cprof::kFileLimit) text += Keys(0) + ",3,NPAR,0x9,NIC,Enabled\n";
  { std::ofstream(cprof::kPath, std::ios::trunc) << text; }
  node* f2 = ConfiguredFunction(0, 2);
  EXPECT_EQ(Set(f2, "Protocol", "FCoE"), VORI_STATUS_FAILURE);
  std::ifstream in(cprof::kPath);
  std::stringstream kept;
  kept << in.rdbuf();
  // Compared as a bool, so a failure does not print two texts that are each larger than the limit.
  EXPECT_TRUE(kept.str() == text) << "the file is as it was";
}

/* A work file a writer killed half-way left beside the file goes at the
 * next rewrite. */
TEST_F(ProfilesTest, ARewriteRemovesAStaleWorkFileOfTheFile) {
  Start({ProfiledAdapter(0)});
  const std::string stale = std::string(cprof::kPath) + ".%Kx81Qz";
  { std::ofstream(stale) << "half a file\n"; }
  // UTIME_OMIT leaves the access time alone, and the modification time goes back 600 seconds so
  // that the work file does not look freshly written.
  const timespec old_times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old_times, 0), 0);
  EXPECT_EQ(Set(ConfiguredFunction(0, 2), "Protocol", "FCoE"), VORI_STATUS_SUCCESS);
  EXPECT_NE(::access(stale.c_str(), F_OK), 0);
  ::unlink(stale.c_str());
}

TEST_F(ProfilesTest, WritersInTwoProcessesKeepEachOthersChanges) {
  Start({ProfiledAdapter(0)});
  node* vg = Adapter();
  // Runs the body in a forked child and turns its result into exit status 0 or 1. _exit ends the
  // child without running exit handlers or the fixture's teardown, which would otherwise remove
  // files the parent still uses.
  auto child = [&](auto body) {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    return pid;
  };
  // The values alternate, and the last round, 99, is odd, so each setter ends on "iSCSI". Each
  // child changes its own copy of the model, so the two writers meet only in the file.
  auto setter = [&](const char* fun) {
    return child([vg, fun] {
      for (int i = 0; i < 100; ++i)
        if (VORI_set_config_prof_prop(vg, fun, i % 2 == 0 ? "FCoE" : "iSCSI", 1, cprof::kProtocol) != 0) return false;
      return true;
    });
  };
  // While both writers run, this child checks 2000 times that the path exists. A rewrite that
  // removed the file before putting the new one in place could be caught here.
  const pid_t reader = child([] {
    for (int i = 0; i < 2000; ++i)
      if (::access(cprof::kPath, F_OK) != 0) return false;
    return true;
  });
  const pid_t one = setter("0x0"), two = setter("0x2");
  for (pid_t pid : {one, two, reader}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WEXITSTATUS has meaning only after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << pid;
  }
  const auto lines = FileLines();
  // Still five records: no rewrite dropped or doubled one. Indexes 0 and 3 are functions 0x0 and
  // 0x2.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(cprof::Record::Parse(lines[0]).field[cprof::kProtocol], "iSCSI");
  EXPECT_EQ(cprof::Record::Parse(lines[3]).field[cprof::kProtocol], "iSCSI");
}

}  // namespace
