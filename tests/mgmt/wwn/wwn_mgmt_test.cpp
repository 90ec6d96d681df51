/* The WWN manager through its entry points: availability, capability,
 * reads, the polled change and restore, the duplicate checks and the
 * record file. */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "adapter_state.h"
#include "file_text.h"
#include "hba_vendor.h"
#include "mavrik/adapter_locks.h"
#include "wwn_fixture.h"

namespace wwn_test {
namespace {

constexpr uint32_t kVolatile = RM_WWN_CHANGE_VOLATILE, kNonVolatile = RM_WWN_CHANGE_NON_VOLATILE;
constexpr uint32_t kNoCheck = RM_WWN_CHANGE_NO_DUPLICATE_CHECK;
const char* const kDataFile = "/etc/cim/corvane/RMRepository/wwnmgmt.dat";

std::uintmax_t DataFileSize() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(kDataFile, ec);
  return ec ? 0 : size;
}

TEST_F(WwnTest, CapabilityWordFollowsVolatileSupport) {
  const struct {
    unsigned board;
    uint32_t word;
  } cases[] = {{0, 0x100C}, {1, 0x100C}, {kNoVolatile, 0x1004}};
  for (const auto& c : cases) {
    uint32_t word = 0, version = 0;
    EXPECT_EQ(_IntWWNMgmtGetCapability(Port(c.board), &word), RM_STATUS_OK);
    EXPECT_EQ(word, c.word) << "board " << c.board;
    EXPECT_EQ(_IntWWNMgmtAvailable(Port(c.board), &version), RM_STATUS_OK);
    EXPECT_EQ(version, 1u);
  }
  EXPECT_EQ(_IntWWNMgmtAvailable(Port(0), nullptr), RM_STATUS_OK);
  EXPECT_EQ(_IntWWNMgmtGetCapability(Port(0), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  uint32_t word = 0;
  EXPECT_EQ(_IntWWNMgmtGetCapability(Wwn(0x10000000C9999999), &word), RM_STATUS_ERROR_NOT_CORVANE_PORT);
}

TEST_F(WwnTest, ReadsAnswerTheNamesOfEachKind) {
  const HBA_NAME port = Port(0);  // no test changes board 0
  struct Case {
    uint32_t type;
    uint32_t result;
    RM_WWN_STATUS status;
    bool written;
  };
  const Case cases[] = {
      {RM_WWN_READ_VOLATILE, RM_STATUS_OK, RM_WWN_STATUS_NOT_CONFIGURED, false},
      {RM_WWN_READ_NON_VOLATILE, RM_STATUS_OK, RM_WWN_STATUS_IN_USE, true},
      {RM_WWN_READ_FACTORY, RM_STATUS_OK, RM_WWN_STATUS_NONE, true},
      {RM_WWN_READ_CURRENT, RM_STATUS_OK, RM_WWN_STATUS_CURRENT_NON_VOLATILE, true},
      {RM_WWN_READ_CONFIGURED, RM_STATUS_OK, RM_WWN_STATUS_NOT_CONFIGURED, false},
      {7, RM_STATUS_OK, RM_WWN_STATUS_NONE, false},
  };
  for (const auto& c : cases) {
    const HBA_NAME marker = Wwn(0xAAAAAAAAAAAAAAAA);
    HBA_NAME wwpn = marker, wwnn = marker;
    RM_WWN_STATUS status = 77;
    EXPECT_EQ(_IntWWNMgmtRead(port, c.type, &wwpn, &wwnn, &status), c.result) << "type " << c.type;
    EXPECT_EQ(status, c.status) << "type " << c.type;
    if (c.written)
      EXPECT_TRUE(Same(wwpn, port)) << "type " << c.type;
    else
      EXPECT_TRUE(Same(wwpn, marker) && Same(wwnn, marker)) << "type " << c.type;
  }
  HBA_NAME p{}, n{};
  EXPECT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CURRENT, &p, &n, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  RM_WWN_STATUS status = 0;
  EXPECT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CURRENT, nullptr, &n, &status), RM_STATUS_ERROR_NULL_BUFFER);
}

TEST_F(WwnTest, VolatileReadIsRefusedWithoutVolatileSupport) {
  HBA_NAME p{}, n{};
  RM_WWN_STATUS status = 77;
  EXPECT_EQ(_IntWWNMgmtRead(Port(kNoVolatile), RM_WWN_READ_VOLATILE, &p, &n, &status), RM_STATUS_ERROR_WWN_NOT_SUPPORTED);
  EXPECT_EQ(status, RM_WWN_STATUS_NONE);
}

/* A change answers 97 until the worker made it, then its result once; the
 * record file then holds one record per board and the configured names
 * read back with the change's status, but for the volatile names an SLI-4
 * port runs at once: the read of the configured names finds the change
 * active and reports none configured. */
TEST_F(WwnTest, ChangeIsPolledUntilDoneAndAnswersOnce) {
  const struct {
    unsigned board;
    uint32_t kind;
    RM_WWN_STATUS status, configured;
  } cases[] = {{1, kVolatile, RM_WWN_STATUS_VOLATILE_REBOOT, RM_WWN_STATUS_NOT_CONFIGURED},
               {2, kNonVolatile, RM_WWN_STATUS_NON_VOLATILE_REBOOT, RM_WWN_STATUS_NON_VOLATILE_REBOOT}};
  for (const auto& c : cases) {
    const HBA_NAME wwpn = Wwn(0x10000000C9A00000 + c.board), wwnn = Wwn(0x20000000C9A00000 + c.board);
    RM_WWN_STATUS status = 77;
    int polls = 0;
    EXPECT_EQ(PollChange(Port(c.board), wwpn, wwnn, c.kind, &status, &polls), RM_STATUS_OK) << "board " << c.board;
    EXPECT_GT(polls, 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(DataFileSize(), kBoards * 96u);
    EXPECT_NE(_IntWWNMgmtChange(Port(c.board), wwpn, wwnn, c.kind, &status), RM_STATUS_OK) << "the result went once";

    HBA_NAME p{}, n{};
    EXPECT_EQ(_IntWWNMgmtRead(Port(c.board), RM_WWN_READ_CONFIGURED, &p, &n, &status), RM_STATUS_OK);
    EXPECT_EQ(status, c.configured);
    if (c.configured != RM_WWN_STATUS_NOT_CONFIGURED) {
      EXPECT_TRUE(Same(p, wwpn) && Same(n, wwnn));
    }
  }
  struct stat st{};
  ASSERT_EQ(stat(kDataFile, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat("/etc/cim/corvane/RMRepository", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(WwnTest, VolatileChangeWhileOneIsConfiguredIsRefused) {
  RM_WWN_STATUS status = 0;
  ASSERT_EQ(PollChange(Port(3), Wwn(0x10000000C9A03001), Wwn(0x20000000C9A03001), kVolatile, &status), RM_STATUS_OK);
  status = 77;
  EXPECT_EQ(_IntWWNMgmtChange(Port(3), Wwn(0x10000000C9A03002), Wwn(0x20000000C9A03002), kVolatile, &status),
            RM_STATUS_ERROR_WWN_NOT_SUPPORTED);
  EXPECT_EQ(status, RM_WWN_STATUS_NONE);
}

/* The duplicate and format checks, each a refusal with nothing queued. */
TEST_F(WwnTest, ChecksRefuseDuplicateAndMalformedNames) {
  /* Board 5 sees board 4's port on the fabric, as a remote port. */
  ASSERT_TRUE(sim::hbaapi::SeeAsRemotePort(5, 4));
  const HBA_NAME own = Port(4), other = Port(5);
  const HBA_NAME fresh = Wwn(0x20000000C9B00000);
  /* Board 5 hosts a virtual port, and so does board 4 itself. */
  const HBA_NAME virtualOther = Wwn(0x10000000C9B0F005), virtualOwn = Wwn(0x10000000C9B0F004);
  for (const auto& [b, name] : {std::pair{5u, virtualOther}, std::pair{4u, virtualOwn}}) {
    sim::fc::VirtualPort v;
    std::memcpy(v.port_wwn.data(), name.wwn, 8);
    v.node_wwn = sim::fc::WwnFromU64(0x20000000C9B0F000ull + b);
    sim::fc::TheDriver().FindBoard(b)->Area<sim::fc::NpivState>().vports.push_back(v);
  }
  struct Case {
    const char* what;
    HBA_NAME wwpn, wwnn;
    uint32_t type;
    uint32_t result;
    RM_WWN_STATUS status;
  };
  const Case cases[] = {
      {"own name seen through another board", own, fresh, kNonVolatile, RM_STATUS_ERROR_WWN_DUPLICATE,
       RM_WWN_STATUS_DUPLICATE},
      {"another local port's name", other, fresh, kNonVolatile, RM_STATUS_ERROR_WWN_DUPLICATE,
       RM_WWN_STATUS_DUPLICATE},
      {"another board's virtual port", virtualOther, fresh, kVolatile, RM_STATUS_ERROR_WWN_DUPLICATE,
       RM_WWN_STATUS_DUPLICATE},
      {"the port's own virtual port", virtualOwn, fresh, kNonVolatile, RM_STATUS_ERROR_WWN_DUPLICATE,
       RM_WWN_STATUS_DUPLICATE},
      {"port name equals node name", fresh, fresh, kNonVolatile, RM_STATUS_ERROR_WWN_NOT_VALID, RM_WWN_STATUS_NONE},
      {"malformed port name", Wwn(0x4000000000000001), fresh, kNonVolatile, RM_STATUS_ERROR_INVALID_WWN_FORMAT,
       RM_WWN_STATUS_NONE},
      {"malformed, checks skipped", Wwn(0x4000000000000001), fresh, kNonVolatile | kNoCheck,
       RM_STATUS_ERROR_INVALID_WWN_FORMAT, RM_WWN_STATUS_NONE},
      {"equal names, checks skipped", fresh, fresh, kNonVolatile | kNoCheck, RM_STATUS_ERROR_WWN_NOT_VALID,
       RM_WWN_STATUS_NONE},
  };
  for (const auto& c : cases) {
    RM_WWN_STATUS status = 77;
    EXPECT_EQ(PollChange(own, c.wwpn, c.wwnn, c.type, &status), c.result) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  EXPECT_EQ(DataFileSize(), 0u) << "nothing was changed";
  /* Bit 31 skips the duplicate checks only. */
  RM_WWN_STATUS status = 77;
  EXPECT_EQ(PollChange(own, other, fresh, kNonVolatile | kNoCheck, &status), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
}

TEST_F(WwnTest, RestoreRefusalsAndFactoryRestore) {
  const HBA_NAME port = Port(6);
  HBA_NAME factoryP{}, factoryN{};
  RM_WWN_STATUS status = 0;
  ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_FACTORY, &factoryP, &factoryN, &status), RM_STATUS_OK);
  HBA_NAME nvP{}, nvN{};
  ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_NON_VOLATILE, &nvP, &nvN, &status), RM_STATUS_OK);
  struct Case {
    HBA_NAME wwpn, wwnn;
    RM_WWN_STATUS status;
  };
  for (const Case& c : {Case{factoryP, factoryN, RM_WWN_STATUS_FACTORY_RESTORE_VOLATILE},
                        Case{nvP, nvN, RM_WWN_STATUS_NV_RESTORE_VOLATILE}}) {
    status = 0;
    if (Same(c.wwpn, factoryP) && Same(c.wwnn, factoryN) && c.status == RM_WWN_STATUS_NV_RESTORE_VOLATILE) continue;
    EXPECT_EQ(_IntWWNMgmtChange(port, c.wwpn, c.wwnn, kVolatile, &status), RM_STATUS_ERROR_WWN_NOT_SUPPORTED);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(Poll([&] { return _IntWWNMgmtRestore(port, RM_WWN_RESTORE_FACTORY, &status); }), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
  EXPECT_EQ(_IntWWNMgmtRestore(port, 5, &status), RM_STATUS_OK);
  EXPECT_EQ(_IntWWNMgmtRestore(port, RM_WWN_RESTORE_FACTORY, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
}

/* The polls of two different requests on one port each get their own
 * result: a poll is matched to the request by its names and kind. */
TEST_F(WwnTest, TwoRequestsOnOnePortEachGetTheirOwnResult) {
  const HBA_NAME port = Port(7);
  const HBA_NAME a = Wwn(0x10000000C9C00001), aNode = Wwn(0x20000000C9C00001);
  const HBA_NAME b = Wwn(0x10000000C9C00002), bNode = Wwn(0x20000000C9C00002);
  RM_WWN_STATUS statusA = 0, statusB = 0;
  uint32_t resultA = RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS, resultB = RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
  /* Interleaved polls: A's volatile change and B's non-volatile one. */
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((resultA == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS || resultB == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS) &&
         std::chrono::steady_clock::now() < deadline) {
    if (resultA == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS)
      resultA = _IntWWNMgmtChange(port, a, aNode, kVolatile, &statusA);
    if (resultB == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS)
      resultB = _IntWWNMgmtChange(port, b, bNode, kNonVolatile, &statusB);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(resultA, RM_STATUS_OK);
  EXPECT_EQ(statusA, RM_WWN_STATUS_VOLATILE_REBOOT);
  EXPECT_EQ(resultB, RM_STATUS_OK);
  EXPECT_EQ(statusB, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
}

/* A result its caller never collects does not hold the port: a later
 * request on it is carried out and answered. */
TEST_F(WwnTest, AnUncollectedResultGivesWayToANewerRequest) {
  const HBA_NAME port = Port(8);
  const HBA_NAME a = Wwn(0x10000000C9C10001), aNode = Wwn(0x20000000C9C10001);
  const HBA_NAME b = Wwn(0x10000000C9C10002), bNode = Wwn(0x20000000C9C10002);
  RM_WWN_STATUS status = 0;
  /* A is queued at once (no duplicate check), and its caller goes away. */
  ASSERT_EQ(_IntWWNMgmtChange(port, a, aNode, kNonVolatile | kNoCheck, &status), RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS);
  HBA_NAME p{}, n{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Same(p, a) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CONFIGURED, &p, &n, &status), RM_STATUS_OK);
  }
  ASSERT_TRUE(Same(p, a)) << "A was carried out";
  EXPECT_EQ(PollChange(port, b, bNode, kNonVolatile, &status), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
  ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CONFIGURED, &p, &n, &status), RM_STATUS_OK);
  EXPECT_TRUE(Same(p, b) && Same(n, bNode));
}

/* A discovery pass started for a request whose caller went away is not
 * taken by a later request on another port: that request's duplicate check
 * sees the SAN as it is at its own pass. */
TEST_F(WwnTest, AnAbandonedDiscoveryPassIsNotTakenByAnotherRequest) {
  RM_WWN_STATUS status = 0;
  HBA_NAME p{}, n{};
  ASSERT_EQ(_IntWWNMgmtRead(Port(13), RM_WWN_READ_CURRENT, &p, &n, &status), RM_STATUS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the manager has prepared every board
  ASSERT_EQ(_IntWWNMgmtChange(Port(13), Wwn(0x10000000C9C20001), Wwn(0x20000000C9C20001), kNonVolatile, &status),
            RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // A's pass is done; A never polls again
  /* Then a port named as B's new name appears behind board 13. */
  const HBA_NAME taken = Wwn(0x10000000C9C2FFFF);
  auto& remote = sim::fc::TheDriver().FindBoard(13)->remote_ports;
  remote.push_back(remote[0]);
  std::memcpy(remote.back().port_wwn.data(), taken.wwn, 8);
  status = 77;
  EXPECT_EQ(PollChange(Port(14), taken, Wwn(0x20000000C9C20002), kNonVolatile, &status),
            RM_STATUS_ERROR_WWN_DUPLICATE);
  EXPECT_EQ(status, RM_WWN_STATUS_DUPLICATE);
}

/* The library's last stop pauses the workers with a discovery pass or a
 * queued change in hand; the next start's first call hands them back, and
 * each request is still carried out and answered. */
TEST_F(WwnTest, WorkLeftAtTheLastStopIsCarriedOutAfterTheNextStart) {
  const HBA_NAME port = Port(10);
  const struct {
    uint64_t name;
    uint32_t type;
  } cases[] = {{0x10000000C9C30001, kNonVolatile}, {0x10000000C9C30002, kNonVolatile | kNoCheck}};
  for (const auto& c : cases) {
    const HBA_NAME wwpn = Wwn(c.name), wwnn = Wwn(c.name + 0x1000000000000000);
    RM_WWN_STATUS status = 0;
    ASSERT_EQ(_IntWWNMgmtChange(port, wwpn, wwnn, c.type, &status), RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS);
    ASSERT_EQ(LRM_ExitLib(), RM_STATUS_OK);
    ASSERT_EQ(LRM_InitLib(), RM_STATUS_OK);
    status = 77;
    EXPECT_EQ(PollChange(port, wwpn, wwnn, c.type, &status), RM_STATUS_OK) << std::hex << c.name;
    EXPECT_EQ(status, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
    HBA_NAME p{}, n{};
    ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CONFIGURED, &p, &n, &status), RM_STATUS_OK);
    EXPECT_TRUE(Same(p, wwpn) && Same(n, wwnn));
  }
}

/* Each WWN call on a port by one name: availability, capability and a
 * read of the current names; the read's names and status are handed back. */
struct Answers {
  uint32_t available, capability, read;
  HBA_NAME wwpn, wwnn;
  RM_WWN_STATUS status;
};
Answers AskByName(HBA_NAME name) {
  Answers a{};
  uint32_t version = 0, word = 0;
  a.available = _IntWWNMgmtAvailable(name, &version);
  a.capability = _IntWWNMgmtGetCapability(name, &word);
  a.status = 77;
  a.read = _IntWWNMgmtRead(name, RM_WWN_READ_CURRENT, &a.wwpn, &a.wwnn, &a.status);
  return a;
}

HBA_NAME RunningName(unsigned board) { return api_test::NameOf(*sim::fc::TheDriver().BoardCopy(board)); }

/* Asked by `name`, the port answers every WWN call, and its current names
 * are the volatile `wwpn` and `wwnn`. */
void ExpectVolatileNamesByName(HBA_NAME name, HBA_NAME wwpn, HBA_NAME wwnn) {
  const Answers a = AskByName(name);
  EXPECT_EQ(a.available, RM_STATUS_OK);
  EXPECT_EQ(a.capability, RM_STATUS_OK);
  EXPECT_EQ(a.read, RM_STATUS_OK);
  EXPECT_TRUE(Same(a.wwpn, wwpn) && Same(a.wwnn, wwnn));
  EXPECT_EQ(a.status, RM_WWN_STATUS_CURRENT_VOLATILE);
}

/* A non-volatile restore asked by the running name `asked`: it runs the
 * stored names at once, so its result is collected (by `poll`, the
 * fixture's) by `collected`, the name the board map keeps. The board then
 * runs `stored` and answers its stored names by it. */
using Poller = uint32_t (*)(const std::function<uint32_t()>&, int*);
void ExpectRestoreRunsTheStoredNames(Poller poll, unsigned board, HBA_NAME asked, HBA_NAME collected, HBA_NAME stored,
                                     HBA_NAME storedNode) {
  RM_WWN_STATUS status = 77;
  EXPECT_EQ(_IntWWNMgmtRestore(asked, RM_WWN_RESTORE_NON_VOLATILE, &status), RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS);
  const auto restore = [&] { return _IntWWNMgmtRestore(collected, RM_WWN_RESTORE_NON_VOLATILE, &status); };
  EXPECT_EQ(poll(restore, nullptr), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_NON_VOLATILE_REBOOT);
  EXPECT_TRUE(Same(RunningName(board), stored)) << "the volatile names were cleared";
  const Answers restored = AskByName(stored);
  EXPECT_EQ(restored.read, RM_STATUS_OK);
  EXPECT_TRUE(Same(restored.wwpn, stored) && Same(restored.wwnn, storedNode));
  EXPECT_EQ(restored.status, RM_WWN_STATUS_CURRENT_NON_VOLATILE);
}

/* A volatile change on an SLI-4 port runs at once: the manager follows the
 * names the port runs and answers by either name (the library's board map
 * still knows the old one), and a non-volatile restore by the new name
 * takes the port's lock and brings it back to its stored names. */
TEST_F(WwnTest, VolatileNamesThatRunAtOnceKeepThePortManageable) {
  const unsigned board = 12;
  const HBA_NAME old = Port(board), oldNode = api_test::NodeOf(boards_[board]);
  const HBA_NAME wwpn = Wwn(0x10000000C9D00001), wwnn = Wwn(0x20000000C9D00001);
  RM_WWN_STATUS status = 77;
  ASSERT_EQ(PollChange(old, wwpn, wwnn, kVolatile, &status), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_VOLATILE_REBOOT);
  ASSERT_TRUE(Same(RunningName(board), wwpn)) << "an SLI-4 port runs volatile names at once";

  for (const HBA_NAME& name : {old, wwpn}) ExpectVolatileNamesByName(name, wwpn, wwnn);
  /* The board map still keeps the old name. */
  ExpectRestoreRunsTheStoredNames(Poll, board, wwpn, old, old, oldNode);
}

/* A port renamed at once is managed by its running name after a stop and
 * a start: the start takes the board by the name it runs, so its lock is
 * taken by that name and every WWN call answers, the restore too. */
TEST_F(WwnTest, APortRenamedAtOnceIsManageableAfterARestart) {
  const unsigned board = 12;  // shared with the test above: both end on the stored names
  const HBA_NAME old = Port(board), oldNode = api_test::NodeOf(boards_[board]);
  const HBA_NAME wwpn = Wwn(0x10000000C9D00021), wwnn = Wwn(0x20000000C9D00021);
  const HBA_NAME again = Wwn(0x10000000C9D00022), againNode = Wwn(0x20000000C9D00022);
  RM_WWN_STATUS status = 77;
  ASSERT_EQ(PollChange(old, wwpn, wwnn, kVolatile, &status), RM_STATUS_OK);
  ASSERT_TRUE(Same(RunningName(board), wwpn));
  ASSERT_EQ(LRM_ExitLib(), 0u);
  ASSERT_EQ(LRM_InitLib(), 0u);

  ASSERT_EQ(acquireHbaSemaphore(&wwpn), 0u) << "the port's lock by its running name";
  EXPECT_EQ(releaseHbaSemaphore(&wwpn), 0u);
  ExpectVolatileNamesByName(wwpn, wwpn, wwnn);
  status = 77;
  EXPECT_EQ(PollChange(wwpn, again, againNode, kVolatile, &status), RM_STATUS_OK);
  EXPECT_EQ(status, RM_WWN_STATUS_VOLATILE_REBOOT);
  EXPECT_TRUE(Same(RunningName(board), again)) << "a change by the running name reaches the port";
  /* This start's board map keeps the name the port ran at the start. */
  ExpectRestoreRunsTheStoredNames(Poll, board, again, wwpn, old, oldNode);
}

TEST_F(WwnTest, GatesAnswerBeforeTheManager) {
  /* A name the feature model does not know passes the gates. */
  RM_WWN_STATUS status = 77;
  EXPECT_EQ(_IntWWNMgmtRestore(Wwn(0x10000000C9999999), RM_WWN_RESTORE_FACTORY, &status),
            RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(status, 77u);
}

}  // namespace
}  // namespace wwn_test

namespace wwn_test {
namespace {

TEST(WwnDisco, PortTypeTexts) {
  const std::pair<uint32_t, const char*> cases[] = {
      {5, "\"N_Port (Fabric)\""}, {9, "\"E_Port (Fabric Expansion port)\""}, {21, "\"Point to Point\""},
      {0xFFF3, "\"Target WWNN on virtual port\""}, {1, "\"Unknown\""}, {4, "\"Unknown\""}, {22, "\"Unknown\""}};
  for (const auto& [type, text] : cases) {
    CCvnWWNDisco entry;
    entry.m_PortType = type;
    EXPECT_EQ(entry.getPortTypeString(), text) << type;
  }
}

/* A pass lists, per local port, its discovered ports' names with the board
 * they were seen through and their non-zero fabric names (board -1), or
 * the port's own names when it sees none; a discovered port that stays
 * stale after one refresh is left out. Board 12 sees three ports, the
 * others nobody. */
TEST_F(WwnTest, DiscoveryPassListsTheNamesSeenOnTheSan) {
  constexpr unsigned kSeer = 12;
  auto& driver = sim::fc::TheDriver();
  for (unsigned b = 0; b < kBoards; ++b)
    if (b != kSeer) driver.FindBoard(b)->link_up = false;
  auto& remote = driver.FindBoard(kSeer)->remote_ports;
  remote.push_back(remote[1]);
  remote[1].fabric_wwn = sim::fc::WwnFromU64(0x2000000AFAB00001ull);
  remote[2].port_wwn = sim::fc::WwnFromU64(0x2100000000C0FFEEull);
  const auto r = remote;
  /* Board 12's first discovered port answers stale twice: left out. */
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kDiscoveredPortAttributes, 2, kSeer);
  RM_WWN_STATUS status = 0;
  ASSERT_EQ(PollChange(Port(11), Wwn(0x10000000C9A0A000), Wwn(0x20000000C9A0A000), RM_WWN_CHANGE_NON_VOLATILE,
                       &status),
            RM_STATUS_OK);
  const std::vector<CCvnWWNDisco> seen = TheWWNMgmt().DiscoveredPorts();
  auto toName = [](const sim::fc::Wwn& w) {
    HBA_NAME n;
    std::memcpy(n.wwn, w.data(), 8);
    return n;
  };
  struct Expected {
    HBA_NAME name;
    uint32_t isPortName;
    int32_t board;
  };
  std::vector<Expected> expected;
  for (unsigned b = 0; b < kBoards; ++b) {
    const auto board = static_cast<int32_t>(b);
    if (b != kSeer) {
      expected.insert(expected.end(), {{Port(b), 1, board}, {toName(boards_[b].node_wwn), 0, board}});
      continue;
    }
    expected.insert(expected.end(), {{toName(r[1].port_wwn), 1, board},
                                     {toName(r[1].node_wwn), 0, board},
                                     {toName(r[1].fabric_wwn), 0, -1},
                                     {toName(r[2].port_wwn), 1, board},
                                     {toName(r[2].node_wwn), 0, board}});
  }
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(Same(seen[i].m_WWN, expected[i].name)) << i;
    EXPECT_EQ(seen[i].m_bIsPortName, expected[i].isPortName) << i;
    EXPECT_EQ(seen[i].m_nBoard, expected[i].board) << i;
  }
}

}  // namespace
}  // namespace wwn_test
