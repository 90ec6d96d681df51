/* The in-use map, the beacon, the POST and the D_Port start of Fibre
 * Channel ports. */
#include <cstring>

#include "callback_ids.h"
#include "diag/fc/beacon_layout.h"
#include "diag/fc/dport_qualification.h"
#include "driver_status.h"
#include "fc/periphery/periphery_neighbours.h"
#include "fc_diag_fixture.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"
#include "sli_config_commands_state.h"

namespace fc_diag {
namespace {

using namespace std::chrono_literals;
namespace cb = sim::fc::cb;

// Boards from 255 up must behave like mapped ones: one claim per test, no mixing of tests or
// neighbouring boards, and a clear that frees the bit. Test numbers count modulo 32, so two
// numbers 32 apart share one bit.
TEST_F(FcDiag, InUseMapGuardsBoardsPastItAndTakesTestsModulo32) {
  for (uint32_t board : {255u, 256u, 300u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(board);
    EXPECT_TRUE(TryStartTest(board, 1));
    EXPECT_FALSE(TryStartTest(board, 1)) << "the same test a second time";
    EXPECT_EQ(IsSameTestRunning(board, 1), 1);
    EXPECT_EQ(IsSameTestRunning(board, 2), 0);
    // The sum wraps for 0xFFFFFFFF, so that round looks at board 0; for 255 it looks at 256.
    EXPECT_EQ(IsSameTestRunning(board + 1, 1), 0) << "the next board";
    ClearInUse(board, 1);
    EXPECT_EQ(IsSameTestRunning(board, 1), 0);
    // 35 modulo 32 is 3, so the bit set here is seen, cleared and then claimed again under test 3.
    SetInUse(board, 35);
    EXPECT_EQ(IsSameTestRunning(board, 3), 1);
    ClearInUse(board, 3);
    EXPECT_TRUE(TryStartTest(board, 3));
    ClearInUse(board, 3);
  }
  SetInUse(0, 33);
  EXPECT_EQ(IsSameTestRunning(0, 1), 1);
  EXPECT_EQ(IsSameTestRunning(0, 33), 1);
  EXPECT_EQ(IsSameTestRunning(0, 2), 0);
  ClearInUse(0, 1);
  // Test 33 was set and test 1 cleared. Both mean bit 1, so board 0's whole word is back to zero.
  EXPECT_EQ(inUse[0].load(), 0u);
}

TEST_F(FcDiag, BeaconReadTranslatesTheAdapterState) {
  struct Case {
    uint32_t board;
    uint8_t adapter;
    uint8_t state;
  };
  // The adapter's 0 reads as 2, its 1 as 3, and the unknown value 7 as 1. The rows run on an SLI-3
  // and an SLI-4 board because the two ask in different ways but must translate alike.
  for (const Case c : {Case{0, 0, 2}, Case{0, 1, 3}, Case{0, 7, 1}, Case{1, 0, 2}, Case{1, 1, 3}, Case{1, 7, 1}}) {
    SCOPED_TRACE(testing::Message() << "board " << c.board << " adapter " << int(c.adapter));
    DiagState(c.board).beacon = c.adapter;
    uint8_t state = 0;
    EXPECT_EQ(Diag_GetBeaconState(c.board, &state), RM_STATUS_OK);
    EXPECT_EQ(state, c.state);
  }
  // The SLI-4 request names the port in bits 0..5 with bits 6..7 = 01.
  ASSERT_FALSE(DiagState(1).beacon_ports.empty());
  EXPECT_EQ(DiagState(1).beacon_ports.back() & 0xC0, 0x40);
}

TEST_F(FcDiag, BeaconFailuresMapToTheirStatuses) {
  uint8_t state = 0;
  // Mailbox command 0x2A answering status 0x12 on the SLI-3 board is told apart from other
  // failures as not supported.
  sim::fc::ArmMailboxStatus(Board(0), 0x2A, 0x12);
  EXPECT_EQ(Diag_GetBeaconState(0, &state), RM_STATUS_ERROR_NOT_SUPPORTED);
  // The variable started at 0, so the 1 shows that a failed read still writes the caller's state.
  EXPECT_EQ(state, 1);

  // A failing SLI_CONFIG status makes libvrk's plain road answer 2: status
  // 1, the state still read from the reply.
  sim::fc::SetMailboxHandler(Board(1), 0x9B, [](sim::fc::MailboxCall& m) -> uint16_t {
    // The reply starts at byte 24 of the image and its byte 16 holds the state. The 1 stored here
    // must come back as 3 although the call fails.
    m.image[24 + 16] = 1;
    return 0x05;
  });
  EXPECT_EQ(Diag_GetBeaconState(1, &state), RM_STATUS_ERROR);
  EXPECT_EQ(state, 3);
  Board(1).Area<sim::fc::MailboxState>().handlers.clear();

  // An unknown board has no port number: 1, and no mailbox is sent.
  Driver().ClearJournal();
  // The fixture has boards 0 to 2 only. The journal was emptied just before, so the two checks on
  // the mailbox callbacks cover this read and the set after it.
  EXPECT_EQ(Diag_GetBeaconState(7, &state), RM_STATUS_ERROR);
  EXPECT_EQ(Diag_SetBeaconState(7, 3), RM_STATUS_ERROR);
  EXPECT_TRUE(Calls(cb::BRFC_MGMT_MBOX).empty());
  EXPECT_TRUE(Calls(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT).empty());
}

TEST(BeaconAnswers, Sli4StatusesAndTheStateBesideThem) {
  namespace bl = diag::beacon;
  struct Case {
    int call;
    uint16_t sliConfig;
    uint8_t status, additional;
    bool set;
    uint32_t expected;
  };
  // The result of the call outranks the statuses in the image: SLI_CONFIG status 0x05 gives an
  // internal call failure after call result 0, but a plain error after 2. Additional status 0x67
  // beside status 1 counts as success for a set and as an error for a read.
  const Case cases[] = {
      {0, 0, 0, 0, false, RM_STATUS_OK},
      {0, 0x05, 0, 0, false, RM_STATUS_ERROR_INTERNAL_CALL_FAILED},
      {0, 0, 1, 0x67, false, RM_STATUS_ERROR},
      {0, 0, 1, 0x67, true, RM_STATUS_OK},
      {0, 0, 3, 0, true, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {0, 0, 2, 0, true, RM_STATUS_ERROR},
      {3, 0, 0, 0, false, RM_STATUS_ERROR_ADAPTER_STOPPED},
      {2, 0x05, 0, 0, false, RM_STATUS_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.call << "/" << c.sliConfig << "/" << int(c.status) << " set " << c.set);
    uint8_t image[256] = {};
    // The SLI_CONFIG status is the 16-bit word at byte 2. The reply begins at 24, which puts its
    // status at 28, the additional status at 29 and the beacon state at 40.
    std::memcpy(image + 2, &c.sliConfig, 2);
    image[24 + 4] = c.status;
    image[24 + 5] = c.additional;
    image[24 + 16] = 1;
    const bl::BeaconAnswer a = bl::ReadBeaconAnswer(c.call, image, true);
    EXPECT_EQ(bl::BeaconStatus(a, true, c.set), c.expected);
    EXPECT_EQ(bl::TranslateBeaconState(a.state), 3) << "the state is read whatever the status";
  }
  // No image at all reads as zeros.
  EXPECT_EQ(bl::ReadBeaconAnswer(0, {}, true).state, 0);
}

TEST_F(FcDiag, BeaconSetAnswers) {
  EXPECT_EQ(Diag_SetBeaconState(0, 3), RM_STATUS_OK);
  EXPECT_EQ(DiagState(0).beacon, 1);
  // A state outside the known ones is not refused: 9 is answered with OK and stored as 0,
  // replacing the 1 left by the set before.
  EXPECT_EQ(Diag_SetBeaconState(0, 9), RM_STATUS_OK);
  EXPECT_EQ(DiagState(0).beacon, 0);
  EXPECT_EQ(Diag_SetBeaconState(1, 3), RM_STATUS_OK);
  EXPECT_EQ(DiagState(1).beacon, 1);

  struct Case {
    uint8_t status, additional;
    uint32_t expected;
  };
  for (const Case c : {Case{1, 0x67, RM_STATUS_OK}, Case{3, 0, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
                       Case{1, 0, RM_STATUS_ERROR}}) {
    SCOPED_TRACE(int(c.status));
    // Each row replaces the answer to opcode 0x45. Status 1 appears twice, since only the
    // additional status 0x67 turns it into success.
    Board(1).Area<sim::fc::SliConfigState>().response_status[0x45] = {c.status, c.additional};
    EXPECT_EQ(Diag_SetBeaconState(1, 2), c.expected);
  }
}

TEST_F(FcDiag, PostPassesAndResetsTheBoard) {
  rm_diag_results r{};
  EXPECT_EQ(Diag_RunPostTest(0, &r), RM_STATUS_OK);
  // The state field still reads running after a test that passed. The outcome is in DiagStatus, 0
  // here and 1 or 11 in the failing cases below.
  EXPECT_EQ(r.DiagState, RM_DIAG_STATE_RUNNING);
  EXPECT_EQ(r.DiagStatus, 0u);
  EXPECT_EQ(Board(0).Area<sim::fc::BoardEnvState>().resets, std::vector<uint32_t>{1});
  EXPECT_EQ(IsSameTestRunning(0, kInUsePost), 0);

  // Setting the bit by hand stands for a POST already under way. The second call must be turned
  // away before it touches the caller's results, which the 77 shows.
  SetInUse(0, kInUsePost);
  rm_diag_results untouched{};
  untouched.DiagStatus = 77;
  EXPECT_EQ(Diag_RunPostTest(0, &untouched), RM_STATUS_ERROR_RESULTS_NOT_READY);
  EXPECT_EQ(untouched.DiagStatus, 77u);
}

TEST_F(FcDiag, PostBusyFourTimesGivesUpAfterThreePauses) {
  // Four busy answers are armed for command 0x1A, one for each try the POST makes. Pauses fall
  // only between tries, hence three of them.
  sim::fc::ArmMailboxStatus(Board(0), 0x1A, 0xFF, 4);
  rm_diag_results r{};
  EXPECT_EQ(Diag_RunPostTest(0, &r), RM_STATUS_ERROR_MAILBOX_BUSY_RETRY);
  EXPECT_EQ(r.DiagStatus, 1u);
  EXPECT_EQ(Pauses(1s), 1u + 3u) << "the offline pause and three busy pauses";
  // Nothing armed is left, so all four tries were sent. A fifth would have met no busy answer, and
  // the call would not have ended with the busy status.
  EXPECT_EQ(Board(0).Area<sim::fc::MailboxState>().armed.size(), 0u);
}

TEST_F(FcDiag, PostOverheatedLeavesTheBoardUnreset) {
  // Two roads lead to the stopped status: here the driver refuses the mailbox call, which leaves
  // 11 in DiagStatus, and further down the mailbox itself answers 0xFA, which leaves 1. Neither
  // may be followed by a reset.
  Driver().InjectFault(cb::BRFC_MGMT_MBOX, sim::fc::Fault::DriverStatus(sim::fc::kStatusRefused));
  rm_diag_results r{};
  EXPECT_EQ(Diag_RunPostTest(0, &r), RM_STATUS_ERROR_ADAPTER_STOPPED);
  EXPECT_EQ(r.DiagStatus, 11u);
  EXPECT_TRUE(Board(0).Area<sim::fc::BoardEnvState>().resets.empty());
  // The bit has to be free again here, or the second POST below would be answered with results not
  // ready instead of reaching the armed status.
  EXPECT_EQ(IsSameTestRunning(0, kInUsePost), 0);

  sim::fc::ArmMailboxStatus(Board(0), 0x1A, 0xFA);
  EXPECT_EQ(Diag_RunPostTest(0, &r), RM_STATUS_ERROR_ADAPTER_STOPPED);
  EXPECT_EQ(r.DiagStatus, 1u);
  EXPECT_TRUE(Board(0).Area<sim::fc::BoardEnvState>().resets.empty());
}

TEST_F(FcDiag, PostThatCannotTakeTheBoardOfflineFails) {
  // A refused offline (SETDIAG failing) and an SLI-4 board, which has no
  // such state: no test ran, so it must not read as passed.
  Driver().InjectFault(cb::BRFC_MGMT_SETDIAG, sim::fc::Fault::DriverStatus(sim::fc::kStatusRefused, 10));
  for (const uint32_t board : {0u, 1u}) {
    SCOPED_TRACE(board);
    rm_diag_results r{};
    EXPECT_EQ(Diag_RunPostTest(board, &r), RM_STATUS_ERROR);
    EXPECT_EQ(r.DiagStatus, 1u);
    // Unlike the overheated case, a failure to go offline is still followed by the one reset, and
    // the in-use bit is given back.
    EXPECT_EQ(Board(board).Area<sim::fc::BoardEnvState>().resets, std::vector<uint32_t>{1});
    EXPECT_EQ(IsSameTestRunning(board, kInUsePost), 0);
  }
}

/* A transceiver record reader answering this identity. */
struct Transceiver {
  const char* vendor;
  const char* part;
  const char* revision;
  uint8_t code = 0;
  const char* certification = "";
};
// The reader below is installed through a plain function pointer, which cannot carry captured
// data, so the identity it answers is kept here. Set it before the call that reads it.
Transceiver g_transceiver;

// Has the signature of the read_lmsd neighbour. It clears all three areas first, so bytes of an
// earlier identity cannot leak into the next one, then fills in only the fields the qualification
// cases vary.
uint32_t ReadTransceiver(uint32_t, uint8_t* a0, uint8_t* a2, uint8_t* decoded) {
  namespace s = diag::sff;
  std::memset(a0, 0, RM_SFF_PAGE_SIZE);
  std::memset(a2, 0, RM_SFF_PAGE_SIZE);
  std::memset(decoded, 0, RM_SFF_DECODED_SIZE);
  a0[18] = g_transceiver.code;
  std::memcpy(a0 + 96, g_transceiver.certification, strnlen(g_transceiver.certification, 16));
  const auto put = [&](std::size_t at, const char* text, std::size_t n) {
    // The offsets are those of the record page, while the decoded area has the vendor name at 36.
    // The other fields keep their distance from it. strnlen stops at the field width, and shorter
    // texts stay padded with zeros.
    std::memcpy(decoded + (at - s::kVendorName + 36), text, strnlen(text, n));
  };
  put(s::kVendorName, g_transceiver.vendor, s::kVendorNameBytes);
  put(s::kPartNumber, g_transceiver.part, s::kPartNumberBytes);
  put(s::kRevision, g_transceiver.revision, s::kRevisionBytes);
  return RM_STATUS_OK;
}

TEST(DPortQualification, RowsPrefixesRevisionsAndCertification) {
  struct Case {
    Transceiver t;
    bool qualifies;
  };
  // Vendor and part number may run on past the text of a row but may not fall short of it, and a
  // later revision still passes. The ANYONE rows qualify through the certification text, yet the
  // part number must fit too: XX-16 fails with a text that passes for CVQ-16-X.
  const Case cases[] = {
      {{"CORVANE INC", "CV-SFP16-SW", "A1"}, true},
      {{"CORVANE", "CV-SFP16", "C"}, true},      // newer revision
      {{"CORVANE", "CV-SFP32", "A"}, false},     // too old
      {{"OPTIRAN", "OT-16G-LR", "2", 0x04}, true},
      {{"OPTIRAN", "OT-16G-LR", "2", 0x08}, false},  // code differs
      {{"OPTIRAN", "OT-16", "2", 0x04}, false},      // part number too short
      {{"ANYONE", "CVQ-16-X", "1", 0, "CORVANE DPORT OK"}, true},
      {{"ANYONE", "CVQ-32", "1", 0, "CORVANE-QUAL-D01"}, true},
      {{"ANYONE", "CVQ-32", "1", 0, "CORVANE-QUAL-D02"}, false},
      {{"ANYONE", "XX-16", "1", 0, "CORVANE DPORT OK"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.t.vendor) + " " + c.t.part + " " + c.t.revision);
    g_transceiver = c.t;
    std::vector<uint8_t> record(diag::sff::kRecordBytes);
    // The record holds the two pages at 8 and 296 and the decoded area at 584.
    ReadTransceiver(0, record.data() + 8, record.data() + 296, record.data() + 584);
    EXPECT_EQ(QualifiesForDPort(record), c.qualifies);
  }
  // 100 bytes end long before the decoded area, so a short record has to be turned down by its
  // size.
  EXPECT_FALSE(QualifiesForDPort(std::vector<uint8_t>(100)));
  EXPECT_EQ(DPortQualificationRows().size(), 6u);
}

class DPort : public FcDiag {
 protected:
  // The library must be started first. After that every case begins with a readable, qualified
  // transceiver, and the reader that was installed before is kept for the case that needs an
  // unreadable one.
  void SetUp() override {
    FcDiag::SetUp();
    g_transceiver = {"CORVANE", "CV-SFP16", "A"};
    unreadable_ = neighbours_->read_lmsd;  // the least form: no transceiver data
    neighbours_->read_lmsd = ReadTransceiver;
  }
  static sim::fc::SliConfigFcoeState& Fcoe() { return Board(1).Area<sim::fc::SliConfigFcoeState>(); }
  periphery_test::ScopedNeighbours neighbours_;
  uint32_t (*unreadable_)(uint32_t, uint8_t*, uint8_t*, uint8_t*) = nullptr;
};

TEST_F(DPort, StartsAndKeepsItsBit) {
  _RM_DIAG_RESULTS_DPORT r{};
  // Seeded with 5 so that the zeros checked after the start prove that these fields were cleared.
  r.StartCleared12 = r.StartCleared28[2] = 5;
  EXPECT_EQ(Diag_RunDPortTest(1, &r), RM_STATUS_OK);
  EXPECT_EQ(r.DPortState, RM_DPORT_STATE_STARTED);
  EXPECT_EQ(r.TestFailed, 0u);
  EXPECT_EQ(r.StartCleared12 | r.StartCleared28[2], 0u);
  // A successful start leaves the bit set, because the test goes on running after the call
  // returns.
  EXPECT_EQ(IsSameTestRunning(1, kInUseDPort), 1);
  // Order matters: opcode 0x22 with 5 in its first byte goes out before the mode request 0x27.
  ASSERT_EQ(Fcoe().requests.size(), 2u);
  EXPECT_EQ(Fcoe().requests[0].first, 0x22);
  EXPECT_EQ(Fcoe().requests[0].second[0], 5);
  EXPECT_EQ(Fcoe().requests[1].first, 0x27);

  // A second start finds it running: state 9, and the bit stays.
  EXPECT_EQ(Diag_RunDPortTest(1, &r), RM_STATUS_ERROR);
  EXPECT_EQ(r.DPortState, RM_DPORT_STATE_ALREADY_RUNNING);
  EXPECT_EQ(r.TestFailed, 1u);
  EXPECT_EQ(IsSameTestRunning(1, kInUseDPort), 1);

  EXPECT_EQ(Diag_CancelDPortTest(1), RM_STATUS_OK);
  EXPECT_EQ(Fcoe().requests.back().first, 0x27);
}

TEST_F(DPort, RefusalsLeaveAStateAndClearTheBit) {
  struct Case {
    uint32_t board;
    bool readable, qualified;
    uint32_t status, state;
  };
  // Board 2 is the blade, refused even with a good transceiver, and board 9 does not exist, which
  // counts as a failed start and not as a refusal.
  for (const Case c : {Case{2, true, true, RM_STATUS_ERROR_HW_NOT_SUPPORTED, RM_DPORT_STATE_REFUSED},
                       Case{1, false, true, RM_STATUS_ERROR_SFP_UNREADABLE, RM_DPORT_STATE_REFUSED},
                       Case{1, true, false, RM_STATUS_ERROR_SFP_NOT_SUPPORTED, RM_DPORT_STATE_REFUSED},
                       Case{9, true, true, RM_STATUS_ERROR, RM_DPORT_STATE_START_FAILED}}) {
    SCOPED_TRACE(c.status);
    // Reader and identity are set anew in each row, since both would otherwise keep the values of
    // the row before.
    neighbours_->read_lmsd = c.readable ? ReadTransceiver : unreadable_;
    g_transceiver = c.qualified ? Transceiver{"CORVANE", "CV-SFP16", "A"} : Transceiver{"NOBODY", "N-1", "A"};
    _RM_DIAG_RESULTS_DPORT r{};
    EXPECT_EQ(Diag_RunDPortTest(c.board, &r), c.status);
    EXPECT_EQ(r.DPortState, c.state);
    EXPECT_EQ(r.TestFailed, 1u);
    if (c.state == RM_DPORT_STATE_REFUSED) {
      EXPECT_EQ(r.OverallTestResult, c.status);
    }
    // Two rows use board 1, so a bit left behind by the first would make the second report a test
    // already running.
    EXPECT_EQ(IsSameTestRunning(c.board, kInUseDPort), 0);
  }
}

TEST_F(DPort, AModeTheAdapterRefusesLeavesTheLinkDiagnosticState) {
  // Only the mode request 0x27 fails; the 0x22 before it is accepted and therefore has to be
  // undone.
  Board(1).Area<sim::fc::SliConfigState>().response_status[0x27] = {1, 0};
  _RM_DIAG_RESULTS_DPORT r{};
  EXPECT_EQ(Diag_RunDPortTest(1, &r), RM_STATUS_ERROR);
  EXPECT_EQ(r.DPortState, RM_DPORT_STATE_START_FAILED);
  EXPECT_EQ(r.TestFailed, 1u);
  EXPECT_EQ(IsSameTestRunning(1, kInUseDPort), 0);
  std::vector<int> flags;
  for (const auto& [opcode, params] : Fcoe().requests)
    if (opcode == 0x22) flags.push_back(params[0]);
  // The first 0x22 carries 5 and the one after the failure 4, so just the lowest bit is taken
  // back.
  EXPECT_EQ(flags, (std::vector<int>{5, 4}));
}

}  // namespace
}  // namespace fc_diag
