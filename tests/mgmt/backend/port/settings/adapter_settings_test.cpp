/* The adapter settings over the simulated adapters: each port's FCoE name
 * and speed, the ARI maximum function number, the personality (current,
 * configured and its change) and advanced mode, the iSCSI QoS limits and
 * the bandwidth soft caps. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/schema/builders.h"
#include "backend/drivers/vori_glob.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::DescriptorList;
using sim::cna::Fault;
using sim::cna::MakeAdapter;
using sim::cna::RESC_FCOE;
using sim::cna::RESC_ISCSI;
using sim::cna::RESC_NIC;

constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kLinkStatus = 5, kQosGet = 27, kQosSet = 28, kBootGet = 66, kBootSet = 67, kGetConf = 81,
                       kSetConf = 82, kGetAri = 94, kSetAri = 95, kConfigured = 114, kAdditional = 121,
                       kGetProfile = 164, kSetProfile = 165;
constexpr std::uint8_t kVnic1 = 4, kNpar = 5;
// Roles are bits that are joined to say what a function may run, while a PF type names the one
// protocol it runs now. A function of type kPfNic with roles kRoleIscsi | kRoleFcoe is therefore
// still storage capable, which the personality change relies on.
constexpr std::uint8_t kRoleNic = 1, kRoleIscsi = 2, kRoleFcoe = 4;
constexpr std::uint8_t kPfNic = 1, kPfIscsi = 2, kPfFcoe = 4;
/* Offsets in the FCoE, NIC and iSCSI descriptors. */
constexpr std::size_t kFcoeBwMax = 60, kNicBwMin = 48, kNicBwMax = 52, kIscsiBwMax = 40;

/* A generation-`generation` adapter with two ports of channel type `mc`
 * and `config` as its saved and active configuration. */
sim::cna::Adapter Profiled(int generation, const std::vector<std::uint8_t>& config) {
  // Saved, active and census start equal, so a test that must tell which of them was read
  // overwrites one of them afterwards.
  sim::cna::Adapter a = MakeAdapter(0, generation, 2);
  a.profiles.saved = a.profiles.active = a.profiles.census = config;
  a.profiles.active_id = a.profiles.next_id = 1;
  return a;
}
DescriptorList Ports(std::uint8_t mc) { return DescriptorList().Port(0, mc, 4).Port(1, mc, 4); }

/* A legacy adapter configuration reply: the count, then records of
 * `record` bytes of (pf, state, type) at 4, 5 and 6. */
struct LegacyRecord {
  // The type numbers here are not the kPf ones: 0 reads as NIC, 1 as iSCSI and 2 as FCoE. State 0
  // is the one in which a function counts, and it is also what the writer stores when it turns on
  // a storage type.
  std::uint8_t pf, state, type;
};
// `count` is written as given and need not match `records`, so a reply can claim more records than
// it holds. Records that would not fit in `size` are dropped.
std::vector<std::uint8_t> Legacy(std::size_t size, std::size_t record, std::uint32_t count,
                                 const std::vector<LegacyRecord>& records) {
  std::vector<std::uint8_t> out(size);
  PutLe32(out.data(), 0, count);
  // With 52-byte records in 836 bytes the sixteenth record ends at 4 + 16 * 52 = 836 and is
  // written; a seventeenth would end at 888 and is skipped.
  for (std::size_t i = 0; i < records.size() && 4 + (i + 1) * record <= size; ++i) {
    std::uint8_t* r = out.data() + 4 + i * record;
    r[4] = records[i].pf;
    r[5] = records[i].state;
    r[6] = records[i].type;
  }
  return out;
}
// Both replies are a 4-byte count and room for 16 records: 4 + 16 * 52 = 836 and 4 + 16 * 68 =
// 1092.
constexpr std::size_t kV0Size = 836, kV0Record = 52, kV1Size = 1092, kV1Record = 68;

// Helpers shared by the tests below. They find the schema groups under test, make single firmware
// commands fail, and take sent payloads out of the simulator's journal. Got runs the property's
// read, while Cached looks only at the stored text, so a test can tell a fresh value from one that
// was kept.
class AdapterSettingsTest : public StartedTest {
 protected:
  static node* Port(int port = 0) {
    return get_selected_group_node(Adapter(), "PortDiscoveryAndConfiguration", std::to_string(port).c_str());
  }
  static node* Configured() { return Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"); }
  static node* Personality() { return Group(Adapter(), "Personality"); }
  static node* Nic() { return get_first_instance(Adapter(), "NICPhysicalHBA"); }
  /* The iSCSIQoS group of the first iSCSI function's initiator (which the
   * iSCSI back end, not linked here, would build at start). */
  static node* IscsiQos() {
    node* iscsi = get_first_instance(Adapter(), "iSCSIPhysicalHBA");
    node* lhba = get_first_instance(iscsi, "LogicalHBA");
    // Built only when no LogicalHBA exists yet, so repeated calls in one test work on the same
    // group and see the values stored by earlier ones.
    if (lhba == nullptr) lhba = initialize_LogicalHBA(iscsi, nullptr, nullptr, nullptr);
    return Group(lhba, "iSCSIQoS");
  }
  static sim::cna::Adapter& Simulated() { return *Sim().FindAdapter(0); }
  // By default only one command is refused. The next command with that opcode is answered normally
  // again, so a test can chain several failures without clearing the earlier ones.
  static void Refuse(std::uint8_t opcode, std::uint8_t status = 3, unsigned count = 1) {
    Sim().InjectFault(Fault::CommandStatus(0, status, 0, count).Of(kCommon, opcode));
  }
  /* The request payload of the last (kCommon, opcode) command sent. */
  static std::vector<std::uint8_t> LastSent(std::uint8_t opcode) {
    const auto sent = Commands(kCommon, opcode);
    // An empty result means that no such command was sent. Callers check the size or emptiness
    // before they index into it.
    if (sent.empty()) return {};
    const auto r = Request(sent.back());
    // The length in the mailbox header cuts the request down to its payload; the minimum keeps the
    // copy inside the bytes that were captured.
    const std::size_t n = std::min<std::size_t>(Le32(sent.back().MailboxHeader(), 8), r.size());
    return {r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n)};
  }
  /* Starts over `adapters` with firmware handlers that must be in place
   * before the start-up reads the personality. */
  void StartWith(std::vector<sim::cna::Adapter> adapters,
                 const std::vector<std::tuple<std::uint8_t, std::uint8_t, sim::cna::CommandHandler>>& handlers) {
    // The order matters: the backend is stopped before its adapters are swapped, and the handlers
    // are in place before Start reads the personality. Handlers installed after Start would come
    // too late for CurrentPersonality, which the tests read from the stored text.
    Stop();
    Sim().SetAdapters(std::move(adapters));
    for (const auto& [opcode, version, h] : handlers) Sim().SetCommandHandler(kCommon, opcode, version, h);
    Start();
  }
  // Answers as firmware that does not know the command. For the profile read this makes the
  // backend fall back to the legacy configuration commands, unlike a Refuse, which the tests
  // expect to surface as an error.
  static sim::cna::CommandHandler Unknown() {
    return [](sim::cna::Command& c) { c.Fail(1, 30); };
  }
};

/* ---- FCoE speed texts ---- */

TEST(FcoeSpeedText, ScalesTheNominalSpeedByTheShare) {
  // `bw` is a percentage of the nominal speed, and 0 means the full speed. Code 4 is 10Gb, so 25
  // gives 2.5Gb, while 5 gives 0.5Gb, which is below 1Gb and is written as 500Mb. Codes 0 and 9
  // have no speed and show the link as down whatever the share. For the large shares, 40Gb *
  // 200000000 / 100 gives 80000000Gb.
  const struct {
    unsigned code;
    std::uint32_t bw;
    const char* text;
  } kCases[] = {
      {4, 25, "2.5Gb"},  {4, 10, "1Gb"},    {4, 5, "500Mb"},   {4, 0, "10Gb"},   {6, 30, "7.5Gb"},
      {7, 2, "800Mb"},   {3, 50, "500Mb"},  {3, 100, "1Gb"},   {1, 15, "1.5Mb"}, {1, 50, "5Mb"},
      {2, 40, "40Mb"},   {5, 3, "600Mb"},   {8, 30, "30Gb"},   {0, 30, "0 (Link Down)"},
      {9, 0, "0 (Link Down)"},
      /* A share far above 100 is not wrapped in 32 bits into a plausible speed. */
      {7, 200000000, "80000000Gb"},      {4, 0xFFFFFFFF, "429496729.5Gb"},
  };
  for (const auto& c : kCases) EXPECT_EQ(vori_fcoe_speed_text(c.code, c.bw), c.text) << c.code << "/" << c.bw;
}

/* ---- FCoE port name and speed ---- */

TEST_F(AdapterSettingsTest, APortWithoutFcoeNameShowsZerosAndNoSpeed) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  // An all-zero name means that the port has no FCoE. The speed read looks at the name first and
  // stops there, which is why no link status command may appear below.
  a.fcoe_wwpn[0] = {};
  Start({a});
  EXPECT_EQ(Got(Port(0), "FCoELinkSpeed"), "N/A");
  EXPECT_EQ(Cached(Port(0), "FCoEWWPN"), "00:00:00:00:00:00:00:00");
  EXPECT_TRUE(Commands(kCommon, kLinkStatus).empty());
  /* A port the port table gives no driver: no command, zeros. */
  char& bits = vori_glob.port_bitmap[0][1];
  // The port table is global, so the entry is put back before the test ends. The checks in between
  // are EXPECTs, which do not return, so the restore runs even when one of them fails.
  const char saved = bits;
  bits = 0;
  // Drops the commands of the first half, so that the last check covers only the two reads of the
  // port without a driver.
  Sim().ClearJournal();
  EXPECT_EQ(Got(Port(1), "FCoEWWPN"), "00:00:00:00:00:00:00:00");
  EXPECT_EQ(Got(Port(1), "FCoELinkSpeed"), "N/A");
  bits = saved;
  EXPECT_TRUE(Commands(kCommon, kAdditional).empty());
}

TEST_F(AdapterSettingsTest, TheFcoeNameIsTheAdaptersDefaultName) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  a.fcoe_wwpn[1] = {0x10, 0x00, 0x00, 0x90, 0xFA, 0x12, 0xAB, 0xCD};
  Start({a});
  EXPECT_EQ(Got(Port(1), "FCoEWWPN"), "10:00:00:90:fa:12:ab:cd");
}

// The configured share scales the link speed when the active configuration has an FCoE descriptor
// for the port; otherwise the nominal speed is shown.
TEST_F(AdapterSettingsTest, AVnic1PortShowsTheFcoeShareOfItsActiveConfiguration) {
  const struct {
    std::uint8_t speed;
    std::uint32_t bw; /* 0: no descriptor of the port */
    const char* text;
  } kCases[] = {{4, 25, "2.5Gb"}, {4, 10, "1Gb"}, {4, 5, "500Mb"}, {4, 0, "10Gb"}, {6, 30, "7.5Gb"},
                {7, 2, "800Mb"},  {3, 50, "500Mb"}, {3, 100, "1Gb"}, {1, 15, "1.5Mb"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.speed) + "/" + std::to_string(c.bw));
    DescriptorList l = Ports(kVnic1);
    // In the row with bw 0 the descriptor belongs to port 1 and holds 77. Port 0 must ignore it
    // and show 10Gb; taking the wrong port's share would give 7.7Gb.
    l.Protocol(RESC_FCOE, 4, c.bw == 0 ? 1 : 0).Set32(kFcoeBwMax, c.bw == 0 ? 77 : c.bw);
    sim::cna::Adapter a = Profiled(3, l.Bytes());
    a.mc_capabilities = 0x10; /* vNIC1 */
    a.link.ports[0].speed_code = c.speed;
    Start({a});
    EXPECT_EQ(Got(Port(0), "FCoELinkSpeed"), c.text);
  }
}

TEST_F(AdapterSettingsTest, GenerationsTwoAndFourShowTheNominalSpeedAndSixReadsTheSavedConfiguration) {
  for (int generation : {2, 4}) {
    SCOPED_TRACE(generation);
    // The descriptor offers a 25 percent share, so showing 10Gb proves that it is not used on
    // these generations.
    Start({Profiled(generation, Ports(kVnic1).Protocol(RESC_FCOE, 4, 0).Set32(kFcoeBwMax, 25).Bytes())});
    EXPECT_EQ(Got(Port(0), "FCoELinkSpeed"), "10Gb");
    EXPECT_TRUE(Commands(kCommon, kGetProfile).empty());
  }
  sim::cna::Adapter a = Profiled(6, Ports(kVnic1).Protocol(RESC_FCOE, 4, 0).Set32(kFcoeBwMax, 25).Bytes());
  // Active and saved now differ: 25 percent of 10Gb is 2.5Gb and 50 percent would be 5Gb, so the
  // text tells which one was read.
  a.profiles.active = Ports(kVnic1).Protocol(RESC_FCOE, 4, 0).Set32(kFcoeBwMax, 50).Bytes();
  Start({a});
  EXPECT_EQ(Got(Port(0), "FCoELinkSpeed"), "2.5Gb");
  const auto request = LastSent(kGetProfile);
  ASSERT_FALSE(request.empty());
  // The low two bits of the second byte choose the configuration, and 0 asks for the saved one.
  EXPECT_EQ(request[1] & 3, 0);
}

// The speed is built from two commands, first the name and then the link status. Each is refused
// in turn, and each has its own status code.
TEST_F(AdapterSettingsTest, FailedReadsKeepTheTextsAndSetTheirStatus) {
  Start();
  // A text that a successful read would not give here, so finding it at the end shows that neither
  // failed read wrote to the property.
  set_prop_val(Port(0), "FCoELinkSpeed", "%s", "1Gb");
  Refuse(kAdditional);
  // Got gives a text holding "<status" when the read fails. Other tests use this more loosely and
  // only check that the result differs from the value a successful read would show.
  EXPECT_NE(Got(Port(0), "FCoELinkSpeed").find("<status"), std::string::npos);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CNTR_ADDITIONAL_ATTRIBS_FAILED);
  Refuse(kLinkStatus);
  EXPECT_NE(Got(Port(0), "FCoELinkSpeed").find("<status"), std::string::npos);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NIC_CONFIG_FAILED);
  EXPECT_EQ(Cached(Port(0), "FCoELinkSpeed"), "1Gb");
}

/* ---- ARI ---- */

class AriTest : public AdapterSettingsTest {
 protected:
  // `word` is the raw ARI word that the simulated adapter answers with; `unknown` makes the
  // adapter not know the ARI command at all.
  void StartAri(std::uint32_t word, bool unknown = false) {
    sim::cna::Adapter a = Profiled(5, Ports(kNpar).Pcie(0, 1, kPfNic, kRoleNic).Protocol(RESC_NIC, 0, 0).Bytes());
    a.profiles.ari_word = word;
    a.profiles.ari_unknown = unknown;
    Start({a});
  }
  static std::vector<std::string> Shown() {
    return {Got(Configured(), "IPLMaxFunctionNumber"), Got(Configured(), "SettableMaxFunctionNumber"),
            Got(Configured(), "MaxFunctionNumber")};
  }
};

TEST_F(AriTest, GenerationsTwoToFourShowNothingAndRefuseTheSetWithoutAStatus) {
  for (int generation : {2, 3, 4}) {
    SCOPED_TRACE(generation);
    Start({MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"N/A", "N/A", "N/A"}));
    // Clears whatever the reads above left, so that the 0 checked below can only mean that the set
    // itself reported nothing.
    vori_reset_last_status();
    EXPECT_EQ(Act(Configured(), "SetMaxFunctionNumber", {"7"}), VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), 0);
    EXPECT_TRUE(Commands(kCommon, kSetAri).empty());
  }
}

TEST_F(AriTest, TheGetShowsEachFieldAndAnUnknownCommandShowsNothing) {
  // The low byte is the current maximum (7), the next byte the IPL maximum (15), and the top bit
  // says that the number can be set. The next test leaves out bits 16 and 17 and still reads
  // "Yes".
  StartAri(0x80000000u | 3u << 16 | 15u << 8 | 7u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"15", "Yes", "7"}));
  // An unknown command counts as a missing feature and leaves no status, whereas the refused one
  // further down is an error with its own code.
  StartAri(0, true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"N/A", "N/A", "N/A"}));
  EXPECT_EQ(LastStatusCode(), 0);
  StartAri(0);
  Refuse(kGetAri);
  EXPECT_NE(Got(Configured(), "MaxFunctionNumber"), "0");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_ARI_FAILED);
}

TEST_F(AriTest, TheSetWaitsForASettableReadAndTakesSevenFifteenOrTheDefault) {
  StartAri(0x80000000u | 15u << 8 | 7u);
  // The adapter would allow the set, but nothing has read that yet. The set relies on what an
  // earlier read of the ARI properties found and does not ask by itself.
  EXPECT_EQ(Act(Configured(), "SetMaxFunctionNumber", {"7"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_ARI_NOT_SUPPORTED);
  ASSERT_EQ(Got(Configured(), "SettableMaxFunctionNumber"), "Yes");
  const struct {
    const char* number;
    bool sent;
    // An empty number asks for the factory default and goes out as the top bit alone. 8 is turned
    // down before a command is sent.
    std::uint32_t word;
  } kCases[] = {{"7", true, 7}, {"15", true, 15}, {"8", false, 0}, {"", true, 0x80000000u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    Sim().ClearJournal();
    const VORI_status_t st = Act(Configured(), "SetMaxFunctionNumber", {c.number});
    if (!c.sent) {
      EXPECT_EQ(st, VORI_STATUS_FAILURE);
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_VALUE);
      EXPECT_TRUE(Commands(kCommon, kSetAri).empty());
      continue;
    }
    EXPECT_EQ(st, VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_ACTIVE_PROFILE_REBOOT);
    const auto sent = LastSent(kSetAri);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Le32(sent.data(), 0), c.word);
    /* The ConfiguredProfile ports are built anew from the saved configuration. */
    EXPECT_FALSE(Commands(kCommon, kGetProfile).empty());
    EXPECT_NE(get_first_instance(Configured(), "Port"), nullptr);
  }
  EXPECT_EQ(Got(Configured(), "MaxFunctionNumber"), "7"); /* the factory default */
  Refuse(kSetAri);
  EXPECT_EQ(Act(Configured(), "SetMaxFunctionNumber", {"15"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_ARI_FAILED);
}

/* ---- personality ---- */

class PersonalityTest : public AdapterSettingsTest {
 protected:
  // Reads the stored text, which is filled at start-up. A personality change therefore does not
  // show here until the backend starts again.
  static std::string Current() { return Cached(Personality(), "CurrentPersonality"); }
  static VORI_status_t SetTo(const char* personality) {
    // The status is cleared first, so a code of 0 after a successful change means that this change
    // needed nothing reported.
    vori_reset_last_status();
    return Act(Personality(), "SetPersonality", {personality});
  }
};

// Both functions have only the NIC role. The change is refused from what the configuration says,
// before a write is sent.
TEST_F(PersonalityTest, WithoutAStorageFunctionTheAdapterRunsNicAndCannotChange) {
  Start({Profiled(5, Ports(kNpar).Pcie(0, 1, kPfNic, kRoleNic).Pcie(1, 1, kPfNic, kRoleNic).Bytes())});
  EXPECT_EQ(Current(), "NIC");
  EXPECT_EQ(SetTo("iSCSI"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PERSONALITY_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
}

TEST_F(PersonalityTest, TheLastEnabledStorageFunctionGivesThePersonality) {
  const struct {
    std::uint8_t state2, type2, state3, type3;
    // In the second row function 2 runs iSCSI and function 3 FCoE, and the later one wins. Type 8
    // is none of the three known types, so an enabled function with it gives "Illegal".
    const char* text;
  } kCases[] = {{1, kPfIscsi, 1, kPfIscsi, "iSCSI"},
                {1, kPfIscsi, 1, kPfFcoe, "FCoE"},
                {1, kPfFcoe, 0, kPfFcoe, "FCoE"}, /* a disabled function does not count */
                {1, 8, 0, 0, "Illegal"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Start({Profiled(5, Ports(kNpar)
                           .Pcie(0, 1, kPfNic, kRoleNic)
                           .Pcie(2, c.state2, c.type2, kRoleNic | kRoleIscsi)
                           .Pcie(3, c.state3, c.type3, kRoleFcoe)
                           .Bytes())});
    EXPECT_EQ(Current(), c.text);
  }
}

TEST_F(PersonalityTest, TheChangeIsWrittenAsPcieDescriptorsAndReportedWhenItDiffers) {
  // Function 0 lacks a storage role and must be left out of the write. Function 3 is disabled and
  // of type NIC, but its roles make it storage capable, so it must be included.
  Start({Profiled(5, Ports(kNpar)
                         .Pcie(0, 1, kPfNic, kRoleNic)
                         .Pcie(2, 1, kPfIscsi, kRoleIscsi | kRoleFcoe)
                         .Pcie(3, 0, kPfNic, kRoleIscsi | kRoleFcoe)
                         .Bytes())});
  ASSERT_EQ(Current(), "iSCSI");
  ASSERT_EQ(SetTo("FCoE"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PERSONALITY_CHANGED);
  const auto sent = LastSent(kSetProfile);
  // The payload has a fixed size, although only the first 8 + 2 * 88 = 184 bytes carry the header
  // and the two descriptors.
  ASSERT_EQ(sent.size(), 22624u);
  EXPECT_EQ(Le32(sent.data(), 4), 2u); /* every storage-capable function, disabled ones too */
  for (std::size_t i = 0; i < 2; ++i) {
    const std::uint8_t* d = sent.data() + 8 + 88 * i;
    EXPECT_EQ(d[0], 80);
    EXPECT_EQ(d[1], 88);
    EXPECT_EQ(d[3] >> 7 & 1, 1);  /* no_save */
    EXPECT_EQ(d[3] >> 6 & 1, 0);  /* immediate */
    // The function number sits in ten bits from bit 16 of this word, so the two descriptors must
    // name functions 2 and 3, in that order.
    EXPECT_EQ(Le32(d, 4) >> 16 & 0x3FF, 2 + i);
    // The state is written as enabled for both, including function 3, which was disabled before.
    EXPECT_EQ(d[13], 1);
    EXPECT_EQ(d[14], kPfFcoe);
  }
  EXPECT_EQ(Got(Personality(), "ConfiguredPersonality"), "FCoE");
  EXPECT_EQ(Current(), "iSCSI"); /* until the next start */
  // This equals the personality the adapter is still running, so the set is written but reports no
  // change.
  EXPECT_EQ(SetTo("iSCSI"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), 0);
  // A refusal of the personality itself and a general failure of the command end in different
  // status codes, so both are tried.
  Simulated().profiles.refuse_personality = true;
  EXPECT_EQ(SetTo("NIC"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PERSONALITY_NOT_SUPPORTED);
  Simulated().profiles.refuse_personality = false;
  Refuse(kSetProfile);
  EXPECT_EQ(SetTo("NIC"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
}

TEST_F(PersonalityTest, AnAdapterWithoutTheProfileCommandIsReadAndWrittenTheLegacyWay) {
  // The two versions are deliberately different: version 1 is what the start-up reads the
  // personality from, and version 0 is what the writer takes, edits and sends back.
  const auto v1 = Legacy(kV1Size, kV1Record, 4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}});
  const auto v0 = Legacy(kV0Size, kV0Record, 4, {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}, {5, 1, 2}});
  StartWith({MakeAdapter(0, 3, 2)},
            {{kGetProfile, 1, Unknown()}, {kGetConf, 1, Answering(kV1Size, v1)}, {kGetConf, 0, Answering(kV0Size, v0)},
             {kSetConf, 0, [](sim::cna::Command&) {}}});
  EXPECT_EQ(Current(), "iSCSI");
  ASSERT_EQ(SetTo("iSCSI"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), 0);
  auto sent = LastSent(kSetConf);
  ASSERT_EQ(sent.size(), kV0Size);
  auto expected = v0;
  // Here `r` is a record index, not a function number: records 1 and 2 describe functions 2 and 3.
  // Their state goes from 1 to 0 and their type to 1, at bytes 61 and 62 for record 1. Functions 0
  // and 5 and all other bytes must come back as they were read.
  for (std::size_t r : {1u, 2u}) expected[4 + r * kV0Record + 5] = 0, expected[4 + r * kV0Record + 6] = 1;
  EXPECT_EQ(sent, expected);
  ASSERT_EQ(SetTo("NIC"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PERSONALITY_CHANGED);
  sent = LastSent(kSetConf);
  // The expectation starts from v0 again because the handler keeps giving the same reply; the
  // earlier write left no trace in it.
  expected = v0;
  for (std::size_t r : {1u, 2u}) expected[4 + r * kV0Record + 6] = 0; /* the state stays */
  EXPECT_EQ(sent, expected);
}

TEST_F(PersonalityTest, TheLegacyWriterTouchesNoMoreThanTheSixteenRecordsItRead) {
  /* The firmware's count says 40; the reply holds 16 records. */
  std::vector<LegacyRecord> records(16, {2, 1, 0});
  // Following the claimed count would reach 4 + 40 * 52 = 2084 bytes in an 836-byte reply. Each of
  // the 16 real records names function 2, so each must change, and the count itself is sent back
  // untouched.
  const auto v0 = Legacy(kV0Size, kV0Record, 40, records);
  StartWith({MakeAdapter(0, 3, 2)},
            {{kGetProfile, 1, Unknown()}, {kGetConf, 0, Answering(kV0Size, v0)},
             {kSetConf, 0, [](sim::cna::Command&) {}}});
  ASSERT_EQ(SetTo("FCoE"), VORI_STATUS_SUCCESS);
  const auto sent = LastSent(kSetConf);
  ASSERT_EQ(sent.size(), kV0Size);
  for (std::size_t r = 0; r < 16; ++r) EXPECT_EQ(sent[4 + r * kV0Record + 6], 2) << r;
  EXPECT_EQ(Le32(sent.data(), 0), 40u);
}

TEST_F(PersonalityTest, AReplyOfTheOlderFormatIsReadTheLegacyWayButNotWritten) {
  const auto v1 = Legacy(kV1Size, kV1Record, 2, {{2, 0, 1}, {3, 0, 0}});
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  // The profile command succeeds here but returns a 72-byte descriptor of type 64 instead of the
  // 88-byte type 80. Reading falls back to the legacy reply, whereas the change stops with an
  // error.
  a.profiles.active = DescriptorList().Raw(64, 72).Bytes();
  StartWith({a}, {{kGetConf, 1, Answering(kV1Size, v1)}});
  EXPECT_EQ(Current(), "Unknown");
  EXPECT_EQ(SetTo("FCoE"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
}

// Functions 2 and 3 must agree for a personality to be named. One iSCSI and one NIC give
// "Unknown", and state 2 on both gives "Illegal". A count of 40 is limited to the records present
// instead of being rejected.
TEST_F(PersonalityTest, TheLegacyReadersClassifyPfTwoAndThree) {
  const struct {
    int generation;
    std::uint32_t count;
    std::vector<LegacyRecord> records;
    const char* text;
  } kCases[] = {
      {2, 3, {{0, 0, 0}, {2, 0, 1}, {3, 0, 1}}, "iSCSI"},
      {3, 2, {{2, 0, 1}, {3, 0, 0}}, "Unknown"},
      {3, 2, {{2, 0, 2}, {3, 0, 2}}, "FCoE"},
      {3, 2, {{2, 0, 0}, {3, 0, 0}}, "NIC"},
      {3, 2, {{2, 2, 1}, {3, 2, 1}}, "Illegal"},
      {3, 40, {{2, 0, 1}, {3, 0, 1}}, "iSCSI"}, /* a count past the reply's 16 records */
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.generation));
    StartWith({MakeAdapter(0, c.generation, 2)},
              {{kGetProfile, 1, Unknown()}, {kGetConf, 1, Answering(kV1Size, Legacy(kV1Size, kV1Record, c.count, c.records))}});
    EXPECT_EQ(Current(), c.text);
  }
  Stop();
  Sim().Reset();
}

TEST_F(PersonalityTest, GenerationFourReadsTheCommonProfileConfiguration) {
  /* 72-byte descriptors from 4: type at 0, pf_number at 6, pf_state at 13,
   * pf_type at 14. */
  auto common = [](std::uint32_t count, std::uint8_t type2, std::uint8_t type3) {
    // Room for the count and 256 descriptors: 4 + 256 * 72 = 18436. The row with a count of 300
    // exceeds that and yields "N/A", unlike the legacy readers, which still classify a reply with
    // too high a count.
    std::vector<std::uint8_t> out(18436);
    PutLe32(out.data(), 0, count);
    const std::uint8_t pfs[][3] = {{0, 1, 1}, {2, 1, type2}, {3, 1, type3}};
    for (std::size_t i = 0; i < 3; ++i) {
      std::uint8_t* d = out.data() + 4 + 72 * i;
      d[0] = 64;
      d[6] = pfs[i][0];
      d[13] = pfs[i][1];
      d[14] = pfs[i][2];
    }
    return out;
  };
  const struct {
    std::uint32_t count;
    std::uint8_t type2, type3;
    const char* text;
  } kCases[] = {{3, kPfFcoe, kPfFcoe, "FCoE"}, {3, kPfFcoe, kPfNic, "Unknown"}, {3, kPfNic, kPfNic, "NIC"},
                {3, kPfIscsi, kPfIscsi, "Illegal"}, {300, kPfFcoe, kPfFcoe, "N/A"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // This generation is read with version 0 of the profile command, while the tests for
    // generations 2 and 3 override version 1.
    StartWith({MakeAdapter(0, 4, 2)}, {{kGetProfile, 0, Answering(18436, common(c.count, c.type2, c.type3))}});
    EXPECT_EQ(Current(), c.text);
    EXPECT_EQ(Got(Personality(), "ConfiguredPersonality"), "N/A");
  }
  Stop();
  Sim().Reset();
}

TEST_F(PersonalityTest, TheConfiguredPersonalityIsTheAdaptersTextUpToEightBytes) {
  Start();
  const struct {
    const char* text;
    const char* shown;
  } kCases[] = {{"FCoE", "FCoE"}, {"iSCSI-and-NIC", "iSCSI-an"}};
  for (const auto& c : kCases) {
    // Changed without a restart: the configured personality is asked from the adapter on each
    // read, unlike the current one.
    Simulated().profiles.configured_personality = c.text;
    EXPECT_EQ(Got(Personality(), "ConfiguredPersonality"), c.shown);
  }
  Refuse(kConfigured);
  EXPECT_NE(Got(Personality(), "ConfiguredPersonality"), "iSCSI-an");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_CONF_PERSONALITY_FAILED);
}

TEST_F(PersonalityTest, InsideAVirtualFunctionNothingIsReadOrChanged) {
  Start();
  // Raised only after Start, so the start-up has run as usual and the checks below concern just
  // the reads and sets that follow.
  vm_flag.store(1);
  EXPECT_NE(Got(Personality(), "ConfiguredPersonality"), "iSCSI");
  EXPECT_EQ(Cached(Personality(), "ConfiguredPersonality"), "N/A");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_EQ(SetTo("NIC"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_NE(Set(Adapter(), "AdvancedMode", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Mailboxes().empty());
}

/* ---- advanced mode ---- */

TEST_F(AdapterSettingsTest, AdvancedModeExistsOnGenerationThreeOnly) {
  Start({MakeAdapter(0, 5, 2)});
  EXPECT_EQ(Got(Adapter(), "AdvancedMode"), "N/A");
  EXPECT_NE(Set(Adapter(), "AdvancedMode", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ADVANCE_MODE_NOT_SUPPORTED);

  Start({MakeAdapter(0, 3, 2)});
  auto& boot = Simulated().flow_boot.functions[0].boot_config;
  // Only the third byte is the advanced mode. The other bytes hold values that the set must read
  // and send back unchanged, as the payload check below shows.
  boot = {1, 2, 1, 1, 0x44, 0, 0, 0};
  EXPECT_EQ(Got(Adapter(), "AdvancedMode"), "Enabled");
  ASSERT_EQ(Set(Adapter(), "AdvancedMode", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ADVANCE_MODE_REBOOT_REQURIED);
  EXPECT_EQ(LastSent(kBootSet), (std::vector<std::uint8_t>{1, 2, 0, 1, 0x44, 0, 0, 0}));
  EXPECT_EQ(Got(Adapter(), "AdvancedMode"), "Disabled");
  Refuse(kBootGet);
  EXPECT_NE(Got(Adapter(), "AdvancedMode"), "Disabled");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_BOOT_CONFIG);
  Refuse(kBootSet);
  EXPECT_NE(Set(Adapter(), "AdvancedMode", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_BOOT_CONFIG);
}

/* ---- soft caps ---- */

TEST_F(AdapterSettingsTest, SoftCapsAreTheShareOfTheLinkSpeed) {
  // The result counts units of 100Mb. Speed 6 is 25Gb, and 33 percent of that is 8.25Gb, shown as
  // 82.5; speed 3 is 1Gb, so 25 percent is 250Mb or 2.5.
  const struct {
    std::uint8_t speed;
    std::uint32_t bw_max;
    const char* text;
  } kCases[] = {{4, 50, "50"}, {6, 33, "82.5"}, {3, 25, "2.5"}, {7, 100, "400"},
                /* A share far above 100 does not wrap in 32 bits. */
                {8, 0xFFFFFFFF, "42949672950"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    sim::cna::Adapter a = Profiled(5, Ports(kNpar)
                                          .Pcie(0, 1, kPfNic, kRoleNic)
                                          .Protocol(RESC_NIC, 0, 0)
                                          .Set32(kNicBwMin, 10)
                                          .Set32(kNicBwMax, c.bw_max)
                                          .Bytes());
    a.link.ports[0].speed_code = c.speed;
    Start({a});
    EXPECT_EQ(Got(Nic(), "MaxBitsPerSecond"), c.text);
  }
  /* An unknown speed zeroes both; no descriptor of the function keeps them. */
  for (std::uint8_t speed : {0, 9}) {
    Simulated().link.ports[0].speed_code = speed;
    EXPECT_EQ(Got(Nic(), "MinBitsPerSecond"), "0");
    // One read computes both limits, so the maximum is checked in the stored text without a second
    // read.
    EXPECT_EQ(Cached(Nic(), "MaxBitsPerSecond"), "0");
  }
  Simulated().link.ports[0].speed_code = 4;
  // The only descriptor now belongs to function 1 on port 1. The speed was made valid again first,
  // so the missing descriptor is the only reason left for the seeded 7 to stay.
  Simulated().profiles.active = Ports(kNpar).Protocol(RESC_NIC, 1, 1).Bytes();
  set_prop_val(Nic(), "MinBitsPerSecond", "%s", "7");
  EXPECT_EQ(Got(Nic(), "MinBitsPerSecond"), "7");
  Refuse(kLinkStatus);
  EXPECT_NE(Got(Nic(), "MinBitsPerSecond"), "7");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NIC_CONFIG_FAILED);
}

TEST_F(AdapterSettingsTest, GenerationsTwoAndFourTakeTheNicMaximumFromTheQos) {
  sim::cna::Adapter a = MakeAdapter(0, 2, 2);
  // Generation 2 shows this number as it is, without scaling it by the link speed.
  a.link.functions[0].max_bits_per_second = 12345;
  Start({a});
  EXPECT_EQ(Got(Nic(), "MinBitsPerSecond"), "N/A");
  EXPECT_EQ(Got(Nic(), "MaxBitsPerSecond"), "12345");
  EXPECT_EQ(Got(IscsiQos(), "MaxBitsPerSecond"), "N/A");
  Start({MakeAdapter(0, 4, 2)});
  EXPECT_NE(Got(Nic(), "MaxBitsPerSecond"), "0");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
  EXPECT_TRUE(Commands(kCommon, kQosGet).empty());
}

TEST_F(AdapterSettingsTest, InsideAVirtualFunctionOnlyTheIscsiSoftCapsAreComputed) {
  sim::cna::Adapter a = Profiled(5, Ports(kNpar)
                                        .Pcie(2, 1, kPfIscsi, kRoleIscsi)
                                        .Protocol(RESC_ISCSI, 2, 0)
                                        .Set32(kIscsiBwMax, 30)
                                        .Bytes());
  Start({a});
  vm_flag.store(1);
  EXPECT_NE(Got(Nic(), "MaxBitsPerSecond"), "0");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  // 30 percent of the 10Gb link is 3Gb, or 30 units of 100Mb. The NIC limits are refused with the
  // same flag raised.
  EXPECT_EQ(Got(IscsiQos(), "MaxBitsPerSecond"), "30");
}

/* ---- iSCSI QoS limits ---- */

TEST_F(AdapterSettingsTest, QosLimitsAreSentWithTheirFlagAndReadBack) {
  Start();
  const struct {
    const char* name;
    const char* value;
    std::uint32_t flag;
    std::size_t at;
    // The byte rate is entered in units of 1024, so 100 is sent as 102400 and shown as 100 again
    // after the read back. The I/O rate is sent unscaled.
    std::uint32_t sent;
  } kCases[] = {{"MaxBytesPerSecond", "100", 0x40, 16, 102400}, {"MaxIosPerSecond", "250", 0x4, 12, 250}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Sim().ClearJournal();
    ASSERT_EQ(Set(IscsiQos(), c.name, c.value), VORI_STATUS_SUCCESS);
    const auto sent = LastSent(kQosSet);
    ASSERT_EQ(sent.size(), 36u);
    EXPECT_EQ(Le32(sent.data(), 0), c.flag);
    EXPECT_EQ(Le32(sent.data(), c.at), c.sent);
    // The rates lie at 12 and 16, which add up to 28, so 28 - at is the offset of the other one.
    EXPECT_EQ(Le32(sent.data(), 28 - c.at), 0u); /* the other rate is not named */
    EXPECT_EQ(Cached(IscsiQos(), c.name), c.value);
    EXPECT_EQ(Got(IscsiQos(), c.name), c.value);
  }
  /* The same value is sent again. */
  Sim().ClearJournal();
  ASSERT_EQ(Set(IscsiQos(), "MaxIosPerSecond", "250"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Commands(kCommon, kQosSet).size(), 1u);

  Refuse(kQosGet);
  EXPECT_NE(Got(IscsiQos(), "MaxIosPerSecond"), "250");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_QOS_FAILED);
  Refuse(kQosSet);
  EXPECT_NE(Set(IscsiQos(), "MaxIosPerSecond", "10"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_QOS_FAILED);
  /* The adapter took the value but the read back failed. */
  Refuse(kQosGet);
  // The result is a failure although the limit is in force: the set counts as done only once the
  // value has been read back.
  EXPECT_EQ(Set(IscsiQos(), "MaxIosPerSecond", "10"), VORI_STATUS_FAILURE);
  EXPECT_EQ(Simulated().link.functions[2].max_ios_per_second, 10u);
}

}  // namespace
}  // namespace backend_test
