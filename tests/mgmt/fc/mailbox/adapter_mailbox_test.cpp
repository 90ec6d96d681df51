#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "fc/mailbox/port_facts.h"
#include "fc_fixture.h"
#include "program_lists.h"

namespace fc_test {
namespace {

using namespace std::chrono_literals;
using sim::fc::ReplyPattern;

/* A pattern word of the reply as the builder copies it out. */
uint32_t OutWord(const uint8_t* out, unsigned i) {
  uint32_t v;
  std::memcpy(&v, out + 4 * i, sizeof v);
  return v;
}

class MailboxRetryTest : public FcTest {};

struct RetryCase {
  const char* name;
  std::vector<std::pair<uint16_t, unsigned>> armed;  // completion status, times
  uint32_t result;
  size_t attempts;
  size_t pauses;
};

TEST_F(MailboxRetryTest, CompletionStatusesAreRetriedOrMapped) {
  const RetryCase cases[] = {
      {"success", {}, 0, 1, 0},
      {"adapter busy to the end", {{0xFD, 16}}, 253, 16, 16},
      {"adapter busy twice", {{0xFD, 2}}, 0, 3, 2},
      {"driver busy to the end gives the issue result", {{0xFF, 16}}, 1, 16, 16},
      {"driver busy once", {{0xFF, 1}}, 0, 2, 1},
      {"over temperature", {{0xFA, 1}}, 231, 1, 0},
      {"0xFB is not retried", {{0xFB, 1}}, 0xFFFFFFFF, 1, 0},
      {"0xFC", {{0xFC, 1}}, 252, 1, 0},
      {"0xFE", {{0xFE, 1}}, 254, 1, 0},
      {"another firmware status", {{0x01, 1}}, 0xFFFFFFFF, 1, 0},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::fc::Board& board = UseBoard(0xF100);
    for (auto [status, times] : c.armed) sim::fc::ArmMailboxStatus(board, 0x0B, status, times);
    clock->Clear();
    fc::Sli3Mailbox mb;
    mb.SetCommand(0x0B);
    EXPECT_EQ(IssueMboxWithRetry(0, mb.Record(), 0, 48), c.result);
    EXPECT_EQ(Images().size(), c.attempts);
    EXPECT_EQ(clock->Sleeps(), std::vector<std::chrono::microseconds>(c.pauses, 500ms));
  }
}

TEST_F(MailboxRetryTest, FailureIsRecordedWithCommandAndStatusOnlyOnFailure) {
  sim::fc::Board& board = UseBoard(0xF100);
  uint8_t out[44] = {};
  ASSERT_EQ(ReadConfig(0, out), 0u);
  EXPECT_EQ(gErrorData.mbxCommand, 0);
  EXPECT_EQ(gErrorData.mbxStatus, 0);

  sim::fc::ArmMailboxStatus(board, 0x0B, 0xFE);
  EXPECT_EQ(ReadConfig(0, out), 254u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x0B);
  EXPECT_EQ(gErrorData.mbxStatus, 0xFE);

  // An adapter that stays busy is reported with its busy status.
  sim::fc::ArmMailboxStatus(board, 0x08, 0xFD, 16);
  EXPECT_EQ(PartSlim(0, out), 253u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x08);
  EXPECT_EQ(gErrorData.mbxStatus, 0xFD);

  // A later success leaves the record alone.
  ASSERT_EQ(ReadConfig(0, out), 0u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x08);
}

class MailboxBuilderTest : public FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    UseBoard(0xF100);
  }
  const std::vector<uint8_t>& Only() {
    EXPECT_EQ(Images().size(), 1u);
    return Images().back();
  }
};

/* Builders that read reply words: command, reply bytes copied from byte 4. */
/* Image word n of a read command's reply: the counter the board held for
 * the words that carry one, else the pattern. */
uint32_t ExpectedReplyWord(uint8_t command, unsigned n, const sim::fc::FcCounters& c) {
  if (command == 0x0E) {
    switch (n) {
      case 2: return uint32_t{c.active_rpi} << 16 | c.active_xri;
      case 7: return c.tx_sequences;
      case 8: return c.rx_sequences;
      case 9: return c.exchanges_originated;
      case 10: return c.exchanges_responded;
      case 11: return c.p_busy;
      case 12: return c.f_busy;
      default: break;
    }
  }
  if (command == 0x12) {
    switch (n) {
      case 8: return c.primitive_seq_timeouts;
      case 9: return c.elastic_overruns;
      case 10: return c.arbitration_timeouts;
      default: break;
    }
  }
  return ReplyPattern(command, n);
}

TEST_F(MailboxBuilderTest, ReadBuildersCopyTheirReplyWords) {
  struct Case {
    const char* name;
    uint8_t command;
    size_t bytes;
    std::function<uint32_t(uint8_t*)> call;
  };
  const Case cases[] = {
      {"PartSlim", 0x08, 40, [](uint8_t* o) { return PartSlim(0, o); }},
      {"ReadConfig", 0x0B, 44, [](uint8_t* o) { return ReadConfig(0, o); }},
      {"ReadRconfig", 0x0C, 48, [](uint8_t* o) { return ReadRconfig(0, o); }},
      {"ReadXri", 0x10, 32, [](uint8_t* o) { return ReadXri(0, o); }},
      {"ReadLinkStatus", 0x12, 40, [](uint8_t* o) { return ReadLinkStatus(0, o); }},
      {"ReadStatus", 0x0E, 48, [](uint8_t* o) { return ReadStatus(0, o, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board0().Area<sim::fc::MailboxState>().images.clear();
    std::array<uint8_t, 64> out;
    out.fill(0xEE);
    const sim::fc::FcCounters counters = Board0().Area<sim::fc::AdapterFirmwareState>().counters;
    ASSERT_EQ(c.call(out.data()), 0u);
    EXPECT_EQ(Only()[1], c.command);
    for (unsigned i = 0; i < c.bytes / 4; ++i)
      EXPECT_EQ(OutWord(out.data(), i), ExpectedReplyWord(c.command, i + 1, counters)) << "word " << i + 1;
    EXPECT_EQ(out[c.bytes], 0xEE) << "written past the reply";
  }
}

TEST_F(MailboxBuilderTest, ReadNvparmsAsksWithWordsOneToThreeAllOnes) {
  uint8_t out[4];
  ASSERT_EQ(ReadNvparms(0, out), 0u);
  for (unsigned n = 1; n <= 3; ++n) EXPECT_EQ(ImageWord(Only(), n), 0xFFFFFFFFu);
  EXPECT_EQ(ImageWord(Only(), 4), 0u);
}

TEST_F(MailboxBuilderTest, LinkAndRingRequestsCarryTheCallersFields) {
  uint32_t params[8] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777,
                        0x88888888};
  ASSERT_EQ(ConfigLink(0, params), 0u);
  const auto& link = Images().back();
  EXPECT_EQ(link[1], 0x07);
  EXPECT_EQ(ImageWord(link, 1), 0u);
  EXPECT_EQ(ImageWord(link, 2), 0x22222222u);
  EXPECT_EQ(ImageWord(link, 3), 0u);
  for (unsigned n = 4; n <= 8; ++n) EXPECT_EQ(ImageWord(link, n), params[n - 1]);
  EXPECT_EQ(ImageWord(link, 9), 0u);

  const uint8_t init[8] = {9, 9, 9, 9, 0x42, 9, 9, 9};
  ASSERT_EQ(InitLink(0, init), 0u);
  EXPECT_EQ(Images().back()[1], 0x05);
  EXPECT_EQ(ImageWord(Images().back(), 2), 0x42u);

  const uint8_t ring[8] = {0xAB, 0x12, 0x34, 0xFF, 0x78, 0x56, 0xBC, 0x9A};
  ASSERT_EQ(ConfigRing(0, ring), 0u);
  const auto& r = Images().back();
  EXPECT_EQ(r[1], 0x09);
  EXPECT_EQ(r[4], 0x0B);
  EXPECT_EQ(r[5], 0x12);
  EXPECT_EQ(r[6], 0x34);
  EXPECT_EQ(r[7], 0x03);
  EXPECT_EQ(r[8] | r[9] << 8, 0x5678);
  EXPECT_EQ(r[10] | r[11] << 8, 0x9ABC);

  const uint32_t programId[2] = {0x0A0B0C0D, 0x01020304};
  const sim::fc::ListedProgram listed[] = {{{programId[0], programId[1]}, {}}};
  sim::fc::LayOutPrograms(Board0(), listed, {});
  ASSERT_EQ(DeleteLoadEntry(0, programId), 0u);
  EXPECT_TRUE(sim::fc::FlashListIds(Board0()).empty());
  EXPECT_EQ(Images().back()[1], 0x1D);
  EXPECT_EQ(Images().back()[4], 0x01);
  EXPECT_EQ(ImageWord(Images().back(), 2), programId[0]);
  EXPECT_EQ(ImageWord(Images().back(), 3), programId[1]);

  ASSERT_EQ(DownLink(0), 0u);
  ASSERT_EQ(ResetRing(0), 0u);
  EXPECT_EQ(Images()[Images().size() - 2][1], 0x06);
  EXPECT_EQ(Images().back()[1], 0x0A);
}

TEST_F(MailboxBuilderTest, ReadRevSetsItsRequestBitsByFlag) {
  fc::Sli3Mailbox record;
  record.SetWord(20, 0xDEADBEEF);  // cleared before the request is built
  ASSERT_EQ(ReadRev(0, record.Record(), 0), 0u);
  EXPECT_EQ(Images().back()[7], 0x80);
  EXPECT_EQ(ImageWord(Images().back(), 20), 0u);
  EXPECT_EQ(record.Word(2), 0x1004u << 12);  // the reply stays in the record

  ASSERT_EQ(ReadRev(0, record.Record(), 1), 0u);
  EXPECT_EQ(Images().back()[7], 0x88);

  sim::fc::ArmMailboxStatus(Board0(), 0x11, 0xFE);
  EXPECT_EQ(ReadRev(0, record.Record(), 0), 0xFFFF0000u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x11);
}

TEST_F(MailboxBuilderTest, DumpMemoryAlignsTheAddressAndCopiesTheWordsAsked) {
  auto& memory = Board0().Area<sim::fc::RegisterState>().memory;
  for (uint32_t i = 0; i < 12; ++i) memory[0x788 + i] = static_cast<uint8_t>(0x10 + i);
  uint8_t out[12];
  std::memset(out, 0xEE, sizeof out);
  ASSERT_EQ(DumpMemory(0, out, 0x78B, 2), 0u);
  const auto& image = Only();
  EXPECT_EQ(image[1], 0x17);
  EXPECT_EQ(image[0] & 0x02, 0x02);
  EXPECT_EQ(image[4] & 0x0F, 1);
  EXPECT_EQ(ImageWord(image, 3), 0x788u);
  EXPECT_EQ(ImageWord(image, 4), 2u);
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0x10 + i);
  EXPECT_EQ(out[8], 0xEE);
}

TEST_F(MailboxBuilderTest, DumpMemoryOfMoreThanOneReplyFailsWithoutCopying) {
  uint8_t out[4 * 40];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(DumpMemory(0, out, 0, 27), 0xFFFF0000u);
  EXPECT_EQ(DumpMemory(0, out, 0, 0xFFFFFFFF), 0xFFFF0000u);
  EXPECT_TRUE(Images().empty());
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(gErrorData.mbxCommand, 0x17);
  EXPECT_EQ(gErrorData.mbxStatus, 0xFC);
}

TEST_F(MailboxBuilderTest, UpdateConfigCarriesAtMost108Bytes) {
  uint8_t data[120];
  for (unsigned i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(UpdateConfig(0, data, 22, 108, 512), 0u);
  const auto& image = Only();
  EXPECT_EQ(image[1], 0x1B);
  EXPECT_EQ(image[4] & 0x0F, 2);
  EXPECT_EQ(image[8] | image[9] << 8, 22);
  EXPECT_EQ(image[10] | image[11] << 8, 108);
  EXPECT_EQ(ImageWord(image, 4), 512u);
  const auto& region = Board0().Area<sim::fc::ConfigRegionState>().regions[22];
  EXPECT_EQ(region, std::vector<uint8_t>(data, data + 108));

  EXPECT_EQ(UpdateConfig(0, data, 22, 109, 512), 4u);
  EXPECT_EQ(UpdateConfig(0, nullptr, 22, 8, 8), 4u);
  EXPECT_EQ(Images().size(), 1u) << "a refused update reaches the firmware";
}

TEST_F(MailboxBuilderTest, UlaCarriesTheAccessWordAndWriteTakesTheBoardOffline) {
  uint32_t ula[2] = {};
  ASSERT_EQ(ReadUla(0, ula), 0u);
  EXPECT_EQ(ImageWord(Images().back(), 1), sim::fc::kUlaAccessWord);
  EXPECT_EQ(ula[0], 0x00112233u);
  EXPECT_EQ(ula[1], 0x44556677u);

  auto& env = Board0().Area<sim::fc::BoardEnvState>();
  env.codes.clear();
  const uint32_t next[2] = {0xCAFE0001, 0xCAFE0002};
  ASSERT_EQ(WriteUla(0, next), 0u);
  EXPECT_EQ(ImageWord(Images().back(), 2), next[0]);
  EXPECT_EQ(Board0().Area<sim::fc::AdapterFirmwareState>().ula[1], next[1]);
  ASSERT_FALSE(env.codes.empty());
  EXPECT_EQ(env.codes.back(), 17u) << "back online last";
  EXPECT_EQ(env.state, sim::fc::kBoardOnline);

  // Online again after a failed write too.
  sim::fc::ArmMailboxStatus(Board0(), 0x98, 0xFE);
  EXPECT_EQ(WriteUla(0, next), 254u);
  EXPECT_EQ(env.codes.back(), 17u);
}

TEST_F(FcTest, CvnIsSli4ReportsTheDriversSliMode) {
  sim::fc::Board sli3 = sim::fc::MakeBoard(0);
  sim::fc::Board sli4 = sim::fc::MakeBoard(1);
  sli4.sli_mode = 4;
  UseBoards({sli3, sli4});
  EXPECT_EQ(CvnIsSli4(0), 0u);
  EXPECT_EQ(CvnIsSli4(1), 1u);
  EXPECT_EQ(CvnIsSli4(2), 0u);
}

TEST_F(FcTest, Sli4BuildersUseTheSli4Mailbox) {
  sim::fc::Board& board = UseBoard(0xE200, 4);
  uint8_t out[256];
  std::memset(out, 0xEE, sizeof out);
  ASSERT_EQ(ReadStatus(0, out, 1), 0u);
  EXPECT_EQ(Images().back()[1], 0x0E);
  EXPECT_EQ(Images().back()[4], 1);
  EXPECT_EQ(OutWord(out, 0), ReplyPattern(0x0E, 1));

  ASSERT_EQ(ResetPortStatistics(0), 0u);
  const auto& images = Images();
  ASSERT_GE(images.size(), 3u);
  EXPECT_EQ(images[images.size() - 2][1], 0x12);
  EXPECT_EQ(ImageWord(images[images.size() - 2], 1), 0xC0000000u);
  EXPECT_EQ(images.back()[1], 0x0E);
  EXPECT_EQ(images.back()[4], 1);

  ASSERT_EQ(ReadForcedLinkSpeed(0, out), 0u);
  EXPECT_EQ(OutWord(out, 0), ReplyPattern(0x0B, 1));

  board.Area<sim::fc::AdapterFirmwareState>().forced_link_speeds = 0;
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(ReadForcedLinkSpeed(0, out), 2u);
  EXPECT_EQ(out[0], 0xEE);

  fc::Sli4Mailbox rev;
  board.Area<sim::fc::AdapterFirmwareState>().rev_word2 = 0x00ABC000;
  ASSERT_EQ(ReadRev4(0, rev.Record()), 0u);
  EXPECT_EQ(rev.Word(2), 0x00ABC000u);
  sim::fc::ArmMailboxStatus(board, 0x11, 0xFE);
  EXPECT_EQ(ReadRev4(0, rev.Record()), 0xFFFF0000u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x11);
  EXPECT_EQ(gErrorData.mbxStatus, 0xFE);
}

TEST_F(FcTest, ForcedLinkSpeedIsAnSli4Query) {
  UseBoard(0xF100, 3);
  uint8_t out[256];
  EXPECT_EQ(ReadForcedLinkSpeed(0, out), 1u);
  EXPECT_TRUE(Images().empty());
}

TEST_F(FcTest, ResetPortStatisticsStopsAtAFailedClear) {
  sim::fc::Board& board = UseBoard(0xE200, 4);
  sim::fc::ArmMailboxStatus(board, 0x12, 0xFE);
  EXPECT_NE(ResetPortStatistics(0), 0u);
  EXPECT_EQ(Images().size(), 1u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x12);
}

TEST_F(FcTest, FactoryAddressComesFromConfigRegion16OnSli3Boards) {
  sim::fc::Board& board = UseBoard(0xF100, 3);
  board.Area<sim::fc::ConfigRegionState>().regions[16] = {0, 0, 0x10, 0, 0, 0x00, 0xC9, 0x12, 0x34, 0x56};
  uint8_t address[8] = {};
  ASSERT_EQ(ReadFlashIEEEAddress(0, address), 0u);
  const uint8_t expected[8] = {0, 0, 0x10, 0, 0, 0x00, 0xC9, 0x12};
  EXPECT_EQ(0, std::memcmp(address, expected, 8));
  EXPECT_EQ(Images().back()[1], 0x17);
  EXPECT_EQ(Images().back()[8], 16);
}

TEST_F(FcTest, CheckPostStatusDecodesTheSelfTestWord) {
  struct Case {
    std::array<uint8_t, 4> bytes;
    uint32_t result;
  };
  const Case cases[] = {
      {{0x32, 0x02, 0x00, 0x01}, 0xFFF40008},
      {{0x32, 0x01, 0x00, 0x01}, 0xFFF40007},
      {{0x05, 0x00, 0x00, 0x01}, 0xFFF40005},
      {{0x05, 0x00, 0x00, 0x00}, 0},
  };
  UseBoard(0xF100);
  for (const Case& c : cases) {
    auto& memory = Board0().Area<sim::fc::RegisterState>().memory;
    for (unsigned i = 0; i < 4; ++i) memory[0xA4 + i] = c.bytes[i];
    EXPECT_EQ(CheckPostStatus(0), c.result);
    EXPECT_EQ(fc::DecodePostStatus(c.bytes.data()), c.result);
  }
  UseBoard(0xE200, 4);  // no adapter memory on SLI-4 boards
  EXPECT_EQ(CheckPostStatus(0), 0xFFFC0000u);
}

TEST_F(FcTest, AdapterStateFollowsTheHostStatusBits) {
  UseBoard(0xF100);
  EXPECT_EQ(GetAdapterState(0), 2u);  // a running board shows firmware and mailbox ready
  auto& control = Board0().Area<sim::fc::RegisterState>().control;
  control[8] = (1u << 22) | (1u << 23);
  EXPECT_EQ(GetAdapterState(0), 2u);
  control[8] = 1u << 22;
  EXPECT_EQ(GetAdapterState(0), 3u);
  control[8] = 0;
  EXPECT_EQ(GetAdapterState(0), 1u);
  auto& memory = Board0().Area<sim::fc::RegisterState>().memory;
  memory[0xA4] = 0x05;
  memory[0xA7] = 0x01;
  EXPECT_EQ(GetAdapterState(0), 0xFFF40005u);
  UseBoard(0xE200, 4);
  EXPECT_EQ(GetAdapterState(0), 0xFFFE0000u);
}

TEST_F(FcTest, PolledModeWritesTheThreeRegistersBetweenOfflineAndOnline) {
  UseBoard(0xF100);
  auto& env = Board0().Area<sim::fc::BoardEnvState>();
  env.codes.clear();
  ASSERT_EQ(SetPolledMode(0), 0u);
  auto& control = Board0().Area<sim::fc::RegisterState>().control;
  EXPECT_EQ(control[12], 0u);
  EXPECT_EQ(control[0], 0xFFFFFFFFu);
  EXPECT_EQ(control[20], 0x0000FFFFu);
  EXPECT_EQ(env.codes.back(), 17u);

  UseBoard(0xE200, 4);  // registers refused: the first write ends it
  EXPECT_EQ(SetPolledMode(0), 0xFFFD0000u);
}

TEST(MapVirtualToPhysicalTest, SegmentTimesSixteenPlusOffset) {
  EXPECT_EQ(MapVirtualToPhysical(0x12340010), 0x12350u);
  EXPECT_EQ(MapVirtualToPhysical(0x0000FFFF), 0xFFFFu);
  EXPECT_EQ(MapVirtualToPhysical(0xFFFF0010), 0x100000u);
}

}  // namespace
}  // namespace fc_test

namespace fc_test {
namespace {

TEST_F(FcTest, NullBuffersAreRefusedWithoutAMailbox) {
  UseBoard(0xF100);
  EXPECT_EQ(ReadConfig(0, nullptr), 4u);
  EXPECT_EQ(ReadNvparms(0, nullptr), 4u);
  EXPECT_EQ(ConfigLink(0, nullptr), 4u);
  EXPECT_EQ(DumpMemory(0, nullptr, 0x788, 2), 4u);
  EXPECT_EQ(ReadUla(0, nullptr), 4u);
  EXPECT_EQ(WriteUla(0, nullptr), 4u);
  EXPECT_EQ(ReadRev(0, nullptr, 0), 4u);
  EXPECT_EQ(ReadFlashIEEEAddress(0, nullptr), 4u);
  EXPECT_TRUE(Images().empty());
}

}  // namespace
}  // namespace fc_test
