/* The object-flash adapters' console through CRM_TessalyTest against a
 * simulated Tessaly board: the family gate, the parameter numbers, what
 * each command sends and prints, the output file of the object read, and
 * the printers of directory entries and D_Port results. */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "firmware/flash_object_console.h"
#include "firmware_files.h"
#include "flash_fixture.h"
#include "mavrik/firmware.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "sli_config_commands_state.h"

namespace {

using testing_support::GrpFile;
using testing_support::ImageBytes;

// Maps a port name to simulated board 0 and runs console commands through CRM_TessalyTest,
// capturing standard output along with the returned status. Many checks compare the whole printed
// text, so spaces, tabs and line ends count. Objects and Fcoe reach into the board's state to
// prepare a case or to see what arrived there. Several refused commands are also checked to have
// sent nothing. Two plain tests call the number parser and the entry printer directly, without a
// board.
constexpr uint32_t kOk = RM_STATUS_OK;
constexpr uint32_t kBadArgument = RM_STATUS_ERROR_INVALID_ARGUMENT;
constexpr uint32_t kNoObject = RM_STATUS_ERROR_INVALID_HANDLE;
const HBA_NAME kPort = {{0x10, 0x00, 0x00, 0x00, 0xC9, 0x0E, 0x20, 0x01}};
// Must equal the folder FirmwareFiles uses, since that class keeps its path private and the tests
// build output names from this one.
const std::string kDir = "/tmp/firmware-files";

struct Printed {
  uint32_t status;
  std::string out;
};

/* What `print` printed on standard output, with its status. */
template <class F>
Printed Captured(F print) {
  testing::internal::CaptureStdout();
  const uint32_t status = print();
  std::fflush(stdout);
  return {status, testing::internal::GetCapturedStdout()};
}

// Steps by 13 modulo 256, starting 5, 18, 31. As 13 is odd, a value comes back only after 256
// bytes, so a shift by fewer bytes shows up in a comparison.
ImageBytes Pattern(size_t n) {
  ImageBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + 5);
  return b;
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so a test that
// expects nothing must check separately that the file exists.
ImageBytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ImageBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FlashConsole : public fc_test::FlashObjectTest {
 protected:
  void SetUp() override {
    FlashObjectTest::SetUp();
    MapBoard0(0xE200);
    // The dump routine is process-wide, so the current one is kept and taken out; a test then
    // starts with none registered and TearDown puts the old one back.
    savedDump_ = RegisteredForcedFlashDump();
    RegisterForcedFlashDump(nullptr);
  }
  void TearDown() override {
    RegisterForcedFlashDump(savedDump_);
    FlashObjectTest::TearDown();
  }

  /* The board map as start-up leaves it: kPort on board 0 of `family`. */
  static void MapBoard0(uint32_t family) {
    // Clearing the entry first drops what an earlier family left in it, so a test may call this
    // again midway.
    std::memset(&_gBoardNumberMap[0], 0, sizeof _gBoardNumberMap[0]);
    std::memcpy(_gBoardNumberMap[0].wwpn, kPort.wwn, sizeof kPort.wwn);
    _gBoardNumberMap[0].adapter_family = family;
    _gBoardMapCount = 1;
  }
  static Printed Console(uint32_t command, const char* p1 = nullptr, const char* p2 = nullptr) {
    return Captured([&] { return CRM_TessalyTest(kPort, command, p1, p2, nullptr, nullptr, nullptr); });
  }
  static std::map<std::string, ImageBytes>& Objects() { return sim::fc::FlashObjects(Board0()); }
  static sim::fc::SliConfigFcoeState& Fcoe() { return Board0().Area<sim::fc::SliConfigFcoeState>(); }

  fc_test::SavedBoardMapHead savedMap_;
  ForcedFlashDump savedDump_ = nullptr;
  FirmwareFiles files;
};

// Both Tessaly families get past the gate and refuse commands 0, 12 and 99 as bad arguments. For
// 0xF100 even 0 and 12 answer not supported, so the family is checked before the command number.
TEST_F(FlashConsole, OnlyTessalyFamiliesRunAndUnknownCommandsAreRefused) {
  const struct {
    uint32_t family;
    uint32_t command;
    uint32_t status;
  } cases[] = {
      {0xE200, 0, kBadArgument}, {0xE200, 12, kBadArgument}, {0xE260, 12, kBadArgument}, {0xE260, 99, kBadArgument},
  };
  const size_t before = Images().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    MapBoard0(c.family);
    const Printed run = Console(c.command, "/prg");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
  }
  MapBoard0(0xF100);
  for (uint32_t command = 0; command <= 12; ++command) {
    SCOPED_TRACE(command);
    const Printed run = Console(command, "/prg", "/tmp/out");
    EXPECT_EQ(run.status, static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Images().size(), before) << "no command reached the adapter";
  MapBoard0(0xE200);
  const HBA_NAME unknown = {{0x10, 0, 0, 0, 0xC9, 0, 0, 0x77}};
  EXPECT_EQ(CRM_TessalyTest(unknown, 1, "/prg", nullptr, nullptr, nullptr, nullptr),
            static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED))
      << "a port without a board";
}

// Decimal text is read as signed and stops at the first character that is no digit: -1 wraps to
// 0xFFFFFFFF, 12abc gives 12, and too large a value is held at 0x7FFFFFFF. Hex is held at
// 0xFFFFFFFF. A leading zero does not mean octal. Text without a number becomes 0, so a caller
// cannot tell it from a typed 0.
TEST(FlashConsoleParameters, TextsBecomeNumbers) {
  const struct {
    const char* text;
    uint32_t number;
  } cases[] = {
      {"0x1F", 31},         {"31", 31},       {"0X10", 16},        {"0x", 0},
      {nullptr, 0},         {"", 0},          {"bits", 0},         {"12abc", 12},
      {"-1", 0xFFFFFFFFu},  {" 7", 7},        {"010", 10},         {"99999999999", 0x7FFFFFFFu},
      {"0xFFFFFFFFFF", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(TessalyTestNumber(c.text), c.number);
  }
}

// The range is tested on the parsed number, so "none" and a null pointer fail as 0, while 16 and
// 0x10 fail as the first value above the four bits.
TEST_F(FlashConsole, LinkDiagnosticBitsAreCheckedBeforeAnyCommand) {
  const std::string error = "Error: p1(Bits) must be 0x01 - 0x0F \n";
  // The null needs its cast: a braced list of string literals and a bare nullptr has no common
  // element type to deduce.
  for (const char* bits : {"0", "16", "0x10", "none", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(bits != nullptr ? bits : "(null)");
    const Printed run = Console(9, bits);
    EXPECT_EQ(run.status, kBadArgument);
    EXPECT_EQ(run.out, error);
  }
  EXPECT_TRUE(Fcoe().requests.empty()) << "no mailbox";
  for (const char* bits : {"5", "0x05", "0X5"}) {
    Fcoe().requests.clear();
    EXPECT_EQ(Console(9, bits).status, kOk) << bits;
    ASSERT_EQ(Fcoe().requests.size(), 1u);
    EXPECT_EQ(Fcoe().requests[0].first, 0x22);
    EXPECT_EQ(Fcoe().requests[0].second.at(0), 0x05) << bits;
  }
}

// Stop -1 becomes 0xFFFFFFFF and is therefore above 1, and 0x1 is read as mode 1, so neither
// spelling gets past the check.
TEST_F(FlashConsole, DPortModeTakesModeZeroAndStopZeroOrOne) {
  const std::string error = "Error: p1(Mode) must be 0; p2(Stop) must be 0 or 1\n";
  const struct {
    const char* mode;
    const char* stop;
  } refused[] = {{"1", "0"}, {"0", "2"}, {"0", "-1"}, {"0x1", "1"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.stop);
    const Printed run = Console(10, c.mode, c.stop);
    EXPECT_EQ(run.status, kBadArgument);
    EXPECT_EQ(run.out, error);
  }
  EXPECT_TRUE(Fcoe().requests.empty());
  EXPECT_EQ(Console(10, "0", "1").status, kOk);
  EXPECT_EQ(Console(10, nullptr, nullptr).status, kOk) << "missing parameters are 0";
  ASSERT_EQ(Fcoe().requests.size(), 2u);
  // Bit 0 of the first payload byte carries stop: 0x04 | 1 is 0x05, and 0x04 is sent when stop is
  // 0.
  EXPECT_EQ(Fcoe().requests[0].second.at(0), 0x05) << "stop set";
  EXPECT_EQ(Fcoe().requests[1].second.at(0), 0x04);
}

// The limit is 103 characters, so 104 is the first length refused, and that error comes without a
// syntax line. An empty name is treated like a null one. Each syntax line carries the command's
// own number.
TEST_F(FlashConsole, NameChecksPrintTheCommandsSyntax) {
  const std::string tooBig(104, 'n');
  const std::string limit = "Error: ObjectName too big, limit 103\n";
  const size_t before = Images().size();
  const struct {
    uint32_t command;
    const char* name;
    std::string out;
  } cases[] = {
      {1, nullptr, "Error:  Invalid ObjectName\nSyntax: GantCmd TessalyTest <wwpn> 1 <ObjectName>\n"},
      {4, "", "Error:  Invalid ObjectName\nSyntax: GantCmd TessalyTest <wwpn> 4 <ObjectName>\n"},
      {2, nullptr, "Error:  ObjectName not specified\nSyntax: GantCmd TessalyTest <wwpn> 2 <ObjectName>\n"},
      {5, "", "Error:  ObjectName not specified\nSyntax: GantCmd TessalyTest <wwpn> 5 <ObjectName> <Output FileName>\n"},
      {6, nullptr, "Error:  ObjectName not specified\nSyntax: GantCmd TessalyTest <wwpn> 6 <ObjectName> <Input FileName>\n"},
      {7, nullptr, "Error:  ObjectName not specified\nSyntax: GantCmd TessalyTest <wwpn> 7 <ObjectName>\n"},
      {1, tooBig.c_str(), limit}, {2, tooBig.c_str(), limit}, {4, tooBig.c_str(), limit},
      {5, tooBig.c_str(), limit}, {6, tooBig.c_str(), limit}, {7, tooBig.c_str(), limit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Printed run = Console(c.command, c.name, "/tmp/firmware-files/file");
    EXPECT_EQ(run.status, kBadArgument);
    EXPECT_EQ(run.out, c.out);
  }
  const Printed output = Console(5, "/dbg/dump.bin");
  EXPECT_EQ(output.status, kBadArgument);
  EXPECT_EQ(output.out,
            "Error:  Output FileName not specified\nSyntax: GantCmd TessalyTest <wwpn> 5 <ObjectName> <Output FileName>\n");
  const Printed input = Console(6, "/dbg/dump.bin", "");
  EXPECT_EQ(input.status, kBadArgument);
  EXPECT_EQ(input.out,
            "Error:  Input FileName not specified\nSyntax: GantCmd TessalyTest <wwpn> 6 <ObjectName> <Input FileName>\n");
  EXPECT_EQ(Images().size(), before) << "nothing sent";
}

// The directory "prg", stored without a slash, holds nothing, while "/prg" holds two objects. The
// count of 0 thus shows that a relative name is looked up as typed and that the slash is added for
// the printed line.
TEST_F(FlashConsole, CountPutsTheSlashBeforeARelativeName) {
  Flash().directories = {"prg", "/empty"};
  Objects()["/prg/a.prg"] = Pattern(8);
  Objects()["/prg/b.prg"] = Pattern(8);
  const struct {
    const char* name;
    uint32_t status;
    std::string out;
  } cases[] = {
      {"prg", kOk, "ObjectCount for /prg is 0\n"},
      {"/prg", kOk, "ObjectCount for /prg is 2\n"},
      {"/empty", kOk, "ObjectCount for /empty is 0\n"},
      {"/none", kNoObject, "Error: Cannot find object: /none\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Printed run = Console(1, c.name);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(FlashConsole, SizeOfAnObjectOrWhyNot) {
  Objects()["/vpd/fc_pf.vpd"] = Pattern(1000);
  const Printed run = Console(2, "/vpd/fc_pf.vpd");
  EXPECT_EQ(run.status, kOk);
  EXPECT_EQ(run.out, "ObjectSize for /vpd/fc_pf.vpd is 1000\n");
  const Printed missing = Console(2, "/vpd/none");
  EXPECT_EQ(missing.status, kNoObject);
  EXPECT_EQ(missing.out, "Error: Cannot find object: /vpd/none\n");
  Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  const Printed unsupported = Console(2, "/vpd/fc_pf.vpd");
  EXPECT_EQ(unsupported.status, static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(unsupported.out, "Error reading /vpd/fc_pf.vpd: status 2\n");
}

TEST_F(FlashConsole, QuickListShowsTheObjectsThatAnswer) {
  Objects().clear();
  Objects()["/prg/srb.prg"] = Pattern(100);
  Objects()["/dbg/dump.bin"] = Pattern(8);
  Objects()["/prg/other.prg"] = Pattern(4);
  const size_t before = Images().size();
  const Printed run = Console(3);
  EXPECT_EQ(run.status, kOk);
  // Rows follow the console's own list, not the store, whose map would sort /dbg before /prg.
  // /prg/other.prg is stored but not on that list, so it is absent.
  EXPECT_EQ(run.out, "Size\t\tName\n100      \t/prg/srb.prg\n8        \t/dbg/dump.bin\n\n");
  EXPECT_EQ(Images().size(), before + 27) << "one size query per well-known object";

  Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  const Printed none = Console(3);
  EXPECT_EQ(none.status, kOk) << "whatever the queries answered";
  EXPECT_EQ(none.out, "Size\t\tName\n\n");
}

// A nested object shows up through its directory: /dbg/old/one.bin gives the entry /dbg/old with
// one element, so the count for /dbg is 2.
TEST_F(FlashConsole, ListPrintsTheCountAndEachEntry) {
  Flash().directories = {"/empty"};
  const Printed empty = Console(4, "/empty");
  EXPECT_EQ(empty.status, kOk);
  EXPECT_EQ(empty.out, "/empty directory object count: 0\n\n");

  Objects()["/dbg/dump.bin"] = Pattern(40);
  Objects()["/dbg/old/one.bin"] = Pattern(4);
  Flash().revisions["/dbg/dump.bin"] = "REV 2.1";
  const Printed listed = Console(4, "/dbg");
  EXPECT_EQ(listed.status, kOk);
  EXPECT_EQ(listed.out,
            "/dbg directory object count: 2\n\n"
            "\t/dbg/dump.bin:\tType: 0x0 (Normal)    bytes: 40    \tRevName: REV 2.1\n"
            "\t/dbg/old:\tType: 0x1 (Directory) elements: 1 \tRevName: \n");

  const Printed missing = Console(4, "/none");
  EXPECT_EQ(missing.status, kNoObject);
  EXPECT_EQ(missing.out, "/none directory object count: 0\n\nError: Cannot find object: /none\n");
}

// Directory and name are joined by a single slash, with none added after "/" or for an empty
// directory: "/" and "vpd" give /vpd, and an empty directory leaves just "odd".
TEST(FlashConsoleEntries, EachTypePrintsItsWord) {
  auto entry = [](uint8_t type, uint32_t word, const std::string& name, const std::string& revision) {
    std::vector<uint8_t> e(SLI_CFG_OBJECT_ENTRY_BYTES, 0);
    // The type sits in the top three bits: type 1 gives 1 << 5 | 0x1F = 0x3F, which must still
    // print as 1.
    e[3] = static_cast<uint8_t>(type << 5 | 0x1F);  // the low bits are not the type
    for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<uint8_t>(word >> (8 * i));
    // The name has 24 bytes at 8 and the revision starts right behind it at 32. A name of full
    // length has no ending zero, so a printer that looked for one would run on into the revision;
    // the last case covers this.
    std::memcpy(&e[8], name.data(), std::min<size_t>(name.size(), 24));
    std::memcpy(&e[32], revision.data(), std::min<size_t>(revision.size(), 128));
    return e;
  };
  const struct {
    const char* directory;
    std::vector<uint8_t> entry;
    std::string out;
  } cases[] = {
      {"/prg", entry(0, 4096, "sp_boot.prg", "1.2.3"),
       "\t/prg/sp_boot.prg:\tType: 0x0 (Normal)    bytes: 4096    \tRevName: 1.2.3\n"},
      {"/", entry(1, 3, "vpd", ""), "\t/vpd:\tType: 0x1 (Directory) elements: 3 \tRevName: \n"},
      {"/x", entry(2, 17, "link", "r"), "\t/x/link:\tType: 0x2 (Linked)    handle: 17   \tRevName: r\n"},
      {"", entry(5, 0xBEEF, "odd", ""), "\todd:\tType: 0x5 (Unknown)   info: x0000beef  \tRevName: \n"},
      {"/d", entry(0, 1, std::string(24, 'n'), std::string(128, 'r')),
       "\t/d/" + std::string(24, 'n') + ":\tType: 0x0 (Normal)    bytes: 1    \tRevName: " + std::string(128, 'r') +
           "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const Printed run = Captured([&] { return TESSALYTST_PrintObject(c.directory, c.entry.data()); });
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, c.out);
  }
  const std::vector<uint8_t> any(SLI_CFG_OBJECT_ENTRY_BYTES, 0);
  EXPECT_EQ(TESSALYTST_PrintObject(nullptr, any.data()), kBadArgument);
  EXPECT_EQ(TESSALYTST_PrintObject("/prg", nullptr), kBadArgument);
}

// 4001 is not a multiple of four and 0 has nothing to transfer, yet both must give exact counts.
// The file put there first has 9000 bytes, more than any object here, so a leftover tail would
// show.
TEST_F(FlashConsole, ReadPutsTheObjectIntoAnOwnerOnlyFile) {
  const std::string path = kDir + "/dump.bin";
  for (const size_t size : {size_t{4000}, size_t{4001}, size_t{0}}) {
    SCOPED_TRACE(size);
    const ImageBytes object = Pattern(size);
    Objects()["/dbg/dump.bin"] = object;
    files.Put("dump.bin", Pattern(9000));  // an earlier file of our own is replaced
    const Printed run = Console(5, "/dbg/dump.bin", path.c_str());
    EXPECT_EQ(run.status, kOk);
    const std::string n = std::to_string(size);
    EXPECT_EQ(run.out, "Output FileName: " + path + "\nObjectName: /dbg/dump.bin\nObjectSize: " + n + " bytes\n" + n +
                           " bytes read\n" + n + " bytes written\n");
    EXPECT_EQ(FileBytes(path), object);
    // For size 0 this also proves the file exists, as FileBytes alone could not tell. The mask
    // keeps the permission bits, so 0600 means owner read and write and nothing else.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// Two checks follow the refusal: the target's bytes show that nothing was written through the
// link, and lstat looks at the link itself to show that no file took its place.
TEST_F(FlashConsole, ReadNeverFollowsALinkAtTheOutputName) {
  Objects()["/dbg/dump.bin"] = Pattern(4000);
  const std::string target = files.Put("target", Pattern(16));
  const std::string link = kDir + "/planted";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const Printed run = Console(5, "/dbg/dump.bin", link.c_str());
  EXPECT_EQ(run.status, static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_NE(run.out.find("Error opening file " + link + ":\n"), std::string::npos) << run.out;
  EXPECT_EQ(FileBytes(target), Pattern(16)) << "the link's target is left alone";
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "and so is the link";
}

TEST_F(FlashConsole, ReadOfAMissingObjectMakesNoFile) {
  const std::string path = kDir + "/none.bin";
  const Printed run = Console(5, "/dbg/none", path.c_str());
  EXPECT_EQ(run.status, kNoObject);
  EXPECT_EQ(run.out, "Output FileName: " + path + "\nObjectName: /dbg/none\nError: Cannot find object: /dbg/none\n");
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

/* The process's file size limit lowered for one case; a write past it
 * fails (EFBIG) instead of raising SIGXFSZ. */
class FileSizeLimit {
 public:
  // Lowers the soft limit only; the hard limit stays, so the destructor may raise the soft one
  // again without privileges. SIGXFSZ is ignored before the limit drops, because its default
  // action would end the process.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_;
};

TEST_F(FlashConsole, ReadReportsAShortWriteAsAFailure) {
  Objects()["/dbg/dump.bin"] = Pattern(4000);
  const std::string path = kDir + "/short.bin";
  Printed run;
  {
    // The limit holds for the whole process, including the file that gtest captures output into,
    // so it covers this one call and is lifted before any check runs.
    FileSizeLimit limit(2048);
    run = Console(5, "/dbg/dump.bin", path.c_str());
  }
  EXPECT_EQ(run.status, static_cast<uint32_t>(RM_STATUS_ERROR));
  // Of 4000 bytes the first 2048 fit. The printed count is what reached the file, and the status
  // reports the shortfall as an error.
  EXPECT_NE(run.out.find("4000 bytes read\n2048 bytes written\n"), std::string::npos) << run.out;
}

// The earlier 90 bytes survive only if the output file is left untouched until the object's bytes
// have been read.
TEST_F(FlashConsole, AFailedReadLeavesTheEarlierOutputFile) {
  Objects()["/dbg/dump.bin"] = Pattern(4000);
  const std::string path = files.Put("dump.bin", Pattern(90));
  /* The size query answers; the read of the bytes fails. */
  sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_MBOX_SLI_CFG_EXT,
                                   sim::fc::Fault::InvocationFails(1).After(1));
  const Printed run = Console(5, "/dbg/dump.bin", path.c_str());
  EXPECT_NE(run.status, kOk);
  EXPECT_EQ(FileBytes(path), Pattern(90)) << run.out;
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so either
// would hang the test if the console read it like a plain file.
TEST_F(FlashConsole, WriteRefusesAFifoOrADeviceAtOnce) {
  const std::string fifo = kDir + "/image.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const Printed run = Console(6, "/dbg/notes", path.c_str());
    EXPECT_EQ(run.status, static_cast<uint32_t>(RM_STATUS_ERROR));
    EXPECT_NE(run.out.find("Error writing /dbg/notes: status 1\n"), std::string::npos) << run.out;
  }
  EXPECT_TRUE(Flash().writes.empty()) << "nothing sent";
  ::unlink(fifo.c_str());
}

// The firmware object is recognised in capitals, without its leading slash or with extra slashes,
// so the four spellings are all refused for a text file, while /dbg/notes takes the same text.
TEST_F(FlashConsole, WriteTakesAnyFileButOnlyAGrpFileIntoTheFirmwareObject) {
  const ImageBytes text(1024, 'x');
  const std::string textPath = files.Put("notes.txt", text);
  const Printed run = Console(6, "/dbg/notes", textPath.c_str());
  EXPECT_EQ(run.status, kOk);
  EXPECT_EQ(run.out, "Input FileName: " + textPath + "\nObjectName: /dbg/notes\n");
  EXPECT_EQ(Objects().at("/dbg/notes"), text);

  Flash().writes.clear();
  for (const char* name : {"/prg", "prg", "//prg/", "/PRG"}) {
    SCOPED_TRACE(name);
    const Printed refused = Console(6, name, textPath.c_str());
    EXPECT_EQ(refused.status, static_cast<uint32_t>(RM_STATUS_ERROR_INCOMP_IMAGE));
    EXPECT_NE(refused.out.find("Error writing " + std::string(name) + ": status 194\n"), std::string::npos);
  }
  EXPECT_TRUE(Flash().writes.empty()) << "nothing sent";
  EXPECT_EQ(Objects().count("/prg"), 0u);

  const ImageBytes grp = GrpFile(false, 2048);
  EXPECT_EQ(Console(6, "/prg", files.Put("image.grp", grp).c_str()).status, kOk);
  EXPECT_EQ(Objects().at("/prg"), grp);
  // With this set, a write that succeeds answers reboot required. The object is written, so the
  // console must not print that status as an error.
  Flash().change_status = 1;
  const Printed reboot = Console(6, "/dbg/notes", textPath.c_str());
  EXPECT_EQ(reboot.status, RM_STATUS_FW_REBOOT_REQUIRED);
  EXPECT_EQ(reboot.out.find("Error"), std::string::npos) << "written: no error line";

  const Printed unreadable = Console(6, "/dbg/notes", "/tmp/firmware-files/none");
  EXPECT_EQ(unreadable.status, static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_NE(unreadable.out.find("Error writing /dbg/notes: status 1\n"), std::string::npos);
}

TEST_F(FlashConsole, DeleteRemovesTheObjectOrSaysItIsMissing) {
  Objects()["/dbg/dump.bin"] = Pattern(8);
  const Printed run = Console(7, "/dbg/dump.bin");
  EXPECT_EQ(run.status, kOk);
  EXPECT_EQ(run.out, "Deleting ObjectName: /dbg/dump.bin\n");
  EXPECT_EQ(Objects().count("/dbg/dump.bin"), 0u);
  const Printed missing = Console(7, "/dbg/dump.bin");
  EXPECT_EQ(missing.status, kNoObject);
  EXPECT_EQ(missing.out, "Deleting ObjectName: /dbg/dump.bin\nError: Cannot find object: /dbg/dump.bin\n");
}

// Written by DumpDone, a plain function that has no other way to hand its argument to the test;
// 0xFFFF stands for not called.
uint32_t gDumpBoard = 0xFFFF;
uint32_t DumpDone(uint32_t board) {
  gDumpBoard = board;
  return RM_STATUS_OK;
}
uint32_t DumpNotDone(uint32_t) { return RM_STATUS_ERROR_DUMP_NO_STREAM; }

// With no routine registered the console answers the no-stream status itself; otherwise it passes
// the routine's own status on.
TEST_F(FlashConsole, ForcedDumpIsTheRegisteredRoutinesAnswer) {
  EXPECT_EQ(Console(8).status, static_cast<uint32_t>(RM_STATUS_ERROR_DUMP_NO_STREAM)) << "none registered";
  RegisterForcedFlashDump(DumpDone);
  gDumpBoard = 0xFFFF;
  EXPECT_EQ(Console(8).status, kOk);
  EXPECT_EQ(gDumpBoard, 0u) << "the port's board";
  RegisterForcedFlashDump(DumpNotDone);
  EXPECT_EQ(Console(8).status, static_cast<uint32_t>(RM_STATUS_ERROR_DUMP_NO_STREAM));
}

// Numbers print in hex without a prefix, so 0x840 reads 840. Pass counts the rows from 0 and is
// not part of the phase data. The fourth field is the latency in rows without an error, 64 and
// abc; in the row with Err 1 it is the local error count, 11, and the fifth is the remote one, 22.
TEST_F(FlashConsole, DPortResultsPrintARowPerPhase) {
  Fcoe().num_phases = 3;
  Fcoe().overall_result = 1;
  Fcoe().round_trip_latency = 0x4B0;
  Fcoe().link_distance = 0x1E;
  Fcoe().frame_size = 0x840;
  Fcoe().buffers_required = 8;
  Fcoe().phases[0] = {0, 1, 0, 0x64, 0};
  Fcoe().phases[1] = {2, 2, 1, 0x11, 0x22};
  Fcoe().phases[2] = {0, 3, 0, 0xABC, 0};
  const Printed run = Console(11);
  EXPECT_EQ(run.status, kOk);
  EXPECT_EQ(run.out,
            "\nFCOE_GET_DPORT_RESULTS: Success\n"
            "BuffersRequired:   8\n"
            "FrameSize:         840\n"
            "LinkDistance:      1e\n"
            "NumPhases:         3\n"
            "OverallTestResult: 1\n"
            "RoundTripLatency:  4b0\n"
            "\n"
            "Pass Err Phase PhaseResult PhaseLatency LocDetErrs RemDetErrs\n"
            "---- --- ----- ----------- ------------ ---------- ----------\n"
            "   0   0     1           0           64\n"
            "   1   1     2           2                      11         22\n"
            "   2   0     3           0          abc\n");

  // Makes the 0x28 request fail; then the error line stands alone, with no table and no leading
  // blank line.
  Board0().Area<sim::fc::SliConfigState>().response_status[0x28] = {1, 0};
  const Printed failed = Console(11);
  EXPECT_EQ(failed.status, static_cast<uint32_t>(RM_STATUS_ERROR_MAILBOX_FAILED));
  EXPECT_EQ(failed.out, "FCOE_GET_DPORT_RESULTS: Error\n");
}

}  // namespace
