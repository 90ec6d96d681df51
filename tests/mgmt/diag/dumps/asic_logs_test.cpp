/* The bridge ASIC's logs and panic record in the .cee file, over a table of
 * commands that answer from a log set up by each case. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag/dumps/asic_logs.h"
#include "logs_fixture.h"
#include "mavrik/status.h"

namespace {

using logs_test::Bytes;
using logs_test::ReadBack;

/* The ASIC the commands answer from. */
struct Asic {
  uint32_t configStatus = 0, tableStatus = 0, logStatus = 0, panicStatus = 0;
  ObrenneConfig config{};
  Bytes table;                  // the log configuration reply
  std::vector<Bytes> logs;      // each log's reply
  Bytes panic;                  // the panic record reply
  std::vector<uint32_t> sizes;  // the buffer size of every query after the configuration
};
Asic g;

void CopyReply(const Bytes& reply, void* buffer, uint32_t size) {
  std::memcpy(buffer, reply.data(), std::min<size_t>(reply.size(), size));
}
uint32_t GetConfig(uint32_t, ObrenneConfig* c) {
  if (g.configStatus == 0) *c = g.config;
  return g.configStatus;
}
uint32_t GetLogConfig(uint32_t, void* buffer, uint32_t size) {
  g.sizes.push_back(size);
  if (g.tableStatus == 0) CopyReply(g.table, buffer, size);
  return g.tableStatus;
}
uint32_t GetLogData(uint32_t, uint32_t n, void* buffer, uint32_t size) {
  g.sizes.push_back(size);
  if (g.logStatus == 0 && n < g.logs.size()) CopyReply(g.logs[n], buffer, size);
  return g.logStatus;
}
uint32_t GetPanicLog(uint32_t, void* buffer, uint32_t size) {
  g.sizes.push_back(size);
  if (g.panicStatus == 0) CopyReply(g.panic, buffer, size);
  return g.panicStatus;
}
constexpr AsicLogCommands kFake = {GetConfig, GetLogConfig, GetLogData, GetPanicLog};

void Put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

/* A log table of these descriptions (id, entries, size, name), its count
 * `count` when given. */
struct Desc {
  uint16_t id, entries, size;
  const char* name;
};
Bytes Table(const std::vector<Desc>& descs, int count = -1) {
  Bytes b(kAsicLogTableHead + descs.size() * kAsicLogDescBytes);
  Put16(b, offsetof(ObrenneLogConfig, LogCount), static_cast<uint16_t>(count < 0 ? descs.size() : count));
  for (size_t i = 0; i < descs.size(); ++i) {
    const size_t at = kAsicLogTableHead + i * kAsicLogDescBytes;
    Put16(b, at + offsetof(ObrenneLogDesc, LogId), descs[i].id);
    Put16(b, at + offsetof(ObrenneLogDesc, Entries), descs[i].entries);
    Put16(b, at + offsetof(ObrenneLogDesc, Size), descs[i].size);
    std::memcpy(b.data() + at + offsetof(ObrenneLogDesc, Name), descs[i].name, std::strlen(descs[i].name));
  }
  return b;
}

/* Slots of `size` bytes holding these texts. */
Bytes Slots(const std::vector<std::string>& texts, uint32_t size) {
  Bytes b(texts.size() * size);
  for (size_t i = 0; i < texts.size(); ++i) std::memcpy(b.data() + i * size, texts[i].data(), texts[i].size());
  return b;
}

Bytes LogReply(uint16_t head, const Bytes& slots) {
  Bytes b(kObrenneLogHeadBytes);
  Put16(b, offsetof(ObrenneLogData, HeadEntry), head);
  b.insert(b.end(), slots.begin(), slots.end());
  return b;
}

Bytes PanicReply(uint16_t entries, uint16_t size, uint16_t head, const Bytes& slots) {
  Bytes b(sizeof(ObrennePanicLog));
  ObrennePanicLog p{};
  p.Type = 0x3;
  p.RegsEpc = 0xBFC00000;
  for (uint32_t r = 0; r < 32; ++r) p.RegsGp[r] = r;
  p.LogPresent = 1;
  p.NumEntries = entries;
  p.EntrySize = size;
  p.HeadEntry = head;
  std::memcpy(b.data(), &p, sizeof p);
  b.insert(b.end(), slots.begin(), slots.end());
  return b;
}

class AsicLogs : public testing::Test {
 protected:
  void SetUp() override {
    g = Asic{};
    TheAsicLogCommands().Register(&kFake);
    cee_ = std::tmpfile();
    ASSERT_NE(cee_, nullptr);
  }
  void TearDown() override {
    TheAsicLogCommands().Register(nullptr);
    std::fclose(cee_);
  }
  /* A table of `descs` with the panic record `panic`. */
  static void Use(const std::vector<Desc>& descs, const Bytes& panic) {
    g.table = Table(descs);
    g.config.LogConfigSize = static_cast<uint32_t>(g.table.size() - kAsicLogTableHead);
    g.panic = panic;
    g.config.PanicLogSize = static_cast<uint32_t>(panic.size());
  }
  std::string Dumped() { return ReadBack(cee_); }
  FILE* cee_ = nullptr;
};

std::string Rule() { return std::string(75, '-'); }

TEST(AsicRing, OrderOfTheSlots) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    uint32_t entries, head;
    std::string printed;
  };
  const Case cases[] = {
      {"head slot empty", {"a", "b", "", ""}, 4, 2, "\n  0: a\n  1: b"},
      {"wrapped: the head slot first", {"a", "b", "c", "d"}, 4, 2, "\n  2: c\n  3: d\n  0: a\n  1: b"},
      {"head past the count", {"a", "b", "c"}, 3, 9, "\n  0: a\n  1: b\n  2: c"},
      {"head 0, never written", {"", ""}, 2, 0, ""},
      {"text filling its slot", {"abcdefgh"}, 1, 1, "\n  0: abcdefgh"},
      {"more slots declared than the reply holds", {"a", "b"}, 40, 40, "\n  0: a\n  1: b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AsicRingText(Slots(c.texts, 8), c.entries, 8, c.head), c.printed);
  }
  EXPECT_EQ(AsicRingText(Slots({"a"}, 8), 1, 0, 0), "") << "slots of no bytes";
}

TEST(AsicLogTable, LinesAndCountsWithinTheReply) {
  const std::string head = "LogId   Entries   Size   Name\n-----   -------   ----   ----";
  EXPECT_EQ(AsicLogTableText(Table({{1, 16, 64, "trace"}, {12, 4, 128, "errors"}})),
            head + "\n  1        16      64    trace\n 12         4     128    errors");
  EXPECT_EQ(AsicLogTableText(Table({{1, 16, 64, "trace"}}, 9)), head + "\n  1        16      64    trace")
      << "a count past the descriptions the reply holds";
  EXPECT_EQ(AsicLogTableText(Table({{2, 1, 1, "nineteen-characters"}})),
            head + "\n  2         1       1    nineteen-characters");
  Bytes full = Table({{3, 1, 1, ""}});
  std::memset(full.data() + kAsicLogTableHead + offsetof(ObrenneLogDesc, Name), 'n', 20);
  EXPECT_EQ(AsicLogTableText(full), head + "\n  3         1       1    " + std::string(20, 'n'))
      << "a name filling its field";
  EXPECT_EQ(AsicLogCount(Bytes(3)), 0u) << "a reply shorter than its head";
}

TEST_F(AsicLogs, TheWholeFile) {
  Use({{1, 4, 8, "trace"}}, PanicReply(2, 8, 1, Slots({"p0", "p1"}, 8)));
  g.logs = {LogReply(2, Slots({"a", "b", "c", "d"}, 8))};
  ASSERT_EQ(Dump_BramwickLogs_v2(0, cee_), RM_STATUS_OK);
  std::string registers =
      "\nType         = 3\nRegsEpc      = bfc00000\nRegsCp0Cause = 00000000\nRegsCp0Stat  = 00000000";
  for (int r = 0; r < 32; ++r) {
    char line[40];
    std::snprintf(line, sizeof line, "\nRegsGp[%02x]   = %08x", r, r);
    registers += line;
  }
  registers += "\nLogPresent   = 00000001\nNumEntries   = 00000002\nEntrySize    = 8.\nHead Entry   = 1.";
  EXPECT_EQ(Dumped(),
            "Converged Enhanced Ethernet (CEE) Log: \n \n\n"
            "LogId   Entries   Size   Name\n-----   -------   ----   ----\n  1         4       8    trace"
            "\n\nLog 0: trace\n" +
                Rule() +
                "\n  2: c\n  3: d\n  0: a\n  1: b"
                "\n\nPanic Log Registers\n" +
                Rule() + registers + "\n\nPanic Log Entries\n" + Rule() + "\n  1: p1\n  0: p0\n\n");
  EXPECT_EQ(g.sizes, (std::vector<uint32_t>{8 + 28, 8 + 32, static_cast<uint32_t>(g.panic.size())}));
}

TEST_F(AsicLogs, NoLogsStillWriteTheHeadsAndThePanicSection) {
  Use({}, PanicReply(0, 0, 0, {}));
  ASSERT_EQ(Dump_BramwickLogs_v2(0, cee_), RM_STATUS_OK);
  const std::string out = Dumped();
  EXPECT_NE(out.find("LogId   Entries   Size   Name\n-----   -------   ----   ----\n\nPanic Log Registers\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nHead Entry   = 0.\n\nPanic Log Entries\n" + Rule() + "\n\n"), std::string::npos);
}

TEST_F(AsicLogs, FailuresOfTheQueries) {
  struct Case {
    const char* what;
    uint32_t Asic::*status;
    uint32_t result;
    bool written;
    bool panicSection;
  };
  const Case cases[] = {
      {"configuration", &Asic::configStatus, RM_STATUS_ERROR, false, false},
      {"log table", &Asic::tableStatus, RM_STATUS_ERROR, false, false},
      {"a log", &Asic::logStatus, RM_STATUS_ERROR, true, false},
      {"panic record: an empty section", &Asic::panicStatus, RM_STATUS_OK, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fclose(cee_);
    cee_ = std::tmpfile();
    g = Asic{};
    Use({{1, 2, 8, "trace"}}, PanicReply(1, 8, 1, Slots({"p0"}, 8)));
    g.logs = {LogReply(1, Slots({"a", ""}, 8))};
    g.*c.status = RM_STATUS_ERROR;
    EXPECT_EQ(Dump_BramwickLogs_v2(0, cee_), c.result);
    const std::string out = Dumped();
    EXPECT_EQ(!out.empty(), c.written);
    if (c.panicSection) {
      EXPECT_EQ(out.substr(out.find("\n\nPanic Log Registers")), "\n\nPanic Log Registers\n" + Rule() + "\n\n");
    }
  }
  EXPECT_EQ(Dump_BramwickLogs_v2(0, nullptr), RM_STATUS_ERROR_DUMP_NO_STREAM);
}

TEST_F(AsicLogs, TableSizeBeyondWhatATableHoldsIsRefused) {
  struct Case {
    uint32_t declared;
    uint32_t result;
  };
  const Case cases[] = {
      {0xFFFF * kAsicLogDescBytes, RM_STATUS_OK},
      {0xFFFF * kAsicLogDescBytes + 1, RM_STATUS_ERROR_BAD_DATA},
      {0xFFFFFFF8, RM_STATUS_ERROR_BAD_DATA},
      {0xFFFFFFFF, RM_STATUS_ERROR_BAD_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    std::fclose(cee_);
    cee_ = std::tmpfile();
    g = Asic{};
    Use({{1, 2, 8, "trace"}}, PanicReply(1, 8, 1, Slots({"p0"}, 8)));
    g.logs = {LogReply(1, Slots({"a", ""}, 8))};
    g.config.LogConfigSize = c.declared;
    EXPECT_EQ(Dump_BramwickLogs_v2(0, cee_), c.result);
    EXPECT_EQ(Dumped().empty(), c.result != RM_STATUS_OK);
    EXPECT_EQ(g.sizes.empty(), c.result != RM_STATUS_OK) << "no table asked for";
  }
}

TEST_F(AsicLogs, PanicSlotsPastTheRecordAreNotRead) {
  /* Five slots declared, the record's size holding two. */
  Use({}, PanicReply(5, 8, 5, Slots({"p0", "p1"}, 8)));
  ASSERT_EQ(Dump_BramwickLogs_v2(0, cee_), RM_STATUS_OK);
  const std::string out = Dumped();
  EXPECT_EQ(out.substr(out.find("Panic Log Entries")), "Panic Log Entries\n" + Rule() + "\n  0: p0\n  1: p1\n\n");
}

}  // namespace
