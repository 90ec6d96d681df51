/* The loopback, echo and PCI loopback tests of Fibre Channel ports. */
#include <deque>
#include <memory>
#include <string>

#include "callback_ids.h"
#include "diag/fc/echo_layout.h"
#include "driver_status.h"
#include "fc_diag_fixture.h"
#include "vrk/passthru.h"
#include "mavrik/status.h"

namespace fc_diag {
namespace {

using namespace std::chrono_literals;
namespace cb = sim::fc::cb;

/* Loopback answers a case scripts; once used up, the driver's own. */
std::deque<int> g_answers;
// An answer of 0 has to copy the sent bytes into the receive buffer, because the test compares the
// two and would report a receive error otherwise. Other answers leave the buffer alone. With
// nothing scripted the call goes through to the driver.
int ScriptedLoopback(int board, VRK_LOOPBACK* d) {
  if (g_answers.empty()) return VRK_RunLoopbackTest(board, d);
  const int answer = g_answers.front();
  g_answers.pop_front();
  if (answer == 0) std::memcpy(d->receive, d->send, d->bufSize);
  return answer;
}
/* The reply room each echo request offered. */
std::vector<uint32_t> g_offered;
int OfferNotingEls(int board, const void* to, const void* request, uint32_t length, void* reply, uint32_t* replyLength) {
  // Noted before the call, because the driver writes the length of the reply through the same
  // pointer.
  g_offered.push_back(*replyLength);
  return VRK_SendELSCmd(board, to, request, length, reply, replyLength);
}
constexpr CycleExchanges kScripted = {ScriptedLoopback, OfferNotingEls};

class Loopback : public FcDiag {
 protected:
  // With g_answers empty the scripted exchange passes calls on to the driver, so cases that script
  // nothing run against the simulated port.
  void SetUp() override {
    FcDiag::SetUp();
    g_answers.clear();
    g_offered.clear();
    RegisterCycleExchanges(&kScripted);
  }
  uint32_t Run(uint32_t cycles, uint8_t stop = 0, uint8_t infinite = 0, const char* pattern = nullptr) {
    return Diag_RunLoopbackTest(0, 1, cycles, stop, &r, infinite, pattern);
  }
  rm_diag_results r{};
};

// No cycles is a valid request: it succeeds, counts nothing and leaves the state at running. Even
// so loopback is entered and left, which is why two runs give two LIP calls.
TEST_F(Loopback, CyclesPassAndLeaveLoopback) {
  EXPECT_EQ(Run(0), RM_STATUS_OK);
  EXPECT_EQ(r.DiagState, RM_DIAG_STATE_RUNNING);
  EXPECT_EQ(r.ComplCycles, 0u);
  EXPECT_EQ(Run(5), RM_STATUS_OK);
  EXPECT_EQ(r.ComplCycles, 5u);
  EXPECT_EQ(r.CycleErrors, 0u);
  EXPECT_EQ(Calls(cb::BRFC_MGMT_LIP).size(), 2u) << "loopback left each time";
  EXPECT_EQ(IsSameTestRunning(0, kInUseLoopback), 0);
  EXPECT_EQ(Run(50, 0, 1), RM_STATUS_OK) << "infinite below a round";
  EXPECT_EQ(r.ComplCycles, 50u);
}

TEST_F(Loopback, AnswersGiveTheirResultCodes) {
  struct Case {
    // One entry is used per exchange and not per cycle, so a cycle that tries again takes several
    // of them.
    std::vector<int> answers;
    uint32_t status, code, cycleErrors, xmitErrors, cycles;
    std::size_t pauses1s;
  };
  // Answer 9 is tried again after a pause of one second. Four of them make three pauses and then a
  // failed cycle with code 17, while 9, 9, 0 makes two pauses and a passed cycle with no error
  // counted. The other answers are not repeated. Answer 6 counts as a transmit error as well as a
  // cycle error.
  const Case cases[] = {
      {{9, 9, 9, 9}, RM_STATUS_ERROR, 17, 1, 0, 1, 3},
      {{9, 9, 0}, RM_STATUS_OK, 0, 0, 0, 1, 2},
      {{6}, RM_STATUS_ERROR, 5, 1, 1, 1, 0},
      {{3}, RM_STATUS_ERROR, 12, 1, 0, 1, 0},
      {{8}, RM_STATUS_ERROR, 16, 1, 0, 1, 0},
      {{12}, RM_STATUS_ERROR, 1, 1, 0, 1, 0},
      {{2}, RM_STATUS_ERROR_LINK_UNAVAILABLE, 2, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    g_answers.assign(c.answers.begin(), c.answers.end());
    // Pauses of the rows before would otherwise be counted in this one.
    clock->Clear();
    EXPECT_EQ(Run(1), c.status);
    EXPECT_EQ(r.DiagStatus, c.code);
    EXPECT_EQ(r.CycleErrors, c.cycleErrors);
    EXPECT_EQ(r.XmitErrors, c.xmitErrors);
    EXPECT_EQ(r.ComplCycles, c.cycles);
    EXPECT_EQ(Pauses(1s), c.pauses1s);
  }
  // Without the stop flag a failing cycle is counted and the test goes on;
  // with it the test ends.
  g_answers = {6, 0, 6};
  EXPECT_EQ(Run(3), RM_STATUS_ERROR);
  EXPECT_EQ(r.CycleErrors, 2u);
  EXPECT_EQ(r.ComplCycles, 3u);
  // The stop flag ends the run after the 6, so the 0 and the second 6 stay in the queue. The next
  // assignment replaces them before they can reach another run.
  g_answers = {6, 0, 6};
  EXPECT_EQ(Run(3, 1), RM_STATUS_ERROR);
  EXPECT_EQ(r.ComplCycles, 1u);
  // Link down ends the cycles at once.
  g_answers = {0, 2, 0};
  // The cycle that finds the link down is itself counted, so 0 and then 2 give 2 completed cycles,
  // and the last answer is not used.
  EXPECT_EQ(Run(3), RM_STATUS_ERROR_LINK_UNAVAILABLE);
  EXPECT_EQ(r.ComplCycles, 2u);
}

TEST_F(Loopback, FirstCycleNotReadyWaitsThenReconfigures) {
  // The first answer leads to the two second pause, the second to the reconfiguration, and the
  // third is the cycle's result. All three belong to one cycle, hence a single error and a single
  // completed cycle.
  g_answers = {1, 1, 1};
  EXPECT_EQ(Run(1), RM_STATUS_ERROR);
  EXPECT_EQ(Pauses(2s), 1u);
  EXPECT_EQ(Calls(cb::BRFC_MGMT_LOOPBACK_MODE).size(), 2u) << "configured, then reconfigured";
  EXPECT_EQ(r.CycleErrors, 1u) << "only the third answer counts";
  EXPECT_EQ(r.DiagStatus, 1u);
  EXPECT_EQ(r.ComplCycles, 1u);
}

TEST_F(Loopback, ADifferentByteIsAReceiveError) {
  auto own = Driver().HandlerOf(cb::BRFC_MGMT_LOOPBACK_TEST);
  ASSERT_TRUE(own);
  // The driver's own handler is copied into the lambda, as the local holding it is gone before the
  // handler is. It runs first, so the exchange succeeds, and then one bit of received byte 100 is
  // flipped. The status stays good and the comparison alone finds the fault.
  Driver().SetHandler(cb::BRFC_MGMT_LOOPBACK_TEST, [handler = own->first](sim::fc::Call& call) {
    const int result = handler(call);
    call.Param(2)[100] ^= 1;
    return result;
  });
  EXPECT_EQ(Run(2), RM_STATUS_ERROR);
  EXPECT_EQ(r.DiagStatus, 6u);
  EXPECT_EQ(r.RecvErrors, 2u);
  EXPECT_EQ(r.CycleErrors, 2u);
}

TEST_F(Loopback, ThePatternFillsTheBufferAndIsReadNoFurtherThanEight) {
  EXPECT_EQ(Run(1, 0, 0, "AB"), RM_STATUS_OK);
  auto sent = Calls(cb::BRFC_MGMT_LOOPBACK_TEST);
  ASSERT_EQ(sent.size(), 1u);
  // The size is asserted before byte 4095 is read. That byte has an odd index, so with the two
  // character pattern it must be B.
  ASSERT_GE(sent[0].sent[0].size(), 4096u);
  EXPECT_EQ(std::string(sent[0].sent[0].begin(), sent[0].sent[0].begin() + 6), "ABABAB");
  EXPECT_EQ(sent[0].sent[0][4095], 'B');

  // Eight characters without a terminator, in a block of exactly eight.
  auto eight = std::make_unique<char[]>(8);
  // The block ends right behind the eighth character, so reading a ninth to look for a terminator
  // would leave the allocation.
  std::memcpy(eight.get(), "12345678", 8);
  // Emptied so that sent[0] below is the buffer of this run and not the one filled with AB.
  Driver().ClearJournal();
  EXPECT_EQ(Run(1, 0, 0, eight.get()), RM_STATUS_OK);
  sent = Calls(cb::BRFC_MGMT_LOOPBACK_TEST);
  EXPECT_EQ(std::string(sent[0].sent[0].begin(), sent[0].sent[0].begin() + 10), "1234567812");
}

TEST_F(Loopback, ARunningTestIsNotStartedTwice) {
  // The mark alone stands in for a running test. The refused run must not touch the port, so no
  // loopback mode command may be in the journal.
  SetInUse(0, kInUseLoopback);
  EXPECT_EQ(Run(1), RM_STATUS_ERROR_RESULTS_NOT_READY);
  EXPECT_EQ(r.DiagStatus, 1u);
  EXPECT_TRUE(Calls(cb::BRFC_MGMT_LOOPBACK_MODE).empty());
}

class Echo : public FcDiag {
 protected:
  // The remote port is put on board 0 and its name copied into the target, so that the driver can
  // reach it. A name without such an entry makes the echo call fail.
  void SetUp() override {
    FcDiag::SetUp();
    sim::fc::RemotePort remote;
    remote.port_wwn = sim::fc::WwnFromU64(0x2100001122334455);
    Board(0).remote_ports.push_back(remote);
    std::memcpy(to.wwn, remote.port_wwn.data(), 8);
  }
  /* Replies the driver gives, one per request, the last repeated. */
  void Reply(std::vector<std::vector<uint8_t>> replies) {
    // The lambda owns a copy of the replies and its own counter, as it outlives this call. With
    // two replies the requests get number 0, then 1, then 1 again. The list must not be empty,
    // since its size less one would wrap round.
    Driver().SetHandler(cb::BRFC_MGMT_SEND_ELS, [replies, n = std::size_t{0}](sim::fc::Call& call) mutable {
      const auto& reply = replies[std::min(n++, replies.size() - 1)];
      sim::fc::PutBytes(call.Param(3), 0, reply);
      // The length handed back is that of the reply, so a short reply is seen as short and not as
      // a full buffer.
      call.SetWord(sim::fc::kWordLengthBack, static_cast<uint32_t>(reply.size()));
      return 0;
    });
  }
  // An 8 byte reject, with the reason in byte 5.
  static std::vector<uint8_t> Reject(uint8_t reason) { return {0x01, 0, 0, 0, 0, reason, 0, 0}; }
  uint32_t Run(uint32_t cycles, uint8_t stop = 0, const char* pattern = nullptr) {
    return Diag_RunEchoTest(0, &to, cycles, stop, &r, 0, pattern);
  }
  HBA_NAME to{};
  rm_diag_results r{};
};

TEST_F(Echo, EchoedRepliesPassAndThePatternFillsTheData) {
  EXPECT_EQ(Run(3, 0, "AB"), RM_STATUS_OK);
  EXPECT_EQ(r.ComplCycles, 3u);
  EXPECT_EQ(r.CycleErrors, 0u);
  EXPECT_EQ(r.DiagStatus, 0u);
  const auto sent = Calls(cb::BRFC_MGMT_SEND_ELS);
  ASSERT_EQ(sent.size(), 3u);
  const auto& request = sent[0].sent[1];
  ASSERT_GE(request.size(), 104u);
  EXPECT_EQ(request[0], 0x10);
  // The first 4 bytes are not data. Bytes 4 to 103 are 100 bytes, which the two character pattern
  // fills exactly 50 times.
  std::string data(request.begin() + 4, request.begin() + 104);
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "AB";
  EXPECT_EQ(data, fifty);
  // The destination block: 8 zero bytes, then the port name.
  EXPECT_EQ(std::vector<uint8_t>(sent[0].sent[0].begin() + 8, sent[0].sent[0].begin() + 16),
            std::vector<uint8_t>(to.wwn, to.wwn + 8));
}

TEST_F(Echo, RejectsAndShortRepliesGiveTheirCodes) {
  struct Case {
    std::vector<uint8_t> reply;
    // run is the number of cycles completed, which is below cycles where the reply ends the test
    // early.
    uint32_t cycles, code, cycleErrors, run;
  };
  const Case cases[] = {
      {Reject(9), 4, 9, 4, 4},     // counted, going on
      {Reject(3), 2, 9, 2, 2},
      {Reject(11), 4, 8, 1, 1},    // not supported: ended
      {Reject(1), 4, 8, 1, 1},
      {Reject(42), 3, 8, 3, 3},    // unknown reason: counted, going on
      {{0x02, 0}, 4, 24, 0, 1},    // a 2-byte LS_ACC echoes nothing
      {{0x02, 0, 0, 0, 9}, 4, 24, 0, 1},  // data differ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reply of " << c.reply.size() << " bytes, byte 5 "
                                    << (c.reply.size() > 5 ? int(c.reply[5]) : -1));
    Reply({c.reply});
    // The call returns RM_STATUS_OK for rejects and wrong data too. The caller learns of them from
    // DiagStatus, so the return value must not be taken for the outcome of the test.
    EXPECT_EQ(Run(c.cycles), RM_STATUS_OK);
    EXPECT_EQ(r.DiagStatus, c.code);
    EXPECT_EQ(r.CycleErrors, c.cycleErrors);
    EXPECT_EQ(r.ComplCycles, c.run);
    EXPECT_EQ(IsSameTestRunning(0, kInUseEcho), 0);
  }
  Reply({Reject(9)});
  EXPECT_EQ(Run(4, 1), RM_STATUS_OK);
  EXPECT_EQ(r.ComplCycles, 1u) << "the stop flag ends it";
}

TEST_F(Echo, EveryRequestOffersTheWholeBuffer) {
  g_offered.clear();
  // The Echo fixture does not install the noting exchange, so the case does it itself.
  RegisterCycleExchanges(&kScripted);
  Reply({Reject(9)});  // 8-byte replies
  EXPECT_EQ(Run(3), RM_STATUS_OK);
  // Each reply is 8 bytes long and sets the length to 8. The length must be put back to 104 before
  // the next request, or the second one would offer no more than 8.
  EXPECT_EQ(g_offered, std::vector<uint32_t>(3, 104));
}

TEST_F(Echo, CallFailuresEndTheTest) {
  HBA_NAME nobody{{1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(Diag_RunEchoTest(0, &nobody, 5, 0, &r, 0, nullptr), RM_STATUS_ERROR) << "target unreachable";
  EXPECT_EQ(r.DiagStatus, 10u);
  EXPECT_EQ(r.ComplCycles, 1u);
  Driver().InjectFault(cb::BRFC_MGMT_SEND_ELS, sim::fc::Fault::DriverStatus(sim::fc::kStatusRefused, 5));
  EXPECT_EQ(Run(5), 1u);
  EXPECT_EQ(r.DiagStatus, 9u);
  EXPECT_EQ(r.ComplCycles, 2u) << "the second failed call ends it";
}

class PciLoopback : public FcDiag {
 protected:
  uint32_t Run(uint32_t board, uint32_t cycles, uint8_t stop = 0) {
    return Diag_RunPCILoopbackTest(board, cycles, stop, &r, 0, "A5");
  }
  rm_diag_results r{};
};

TEST_F(PciLoopback, CyclesPassOnBothRoads) {
  for (const uint32_t board : {0u, 1u}) {
    SCOPED_TRACE(board);
    EXPECT_EQ(Run(board, 3), RM_STATUS_OK);
    EXPECT_EQ(r.ComplCycles, 3u);
    // One transfer of 1024 bytes per cycle, on either board.
    EXPECT_EQ(DiagState(board).pci_sent, std::vector<uint32_t>(3, 1024));
  }
}

TEST_F(PciLoopback, MailboxFailuresMapToStatusAndCode) {
  struct Case {
    uint16_t mbxStatus;
    uint32_t status, code;
  };
  for (const Case c : {Case{0xFC, RM_STATUS_ERROR_MAILBOX_FAILED, 7}, Case{0xFE, RM_STATUS_ERROR_RESPONSE_TIMEOUT, 4},
                       Case{0xFF, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY, 7}, Case{0xFA, RM_STATUS_ERROR_ADAPTER_STOPPED, 11},
                       Case{0x33, RM_STATUS_ERROR, 7}}) {
    SCOPED_TRACE(c.mbxStatus);
    // The armed status meets one mailbox command. Of the two cycles the first fails and the second
    // passes, so there is 1 error in 2 completed cycles, and the status of the failure is still
    // what the run returns. 0x33 has no mapping of its own and gives the general error.
    sim::fc::ArmMailboxStatus(Board(0), 0x84, c.mbxStatus);
    EXPECT_EQ(Run(0, 2), c.status);
    EXPECT_EQ(r.DiagStatus, c.code);
    EXPECT_EQ(r.CycleErrors, 1u);
    EXPECT_EQ(r.ComplCycles, 2u);
  }
  Driver().InjectFault(cb::BRFC_MGMT_MBOX, sim::fc::Fault::DriverStatus(sim::fc::kStatusRefused));
  EXPECT_EQ(Run(0, 2), RM_STATUS_ERROR_ADAPTER_STOPPED);
  EXPECT_EQ(r.DiagStatus, 11u);
  EXPECT_EQ(r.ComplCycles, 0u) << "an overheated cycle is not counted";
  // The early end must clear the mark as well, or later PCI loopback tests on this board would be
  // refused as already running.
  EXPECT_EQ(IsSameTestRunning(0, kInUsePciLoopback), 0);
}

}  // namespace
}  // namespace fc_diag
