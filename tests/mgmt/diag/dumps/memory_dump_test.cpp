/* The adapter's memory dump (its dump table and data areas, read with
 * DUMP_MEMORY from the simulated board's memory) and the SLI interface
 * dump (the driver's eight regions), on a started library over an SLI-3
 * port (board 0) and an SLI-4 port (board 1). */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "diag/dumps/adapter_memory_dump.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/sli_interface_dump.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "report_files.h"
#include "started_library.h"

namespace {

using report_test::HostRecord;
using report_test::PortRecord;
using report_test::ScratchFiles;

constexpr uint32_t kTable = 0x1000;
constexpr uint32_t kEnd = 0x02000000;

/* One DUMP_MEMORY the board saw: address and words asked. */
struct Read {
  uint32_t address;
  uint32_t words;
  bool operator==(const Read&) const = default;
};

class MemoryDump : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    std::vector<sim::fc::Board> boards = api_test::Adapters(2);
    boards[1].sli_mode = 4;
    Start(boards);
    options_ = Options;
    dumpType_ = gDumpType.load();
  }
  void TearDown() override {
    Options = options_;
    gDumpType = dumpType_;
    StartedLibrary::TearDown();
  }
  static sim::fc::Board& Board0() { return *sim::fc::TheDriver().FindBoard(0); }
  static void Put(uint32_t address, uint32_t word) { sim::fc::PutMemoryWord(Board0(), address, word); }
  /* The table at kTable (pointer at 0x654) from `words`. */
  static void LayTable(const std::vector<uint32_t>& words) {
    Put(0x654, kTable);
    for (size_t i = 0; i < words.size(); ++i) Put(kTable + 4 * static_cast<uint32_t>(i), words[i]);
  }
  /* Every byte of [address, address + n) a known pattern. */
  static void Fill(uint32_t address, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Board0().Area<sim::fc::RegisterState>().memory[address + i] = Pattern(address + i);
  }
  static char Pattern(uint32_t address) { return static_cast<char>((address * 7 + 3) & 0xFF); }
  static std::string Expected(uint32_t address, uint32_t n) {
    std::string s;
    for (uint32_t i = 0; i < n; ++i) s.push_back(Pattern(address + i));
    return s;
  }
  /* The DUMP_MEMORY commands of adapter memory since the last clear. */
  static std::vector<Read> Reads() {
    std::vector<Read> out;
    for (const auto& image : Board0().Area<sim::fc::MailboxState>().images)
      if (image[1] == 0x17 && (image[4] & 0x0F) == 1)
        out.push_back({sim::fc::GetU32LE(image, 12), sim::fc::GetU32LE(image, 16)});
    return out;
  }
  static void ClearReads() { Board0().Area<sim::fc::MailboxState>().images.clear(); }
  /* The reads of one area: those after the table's walks at `from`. */
  static std::vector<uint32_t> PiecesAt(uint32_t from, uint32_t until) {
    std::vector<uint32_t> words;
    for (const Read& r : Reads())
      if (r.address >= from && r.address < until) words.push_back(r.words);
    return words;
  }

  RM_OPTIONS options_{};
  int dumpType_ = 0;
};

TEST_F(MemoryDump, NoTablePointerIs36AndWritesNothing) {
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_ERROR_NO_DUMP_TABLE);
  EXPECT_EQ(files.Txt(), "");
  EXPECT_EQ(files.Dmp(), "");
  EXPECT_EQ(Reads(), (std::vector<Read>{{0x654, 1}}));
}

TEST_F(MemoryDump, EndWordAloneIsATableOfOneWordAndNoRecords) {
  LayTable({kEnd});
  uint32_t size = 0;
  EXPECT_EQ(Dump_CheckDumpTable(0, &size), RM_STATUS_OK);
  EXPECT_EQ(size, 1u);
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
  EXPECT_EQ(files.Txt(), "HBA Memory Dump: Dump Table\n Addr=00000654: w0=00001000\n Addr=00001000: w0=02000000\n\n");
  EXPECT_EQ(files.Dmp(), "");
}

/* Markers take one word, areas two, and the second walk's text names
 * each entry's address; without a .dmp stream the result is 1. */
TEST_F(MemoryDump, TableTextFollowsTheEntries) {
  LayTable({0x01000000, 0x00000010, 0x4000, 0x03000000});
  Fill(0x4000, 16);
  uint32_t size = 0;
  ASSERT_EQ(Dump_CheckDumpTable(0, &size), RM_STATUS_OK);
  EXPECT_EQ(size, 4u);
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, nullptr), RM_STATUS_ERROR);
  EXPECT_EQ(files.Txt(),
            "HBA Memory Dump: Dump Table\n Addr=00000654: w0=00001000\n Addr=00001000: w0=01000000\n"
            " Addr=00001004: w0=00000010, w1=00004000\n Addr=0000100c: w0=03000000\n\n");
  EXPECT_TRUE(PiecesAt(0x4000, 0x5000).empty()) << "no area read without a .dmp stream";
}

/* Each area is read in pieces of at most 24 words and written whole: the
 * record holds as many bytes as its header states. */
TEST_F(MemoryDump, AreasAreReadInPiecesAndWrittenWhole) {
  const struct {
    const char* name;
    uint32_t w0;
    uint32_t bytes;
    std::vector<uint32_t> pieces;
  } cases[] = {
      {"structure array, 16-byte elements, count 0 (256)", 0x20100000, 4096,
       [] {
         std::vector<uint32_t> p(42, 24);
         p.push_back(16);
         return p;
       }()},
      {"block of 100 bytes", 0x00000064, 100, {24, 1}},
      {"block of 98 bytes: the last word read, two bytes kept", 0x00000062, 98, {24, 1}},
      {"block of 3 bytes", 0x05000003, 3, {1}},
      {"structure array of 3 elements of 6 bytes", 0x21060003, 18, {5}},
  };
  constexpr uint32_t kArea = 0x10000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayTable({c.w0, kArea, kEnd});
    Fill(kArea, c.bytes + 8);
    ClearReads();
    ScratchFiles files;
    EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
    EXPECT_EQ(PiecesAt(kArea, kArea + 0x10000), c.pieces);
    const std::vector<PortRecord> records = report_test::PortRecords(files.Dmp());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, c.w0 >> 24);
    // A structure's head is its element length byte, then the 16-bit count.
    const bool structure = (c.w0 & 0x20000000) != 0;
    EXPECT_EQ(records[0].e0Low, structure ? ((c.w0 >> 16) & 0xFF) | ((c.w0 & 0xFFFF) << 8) : c.w0 & 0xFFFFFF);
    EXPECT_EQ(records[0].address, kArea);
    EXPECT_EQ(records[0].data, Expected(kArea, c.bytes));
  }
}

/* 0x3E0000 is never read; bit 31 reads the real address at the low 25
 * bits of w1 first. */
TEST_F(MemoryDump, SkippedAndIndirectAddresses) {
  constexpr uint32_t kPointerWord = 0x1002000, kReal = 0x6000;
  LayTable({0x00000008, 0x3E0000, 0x00000008, 0x83002000, kEnd});
  Put(kPointerWord, kReal);
  Fill(kReal, 8);
  ClearReads();
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
  EXPECT_TRUE(PiecesAt(0x3E0000, 0x3E1000).empty());
  EXPECT_EQ(PiecesAt(kPointerWord, kPointerWord + 4), (std::vector<uint32_t>{1}));
  const std::vector<PortRecord> records = report_test::PortRecords(files.Dmp());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].address, kReal) << "the record carries the resolved address";
  EXPECT_EQ(records[0].data, Expected(kReal, 8));
}

/* An area whose indirect address lies so near the end of the address
 * space that the area would run past it is left out, unread; the next
 * one is written. */
TEST_F(MemoryDump, AreaPastTheEndOfTheAddressSpaceIsLeftOut) {
  constexpr uint32_t kPointerWord = 0x3000;
  LayTable({0x00000100, 0x80000000 | kPointerWord, 0x00000010, 0x8000, kEnd});
  Put(kPointerWord, 0xFFFFFF80);
  Fill(0x8000, 0x10);
  ClearReads();
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
  EXPECT_TRUE(PiecesAt(0xFFFFFF80, 0xFFFFFFFF).empty());
  EXPECT_TRUE(PiecesAt(0, 0x80).empty()) << "no read wrapped to address 0";
  const std::vector<PortRecord> records = report_test::PortRecords(files.Dmp());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].address, 0x8000u);
}

/* A failed piece leaves its area out and the next one is written; a
 * failed indirect read ends the memory dump with its status. */
TEST_F(MemoryDump, FailedReads) {
  LayTable({0x00000100, 0x7000, 0x00000010, 0x8000, kEnd});
  Fill(0x7000, 0x100);
  Fill(0x8000, 0x10);
  Board0().Area<sim::fc::RegisterState>().failing_reads[0x7000 + 96 + 8] = 0x0004;
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
  std::vector<PortRecord> records = report_test::PortRecords(files.Dmp());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].address, 0x8000u);

  LayTable({0x00000010, 0x80009000, 0x00000010, 0x8000, kEnd});
  Board0().Area<sim::fc::RegisterState>().failing_reads[0x9000] = 0x0004;
  ScratchFiles again;
  EXPECT_NE(Dump_HbaDump(0, again.txt, again.dmp), RM_STATUS_OK);
  EXPECT_EQ(again.Dmp(), "") << "the dump ends at the failed indirect read";
  EXPECT_NE(again.Txt(), "") << "the table text stays";
}

/* Memory that never shows an end entry (here all zero words: areas of
 * length 0) stops at the bound: 36, nothing written. */
TEST_F(MemoryDump, TableWithoutEndStopsAtTheBound) {
  Put(0x654, kTable);
  uint32_t size = 0;
  EXPECT_EQ(Dump_CheckDumpTable(0, &size), RM_STATUS_ERROR_NO_DUMP_TABLE);
  EXPECT_EQ(Reads().size(), 1 + dump_table::kMaxTableWords / 2);
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_ERROR_NO_DUMP_TABLE);
  EXPECT_EQ(files.Txt(), "");
  EXPECT_EQ(files.Dmp(), "");

  // An end entry on the last word of the bound is still found.
  for (uint32_t i = 0; i + 1 < dump_table::kMaxTableWords; ++i) Put(kTable + 4 * i, 0x01000000);
  Put(kTable + 4 * (dump_table::kMaxTableWords - 1), kEnd);
  EXPECT_EQ(Dump_CheckDumpTable(0, &size), RM_STATUS_OK);
  EXPECT_EQ(size, dump_table::kMaxTableWords);
}

TEST_F(MemoryDump, PointerReadFailureIsTheResult) {
  Board0().Area<sim::fc::RegisterState>().failing_reads[0x654] = 0x0004;
  uint32_t size = 7;
  EXPECT_NE(Dump_CheckDumpTable(0, &size), RM_STATUS_OK);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(Dump_CheckDumpTable(0, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

/* The third walk over the table words: never past their count. */
TEST_F(MemoryDump, AreaWalkStaysWithinTheWords) {
  const std::vector<uint32_t> words = {0x01000000, 0x00000004};  // an area without its address word
  ScratchFiles files;
  EXPECT_EQ(Dump_HbaMemDump(0, files.dmp, words), RM_STATUS_OK);
  EXPECT_EQ(files.Dmp(), "");
  EXPECT_TRUE(Reads().empty());
}

TEST_F(MemoryDump, DebugBitsLeaveTheDumpsOut) {
  LayTable({0x00000010, 0x4000, kEnd});
  for (uint32_t bits : {0x20u, 0x60u}) {
    Options.DBG_MODE = bits;
    ClearReads();
    ScratchFiles files;
    EXPECT_EQ(Dump_HbaDump(0, files.txt, files.dmp), RM_STATUS_OK);
    EXPECT_TRUE(Reads().empty());
    EXPECT_EQ(files.Txt() + files.Dmp(), "");
  }
  for (uint32_t bits : {0x40u, 0x60u}) {
    Options.DBG_MODE = bits;
    sim::fc::TheDriver().ClearJournal();
    ScratchFiles files;
    EXPECT_EQ(Dump_SliInterfaceDump(0, files.txt, files.dmp), RM_STATUS_OK);
    EXPECT_TRUE(sim::fc::TheDriver().Journal().empty());
    EXPECT_EQ(files.Dmp(), "");
  }
}

/* The driver regions 0 to 7 in order, each with its section id and the
 * size the driver gave; the rings as 32-byte elements. */
TEST_F(MemoryDump, SliInterfaceRegionsInOrder) {
  ScratchFiles files;
  EXPECT_EQ(Dump_SliInterfaceDump(0, files.txt, files.dmp), RM_STATUS_OK);
  const auto records = report_test::HostRecords(files.Dmp(), {0xA9});
  ASSERT_EQ(records.size(), 8u);
  const uint8_t sids[] = {0x08, 0x05, 0x84, 0x86, 0x87, 0x88, 0xA9, 0x97};
  for (size_t n = 0; n < records.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(records[n].sid, sids[n]);
    EXPECT_EQ(records[n].legend, std::string("SLI Interface Structures: ") + kDriverDumpRegions[n].item);
    EXPECT_EQ(records[n].data.size(), sim::fc::kDumpRegionSizes[n]);
    EXPECT_EQ(static_cast<uint8_t>(records[n].data[0]), 0xD0 + n);
  }
  EXPECT_TRUE(records[6].structure);
  EXPECT_EQ(records[6].length, 32u);
  EXPECT_EQ(records[6].count, sim::fc::kDumpRegionSizes[6] / 32);
  EXPECT_EQ(files.Txt(), "") << "no SLIM text outside a driver-initiated dump";
}

TEST_F(MemoryDump, FailingRegionIsLeftOut) {
  // Each region takes two calls (its size, then its bytes): fail region 2's first.
  sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_GET_DUMPREGION,
                                   sim::fc::Fault::DriverStatus(0xBAD0003).After(4));
  ScratchFiles files;
  EXPECT_EQ(Dump_SliInterfaceDump(0, files.txt, files.dmp), RM_STATUS_OK);
  const auto records = report_test::HostRecords(files.Dmp(), {0xA9});
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[1].sid, 0x05);
  EXPECT_EQ(records[2].sid, 0x86) << "PCB left out";

  std::vector<uint32_t> buffer;
  uint32_t length = 9;
  EXPECT_EQ(Dump_DriverRegion(1, 0, &buffer, &length), RM_STATUS_ERROR) << "SLI-4";
  EXPECT_EQ(length, 0u);
  ScratchFiles sli4;
  EXPECT_EQ(Dump_SliInterfaceDump(1, sli4.txt, sli4.dmp), RM_STATUS_OK);
  EXPECT_EQ(sli4.Dmp(), "");
}

/* A region length past what the dump takes is refused before any buffer
 * of that size is made; one at the bound is read. */
TEST_F(MemoryDump, OversizedDriverRegionIsRefused) {
  auto& regions = sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::BoardEnvState>().dump_regions;
  const auto saved = regions[7];
  std::vector<uint32_t> buffer;
  uint32_t length = 0;
  regions[7].assign(kMaxDriverRegionBytes + 1, 0xAB);
  EXPECT_EQ(Dump_DriverRegion(0, 7, &buffer, &length), RM_STATUS_ERROR_NO_MEMORY);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(length, 0u);
  regions[7].assign(kMaxDriverRegionBytes, 0xAB);
  EXPECT_EQ(Dump_DriverRegion(0, 7, &buffer, &length), RM_STATUS_OK);
  EXPECT_EQ(length, kMaxDriverRegionBytes);
  regions[7] = saved;
}

/* A driver-initiated dump adds SLIM as words, at most 64 and never more
 * than the region holds. */
TEST_F(MemoryDump, DriverInitiatedDumpShowsSlimWords) {
  gDumpType = kDumpDriverInitiated;
  const struct {
    size_t bytes;
    uint32_t words;
  } cases[] = {{40, 10}, {256, 64}, {400, 64}, {6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Board0().Area<sim::fc::BoardEnvState>().dump_regions[1].assign(c.bytes, 0x11);
    ScratchFiles files;
    EXPECT_EQ(Dump_Slim(0, files.txt, files.dmp), RM_STATUS_OK);
    const std::string txt = files.Txt();
    EXPECT_EQ(txt.rfind("SLI Interface Structures: SLIM\n", 0), 0u) << txt;
    const std::regex word(" [0-9a-f]{8}");
    EXPECT_EQ(static_cast<uint32_t>(std::distance(std::sregex_iterator(txt.begin(), txt.end(), word),
                                                  std::sregex_iterator())),
              c.words);
  }
}

}  // namespace
