/*
 * The forwarding entry points, row by row of mavrik/entry_points.def: each
 * is called with distinct arguments while every operation of the table is
 * a recording fake, and must reach its operation with the arguments in the
 * order the entry point received them, except for the changes listed below
 * (dropped, swapped and inserted arguments, the board number), write its
 * trace line and return the operation's status.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "api/forwarding_targets.h"
#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

using Word = uint64_t;

template <class T>
Word ToWord(T value) {
  using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (std::is_class_v<T>) {
    static_assert(sizeof(T) == 8, "names of 8 bytes");
    Word w = 0;
    std::memcpy(&w, &value, sizeof w);
    return w;
  } else if constexpr (std::is_pointer_v<T> && std::is_same_v<Pointee, HBA_NAME>) {
    /* The address of a by-value copy of a name: what it holds counts. */
    return value == nullptr ? 0 : ToWord(*value);
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else if constexpr (std::is_signed_v<T>) {
    return static_cast<Word>(static_cast<int64_t>(value));
  } else {
    return static_cast<Word>(value);
  }
}

struct Reached {
  std::string operation;
  std::vector<Word> arguments;
};
std::vector<Reached> gReached;

constexpr uint32_t kFakeStatus = 0x5A5A;
constexpr int32_t kBoard = 7;
const HBA_NAME kPort = {{0x10, 0x00, 0x00, 0x00, 0xC9, 0x12, 0x34, 0x56}};

enum TargetId : size_t {
#define TARGET_ID(name) kId_##name,
  FORWARDING_TARGETS(TARGET_ID)
#undef TARGET_ID
};
constexpr const char* kTargetNames[] = {
#define TARGET_NAME(name) #name,
    FORWARDING_TARGETS(TARGET_NAME)
#undef TARGET_NAME
};

const char kFakeText[] = "fake text";

/* Records its call and answers kFakeStatus (0 as a validator); of an
 * operation with a variable argument list, the fixed arguments. */
template <size_t Id, class F, uint32_t Status = kFakeStatus>
struct Fake;
template <size_t Id, class R, class... P, uint32_t Status>
struct Fake<Id, R (*)(P...), Status> {
  static R Call(P... arguments) {
    gReached.push_back({kTargetNames[Id], {ToWord(arguments)...}});
    if constexpr (std::is_void_v<R>)
      return;
    else if constexpr (std::is_pointer_v<R>)
      return kFakeText;
    else
      return static_cast<R>(Status);
  }
};
template <size_t Id, class R, class... P, uint32_t Status>
struct Fake<Id, R (*)(P..., ...), Status> {
  static R Call(P... arguments, ...) {
    gReached.push_back({kTargetNames[Id], {ToWord(arguments)...}});
    return static_cast<R>(Status);
  }
};

bool SameName(const HBA_NAME* a, const HBA_NAME& b) { return std::memcmp(a->wwn, b.wwn, 8) == 0; }

/* Every operation a recording fake; the board lookup answers kBoard for
 * kPort and -1 for any other name, without being recorded. */
ForwardingTargets RecordingTargets() {
  ForwardingTargets t;
#define TARGET_FAKE(name) t.name = &Fake<kId_##name, decltype(t.name)>::Call;
  FORWARDING_TARGETS(TARGET_FAKE)
#undef TARGET_FAKE
  t.CvnGetBoardNumber = [](const HBA_NAME* name) { return SameName(name, kPort) ? kBoard : -1; };
#define VALIDATOR_PASSES(name) t.name = &Fake<kId_##name, decltype(t.name), RM_STATUS_OK>::Call;
  VALIDATOR_PASSES(BFS_ValidateBootParamsX86)
  VALIDATOR_PASSES(BFS_ValidateBootParamsEFI)
  VALIDATOR_PASSES(BFS_ValidateBootParamsOB)
#undef VALIDATOR_PASSES
  return t;
}

/* Distinct arguments by position: kPort first, other names and numbers
 * made from the position, pointers into a zeroed pool. */
alignas(8) uint8_t gPool[16][4096];

template <class T>
T ArgumentFor(size_t position) {
  if constexpr (std::is_same_v<T, HBA_NAME>) {
    if (position == 0) return kPort;
    HBA_NAME name = {{0x20, 0x00, 0x00, 0x00, 0xC9, 0x00, 0x00, static_cast<uint8_t>(0x40 + position)}};
    return name;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(gPool[position]);
  } else if constexpr (std::is_class_v<T>) {
    T value;
    std::memset(&value, static_cast<int>(0x50 + position), sizeof value);
    return value;
  } else {
    return static_cast<T>(0x11 + position);
  }
}

struct Invocation {
  std::vector<Word> arguments;
  Word result = 0;
};

template <class R, class... A, size_t... I>
Invocation InvokeWith(R (*entry)(A...), std::index_sequence<I...>) {
  std::memset(gPool, 0, sizeof gPool);
  std::tuple<A...> arguments{ArgumentFor<A>(I)...};
  Invocation invocation{{ToWord(std::get<I>(arguments))...}};
  invocation.result = entry(std::get<I>(arguments)...);
  return invocation;
}

template <class R, class... A>
Invocation Invoke(R (*entry)(A...)) {
  return InvokeWith(entry, std::index_sequence_for<A...>{});
}

enum class Kind { kPlain, kChecked, kTraced, kDcb, kBoard, kFcOnly, kBootSet };

struct Row {
  const char* entry;
  const char* operation;
  Kind kind;
  const char* trace;      // the trace text, or null
  const char* validator;  // kBootSet
  std::function<Invocation()> invoke;
};

#define TRACE_OF(entry) #entry ":"
#define ROW(entry, impl, kind, trace, validator) {#entry, #impl, kind, trace, validator, [] { return Invoke(&entry); }},
const Row kRows[] = {
#define LRM_FORWARD(entry, impl, params, args) ROW(entry, impl, Kind::kPlain, nullptr, nullptr)
#define LRM_CHECKED(entry, arg, impl, params, args) ROW(entry, impl, Kind::kChecked, nullptr, nullptr)
#define LRM_TRACED(entry, impl, params, args) ROW(entry, impl, Kind::kTraced, TRACE_OF(entry), nullptr)
#define LRM_TRACED_AS(entry, text, impl, params, args) ROW(entry, impl, Kind::kTraced, text, nullptr)
#define LRM_TRACED_CHECKED(entry, arg, impl, params, args) ROW(entry, impl, Kind::kChecked, TRACE_OF(entry), nullptr)
#define LRM_DCB(entry, impl, params, args) ROW(entry, impl, Kind::kDcb, TRACE_OF(entry), nullptr)
#define LRM_DCB_AS(entry, text, impl, params, args) ROW(entry, impl, Kind::kDcb, text, nullptr)
#define LRM_BOARD(entry, impl, params, args) ROW(entry, impl, Kind::kBoard, nullptr, nullptr)
#define LRM_FC_ONLY(entry, impl, params, args) ROW(entry, impl, Kind::kFcOnly, nullptr, nullptr)
#define LRM_FC_ONLY_CHECKED(entry, arg, impl, params, args) ROW(entry, impl, Kind::kFcOnly, nullptr, nullptr)
#define LRM_BOOT_SET(entry, validator, impl, params, args) ROW(entry, impl, Kind::kBootSet, nullptr, #validator)
#include "mavrik/entry_points.def"
};
#undef ROW

/* What an operation receives, slot by slot. */
struct Slot {
  enum Is { kArgument, kBoardNumber, kValue } is;
  Word value;
};
Slot A(size_t position) { return {Slot::kArgument, position}; }
const Slot B = {Slot::kBoardNumber, 0};
template <class T>
Slot V(T value) {
  return {Slot::kValue, ToWord(value)};
}

/* The changes the forwarding table gives; every other row passes its
 * arguments as they came (a board row with the board number in place of
 * the port name). */
const std::map<std::string, std::vector<Slot>> kChanges = {
    {"LRM_DownloadFirmwareW", {A(0), A(1)}},
    {"LRM_VpScsiInquiry", {A(0), A(2), A(1), A(3), A(4), A(5), A(6), A(7)}},
    {"LRM_VpScsiReadCapacity", {A(0), A(2), A(1), A(3), A(4), A(5), A(6), A(7)}},
    {"LRM_VpScsiReportLUNs", {A(0), A(2), A(1), A(3), A(4), A(5), A(6)}},
    {"LRM_AutoPBConfigure", {}},
    /* Operations of a variable argument list: the port name is what they
     * look at. */
    {"LRM_GetLunList", {A(0)}},
    {"LRM_SetLunMask", {A(0)}},
    {"LRM_GetLunUnMaskByHba", {A(0)}},
    {"LRM_GetLunUnMaskByTarget", {A(0)}},
    {"LRM_RescanLuns", {A(0)}},  // the library's AutoPBConfigure takes no value
    {"LRM_AutoPBState", {A(1)}},
    {"LRM_GetDumpRetentionCount", {A(1)}},
    {"LRM_SetDumpRetentionCount", {A(1)}},
    {"LRM_GetDumpDirectoryW", {A(1), A(2)}},
    {"LRM_GetDumpDirectoryA", {A(1), A(2)}},
    {"LRM_SetDumpDirectory", {A(1)}},
    {"LRM_GetObrenneParams", {B, A(1), V<uint32_t>(1)}},
    {"LRM_iSCSI_GetTargets", {A(0), A(1), A(2), V<int32_t>(-1), V<int32_t>(-1)}},
    {"LRM_iSCSI_AddTarget", {A(0), A(1), V<uint8_t>(0), A(2), A(3), A(4), A(5)}},
    {"LRM_iSCSI_AddBootTarget", {A(0), A(1), V<uint8_t>(1), A(2), A(3), A(4), A(5)}},
};

std::vector<Word> Expected(const Row& row, const std::vector<Word>& given) {
  std::vector<Slot> slots;
  if (auto change = kChanges.find(row.entry); change != kChanges.end()) {
    slots = change->second;
  } else {
    for (size_t i = 0; i < given.size(); ++i) slots.push_back(A(i));
    const bool byBoard = row.kind == Kind::kBoard || row.kind == Kind::kFcOnly || row.kind == Kind::kBootSet;
    if (byBoard) slots[0] = B;
  }
  std::vector<Word> words;
  for (const Slot& s : slots) {
    if (s.is == Slot::kArgument) words.push_back(given.at(s.value));
    if (s.is == Slot::kBoardNumber) words.push_back(ToWord(kBoard));
    if (s.is == Slot::kValue) words.push_back(s.value);
  }
  return words;
}

/* The library log written to a temporary file, entry traces on. */
class CapturedLog {
 public:
  CapturedLog() : file_(std::tmpfile()), savedFp_(LogFp), savedMode_(Options.LOG_MODE) {
    LogFp = file_;
    Options.LOG_MODE = kLogEntryTrace;
  }
  ~CapturedLog() {
    LogFp = savedFp_;
    Options.LOG_MODE = savedMode_;
    std::fclose(file_);
  }
  /* What was written since the last call. */
  std::string Take() {
    std::fflush(file_);
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
    std::rewind(file_);
    if (ftruncate(fileno(file_), 0) != 0) ADD_FAILURE() << "cannot empty the log";
    return text;
  }

 private:
  std::FILE* file_;
  std::FILE* savedFp_;
  uint32_t savedMode_;
};

class Forwarding : public ::testing::Test {
 protected:
  void SetUp() override { gReached.clear(); }
  ScopedTargets targets_{RecordingTargets()};
  CapturedLog log_;
};

TEST_F(Forwarding, EveryRowReachesItsOperationWithItsArguments) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.entry);
    gReached.clear();
    const Invocation call = row.invoke();
    ASSERT_FALSE(gReached.empty()) << "no operation reached";
    const Reached& last = gReached.back();
    EXPECT_EQ(last.operation, row.operation);
    EXPECT_EQ(last.arguments, Expected(row, call.arguments));
    EXPECT_EQ(call.result, kFakeStatus) << "the operation's status, unchanged";

    size_t before = 0;
    if (row.kind == Kind::kDcb) {
      EXPECT_EQ(gReached.front().operation, "CVN_CNA_GetDcbxPortVars") << "the DCB probe comes first";
      EXPECT_EQ(gReached.front().arguments.at(0), ToWord(kPort));
      before = 1;
    }
    if (row.kind == Kind::kBootSet) {
      EXPECT_EQ(gReached.front().operation, row.validator) << "a record is validated first";
      EXPECT_EQ(gReached.front().arguments, (std::vector<Word>{call.arguments.at(0), call.arguments.at(1)}));
      before = 1;
    }
    EXPECT_EQ(gReached.size(), before + 1) << "one call, besides the probe or the validation";
    EXPECT_EQ(log_.Take(), row.trace != nullptr ? std::string("\n") + row.trace : std::string());
  }
}

TEST_F(Forwarding, TracesOnlyWithTheirLogBit) {
  Options.LOG_MODE = 0x2;
  uint32_t state = 0;
  EXPECT_EQ(LRM_iSCSI_GetiSNSState(kPort, reinterpret_cast<uint8_t*>(&state)), kFakeStatus);
  EXPECT_EQ(log_.Take(), "");
}

/* An answer of the DCB probe or a validator other than the fakes'. */
uint32_t DcbNotAvailable(HBA_NAME, RM_CNA_DCBX_PORT_VARS*) { return RM_STATUS_ERROR_DCB_NOT_AVAILABLE; }
uint32_t ValidatorRefuses(HBA_NAME, const void*) { return RM_STATUS_ERROR_PARAM_VALUE_INVALID; }

TEST_F(Forwarding, ADcbEntryPointStopsWhereDcbIsNotAvailable) {
  Targets().CVN_CNA_GetDcbxPortVars = DcbNotAvailable;
  uint8_t record[64] = {};
  EXPECT_EQ(LRM_CNA_GetLldp(kPort, record), RM_STATUS_ERROR_DCB_NOT_AVAILABLE);
  EXPECT_TRUE(gReached.empty()) << "the port's LLDP settings are not read";
  EXPECT_EQ(LRM_CNA_GetDcbxPortVars(kPort, record), RM_STATUS_ERROR_DCB_NOT_AVAILABLE)
      << "the probe's own entry point answers what it answers";
}

TEST_F(Forwarding, FibreChannelOnlyRowsCheckTheRecordFirstThenTheBoard) {
  uint8_t record[128] = {};
  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  EXPECT_EQ(LRM_GetEtsPgInfo(unknown, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT) << "null first, even unknown";
  EXPECT_EQ(LRM_GetEtsPgInfo(unknown, record), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(LRM_CEE_GetAddlParams(unknown, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT) << "its null record too";
  Targets().CvnGetBoardNumber = [](const HBA_NAME*) { return 256; };
  EXPECT_EQ(LRM_GetEtsPgInfo(kPort, record), RM_STATUS_ERROR_INVALID_HANDLE) << "a converged port";
  EXPECT_EQ(LRM_CEE_GetAddlParams(kPort, record), RM_STATUS_ERROR_INVALID_HANDLE);
  Targets().CvnGetBoardNumber = [](const HBA_NAME*) { return 255; };
  EXPECT_EQ(LRM_GetEtsPgInfo(kPort, record), kFakeStatus) << "the last Fibre Channel board number";
  EXPECT_EQ(gReached.size(), 1u);
}

TEST_F(Forwarding, UncheckedBoardRowsPassAnUnknownPortsMinusOne) {
  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  uint8_t record[64] = {};
  EXPECT_EQ(LRM_GetBootParamsX86(unknown, record), kFakeStatus);
  ASSERT_EQ(gReached.size(), 1u);
  EXPECT_EQ(gReached[0].operation, "CRM_GetBootParamsX86");
  EXPECT_EQ(gReached[0].arguments.at(0), ToWord(int32_t{-1}));
}

TEST_F(Forwarding, BootSetsValidateOnlyARecord) {
  EXPECT_EQ(LRM_SetBootParamsEFI(kPort, nullptr), kFakeStatus);
  ASSERT_EQ(gReached.size(), 1u) << "a null record is not validated";
  EXPECT_EQ(gReached[0].operation, "CRM_SetBootParamsEFI");
  EXPECT_EQ(gReached[0].arguments.at(1), 0u);

  gReached.clear();
  Targets().BFS_ValidateBootParamsEFI = ValidatorRefuses;
  uint8_t record[64] = {};
  EXPECT_EQ(LRM_SetBootParamsEFI(kPort, record), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_TRUE(gReached.empty()) << "nothing is written";
}

TEST_F(Forwarding, NullArgumentsAreRefusedBeforeAnythingIsCalled) {
  const RM_VF_MAC vf = {};
  EXPECT_EQ(LRM_Get_VG_EventLogConfigDataAll(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_Set_VG_EventLogConfigDataModule(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_SetPhyPortSpeedSettings(kPort, "10G", nullptr, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_GetVirtualFunctionList(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_GetVirtualFunctionProperties(kPort, vf, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_GetAdapterPersonalityInfo(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_ChangeAdapterPersonality(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(gReached.empty());
  EXPECT_EQ(log_.Take(),
            "\nLRM_SetPhyPortSpeedSettings:\nLRM_GetVirtualFunctionList:\nLRM_GetVirtualFunctionProperties:"
            "\nLRM_GetAdapterPersonalityInfo:\nLRM_ChangeAdapterPersonality:")
      << "the trace comes before the check";
}

TEST_F(Forwarding, VpdV2ReadsTheFruVpdForSelectorOneOnly) {
  uint8_t buffer[64];
  uint32_t length = sizeof buffer;
  for (const auto& [selector, operation] :
       std::vector<std::pair<uint32_t, std::string>>{{1, "CRM_GetFRUVPD"}, {0, "CRM_GetVPD"}, {2, "CRM_GetVPD"}}) {
    gReached.clear();
    EXPECT_EQ(LRM_GetVPDV2(kPort, selector, buffer, &length), kFakeStatus);
    ASSERT_EQ(gReached.size(), 1u);
    EXPECT_EQ(gReached[0].operation, operation) << "selector " << selector;
    EXPECT_EQ(gReached[0].arguments, (std::vector<Word>{ToWord(kPort), ToWord(&buffer[0]), ToWord(&length)}));
  }
}

/* Dump-name operation fakes: the directory holds `gDumpFiles` files. */
uint32_t gDumpFiles = 0;
uint32_t gSlotsAsked = 0;
uint32_t DumpNames(HBA_NAME, void* list, uint32_t slots, uint32_t skip, uint32_t* copied) {
  gSlotsAsked = slots;
  *copied = skip;
  static_cast<uint32_t*>(list)[0] = gDumpFiles;
  return RM_STATUS_OK;
}

TEST_F(Forwarding, DumpFileNamesAnswer191WhenMoreFilesThanSlots) {
  Targets().CRM_GetDumpFileNames = DumpNames;
  struct {
    uint32_t count;
    uint32_t reserved;
    char slots[2][256];
  } list = {};
  const struct {
    uint32_t capacity, files, status;
  } cases[] = {{0, 0, RM_STATUS_OK}, {0, 1, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE}, {2, 2, RM_STATUS_OK},
               {2, 3, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE}};
  for (const auto& c : cases) {
    list.count = c.capacity;
    gDumpFiles = c.files;
    EXPECT_EQ(LRM_GetDumpFileNames(kPort, &list), c.status) << c.capacity << " slots, " << c.files << " files";
    EXPECT_EQ(gSlotsAsked, c.capacity);
  }
}

uint32_t NotALivePort(HBA_NAME port, const char* file) {
  gReached.push_back({"CRM_GenerateCoreDump", {ToWord(port), ToWord(file)}});
  return RM_STATUS_ERROR_NOT_CORVANE_PORT;
}

TEST_F(Forwarding, CoreDumpOfADeadControllerIsRetrievedFromTheDeadBoard) {
  const char file[] = "core.dmp";
  EXPECT_EQ(LRM_GenerateCoreDump(kPort, file), kFakeStatus);
  EXPECT_EQ(gReached.size(), 1u) << "a live port's answer is returned";
  gReached.clear();
  Targets().CRM_GenerateCoreDump = NotALivePort;
  EXPECT_EQ(LRM_GenerateCoreDump(kPort, file), kFakeStatus);
  ASSERT_EQ(gReached.size(), 2u);
  EXPECT_EQ(gReached[1].operation, "Dump_RetrieveCoreFromDeadBoard");
  EXPECT_EQ(gReached[1].arguments, gReached[0].arguments) << "the same port name and file name";
}

TEST_F(Forwarding, OwnRowsOfTheTable) {
  EXPECT_EQ(LRM_QueryHBA(), 0u);
  EXPECT_EQ(LRM_RegisterForAdapterPortEvents(), 0u);
  EXPECT_EQ(LRM_UnRegisterForAdapterPortEvents(), 0u);
  EXPECT_TRUE(gReached.empty()) << "they touch nothing";

  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  EXPECT_EQ(LRM_TessalyTest(unknown, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            RM_STATUS_ERROR_INVALID_WWN_FORMAT)
      << "5, not 3";
  const char* const texts[] = {"4", "5", "6", "7", "8"};
  EXPECT_EQ(LRM_TessalyTest(kPort, 3, texts[0], texts[1], texts[2], texts[3], texts[4], 9), kFakeStatus);
  EXPECT_EQ(gReached.back().arguments, (std::vector<Word>{ToWord(kPort), 3, ToWord(texts[0]), ToWord(texts[1]),
                                                          ToWord(texts[2]), ToWord(texts[3]), ToWord(texts[4])}))
      << "the port name and the five texts are passed on";

  EXPECT_STREQ(LRM_GetCvnSecErrorString(), kFakeText);

  EXPECT_EQ(LRM_RetrieveFATDump(), 0u);
  EXPECT_EQ(gReached.back().operation, "Dump_Marlowens");
  EXPECT_EQ(log_.Take(), "\nLRM_RetrieveFATDump");

  EXPECT_EQ(LRM_DownloadFirmware(kPort, "fw.grp"), kFakeStatus);
  EXPECT_EQ(gReached.back().operation, "RMDL_DownloadFirmware");
  EXPECT_EQ(gReached.back().arguments.at(0), ToWord(kPort));
  EXPECT_EQ(log_.Take(), "\n  skipping the rep file name creation\n");

  Options.LOG_MODE = 0;
  EXPECT_EQ(LRM_DownloadFirmware(kPort, "fw.grp"), kFakeStatus);
  EXPECT_EQ(log_.Take(), "\n  skipping the rep file name creation\n") << "whatever the options say";
}

TEST_F(Forwarding, ObrenneDownloadMapsItsResult) {
  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  EXPECT_EQ(LRM_ObrenneDownload(unknown, "fw.bin", 0), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_TRUE(gReached.empty());
  EXPECT_EQ(LRM_ObrenneDownload(kPort, "fw.bin", 3), kFakeStatus);
  ASSERT_EQ(gReached.size(), 2u);
  EXPECT_EQ(gReached[0].operation, "CRM_ObrenneDownload");
  EXPECT_EQ(gReached[0].arguments.at(0), ToWord(kBoard));
  EXPECT_EQ(gReached[0].arguments.at(2), 3u);
  EXPECT_EQ(gReached[1].operation, "MapObrenneFwDownloadStatus");
  EXPECT_EQ(gReached[1].arguments.at(0), kFakeStatus);
}

TEST(ObrenneDownloadStatus, MapsTheDownloadResults) {
  const struct {
    uint32_t code, status;
  } cases[] = {{0, 0}, {251, 251}, {400, 200}, {401, 195}, {409, 195}, {410, 1}, {2, 1}};
  for (const auto& c : cases) EXPECT_EQ(MapObrenneFwDownloadStatus(c.code), c.status) << c.code;
}

uint32_t CountedPortState(HBA_NAME, uint8_t* area, uint32_t* count, uint32_t) {
  const uint32_t data = 0xABCD;
  std::memcpy(area, &data, sizeof data);
  *count = 5;
  return RM_STATUS_ERROR_STALE_DATA;
}

TEST_F(Forwarding, PortStateCountGoesIntoTheRecordsFirstWordWhateverTheStatus) {
  Targets().CvnCNAGetPortState = CountedPortState;
  uint32_t record[8] = {};
  EXPECT_EQ(LRM_GetPortState(kPort, record, 2), RM_STATUS_ERROR_STALE_DATA);
  EXPECT_EQ(record[0], 5u);
  EXPECT_EQ(record[1], 0xABCDu) << "the data follow the count";
}

TEST_F(Forwarding, DebugTracesOfThePropertyModelOnly) {
  EXPECT_EQ(LRM_SetDebugTraces('j', 7), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_SetDebugTraces('k', 3), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(gReached.empty());
  EXPECT_EQ(LRM_SetDebugTraces('j', 0), kFakeStatus);
  EXPECT_EQ(gReached.back().arguments, std::vector<Word>{0});
  EXPECT_EQ(log_.Take(), "\nLRM_SetDebugTraces\nLRM_SetDebugTraces\nLRM_SetDebugTraces");
}

/* A VN-tag configuration record with the named file. */
struct VNTagRecord {
  uint8_t version = 1;
  uint8_t reserved[3] = {};
  char fileName[512] = {};
  uint8_t further[64] = {};
};

std::string FileOfSize(long bytes) {
  char name[] = "/tmp/vntagXXXXXX";
  const int fd = mkstemp(name);
  std::FILE* file = fdopen(fd, "w");
  for (long i = 0; i < bytes; ++i) std::fputc('x', file);
  std::fclose(file);
  return name;
}

TEST_F(Forwarding, VNTagConfigurationFilesOfTheRightSizeOnly) {
  const struct {
    long bytes;
    uint32_t status;
  } cases[] = {{119, RM_STATUS_ERROR_INVALID_FILE},
               {120, kFakeStatus},
               {16320, kFakeStatus},
               {16321, RM_STATUS_ERROR_INVALID_FILE}};
  for (const auto& c : cases) {
    gReached.clear();
    VNTagRecord record;
    const std::string name = FileOfSize(c.bytes);
    std::snprintf(record.fileName, sizeof record.fileName, "%s", name.c_str());
    EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, &record), c.status) << c.bytes << " bytes";
    EXPECT_EQ(gReached.size(), c.status == kFakeStatus ? 1u : 0u);
    std::remove(name.c_str());
  }

  VNTagRecord missing;
  std::snprintf(missing.fileName, sizeof missing.fileName, "/tmp/no-such-vntag-file");
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, &missing), RM_STATUS_ERROR_OPENING_RESOURCE);
  VNTagRecord version2 = missing;
  version2.version = 2;
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, &version2), RM_STATUS_ERROR_INVALID_ARGUMENT);
  VNTagRecord empty;
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, &empty), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);

  VNTagRecord unterminated;
  std::memset(unterminated.fileName, 'a', sizeof unterminated.fileName);
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kPort, &unterminated), RM_STATUS_ERROR_OPENING_RESOURCE);
  EXPECT_EQ(unterminated.fileName[511], '\0') << "the name is terminated in its field";
}

}  // namespace

namespace {

/* The least forms the unchecked board rows reach answer an unknown port's
 * board number -1 with a failure and look at nothing with it. */
TEST(LeastForms, ANegativeBoardIsAnsweredWithAFailure) {
  uint8_t record[512] = {};
  const struct {
    const char* name;
    uint32_t status;
  } cases[] = {
      {"CRM_GetBootParamsX86", CRM_GetBootParamsX86(-1, record)},
      {"CRM_GetBootParamsEFI", CRM_GetBootParamsEFI(-1, record)},
      {"CRM_GetBootParamsOB", CRM_GetBootParamsOB(-1, record)},
      {"CRM_SetBootParamsX86", CRM_SetBootParamsX86(-1, nullptr)},
      {"CRM_SetBootParamsEFI", CRM_SetBootParamsEFI(-1, record)},
      {"CRM_SetBootParamsOB", CRM_SetBootParamsOB(-1, record)},
      {"CRM_SecretCommand", CRM_SecretCommand(-1, 2, 0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, RM_STATUS_ERROR_INVALID_HANDLE) << c.name;
  EXPECT_EQ(CRM_SecretCommand(-1, 3, 0, 0, 0), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << "an unknown sub-command";
  EXPECT_EQ(CRM_MalTest(-1, 431, "", "", "", "", "", ""), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_MalTest(-1, 424, "", "", "", "", "", ""), RM_STATUS_ERROR);
  EXPECT_EQ(std::count(std::begin(record), std::end(record), 0), 512) << "no record is written";
}

}  // namespace
