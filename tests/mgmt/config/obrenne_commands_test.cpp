/* The bridge-ASIC exchange, the maintenance rule and the operations of one
 * command each, against the simulated ASIC. */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "mavrik/status.h"
#include "obrenne_test_fixture.h"

namespace {

using namespace obrenne_test;

std::vector<uint8_t> LittleEndian(std::initializer_list<uint32_t> words, bool swapped = false) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    if (swapped) w = __builtin_bswap32(w);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  return bytes;
}

/* Words of the first word dump after `label` in a trace. */
size_t DumpedWords(const std::string& trace, const std::string& label) {
  const size_t at = trace.find(label);
  if (at == std::string::npos) return 0;
  const size_t end = trace.find("\n\n", at + label.size());
  std::string dump = trace.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at);
  const size_t next = dump.find("\nPerforming");
  if (next != std::string::npos) dump.resize(next);
  const size_t response = dump.find("\nResponse");
  if (response != std::string::npos) dump.resize(response);
  const std::regex word(" [0-9a-f]{8}");
  return static_cast<size_t>(std::distance(std::sregex_iterator(dump.begin(), dump.end(), word), std::sregex_iterator()));
}

using ObrenneCommands = ObrenneBoards;

TEST_F(ObrenneCommands, LittleEndianHostSendsAndReceivesAsBuilt) {
  EXPECT_EQ(CRM_ObrenneCmd_WriteMem(kOnline, 0x1000, 4, 1, 2, 3, 0xA0B0C0D0), 0u);
  auto sent = asic::Journal();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, LittleEndian({4, 0x1000, 4, 1, 2, 3, 0xA0B0C0D0}));
  asic::ClearJournal();
  EXPECT_EQ(CRM_ObrenneCmd_WriteMem(kOnline, 0x2000, 0, 9, 9, 9, 9), 0u);
  EXPECT_EQ(asic::Journal().at(0).bytes, LittleEndian({4, 0x2000, 0}));

  Asic(kOnline).bb_credit = 0x01020304;
  ObrenneInitInfo info{};
  ASSERT_EQ(CRM_ObrenneCmd_GetInit(kOnline, &info), 0u);
  EXPECT_EQ(info.BBCredit, 0x01020304u);
  EXPECT_EQ(info.FwType, 0xABCD0001u);
  EXPECT_EQ(std::memcmp(info.FwVersion, Asic(kOnline).fw_version.data(), 4), 0);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_GET_INIT).at(0).bytes, LittleEndian({7, 0, 32}));
}

TEST_F(ObrenneCommands, BigEndianHostSwapsTheHeadWordsOnly) {
  BigEndianHost();
  EXPECT_EQ(CRM_ObrenneCmd_WriteMem(kOnline, 0x1000, 4, 1, 2, 3, 4), 0u);
  EXPECT_EQ(asic::Journal().at(0).bytes, LittleEndian({4, 0x1000, 4, 1, 2, 3, 4}, true)) << "all seven words";
  uint32_t memory[3] = {};
  ASSERT_EQ(CRM_ObrenneCmd_ReadMem(kOnline, 0x1004, 2, memory, sizeof memory), 0u);
  EXPECT_EQ(memory[1], 2u);
  EXPECT_EQ(memory[2], 3u);

  /* A download carries its image behind three head words, as it lies. */
  uint32_t download[5] = {OBRENNE_CMD_DOWNLOAD, 8, 1, 0x11223344, 0x55667788};
  uint32_t status = 0, size = 4;
  EXPECT_EQ(IssueObrenneCommand(kOnline, download, sizeof download, 3, &status, &size), 0u);
  std::vector<uint8_t> expected = LittleEndian({2, 8, 1}, true);
  for (uint8_t b : LittleEndian({0x11223344, 0x55667788})) expected.push_back(b);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_DOWNLOAD).at(0).bytes, expected);

  Asic(kOnline).bb_credit = 0x01020304;
  Asic(kOnline).maint_status = 1;
  ObrenneInitInfo info{};
  ASSERT_EQ(CRM_ObrenneCmd_GetInit(kOnline, &info), 0u);
  EXPECT_EQ(info.BBCredit, 0x01020304u);
  EXPECT_EQ(info.MaintStatus, 1u);
  EXPECT_EQ(std::memcmp(info.FwVersion, Asic(kOnline).fw_version.data(), 4), 0) << "as received";

  Asic(kOnline).config[8] = 0x3C0;  // LogConfigSize
  ObrenneConfig config{};
  ASSERT_EQ(CRM_ObrenneCmd_GetConfig(kOnline, &config), 0u);
  EXPECT_EQ(config.LogConfigSize, 0x3C0u);

  ObrenneAsicStats stats{};
  ASSERT_EQ(CRM_ObrenneCmd_GetAsicStats(kOnline, &stats), 0u);
  EXPECT_EQ(stats.counters[381], 11u << 16 | 381u);
  ObrenneLifStats lif{};
  ASSERT_EQ(CRM_ObrenneCmd_GetLifStats(kOnline, 3, &lif), 0u);
  EXPECT_EQ(lif.counters[1], 3u << 24 | 10u << 16 | 1u);
}

TEST_F(ObrenneCommands, TraceShowsAtMostEightWordsOfALongCommand) {
  Options.LOG_MODE |= 0x400;
  for (auto [bytes, words] : {std::pair{600u, 8u}, {128u, 32u}}) {
    std::vector<uint32_t> command(bytes / 4, 0);
    command[0] = OBRENNE_CMD_DOWNLOAD;
    uint32_t status = 0, size = 4;
    testing::internal::CaptureStdout();
    EXPECT_EQ(IssueObrenneCommand(kOnline, command.data(), bytes, 3, &status, &size), 0u);
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(DumpedWords(trace, "\nCommand Buffer:"), words) << bytes;
    EXPECT_NE(trace.find("\nObrenneStatus=0, VrkStatus=0, RmStatus=0"), std::string::npos);
  }
}

/* A driver that reports more reply bytes than the buffer holds: the trace
 * and the conversions stay within the buffer. */
TEST_F(ObrenneCommands, RepliesReportedLargerStayWithinTheBuffer) {
  Options.LOG_MODE |= 0x400;
  BigEndianHost();
  Asic(kOnline).reply_size = {4096, 2};
  testing::internal::CaptureStdout();
  uint8_t log[8] = {};
  EXPECT_EQ(CRM_ObrenneCmd_GetLogData(kOnline, 0, log, sizeof log), 1u) << "no log 0 in the ASIC";
  uint32_t lb = 7;
  EXPECT_EQ(CRM_ObrenneCmd_GetLbMode(kOnline, 1, &lb), 0u);
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(DumpedWords(trace, "unswappped:"), 2u);
}

TEST_F(ObrenneCommands, DebugModeForgivesOnlySetModeAndReset) {
  struct Case {
    bool bigEndian, debug;
    uint32_t (*send)(uint32_t);
    uint32_t expected;
  };
  auto setMode = [](uint32_t b) { return CRM_ObrenneCmd_SetMode(b, 1); };
  auto reset = [](uint32_t b) { return CRM_ObrenneCmd_Reset(b, 0); };
  auto panic = [](uint32_t b) { return CRM_ObrenneCmd_Panic(b); };
  auto diag = [](uint32_t b) { return CRM_ObrenneCmd_Diagnostic(b, 2); };
  const Case cases[] = {
      {false, true, setMode, 0}, {false, true, reset, 0}, {true, true, setMode, 0},  {true, true, reset, 0},
      {false, true, panic, 1},   {true, true, diag, 1},   {false, false, setMode, 1}, {false, false, reset, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bigEndian << c.debug << c.expected);
    if (c.bigEndian) BigEndianHost();
    Options.DBG_MODE = c.debug ? 0x100 : 0;
    Asic(kOnline).asic_status = {5, 1};
    EXPECT_EQ(c.send(kOnline), c.expected);
    gHostEndian = 0;
    Asic(kOnline).swapped_host = false;
  }
}

TEST_F(ObrenneCommands, RefusedArgumentsSendNothing) {
  uint32_t memory[2] = {};
  EXPECT_EQ(CRM_ObrenneCmd_Reset(kOnline, 2), 4u);
  EXPECT_EQ(CRM_ObrenneCmd_SetMode(kOnline, 5), 4u);
  EXPECT_EQ(CRM_ObrenneCmd_WriteMem(kOnline, 0, 5, 0, 0, 0, 0), 4u);
  EXPECT_EQ(CRM_ObrenneCmd_ReadMem(kOnline, 0, 2, memory, sizeof memory), 4u) << "4 + 4 x 2 bytes needed";
  EXPECT_EQ(CRM_ObrenneCmd_ReadMem(kOnline, 0, 0x40000000, memory, sizeof memory), 4u);
  uint8_t panic[159] = {};
  EXPECT_EQ(CRM_ObrenneCmd_GetPanicLog(kOnline, panic, sizeof panic), 4u);
  EXPECT_EQ(CRM_ObrenneCmd_GetLogConfig(kOnline, panic, 7), 4u);
  EXPECT_EQ(CRM_ObrenneCmd_GetInit(kOnline, nullptr), 4u);
  EXPECT_TRUE(asic::Journal().empty());
}

TEST_F(ObrenneCommands, FailuresLeaveTheRecord) {
  ObrenneConfig config{};
  config.FcoeFormat = 77;
  Asic(kOnline).asic_status = {9, 1};
  EXPECT_EQ(CRM_ObrenneCmd_GetConfig(kOnline, &config), 1u);
  Asic(kOnline).exchange_fails = {12, 1};
  EXPECT_EQ(CRM_ObrenneCmd_GetConfig(kOnline, &config), 1u);
  EXPECT_EQ(config.FcoeFormat, 77u);
  EXPECT_EQ(CRM_ObrenneCmd_GetConfig(kPlain, &config), 1u) << "no ASIC on the board";
  RegisterObrenneExchange(nullptr);
  EXPECT_EQ(CRM_ObrenneCmd_GetConfig(kOnline, &config), 1u) << "the driver carries no command";
  EXPECT_EQ(config.FcoeFormat, 77u);
}

TEST_F(ObrenneCommands, LogsAndPanicRecordConvertWithinTheReply) {
  BigEndianHost();
  asic::AsicState& s = Asic(kOnline);
  s.logs = {{1, 4, 32, 2, "trace", {"a", "b"}}, {2, 8, 64, 5, "events", {}}};
  uint8_t config[8 + 28 + 10] = {};  // room for one description and a piece of the next
  ASSERT_EQ(CRM_ObrenneCmd_GetLogConfig(kOnline, config, sizeof config), 0u);
  const auto* head = reinterpret_cast<const ObrenneLogConfig*>(config);
  EXPECT_EQ(head->LogCount, 2u);
  EXPECT_EQ(head->Logs[0].Entries, 4u);
  EXPECT_EQ(head->Logs[0].Size, 32u);
  EXPECT_STREQ(head->Logs[0].Name, "trace");
  EXPECT_EQ(config[36], 0) << "the cut description is left as received";
  EXPECT_EQ(config[37], 2);

  uint8_t data[8 + 4 * 32] = {};
  ASSERT_EQ(CRM_ObrenneCmd_GetLogData(kOnline, 0, data, sizeof data), 0u);
  EXPECT_EQ(reinterpret_cast<const ObrenneLogData*>(data)->HeadEntry, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(data + 8 + 32), "b");

  s.panic_epc = 0x80001234;
  s.panic_log = {0, 2, 16, 1, "", {"boom"}};
  uint8_t panic[160 + 32] = {};
  ASSERT_EQ(CRM_ObrenneCmd_GetPanicLog(kOnline, panic, sizeof panic), 0u);
  const auto* p = reinterpret_cast<const ObrennePanicLog*>(panic);
  EXPECT_EQ(p->NumEntries, 2u);
  EXPECT_EQ(p->EntrySize, 16u);
  EXPECT_EQ(p->HeadEntry, 1u);
  EXPECT_EQ(p->RegsEpc, __builtin_bswap32(0x80001234u)) << "register words stay as sent";
  s.reply_size = {100, 1};
  panic[154] = 0xEE;
  ASSERT_EQ(CRM_ObrenneCmd_GetPanicLog(kOnline, panic, sizeof panic), 0u);
  EXPECT_EQ(panic[154], 0) << "a reply short of the fields is not converted";
}

TEST_F(ObrenneCommands, FruAndTransceiverData) {
  BigEndianHost();
  ASSERT_EQ(CRM_ObrenneCmd_SetFruData(kOnline, 0x0000AABB, 0xCCDDEEFF, 0x00001122, 0x33445566, 3), 0u);
  EXPECT_EQ(asic::Journal().at(0).bytes, LittleEndian({23, 0xCCDDEEFF, 0x0000AABB, 0x33445566, 0x00001122, 3}, true));
  ObrenneFruData fru{};
  ASSERT_EQ(CRM_ObrenneCmd_GetFruData(kOnline, &fru), 0u);
  const uint8_t mac0[8] = {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0, 0};
  EXPECT_EQ(std::memcmp(fru.Mac0, mac0, 8), 0);
  EXPECT_EQ(fru.Flags, 3u);

  Asic(kOnline).page_a0[0] = 3;
  Asic(kOnline).page_a2[255] = 0x5A;
  uint8_t a0[256] = {}, a2[256] = {};
  ASSERT_EQ(CRM_ObrenneCmd_GetSfpData(kOnline, a0, a2), 0u);
  EXPECT_EQ(a0[0], 3);
  EXPECT_EQ(a2[255], 0x5A);
}

TEST_F(ObrenneCommands, MaintenanceRuleFollowsThePortState) {
  uint32_t state = 99;
  EXPECT_EQ(SetObrenneModeForCmd(kOnline, &state), 0u);
  EXPECT_EQ(state, HBA_PORTSTATE_ONLINE);
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_SET_MODE).empty());

  EXPECT_EQ(SetObrenneModeForCmd(kDown, &state), 0u);
  EXPECT_NE(state, HBA_PORTSTATE_ONLINE);
  ASSERT_EQ(asic::Sent(OBRENNE_CMD_SET_MODE).size(), 1u);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_SET_MODE)[0].Word(1), 1u);
  EXPECT_EQ(Asic(kDown).maint_status, 1u);

  /* Stale twice: the second answer is read all the same. */
  asic::ClearJournal();
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 2);
  state = 99;
  EXPECT_EQ(SetObrenneModeForCmd(kDown, &state), 0u);
  EXPECT_NE(state, 99u);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_SET_MODE).size(), 1u);

  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR);
  state = 99;
  EXPECT_EQ(SetObrenneModeForCmd(kDown, &state), 1u);
  EXPECT_EQ(state, 99u);

  Asic(kDown).asic_status = {4, 1};
  EXPECT_EQ(SetObrenneModeForCmd(kDown, &state), 1u) << "the switch's failure";
  EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), 0);
}

TEST_F(ObrenneCommands, PhaseTwoFirmwareByTheMajorNumber) {
  EXPECT_TRUE(CheckForBramwickPhase2Fw(kOnline));
  Asic(kOnline).fw_version[3] = 0;
  EXPECT_FALSE(CheckForBramwickPhase2Fw(kOnline));
  Asic(kOnline).fw_version[3] = 'n';
  Asic(kOnline).exchange_fails = {3, 1};
  EXPECT_FALSE(CheckForBramwickPhase2Fw(kOnline));
  EXPECT_TRUE(CheckForBramwickPhase2Fw(kOnline));
  EXPECT_FALSE(CheckForBramwickPhase2Fw(kPlain));
}

TEST(ObrenneCommandTable, RowsAreUniqueAndKnown) {
  EXPECT_EQ(FindObrenneCommand(OBRENNE_CMD_GET_ASIC_STATS)->replyBytes, 1532u);
  EXPECT_EQ(FindObrenneCommand(OBRENNE_CMD_SET_ETS_PG)->headWords, 1u);
  EXPECT_EQ(FindObrenneCommand(OBRENNE_CMD_SET_FRU_DATA)->commandBytes, 24u);
  EXPECT_EQ(FindObrenneCommand(1), nullptr);
}

}  // namespace
