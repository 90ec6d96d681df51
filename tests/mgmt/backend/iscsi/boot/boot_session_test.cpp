/* The boot properties against the simulated firmware: a session's
 * iSCSIBoot (the firmware's boot flag and, on generation 5, the flash
 * region's boot record), the function's iSCSIBIOSEnable and the guard
 * that finds a boot session before the initiator's addresses change. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/saved/saved_files.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using vori_iscsi::Put;

constexpr const char* kName = "iqn.2001-04.com.example:boot";
constexpr std::uint8_t kGetSession = 14, kSetBootTarget = 53;
constexpr std::uint8_t kCommon = 1, kGetBootConfig = 66, kSetBootConfig = 67;
constexpr std::uint32_t kBootFlag = 0x100;
/* A flag the firmware keeps beside the boot flag. */
constexpr std::uint32_t kOtherFlag = 0x1;

/* The boot-flag commands the journal holds. */
std::size_t FlagCommands() {
  std::size_t n = 0;
  // Each match adds 1. The count covers the journal since it was last cleared, which StartSessions
  // does at its end.
  for (auto& e : Mailboxes()) n += e.MailboxHeader()[0] == kSetBootTarget && e.MailboxHeader()[1] == kInitiator;
  return n;
}

/* The boot records (type 3) of the flash region `object` of adapter 0. */
int BootRecords(const std::string& object) {
  const auto r = Sim().ReadFlash(0, object);
  int n = 0;
  // Records start after a 16-byte header: one type byte, a two-byte length with the low byte
  // first, then the data. In the region used below, the record 9, 1, 0, 0xEE at 16 has length 1,
  // so the walk steps 4 bytes to the end and counts none. An empty region gives 0.
  for (std::size_t at = 16; at + 3 <= r.size(); at += 3 + (r[at + 1] | r[at + 2] << 8)) n += r[at] == 3;
  return n;
}

/* The flash region's record calls, counted; the boot flag stays the real
 * call. `flag_commands` is the number of boot-flag commands sent when the
 * record call came. */
struct RecordCalls {
  // The library takes plain function pointers, so the counters have to be static; SetUp resets
  // them for each test.
  static inline int added = 0, deleted = 0, answer = 0;
  static inline std::size_t flag_commands = 0;
  static inline std::uint32_t deleted_handle = 0;
  static int Add(std::int32_t, std::uint32_t, std::uint32_t, node*) {
    ++added;
    // Noted at the moment of the call, so a test can tell that the flag command went out before
    // the record call.
    flag_commands = FlagCommands();
    return answer;
  }
  static int Delete(std::int32_t, std::uint32_t, std::uint32_t, const MGMT_SESSION_INFO* session) {
    ++deleted;
    flag_commands = FlagCommands();
    deleted_handle = session != nullptr ? session->session_handle : 0;
    return answer;
  }
};

class BootSessionTest : public IscsiTest {
 protected:
  void SetUp() override {
    IscsiTest::SetUp();
    RecordCalls::added = RecordCalls::deleted = RecordCalls::answer = 0;
    RecordCalls::flag_commands = 0;
    RecordCalls::deleted_handle = 0;
    // The null first entry leaves the boot flag with the real call. The set that was in place
    // before is returned and kept for TearDown, or for tests that want the real record calls.
    saved_calls_ = vori_set_boot_target_calls({nullptr, RecordCalls::Add, RecordCalls::Delete});
  }
  void TearDown() override {
    vori_set_boot_target_calls(saved_calls_);
    IscsiTest::TearDown();
  }
  /* A target with sessions of the given flag words (handles 0x10, 0x11, ...). */
  void StartSessions(std::vector<std::uint32_t> flags, int generation = 3) {
    // Starts the model again each time, so node pointers from an earlier call must be fetched
    // anew. An empty list gives a target without sessions.
    StartWith(
        [&](IscsiFunction& fw) {
          fw.targets.push_back(Target(1, kName, {Portal(5)}));
          for (std::size_t i = 0; i < flags.size(); ++i) {
            IscsiSession s = Session(static_cast<std::uint32_t>(0x10 + i), kName);
            s.flags = flags[i];
            fw.sessions.push_back(s);
          }
        },
        generation);
    // Drops the commands of the start itself, so the tests count only their own.
    Sim().ClearJournal();
  }
  static std::vector<node*> Sessions() { return Instances(TargetNamed(kName), "Session"); }
  static node* Function0() { return Lhba()->parent; }
  // Reads the simulated firmware directly, whereas Cached gives what the node tree holds.
  std::uint32_t FirmwareFlags(std::size_t i) { return Fw().sessions.at(i).flags; }
  static std::array<std::uint8_t, 8>& BootConfig() {
    return Sim().FindAdapter(0)->flow_boot.functions[PortZeroIscsi().function].boot_config;
  }

  vori_boot_target_calls saved_calls_{};
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST_F(BootSessionTest, ReadGivesTheFirmwaresFlag) {
  StartSessions({kBootFlag | kOtherFlag, kOtherFlag});
  ASSERT_EQ(Sessions().size(), 2u);
  // The stored text is made wrong on purpose: the True read next can come only from the firmware,
  // and it replaces the stored value.
  Put(Sessions()[0], "iSCSIBoot", "False");
  EXPECT_EQ(Got(Sessions()[0], "iSCSIBoot"), "True");
  EXPECT_EQ(Cached(Sessions()[0], "iSCSIBoot"), "True");
  EXPECT_EQ(Got(Sessions()[1], "iSCSIBoot"), "False");
  EXPECT_TRUE(Commands(kInitiator, kSetBootTarget).empty());
}

TEST_F(BootSessionTest, StoredTextSendsNothing) {
  StartSessions({kBootFlag});
  Put(Sessions()[0], "iSCSIBoot", "True");
  // The new value is compared with the stored text without regard to case, and a match ends the
  // write before even the session is read.
  EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "true"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Mailboxes().empty());
  EXPECT_EQ(RecordCalls::added + RecordCalls::deleted, 0);
}

/* The cached flag follows a write: logout then knows the open boot session. */
TEST_F(BootSessionTest, AFreshBootSessionIsNotLoggedOut) {
  StartSessions({0});
  ASSERT_EQ(Set(Sessions()[0], "iSCSIBoot", "True"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Act(TargetNamed(kName), "Logout", {"0"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_LOGOUT);
  EXPECT_TRUE(Commands(kInitiator, 24).empty());
  EXPECT_EQ(FirmwareFlags(0), kBootFlag);
}

TEST_F(BootSessionTest, FirmwaresValueSendsNoFlagButFollowsTheRecordOnGenerationFive) {
  for (const int generation : {5, 3}) {
    SCOPED_TRACE(generation);
    StartSessions({kBootFlag}, generation);
    RecordCalls::added = 0;
    // A stored value that differs from the one written gets past the text comparison, so the write
    // goes on to the firmware's own flag, which is already set.
    Put(Sessions()[0], "iSCSIBoot", "False");
    EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "True"), VORI_STATUS_SUCCESS);
    EXPECT_TRUE(Commands(kInitiator, kSetBootTarget).empty());
    // On generation 5 the record is written even when the flag needs no change; the retry after a
    // failed mark depends on this.
    EXPECT_EQ(RecordCalls::added, generation == 5 ? 1 : 0);
    EXPECT_EQ(Cached(Sessions()[0], "iSCSIBoot"), "True");
  }
}

TEST_F(BootSessionTest, WriteSendsTheFlagThenTheRecordOnGenerationFiveOnly) {
  const struct {
    int generation;
    // The flag word is read, changed in the boot bit and sent back whole: 0x1 becomes 0x101 for
    // True, and 0x101 becomes 0x1 for False.
    std::uint32_t before;
    const char* value;
    std::uint32_t sent;
  } kCases[] = {
      {5, kOtherFlag, "True", kOtherFlag | kBootFlag}, {2, kOtherFlag, "True", kOtherFlag | kBootFlag},
      {3, 0, "True", kBootFlag},                       {4, 0, "True", kBootFlag},
      {6, 0, "True", kBootFlag},                       {5, kOtherFlag | kBootFlag, "False", kOtherFlag},
      {4, kBootFlag, "False", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.generation) + " " + c.value);
    StartSessions({c.before}, c.generation);
    // The loop runs several cases in one test, so the counters that SetUp cleared must be cleared
    // again here.
    RecordCalls::added = RecordCalls::deleted = 0;
    RecordCalls::flag_commands = 0;
    node* session = Sessions()[0];
    EXPECT_EQ(Set(session, "iSCSIBoot", c.value), VORI_STATUS_SUCCESS);
    const auto sent = Commands(kInitiator, kSetBootTarget);
    ASSERT_EQ(sent.size(), 1u);
    const auto r = Request(sent[0]);
    ASSERT_GE(r.size(), 528u);
    // The request starts with the session handle, then the flag word, then 520 bytes that must be
    // zero. The cast keeps a top byte of 0x80 or more from overflowing a signed int in the shift.
    EXPECT_EQ(r[0] | r[1] << 8 | r[2] << 16 | static_cast<std::uint32_t>(r[3]) << 24, 0x10u);
    EXPECT_EQ(r[4] | r[5] << 8 | r[6] << 16 | static_cast<std::uint32_t>(r[7]) << 24, c.sent);
    EXPECT_TRUE(std::all_of(r.begin() + 8, r.begin() + 528, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(FirmwareFlags(0), c.sent);
    EXPECT_EQ(Cached(session, "iSCSIBoot"), c.value);
    const bool adds = c.generation == 5 && std::string(c.value) == "True";
    const bool deletes = c.generation == 5 && std::string(c.value) == "False";
    EXPECT_EQ(RecordCalls::added, adds ? 1 : 0);
    EXPECT_EQ(RecordCalls::deleted, deletes ? 1 : 0);
    if (adds || deletes) {
      EXPECT_EQ(RecordCalls::flag_commands, 1u) << "the record follows the flag";
    }
    if (deletes) {
      // Only the delete call is given the session, so the handle can be checked there alone.
      EXPECT_EQ(RecordCalls::deleted_handle, 0x10u);
    }
  }
}

/* With the real record calls: the flash region's boot record follows the
 * flag on a generation-5 adapter. */
TEST_F(BootSessionTest, GenerationFiveKeepsTheFlashBootRecord) {
  // Puts back the calls that SetUp replaced; TearDown setting them once more changes nothing.
  vori_set_boot_target_calls(saved_calls_);
  StartSessions({0}, 5);
  const std::string object = "/iscsidata/Port" + std::to_string(Port()) + "/Instance0/Region3";
  /* A header (signature, length 4, ids, flags) and one record of another type. */
  const std::vector<std::uint8_t> region{0xA5, 0xA5, 0x5A, 0x5A, 4, 0, 0, 0, 1, 2, 3, 0, 0, 0, 1, 0, 9, 1, 0, 0xEE};
  ASSERT_TRUE(Sim().WriteFlash(0, object, region));
  auto boot_records = [&] { return BootRecords(object); };
  EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "True"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(boot_records(), 1);
  EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "False"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(boot_records(), 0);
  EXPECT_EQ(FirmwareFlags(0), 0u);
  Sim().WriteFlash(0, object, {});
}

/* A boot mark whose flash step failed (the region unusable, the firmware's
 * flag set) is repaired by the same mark once the region is sound again. */
TEST_F(BootSessionTest, GenerationFiveRetryWritesTheBootRecordAFailedMarkLeftOut) {
  vori_set_boot_target_calls(saved_calls_);
  StartSessions({0}, 5);
  const std::string object = "/iscsidata/Port" + std::to_string(Port()) + "/Instance0/Region3";
  const std::vector<std::uint8_t> sound{0xA5, 0xA5, 0x5A, 0x5A, 4, 0, 0, 0, 1, 2, 3, 0, 0, 0, 1, 0, 9, 1, 0, 0xEE};
  std::vector<std::uint8_t> damaged = sound;
  damaged[4] = 0;  // a header that says the region holds nothing
  ASSERT_TRUE(Sim().WriteFlash(0, object, damaged));
  // The flag is sent before the record is written, so the write fails with the firmware's flag
  // already set.
  EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "True"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ADD_BOOT_TLV_FAILED);
  EXPECT_EQ(FirmwareFlags(0), kBootFlag);

  ASSERT_TRUE(Sim().WriteFlash(0, object, sound));
  // The failed write must not have left True as the stored text, or this one would stop there. It
  // finds the flag set, sends no second flag command and goes straight to the record.
  EXPECT_EQ(Set(Sessions()[0], "iSCSIBoot", "True"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(BootRecords(object), 1);
  EXPECT_TRUE(Commands(kInitiator, kSetBootTarget).size() == 1) << "the flag was set once";
  Sim().WriteFlash(0, object, {});
}

TEST_F(BootSessionTest, FailuresNameTheirStep) {
  const struct {
    int generation;
    std::uint32_t before;
    const char* value;
    std::uint8_t failing;     /* opcode made to fail, 0 none */
    int record_answer;
    VORI_status_t status;
    std::uint32_t flags_after;
  } kCases[] = {
      {3, 0, "True", kSetBootTarget, 0, VORI_STATUS_SET_BOOT_TARGET, 0},
      {3, 0, "True", kGetSession, 0, VORI_STATUS_GET_SESSION_FAILED, 0},
      /* The flag stays changed when the record fails. */
      {5, 0, "True", 0, 1, VORI_STATUS_ADD_BOOT_TLV_FAILED, kBootFlag},
      {5, kBootFlag, "False", 0, 1, VORI_STATUS_DELETE_BOOT_TLV_FAILED, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    StartSessions({c.before}, c.generation);
    RecordCalls::answer = c.record_answer;
    node* session = Sessions()[0];
    // Stores the opposite value, so the write is not ended by the text comparison and reaches the
    // step that fails.
    Put(session, "iSCSIBoot", std::string(c.value) == "True" ? "False" : "True");
    if (c.failing != 0) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kInitiator, c.failing));
    vori_reset_last_status();
    EXPECT_EQ(Set(session, "iSCSIBoot", c.value), VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), c.status);
    EXPECT_EQ(FirmwareFlags(0), c.flags_after);
    // Clears a fault that no command used up, which would otherwise hit the next case's start.
    Sim().ClearFaults();
  }
}

TEST_F(BootSessionTest, NoHandleDataFailsWithoutStatus) {
  StartSessions({0});
  node* session = Sessions()[0];
  // Differs from the False written below, so that write gets as far as needing the handle.
  Put(session, "iSCSIBoot", "True");
  void* const handle = session->u.grp->handle;
  session->u.grp->handle = nullptr;
  vori_reset_last_status();
  std::string value;
  EXPECT_EQ(Get(session, "iSCSIBoot", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(Set(session, "iSCSIBoot", "False"), VORI_STATUS_FAILURE);
  // Put back before the checks, so the node has its own handle again when the tree is torn down.
  session->u.grp->handle = handle;
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kInitiator, kGetSession).empty());
  EXPECT_TRUE(Commands(kInitiator, kSetBootTarget).empty());
}

TEST_F(BootSessionTest, BiosSwitchReadsAndWritesBootStatusOnly) {
  StartSessions({});
  node* function = Function0();
  // Byte 0 is the boot status. The other seven get distinct values, so a write that lost or moved
  // one of them would show.
  BootConfig() = {0, 7, 8, 9, 0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(Got(function, "iSCSIBIOSEnable"), "No");
  const struct {
    const char* value;
    std::uint8_t boot_status;
  } kCases[] = {{"yes", 1}, {"No", 0}, {"YES", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    Sim().ClearJournal();
    EXPECT_EQ(Set(function, "iSCSIBIOSEnable", c.value), VORI_STATUS_SUCCESS);
    const auto sent = Commands(kCommon, kSetBootConfig);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<std::uint8_t> expected{c.boot_status, 7, 8, 9, 0xAA, 0xBB, 0xCC, 0xDD};
    const auto r = Request(sent[0]);
    ASSERT_GE(r.size(), expected.size());
    // All eight bytes are sent, so the write must first read the current ones and change byte 0
    // alone.
    EXPECT_EQ(std::vector<std::uint8_t>(r.begin(), r.begin() + 8), expected);
    EXPECT_EQ(Got(function, "iSCSIBIOSEnable"), c.boot_status == 1 ? "Yes" : "No");
  }
}

TEST_F(BootSessionTest, BiosSwitchFailures) {
  StartSessions({});
  node* function = Function0();
  const struct {
    std::uint8_t failing;
    bool write;
    VORI_status_t status;
  } kCases[] = {{kGetBootConfig, false, VORI_STATUS_GET_BOOT_CONFIG},
                {kGetBootConfig, true, VORI_STATUS_GET_BOOT_CONFIG},
                {kSetBootConfig, true, VORI_STATUS_SET_BOOT_CONFIG}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    // A copy, not a reference, so the check below compares the configuration with its state before
    // the failure.
    const auto before = BootConfig();
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, c.failing));
    vori_reset_last_status();
    std::string value;
    // A write also fails with VORI_STATUS_GET_BOOT_CONFIG when the read fails, since it needs the
    // current bytes first.
    EXPECT_EQ(c.write ? Set(function, "iSCSIBIOSEnable", "No") : Get(function, "iSCSIBIOSEnable", &value),
              VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), c.status);
    EXPECT_EQ(BootConfig(), before);
    Sim().ClearFaults();
  }
}

TEST_F(BootSessionTest, GuardFindsABootSession) {
  const struct {
    std::vector<std::uint32_t> flags;
    bool fail_first_read;
    int answer;
  } kCases[] = {
      {{0, kBootFlag}, false, 1},
      {{0, kOtherFlag}, false, 0},
      {{}, false, 0},
      /* A session whose flag cannot be read is passed over. */
      {{kBootFlag, 0}, true, 0},
      {{0, kBootFlag}, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.flags.size() << " sessions, answer " << c.answer);
    StartSessions(c.flags);
    // The stored values all say False, so the guard can find the boot session only by reading the
    // firmware.
    for (node* s : Sessions()) Put(s, "iSCSIBoot", "False");
    // The fault hits the first session read alone. With {kBootFlag, 0} the one boot session is
    // therefore passed over and the answer is 0; with {0, kBootFlag} the second read still finds
    // it.
    if (c.fail_first_read) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kInitiator, kGetSession));
    vori_reset_last_status();
    EXPECT_EQ(check_for_boot_session(Function0(), 0), c.answer);
    if (c.answer == 1) {
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_BOOT_SESSION_PRESENT);
    }
    EXPECT_TRUE(Commands(kInitiator, kSetBootTarget).empty());
    Sim().ClearFaults();
  }
}

TEST_F(BootSessionTest, GuardAllowsAFunctionWithoutLogicalHba) {
  StartSessions({kBootFlag});
  node* function = Function0();
  // The sessions hang below this node. The firmware still has its boot session, but without the
  // node the guard has nothing to walk, answers 0 and sets no status.
  ASSERT_EQ(purge_nodes_within(function, "LogicalHBA"), VORI_STATUS_SUCCESS);
  vori_reset_last_status();
  EXPECT_EQ(check_for_boot_session(function, 0), 0);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
}

TEST_F(BootSessionTest, AddressChangesStopAtABootSession) {
  constexpr std::uint8_t kNetwork = 2, kModifyAddress = 21;
  const struct {
    std::vector<std::uint32_t> flags;
    bool refused;
  } kCases[] = {{{0, kBootFlag}, true}, {{0, kOtherFlag}, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refused ? "boot session" : "no boot session");
    StartSessions(c.flags);
    node* tcpip = Group(Group(Function0(), "Network"), "TCPIPConfiguration");
    ASSERT_NE(tcpip, nullptr);
    // Read before the journal is cleared, so commands this read may send are not counted with
    // those of the action.
    Got(tcpip, "InitiatorIPAddress");
    Sim().ClearJournal();
    vori_reset_last_status();
    const VORI_status_t st = Act(tcpip, "ConfigureIPAddress", {"192.168.10.9", "255.255.255.0"});
    if (c.refused) {
      EXPECT_NE(st, VORI_STATUS_SUCCESS);
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_BOOT_SESSION_PRESENT);
      // The guard runs before the action sends anything, so a refusal leaves the address as it
      // was.
      EXPECT_TRUE(Commands(kNetwork, kModifyAddress).empty()) << "no address change sent";
    } else {
      EXPECT_EQ(st, VORI_STATUS_SUCCESS);
      EXPECT_FALSE(Commands(kNetwork, kModifyAddress).empty());
    }
  }
}

}  // namespace
}  // namespace iscsi_test
