/* The bridge ASIC's test console through its entry point and its number
 * table, against the simulated ASIC: what each number sends and prints. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "config/obrenne_console.h"
#include "mavrik/entry_points.h"
#include "mavrik/status.h"
#include "obrenne_test_fixture.h"

namespace {

using namespace obrenne_test;

// Runs the console by number through CRM_ObrenneTest and compares the returned status, the text
// captured from stdout and the commands in the simulated ASIC's journal. A test first sets the
// ASIC's state (memory, logs, configuration words, a command to fail), then runs a number with up
// to two arguments and checks the three results. State and journal carry over from run to run
// within a test, so a test that counts the commands of a later run clears the journal first. Two
// tests also go through LRM_ObrenneTest, which takes a port name in place of a board index.
class ObrenneConsole : public ObrenneBoards {
 protected:
  /* Runs a number on the online board; what it printed in *out. */
  static uint32_t Run(uint32_t number, std::string* out, uint32_t a = 0, uint32_t b = 0) {
    testing::internal::CaptureStdout();
    // The last four arguments are zero in each run, which is why number 6 prints w0 to w3 as 0 and
    // number 7 prints Mac1 and Flags as 0.
    const uint32_t status = CRM_ObrenneTest(kOnline, number, a, b, 0, 0, 0, 0);
    // Text still in stdio's buffer has to reach the redirected stream before the capture is read
    // back.
    std::fflush(stdout);
    *out = testing::internal::GetCapturedStdout();
    return status;
  }
  /* The lines of a counter dump: " name<blanks>: number". */
  static std::vector<std::string> CounterLines(const std::string& text) {
    // The line break is part of the match, so a counter counts only at the start of a line and
    // after one blank. The match ends with the digits, which leaves the next line break for the
    // next counter.
    static const std::regex line(R"(\n ([a-zA-Z0-9_]+) *: +-?[0-9]+)");
    std::vector<std::string> names;
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i) names.push_back((*i)[1]);
    return names;
  }
  /* The slot numbers a log walk printed, in order. */
  static std::vector<int> Slots(const std::string& text) {
    static const std::regex slot(R"(\n *([0-9]+): )");
    std::vector<int> out;
    for (std::sregex_iterator i(text.begin(), text.end(), slot), end; i != end; ++i) out.push_back(std::stoi((*i)[1]));
    return out;
  }
  // The id is 7 for each ring, whatever its place in the table, and a slot is 16 bytes. Slot i
  // holds "line i" for the first `filled` slots and the rest stay empty. Head and fill are set
  // apart from each other: Ring(8, 5, 5) is a ring not yet wrapped, Ring(8, 5, 8) one that has.
  static asic::Log Ring(uint16_t entries, uint16_t head, unsigned filled) {
    asic::Log log{7, entries, 16, head, "ring", {}};
    for (unsigned i = 0; i < filled; ++i) log.lines.push_back("line " + std::to_string(i));
    return log;
  }
};

// Numbers 0, 11, 20 and 33 lie just outside the ranges 1 to 10 and 21 to 32 that the other tests
// run. The refused arguments sit one above values accepted elsewhere: 1025 words against 1024,
// port 2 against 1, statistics ids 4 and 6 against 3 and 5.
TEST_F(ObrenneConsole, UnknownNumbersAndRefusedArgumentsPrintAndSendNothing) {
  const struct {
    uint32_t number, a, b, status;
  } cases[] = {
      {0, 0, 0, RM_STATUS_ERROR_INVALID_ARGUMENT},  {11, 0, 0, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {20, 0, 0, RM_STATUS_ERROR_INVALID_ARGUMENT}, {33, 0, 0, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {5, 0, 1025, RM_STATUS_ERROR_PARAM_VALUE_INVALID}, {6, 0, 5, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {26, 2, 0, RM_STATUS_ERROR_INVALID_ARGUMENT},  {27, 4, 0, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {31, 6, 0, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    std::string out;
    EXPECT_EQ(Run(c.number, &out, c.a, c.b), c.status);
    EXPECT_EQ(out, "");
  }
  // Nothing clears the journal inside the loop, so one look covers all the cases: a refusal comes
  // before any command, even a read.
  EXPECT_TRUE(asic::Journal().empty());
  /* Through the entry point. */
  EXPECT_EQ(LRM_ObrenneTest(Port(kOnline), 33, 0, 0, 0, 0, 0, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

// Numbers 1 and 2 share one command code, as do 3 and 4, so in this table the printed text is what
// tells each pair apart.
TEST_F(ObrenneConsole, ActionsAnnounceAndSendTheirCommand) {
  const struct {
    uint32_t number, code, a, b;
    const char* announcement;
  } cases[] = {
      {1, OBRENNE_CMD_RESET, 0, 0, "\nIssuing ObrenneReset(Operational), Board=0"},
      {2, OBRENNE_CMD_RESET, 0, 0, "\nIssuing ObrenneReset(Golden), Board=0"},
      {3, OBRENNE_CMD_SET_MODE, 0, 0, "\nIssuing SetMode(Maintenance), Board=0"},
      {4, OBRENNE_CMD_SET_MODE, 0, 0, "\nIssuing SetMode(Normal), Board=0"},
      {6, OBRENNE_CMD_WRITE_MEM, 0x1000, 2,
       "\nIssuing WriteMem, Board=0, Address=00001000, WordCount=00000002"
       "\n  w0=00000000, w1=00000000, w2=00000000, w3=00000000\n"},
      {7, OBRENNE_CMD_SET_FRU_DATA, 0xAB, 0xCD,
       "\nIssuing SetFruData: Board=0, Mac0=000000ab:000000cd, Mac1=00000000:00000000, Flags=00000000\n"},
      {8, OBRENNE_CMD_LOOPBACK, 1, 2, "\nIssuing Loopback: Board=0, PortId=1, LbMode=2\n"},
      {9, OBRENNE_CMD_DIAGNOSTIC, 3, 0, "\nIssuing Diagnostic, Board=0, LoopCount=3\n"},
      {10, OBRENNE_CMD_PANIC, 0, 0, "\nIssuing Panic, Board=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The size of 1 and the index 0 below refer to this case alone, so commands of the previous
    // case must be gone.
    asic::ClearJournal();
    std::string out;
    EXPECT_EQ(Run(c.number, &out, c.a, c.b), RM_STATUS_OK);
    EXPECT_EQ(out, c.announcement);
    // A fatal check, because the next line indexes the journal.
    ASSERT_EQ(asic::Journal().size(), 1u);
    EXPECT_EQ(asic::Journal()[0].Word(0), c.code);
  }
  // The journal holds what number 10 left, its panic command; no reset goes with it.
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_RESET).size(), 0u);
  /* A refused command: the announcement alone, and 1. */
  Asic(kOnline).asic_status = {2, 1};
  std::string out;
  // The ASIC answers with its own status 2, yet the caller gets RM_STATUS_ERROR, and none of the
  // init fields is printed.
  EXPECT_EQ(Run(25, &out), RM_STATUS_ERROR);
  EXPECT_EQ(out, "\nIssuing GetInit, Board=0\n");
}

// 1024 is the largest count accepted. Only the word at 0x100 is given a value, so finding 0000cafe
// shows that the reply's data, not just its heading, gets printed.
TEST_F(ObrenneConsole, ReadMemoryOfUpTo1024Words) {
  Asic(kOnline).memory = {{0x100, 0xCAFE}};
  std::string out;
  EXPECT_EQ(Run(5, &out, 0x100, 1024), RM_STATUS_OK);
  const auto sent = asic::Sent(OBRENNE_CMD_READ_MEM);
  ASSERT_EQ(sent.size(), 1u);
  // One status word of 4 bytes and 1024 words of 4 bytes: 4 + 4096 = 4100.
  EXPECT_EQ(sent[0].reply_room, 4100u) << "the status word and 1024 words";
  // rfind with position 0 can match at the start only, which makes this a test of the prefix; the
  // long dump after it is left out.
  EXPECT_EQ(out.rfind("\nIssuing ReadMem, Board=0, Address=00000100, WordCount=00000400\n"
                      "\nMemory Buffer (excluding Response Code): \n",
                      0),
            0u);
  EXPECT_NE(out.find("0000cafe"), std::string::npos) << out.substr(0, 300);
}

// Number 31 chooses its counter set by id: ids 0 and 3 give the 51 counters that begin with
// tx_pkt_lt64, ids 4 and 5 the 24 that begin with rx_class_2_frames. Number 21 has one set of 191.
TEST_F(ObrenneConsole, StatisticsPrintOneLinePerCounter) {
  const struct {
    uint32_t number, id;
    size_t lines;
    const char* first;
  } cases[] = {
      {31, 4, 24, "rx_class_2_frames"}, {31, 5, 24, "rx_class_2_frames"}, {31, 3, 51, "tx_pkt_lt64"},
      {31, 0, 51, "tx_pkt_lt64"},       {21, 0, 191, "eq_cputx0_cecount"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " " << c.id);
    std::string out;
    EXPECT_EQ(Run(c.number, &out, c.id), RM_STATUS_OK);
    const auto names = CounterLines(out);
    // Fatal, since names[0] and out.back() below need output that is not empty.
    ASSERT_EQ(names.size(), c.lines);
    EXPECT_EQ(names[0], c.first);
    EXPECT_EQ(out.back(), '\n');
  }
  std::string out;
  ASSERT_EQ(Run(31, &out, 4), RM_STATUS_OK);
  /* The simulated counters are (id << 24 | code << 16 | word). */
  EXPECT_NE(out.find("\n rx_class_3_frames         : " + std::to_string(4 << 24 | 9 << 16 | 2)), std::string::npos);
  // Each simulated counter tells where it came from, so a shifted or swapped field shows. For id 3
  // the value is 3 << 24 | 10 << 16 | 2 = 50987010, and for id 4 above it is 4 << 24 | 9 << 16 | 2
  // = 67698690.
  ASSERT_EQ(Run(27, &out, 3), RM_STATUS_OK);
  EXPECT_NE(out.find("\n ig_pkt_count:   " + std::to_string(3 << 24 | 10 << 16 | 2)), std::string::npos);
  EXPECT_EQ(CounterLines(out).size(), 8u);
}

// In the port fields the low digit names the port (1 for port 0, 2 for port 1) and the high digit
// the field, 1 to 4 for defaults and 5 to 8 for current values. A value printed under the wrong
// port or heading therefore breaks the comparison.
TEST_F(ObrenneConsole, ConfigurationInitAndLogTableAgainstTheirTexts) {
  std::string out;
  ASSERT_EQ(Run(22, &out), RM_STATUS_OK);
  EXPECT_EQ(out,
            "\nIssuing GetConfig, Board=0\n"
            "\nDefault"
            "\n Port: 0\n  FcoeCos     = 00000031\n  PauseType   = 00000011\n  Priority    = 00000021"
            "\n  UifPortType = 00000041"
            "\n Port: 1\n  FcoeCos     = 00000032\n  PauseType   = 00000012\n  Priority    = 00000022"
            "\n  UifPortType = 00000042"
            "\nCurrent"
            "\n Port: 0\n  FcoeCos     = 00000071\n  PauseType   = 00000051\n  Priority    = 00000061"
            "\n  UifPortType = 00000081"
            "\n Port: 1\n  FcoeCos     = 00000072\n  PauseType   = 00000052\n  Priority    = 00000062"
            "\n  UifPortType = 00000082"
            "\nDcxPresent[0] = 00000001\nDcxPresent[1] = 00000000"
            "\nLogConfigSize = 00000070\nPanicLogSize  = 000001a0"
            "\nFcoeFormat          = 00000002\nFcoeFormatCurrent   = 00000003\nFcoeFormatSupported = 00000007");

  // Stored lowest byte first, 03 61 02 01 reads as 01026103. The readable form goes from the last
  // byte to the first, with the letter in place of the second dot: 1.2a3.
  Asic(kOnline).fw_version = {3, 'a', 2, 1};
  ASSERT_EQ(Run(25, &out), RM_STATUS_OK);
  EXPECT_EQ(out,
            "\nIssuing GetInit, Board=0\n"
            "\nBBCredit     = 00000010\nFrameSize    = 00000840\nFruDataValid = 00000001"
            "\nFwType       = abcd0001 (Operational)"
            "\nFwVersion    = 01026103 (1.2a3) "
            "\nMaintStatus  = 00000000 (Normal)"
            "\nResetStatus  = 00000000\n");

  // The numbers are id, entries, slot size and head. The head is not part of the printed table.
  Asic(kOnline).logs = {{1, 4, 32, 2, "trace", {}}, {2, 8, 64, 5, "events", {}}};
  // The configuration is read first because its LogConfigSize bounds the table that is asked for
  // next.
  ASSERT_EQ(Run(28, &out), RM_STATUS_OK);
  EXPECT_EQ(out,
            "\nIssuing GetConfig, Board=0\n\nSuccess\n"
            "\nIssuing GetLogConfig, Board=0\n"
            "\nLogId   Entries   Size   Name"
            "\n-----   -------   ----   ----"
            "\n  1         4      32    trace"
            "\n  2         8      64    events\n");
}

// A letter in byte 1 replaces the second dot, as in 9.0b0, while a letter in byte 3 goes in front,
// as in n1.2.3. Unknown type and maintenance values are expected with a line break right after the
// digits, which proves that no name in brackets follows.
TEST_F(ObrenneConsole, InitTextsOfTheFirmwareKinds) {
  const struct {
    std::array<uint8_t, 4> version;
    uint32_t fwType, maint;
    const char* version_text;
    const char* type_text;
    const char* maint_text;
  } cases[] = {
      {{3, 'a', 2, 1}, 0xABCD0002, 1, "01026103 (1.2a3) ", "abcd0002 (Golden)", "00000001 (Maintenance)"},
      {{3, 2, 1, 'n'}, 0xABCD0003, 2, "6e010203 (n1.2.3) ", "abcd0003 (Diagnostic)", "00000002\n"},
      {{0, 'b', 0, 9}, 0x12345678, 0, "09006200 (9.0b0) ", "12345678\n", "00000000 (Normal)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version_text);
    Asic(kOnline).fw_version = c.version;
    Asic(kOnline).fw_type = c.fwType;
    Asic(kOnline).maint_status = c.maint;
    std::string out;
    ASSERT_EQ(Run(25, &out), RM_STATUS_OK);
    EXPECT_NE(out.find(std::string("FwVersion    = ") + c.version_text), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("FwType       = ") + c.type_text), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("MaintStatus  = ") + c.maint_text), std::string::npos) << out;
  }
}

// The slot at the head decides the walk. Empty means the ring has not wrapped, so slots 0 to head
// - 1 are printed; text there means it is the oldest line, so head 5 of 8 gives 5, 6, 7, 0 to 4. A
// head beyond the entries, 30 of 8, starts at slot 0.
TEST_F(ObrenneConsole, LogRingsInRingOrder) {
  const struct {
    const char* name;
    asic::Log log;
    std::vector<int> slots;
  } cases[] = {
      {"head 5, slot 5 empty", Ring(8, 5, 5), {0, 1, 2, 3, 4}},
      {"head 5, slot 5 holds text", Ring(8, 5, 8), {5, 6, 7, 0, 1, 2, 3, 4}},
      {"head 0, unwritten", Ring(8, 0, 0), {}},
      {"head 0, wrapped", Ring(8, 0, 8), {0, 1, 2, 3, 4, 5, 6, 7}},
      {"head above the entries", Ring(8, 30, 8), {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Asic(kOnline).logs = {c.log};
    std::string out;
    ASSERT_EQ(Run(29, &out, 0), RM_STATUS_OK);
    // Slots are looked for from the log's own heading on, so text printed by the two reads before
    // it cannot add numbers to the list.
    const size_t data = out.find("\nLog 0: ring\n" + std::string(75, '-'));
    ASSERT_NE(data, std::string::npos) << out;
    EXPECT_EQ(Slots(out.substr(data)), c.slots);
    if (!c.slots.empty()) {
      // Slot n holds "line n", so this shows that the number and the text were taken from the same
      // slot.
      EXPECT_NE(out.find("\n  " + std::to_string(c.slots[0]) + ": line " + std::to_string(c.slots[0])),
                std::string::npos);
    }
  }
}

// Index 99 asks for all logs; any other index must lie within the table.
TEST_F(ObrenneConsole, LogDataOfOneOrEveryLog) {
  Asic(kOnline).logs = {Ring(4, 1, 1), Ring(4, 2, 2), Ring(4, 3, 3)};
  Asic(kOnline).logs[1].name = "second";
  std::string out;
  ASSERT_EQ(Run(29, &out, 99), RM_STATUS_OK);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_GET_LOG_DATA).size(), 3u);
  for (const char* log : {"\nLog 0: ring\n", "\nLog 1: second\n", "\nLog 2: ring\n"})
    EXPECT_NE(out.find(log), std::string::npos) << log;
  // Two reads come before any log data: the configuration, then the table it sizes.
  EXPECT_EQ(out.rfind("\nIssuing GetConfig, Board=0\n\nSuccess\n\nIssuing GetLogConfig, Board=0\n\nSuccess\n", 0), 0u);

  asic::ClearJournal();
  ASSERT_EQ(Run(29, &out, 1), RM_STATUS_OK);
  ASSERT_EQ(asic::Sent(OBRENNE_CMD_GET_LOG_DATA).size(), 1u);
  // The command carries the log's place in the table. All three rings have id 7, so an id sent by
  // mistake would show here.
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_GET_LOG_DATA)[0].Word(1), 1u);
  EXPECT_EQ(out.find("\nLog 0:"), std::string::npos);

  asic::ClearJournal();
  // Three logs have the indexes 0 to 2, so 3 is the first one refused. Only the log data command
  // is required to be absent.
  EXPECT_EQ(Run(29, &out, 3), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << "the log count";
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_GET_LOG_DATA).empty());

  /* A failing log is skipped; the status is that of the last log read.
   * Commands: configuration, table, then one per log. */
  Asic(kOnline).asic_status = {1, 1, 2};
  // The third number of asic_status is how many commands succeed before the failing one. With 2
  // the configuration and the table pass and log 0 fails; logs 1 and 2 follow, so the run ends
  // well.
  ASSERT_EQ(Run(29, &out, 99), RM_STATUS_OK);
  EXPECT_EQ(out.find("\nLog 0:"), std::string::npos);
  EXPECT_NE(out.find("\nLog 2:"), std::string::npos);
  // With 4, logs 0 and 1 pass too and log 2 fails. It is the last one read, so its failure becomes
  // the result.
  Asic(kOnline).asic_status = {1, 1, 4};
  EXPECT_EQ(Run(29, &out, 99), RM_STATUS_ERROR);
}

TEST_F(ObrenneConsole, AsicTextsArePrintedToTheirWidth) {
  /* A name of 20 characters and slots filled to their size: no NUL. */
  asic::Log log{1, 2, 8, 2, "ABCDEFGHIJKLMNOPQRST", {"12345678", "abcdefgh"}};
  // The first log's head of 2 equals its 2 entries, so its walk starts at slot 0 and prints both
  // slots.
  Asic(kOnline).logs = {log, {2, 1, 8, 0, "next", {}}};
  std::string out;
  ASSERT_EQ(Run(28, &out), RM_STATUS_OK);
  // The next row follows the twentieth character at once, so nothing beyond the name's field has
  // been printed.
  EXPECT_NE(out.find("    ABCDEFGHIJKLMNOPQRST\n  2"), std::string::npos) << out;
  ASSERT_EQ(Run(29, &out, 0), RM_STATUS_OK);
  EXPECT_NE(out.find("\nLog 0: ABCDEFGHIJKLMNOPQRST\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  0: 12345678\n  1: abcdefgh\n"), std::string::npos) << out;

  /* A table size below the log count: the descriptions within it only. */
  Asic(kOnline).config[8] = 28 + 10;
  // 38 bytes hold one description of 28 bytes with 10 left over, so "next" is dropped although the
  // ASIC still has two logs.
  ASSERT_EQ(Run(28, &out), RM_STATUS_OK);
  EXPECT_EQ(out.find("next"), std::string::npos) << out;
  EXPECT_EQ(Run(29, &out, 1), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << "log 1 is not within the table";
}

// The default panic size, 0x1a0 = 416 bytes, is the 160-byte head of the record and 4 slots of 64
// bytes, so the first run has room for the whole ring. Later runs shrink that size in
// configuration word 9.
TEST_F(ObrenneConsole, PanicRecordWithinItsBuffer) {
  auto& s = Asic(kOnline);
  s.panic_type = 0xDEAD, s.panic_epc = 0x80001000, s.panic_cause = 0x24, s.panic_stat = 0x1003;
  // Register i holds 0x100 + i, so the last one, RegsGp[1f], must print 0000011f.
  for (uint32_t i = 0; i < 32; ++i) s.panic_gp[i] = 0x100 + i;
  s.panic_log = {0, 4, 64, 2, "", {"boom", "after"}};
  std::string out;
  ASSERT_EQ(Run(30, &out), RM_STATUS_OK);
  EXPECT_EQ(out.rfind("\nIssuing GetConfig, Board=0\n\nSuccess\n\nIssuing GetPanicLog, Board=0\n"
                      "\nType         = 0000dead\nRegsEpc      = 80001000\nRegsCp0Cause = 00000024"
                      "\nRegsCp0Stat  = 00001003\nRegsGp[00]   = 00000100\nRegsGp[01]   = 00000101",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("\nRegsGp[1f]   = 0000011f\nLogPresent   = 00000001\nNumEntries   = 00000004"
                     "\nEntrySize    = 64.\nHead Entry   = 2.\n\nPanic Log\n" +
                     std::string(75, '-') + "\n  0: boom\n  1: after\n"),
            std::string::npos)
      << out;

  /* Slots past the buffer the configuration sizes are not read. */
  s.config[9] = 160 + 64;
  // 160 + 64 = 224 bytes leave room for slot 0 alone. "boom" is printed and "after" in slot 1 is
  // not, although the record still reports 4 entries and head 2.
  ASSERT_EQ(Run(30, &out), RM_STATUS_OK);
  EXPECT_EQ(Slots(out.substr(out.find("Panic Log"))), (std::vector<int>{0}));
  /* A size below the record's head: nothing is read. */
  s.config[9] = 100;
  // Both runs above sent a panic log command, which would defeat the check for none at the end.
  asic::ClearJournal();
  EXPECT_EQ(Run(30, &out), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(out, "\nIssuing GetConfig, Board=0\n\nSuccess\n\nIssuing GetPanicLog, Board=0\n"
                 "\nPanic log size 100 is below the 160 bytes of a panic record\n");
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_GET_PANIC_LOG).empty());
}

TEST_F(ObrenneConsole, NoBoardOrNoAsicIsRefusedBeforeAnythingIsPrintedOrSent) {
  HBA_NAME unknown{};
  std::memset(&unknown, 0x5A, sizeof unknown);
  const struct {
    const char* what;
    HBA_NAME port;
    uint32_t status;
  } cases[] = {
      {"a port of no board", unknown, RM_STATUS_ERROR_INVALID_HANDLE},
      {"a board without the ASIC", Port(kPlain), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One number that acts and one that queries: both are refused before their announcement.
    for (const uint32_t number : {1u, 22u}) {
      testing::internal::CaptureStdout();
      EXPECT_EQ(LRM_ObrenneTest(c.port, number, 0, 0, 0, 0, 0, 0), c.status);
      std::fflush(stdout);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
  }
  EXPECT_TRUE(asic::Journal().empty());
}

// Each address is printed from the low 48 bits of its number, highest byte first; the two zero
// bytes on top do not appear.
TEST_F(ObrenneConsole, FruLoopbackAndTransceiverQueries) {
  Asic(kOnline).mac0 = 0x0000112233445566ull, Asic(kOnline).mac1 = 0x0000AABBCCDDEEFFull;
  Asic(kOnline).fru_flags = 3;
  std::string out;
  ASSERT_EQ(Run(24, &out), RM_STATUS_OK);
  EXPECT_EQ(out, "\nIssuing GetFruData, Board=0\n\nMac Address 0 = 11:22:33:44:55:66"
                 "\nMac Address 1 = aa:bb:cc:dd:ee:ff\nFlags = 00000003\n");
  Asic(kOnline).lb_mode[1] = 1;
  ASSERT_EQ(Run(26, &out, 1), RM_STATUS_OK);
  EXPECT_EQ(out, "\nIssuing GetLbMode: Board=0, PortId=1\n\nMode = 1 (Enabled)\n");
  ASSERT_EQ(Run(32, &out), RM_STATUS_OK);
  EXPECT_EQ(out.rfind("\nIssuing GetSfpData, Board=0\n", 0), 0u);
  ASSERT_EQ(Run(23, &out), RM_STATUS_OK);
  // Words 0 and 0x1ff are the first and the last of the 512, so finding both shows that the dump
  // reaches its end.
  EXPECT_NE(out.find("d0000000"), std::string::npos);
  EXPECT_NE(out.find("d00001ff"), std::string::npos) << "the 512 log words";
}

}  // namespace
