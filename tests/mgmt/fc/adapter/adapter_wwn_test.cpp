/* Adapter names read and changed through the NV-parameter mailbox and the
 * config regions of the simulated boards, and the record kept of them. */
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/board_map.h"
#include "fc/adapter/wwn_record.h"
#include "mavrik/status.h"
#include "fc_fixture.h"
#include "board_wire.h"
#include "nv_params.h"
#include "state_files.h"

namespace fc_test {
namespace {

using Name = std::array<uint8_t, 8>;

// Exercises reading and changing adapter names on simulated SLI-3 and SLI-4 boards, and then the
// CCvnWWN record with its buffer. The fixture gives each test its own state directory and places
// one board in the first slot of the global board map. Tests call the library for board 0 and
// compare the outcome with the names, mailbox images and state codes that the simulated board
// keeps; failures are armed on a mailbox command before the call. The plain record tests work
// without a board, while the FillObject test reads through one.
HBA_NAME ToHba(const Name& n) {
  HBA_NAME h;
  std::memcpy(h.wwn, n.data(), n.size());
  return h;
}

class AdapterWwnTest : public FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    static int serial = 0;
    // The process number and the counter keep the directories of parallel runs and of successive
    // tests apart, so names stored by one test are not found by the next.
    stateDir_ = "/tmp/wwn-state-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::filesystem::create_directories(stateDir_);
    setenv(sim::state::kDirEnv, stateDir_.c_str(), 1);
  }
  void TearDown() override { unsetenv(sim::state::kDirEnv); }
  SavedBoardMapHead savedMap_;

  // Device and family are separate arguments, so a test can pair an SLI-4 device with the family
  // 0xF100, as the non-volatile tests do.
  static sim::fc::Board& UseFamily(uint16_t device, uint32_t sli, uint32_t family) {
    sim::fc::Board& board = UseBoard(device, sli);
    std::memset(&_gBoardNumberMap[0], 0, sizeof _gBoardNumberMap[0]);
    _gBoardNumberMap[0].adapter_family = family;
    // The map is global. With a count of 1, board 0 is its only entry.
    _gBoardMapCount = 1;
    return board;
  }
  static std::vector<uint8_t> Commands() {
    std::vector<uint8_t> out;
    // Byte 1 of a mailbox image is the command, so the result lists the commands in the order in
    // which the images were kept.
    for (const auto& image : Images()) out.push_back(image[1]);
    return out;
  }
  // This helper expects success. Tests of a failing read, or of untouched outputs, call
  // ReadAdapterWWN themselves.
  static Name Read(uint32_t mode, Name* wwnn = nullptr) {
    Name p{}, n{};
    EXPECT_EQ(ReadAdapterWWN(0, mode, p.data(), n.data()), 0u);
    if (wwnn) *wwnn = n;
    return p;
  }

  std::string stateDir_;
};

TEST_F(AdapterWwnTest, FactoryNamesFollowTheFamilyAndTheByteOrder) {
  struct Case {
    const char* name;
    uint16_t device;
    uint32_t sli, family, region;
    std::vector<uint8_t> bytes;
    Name wwpn, wwnn;
  };
  // On SLI-3 each four-byte word is stored reversed: 0 0 0 10 and 78 56 34 12 become 10 0 0 0 and
  // 12 34 56 78. The SLI-4 bytes are already in order and only the first is replaced. The node
  // name starts with 0x20 and the port name with 0x10, except in the 0xE100 family, where the port
  // name starts with 0x24.
  const Case cases[] = {
      {"Holvick SLI-3", 0xF100, 3, 0xF100, 16, {0, 0, 0, 0x10, 0x78, 0x56, 0x34, 0x12},
       {0x10, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}, {0x20, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}},
      {"Ferrant SLI-3", 0xE100, 3, 0xE100, 16, {0, 0, 0, 0x10, 0x78, 0x56, 0x34, 0x12},
       {0x24, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}, {0x20, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}},
      {"SLI-4 in order", 0xE200, 4, 0xE200, 32, {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77},
       {0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}, {0x20, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::fc::Board& board = UseFamily(c.device, c.sli, c.family);
    sim::fc::Regions(board).regions[c.region] = c.bytes;
    Name wwnn{};
    EXPECT_EQ(Read(CVN_READ_WWN_DEFAULT, &wwnn), c.wwpn);
    EXPECT_EQ(wwnn, c.wwnn);
  }
}

TEST_F(AdapterWwnTest, Sli3FactoryReadFallsBackToRegion32) {
  sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
  // These words are reversed as well: 33 22 11 10 is read as 10 11 22 33.
  sim::fc::Regions(board).regions[32] = {0x33, 0x22, 0x11, 0x10, 0x77, 0x66, 0x55, 0x44};
  sim::fc::ArmMailboxStatus(board, 0x17, 0xFE);  // the address block read fails
  Name wwnn{};
  EXPECT_EQ(Read(CVN_READ_WWN_DEFAULT, &wwnn), (Name{0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
  EXPECT_EQ(wwnn, (Name{0x20, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));

  // With a count of 2 the failure also hits the read of region 32, which leaves nothing to fall
  // back to.
  sim::fc::ArmMailboxStatus(board, 0x17, 0xFE, 2);
  Name p{0xAA}, n{0xBB};
  EXPECT_NE(ReadAdapterWWN(0, CVN_READ_WWN_DEFAULT, p.data(), n.data()), 0u) << "both reads failed";
  EXPECT_EQ(p[0], 0xAA) << "outputs untouched";
}

TEST_F(AdapterWwnTest, UnknownKindSendsNothingAndUnknownModeLeavesTheOutputs) {
  UseFamily(0xF100, 3, 0xF100);
  EXPECT_EQ(ChangeAdapterWWN(0, HBA_NAME{}, HBA_NAME{}, 2), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_TRUE(Images().empty());
  Name p{0xAA}, n{0xBB};
  // An unknown mode still returns 0, so the status alone does not tell a caller that names were
  // delivered.
  EXPECT_EQ(ReadAdapterWWN(0, 7, p.data(), n.data()), 0u);
  EXPECT_EQ(p[0], 0xAA);
  EXPECT_EQ(n[0], 0xBB);
}

TEST_F(AdapterWwnTest, VolatileChangeWalksOfflineWarmStartAndRestartOnSli3Only) {
  const Name wwpn{0x10, 0, 0, 0, 0xC9, 1, 2, 3}, wwnn{0x20, 0, 0, 0, 0xC9, 1, 2, 3};
  sim::fc::Board& board3 = UseFamily(0xF100, 3, 0xF100);
  ASSERT_EQ(ChangeAdapterWWN(0, ToHba(wwpn), ToHba(wwnn), CVN_WRITE_WWN_VOLATILE), 0u);
  using namespace sim::fc::set_diag;
  // The order matters: the state is queried first, the board goes offline and through a warm
  // start, and coming online is the last step.
  EXPECT_EQ(board3.Area<sim::fc::BoardEnvState>().codes, (std::vector<uint32_t>{kQuery, kDumpOffline, kWarmStart, kOnline}));
  // 0x02 reads the NV parameters, 0x1A restarts the board and 0x32 writes the volatile names. The
  // write must follow the restart.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x02, 0x1A, 0x32}));
  EXPECT_EQ(board3.port_wwn, wwpn) << "the firmware runs on the new names";
  EXPECT_EQ(board3.node_wwn, wwnn);
  EXPECT_EQ(Read(CVN_READ_WWN_VOLATILE), wwpn) << "the read brings the names back in network order";
  // Index 1 is the restart, the second command of the change; the read just above only added
  // images behind it.
  EXPECT_EQ(Images()[1][4] & 1, 1) << "skip_post";

  sim::fc::Board& board4 = UseFamily(0xE200, 4, 0xE200);
  ASSERT_EQ(ChangeAdapterWWN(0, ToHba(wwpn), ToHba(wwnn), CVN_WRITE_WWN_VOLATILE), 0u);
  // An SLI-4 board takes the names without a state change or a restart, so only the NV read and
  // the volatile write are sent.
  EXPECT_TRUE(board4.Area<sim::fc::BoardEnvState>().codes.empty());
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x02, 0x32}));
  EXPECT_EQ(board4.port_wwn, wwpn);
}

TEST_F(AdapterWwnTest, VolatileChangeOnABoardInWarmStartGoesStraightToTheRestart) {
  sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
  // Starting in the warm-start state makes the offline and warm-start codes needless; the query
  // and the return online remain.
  board.Area<sim::fc::BoardEnvState>().state = sim::fc::kBoardWarmStart;
  ASSERT_EQ(ChangeAdapterWWN(0, ToHba({0x10, 1}), ToHba({0x20, 1}), CVN_WRITE_WWN_VOLATILE), 0u);
  using namespace sim::fc::set_diag;
  EXPECT_EQ(board.Area<sim::fc::BoardEnvState>().codes, (std::vector<uint32_t>{kQuery, kOnline}));
}

TEST_F(AdapterWwnTest, RestartThatStaysBusyFailsFiveTimesWithBusyRetry) {
  sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
  // The count of 1000 is far above the 50 tries expected, so the board stays busy throughout.
  sim::fc::ArmMailboxStatus(board, 0x1A, 0xFD, 1000);
  EXPECT_EQ(ChangeAdapterWWN(0, ToHba({0x10, 1}), ToHba({0x20, 1}), CVN_WRITE_WWN_VOLATILE),
            static_cast<uint32_t>(RM_STATUS_ERROR_MAILBOX_BUSY_RETRY));
  size_t restarts = 0;
  // The comparison adds 1 for each restart command and 0 for any other.
  for (uint8_t c : Commands()) restarts += c == 0x1A;
  EXPECT_EQ(restarts, 5u * 10u) << "five attempts of ten tries each";
  EXPECT_EQ(Commands().back(), 0x1A) << "no volatile write after a failed restart";
}

TEST_F(AdapterWwnTest, ARefusedVolatileChangeBringsTheBoardBackOnline) {
  struct Case {
    uint8_t command, completion;
    uint32_t status;  // 0: any failure
  };
  const Case cases[] = {
      {0x1A, 0xFC, RM_STATUS_ERROR_MAILBOX_FAILED},  // the restart refused
      {0x32, 0x01, 0},                                // the volatile write refused
  };
  for (const auto& c : cases) {
    sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
    // The high count keeps the command refused however often it is retried.
    sim::fc::ArmMailboxStatus(board, c.command, c.completion, 1000);
    const uint32_t status = ChangeAdapterWWN(0, ToHba({0x10, 1}), ToHba({0x20, 1}), CVN_WRITE_WWN_VOLATILE);
    if (c.status != 0) {
      EXPECT_EQ(status, c.status) << "command " << int{c.command};
    }
    EXPECT_NE(status, 0u) << "command " << int{c.command};
    using namespace sim::fc::set_diag;
    // Both failures come after the board was taken offline, so the change has to end by bringing
    // it online even though it returns an error.
    EXPECT_EQ(board.Area<sim::fc::BoardEnvState>().codes.back(), kOnline) << "command " << int{c.command};
    EXPECT_EQ(board.Area<sim::fc::BoardEnvState>().state, sim::fc::kBoardOnline) << "command " << int{c.command};
  }
}

TEST_F(AdapterWwnTest, AllZeroVolatileNamesClearWordNineOtherNamesKeepIt) {
  sim::fc::Board& board = UseFamily(0xE200, 4, 0xE200);
  ASSERT_EQ(ChangeAdapterWWN(0, HBA_NAME{}, HBA_NAME{}, CVN_WRITE_WWN_VOLATILE), 0u);
  // The last image is the volatile write. Its word 9 is 0 when both names are all zero, and the
  // default address word when names are given.
  EXPECT_EQ(ImageWord(Images().back(), 9), 0u);
  board.Area<sim::fc::MailboxState>().images.clear();
  ASSERT_EQ(ChangeAdapterWWN(0, ToHba({0x10, 1}), ToHba({0x20, 1}), CVN_WRITE_WWN_VOLATILE), 0u);
  EXPECT_EQ(ImageWord(Images().back(), 9), sim::fc::nv_params::kDefaultAddressWord);
}

TEST_F(AdapterWwnTest, NonVolatileChangeKeepsEveryOtherParameterAndOutlivesTheProcess) {
  const Name wwpn{0x10, 0, 0, 0, 0xC9, 9, 8, 7}, wwnn{0x20, 0, 0, 0, 0xC9, 9, 8, 7};
  for (uint32_t sli : {3u, 4u}) {
    SCOPED_TRACE(sli);
    sim::fc::Board& board = UseFamily(sli == 3 ? 0xF100 : 0xE200, sli, 0xF100);
    // A copy, because the change below alters the board's record.
    const std::vector<uint8_t> before = sim::fc::NvParams(board).record;
    ASSERT_EQ(ChangeAdapterWWN(0, ToHba(wwpn), ToHba(wwnn), CVN_WRITE_WWN_NON_VOLATILE), 0u);
    std::vector<uint8_t> after = sim::fc::NvParams(board).record;
    // Word 9 starts at byte 9 * 4 = 36, directly behind the names.
    EXPECT_EQ(sim::fc::GetU32LE(after, 36), sim::fc::nv_params::kDefaultAddressWord) << "word 9";
    // Bytes 20 to 35 hold the two names. With the old ones put back, any remaining difference lies
    // outside them and fails the comparison.
    std::copy(before.begin() + 20, before.begin() + 36, after.begin() + 20);
    EXPECT_EQ(after, before) << "only the names changed";
    EXPECT_TRUE(board.Area<sim::fc::BoardEnvState>().codes.empty()) << "the board state is left alone";

    // The child inherits the environment and with it the state directory, which is how its new
    // board finds the names stored by the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      /* A second process: a fresh board reads the state directory. */
      UseFamily(sli == 3 ? 0xF100 : 0xE200, sli, 0xF100);
      Name p{}, n{};
      // The child checks with plain conditions, since a failed expectation there would not be
      // counted in the parent. Its verdict travels in the exit code.
      const bool ok = ReadAdapterWWN(0, CVN_READ_WWN_NON_VOLATILE, p.data(), n.data()) == 0 && p == wwpn && n == wwnn;
      // _exit leaves at once, without exit handlers, buffered output or the remaining tests being
      // run a second time in the child.
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST_F(AdapterWwnTest, ARebootedBoardRunsItsNonVolatileNames) {
  const Name wwpn{0x10, 0, 0, 0, 0xC9, 5, 5, 5}, wwnn{0x20, 0, 0, 0, 0xC9, 5, 5, 5};
  const Name other{0x10, 0, 0, 0, 0xC9, 6, 6, 6}, otherNode{0x20, 0, 0, 0, 0xC9, 6, 6, 6};
  for (uint32_t sli : {3u, 4u}) {
    SCOPED_TRACE(sli);
    sim::fc::Board& board = UseFamily(sli == 3 ? 0xF100 : 0xE200, sli, 0xF100);
    // Copied, since the volatile change below replaces the name on the board.
    const sim::fc::Wwn factory = board.port_wwn;
    ASSERT_EQ(ChangeAdapterWWN(0, ToHba(wwpn), ToHba(wwnn), CVN_WRITE_WWN_NON_VOLATILE), 0u);
    EXPECT_EQ(board.port_wwn, factory) << "stored, not yet run";
    // Different volatile names on top of the stored ones show which pair the reboot brings back.
    ASSERT_EQ(ChangeAdapterWWN(0, ToHba(other), ToHba(otherNode), CVN_WRITE_WWN_VOLATILE), 0u);
    sim::fc::TheDriver().Reboot();
    // The board is looked up again after the reboot instead of being read through the earlier
    // reference.
    sim::fc::Board& rebooted = *sim::fc::TheDriver().FindBoard(0);
    EXPECT_EQ(rebooted.port_wwn, wwpn) << "the volatile names are gone, the stored ones run";
    EXPECT_EQ(rebooted.node_wwn, wwnn);
    Name n{};
    EXPECT_EQ(Read(CVN_READ_WWN_VOLATILE, &n), wwpn);
    EXPECT_EQ(n, wwnn);
    EXPECT_EQ(Read(CVN_READ_WWN_NON_VOLATILE), wwpn);
    EXPECT_NE(Read(CVN_READ_WWN_DEFAULT), wwpn) << "the factory address stays";
  }
}

TEST_F(AdapterWwnTest, FreshBoardsKeepTheirOwnNamesAsNonVolatileNames) {
  for (uint32_t sli : {3u, 4u}) {
    SCOPED_TRACE(sli);
    sim::fc::Board& board = UseFamily(sli == 3 ? 0xF100 : 0xE200, sli, 0xF100);
    Name wwnn{};
    // With no change made, both the stored and the running names are the board's own, so a caller
    // gets usable names from either mode.
    EXPECT_EQ(Read(CVN_READ_WWN_NON_VOLATILE, &wwnn), board.port_wwn);
    EXPECT_EQ(wwnn, board.node_wwn);
    EXPECT_EQ(Read(CVN_READ_WWN_VOLATILE, &wwnn), board.port_wwn);
    EXPECT_EQ(wwnn, board.node_wwn);
  }
}

TEST_F(AdapterWwnTest, NvParameterReadersCopyTheRecord) {
  sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
  const std::vector<uint8_t> record = sim::fc::NvParams(board).record;
  std::array<uint8_t, 8> word{};
  // The fill value shows how far the call writes: one word, bytes 4 to 7 of the record, and
  // nothing from index 4 of the output on.
  word.fill(0xEE);
  ASSERT_EQ(ReadNvparms(0, word.data()), 0u);
  EXPECT_TRUE(std::equal(word.begin(), word.begin() + 4, record.begin() + 4));
  EXPECT_EQ(word[4], 0xEE) << "written past the reply";
  std::array<uint8_t, fc::kSli3MailboxBytes> whole{};
  ASSERT_EQ(ReadNvramParams(0, whole.data()), 0u);
  // The first four bytes are left out of the comparison; the rest must match to the end of the
  // record.
  EXPECT_TRUE(std::equal(record.begin() + 4, record.end(), whole.begin() + 4)) << "the whole record comes back";
  EXPECT_EQ(ReadNvramParams(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(AdapterWwnTest, NvReadFailureIsReturnedAndRecorded) {
  sim::fc::Board& board = UseFamily(0xF100, 3, 0xF100);
  sim::fc::ArmMailboxStatus(board, 0x02, 0xFE, 100);
  EXPECT_NE(ChangeAdapterWWN(0, ToHba({0x10, 1}), ToHba({0x20, 1}), CVN_WRITE_WWN_NON_VOLATILE), 0u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x02);
  // The expected list is made as long as the actual one, so any number of read retries passes,
  // while one command other than 0x02 fails.
  EXPECT_EQ(Commands(), std::vector<uint8_t>(Commands().size(), 0x02)) << "nothing written";
}

/* The stored record. */
TEST(WwnRecordTest, DefaultPacksToNinetySixBytesAndRoundTrips) {
  IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
  // The field widths have to be registered in the buffer before a record can be packed into it or
  // unpacked from it.
  ASSERT_TRUE(CCvnWWN::initBuffer(&buffer));
  EXPECT_EQ(buffer.bufferSize(), fc::kWwnRecordBytes);
  CCvnWWN empty;
  ASSERT_TRUE(empty.pack(&buffer));
  // A default record has 0xFF in its first four bytes, where the board number goes, and zeros in
  // the other 92.
  std::vector<uint8_t> expect(96, 0);
  std::fill(expect.begin(), expect.begin() + 4, 0xFF);
  EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + 96), expect);

  CCvnWWN w;
  w.SetAdapterAddress(2, ToHba({0x10, 0, 0, 0x11, 0x22, 0x12, 0x34, 0x56}));
  w.SetPendingConfigFlag(1);
  w.SetOriginalWWNN(ToHba({0x20, 9}));
  w.SetVolatileSupportFlag(1);
  ASSERT_TRUE(w.pack(&buffer));
  // The board number is stored low byte first, and the address follows at byte 4, so its eighth
  // byte lands at index 11.
  EXPECT_EQ(buffer.data()[0], 2);
  EXPECT_EQ(buffer.data()[4], 0x10);
  EXPECT_EQ(buffer.data()[11], 0x56);
  EXPECT_EQ(buffer.data()[84], 1);

  std::stringstream file;
  ASSERT_TRUE(buffer.write(file));
  EXPECT_EQ(file.str().size(), 96u);
  CCvnWWN back;
  // The reboot flag is not among the 96 stored bytes. It is set before unpacking to show that
  // unpacking leaves it alone.
  back.SetRebootFlag(0);
  ASSERT_TRUE(buffer.read(file));
  ASSERT_TRUE(back.unpack(&buffer));
  EXPECT_TRUE(back == w);
  EXPECT_EQ(std::memcmp(back.GetOriginalWWNN(), w.GetOriginalWWNN(), 8), 0);
  EXPECT_EQ(back.GetPendingConfigFlag(), 1u);
  EXPECT_EQ(back.IsVolatileSupported(), 1);
  EXPECT_EQ(back.IsRebootNeeded(), 0) << "fields not stored keep their values";

  // 50 bytes are fewer than the 96 of a record, so the read reports failure.
  std::stringstream shortFile(std::string(50, 'x'));
  EXPECT_FALSE(buffer.read(shortFile));
}

TEST(WwnRecordTest, FieldTableRefusesWhatDoesNotFit) {
  // The first argument limits the number of fields, the second the bytes.
  IOBuffer full(2, 100);
  EXPECT_TRUE(full.addField(4));
  EXPECT_TRUE(full.addField(4));
  EXPECT_FALSE(full.addField(4)) << "the width table is full";
  // The total must stay below the capacity: 8 + 8 = 16 is refused, 8 + 7 = 15 is accepted. The
  // refused field uses up no room, or the 7 would fail too.
  IOBuffer small(25, 16);
  EXPECT_TRUE(small.addField(8));
  EXPECT_FALSE(small.addField(8)) << "the record would reach the capacity";
  EXPECT_TRUE(small.addField(7));
  CCvnWWN w;
  EXPECT_FALSE(w.pack(nullptr));
  // 40 bytes cannot take the 96-byte layout. The failed setup leaves too few fields, so a later
  // unpack is refused as well.
  IOBuffer tiny(25, 40);
  EXPECT_FALSE(CCvnWWN::initBuffer(&tiny));
  EXPECT_FALSE(w.unpack(&tiny)) << "fields that are not there";
}

TEST(WwnRecordTest, ComparisonChecksAndText) {
  CCvnWWN a, b;
  EXPECT_TRUE(a == b);
  a.SetBoardNumber(0);
  b.SetBoardNumber(1);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  // One unusable name is enough to fail the pair: all zeros in the first call, all 0xFF in the
  // second.
  EXPECT_EQ(CCvnWWN::CheckFormat(HBA_NAME{}, ToHba({0x20, 1})), 0);
  EXPECT_EQ(CCvnWWN::CheckFormat(ToHba({0x10, 1}), ToHba({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0);
  EXPECT_EQ(CCvnWWN::CheckFormat(ToHba({0x10, 0, 0, 0x11, 0x22, 0, 0, 1}), ToHba({0x20, 0, 0, 0x11, 0x22, 0, 0, 1})), 1);
  a.SetOriginalWWPN(ToHba({0x10, 5}));
  uint32_t status = 0;
  // Matching the original port name alone counts as a duplicate; the node name passed here was
  // never set in the record. The extra output carries its own code beside the returned status.
  EXPECT_EQ(a.CheckExisting(ToHba({0x10, 5}), ToHba({0x77}), &status),
            static_cast<uint32_t>(RM_STATUS_ERROR_WWN_DUPLICATE));
  EXPECT_EQ(status, 10u);
  const HBA_NAME text = ToHba({0x20, 0, 0, 0x11, 0x22, 0xAB, 0xCD, 0xEF});
  EXPECT_EQ(CCvnWWN::toString(&text), "20:00:00:11:22:ab:cd:ef");
  EXPECT_EQ(CCvnWWN::toString(nullptr), "");
  std::ostringstream dump;
  dump << a;
  // The board line has 17 characters with its line end and the next label 15, together 32.
  EXPECT_EQ(dump.str().substr(0, 32), "Board:         0\nCurrent WWPN:  ");
  EXPECT_NE(dump.str().find("Vol. Support:  false\n"), std::string::npos);
}

TEST_F(AdapterWwnTest, FillObjectKeepsWhatCouldBeReadWhenTheFactoryReadFails) {
  sim::fc::Board& board = UseFamily(0xE200, 4, 0xE200);
  // The first eight bytes end in 7, the value that the last check expects in the non-volatile port
  // name.
  sim::fc::Regions(board).regions[0] = {0x10, 1, 2, 3, 4, 5, 6, 7, 0x20, 1, 2, 3, 4, 5, 6, 7};
  sim::fc::Regions(board).read_statuses.push_back(0xFFF7);  // the factory region read fails
  CCvnWWN w;
  w.SetBoardNumber(0);
  w.SetVolatileSupportFlag(1);
  // A failed factory read does not fail the call. Callers have to look at the validity flags, and
  // the record does not count as initialized while one set of names is absent.
  EXPECT_EQ(w.FillObject(99), 0u);
  EXPECT_EQ(w.IsOriginalValid(), 0);
  EXPECT_EQ(w.IsNonVolatileValid(), 1);
  EXPECT_EQ(w.IsVolatileValid(), 1);
  EXPECT_EQ(w.IsInitialized(), 0);
  EXPECT_EQ(w.GetNVWWPN()->wwn[7], 7);
}

}  // namespace
}  // namespace fc_test
