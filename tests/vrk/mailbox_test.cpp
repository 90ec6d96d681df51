/*
 * Drives the mailbox entry points against simulated boards and judges a call by its return value,
 * the status left in the caller's image, and the requests in the simulated driver's journal. A
 * test usually installs a handler for one board and command code, or injects a driver fault, then
 * issues the call and reads the journal through SentTo. Tests that involve retries put a
 * ScopedFakeClock in place first, so that pauses are recorded and can be compared. The journal
 * accumulates within a test, so it is cleared before a check that nothing was sent when earlier
 * calls did send.
 */
#include <cstring>

#include "fake_clock.h"
#include "mailbox.h"
#include "vrk/mailbox.h"
#include "vrk_fixture.h"

namespace {

using namespace std::chrono_literals;
using sim::fc::Fault;
using testing_support::ScopedFakeClock;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

constexpr int kSli3Board = 0;  /* instance 0 of the default topology */
constexpr int kSli4Board = 2;  /* instance 2 */
constexpr std::uint8_t kReadStatus = 0x0E;

class MailboxTest : public vrk_test::EnumeratedVrkTest {
 protected:
  // The result of the lookup is dereferenced directly, so the instance must be one the simulated
  // topology has; the tests use 0, 1 and 2.
  static sim::fc::Board& Board(int instance) { return *driver().FindBoard(instance); }

  static VRK_MAILBOX Command(std::uint8_t code) {
    VRK_MAILBOX m{};
    m.mbxCommand = code;
    // A mark in the first payload word: still 0x11111111 means the image was left alone, and a
    // handler that works on the word gives a result that can be recognised.
    m.mbxWords[0] = 0x11111111;
    return m;
  }
};

/* The retry entry points: attempts, pauses on the test clock, results. */
TEST_F(MailboxTest, RetryEntryPointsRepeatWhileBusy) {
  const struct {
    const char* name;
    int board;
    // Number of sends in a row answered busy before the handler's success gets through. With 2
    // busy answers and 3 tries the third attempt succeeds.
    unsigned busy;
    std::uint32_t tries, delay_ms;
    std::function<int(VRK_MAILBOX*, std::uint32_t, std::uint32_t)> call;
    int result;
    unsigned attempts;
    // Expected sleeps in order. The plain and extension calls also pause after the last busy
    // attempt (3 attempts, 3 pauses), the SLI-4 call does not (3 attempts, 2 pauses). Plain and
    // SLI-4 delays round up to whole seconds, 300 ms to 1 s and 1500 ms to 2 s; the extension call
    // keeps 300 ms as it is but turns 1001 ms into 2 s.
    std::vector<std::chrono::microseconds> pauses;
  } cases[] = {
      {"plain, busy to the end", kSli3Board, 3, 3, 300,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) { return VRK_IssueMboxWithRetry(0, m, 32, 32, t, d); },
       2, 3, {1s, 1s, 1s}},
      {"plain, busy twice", kSli3Board, 2, 3, 1500,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) { return VRK_IssueMboxWithRetry(0, m, 32, 32, t, d); },
       0, 3, {2s, 2s}},
      {"SLI-4, busy to the end", kSli4Board, 3, 3, 300,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) { return VRK_IssueMboxWithRetryV2(2, m, 64, t, d); },
       2, 3, {1s, 1s}},
      {"SLI-4, tries 0 is one attempt", kSli4Board, 3, 0, 300,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) { return VRK_IssueMboxWithRetryV2(2, m, 64, t, d); },
       2, 1, {}},
      {"extension, busy to the end", kSli3Board, 2, 2, 300,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) {
         std::uint32_t ext[4] = {1, 2, 3, 4};
         return VRK_IssueMboxWithRetryEx(0, m, ext, 5, 4, 4, t, d);
       },
       2, 2, {300ms, 300ms}},
      {"extension, long pause in seconds", kSli3Board, 1, 2, 1001,
       [](VRK_MAILBOX* m, std::uint32_t t, std::uint32_t d) {
         std::uint32_t ext[4] = {};
         return VRK_IssueMboxWithRetryEx(0, m, ext, 5, 0, 4, t, d);
       },
       0, 2, {2s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One clock per case, so Sleeps() holds the pauses of this case alone.
    ScopedFakeClock clock;
    driver().ClearJournal();
    // The handler gives the success that follows once the busy answers armed on the next line are
    // used up.
    sim::fc::SetMailboxHandler(Board(c.board), kReadStatus, [](sim::fc::MailboxCall&) { return sim::fc::kMbxSuccess; });
    sim::fc::ArmMailboxStatus(Board(c.board), kReadStatus, sim::fc::kMbxBusyRetry, c.busy);
    VRK_MAILBOX m = Command(kReadStatus);
    EXPECT_EQ(c.call(&m, c.tries, c.delay_ms), c.result);
    EXPECT_EQ(SentTo(cb::BRFC_MGMT_MBOX).size(), c.attempts);
    EXPECT_EQ(clock->Sleeps(), c.pauses);
    // When the tries run out, the last busy status stays in the image, so the caller can tell busy
    // from another failure with result 2.
    EXPECT_EQ(m.mbxStatus, c.result == 0 ? 0 : sim::fc::kMbxBusyRetry);
    // Drops busy answers that were not used: the case with tries 0 arms three and spends one, and
    // the rest would otherwise stay on that board.
    Board(c.board).Area<sim::fc::MailboxState>().armed.clear();
  }
}

TEST_F(MailboxTest, RetryRefusesOversizedRequestsAndNeverCopiesPastTheImage) {
  ScopedFakeClock clock;
  /* A caller buffer larger than the image, with a sentinel after it. */
  std::uint8_t buffer[512];
  // The image is 64 words of 4 bytes, 256 bytes in all, so the fill from byte 256 on serves as the
  // sentinel.
  std::memset(buffer, 0xA5, sizeof buffer);
  auto* m = reinterpret_cast<VRK_MAILBOX*>(buffer);
  m->mbxCommand = kReadStatus;
  m->mbxStatus = 0;
  EXPECT_EQ(VRK_IssueMboxWithRetry(kSli3Board, m, 65, 32, 3, 100), 2);
  EXPECT_EQ(m->mbxStatus, MAILBOX_STATUS_REFUSED);
  // Reset first, or the REFUSED left by the call above would satisfy the next status check by
  // itself.
  m->mbxStatus = 0;
  EXPECT_EQ(VRK_IssueMboxWithRetry(kSli3Board, m, 32, 300, 3, 100), 2);
  EXPECT_EQ(m->mbxStatus, MAILBOX_STATUS_REFUSED);
  for (std::size_t i = 256; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());
  EXPECT_TRUE(clock->Sleeps().empty());

  VRK_MAILBOX unchanged = Command(kReadStatus);
  // Zero tries sends nothing and answers 0 with the image untouched. The SLI-4 retry differs:
  // there tries 0 still makes one attempt.
  EXPECT_EQ(VRK_IssueMboxWithRetry(kSli3Board, &unchanged, 32, 32, 0, 100), 0) << "no tries";
  EXPECT_EQ(unchanged.mbxWords[0], 0x11111111u);
  // 513 returned extension words are refused with 2, even though a try is allowed; with zero tries
  // the extension call answers 0 like the plain one.
  EXPECT_EQ(VRK_IssueMboxWithRetryEx(kSli3Board, &unchanged, buffer, 5, 0, 513, 1, 100), 2);
  EXPECT_EQ(VRK_IssueMboxWithRetryEx(kSli3Board, &unchanged, buffer, 5, 1, 1, 0, 100), 0);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());
}

/* Driver statuses fold into mbxStatus; only busy is retried. */
TEST_F(MailboxTest, DriverFailuresFoldIntoTheMailboxStatus) {
  ScopedFakeClock clock;
  // The result and the image status must be read together: 0xBAD005A and 0xBAD0077 both leave
  // REFUSED, but the first returns 3 and the second 2.
  const struct {
    std::uint32_t status;
    int result;
    std::uint16_t mbx;
    unsigned attempts;
  } cases[] = {
      {0xBAD005A, 3, MAILBOX_STATUS_REFUSED, 1},
      {0xBAD0039, 2, MAILBOX_STATUS_BUSY_RETRY, 2},
      {0xBAD0004, 2, MAILBOX_STATUS_DRIVER_FAILED, 1},
      {0xBAD0077, 2, MAILBOX_STATUS_REFUSED, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    driver().ClearJournal();
    // The fault has to outlast the first attempt, because the busy row expects both of its tries
    // to fail.
    driver().InjectFault(cb::BRFC_MGMT_MBOX, Fault::DriverStatus(c.status, 2));
    VRK_MAILBOX m = Command(kReadStatus);
    EXPECT_EQ(VRK_IssueMboxWithRetry(kSli3Board, &m, 32, 32, 2, 0), c.result);
    EXPECT_EQ(m.mbxStatus, c.mbx);
    EXPECT_EQ(SentTo(cb::BRFC_MGMT_MBOX).size(), c.attempts);
    // The rows that stop after one attempt must not hand a leftover fault to the next row.
    driver().ClearFaults();
  }
}

TEST_F(MailboxTest, PlainMailboxSendsTheImageAndTakesTheCompletedOne) {
  sim::fc::SetMailboxHandler(Board(0), kReadStatus, [](sim::fc::MailboxCall& m) {
    // Handler words count from the start of the image, where word 0 holds owner, command and
    // status. mbxWords begins at word 1, so word 5 is read back as mbxWords[4]: 0x11111111 + 1 =
    // 0x11111112.
    m.SetWord(5, m.Word(1) + 1);
    return sim::fc::kMbxSuccess;
  });
  VRK_MAILBOX m = Command(kReadStatus);
  m.mbxOwner = 0x5A;
  // The two lengths use different units: 32 is in words and is sent as 128 bytes in header word 2,
  // while 124 is in bytes and goes into header word 3 unchanged.
  EXPECT_EQ(IssueMbox(kSli3Board, &m, 32, 124), 0);
  EXPECT_EQ(m.mbxWords[4], 0x11111112u);
  EXPECT_EQ(m.mbxStatus, 0);
  const auto sent = SentTo(cb::BRFC_MGMT_MBOX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[0], 0u);
  EXPECT_EQ(sent[0].header[2], 128u);
  EXPECT_EQ(sent[0].header[3], 124u);
  EXPECT_EQ(sent[0].sent[1][0], 0x5A) << "owner byte sent unchanged";
  EXPECT_EQ(sent[0].sent[1][1], kReadStatus);

  /* Firmware statuses end the command with 1; SLI limits refuse without sending. */
  sim::fc::ArmMailboxStatus(Board(0), kReadStatus, sim::fc::kMbxOverTemperature);
  EXPECT_EQ(IssueMbox(kSli3Board, &m, 32, 124), 1);
  EXPECT_EQ(m.mbxStatus, sim::fc::kMbxOverTemperature);
  // From here on nothing may be sent, and the final check needs a journal without the two sends
  // above.
  driver().ClearJournal();
  // One word more than the 32 accepted above. The result is 1, as for a firmware status, so
  // REFUSED in the image is what tells the two apart.
  EXPECT_EQ(IssueMbox(kSli3Board, &m, 33, 124), 1);
  EXPECT_EQ(m.mbxStatus, MAILBOX_STATUS_REFUSED);
  EXPECT_EQ(IssueMbox(kSli3Board, &m, 32, 129), 1);
  EXPECT_EQ(IssueMbox(kSli4Board, &m, 32, 124), 3) << "SLI-4 boards take V2";
  EXPECT_EQ(IssueMbox(kSli3Board, nullptr, 32, 124), 3);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());
}

/* A board outside the enumeration has no SLI mode: it must not answer 3,
 * which means "SLI-4 board" or "driver refusal" to the callers. */
TEST_F(MailboxTest, BoardOutsideTheEnumerationFailsWithoutSending) {
  ScopedFakeClock clock;
  const struct {
    const char* name;
    std::function<int(int, VRK_MAILBOX*)> call;
    int result;
    std::uint16_t mbx;
  } cases[] = {
      {"plain", [](int b, VRK_MAILBOX* m) { return IssueMbox(b, m, 32, 124); }, 1, 0},
      {"retry", [](int b, VRK_MAILBOX* m) { return VRK_IssueMboxWithRetry(b, m, 32, 32, 3, 100); }, 2,
       MAILBOX_STATUS_REFUSED},
      {"SLI-4 retry", [](int b, VRK_MAILBOX* m) { return VRK_IssueMboxWithRetryV2(b, m, 64, 3, 100); }, 1, 0},
      {"extension retry",
       [](int b, VRK_MAILBOX* m) {
         std::uint32_t ext[4] = {};
         return VRK_IssueMboxWithRetryEx(b, m, ext, 5, 0, 4, 3, 100);
       },
       2, MAILBOX_STATUS_REFUSED},
  };
  for (const auto& c : cases) {
    // One instance above the valid range and one below it.
    for (int board : {7, -1}) {
      SCOPED_TRACE(std::string(c.name) + " board " + std::to_string(board));
      driver().ClearJournal();
      // A new image starts with status 0, so an expected 0 in the table means the call left the
      // status alone. The plain and SLI-4 calls do that; the other two write REFUSED.
      VRK_MAILBOX m = Command(kReadStatus);
      EXPECT_EQ(c.call(board, &m), c.result);
      EXPECT_EQ(m.mbxStatus, c.mbx);
      // The whole journal is checked, not just mailbox sends, so a query made to find out about
      // the board would fail here too.
      EXPECT_TRUE(driver().Journal().empty());
    }
  }
  // Three tries were allowed, yet no pause is taken: this failure is final and is not treated as
  // busy.
  EXPECT_TRUE(clock->Sleeps().empty());
}

/* Raw host addresses are never followed; explicit buffers carry the data. */
TEST_F(MailboxTest, DataBuffersTravelExplicitlyNeverByRawAddress) {
  sim::fc::SetMailboxHandler(Board(0), 0x84, [](sim::fc::MailboxCall& m) {
    /* Returns the sent bytes reversed. */
    const std::uint32_t n = m.Word(2) & 0xFFFFFF;
    // Input and output share m.data, so the input is copied first; reversing in place would read
    // bytes that were already overwritten.
    std::vector<std::uint8_t> in(m.data.begin(), m.data.begin() + n);
    for (std::uint32_t i = 0; i < n; ++i) m.data[i] = in[n - 1 - i];
    return sim::fc::kMbxSuccess;
  });
  std::uint8_t send[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::uint8_t receive[12];
  std::memset(receive, 0xEE, sizeof receive);
  VRK_MAILBOX m = Command(0x84);
  m.mbxWords[1] = 8;   /* word 2: bytes sent */
  m.mbxWords[4] = 8;   /* word 5: bytes returned */
  // The command returns 8 bytes but only 6 may be received: 8 7 6 5 4 3 arrive, and bytes 6 to 11
  // keep their 0xEE.
  VRK_MBOX_DATA data{send, sizeof send, receive, 6};
  EXPECT_EQ(VRK_IssueMboxWithRetryData(kSli3Board, &m, 32, 32, 1, 0, &data), 0);
  const std::uint8_t want[12] = {8, 7, 6, 5, 4, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(0, std::memcmp(receive, want, sizeof want)) << "cut at the receive length";
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_MBOX).back().sent[0][0], 1) << "sent data in the work buffer";

  driver().ClearJournal();
  m.mbxWords[2] = 0x00401000;  /* word 3: a raw address */
  // This call passes no explicit buffers, so an address in the image has nothing to stand in for
  // it and the command is refused.
  EXPECT_EQ(VRK_IssueMboxWithRetry(kSli3Board, &m, 32, 32, 1, 0), 2);
  EXPECT_EQ(m.mbxStatus, MAILBOX_STATUS_REFUSED);
  // Cleared so that the next refusal is owed to the short send length alone.
  m.mbxWords[2] = 0;
  data.sendLength = 4;  /* shorter than the command claims */
  EXPECT_EQ(IssueMboxData(kSli3Board, &m, 32, 32, &data), 1);
  EXPECT_EQ(m.mbxStatus, MAILBOX_STATUS_REFUSED);
  VRK_MAILBOX big = Command(0x38);
  big.mbxWords[2] = 4097;  /* word 3: more than the work buffer */
  EXPECT_EQ(IssueMboxData(kSli3Board, &big, 32, 32, &data), 1);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());
}

TEST_F(MailboxTest, ExtensionBlockCarriesDataBothWays) {
  sim::fc::SetMailboxHandler(Board(1), 0x2C, [](sim::fc::MailboxCall& m) {
    EXPECT_EQ(m.road, sim::fc::MailboxCall::Road::kExtension);
    EXPECT_EQ(m.data_in, 8u);
    const std::uint32_t base = sim::fc::GetU32LE(m.data, 0);
    // The base is the first word sent, 7, so the reply runs from 0xC0DE0007 to 0xC0DE000A.
    for (unsigned i = 0; i < 4; ++i) sim::fc::PutU32LE(m.data, 4 * i, 0xC0DE0000 + base + i);
    return sim::fc::kMbxSuccess;
  });
  VRK_MAILBOX m = Command(0x2C);
  // Two words are sent and four come back. The last two start as 0xFFFFFFFF so that the check of
  // ext[3] proves the reply was written there.
  std::uint32_t ext[4] = {7, 8, 0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(VRK_IssueMboxWithRetryEx(1, &m, ext, 5, 2, 4, 1, 100), 0);
  EXPECT_EQ(ext[0], 0xC0DE0007u);
  EXPECT_EQ(ext[3], 0xC0DE000Au);
  const auto sent = SentTo(cb::BRFC_MGMT_MBOX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[2], 128u);
  EXPECT_EQ(sent[0].header[3], 256u);
  // The extension block is packed: bytes sent at 0 (2 words, 8), bytes returned at 4 (4 words,
  // 16), the caller's value 5 in the single byte at 8, then the data, unaligned, from byte 9.
  const auto& block = sent[0].sent[2];
  EXPECT_EQ(sim::fc::GetU32LE(block, 0), 8u);
  EXPECT_EQ(sim::fc::GetU32LE(block, 4), 16u);
  EXPECT_EQ(block[8], 5);
  EXPECT_EQ(sim::fc::GetU32LE(block, 9), 7u);
}

TEST_F(MailboxTest, Sli4RoutesSliConfigByItsRequestHeader) {
  /* Not SLI_CONFIG and not 64 words: refused before anything is sent. */
  VRK_MAILBOX m = Command(kReadStatus);
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, &m, 32, 1, 0), 4);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT).empty());
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli3Board, &m, 64, 1, 0), 4) << "SLI-3 board";

  /* Embedded, subsystem 1, opcode 0xAC, a nonzero word at byte 152. */
  VRK_MAILBOX cfg{};
  auto* b = reinterpret_cast<std::uint8_t*>(&cfg);
  cfg.mbxCommand = MBX_SLI_CONFIG;
  b[4] = 1;     /* embedded */
  b[24] = 0xAC; /* opcode */
  b[25] = 1;    /* subsystem */
  b[152] = 0x40;
  // Bytes 160 to 167 are filled so that their clearing shows, both in the image that is sent and
  // in the one handed back.
  std::memset(b + 160, 0x77, 8);
  /* The extended road's result is the driver's; the firmware's status (its
   * write-object command answered) is in the completed image. */
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, &cfg, 64, 1, 0), 0);
  EXPECT_EQ(cfg.mbxStatus, sim::fc::kMbxSuccess);
  for (int i = 160; i < 168; ++i) EXPECT_EQ(b[i], 0) << i;
  auto ext = SentTo(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT);
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].header[2], 256u);
  EXPECT_EQ(ext[0].header[3], 256u);
  EXPECT_EQ(ext[0].header[6], 1u);
  for (int i = 160; i < 168; ++i) EXPECT_EQ(ext[0].sent[0][i], 0) << i;
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_MBOX).empty());

  /* Other opcodes take code 2; without the word at 152, the plain road. */
  driver().ClearJournal();
  // Only the opcode changes, so the code in header word 6 going from 1 to 2 depends on the opcode.
  b[24] = 0xAB;
  VRK_IssueMboxWithRetryV2(kSli4Board, &cfg, 64, 1, 0);
  ext = SentTo(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT);
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].header[6], 2u);
  driver().ClearJournal();
  std::memset(b + 152, 0, 4);
  VRK_IssueMboxWithRetryV2(kSli4Board, &cfg, 64, 1, 0);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_MBOX).size(), 1u);
  // Even a SLI_CONFIG command is refused with 4 when the image is shorter than 64 words.
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, &cfg, 32, 1, 0), 4);
}

TEST_F(MailboxTest, NonEmbeddedSliConfigCarriesItsPayload) {
  // On this road m.data begins after the 256-byte image, so data[1] is the caller's byte 257 and
  // the word put at 16 comes back at byte 272.
  sim::fc::SetMailboxHandler(Board(2), MBX_SLI_CONFIG, [](sim::fc::MailboxCall& m) {
    EXPECT_EQ(m.road, sim::fc::MailboxCall::Road::kSliConfig);
    EXPECT_EQ(m.data[1], 9) << "request subsystem after the image";
    sim::fc::PutU32LE(m.data, 16, 0xFEEDF00D);
    return sim::fc::kMbxSuccess;
  });
  // Zero filled, so byte 4, the embedded mark, is 0 and the request counts as non-embedded.
  std::uint8_t buffer[512] = {};
  auto* m = reinterpret_cast<VRK_MAILBOX*>(buffer);
  m->mbxCommand = MBX_SLI_CONFIG;
  // Bytes 24 to 31 are words 6 and 7 of the image; they are filled so that the clearing before the
  // send can be seen.
  std::memset(buffer + 24, 0x55, 8);
  buffer[256] = 0x01;
  buffer[257] = 9;
  // 128 words are 512 bytes: the 64-word image plus 256 bytes of payload.
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, m, 128, 1, 0), 0);
  EXPECT_EQ(sim::fc::GetU32LE(std::span<const std::uint8_t>(buffer), 272), 0xFEEDF00Du);
  const auto ext = SentTo(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT);
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].header[6], 1u);
  EXPECT_EQ(ext[0].header[2], 512u);
  for (int i = 24; i < 32; ++i) EXPECT_EQ(ext[0].sent[0][i], 0) << "words 6 and 7 cleared";
  /* A non-embedded request needs its payload, within the transfer buffer. */
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, m, 64, 1, 0), 4);
  EXPECT_EQ(VRK_IssueMboxWithRetryV2(kSli4Board, m, 1025, 1, 0), 4);
}

}  // namespace
