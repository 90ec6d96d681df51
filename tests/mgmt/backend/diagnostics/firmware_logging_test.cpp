/* The extended trace facility and the FAT data of converged adapters
 * against the simulated adapters: the module tree built at start, mode
 * reads and writes, the logging actions, the ARM log and the FAT file. */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "host_view.h"
#include "backend/diagnostics/extfat_records.h"
#include "backend/diagnostics/firmware_logging.h"
#include "backend/command/node_context.h"
#include "other_user.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using Caps = sim::cna::FirmwareLogState::Capabilities;
using Params = std::vector<std::string>;

// Tests pair kCommon with one of these opcodes to pick a single command's payloads out of the
// simulator's journal, or to aim an injected fault at that command alone.
constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kOpGetCapabilities = 125;
constexpr std::uint8_t kOpSetCapabilities = 126;
constexpr std::uint8_t kOpRetrieve = 128;
constexpr std::uint8_t kOpFat = 68;

// Reads the whole file as raw bytes. A file that cannot be opened also gives an empty vector, so
// tests that expect no file ask fs::exists instead of comparing against empty contents.
std::vector<std::uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/* Mode record j of module k of a capabilities record. */
EXT_FAT_MODE ModeOf(const std::vector<std::uint8_t>& config, std::uint32_t k, std::uint32_t j) {
  // The walk has to step over the earlier modules because a record's length depends on its mode
  // count. The offset it returns is that of the module's header, and the header is followed
  // directly by the mode records.
  std::size_t offset = 0;
  std::uint32_t n = 0;
  EXPECT_EQ(vori_extfat_find_module(config.data(), config.size(), k, &offset, &n), VoriModuleWalk::kFound);
  EXT_FAT_MODE m{};
  // Copied out rather than cast, since a position inside a byte buffer need not be aligned for the
  // struct.
  std::memcpy(&m, config.data() + offset + sizeof(EXT_FAT_MODULE) + j * sizeof(EXT_FAT_MODE), sizeof m);
  return m;
}

// Builds the bytes expected for records from to from + count - 1. Each byte depends on the
// record's index and its place in the record, so the result can be laid end to end and compared
// with a retrieved file.
std::vector<std::uint8_t> Records(std::uint32_t from, std::uint32_t count) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = from; i < from + count; ++i)
    for (std::uint32_t b = 0; b < sizeof(ARM_TRACE_RECORD); ++b) out.push_back(sim::cna::TraceRecordByte(i, b));
  return out;
}

// Gives each test a private directory and a started library over simulated adapters. The node
// helpers look the tree up again on each call, going from the group to module k and then to mode
// j, so they also see values rewritten by an action. StartWith() shapes the adapter before
// start-up reads it, while Log() reaches the live state and so affects commands sent later.
class FirmwareLoggingTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/fw-log-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    // Only the name is made here. The file must not exist yet, because several tests check that an
    // action left none behind.
    path_ = dir_ + "/log.bin";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, so the base class teardown
    // still runs.
    fs::remove_all(dir_, ec);
    ModelTest::TearDown();
  }

  /* Starts over the default adapter with `change` applied to its state. */
  template <class Change>
  void StartWith(Change change) {
    // The change goes into a copy of the default adapters before Start(), because the module and
    // mode nodes are built from the default configuration at that moment.
    auto adapters = sim::cna::DefaultAdapters();
    change(adapters[0].firmware_log);
    Start(adapters);
  }
  sim::cna::FirmwareLogState& Log() { return Adapter().firmware_log; }
  node* Ext() { return internal_get_node(vg_, "ExtFATData", VORI_NODE_GROUP); }
  node* Fat() { return internal_get_node(vg_, "FATData", VORI_NODE_GROUP); }
  // Modules are counted from 0 by following sibling instances. Running out of siblings gives
  // nullptr, which tests use to show that the list ends where it should.
  node* Module(int k) {
    node* m = get_first_instance(Ext(), "ExtFATModule");
    for (; m != nullptr && k > 0; --k) m = vori_next_instance(m);
    return m;
  }
  // Counts modes the same way under module k. In the default configuration mode 0 is UART and mode
  // 1 is RAM.
  node* Mode(int k, int j) {
    node* m = get_first_instance(Module(k), "ExtFATMode");
    for (; m != nullptr && j > 0; --j) m = vori_next_instance(m);
    return m;
  }
  // Hands back the status instead of checking it, so that refused reads can be tested. The buffer
  // starts zeroed, which leaves *out empty when the call writes no value.
  static VORI_status_t Get(node* group, const char* name, std::string* out) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    EXPECT_NE(p, nullptr) << name;
    char value[VORI_VALUE_SIZE] = {};
    const VORI_status_t rc = VORI_get_property_val(group->node_tag, p->node_tag, value, sizeof value);
    *out = value;
    return rc;
  }
  // For reads that must succeed; a failure is reported under the property's name and the test
  // carries on.
  static std::string Value(node* group, const char* name) {
    std::string v;
    EXPECT_EQ(Get(group, name, &v), VORI_STATUS_SUCCESS) << name;
    return v;
  }
  // The length passed is that of the text without its terminating zero.
  static VORI_status_t Set(node* group, const char* name, const std::string& value) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    EXPECT_NE(p, nullptr) << name;
    return VORI_set_property_val(group->node_tag, p->node_tag, value.c_str(), static_cast<std::int32_t>(value.size()));
  }
  static VORI_status_t Run(node* context, const char* name, const Params& params) {
    return RunAction(context, name, params);
  }

  std::string dir_, path_;
};

// Module and mode positions count from 0, so Module(1) is the second module even though its
// ModuleId is 2. The two null checks at the end show that no fourth module and no third mode were
// made.
TEST_F(FirmwareLoggingTest, StartUpBuildsTheModulesAndModesFromTheDefaults) {
  Start();
  EXPECT_EQ(Value(Ext(), "NumberOfModules"), "3");
  EXPECT_EQ(Value(Ext(), "SupportedModes"), "UART,RAM");
  EXPECT_EQ(Value(Ext(), "MaxLoggingPorts"), "4");
  EXPECT_EQ(Value(Ext(), "LoggingType"), "synchronous");
  EXPECT_EQ(Value(Module(1), "ModuleString"), "ISCSI");
  EXPECT_EQ(Value(Module(1), "ModuleId"), "2");
  EXPECT_EQ(Value(Mode(2, 0), "Mode"), "UART");
  EXPECT_EQ(Value(Mode(2, 1), "Mode"), "RAM");
  EXPECT_EQ(Module(3), nullptr);
  EXPECT_EQ(Mode(0, 2), nullptr);
}

// Bit 0 stands for UART and bit 1 for RAM, so 3 lists both names in that order. With no bit set
// the text is Unknown rather than empty.
TEST_F(FirmwareLoggingTest, SupportedModesNamesTheModeBits) {
  for (const auto& [bits, text] : std::vector<std::pair<std::uint32_t, std::string>>{
           {1, "UART"}, {2, "RAM"}, {3, "UART,RAM"}, {0, "Unknown"}}) {
    auto adapters = sim::cna::DefaultAdapters();
    Caps c = sim::cna::DefaultExtFatCapabilities();
    c.supported_modes = bits;
    adapters[0].firmware_log.default_config = sim::cna::ExtFatConfig(c);
    Start(adapters);
    EXPECT_EQ(Value(Ext(), "SupportedModes"), text) << bits;
    // The mode text comes from the capabilities read at start, so each value needs a fresh start.
    // The library is shut down by hand and started_ cleared to match before the next pass.
    VORI_exit();
    started_ = false;
  }
}

// The configuration is changed behind the library's back after start-up. Seeing the new level and
// masks shows that a mode property is fetched from the adapter on each read and not served from
// the tree.
TEST_F(FirmwareLoggingTest, ModeReadsFetchTheCurrentConfiguration) {
  Start();
  Caps c = sim::cna::DefaultExtFatCapabilities();
  c.modules[1].modes[1] = {1, 0x5, 64, 0xABC};
  Log().current_config = sim::cna::ExtFatConfig(c);
  EXPECT_EQ(Value(Mode(1, 1), "TraceLevel"), "64");
  EXPECT_EQ(Value(Mode(1, 1), "PortMask"), "0x5");
  EXPECT_EQ(Value(Mode(1, 1), "PCIFunctionMask"), "0xabc");
  // The last query's first byte selects the configuration wanted; a read has to ask for the
  // current one, not the defaults used to build the tree.
  EXPECT_EQ(Payloads(kCommon, kOpGetCapabilities).back()[0], VORI_EXTFAT_CURRENT_CONFIG);
}

TEST_F(FirmwareLoggingTest, MaskWritesAreCheckedAgainstTheLimits) {
  struct Case {
    const char* property;
    const char* value;
    VORI_status_t rc;
    std::uint64_t stored; /* the field sent, when accepted */
  };
  // Masks need the 0x prefix and hexadecimal digits, so 150 and 0xG are refused. With four logging
  // ports 0xF is the largest port mask and 0x10 sets a bit too many. For the function mask 0x1FF
  // is refused, yet the rows written with all 16 digits are accepted, even 0x000000000000F000.
  const Case cases[] = {
      {"PortMask", "0x10", VORI_STATUS_INVALID_VALUE, 0},
      {"PortMask", "0xF", VORI_STATUS_SUCCESS, 0xF},
      {"PortMask", "150", VORI_STATUS_INVALID_VALUE, 0},
      {"PortMask", "0xG", VORI_STATUS_INVALID_VALUE, 0},
      {"PCIFunctionMask", "0x1FF", VORI_STATUS_INVALID_VALUE, 0},
      {"PCIFunctionMask", "0x80", VORI_STATUS_SUCCESS, 0x80},
      {"PCIFunctionMask", "0x0000000000000000", VORI_STATUS_SUCCESS, 0},
      {"PCIFunctionMask", "0xFFFFFFFFFFFFFFFF", VORI_STATUS_SUCCESS, ~std::uint64_t{0}},
      {"PCIFunctionMask", "0x000000000000F000", VORI_STATUS_SUCCESS, 0xF000},
      {"TraceLevel", "5", VORI_STATUS_SUCCESS, 5},
  };
  Start();
  for (const Case& c : cases) {
    // Cleared on each pass so that the payloads found below belong to this write only.
    Sim().ClearJournal();
    EXPECT_EQ(Set(Mode(0, 0), c.property, c.value), c.rc) << c.property << " " << c.value;
    const auto sent = Payloads(kCommon, kOpSetCapabilities);
    if (c.rc != VORI_STATUS_SUCCESS) {
      EXPECT_TRUE(sent.empty()) << c.value;
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_VALUE);
      continue;
    }
    // An accepted write sends one set command that carries a whole configuration, so the changed
    // field is looked up in its module 0, mode 0 record.
    ASSERT_EQ(sent.size(), 1u) << c.value;
    const EXT_FAT_MODE m = ModeOf(sent[0], 0, 0);
    const std::uint64_t field = std::strcmp(c.property, "PortMask") == 0          ? m.port_mask
                                : std::strcmp(c.property, "TraceLevel") == 0      ? m.trace_level
                                                                                  : m.function_mask;
    EXPECT_EQ(field, c.stored) << c.value;
  }
}

// With both modes declined there is no level to change, and the action succeeds without even
// fetching the configuration.
TEST_F(FirmwareLoggingTest, DisablingWithBothModesNoSendsNothing) {
  Start();
  EXPECT_EQ(Run(Ext(), "DisableLoggingOnAllModules", {"No", "No"}), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Mailboxes().empty());
}

// An empty parameter counts as not given, and with neither mode named both are switched off. Level
// 255 is what disabling stores, checked here for three modules of two modes.
TEST_F(FirmwareLoggingTest, DisablingWithoutModesSetsEveryModeTo255) {
  Start();
  EXPECT_EQ(Run(Ext(), "DisableLoggingOnAllModules", {"", ""}), VORI_STATUS_SUCCESS);
  for (std::uint32_t k = 0; k < 3; ++k)
    for (std::uint32_t j = 0; j < 2; ++j) EXPECT_EQ(ModeOf(Log().current_config, k, j).trace_level, 255u);
}

// Only mode 0 of each module takes level 4. The RAM modes must keep 48, their level before the
// action, which shows that the action edits the fetched configuration and leaves the other records
// alone.
TEST_F(FirmwareLoggingTest, EnablingUartOnlyChangesTheUartModes) {
  Start();
  EXPECT_EQ(Run(Ext(), "EnableLoggingOnAllModules", {"4", "Yes", "No"}), VORI_STATUS_SUCCESS);
  for (std::uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ModeOf(Log().current_config, k, 0).trace_level, 4u);
    EXPECT_EQ(ModeOf(Log().current_config, k, 1).trace_level, 48u);
  }
}

TEST_F(FirmwareLoggingTest, ALoggingActionThatCannotSetFailsWithItsStatus) {
  Start();
  // The fault is tied to the set opcode, so fetching the configuration still works and the failure
  // comes from the write alone.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kOpSetCapabilities));
  EXPECT_EQ(Run(Ext(), "EnableLoggingOnAllModules", {"4", "", ""}), VORI_STATUS_ENABLELOGGING);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ENABLELOGGING);
}

// Current and default configurations are made to differ in two places: a trace level in the
// current one and a module name in the defaults. Equal buffers afterwards show that the defaults
// were sent, and the new name shows that the tree was refreshed and does not still hold what
// start-up read.
TEST_F(FirmwareLoggingTest, SetDefaultSendsTheDefaultsBackAndRewritesTheTree) {
  Start();
  Caps c = sim::cna::DefaultExtFatCapabilities();
  c.modules[0].modes[0].trace_level = 1;
  Log().current_config = sim::cna::ExtFatConfig(c);
  Log().default_config[sizeof(EXT_FAT_CONFIG_PARAMS)] = 'X'; /* module 0 renamed by the defaults */
  EXPECT_EQ(Run(Ext(), "SetDefaultLoggingConfiguration", {}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Log().current_config, Log().default_config);
  EXPECT_EQ(Value(Module(0), "ModuleString"), "XBOX");
}

TEST_F(FirmwareLoggingTest, ABadModuleRecordIsRefusedAfterStartUp) {
  /* The start-up walk stops at a record of 5 modes with success. */
  StartWith([](sim::cna::FirmwareLogState& s) {
    Caps c = sim::cna::DefaultExtFatCapabilities();
    // Five modes is more than a record may have, and that makes the second module the bad one
    // while the first stays good.
    c.modules[1].modes.resize(5);
    s.default_config = sim::cna::ExtFatConfig(c);
    s.current_config = s.default_config;
  });
  // The node for the bad module exists, but it gets no modes and the walk goes no further. The
  // first module keeps working, since reaching its record does not cross the bad one.
  ASSERT_NE(Module(1), nullptr);
  EXPECT_EQ(Mode(1, 0), nullptr);
  EXPECT_EQ(Module(2), nullptr);
  std::string v;
  EXPECT_EQ(Get(Mode(0, 0), "TraceLevel", &v), VORI_STATUS_SUCCESS);
  /* A module past the bad record cannot be reached: refused. */
  Caps c = sim::cna::DefaultExtFatCapabilities();
  // Now the first record is the bad one, so even a read of module 0 meets it and is refused.
  c.modules[0].modes.resize(5);
  Log().current_config = sim::cna::ExtFatConfig(c);
  EXPECT_NE(Get(Mode(0, 0), "TraceLevel", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_EXTFAT_CAPABILTES);
  // The action has to walk the modules before it can change them, so it fails ahead of any set
  // command and the adapter's configuration stays as it was.
  EXPECT_EQ(Run(Ext(), "DisableLoggingOnAllModules", {"", ""}), VORI_STATUS_DISABLELOGGING);
  EXPECT_TRUE(Payloads(kCommon, kOpSetCapabilities).empty());
}

TEST(ExtFatWalk, RecordsPastTheBufferOrOfTooManyModesAreBad) {
  std::vector<std::uint8_t> config = sim::cna::ExtFatConfig(sim::cna::DefaultExtFatCapabilities());
  std::size_t offset = 0;
  std::uint32_t n = 0;
  EXPECT_EQ(vori_extfat_find_module(config.data(), config.size(), 2, &offset, &n), VoriModuleWalk::kFound);
  // The header takes 20 bytes and each default module 72, so module 2 begins at 20 + 144 = 164.
  EXPECT_EQ(offset, 20u + 2 * 72);
  // The count in the header is 3, so index 3 is merely past the last module. That is told apart
  // from a damaged buffer.
  EXPECT_EQ(vori_extfat_find_module(config.data(), config.size(), 3, &offset, &n), VoriModuleWalk::kBeyond);
  /* A record cut by the end of the buffer. */
  EXPECT_EQ(vori_extfat_find_module(config.data(), 20 + 72 + 50, 1, &offset, &n), VoriModuleWalk::kBad);
  /* A huge module count over records of no modes walks off the end. */
  PutLe32(config.data(), 16, 0xFFFFFFFF);
  // Index 5000 lies below the claimed count, so the count cannot end the walk and only the
  // buffer's size can.
  EXPECT_EQ(vori_extfat_find_module(config.data(), config.size(), 5000, &offset, &n), VoriModuleWalk::kBad);
}

// The string table is written before any record is asked for, so it is already in the file when
// the action finds that a log of one entry has no data to add.
TEST_F(FirmwareLoggingTest, FlashLogOfOneEntryHoldsOnlyTheStringTable) {
  StartWith([](sim::cna::FirmwareLogState& s) { s.trace_records = 1; });
  EXPECT_EQ(Run(Ext(), "RetrieveARMLog", {path_, "FLASH"}), VORI_STATUS_NO_EXTFAT_DATA);
  EXPECT_EQ(Slurp(path_), Log().string_table);
}

// Both modes must give the same file: the table, then the records from index 0 in order. The
// second pass reuses path_, so it also shows that an existing log is replaced and not appended to.
TEST_F(FirmwareLoggingTest, LogsHoldTheStringTableThenTheRecords) {
  for (const char* mode : {"FLASH", "RAM"}) {
    Start();
    EXPECT_EQ(Run(Ext(), "RetrieveARMLog", {path_, mode}), VORI_STATUS_SUCCESS) << mode;
    std::vector<std::uint8_t> expected = Log().string_table;
    const auto records = Records(0, Log().trace_records);
    expected.insert(expected.end(), records.begin(), records.end());
    EXPECT_EQ(Slurp(path_), expected) << mode;
    // Each retrieve command asks for 998 records, however few are left.
    for (const auto& p : Payloads(kCommon, kOpRetrieve)) EXPECT_EQ(Le32(p, 8), 998u);
    VORI_exit();
    started_ = false;
  }
  // The string table must not be left behind as a file of its own in the working directory.
  EXPECT_FALSE(fs::exists("tkd_vori_arm_string_table.bin"));
}

TEST_F(FirmwareLoggingTest, RepliesBeyondWhatWasAskedAreRefused) {
  // One record more than the 998 asked for. The reply is refused before any of its records reach
  // the file, which is left with the string table alone.
  StartWith([](sim::cna::FirmwareLogState& s) { s.trace_reply_records = 999; });
  EXPECT_EQ(Run(Ext(), "RetrieveARMLog", {path_, "FLASH"}), VORI_STATUS_RETRIEVE_EXTFAT_DATA);
  EXPECT_EQ(Slurp(path_), Log().string_table);
  // The record override is lifted so that only the oversized table reply, one byte above 62992,
  // can cause the second failure.
  Log().trace_reply_records.reset();
  Log().table_reply_bytes = 62993;
  EXPECT_NE(Run(Ext(), "RetrieveARMLog", {path_, "RAM"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_READ_STRING_TABLE);
}

// Each case is an adapter that keeps promising more: full replies without end, an absurd record
// count, or a table with a byte always remaining. The action has to give up by itself, with the
// status of the stage it was in.
TEST_F(FirmwareLoggingTest, AnswersThatNeverSayDoneEndWithTheirStatus) {
  const struct {
    const char* what;
    void (*fault)(sim::cna::FirmwareLogState&);
    const char* mode;
    VORI_status_t status;
  } cases[] = {
      {"a flash log whose every reply holds 998 records",
       [](sim::cna::FirmwareLogState& s) { s.trace_reply_records = 998; }, "FLASH", VORI_STATUS_RETRIEVE_EXTFAT_DATA},
      {"a snapshot of 2^32 - 1 records", [](sim::cna::FirmwareLogState& s) { s.trace_records = 0xFFFFFFFF; }, "RAM",
       VORI_STATUS_RETRIEVE_EXTFAT_DATA},
      {"a string table always with more to come",
       [](sim::cna::FirmwareLogState& s) {
         s.table_reply_bytes = 62992;
         s.table_reply_remaining = 1;
       },
       "RAM", VORI_STATUS_READ_STRING_TABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.fault);
    EXPECT_NE(Run(Ext(), "RetrieveARMLog", {path_, c.mode}), VORI_STATUS_SUCCESS);
    if (c.status == VORI_STATUS_READ_STRING_TABLE) {
      std::vector<std::uint8_t> table;
      // Called directly, the table read reports a plain failure and hands out none of the pieces
      // gathered so far.
      EXPECT_EQ(read_extfat_string_table(vg_, Ext(), &table), VORI_STATUS_FAILURE);
      EXPECT_TRUE(table.empty());
    }
    EXPECT_EQ(LastStatusCode(), c.status);
    // The limit is 17 MiB, or 17825792 bytes. The file may also be missing, since a failing string
    // table ends the action early.
    EXPECT_LE(fs::exists(path_) ? fs::file_size(path_) : 0, std::uintmax_t{17} << 20) << "bounded";
    VORI_exit();
    started_ = false;
  }
}

// The adapter claims 1 GiB but holds 16 bytes. The short reply ends the reading, and the file gets
// the 12 bytes 0xA4 to 0xAF that follow the 4-byte header.
TEST_F(FirmwareLoggingTest, AFatReplyShorterThanItsLogSizeEndsTheLog) {
  std::vector<std::uint8_t> log(16);
  for (std::size_t i = 0; i < log.size(); ++i) log[i] = static_cast<std::uint8_t>(0xA0 + i);
  StartWith([&](sim::cna::FirmwareLogState& s) {
    s.fat_log = log;
    s.fat_log_size = 1u << 30;
  });
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Slurp(path_), std::vector<std::uint8_t>(log.begin() + 4, log.end()));
  EXPECT_EQ(Payloads(kCommon, kOpFat).size(), 3u) << "the validity and size queries, then one read";
}

TEST_F(FirmwareLoggingTest, NoFatDataGives77AndNoFile) {
  Start();
  EXPECT_EQ(Value(Fat(), "FATDataValid"), "No");
  // Having no data does not make the action fail; only the last status code tells it apart from a
  // real retrieval.
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NO_FAT_DATA);
  EXPECT_FALSE(fs::exists(path_));
}

// Three bytes make the log valid, but they do not fill the 4-byte header that is dropped from the
// output. The outcome is therefore the same as with no data.
TEST_F(FirmwareLoggingTest, ALogTooShortForItsHeaderGives77AndNoFile) {
  StartWith([](sim::cna::FirmwareLogState& s) { s.fat_log.assign(3, 0xAA); });
  EXPECT_EQ(Value(Fat(), "FATDataValid"), "Yes");
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NO_FAT_DATA);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(FirmwareLoggingTest, TheFatLogIsReadInPiecesAndWrittenFromByte4) {
  std::vector<std::uint8_t> log(100000);
  for (std::size_t i = 0; i < log.size(); ++i) log[i] = static_cast<std::uint8_t>(i * 13);
  StartWith([&](sim::cna::FirmwareLogState& s) { s.fat_log = log; });
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Slurp(path_), std::vector<std::uint8_t>(log.begin() + 4, log.end()));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reads;
  // A zero first word marks the reads among the FAT commands; the next two words are offset and
  // length. 100000 bytes are read as 64000 from 0 and 36000 from 64000, and the header is dropped
  // from the first piece only.
  for (const auto& p : Payloads(kCommon, kOpFat))
    if (Le32(p, 0) == 0) reads.emplace_back(Le32(p, 4), Le32(p, 8));
  EXPECT_EQ(reads, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 64000}, {64000, 36000}}));
  EXPECT_EQ(Run(Fat(), "ClearFATData", {}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Value(Fat(), "FATDataValid"), "No");
}

TEST_F(FirmwareLoggingTest, AFailedFatQueryGives65) {
  // The log is present, so the failure below can only come from the injected command status and
  // not from missing data.
  StartWith([](sim::cna::FirmwareLogState& s) { s.fat_log.assign(10, 1); });
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kOpFat));
  EXPECT_NE(Run(Fat(), "ClearFATData", {}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAT_DATA);
}

TEST_F(FirmwareLoggingTest, Generation4KeepsItsFatDataInAFlashObject) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  /* The flash object outlives a test; an empty one is no FAT data. */
  ASSERT_TRUE(sim::cna::WriteFlashObject(Adapter().serial, "/dbg/dump.bin", {}));
  EXPECT_EQ(Module(0), nullptr) << "no extended trace on generation 4";
  EXPECT_EQ(Value(Fat(), "FATDataValid"), "No");
  const std::vector<std::uint8_t> dump(40000, 0xD4);
  ASSERT_TRUE(sim::cna::WriteFlashObject(Adapter().serial, "/dbg/dump.bin", dump));
  // No restart is needed: the property looks at the flash object when it is read.
  EXPECT_EQ(Value(Fat(), "FATDataValid"), "Yes");
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  // The object is written out whole; unlike the log read by mailbox, it loses no leading 4 bytes.
  EXPECT_EQ(Slurp(path_), dump);
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link left there would not pass for the file. The
  // mode must give access to the owner only.
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  /* A second run makes the file afresh rather than appending. */
  EXPECT_EQ(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Slurp(path_), dump);
  EXPECT_TRUE(sim::cna::WriteFlashObject(Adapter().serial, "/dbg/dump.bin", {}));
}

TEST_F(FirmwareLoggingTest, Generation4RefusesAFatFileSomeoneElseLeftAtTheName) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  ASSERT_TRUE(sim::cna::WriteFlashObject(Adapter().serial, "/dbg/dump.bin", std::vector<std::uint8_t>(4000, 0xD4)));
  {
    // The inner scope closes the stream, so the six bytes are on disk before the file changes
    // hands.
    std::ofstream out(path_);
    out << "theirs";
  }
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  // Mode 0666 lets everyone write, so the refusal has to come from who owns the file and not from
  // its permissions.
  GIVE_TO_OTHER_USER_OR_SKIP(path_.c_str());
  EXPECT_NE(Run(Fat(), "RetrieveFATData", {path_}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_FAT_FILE);
  EXPECT_EQ(fs::file_size(path_), 6u) << "their file is left as it was";
  EXPECT_TRUE(sim::cna::WriteFlashObject(Adapter().serial, "/dbg/dump.bin", {}));
}

}  // namespace
}  // namespace backend_test
