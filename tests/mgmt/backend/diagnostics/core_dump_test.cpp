/* Core dumps and firmware command lines of converged adapters through
 * their actions and the segment writer, against the simulated adapters:
 * which segments a dump reads, how pieces make up a segment, the file's
 * headers, compression and trailer, and how the file is made. */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/diagnostics/core_dump.h"
#include "backend/diagnostics/core_dump_records.h"
#include "backend/diagnostics/core_dump_templates.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;

// The subsystem and opcodes by which the tests pick a dump's commands out of the journal and
// replace their answers: 22 asks for the segment count of a component, 24 reads a piece of a
// segment.
constexpr std::uint8_t kSubsystemLowLevel = 11;
constexpr std::uint8_t kOpComponent = 22;
constexpr std::uint8_t kOpSegment = 24;

// One segment as it lies in the file. For a compressed one `data` is the stream followed by four
// bytes with the uncompressed length.
struct Segment {
  CORE_DUMP_HEADER header;
  std::vector<std::uint8_t> data;
};
// A dump file is a run of segments, each a header and its data, with one trailer at the end.
struct DumpFile {
  std::vector<Segment> segments;
  RECORD_CORE_DUMP trailer{};
  bool whole = false; /* the segments fill the file up to a trailer */
};

std::vector<std::uint8_t> Slurp(const std::string& path) {
  // A file that cannot be opened gives an empty vector, which Parse reports as not whole.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The trailer is found from the end of the file and the segments are read from the start. The file
// is whole only if the two meet exactly. On damage the segments read so far are kept and `whole`
// stays false.
DumpFile Parse(const std::vector<std::uint8_t>& bytes) {
  DumpFile f;
  // Without this check the subtraction below would wrap around for a short file.
  if (bytes.size() < sizeof(RECORD_CORE_DUMP)) return f;
  const std::size_t end = bytes.size() - sizeof(RECORD_CORE_DUMP);
  std::size_t at = 0;
  while (at + sizeof(CORE_DUMP_HEADER) <= end) {
    Segment s;
    std::memcpy(&s.header, bytes.data() + at, sizeof s.header);
    at += sizeof s.header;
    // The length comes from the file, so it is compared with the bytes left before the trailer.
    // Otherwise the copy below could run past the buffer.
    if (std::memcmp(s.header.signature, "sEgM", 4) != 0 || s.header.length > end - at) return f;
    s.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + s.header.length));
    at += s.header.length;
    f.segments.push_back(std::move(s));
  }
  std::memcpy(&f.trailer, bytes.data() + end, sizeof f.trailer);
  // Fewer bytes left over than a header also end the loop, and `at` then stops short of `end`.
  f.whole = at == end && std::memcmp(f.trailer.signature, "cOrE", 4) == 0;
  return f;
}

/* The adapter's memory as the simulator answers it. */
std::vector<std::uint8_t> Memory(std::uint32_t comp, std::uint32_t seg, std::uint32_t inst, std::uint32_t n) {
  std::vector<std::uint8_t> out(n);
  // The expected byte depends on component, segment, instance and offset, so data filed under a
  // wrong header or shifted by a piece can be told apart.
  for (std::uint32_t i = 0; i < n; ++i) out[i] = sim::cna::CoreDumpMemoryByte(comp, seg, inst, i);
  return out;
}

/* (segment id, instance count) of a template's rows of one mode. */
std::map<std::uint32_t, std::uint32_t> RowsOf(const DumpTemplate& t, bool dead) {
  std::map<std::uint32_t, std::uint32_t> out;
  // max_instance is the last index, counted from 0, so a row with 13 stands for 14 segments in the
  // file.
  for (const auto& e : t.entries)
    if ((dead ? e.row.dead_mode : e.row.live_mode) != 0) out[e.segment_id] = e.row.max_instance + 1;
  return out;
}
// Counts the segments of component 1 by id, in the form RowsOf gives, so that one comparison finds
// missing, extra and repeated segments. Component 1 is the one read by template rows, while the
// firmware lists the segments of the others.
std::map<std::uint32_t, std::uint32_t> Component1(const DumpFile& f) {
  std::map<std::uint32_t, std::uint32_t> out;
  for (const auto& s : f.segments)
    if (s.header.component_id == 1) ++out[s.header.segment_id];
  return out;
}
std::set<std::uint32_t> Components(const DumpFile& f) {
  std::set<std::uint32_t> out;
  for (const auto& s : f.segments) out.insert(s.header.component_id);
  return out;
}

// Each test gets its own directory for the files it makes. Most go through the action as a client
// would, with Run or Dump, and a few call the segment writer directly.
class CoreDumpTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char dir[] = "/tmp/core-dump-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/dump.bin";
  }
  void TearDown() override {
    // Both are globals, which a direct call of the segment writer leaves set. They are cleared so
    // that the next test does not start with them.
    successful_segments = 0;
    VORI_CORE_DUMP_STATUS = 0;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ModelTest::TearDown();
  }

  VORI_status_t Run(const char* action_name, const std::string& p0, const std::string& p1) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::snprintf(params[0], sizeof params[0], "%s", p0.c_str());
    std::snprintf(params[1], sizeof params[1], "%s", p1.c_str());
    // A parameter that was left out differs from an empty text: its slot holds VORI_PARAM_ABSENT
    // as first character.
    if (p1.empty()) params[1][0] = static_cast<char>(VORI_PARAM_ABSENT); /* left out */
    node* action = internal_get_node(vg_, action_name, VORI_NODE_ACTION);
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(action, nullptr);
    return VORI_do_action(vg_->node_tag, action->node_tag, params, nullptr);
  }
  // An empty `kind` is passed on as a parameter left out, so the dump chooses its kind from the
  // state of the chip.
  VORI_status_t Dump(const std::string& kind) { return Run("RetrieveDuocrestCoreDump", path_, kind); }

  static std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode) { return Payloads(kSubsystemLowLevel, opcode); }

  std::string dir_, path_;
};

// Generation 4 has no dump template, so no segment is read and the trailer is the whole file.
TEST_F(CoreDumpTest, Generation4WritesTheTrailerAlone) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  ASSERT_EQ(Dump(""), VORI_STATUS_SUCCESS);
  const auto bytes = Slurp(path_);
  ASSERT_EQ(bytes.size(), sizeof(RECORD_CORE_DUMP));
  const DumpFile f = Parse(bytes);
  ASSERT_TRUE(f.whole);
  // This is the SLI word that VORI_get_asic_type turns into generation 4.
  EXPECT_EQ(f.trailer.sli_intf, 0xC0010A40u);
  EXPECT_EQ(f.trailer.asic_state, 0);
  EXPECT_EQ(f.trailer.ioctl_low_version, 1);
  EXPECT_EQ(f.trailer.ioctl_high_version, 0);
  EXPECT_EQ(f.trailer.total_segements, 0u);
  EXPECT_EQ(f.trailer.high_version, 1);
  EXPECT_STREQ(f.trailer.os_name, "VMWare ESX Server");
  EXPECT_TRUE(Sent(kOpSegment).empty());
}

TEST_F(CoreDumpTest, DeadChipWithoutKindReadsTheDeadRowsAndAsksForAReboot) {
  Start();
  // The chip dies only after the adapter was discovered, so the dump itself has to find out.
  Adapter().core_dump.dead = true;
  // With the journal on, each piece of the large segments would be kept in memory.
  Sim().SetJournaling(false);
  ASSERT_EQ(Dump(""), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
  const DumpFile f = Parse(Slurp(path_));
  ASSERT_TRUE(f.whole);
  EXPECT_STREQ(f.trailer.commandline, "Dead");
  EXPECT_EQ(f.trailer.asic_state, 1);
  EXPECT_EQ(f.trailer.sli_intf, 0xC0010140u);
  EXPECT_EQ(f.trailer.coredump_status, 0u);
  // The trailer's count covers the segments of all components, not just those of the template.
  EXPECT_EQ(f.trailer.total_segements, f.segments.size());
  EXPECT_EQ(Component1(f), RowsOf(*vori_dump_template(3), true));
  EXPECT_EQ(Component1(f).at(0x88), 14u); /* max_instance 13 */
  /* Components 2 and 3 are skipped in a dead dump; 4 has one readable
   * segment (its second reports a status). */
  EXPECT_EQ(Components(f), (std::set<std::uint32_t>{1, 4}));
  for (const auto& s : f.segments) {
    EXPECT_EQ(s.header.data_offset, 64u);
    EXPECT_EQ(s.header.fun_id, 0);
    if (s.header.component_id == 4) {
      EXPECT_EQ(s.data, Memory(4, 0, 0, 0x200));
    }
    if (s.header.component_id == 1 && s.header.segment_id == 0x100) {
      /* DRAM, compressed: the stream, then the length. */
      EXPECT_EQ(s.header.flag, 1u);
      ASSERT_GE(s.data.size(), 4u);
      // The uncompressed length is 0x4000000, 64 MiB, the DRAM size in the generation 3 template.
      // A reader needs it to size its buffer.
      EXPECT_EQ(Le32(s.data, s.data.size() - 4), 0x4000000u);
    }
  }
  // The running count and the status go back to 0 after the dump, so the next one starts fresh.
  EXPECT_EQ(successful_segments, 0);
  EXPECT_EQ(VORI_CORE_DUMP_STATUS, 0);
}

TEST_F(CoreDumpTest, KindsChooseTemplateRowsAndChipState) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  Sim().SetJournaling(false);
  // The kind decides rows and recorded state apart from each other, and the adapter itself is
  // alive in each row. "Dead" takes the dead rows and records state 1, while "Test Dead" takes
  // dead rows too but records 0. "Test" alone is completed to "Test live".
  const struct {
    const char* kind;
    const char* recorded;
    const DumpTemplate* table;
    bool dead_rows;
    std::uint8_t asic_state;
  } cases[] = {
      {"Test", "Test live", &vori_test_dump_template(), false, 0},
      {"Dead", "Dead", vori_dump_template(2), true, 1},
      {"live", "live", vori_dump_template(2), false, 0},
      {"Test Dead", "Test Dead", &vori_test_dump_template(), true, 0},
  };
  for (const auto& c : cases) {
    vori_reset_last_status();
    ASSERT_EQ(Dump(c.kind), VORI_STATUS_SUCCESS) << c.kind;
    // Each round writes to the same path, so a dump that left anything of the one before would not
    // parse as whole or would show extra segments.
    const DumpFile f = Parse(Slurp(path_));
    ASSERT_TRUE(f.whole) << c.kind;
    EXPECT_STREQ(f.trailer.commandline, c.recorded);
    EXPECT_EQ(f.trailer.asic_state, c.asic_state) << c.kind;
    EXPECT_EQ(Component1(f), RowsOf(*c.table, c.dead_rows)) << c.kind;
    // The request to reboot goes with the recorded state and not with the rows: "Test Dead" does
    // not ask for one.
    EXPECT_EQ(LastStatusCode() == VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED, c.asic_state == 1) << c.kind;
    EXPECT_EQ(Components(f).count(2) == 1, !c.dead_rows) << c.kind; /* 2 and 3 only in live dumps */
  }
  /* "Test live" takes 11 of the test template's 13 rows; its rows of odd
   * length, of many pieces and of no data are written whole. */
  EXPECT_EQ(RowsOf(vori_test_dump_template(), false).size(), 11u);
  ASSERT_EQ(Dump("Test live"), VORI_STATUS_SUCCESS);
  const DumpFile f = Parse(Slurp(path_));
  std::map<std::uint32_t, std::size_t> lengths;
  for (const auto& s : f.segments)
    if (s.header.component_id == 1) lengths[s.header.segment_id] = s.data.size();
  // Lengths are kept exact: 64001 and 3 are not rounded up to a multiple of four, and a segment of
  // length 0 still has its header in the file.
  EXPECT_EQ(lengths.at(0xD4), 64001u);
  EXPECT_EQ(lengths.at(0xD6), 0u);
  EXPECT_EQ(lengths.at(0xDB), 3u);
  EXPECT_EQ(Component1(f).at(0xD5), 4096u);
}

// When the first command, for the properties, gets no answer, the chip is taken for dead. The SLI
// word stays 0, which gives type 65535, and there is no template for that. Only the segments the
// firmware lists for component 4 remain to be read.
TEST_F(CoreDumpTest, PropertiesWithoutAnswerMakeADeadDumpOfSevenComponents) {
  Start();
  Sim().InjectFault(
      sim::cna::Fault::OnCommands(0, sim::cna::Fault::Kind::kInvocationFails, 1).Of(kSubsystemLowLevel, 21));
  ASSERT_EQ(Dump(""), VORI_STATUS_SUCCESS);
  // The dump is recorded as dead, but a missing answer is not enough to ask for a reboot.
  EXPECT_NE(LastStatusCode(), VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
  const auto components = Sent(kOpComponent);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(Le32(components[0], 0), 4u);
  for (const auto& p : Sent(kOpSegment)) EXPECT_EQ(Le32(p, 0), 4u);
  const DumpFile f = Parse(Slurp(path_));
  ASSERT_TRUE(f.whole);
  EXPECT_STREQ(f.trailer.commandline, "Dead");
  EXPECT_EQ(f.trailer.asic_state, 1);
  EXPECT_EQ(f.trailer.sli_intf, 0u);
  EXPECT_EQ(f.trailer.ioctl_low_version, 1);
}

/* A test answer of the segment read: `piece` bytes at most per command,
 * and command `fail_at` (1-based) refused. */
void ShortAnswers(std::uint32_t piece, int fail_at) {
  // The handler runs after this function has returned, so the count lives on the heap. The lambda
  // holds a copy of the pointer, through which it can still count although its captures are const.
  auto count = std::make_shared<int>(0);
  Sim().SetCommandHandler(kSubsystemLowLevel, kOpSegment, 0, [=](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    // Counting starts at 1, so a `fail_at` of 0 refuses no command.
    if (++*count == fail_at) return cmd.Fail(1, 0);
    // The answer is written over the request in the same payload, so the request's words are read
    // before the first one is replaced.
    const std::uint32_t comp = Le32(p.data(), 0), seg = Le32(p.data(), 4), offset = Le32(p.data(), 12);
    const std::uint32_t n = std::min(Le32(p.data(), 16), piece);
    PutLe32(p.data(), 0, 0);
    // The number of bytes given goes at offset 4 and the data starts at 8. The writer has to go by
    // this number, which may be smaller than what it asked for.
    PutLe32(p.data(), 4, n);
    for (std::uint32_t i = 0; i < n; ++i)
      p[8 + i] = sim::cna::CoreDumpMemoryByte(comp, seg, 0, offset + i);
  });
}

/* A firmware that lists the segments of component 4 as it likes: its
 * segment count, and each segment's last instance and length. */
void ListedSegments(std::uint32_t count, std::uint32_t max_instance, std::uint32_t length) {
  constexpr std::uint8_t kOpSegmentProps = 23;
  Sim().SetCommandHandler(kSubsystemLowLevel, kOpComponent, 0, [=](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    // Read before the count is written over the same four bytes.
    const bool listed = Le32(p.data(), 0) == 4;
    PutLe32(p.data(), 0, listed ? count : 0);
    PutLe32(p.data(), 4, 0);
  });
  Sim().SetCommandHandler(kSubsystemLowLevel, kOpSegmentProps, 0, [=](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    // The request's own bytes would otherwise come back as part of the answer.
    std::fill(p.begin(), p.end(), std::uint8_t{0});
    PutLe32(p.data(), 8, max_instance);
    PutLe32(p.data(), 12, length);
  });
}

TEST_F(CoreDumpTest, ListedSegmentsBeyondTheirBoundsAreSkipped) {
  struct Case {
    std::uint32_t count, max_instance, length;
    std::size_t reads;    /* segment reads of component 4 */
    VORI_status_t status; /* the dump's status after a refused listing */
  };
  // The rows stand on both sides of each bound: 338 segments are read and 339 refused, a last
  // instance of 4095 gives 4096 reads and 4096 is refused, and one byte more than 0x10000000 is
  // refused. With 0xFFFFFFFF as last instance, adding 1 in 32 bits would wrap to 0.
  const Case cases[] = {
      {0xFFFFFFFF, 0, 0x40, 0, VORI_STATUS_GET_COREDUMP_COMP_PROPS_FAILED},
      {339, 0, 0x40, 0, VORI_STATUS_GET_COREDUMP_COMP_PROPS_FAILED},
      {338, 0, 0x40, 338, VORI_STATUS_SUCCESS},
      {1, 0xFFFFFFFF, 0x40, 0, VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED},
      {1, 4096, 0x40, 0, VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED},
      {1, 4095, 4, 4096, VORI_STATUS_SUCCESS},
      {1, 0, 0xFFFFFFFF, 0, VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED},
      {1, 0, 0x10000001, 0, VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " segments, instances to " << c.max_instance << ", "
                                    << c.length << " bytes");
    Start();
    ListedSegments(c.count, c.max_instance, c.length);
    // A refused listing does not fail the dump. It only leaves a status, and the rest of the file
    // is still written.
    ASSERT_EQ(Dump("live"), VORI_STATUS_SUCCESS);
    std::size_t reads = 0;
    // Component 1 is read through the same opcode, so the reads are sorted by the component in
    // their first word.
    for (const auto& p : Sent(kOpSegment)) reads += Le32(p, 0) == 4 ? 1 : 0;
    EXPECT_EQ(reads, c.reads);
    if (c.reads == 0) {
      EXPECT_EQ(LastStatusCode(), c.status);
    }
    EXPECT_TRUE(Parse(Slurp(path_)).whole);
    // Each row needs a new directory and a simulator without the handlers of the row before. The
    // last SetUp is matched by the TearDown that the framework runs after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(CoreDumpTest, PiecesMakeContiguousDataAndAnUnreadablePieceEndsTheSegment) {
  Start();
  VoriOutputFile file = VoriOutputFile::Create(path_.c_str());
  ASSERT_TRUE(file.open());
  static const std::uint32_t kCode[] = {0x11, 0x22, 0x33};

  /* Short pieces: each next one asked where the last one ended. */
  ShortAnswers(1000, 0);
  ASSERT_EQ(VORI_write_each_segment_data(1, 9, 0, 0, 2500, 3, kCode, &file, vg_, 0, 0, 1, nullptr), 0);
  const auto reads = Sent(kOpSegment);
  ASSERT_EQ(reads.size(), 3u);
  for (std::size_t i = 0; i < reads.size(); ++i) {
    // Three reads make up the 2500 bytes: 2500 asked at offset 0, 1500 at 1000 and 500 at 2000.
    // Each moves on by what was received, not by what was asked.
    EXPECT_EQ(Le32(reads[i], 12), 1000 * i);
    EXPECT_EQ(Le32(reads[i], 16), 2500 - 1000 * i);
    // The number of code words is at offset 20 and the words follow from 24, so the third one lies
    // at 32.
    EXPECT_EQ(Le32(reads[i], 20), 3u);
    EXPECT_EQ(Le32(reads[i], 24), 0x11u); /* byte code carried as given */
    EXPECT_EQ(Le32(reads[i], 32), 0x33u);
  }
  EXPECT_EQ(VORI_CORE_DUMP_STATUS, 0);

  /* The second piece of 100,000 bytes unreadable: the first piece's bytes. */
  Sim().ClearJournal();
  // The first command gives 64000 bytes and the second, for the remaining 36000, is refused.
  ShortAnswers(64000, 2);
  // The writer still returns 0, so one unreadable segment does not end a dump. The failure shows
  // in the last status and in VORI_CORE_DUMP_STATUS.
  ASSERT_EQ(VORI_write_each_segment_data(1, 10, 0, 0, 100000, 3, kCode, &file, vg_, 0, 0, 1, nullptr), 0);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_SEGMENT_FAILED);
  EXPECT_EQ(VORI_CORE_DUMP_STATUS, 1);
  // An empty kind is replaced by "live" in the caller's buffer, so the buffer must be writable and
  // long enough.
  char kind[VORI_VALUE_SIZE] = "";
  ASSERT_EQ(VORI_record_core_dump(&file, 0, 0, 0, 1, 0, 1, 1, 2026, 0, 0, 0, 0, kind), 0);
  EXPECT_STREQ(kind, "live");

  // The file is read back while `file` is still open, so everything written must have reached it
  // by now.
  const DumpFile f = Parse(Slurp(path_));
  ASSERT_TRUE(f.whole);
  ASSERT_EQ(f.segments.size(), 2u);
  EXPECT_EQ(f.segments[0].data, Memory(1, 9, 0, 2500));
  EXPECT_EQ(f.segments[1].data, Memory(1, 10, 0, 64000));
  // The status of 1 set by the unreadable piece is recorded in the trailer as all ones.
  EXPECT_EQ(f.trailer.coredump_status, 0xFFFFFFFFu);
  EXPECT_EQ(f.trailer.total_segements, 2u);
  EXPECT_STREQ(f.trailer.commandline, "live");
}

TEST_F(CoreDumpTest, CompressedSegmentEndsWithItsLengthAndInflatesBack) {
  Start();
  VoriOutputFile file = VoriOutputFile::Create(path_.c_str());
  ASSERT_TRUE(file.open());
  ASSERT_EQ(VORI_write_each_segment_data(1, 0x24, 2, 0, 4096, 0, nullptr, &file, vg_, 1, 3, 4, nullptr), 0);
  const auto bytes = Slurp(path_);
  ASSERT_GT(bytes.size(), sizeof(CORE_DUMP_HEADER) + 4);
  CORE_DUMP_HEADER h;
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.flag, 1u);
  EXPECT_EQ(h.instance, 2u);
  EXPECT_EQ(h.low_version, 3);
  EXPECT_EQ(h.high_version, 4);
  // The header's length covers the stream and the four bytes after it, so the stream alone is
  // h.length - 4 bytes long.
  ASSERT_EQ(h.length, bytes.size() - sizeof h);
  const std::vector<std::uint8_t> tail(bytes.end() - 4, bytes.end());
  // 4096 is 0x1000, stored with its lowest byte first.
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{0x00, 0x10, 0x00, 0x00}));
  std::vector<std::uint8_t> back(4096);
  ASSERT_EQ(UncompressData(bytes.data() + sizeof h, static_cast<int>(h.length - 4), back.data(), 4096), 4096);
  EXPECT_EQ(back, Memory(1, 0x24, 2, 4096));
}

TEST_F(CoreDumpTest, FileIsMadeOwnerOnlyAndNeverThroughALink) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  {
    // The block closes the stream, so the old content is in the file before the dump replaces it.
    std::ofstream(path_) << "an older dump";
  }
  ASSERT_EQ(Dump(""), VORI_STATUS_SUCCESS);
  struct stat st {};
  // lstat looks at the entry itself, so a link left at this path would not pass for the file
  // behind it.
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Slurp(path_).size(), sizeof(RECORD_CORE_DUMP));

  const std::string target = dir_ + "/target";
  std::ofstream(target) << "keep";
  const std::string link = dir_ + "/link.bin";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // The refusal must come before anything is written: the link stays a link and its target keeps
  // its four bytes.
  EXPECT_EQ(Run("RetrieveDuocrestCoreDump", link, ""), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_FILE_PATH_NAME);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  // A missing directory is not created, and gives the same status as the link.
  EXPECT_EQ(Run("RetrieveDuocrestCoreDump", dir_ + "/missing/dump.bin", ""), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_FILE_PATH_NAME);
}

TEST_F(CoreDumpTest, FirmwareCommandLineWritesItsOutputOrNothing) {
  Start();
  const std::string out = dir_ + "/cli.txt";
  ASSERT_EQ(Run("RetrieveFwCliData", out, "help"), VORI_STATUS_SUCCESS);
  const auto sent = Sent(kOpSegment);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32(Mailboxes()[0].MailboxHeader(), 8), 65000u); /* request length */
  EXPECT_EQ(Le32(sent[0], 0), 3u);
  // A command line goes out as a segment read of component 3, with all ones in place of a segment
  // id.
  EXPECT_EQ(Le32(sent[0], 4), 0xFFFFFFFFu);
  EXPECT_EQ(Le32(sent[0], 16), 64000u);
  // Here the word at offset 20 is the text's length in bytes, 4 for "help", and the text lies at
  // 24, where a segment read carries its code words.
  EXPECT_EQ(Le32(sent[0], 20), 4u);
  EXPECT_EQ(std::string(sent[0].begin() + 24, sent[0].begin() + 28), "help");
  const auto text = Slurp(out);
  EXPECT_EQ(std::string(text.begin(), text.end()), Adapter().core_dump.cli.at("help"));
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  /* A rejected text: 331, and the earlier output is gone. */
  EXPECT_EQ(Run("RetrieveFwCliData", out, "bogus"), VORI_STATUS_INVALID_FWCLISTRING);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_FWCLISTRING);
  // The path held the output of the first command until now. A failed command must not leave it
  // there to be taken for its own answer.
  EXPECT_FALSE(fs::exists(out));

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kSubsystemLowLevel, kOpSegment));
  EXPECT_EQ(Run("RetrieveFwCliData", out, "help"), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_SEGMENT_FAILED);
  EXPECT_FALSE(fs::exists(out));

  vm_flag.store(1);
  // The journal still holds the reads of the earlier commands, so it is cleared before checking
  // that with vm_flag set none is sent.
  Sim().ClearJournal();
  EXPECT_EQ(Run("RetrieveFwCliData", out, "help"), 1);
  EXPECT_TRUE(Sent(kOpSegment).empty());
}

TEST(CoreDumpTables, GenerationFromTheSliWord) {
  const struct {
    std::uint32_t sli_intf, asic_id;
    std::int32_t expect;
  } cases[] = {
      {0, 0, 65535},          {0xC0010040, 0, 2},     {0xC0010140, 0, 3},     {0xC0010A40, 0, 4},
      {0xC0010B40, 0, 4},     {0xC0010240, 0x410, 5}, {0xC0010F40, 0x411, 5}, {0xC0010F40, 0x500, 6},
      {0xC0010240, 0x500, 77}, {0xC0010340, 0, 77},   {0x40, 0, 77},
  };
  for (const auto& c : cases) {
    // 77 is no generation, so it shows that an unknown word leaves the caller's value alone. The
    // function still returns 0, so its return value does not tell that the type was found.
    std::int32_t type = 77;
    EXPECT_EQ(VORI_get_asic_type(c.sli_intf, &type, c.asic_id), 0);
    EXPECT_EQ(type, c.expect) << std::hex << c.sli_intf << " " << c.asic_id;
  }
}

TEST(CoreDumpTables, TemplatesHoldTheirCountsAndTellingRows) {
  const struct {
    const DumpTemplate* t;
    std::size_t rows, code, dead, live, compressed;
  } cases[] = {
      {vori_dump_template(2), 306, 36, 36, 4, 3}, {vori_dump_template(3), 306, 41, 41, 7, 3},
      {vori_dump_template(5), 338, 58, 55, 7, 7}, {vori_dump_template(6), 258, 3, 3, 0, 2},
      {&vori_test_dump_template(), 223, 13, 12, 11, 0},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.t, nullptr);
    std::size_t code = 0, dead = 0, live = 0, compressed = 0;
    for (const auto& e : c.t->entries) {
      // A row counts as having code only with both a pointer and a length. Each true condition
      // adds 1.
      code += e.row.pbyte_code != nullptr && e.row.bc_length > 0;
      dead += e.row.dead_mode != 0;
      live += e.row.live_mode != 0;
      compressed += e.row.compress != 0;
      EXPECT_EQ(e.row.offset, 0u);
      EXPECT_EQ(e.row.encrypt, 0);
    }
    // `rows` is a number the template carries, while the other four are counted from its entries.
    EXPECT_EQ(c.t->rows, c.rows) << c.t->name;
    EXPECT_EQ(code, c.code) << c.t->name;
    EXPECT_EQ(dead, c.dead) << c.t->name;
    EXPECT_EQ(live, c.live) << c.t->name;
    EXPECT_EQ(compressed, c.compressed) << c.t->name;
  }
  // An id that is not in the template gives a row of zeros, so the checks of length and
  // compression below fail instead of reading past the entries.
  const auto row = [](const DumpTemplate* t, std::uint32_t id) {
    for (const auto& e : t->entries)
      if (e.segment_id == id) return e.row;
    return DUMP_TEMPLATE{};
  };
  // Indexed by generation, with 0 where the loop does not look. The DRAM segment doubles at each
  // step, from 32 MiB for generation 2 to 256 MiB for generation 6.
  const std::uint32_t dram[] = {0, 0, 0x2000000, 0x4000000, 0, 0x8000000, 0x10000000};
  for (int g : {2, 3, 5, 6}) {
    EXPECT_EQ(row(vori_dump_template(g), 0x100).length, dram[g]) << g;
    EXPECT_NE(row(vori_dump_template(g), 0x100).compress, 0) << g;
    EXPECT_NE(row(vori_dump_template(g), 0x24).compress, 0) << g;
  }
  for (int g : {2, 3, 5}) {
    EXPECT_EQ(vori_dump_template(g)->entries[0].segment_id, 0x0Du);
    EXPECT_EQ(row(vori_dump_template(g), 0x0D).length, 0x1000u);
    EXPECT_EQ(vori_dump_template(g)->entries[1].segment_id, 0x0Eu);
    EXPECT_EQ(row(vori_dump_template(g), 0x120).length, g == 2 ? 0x800000u : 0x1000000u);
    EXPECT_EQ(row(vori_dump_template(g), 0x88).max_instance, g == 5 ? 22u : 13u);
  }
  // Null is a normal answer that callers have to expect: generation 4 dumps have no template rows,
  // and 65535 is the type given for an SLI word of 0.
  EXPECT_EQ(vori_dump_template(4), nullptr);
  EXPECT_EQ(vori_dump_template(65535), nullptr);
}

}  // namespace
}  // namespace backend_test
