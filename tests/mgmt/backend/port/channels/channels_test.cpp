/* The channels of a port, the multi-channel types of the adapter and of its
 * profile ports, the channel parameters and QoS, and the save and
 * write-back of channel settings, driven through the model over simulated
 * adapters of generations 3 and 5. */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>

#include "started_fixture.h"
#include "backend/port/channels/channels.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/schema/builders.h"

namespace {

using backend_test::Sim;
using sim::cna::DescriptorList;
using sim::cna::RESC_FCOE;
using sim::cna::RESC_ISCSI;
using sim::cna::RESC_NIC;

// These select journal entries by Commands: kSetConfig finds the profile writes that Written
// unpacks, and kCapabilities lets a test prove that no capability query was sent.
constexpr std::uint8_t kCommon = 1, kSetConfig = 165, kCapabilities = 123;
// Values for the `mc` argument of Functions. In the tests below these codes are shown as QMC,
// vNIC1, NPAR and UFP.
constexpr std::uint8_t kQmc = 2, kVnic1 = 4, kNpar = 5, kUfp = 6;
// The default capability mask, 0x259. It leaves out 0x20, 0x80 and 0x400, which the
// supported-types test also uses, so a case that needs one of those must pass its own mask.
constexpr std::uint32_t kAllTypes = 0x1 | 0x8 | 0x10 | 0x40 | 0x200;

/* A NIC (vlan 5, bandwidths 10-50, channel id 300), an iSCSI and an FCoE
 * function on port 0 and a NIC function on port 1; port descriptors of
 * type `mc` for both ports. */
DescriptorList Functions(std::uint8_t mc, std::uint32_t nic_bw_min = 10, std::uint32_t nic_bw_max = 50,
                         std::uint16_t vlan = 5) {
  // Each Set16 or Set32 patches the descriptor added just before it, so a setter must stay
  // directly behind its Protocol call. The word at 44 is shared: the channel id sits in its upper
  // half and bit 9 is the link-disable flag, hence 300u << 16. The FCoE function and the port 1
  // NIC get no bandwidth here and read as 0.
  return DescriptorList()
      .Port(0, mc, 4)
      .Port(1, mc, 4)
      .Pcie(0, 1, 1, 1)
      .Protocol(RESC_NIC, 0, 0, {0x02, 0x1B, 0x44, 0x0A, 0xBC, 0x2D})
      .Set16(36, vlan)
      .Set32(44, 300u << 16)
      .Set32(48, nic_bw_min)
      .Set32(52, nic_bw_max)
      .Pcie(1, 1, 2, 2)
      .Protocol(RESC_ISCSI, 1, 0, {0, 0x90, 0xfa, 0, 0, 1})
      .Set32(36, 20)
      .Set32(40, 30)
      .Pcie(2, 1, 4, 4)
      .Protocol(RESC_FCOE, 2, 0, {0, 0x90, 0xfa, 0, 0, 2})
      .Pcie(3, 1, 1, 1)
      .Protocol(RESC_NIC, 3, 1);
}

// `saved` is what the model shows as configured and `active` what it shows as current. Tests pass
// two different lists to prove which of the two a property is read from.
sim::cna::Adapter Cna(int generation, const DescriptorList& saved, const DescriptorList& active,
                      std::uint32_t caps = kAllTypes) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, generation, 2);
  a.profiles.saved = a.profiles.census = saved.Bytes();
  a.profiles.active = active.Bytes();
  a.mc_capabilities = caps;
  return a;
}

// The helpers keep two kinds of reading apart: Cached returns the value stored on the node, while
// Got runs the property's read first, so it can differ from a value a test has just planted with
// set_prop_val.
class ChannelsTest : public backend_test::StartedTest {
 protected:
  // The lock path may be a plain file or a folder. rmdir fails on a file and unlink on a folder,
  // so calling both clears either one, and the errors are ignored on purpose. Removing the profile
  // file keeps the records of one test out of the next.
  void TearDown() override {
    StartedTest::TearDown();
    ::rmdir(cprof::kLockPath); /* the test that blocks the lock with a folder */
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }

  static node* Cm() { return Group(Adapter(), "ChannelManagement"); }
  // Matches on the PortNumber text, so the result does not depend on the order of the instances.
  // Gives nullptr when no port has that number.
  static node* Port(int number) {
    for (node* p = get_first_instance(Adapter(), "PortDiscoveryAndConfiguration"); p != nullptr;
         p = vori_next_instance(p))
      if (Cached(p, "PortNumber") == std::to_string(number)) return p;
    return nullptr;
  }
  static node* PortCm(int number) { return Group(Port(number), "ChannelManagement"); }
  // Only walks the tree and never rebuilds it, so it shows what an earlier start, action or purge
  // left behind. Refreshed is the variant that asks the model to rebuild first.
  static std::vector<node*> Channels(int port) {
    std::vector<node*> out;
    for (node* c = get_first_instance(PortCm(port), "Channel"); c != nullptr; c = vori_next_instance(c))
      out.push_back(c);
    return out;
  }
  /* Refreshes the port's channels through the model. */
  static std::vector<node*> Refreshed(int port) {
    // EXPECT is needed here because a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_EQ(VORI_refresh_group(PortCm(port)->node_tag), VORI_STATUS_SUCCESS);
    return Channels(port);
  }
  static std::vector<std::string> Column(const std::vector<node*>& channels, const char* name) {
    std::vector<std::string> out;
    for (node* c : channels) out.push_back(Cached(c, name));
    return out;
  }
  /* The descriptors written by profile configuration sets (88 bytes each). */
  static std::vector<std::vector<std::uint8_t>> Written() {
    // A request is an 8-byte header followed by 88-byte descriptors, so bytes 8 to 95 are the
    // first descriptor and offsets in the result count from its start. Shorter requests are
    // skipped, and a second descriptor in the same request is not returned.
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : Commands(kCommon, kSetConfig)) {
      const auto r = Request(e);
      if (r.size() >= 96) out.emplace_back(r.begin() + 8, r.begin() + 96);
    }
    return out;
  }
  static std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) { return backend_test::Le32(d.data(), at); }
  static std::uint16_t U16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
  }
  // A file that does not exist gives an empty vector, the same as an empty file.
  static std::vector<std::string> FileLines() {
    std::ifstream in(cprof::kPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

/* ---- channels ---- */

TEST_F(ChannelsTest, ChannelsAreTheEnabledFunctionsOfThePortInDescriptorOrder) {
  const DescriptorList config = Functions(kQmc)
                                    .Rdma(0) /* follows port 1's NIC: no channel 0x0 there */
                                    .Pcie(7, 1, 1, 1)
                                    .Protocol(RESC_NIC, 7, 0)
                                    .Rdma(7) /* RoCE on NIC channel 0x7 */
                                    .Rdma(9) /* no NIC channel: nothing */
                                    .Pcie(4, 0, 1, 1) /* not enabled */
                                    .Protocol(RESC_NIC, 4, 0)
                                    .Pcie(5, 1, 1, 1)
                                    .Protocol(RESC_NIC, 5, 0, {}, true) /* a VF template */
                                    .Pcie(8, 1, 1, 1)
                                    .Protocol(RESC_NIC, 8, 1)
                                    .Pcie(9, 1, 1, 1)
                                    .Rdma(3); /* after a PCIe descriptor: the last function's link, 1 */
  Start({Cna(3, config, config)});
  const auto port0 = Refreshed(0);
  // An RDMA descriptor names a function but takes its port from the protocol descriptor before it.
  // Rdma(0) comes after a port 1 NIC, so function 0 on port 0 stays a plain NIC, while Rdma(3)
  // comes after function 8 on port 1 and turns 0x3 into NIC+RoCE. Functions 4 and 5 must not
  // appear at all.
  EXPECT_EQ(Column(port0, "Type"), (std::vector<std::string>{"NIC", "iSCSI", "FCOE", "NIC+RoCE"}));
  EXPECT_EQ(Column(port0, "FunctionNumber"), (std::vector<std::string>{"0x0", "0x1", "0x2", "0x7"}));
  // Only NIC channels have an LPVID. Function 7 was given no VLAN and so shows 0, not N/A.
  EXPECT_EQ(Column(port0, "LPVID"), (std::vector<std::string>{"5", "N/A", "N/A", "0"}));
  EXPECT_EQ(Column(port0, "MinBandWidth"), (std::vector<std::string>{"10", "20", "0", "0"}));
  EXPECT_EQ(Column(port0, "LogicalLinkState"), (std::vector<std::string>{"Enabled", "Enabled", "Enabled", "Enabled"}));
  EXPECT_EQ(Cached(port0[0], "MACAddress"), "02-1b-44-0a-bc-2d");
  EXPECT_EQ(Column(Refreshed(1), "Type"), (std::vector<std::string>{"NIC+RoCE", "NIC"}));
  EXPECT_EQ(Column(Channels(1), "FunctionNumber"), (std::vector<std::string>{"0x3", "0x8"}));
}

TEST_F(ChannelsTest, ThePortHoldsSixteenChannelsAndTheSeventeenthFailsTheBuild) {
  DescriptorList config;
  // Seventeen functions are one more than a port can hold. Bit 9 of the word at 44 disables the
  // link, which is why the first channel is expected to be Disabled.
  for (unsigned pf = 0; pf < 17; ++pf) config.Pcie(pf, 1, 1, 1).Protocol(RESC_NIC, pf, 0).Set32(44, 1u << 9);
  Start({Cna(3, config, config)});
  ASSERT_EQ(Refreshed(0).size(), 16u);
  EXPECT_EQ(Cached(Channels(0).at(0), "LogicalLinkState"), "Disabled");
  purge_nodes_within(PortCm(0), "Channel");
  // The refresh above reported success although one function did not fit; only the direct call
  // returns 1. The purge ensures that the sixteen channels counted next were made by this call and
  // were kept despite the failure.
  EXPECT_EQ(VORI_get_multi_channels_info(0, Port(0)), 1);
  EXPECT_EQ(Channels(0).size(), 16u);
}

TEST_F(ChannelsTest, GenerationFourHasNoChannels) {
  Start({Cna(4, Functions(kQmc), Functions(kQmc))});
  EXPECT_TRUE(Refreshed(0).empty());
  // Having no channels is not an error on this generation: the call returns 0 and adds nothing.
  EXPECT_EQ(VORI_get_multi_channels_info(0, Port(0)), 0);
  EXPECT_TRUE(Channels(0).empty());
}

TEST_F(ChannelsTest, GenerationFiveModeReadsTheProfilesAndSkipsTheCurrentTypeOfAnUnknownInterface) {
  // Saved is QMC and active is NPAR, so a mix-up of the two sources would swap the configured and
  // current strings checked below.
  sim::cna::Adapter a = Cna(5, Functions(kQmc), Functions(kNpar));
  a.reset_needed = 1;
  Start({a});
  VoriChannelMode m;
  ASSERT_EQ(VORI_get_wrf_mc_type(Adapter(), Port(0), m.channel_state, m.conf_state, m.reboot_state), 0);
  EXPECT_STREQ(m.channel_state, "NPAR");
  EXPECT_STREQ(m.conf_state, "QMC");
  EXPECT_STREQ(m.reboot_state, "Yes");
  set_prop_val(Port(0), "InterfaceType", "%s", "Unknown");
  // A fresh struct is used so that the NPAR from the first call cannot remain in it and hide that
  // the current type was skipped.
  VoriChannelMode unknown;
  ASSERT_EQ(VORI_get_wrf_mc_type(Adapter(), Port(0), unknown.channel_state, unknown.conf_state, unknown.reboot_state),
            0);
  EXPECT_STREQ(unknown.channel_state, "");
  EXPECT_STREQ(unknown.conf_state, "QMC");
  EXPECT_STREQ(unknown.reboot_state, "Yes");
}

/* ---- the adapter's types ---- */

TEST_F(ChannelsTest, SupportedTypesFollowTheCapabilityBits) {
  const struct {
    std::uint32_t caps;
    const char* list;
  } kCases[] = {{0x29, "vNIC2,NPAR"}, {0x219, "QMC,NPAR,vNIC1,HPQMC"}, {0x4C0, "UFP,HPFlex,HPFlexQBG"}, {0, "N/A"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.list);
    Start({Cna(3, Functions(kQmc), Functions(kQmc), c.caps)});
    EXPECT_EQ(Got(Cm(), "SupportedMCTypes"), c.list);
  }
}

TEST_F(ChannelsTest, AdapterWithoutMultiChannelManagementShowsNoneOfItsTypes) {
  sim::cna::Adapter a = Cna(3, Functions(kQmc), Functions(kQmc));
  a.function_caps = 0x40;
  Start({a});
  for (const char* name : {"SupportedMCTypes", "CurrentManagementType", "ConfiguredManagementType"}) {
    EXPECT_EQ(Got(Cm(), name), "N/A") << name;
  }
  // The N/A values must come from the adapter's function capabilities alone, without a query for
  // the multi-channel types.
  EXPECT_TRUE(Commands(kCommon, kCapabilities).empty());
}

TEST_F(ChannelsTest, ManagementTypesShowThePortCodesOfEachConfiguration) {
  const struct {
    std::uint8_t code;
    const char* shown; /* nullptr: unchanged */
  } kCases[] = {{0, "N/A"}, {1, "N/A"}, {3, "N/A"}, {2, "QMC"}, {4, "vNIC1"}, {7, "vNIC2"}, {10, nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    Start({Cna(3, Functions(c.code), Functions(c.code))});
    for (const char* name : {"CurrentManagementType", "ConfiguredManagementType"}) {
      // UFP is planted because none of the listed codes produces it. If it is still there after
      // the read, the property was not touched; otherwise the read wrote it.
      set_prop_val(Cm(), name, "%s", "UFP");
      EXPECT_EQ(Got(Cm(), name), c.shown != nullptr ? c.shown : "UFP") << name;
    }
  }
}

TEST_F(ChannelsTest, OtherGenerationsShowNoAdapterWideType) {
  for (int generation : {2, 4, 5}) {
    SCOPED_TRACE(generation);
    Start({Cna(generation, Functions(kQmc), Functions(kQmc))});
    EXPECT_EQ(Got(Cm(), "CurrentManagementType"), "N/A");
    EXPECT_EQ(Got(Cm(), "ConfiguredManagementType"), "N/A");
    // A supported type in valid spelling is passed, so the refusal can only come from the
    // generation.
    EXPECT_EQ(Act(Cm(), "ConfigureChannelManagement", {"Enabled", "QMC"}), 1);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MULTI_CHANNEL_NOT_SUPPORTED);
  }
}

TEST_F(ChannelsTest, ConfigureChannelManagementChecksTheTypeAndWritesItsCode) {
  const struct {
    std::uint32_t caps;
    const char* state;
    const char* type;
    VORI_status_t result;
    VORI_status_t status;
    int code; /* -1: nothing written */
  } kCases[] = {
      {kAllTypes, "Enabled", "", 1, VORI_STATUS_CHANNEL_TYPE_REQURIED, -1},
      {kAllTypes, "Enabled", "vnic1", 1, VORI_STATUS_MCTYPES_NOT_SUPPORTED, -1},
      {0x8, "Enabled", "UFP", 1, VORI_STATUS_MCTYPES_NOT_SUPPORTED, -1},
      {0x200, "Enabled", "QMC", 0, 0, 2},
      {kAllTypes, "Enabled", "UFP", 0, 0, 6},
      {0, "Disabled", "vNIC1", 0, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.type);
    Start({Cna(3, Functions(kNpar), Functions(kNpar), c.caps)});
    EXPECT_EQ(Act(Cm(), "ConfigureChannelManagement", {c.state, c.type}), c.result);
    EXPECT_EQ(backend_test::LastStatusCode(), c.status);
    const auto sets = Commands(kCommon, kSetConfig);
    ASSERT_EQ(sets.size(), c.code < 0 ? 0u : 1u);
    // A refused case has no request to inspect, so reading sets[0] would run past the end of the
    // vector.
    if (c.code < 0) continue;
    const auto r = Request(sets[0]);
    // 184 is the 8-byte header plus two 88-byte slots. The first slot holds the port descriptor,
    // whose byte 5 (request byte 13) is the type code; the second slot, bytes 96 to 183, must stay
    // zero.
    EXPECT_EQ(backend_test::Le32(sets[0].MailboxHeader(), 8), 184u);
    EXPECT_EQ(backend_test::Le32(r, 4), 1u);
    EXPECT_EQ(r[8], 85);
    EXPECT_EQ(r[9], 88);
    EXPECT_EQ(r[13], c.code);
    EXPECT_TRUE(std::all_of(r.begin() + 96, r.begin() + 184, [](std::uint8_t b) { return b == 0; }));
    if (std::strcmp(c.state, "Disabled") == 0) {
      EXPECT_TRUE(Commands(kCommon, kCapabilities).empty());
    }
  }
}

TEST_F(ChannelsTest, ConfigureChannelManagementReportsAPendingRebootAndRebuildsEveryPort) {
  sim::cna::Adapter a = Cna(3, Functions(kNpar), Functions(kNpar));
  a.reset_needed = 1;
  Start({a});
  /* Start built the channels; the action builds them again from none. */
  for (int port : {0, 1}) purge_nodes_within(PortCm(port), "Channel");
  ASSERT_TRUE(Channels(0).empty());
  ASSERT_TRUE(Channels(1).empty());
  EXPECT_EQ(Act(Cm(), "ConfigureChannelManagement", {"Enabled", "QMC"}), 0);
  // The action returns 0 and still leaves a status behind: with a reset pending, success is
  // reported together with the state change.
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MULTI_CHANNEL_STATE_CHANGE);
  // These are the counts that Functions describes: NIC, iSCSI and FCoE on port 0, one NIC on port
  // 1. Both ports are checked because the action has to rebuild more than the first.
  EXPECT_EQ(Channels(0).size(), 3u);
  EXPECT_EQ(Channels(1).size(), 1u);
  // The write reaches the saved configuration only, so the current type stays NPAR.
  EXPECT_EQ(Got(Cm(), "ConfiguredManagementType"), "QMC");
  EXPECT_EQ(Got(Cm(), "CurrentManagementType"), "NPAR");
}

/* ---- the configured type of a profile port ---- */

TEST_F(ChannelsTest, ConfiguredPortTypeIsKeptInTheFileForEachFunctionOfThePort) {
  // With the mask 0x8, NPAR is the only type in these cases that is supported, so both HPFlex and
  // QMC have to be refused.
  Start({Cna(5, Functions(kNpar), Functions(kNpar), 0x8)});
  node* port0 = Group(Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"), "Port0");
  ASSERT_NE(port0, nullptr);
  EXPECT_EQ(Got(port0, "MCType"), "NPAR");
  EXPECT_EQ(Set(port0, "MCType", "HPFlex"), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  EXPECT_EQ(Set(port0, "MCType", "QMC"), 1); /* not supported */
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  // Clears the capability queries of the refused sets. The check after the next set then shows
  // that "None" is accepted without asking the adapter.
  Sim().ClearJournal();
  EXPECT_EQ(Set(port0, "MCType", "None"), 0);
  EXPECT_TRUE(Commands(kCommon, kCapabilities).empty());
  EXPECT_EQ(Got(port0, "MCType"), "None");
  int none = 0, npar = 0;
  // Port 0 owns functions 0x0 to 0x2, and each must have its own record changed to None. Function
  // 0x3 belongs to port 1 and must keep NPAR, which gives the counts 3 and 1.
  for (const std::string& line : FileLines()) {
    const cprof::Record r = cprof::Record::Parse(line);
    none += r.field[cprof::kMcType] == "None" && r.field[cprof::kFunction] != "0x3";
    npar += r.field[cprof::kMcType] == "NPAR" && r.field[cprof::kFunction] == "0x3";
  }
  EXPECT_EQ(none, 3);
  EXPECT_EQ(npar, 1);
  vm_flag.store(1);
  // With vm_flag set the read gives N/A, although the file still holds None for this port.
  EXPECT_EQ(Got(port0, "MCType"), "N/A");
}

TEST_F(ChannelsTest, ConfiguredPortTypeThatCannotBeWrittenFailsTheSet) {
  Start({Cna(5, Functions(kNpar), Functions(kNpar), 0x8)});
  node* port0 = Group(Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"), "Port0");
  // A leftover lock file would make the mkdir fail, so it is removed first; ENOENT only means
  // there was none. The folder then stands where the lock file has to be, so the lock cannot be
  // taken.
  ASSERT_EQ(::unlink(cprof::kLockPath) == 0 || errno == ENOENT, true);
  ASSERT_EQ(::mkdir(cprof::kLockPath, 0700), 0);
  EXPECT_EQ(Set(port0, "MCType", "None"), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CANNOT_SET);
  // The property keeps its old value because it may change only once the file has been written.
  EXPECT_EQ(Cached(port0, "MCType"), "NPAR");
}

/* The port's records are rewritten in one pass: a rewrite that fails
 * after the first function's record would have fitted leaves every record,
 * and so the type read back, as it was. */
TEST_F(ChannelsTest, ConfiguredPortTypeThatFailsHalfWayChangesNoRecord) {
  Start({Cna(5, Functions(kNpar), Functions(kNpar), kAllTypes)});
  node* port0 = Group(Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"), "Port0");
  ASSERT_NE(port0, nullptr);
  ASSERT_EQ(Got(port0, "MCType"), "NPAR");
  const std::string first = Cached(get_first_instance(port0, "Function"), "FunctionNumber");
  const auto before = FileLines();
  std::size_t size = 0, first_records = 0;
  for (const std::string& line : before) {
    // The added 1 is the newline that getline strips, so the sum is the size of the file in bytes.
    size += line.size() + 1;
    first_records += cprof::Record::Parse(line).field[cprof::kFunction] == first;
  }
  // Without a record for the first function the limit would equal the present file size, and the
  // half-way case would not be tested.
  ASSERT_GT(first_records, 0u);
  {
    /* Files may grow by one character per record of the first function:
     * "vNIC1" is one longer than "NPAR". */
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, which is the path under test.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so it can be raised again without privileges. For example,
    // with 200 bytes and one record for the first function the limit is 201, but changing the
    // three functions of port 0 needs 203, so the rewrite fails after the first one would have
    // fitted.
    const rlimit bound{static_cast<rlim_t>(size + first_records), saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    EXPECT_EQ(Set(port0, "MCType", "vNIC1"), 1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
  }
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CANNOT_SET);
  EXPECT_EQ(FileLines(), before);
  EXPECT_EQ(Got(port0, "MCType"), "NPAR");
  // The same set succeeds once the limit is lifted, which shows that the limit caused the failure
  // and that it left nothing behind to block a retry.
  EXPECT_EQ(Set(port0, "MCType", "vNIC1"), 0);
  EXPECT_EQ(Got(port0, "MCType"), "vNIC1");
}

TEST_F(ChannelsTest, ConfiguredPortTypeOfGenerationThreeIsNone) {
  Start({Cna(3, Functions(kNpar), Functions(kNpar))});
  /* Generation 3 has no profile trees: the handler runs on a port made here. */
  node* pm = Group(Adapter(), "ProfileManagement");
  node* port = pm != nullptr ? initialize_ConfiguredProfile_Port(Group(pm, "ConfiguredProfile"), nullptr, nullptr,
                                                                   nullptr)
                             : nullptr;
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Got(port, "MCType"), "None");
  // On this generation the set is accepted but has no effect: it returns 0 and the value stays
  // None.
  EXPECT_EQ(Set(port, "MCType", "QMC"), 0);
  EXPECT_EQ(Cached(port, "MCType"), "None");
  // The port was made by this test, so the test also has to delete it along with its handles.
  vori_delete_with_handles(port);
}

/* ---- channel parameters ---- */

TEST_F(ChannelsTest, BandwidthsReadTheActiveConfigurationOnlyInVnic1AndUfp) {
  const struct {
    std::uint8_t current;
    const char* min;
  } kCases[] = {{kVnic1, "20"}, {kUfp, "20"}, {kQmc, "10"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.current);
    // Saved holds 10 and 50, active holds 20 and 60, so the number shown tells which configuration
    // was read.
    Start({Cna(3, Functions(kQmc, 10, 50), Functions(c.current, 20, 60))});
    const auto nic = Refreshed(0).at(0);
    EXPECT_EQ(Got(nic, "MinBandWidth"), c.min);
    EXPECT_EQ(Got(nic, "MaxBandWidth"), c.current == kQmc ? "50" : "60");
  }
}

TEST_F(ChannelsTest, LpvidSetChecksTheModeRangeAndProtocol) {
  const struct {
    std::uint8_t configured, current;
    int channel;
    const char* value;
    VORI_status_t result, status;
    bool sent;
  } kCases[] = {
      {kQmc, kQmc, 0, "1", 1, VORI_STATUS_INVALID_LPVID_RANGE, false},
      {kVnic1, kVnic1, 0, "1", 0, 0, true},
      {kQmc, kQmc, 1, "100", 1, VORI_STATUS_CONF_LPVID_NOT_SUPPORTTED, false},
      {kUfp, kQmc, 0, "100", 1, 0, false},
      {1, kQmc, 0, "100", 1, VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.configured) + "/" + std::to_string(c.current) + " " + c.value);
    Start({Cna(3, Functions(c.configured), Functions(c.current))});
    node* channel = Refreshed(0).at(c.channel);
    Sim().ClearJournal();
    // Some cases expect a status of 0, so a status left by the start or the refresh has to be
    // cleared first.
    vori_reset_last_status();
    EXPECT_EQ(Set(channel, "LPVID", c.value), c.result);
    EXPECT_EQ(backend_test::LastStatusCode(), c.status);
    EXPECT_EQ(Written().size(), c.sent ? 1u : 0u);
  }
  Start({Cna(3, Functions(kUfp), Functions(kQmc))});
  EXPECT_EQ(Got(Refreshed(0).at(0), "LPVID"), "N/A");
}

TEST_F(ChannelsTest, LpvidOfAChannelWithoutBandwidthDisablesItsLink) {
  // The minimum is 0 in both rounds and only the maximum differs. With 0/0 the LPVID write also
  // sets the link-disable bit (bit 9 of the word at 44); with 0/10 the bit stays clear, so a zero
  // minimum alone does not disable the link.
  for (std::uint32_t bw : {0u, 10u}) {
    SCOPED_TRACE(bw);
    Start({Cna(3, Functions(kQmc, 0, bw), Functions(kQmc, 0, bw))});
    EXPECT_EQ(Set(Refreshed(0).at(0), "LPVID", "100"), 0);
    const auto w = Written();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(U16(w[0], 36), 100);
    EXPECT_EQ((U32(w[0], 44) >> 9) & 1, bw == 0 ? 1u : 0u);
    EXPECT_EQ(Cached(Channels(0).at(0), "LPVID"), "100");
  }
}

TEST_F(ChannelsTest, LogicalLinkStateIsRefusedWithoutAConfiguredType) {
  for (int generation : {3, 5}) {
    SCOPED_TRACE(generation);
    // The active type is QMC while the saved one is code 1, so it is the configured type that
    // decides the refusal.
    Start({Cna(generation, Functions(1), Functions(kQmc))});
    node* nic = Refreshed(0).at(0);
    Sim().ClearJournal();
    EXPECT_EQ(Set(nic, "LogicalLinkState", "Disabled"), 1);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED);
    EXPECT_TRUE(Written().empty());
  }
}

TEST_F(ChannelsTest, WritesAreImmediateUnlessARebootIsPending) {
  const struct {
    int generation;
    std::uint8_t reset_needed;
    std::uint32_t immediate;
  } kCases[] = {{3, 1, 1}, {5, 0, 1}, {5, 1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.generation) + "/" + std::to_string(c.reset_needed));
    sim::cna::Adapter a = Cna(c.generation, Functions(kQmc), Functions(kQmc));
    a.reset_needed = c.reset_needed;
    Start({a});
    EXPECT_EQ(Set(Refreshed(0).at(0), "LogicalLinkState", "Disabled"), 0);
    const auto w = Written();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ((U32(w[0], 0) >> 30) & 1, c.immediate);
  }
}

TEST_F(ChannelsTest, WrittenDescriptorsMarkTheChangedFieldsOfEachType) {
  Start({Cna(3, Functions(kQmc), Functions(kQmc))});
  const auto channels = Refreshed(0);
  // The three descriptor types keep the same fields at different offsets. The tables are indexed
  // by channel (NIC, iSCSI, FCoE), and the index is also the function number and the distance from
  // descriptor type 81.
  const std::size_t kMac[] = {10, 14, 40};
  const std::size_t kBw[] = {48, 36, 56};
  const std::size_t kLink[] = {44, 32, 52};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(Cached(channels[i], "Type"));
    Sim().ClearJournal();
    ASSERT_EQ(Set(channels[i], "LogicalLinkState", "Disabled"), 0);
    const auto w = Written();
    ASSERT_EQ(w.size(), 1u);
    const auto& d = w[0];
    EXPECT_EQ(d[0], 81 + i);
    EXPECT_EQ(d[1], 88);
    EXPECT_EQ((U32(d, 4) >> 16) & 0x3FF, i);
    const std::uint32_t w0 = U32(d, 0);
    EXPECT_EQ(w0 >> 23 & 1, 1u); /* logical_link_disable_valid */
    EXPECT_EQ(w0 >> 25 & 1, 0u); /* mac_addr_valid */
    EXPECT_EQ(w0 >> 31 & 1, 0u); /* no_save */
    // A link write does not repeat the current bandwidths, such as 10 and 50 on the NIC; both
    // words carry all ones instead.
    EXPECT_EQ(U32(d, kBw[i]), 0xFFFFFFFFu);
    EXPECT_EQ(U32(d, kBw[i] + 4), 0xFFFFFFFFu);
    EXPECT_EQ(U32(d, kLink[i]) >> 9 & 1, 1u);
    // The MAC address is still copied from the adapter's descriptor although its valid bit is 0:
    // the last byte is 0x2D for the NIC, 1 for iSCSI and 2 for FCoE.
    EXPECT_EQ(d[kMac[i] + 5], i == 0 ? 0x2D : i);
    EXPECT_EQ(Cached(channels[i], "LogicalLinkState"), "Disabled");
    // The VLAN and its valid bit, bit 26, concern the NIC alone, so the remaining checks do not
    // apply to the storage functions.
    if (i != 0) {
      EXPECT_EQ(w0 >> 26 & 1, 0u);
      continue;
    }
    for (std::size_t at : {8, 18, 20, 28, 32, 38, 60, 62}) EXPECT_EQ(U16(d, at), 0xFFFF) << at;
    // The word at 44 is only partly overwritten: its top four bits become ones, while the 12-bit
    // channel id below them must keep 300 and bit 9 carries the new link state.
    EXPECT_EQ(U32(d, 44) >> 28, 0xFu);
    EXPECT_EQ((U32(d, 44) >> 16) & 0xFFF, 300u);
    EXPECT_EQ(w0 >> 26 & 1, 1u);
    EXPECT_EQ(U16(d, 36), 5);
  }
  EXPECT_EQ(Got(channels[0], "LogicalLinkState"), "Disabled"); /* the adapter took it */
}

TEST_F(ChannelsTest, VnicNameAndOuterVlanExistOnlyInVnic1AndUfp) {
  const DescriptorList vnic = Functions(kVnic1).Rdma(3);
  Start({Cna(3, vnic, vnic)});
  const auto port0 = Refreshed(0);
  EXPECT_EQ(Got(port0[2], "vNICName"), "");
  EXPECT_EQ(Got(Refreshed(1).at(0), "vNICName"), ""); /* NIC+RoCE */
  // The iSCSI channel shows N/A even in vNIC1. The NIC's 300 is the channel id from the upper half
  // of its word at 44.
  EXPECT_EQ(Got(port0[1], "OuterVLANID"), "N/A");
  EXPECT_EQ(Got(port0[0], "OuterVLANID"), "300");
  Start({Cna(3, Functions(kQmc), Functions(kQmc))});
  EXPECT_EQ(Got(Refreshed(0).at(2), "vNICName"), "N/A");
  EXPECT_EQ(Got(Channels(0).at(0), "OuterVLANID"), "N/A");
}

/* ---- QoS ---- */

TEST_F(ChannelsTest, ConfigureQosChecksTheModeAndTheRange) {
  const struct {
    std::uint8_t configured;
    const char *min, *max;
    VORI_status_t result, status;
  } kCases[] = {
      {kQmc, "60", "40", 1, VORI_STATUS_MIN_BW_GRT_THAN_MAX_BW},
      {kVnic1, "10", "40", VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED, VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED},
      {kUfp, "10", "40", VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED, VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED},
      {1, "10", "40", 1, VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.configured);
    Start({Cna(3, Functions(c.configured), Functions(kQmc))});
    node* nic = Refreshed(0).at(0);
    Sim().ClearJournal();
    EXPECT_EQ(Act(nic, "ConfigureQoS", {c.min, c.max}), c.result);
    EXPECT_EQ(backend_test::LastStatusCode(), c.status);
    EXPECT_TRUE(Written().empty());
  }
}

TEST_F(ChannelsTest, ConfigureQosWritesTheBandwidthsAndANicsLpvid) {
  Start({Cna(3, Functions(kQmc), Functions(kQmc))});
  const auto channels = Refreshed(0);
  for (std::size_t i : {0, 1}) {
    SCOPED_TRACE(i);
    Sim().ClearJournal();
    // Equal bandwidths are the edge of the accepted range: only a minimum above the maximum is
    // refused.
    ASSERT_EQ(Act(channels[i], "ConfigureQoS", {"40", "40"}), 0);
    const auto w = Written();
    ASSERT_EQ(w.size(), 1u);
    const std::size_t bw = i == 0 ? 48 : 36;
    EXPECT_EQ(U32(w[0], bw), 40u);
    EXPECT_EQ(U32(w[0], bw + 4), 40u);
    EXPECT_EQ(U32(w[0], 0) >> 23 & 1, 0u); /* the logical link is left alone */
    // A NIC's VLAN is sent along with the bandwidths and marked valid, so its present value of 5
    // is written again. An iSCSI channel must not set that bit.
    EXPECT_EQ(U32(w[0], 0) >> 26 & 1, i == 0 ? 1u : 0u);
    if (i == 0) {
      EXPECT_EQ(U16(w[0], 36), 5);
    }
    EXPECT_EQ(Cached(channels[i], "MinBandWidth"), "40");
    EXPECT_EQ(Cached(channels[i], "MaxBandWidth"), "40");
  }
  EXPECT_EQ(Got(channels[1], "MinBandWidth"), "40"); /* stored by the adapter */
}

TEST_F(ChannelsTest, AChannelWithoutItsDescriptorSendsNothing) {
  Start({Cna(3, Functions(kQmc), Functions(kQmc))});
  const auto channels = Refreshed(0);
  // The channel nodes stay in the tree while their descriptors vanish from the saved profile. The
  // writes must therefore look the descriptor up again and stop when it is missing, instead of
  // sending one built from the node.
  Sim().FindAdapter(0)->profiles.saved = DescriptorList().Port(0, kQmc, 4).Port(1, kQmc, 4).Bytes();
  Sim().ClearJournal();
  EXPECT_EQ(Set(channels[0], "LogicalLinkState", "Disabled"), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CHANNEL_NOT_FOUND);
  // Both calls expect the same status, so it is cleared to keep the first one from passing for the
  // second.
  vori_reset_last_status();
  EXPECT_EQ(Act(channels[1], "ConfigureQoS", {"10", "20"}), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CHANNEL_NOT_FOUND);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(Cached(channels[0], "LogicalLinkState"), "Enabled");
}

/* ---- saved channel settings ---- */

TEST_F(ChannelsTest, SavedSettingsAreWrittenBackToTheRebuiltChannels) {
  Start({Cna(5, Functions(kQmc), Functions(kQmc))});
  auto channels = Refreshed(0);
  // These edits change the nodes and not the adapter, so the values found in the table must come
  // from the nodes. N/A is saved as VLAN 0 and a Disabled link as lld 1.
  set_prop_val(channels[0], "LPVID", "%s", "N/A");
  set_prop_val(channels[0], "MinBandWidth", "%s", "25");
  set_prop_val(channels[1], "LogicalLinkState", "%s", "Disabled");
  vori_mc_table saved = {};
  int count = 0;
  ASSERT_EQ(VORI_save_mc_props(PortCm(0), saved, 0, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(saved[0][0].mc_type, kQmc);
  EXPECT_EQ(saved[0][0].vlan_id, 0);
  EXPECT_EQ(saved[0][0].bw_min, 25u);
  EXPECT_STREQ(saved[0][1].func_type, "iSCSI");
  EXPECT_EQ(saved[0][1].lld, 1u);
  /* One channel fewer was saved than the port has now; its NIC has no VLAN. */
  count = 2;
  Sim().FindAdapter(0)->profiles.saved = Functions(kQmc, 10, 50, 0).Bytes();
  // The refresh reads the adapter's values again, so the 25 and the Disabled expected below can
  // only come from the write-back.
  channels = Refreshed(0);
  const vori_port_mc configured[VORI_MC_PORTS] = {{kQmc}, {kQmc}, {kQmc}, {kQmc}};
  Sim().ClearJournal();
  EXPECT_EQ(VORI_reset_mc_props(PortCm(0), saved, 0, configured, count), 0);
  EXPECT_EQ(Cached(channels[0], "LPVID"), "0");
  EXPECT_EQ(Cached(channels[0], "MinBandWidth"), "25");
  EXPECT_EQ(Cached(channels[1], "LogicalLinkState"), "Disabled");
  // The count of 2 leaves the third channel without saved settings, and its bandwidths are set to
  // 0.
  EXPECT_EQ(Cached(channels[2], "MinBandWidth"), "0");
  EXPECT_EQ(Cached(channels[2], "MaxBandWidth"), "0");
  /* Two channels: bandwidths and logical link each; the third: bandwidths. */
  const auto w = Written();
  // Two writes for each of the two saved channels and one for the third make five.
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(Got(channels[1], "LogicalLinkState"), "Disabled");
}

TEST_F(ChannelsTest, SavingAPortWithoutChannelsOrWithoutATypeDoesNothing) {
  Start({Cna(5, Functions(kQmc), Functions(kQmc))});
  purge_nodes_within(PortCm(0), "Channel"); /* start built them */
  vori_mc_table saved = {};
  // The -1 shows that a failed save leaves the caller's count alone; a 0 could not be told from a
  // count of no channels.
  int count = -1;
  EXPECT_EQ(VORI_save_mc_props(PortCm(0), saved, 0, &count), VORI_STATUS_CHANNEL_NOT_FOUND);
  EXPECT_EQ(count, -1);
  Refreshed(0);
  ASSERT_EQ(VORI_save_mc_props(PortCm(0), saved, 0, &count), 0);
  // The settings are saved properly here, so the missing writes are due only to the configured
  // code 1. This still returns 0.
  const vori_port_mc none[VORI_MC_PORTS] = {{1}, {1}, {1}, {1}};
  Sim().ClearJournal();
  EXPECT_EQ(VORI_reset_mc_props(PortCm(0), saved, 0, none, count), 0);
  EXPECT_TRUE(Written().empty());
}

/* Start builds each port's channels on generations 3 and 5, unless the
 * port's DCBX administrator read failed. */
TEST_F(ChannelsTest, StartBuildsTheChannels) {
  const struct {
    int generation;
    bool failed_read;
    bool channels;
  } kCases[] = {{3, false, true}, {4, false, false}, {5, false, true}, {3, true, false}, {5, true, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.generation * 10 + c.failed_read);
    // The reads under test happen during the start, so the old stack must be stopped, and the
    // adapters and the fault must be in place, before Start is called.
    Stop();
    Sim().SetAdapters({Cna(c.generation, Functions(kQmc), Functions(kQmc))});
    if (c.failed_read) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(16, 1));
    Start();
    // Channels is used and not Refreshed, because a refresh could build the channels itself and
    // hide that the start did not.
    EXPECT_EQ(!Channels(0).empty(), c.channels);
  }
}

}  // namespace
