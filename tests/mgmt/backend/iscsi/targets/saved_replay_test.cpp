/* The replay of the saved iSCSI files at start and on a refresh of the
 * available targets: the adapters' configuration signatures, the initiator
 * options, targets and send-target portals put back, the target lines
 * checked before they make nodes or logins, and two processes replaying
 * one file at once. */
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "host_view.h"
#include "iscsi_fixture.h"
#include "iscsi_login_request.h"
#include "scoped_paths.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/saved_replay.h"
#include "vori/core/debug.h"

namespace iscsi_test {
namespace {

using backend_test::Mailboxes;
using sim::cna::IscsiReachableTarget;
using vori_iscsi::Put;

constexpr std::uint8_t kCommon = 1, kGetSignature = 78, kSetSignature = 79, kLogin = 23;
const std::string kKey = "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0";
const std::string kOtherKey = "Vortigen1,iSCSIPhysicalHBA0,LogicalHBA0";

std::string InitiatorLine(const std::string& key, const std::string& header) {
  return key + ",Yes,Yes," + header + ",None,None,,,,,Prohibited,Prohibited,Prohibited\n";
}
std::string DefaultLine(const std::string& key) { return InitiatorLine(key, "None"); }

/* A savetgt.txt line: a configuration line, or with `isid` a persistent
 * login of `initiator`. */
std::string TargetLine(const std::string& key, const std::string& name, const std::string& ip,
                       const std::string& port, const std::string& header = "None", const std::string& isid = "",
                       const std::string& initiator = "iqn.init") {
  return key + "," + name + "," + ip + "," + port + "," + isid + "," + initiator + ",Yes,Yes," + header +
         ",None,None,,,,,Static,Prohibited,Prohibited,Prohibited,False\n";
}

std::string StpLine(const std::string& ip) {
  return kKey + "," + ip + ",3260,00-00-00-00-00-00,Yes,Yes,None,None,None,,,,,,Prohibited,Prohibited\n";
}

/* The configuration signature of `serial` as the adapter keeps it. */
void PutSignature(const std::string& serial, std::uint32_t source) {
  std::array<std::uint8_t, 132> record{};
  for (int i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(source >> (8 * i));
  sim::cna::WriteFlashObject(serial, "config-signature", record);
}
std::uint32_t SignatureOf(const std::string& serial) {
  const auto bytes = sim::cna::ReadFlashObject(serial, "config-signature");
  std::uint32_t v = 0;
  for (int i = 3; i >= 0 && bytes.size() >= 4; --i) v = v << 8 | bytes[static_cast<std::size_t>(i)];
  return v;
}

class SavedReplayTest : public IscsiTest {
 protected:
  void SetUp() override {
    IscsiTest::SetUp();
    ::mkdir("/scratch/Corvane", 0700);
    RemoveSavedFiles();
  }
  void TearDown() override {
    IscsiTest::TearDown();
    for (const auto& a : Sim().Adapters()) sim::cna::WriteFlashObject(a.serial, "config-signature", {});
  }
  /* Two adapters (the first of NIC functions only when `nic_only`), each
   * signed as `signatures` says, started over the files as they are. */
  void StartTwo(std::array<std::uint32_t, 2> signatures, bool nic_only = false) {
    std::vector<sim::cna::Adapter> adapters{sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)};
    if (nic_only)
      std::erase_if(adapters[0].functions, [](const sim::cna::Function& f) { return f.kind != sim::cna::Kind::kNic; });
    for (int i = 0; i < 2; ++i) PutSignature(adapters[i].serial, signatures[i]);
    Start(adapters);
  }
  /* The first LogicalHBA of iSCSI function `function` of adapter `vg`. */
  static node* LhbaOf(int vg, int function = 0) {
    node* phba = get_first_instance(Adapter(vg), "iSCSIPhysicalHBA");
    for (int i = 0; phba != nullptr && i < function; ++i) phba = vori_next_instance(phba);
    return get_first_instance(phba, "LogicalHBA");
  }
  static std::string HeaderDigestOf(node* lhba) { return Cached(Group(lhba, "InitiatorLoginOptions"), "HeaderDigest"); }
};

/* An adapter that reports another source than 3 loses its own saved
 * initiator options only; a failed read keeps them; every adapter is
 * stamped 3. */
TEST_F(SavedReplayTest, SignatureDecidesWhoseInitiatorOptionsStay) {
  const struct {
    const char* name;
    std::uint32_t second;
    bool read_fails;
    bool second_kept;
  } kCases[] = {
      {"signed 3", 3, false, true},
      {"signed 5", 5, false, false},
      {"read failing", 5, true, true},
  };
  for (const auto& c : kCases) {
    WriteText(VORI_SAVED_INITIATOR, InitiatorLine(kKey, "CRC32C") + InitiatorLine(kOtherKey, "CRC32C"));
    if (c.read_fails)
      Sim().InjectFault(sim::cna::Fault::CommandStatus(1, 1, 0).Of(kCommon, kGetSignature));
    StartTwo({3, c.second});
    EXPECT_EQ(HeaderDigestOf(LhbaOf(0)), "CRC32C") << c.name;
    EXPECT_EQ(HeaderDigestOf(LhbaOf(1)), c.second_kept ? "CRC32C" : "None") << c.name;
    const std::string text = ReadText(VORI_SAVED_INITIATOR);
    EXPECT_NE(text.find(InitiatorLine(kKey, "CRC32C")), std::string::npos) << c.name;
    EXPECT_EQ(text.find(InitiatorLine(kOtherKey, "CRC32C")) != std::string::npos, c.second_kept) << c.name;
    EXPECT_EQ(text.find(DefaultLine(kOtherKey)) != std::string::npos, !c.second_kept) << c.name;
    for (const auto& a : Sim().Adapters()) EXPECT_EQ(SignatureOf(a.serial), 3u) << c.name << " " << a.serial;
    Sim().ClearFaults();
    Stop();
    RemoveSavedFiles();
  }
}

/* A first adapter of NIC functions only stops nothing: the iSCSI
 * functions of the other adapter are replayed. */
TEST_F(SavedReplayTest, FirstAdapterOfNicFunctionsOnlyStopsNothing) {
  WriteText(VORI_SAVED_INITIATOR, InitiatorLine(kKey, "CRC32C"));
  StartTwo({0, 3}, true);
  node* iscsi_adapter = nullptr;
  for (node* vg = Adapter(0); vg != nullptr && iscsi_adapter == nullptr; vg = vori_next_instance(vg))
    if (get_first_instance(vg, "iSCSIPhysicalHBA") != nullptr) iscsi_adapter = vg;
  ASSERT_NE(iscsi_adapter, nullptr);
  node* lhba = get_first_instance(get_first_instance(iscsi_adapter, "iSCSIPhysicalHBA"), "LogicalHBA");
  EXPECT_EQ(HeaderDigestOf(lhba), "CRC32C");
  EXPECT_EQ(Cached(lhba, "Enabled"), "True");
}

TEST_F(SavedReplayTest, FunctionWithoutLineGetsTheDefaults) {
  StartKeepingFiles([](IscsiFunction&) {});
  EXPECT_EQ(ReadText(VORI_SAVED_INITIATOR), DefaultLine(kKey) + DefaultLine("Vortigen0,iSCSIPhysicalHBA1,LogicalHBA0"));
  node* login = Group(Lhba(), "InitiatorLoginOptions");
  EXPECT_EQ(Cached(login, "HeaderDigest"), "None");
  EXPECT_EQ(Cached(Group(login, "Authentication"), "CHAPParam"), "Prohibited");
}

/* Lines of one target make one Target with a portal each, the later
 * options winning; the replayed function's unusable lines leave the file,
 * another function's stay, and a line that fails the AddTarget check
 * makes nothing but stays. */
TEST_F(SavedReplayTest, TargetLinesAtStart) {
  const std::string kept = TargetLine(kKey, "iqn.target", "10.0.0.5", "3260", "None") +
                           TargetLine(kKey, "iqn.target", "10.0.0.6", "3261", "CRC32C") +
                           TargetLine(kOtherKey, "iqn.other", "10.0.0.7", "0") +
                           TargetLine(kKey, "iqn.wide", "10.0.0.8", "99999");
  WriteText(VORI_SAVED_TARGETS, TargetLine(kKey, "iqn.zero", "10.0.0.9", "0") + kept +
                                    TargetLine(kKey, "iqn.nameless", "", "3260"));
  StartKeepingFiles([](IscsiFunction&) {});
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.target"}));
  node* target = TargetNamed("iqn.target");
  ASSERT_NE(target, nullptr);
  const auto portals = Instances(target, "TargetPortal");
  ASSERT_EQ(portals.size(), 2u);
  EXPECT_EQ(Cached(portals[1], "TargetPortNumber"), "3261");
  EXPECT_EQ(Cached(Group(target, "TargetLoginOptions"), "HeaderDigest"), "CRC32C");
  EXPECT_EQ(Cached(target, "TargetType"), "Static");
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS), kept);
}

/* A saved line whose option text its property does not take is skipped
 * and stays in its file: a target line, a send-target line, the
 * initiator's line (its options keep their defaults). */
TEST_F(SavedReplayTest, LinesWithOptionTextsOutsideTheirListsAreSkipped) {
  std::string kerberos = TargetLine(kKey, "iqn.kerberos", "10.0.0.5", "3260");
  kerberos.replace(kerberos.find(",None,None,None,"), 16, ",None,None,Kerberos,");
  const std::string targets = kerberos + TargetLine(kKey, "iqn.good", "10.0.0.6", "3260");
  std::string sometimes = StpLine("10.0.0.7");
  sometimes.replace(sometimes.find(",Prohibited,Prohibited"), 22, ",Sometimes,Prohibited");
  const std::string portals = sometimes + StpLine("10.0.0.8");
  const std::string initiator = kKey + ",Yes,Yes,CRC32C,None,None,,,,,Sometimes,Prohibited,Prohibited\n";
  WriteText(VORI_SAVED_TARGETS, targets);
  WriteText(VORI_SAVED_SEND_TARGETS, portals);
  WriteText(VORI_SAVED_INITIATOR, initiator);
  PutSignature(sim::cna::MakeAdapter(0).serial, 3); /* the initiator's file is this adapter's */
  StartKeepingFiles([](IscsiFunction&) {});
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.good"}));
  const auto stps = Instances(Group(Lhba(), "Discovery"), "SendTargetPortal");
  ASSERT_EQ(stps.size(), 1u);
  EXPECT_EQ(Cached(stps[0], "IPAddress"), "10.0.0.8");
  EXPECT_EQ(HeaderDigestOf(Lhba()), "None");
  EXPECT_EQ(Cached(Group(Group(Lhba(), "InitiatorLoginOptions"), "Authentication"), "CHAPParam"), "Prohibited");
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS), targets);
  EXPECT_EQ(ReadText(VORI_SAVED_SEND_TARGETS), portals);
  EXPECT_EQ(ReadText(VORI_SAVED_INITIATOR).substr(0, initiator.size()), initiator);

  /* A refresh of the available targets skips the line as well. */
  ASSERT_EQ(vori_delete_with_handles(TargetNamed("iqn.good")), 0);
  ASSERT_EQ(add_target_from_file(Lhba()), 0);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.good"}));
}

/* The 129th send-target line stops the replay and stays; an IPv6 portal's
 * creation record holds its whole address. */
TEST_F(SavedReplayTest, SendTargetLinesAtStart) {
  std::string text;
  for (int i = 0; i < 129; ++i) text += StpLine("10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1));
  WriteText(VORI_SAVED_SEND_TARGETS, text);
  StartKeepingFiles([](IscsiFunction&) {});
  EXPECT_EQ(Instances(Group(Lhba(), "Discovery"), "SendTargetPortal").size(), 128u);
  EXPECT_EQ(ReadText(VORI_SAVED_SEND_TARGETS), text);

  Stop();
  const std::string v6 = "FE80:0000:0000:0000:0202:B3FF:FE1E:8329";
  WriteText(VORI_SAVED_SEND_TARGETS, StpLine(v6));
  StartKeepingFiles([](IscsiFunction&) {}, 5);
  const auto portals = Instances(Group(Lhba(), "Discovery"), "SendTargetPortal");
  ASSERT_EQ(portals.size(), 1u);
  EXPECT_EQ(Cached(portals[0], "IPAddress"), v6);
  EXPECT_STREQ(portals[0]->u.grp->persistency_info.params[0], v6.c_str());
}

/* The tree's targets and portals follow savetgt.txt. */
TEST_F(SavedReplayTest, SyncDropsWhatNoLineHolds) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, "iqn.first", {Portal(5), Portal(6)}));
    fw.targets.push_back(Target(2, "iqn.second", {Portal(7)}));
  });
  WriteText(VORI_SAVED_TARGETS, TargetLine(kKey, "iqn.first", "10.0.0.5", "3260"));
  EXPECT_EQ(VORI_sync_targets_with_file(Lhba()), 0);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.first"}));
  const auto portals = Instances(TargetNamed("iqn.first"), "TargetPortal");
  ASSERT_EQ(portals.size(), 1u);
  EXPECT_EQ(Cached(portals[0], "TargetIPAddress"), "10.0.0.5");

  std::remove(VORI_SAVED_TARGETS);
  EXPECT_EQ(VORI_sync_targets_with_file(Lhba()), 0) << "no file changes nothing";
  EXPECT_EQ(TargetNames().size(), 1u);
}

class RefreshFromFileTest : public SavedReplayTest {
 protected:
  void TearDown() override {
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
    SavedReplayTest::TearDown();
  }
  void StartReachable() {
    StartWith([](IscsiFunction& fw) {
      IscsiReachableTarget t;
      t.name = "iqn.new";
      t.portals = {Portal(5)};
      fw.reachable.push_back(t);
    });
    WriteText(VORI_SAVED_INITIATOR, DefaultLine(kKey));
    Sim().ClearJournal();
  }
};

/* A new target's first line with a qualifier logs in with the line's
 * initiator name (a target without sessions takes the smallest free
 * qualifier, as every login does); a second line of the target only adds
 * its portal. */
TEST_F(RefreshFromFileTest, NewTargetLogsInWithItsSavedQualifier) {
  StartReachable();
  WriteText(VORI_SAVED_TARGETS, TargetLine(kKey, "iqn.new", "10.0.0.5", "3260", "None", "7", "iqn.1995-05.com.host:x") +
                                    TargetLine(kKey, "iqn.new", "10.0.0.6", "3260", "None", "8"));
  EXPECT_EQ(add_target_from_file(Lhba()), 0);
  node* target = TargetNamed("iqn.new");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Instances(target, "TargetPortal").size(), 2u);
  const auto logins = Commands(kInitiator, kLogin);
  ASSERT_EQ(logins.size(), 1u);
  const auto request = Request(logins[0]);
  namespace lr = sim::cna::login_request;
  EXPECT_EQ(request[lr::kIsidQualifier] | request[lr::kIsidQualifier + 1] << 8, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request[lr::kInitiatorName])), "iqn.1995-05.com.host:x");
}

/* A line whose fields the model would refuse for AddTarget or Login makes
 * no target and no login, and says so in the log. */
TEST_F(RefreshFromFileTest, LinesFailingTheParameterCheckAreSkipped) {
  const struct {
    const char* name;
    std::string line;
  } kCases[] = {
      {"ISID 12x", TargetLine(kKey, "iqn.new", "10.0.0.5", "3260", "None", "12x")},
      {"port 99999", TargetLine(kKey, "iqn.new", "10.0.0.5", "99999", "None", "1")},
      {"port 0", TargetLine(kKey, "iqn.new", "10.0.0.5", "0", "None", "1")},
      {"short name", TargetLine(kKey, "iqn", "10.0.0.5", "3260", "None", "1")},
  };
  StartReachable();
  const std::int32_t level = vori_debug_level, areas = vori_debug_subsystem;
  testing_support::ScopedPaths log{VORI_LOG_PATH};
  vori_debug_level = VORI_LOG_ERROR;
  vori_debug_subsystem = -1;
  for (const auto& c : kCases) {
    vori_close_log();
    std::remove(VORI_LOG_PATH);
    vori_open_log();
    WriteText(VORI_SAVED_TARGETS, c.line);
    EXPECT_EQ(add_target_from_file(Lhba()), 0) << c.name;
    vori_close_log();
    EXPECT_TRUE(TargetNames().empty()) << c.name;
    EXPECT_TRUE(Commands(kInitiator, kLogin).empty()) << c.name;
    EXPECT_NE(ReadText(VORI_LOG_PATH).find("fails the parameter check"), std::string::npos) << c.name;
  }
  vori_debug_level = level;
  vori_debug_subsystem = areas;
  vori_open_log();
}

/* Two processes replaying at once, while both add lines, lose no valid
 * line and leave no unusable one of the function. */
TEST_F(SavedReplayTest, TwoProcessesReplayingAtOnceLoseNoValidLine) {
  StartWith([](IscsiFunction&) {});
  WriteText(VORI_SAVED_TARGETS, TargetLine(kKey, "iqn.target", "10.0.0.5", "3260"));
  constexpr int kRounds = 15;
  EXPECT_TRUE(InChildren(2, [&](int c) {
    int failed = 0;
    for (int i = 0; i < kRounds; ++i) {
      const std::string own = "iqn.c" + std::to_string(c) + "-" + std::to_string(i);
      failed |= vori_saved::RewriteLines(VORI_SAVED_TARGETS, true, [&](std::vector<std::string>& lines) {
        for (const char* port : {"3260", "0"}) {
          std::string line = TargetLine(kKey, own, "10.0.0.5", port);
          line.pop_back();
          lines.push_back(line);
        }
        return vori_saved::Edit::kWrite;
      });
      vori_replay_key key[VORI_REPLAY_KEY_ENTRIES] = {"Vortigen0", "iSCSIPhysicalHBA0", "LogicalHBA0"};
      failed |= VORI_set_target_loginopts_prop(key, Lhba());
    }
    return failed;
  }));
  vori_replay_key key[VORI_REPLAY_KEY_ENTRIES] = {"Vortigen0", "iSCSIPhysicalHBA0", "LogicalHBA0"};
  EXPECT_EQ(VORI_set_target_loginopts_prop(key, Lhba()), 0);
  const std::string text = ReadText(VORI_SAVED_TARGETS);
  EXPECT_NE(text.find(TargetLine(kKey, "iqn.target", "10.0.0.5", "3260")), std::string::npos);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kRounds; ++i)
      EXPECT_NE(text.find(TargetLine(kKey, "iqn.c" + std::to_string(c) + "-" + std::to_string(i), "10.0.0.5", "3260")),
                std::string::npos);
  EXPECT_EQ(text.find(",0,,iqn.init"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 * kRounds);
}

/* A client's attach gives every target without session the default
 * extended time-out. */
TEST_F(SavedReplayTest, ClientAttachRefreshesTheTimeOuts) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, "iqn.first", {Portal(5)})); });
  Put(TargetNamed("iqn.first"), "ETO", "99");
  EXPECT_EQ(VORI_refresh_backend_client_iscsi_targets(), 0);
  EXPECT_EQ(Cached(TargetNamed("iqn.first"), "ETO"), std::to_string(sim::cna::DefaultExtendedTimeout(PortZeroIscsi())));
}

}  // namespace
}  // namespace iscsi_test
