/* The bridge ASIC's test console: the table of its numbers, one function
 * per number, the printers of the records and the walk of the log rings. */
#include "config/obrenne_console.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/log.h"
#include "config/obrenne_commands.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kMaxReadWords = 1024;
constexpr uint32_t kMaxWriteWords = 4;
constexpr uint32_t kMaxLoopbackPort = 1;
constexpr uint32_t kMaxLif = 3;
constexpr uint32_t kMaxPort = 5;
constexpr uint32_t kFirstFcPort = 4;
constexpr uint32_t kAllLogs = 99;
constexpr uint32_t kLogNameWidth = sizeof(ObrenneLogDesc::Name);
constexpr size_t kPanicSlots = sizeof(ObrennePanicLog);

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeBytes>;

/* A zeroed buffer of `size` bytes, none for a size a command cannot name. */
Bytes Buffer(uint64_t size) {
  if (size > UINT32_MAX) return nullptr;
  return Bytes(static_cast<uint8_t*>(std::calloc(std::max<size_t>(static_cast<size_t>(size), 1), 1)));
}

uint32_t MallocError(const char* function) {
  rm_printf("\n%s: ERROR: Malloc Error", function);
  return RM_STATUS_ERROR_NO_MEMORY;
}

uint16_t Half(std::span<const uint8_t> bytes, size_t at) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}
uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

void Dashes() { rm_printf("%s", std::string(75, '-').c_str()); }

/* A record's word under a label: a format with one %08x and the offset. */
struct WordLine {
  const char* format;
  size_t offset;
};

template <class Record, size_t N>
void PrintWords(const Record& record, const WordLine (&lines)[N]) {
  for (const WordLine& line : lines) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&record) + line.offset, sizeof v);
    rm_printf(line.format, v);
  }
}

/* Counters as "\n <name padded to width>: <low word>". */
void PrintCounters(const uint32_t* counters, const char* const* names, size_t count, int width) {
  for (size_t i = 0; i < count; ++i) rm_printf("\n %-*s: %d", width, names[i], static_cast<int>(counters[2 * i]));
  rm_printf("\n");
}

/* The slots of a ring at `at` in `buffer`: when slot `head` holds text the
 * ring has wrapped and slots head to entries - 1 come first, then 0 to
 * head - 1. A head above `entries` is taken as `entries`; a slot that does
 * not lie within the buffer is not read. */
void PrintRing(std::span<const uint8_t> buffer, size_t at, uint32_t entries, uint32_t size, uint32_t head) {
  const uint32_t h = std::min(head, entries);
  auto within = [&](uint32_t i) { return at + (uint64_t{i} + 1) * size <= buffer.size(); };
  auto slot = [&](uint32_t i) { return reinterpret_cast<const char*>(buffer.data() + at + size_t{i} * size); };
  auto print = [&](uint32_t i) {
    if (within(i)) rm_printf("\n%3d: %.*s", static_cast<int>(i), static_cast<int>(size), slot(i));
  };
  const bool wrapped = h < entries && size > 0 && within(h) && slot(h)[0] != 0;
  if (wrapped)
    for (uint32_t i = h; i < entries; ++i) print(i);
  for (uint32_t i = 0; i < h; ++i) print(i);
}

const ObrenneLogDesc* LogDesc(std::span<const uint8_t> table, uint32_t index, ObrenneLogDesc* into) {
  std::memcpy(into, table.data() + offsetof(ObrenneLogConfig, Logs) + size_t{index} * sizeof(ObrenneLogDesc),
              sizeof *into);
  return into;
}

/* The configuration read that starts the log queries. */
uint32_t ReadConfigFirst(uint32_t board, ObrenneConfig* config) {
  const uint32_t status = CRM_ObrenneCmd_GetConfig(board, config);
  if (status == RM_STATUS_OK) rm_printf("\nSuccess\n");
  return status;
}

/* The start of the log table queries: the configuration ("\nSuccess\n"
 * after it), then the log table into `table` (LogConfigSize + 8 bytes). */
uint32_t ReadLogTable(uint32_t board, Bytes* table, uint32_t* size, const char* function) {
  ObrenneConfig config{};
  const uint32_t status = ReadConfigFirst(board, &config);
  if (status != RM_STATUS_OK) return status;
  const uint64_t bytes = uint64_t{config.LogConfigSize} + offsetof(ObrenneLogConfig, Logs);
  *table = Buffer(bytes);
  if (*table == nullptr) return MallocError(function);
  *size = static_cast<uint32_t>(bytes);
  rm_printf("\nIssuing GetLogConfig, Board=%d\n", static_cast<int>(board));
  return CRM_ObrenneCmd_GetLogConfig(board, table->get(), *size);
}

/* One log's data, printed on success; the command's status. */
uint32_t PrintLog(uint32_t board, uint32_t index, const ObrenneLogDesc& desc) {
  const uint64_t bytes = uint64_t{desc.Entries} * desc.Size + kObrenneLogHeadBytes;
  const Bytes log = Buffer(bytes);
  if (log == nullptr) return MallocError("CRM_ObrenneTest_GetLogData");
  rm_printf("\nIssuing GetLogData, Board=%d\n", static_cast<int>(board));
  const uint32_t status = CRM_ObrenneCmd_GetLogData(board, index, log.get(), static_cast<uint32_t>(bytes));
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nLog %d:", static_cast<int>(index));
  rm_printf(" %.*s", static_cast<int>(kLogNameWidth), desc.Name);
  rm_printf("\n");
  Dashes();
  PrintObrenneLogSlots({log.get(), static_cast<size_t>(bytes)}, desc.Entries, desc.Size);
  rm_printf("\n");
  return status;
}

/* The console numbers: function, the one argument checked (0 for a, 1
 * for b, -1 none) with its limit and the status of a value above it, and
 * the announcement, printed with the board and the six arguments in order
 * (each format takes the board and a leading run of them). */
struct ConsoleNumber {
  uint32_t number;
  uint32_t (*run)(uint32_t board, const ObrenneTestArgs& args);
  int checked;
  uint32_t limit;
  uint32_t refusal;
  const char* announcement;
};

#define X32 "%08" PRIx32
constexpr uint32_t kNoLimit = UINT32_MAX;
const ConsoleNumber kNumbers[] = {
    {1, CRM_ObrenneTest_ResetOp, -1, kNoLimit, 0, "\nIssuing ObrenneReset(Operational), Board=%d"},
    {2, CRM_ObrenneTestResetGold, -1, kNoLimit, 0, "\nIssuing ObrenneReset(Golden), Board=%d"},
    {3, CRM_ObrenneTest_SetMaintMode, -1, kNoLimit, 0, "\nIssuing SetMode(Maintenance), Board=%d"},
    {4, CRM_ObrenneTest_SetNormMode, -1, kNoLimit, 0, "\nIssuing SetMode(Normal), Board=%d"},
    {5, CRM_ObrenneTest_ReadMem, 1, kMaxReadWords, RM_STATUS_ERROR_PARAM_VALUE_INVALID,
     "\nIssuing ReadMem, Board=%d, Address=" X32 ", WordCount=" X32 "\n"},
    {6, CRM_ObrenneTest_WriteMem, 1, kMaxWriteWords, RM_STATUS_ERROR_INVALID_ARGUMENT,
     "\nIssuing WriteMem, Board=%d, Address=" X32 ", WordCount=" X32 "\n  w0=" X32 ", w1=" X32 ", w2=" X32
     ", w3=" X32 "\n"},
    {7, CRM_ObrenneTest_SetFruData, -1, kNoLimit, 0,
     "\nIssuing SetFruData: Board=%d, Mac0=" X32 ":" X32 ", Mac1=" X32 ":" X32 ", Flags=" X32 "\n"},
    {8, CRM_ObrenneTest_Loopback, -1, kNoLimit, 0, "\nIssuing Loopback: Board=%d, PortId=%d, LbMode=%d\n"},
    {9, CRM_ObrenneTest_Diag, -1, kNoLimit, 0, "\nIssuing Diagnostic, Board=%d, LoopCount=%d\n"},
    {10, CRM_ObrenneTest_Panic, -1, kNoLimit, 0, "\nIssuing Panic, Board=%d\n"},
    {21, CRM_ObrenneTest_GetAsicStats, -1, kNoLimit, 0, "\nIssuing GetAsicStats, Board=%d\n"},
    {22, CRM_ObrenneTest_GetConfig, -1, kNoLimit, 0, "\nIssuing GetConfig, Board=%d\n"},
    {23, CRM_ObrenneTest_GetDiagLog, -1, kNoLimit, 0, "\nIssuing GetDiagLog, Board=%d\n"},
    {24, CRM_ObrenneTest_GetFruData, -1, kNoLimit, 0, "\nIssuing GetFruData, Board=%d\n"},
    {25, CRM_ObrenneTest_GetInit, -1, kNoLimit, 0, "\nIssuing GetInit, Board=%d\n"},
    {26, CRM_ObrenneTest_GetLbMode, 0, kMaxLoopbackPort, RM_STATUS_ERROR_INVALID_ARGUMENT,
     "\nIssuing GetLbMode: Board=%d, PortId=%d\n"},
    {27, CRM_ObrenneTest_GetLifStats, 0, kMaxLif, RM_STATUS_ERROR_PARAM_VALUE_INVALID,
     "\nIssuing GetLifStats, Board=%d, LifId=%d\n"},
    {28, CRM_ObrenneTest_GetLogConfig, -1, kNoLimit, 0, "\nIssuing GetConfig, Board=%d\n"},
    {29, CRM_ObrenneTest_GetLogData, -1, kNoLimit, 0, "\nIssuing GetConfig, Board=%d\n"},
    {30, CRM_ObrenneTest_GetPanicLog, -1, kNoLimit, 0, "\nIssuing GetConfig, Board=%d\n"},
    {31, CRM_ObrenneTest_GetPortStats, 0, kMaxPort, RM_STATUS_ERROR_PARAM_VALUE_INVALID,
     "\nIssuing GetPortStats, Board=%d, PortId=%d\n"},
    {32, CRM_ObrenneTest_GetSfpData, -1, kNoLimit, 0, "\nIssuing GetSfpData, Board=%d\n"},
};
static_assert(std::size(kNumbers) == 22);

/* The port lines of the configuration: the default's and the current
 * value's offsets of channel 0. */
struct PortLine {
  const char* format;
  size_t defaultAt, currentAt;
};
const PortLine kPortLines[] = {
    {"\n  FcoeCos     = " X32, offsetof(ObrenneConfig, DefaultFcoeCos), offsetof(ObrenneConfig, FcoeCos)},
    {"\n  PauseType   = " X32, offsetof(ObrenneConfig, DefaultPauseType), offsetof(ObrenneConfig, PauseType)},
    {"\n  Priority    = " X32, offsetof(ObrenneConfig, DefaultPriority), offsetof(ObrenneConfig, Priority)},
    {"\n  UifPortType = " X32, offsetof(ObrenneConfig, DefaultUifPortType), offsetof(ObrenneConfig, UifPortType)},
};
const WordLine kConfigTail[] = {
    {"\nLogConfigSize = " X32, offsetof(ObrenneConfig, LogConfigSize)},
    {"\nPanicLogSize  = " X32, offsetof(ObrenneConfig, PanicLogSize)},
    {"\nFcoeFormat          = " X32, offsetof(ObrenneConfig, FcoeFormat)},
    {"\nFcoeFormatCurrent   = " X32, offsetof(ObrenneConfig, FcoeFormatCurrent)},
    {"\nFcoeFormatSupported = " X32, offsetof(ObrenneConfig, FcoeFormatSupported)},
};
const WordLine kInitHead[] = {
    {"\nBBCredit     = " X32, offsetof(ObrenneInitInfo, BBCredit)},
    {"\nFrameSize    = " X32, offsetof(ObrenneInitInfo, FrameSize)},
    {"\nFruDataValid = " X32, offsetof(ObrenneInitInfo, FruDataValid)},
    {"\nFwType       = " X32, offsetof(ObrenneInitInfo, FwType)},
};
const WordLine kLifLines[] = {
    {"\n eg_pkt_count:   %d", 0},  {"\n ig_pkt_count:   %d", 8},  {"\n eg_byte_count:  %d", 16},
    {"\n ig_byte_count:  %d", 24}, {"\n eg_error_count: %d", 32}, {"\n ig_error_count: %d", 40},
    {"\n eg_drop_count:  %d", 48}, {"\n ig_drop_count:  %d", 56},
};
const WordLine kPanicHead[] = {
    {"\nType         = " X32, offsetof(ObrennePanicLog, Type)},
    {"\nRegsEpc      = " X32, offsetof(ObrennePanicLog, RegsEpc)},
    {"\nRegsCp0Cause = " X32, offsetof(ObrennePanicLog, RegsCp0Cause)},
    {"\nRegsCp0Stat  = " X32, offsetof(ObrennePanicLog, RegsCp0Stat)},
};

/* Suffixes of a value, printed directly after its line. */
struct Suffix {
  uint32_t value;
  const char* text;
};
const Suffix kFwTypes[] = {{0xABCD0001u, " (Operational)"}, {0xABCD0002u, " (Golden)"}, {0xABCD0003u, " (Diagnostic)"}};
const Suffix kMaintStates[] = {{0, " (Normal)"}, {1, " (Maintenance)"}};
const Suffix kLbModes[] = {{0, " (Disabled)"}, {1, " (Enabled)"}};

template <size_t N>
void PrintSuffix(uint32_t value, const Suffix (&suffixes)[N]) {
  for (const Suffix& s : suffixes)
    if (s.value == value) std::fputs(s.text, stdout);
}

/* The version text: "n" firmware as letter and three numbers, others as
 * major.minor, a letter and a number. */
void PrintFwVersion(const uint8_t (&v)[4]) {
  if (v[3] == 'n')
    std::printf(" (%c%d.%d.%d) ", v[3], v[2], v[1], v[0]);
  else
    std::printf(" (%d.%d%c%d) ", v[3], v[2], v[1], v[0]);
}

void PrintMac(const char* label, const uint8_t* mac) {
  rm_printf("%s", label);
  for (int i = 5; i > 0; --i) rm_printf("%02x:", mac[i]);
  rm_printf("%02x", mac[0]);
}

}  // namespace

void PrintObrenneLogTable(std::span<const uint8_t> table) {
  rm_printf("\nLogId   Entries   Size   Name");
  rm_printf("\n-----   -------   ----   ----");
  const uint32_t count = ObrenneLogCount(table);
  for (uint32_t i = 0; i < count; ++i) {
    ObrenneLogDesc d;
    LogDesc(table, i, &d);
    rm_printf("\n %2d      %4d    %4d    %.*s", d.LogId, d.Entries, d.Size, static_cast<int>(kLogNameWidth), d.Name);
  }
  rm_printf("\n");
}

uint32_t ObrenneLogCount(std::span<const uint8_t> table) {
  constexpr size_t kLogs = offsetof(ObrenneLogConfig, Logs);
  if (table.size() < kLogs) return 0;
  const size_t held = (table.size() - kLogs) / sizeof(ObrenneLogDesc);
  return static_cast<uint32_t>(std::min<size_t>(Half(table, offsetof(ObrenneLogConfig, LogCount)), held));
}

void PrintObrenneLogSlots(std::span<const uint8_t> log, uint32_t entries, uint32_t entrySize) {
  if (log.size() < sizeof(ObrenneLogData)) return;
  PrintRing(log, kObrenneLogHeadBytes, entries, entrySize, Half(log, offsetof(ObrenneLogData, HeadEntry)));
}

void PrintObrennePanicRecord(std::span<const uint8_t> record) {
  if (record.size() < kPanicSlots) return;
  for (const WordLine& line : kPanicHead) rm_printf(line.format, Word(record, line.offset));
  for (int i = 0; i < 32; ++i)
    rm_printf("\nRegsGp[%02x]   = " X32, i, Word(record, offsetof(ObrennePanicLog, RegsGp) + 4 * size_t(i)));
  const uint32_t entries = Half(record, offsetof(ObrennePanicLog, NumEntries));
  const uint32_t size = Half(record, offsetof(ObrennePanicLog, EntrySize));
  const uint32_t head = Half(record, offsetof(ObrennePanicLog, HeadEntry));
  rm_printf("\nLogPresent   = " X32, uint32_t{Half(record, offsetof(ObrennePanicLog, LogPresent))});
  rm_printf("\nNumEntries   = " X32, entries);
  rm_printf("\nEntrySize    = %d.", static_cast<int>(size));
  rm_printf("\nHead Entry   = %d.", static_cast<int>(head));
  rm_printf("\n\nPanic Log");
  rm_printf("\n");
  Dashes();
  PrintRing(record, kPanicSlots, entries, size, head);
  rm_printf("\n");
}

uint32_t CRM_ObrenneTest(uint32_t board, uint32_t number, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                         uint32_t f) {
  /* Nothing is printed or sent for a port that names no board, or a board
   * without the bridge ASIC. */
  HBA_NAME port{};
  if (CvnGetWwpn(board, &port) != RM_STATUS_OK) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (!IsBramwick(board)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const ObrenneTestArgs args{a, b, c, d, e, f};
  for (const ConsoleNumber& n : kNumbers) {
    if (n.number != number) continue;
    if (n.checked >= 0 && (n.checked == 0 ? a : b) > n.limit) return n.refusal;
    rm_printf(n.announcement, static_cast<int>(board), a, b, c, d, e, f);
    return n.run(board, args);
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

uint32_t CRM_ObrenneTest_ResetOp(uint32_t board, const ObrenneTestArgs&) {
  return CRM_ObrenneCmd_Reset(board, kObrenneImageOperational);
}
uint32_t CRM_ObrenneTestResetGold(uint32_t board, const ObrenneTestArgs&) {
  return CRM_ObrenneCmd_Reset(board, kObrenneImageGolden);
}
uint32_t CRM_ObrenneTest_SetMaintMode(uint32_t board, const ObrenneTestArgs&) {
  return CRM_ObrenneCmd_SetMode(board, kObrenneModeMaintenance);
}
uint32_t CRM_ObrenneTest_SetNormMode(uint32_t board, const ObrenneTestArgs&) {
  return CRM_ObrenneCmd_SetMode(board, kObrenneModeNormal);
}

uint32_t CRM_ObrenneTest_ReadMem(uint32_t board, const ObrenneTestArgs& args) {
  const uint64_t bytes = 4 * (uint64_t{args.b} + 1);
  const Bytes buffer = Buffer(bytes);
  if (buffer == nullptr) return MallocError("CRM_ObrenneTest_ReadMem");
  const uint32_t status =
      CRM_ObrenneCmd_ReadMem(board, args.a, args.b, buffer.get(), static_cast<uint32_t>(bytes));
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nMemory Buffer (excluding Response Code): \n");
  DumpWords(reinterpret_cast<const uint32_t*>(buffer.get()) + 1, args.b);
  rm_printf("\n");
  return status;
}

uint32_t CRM_ObrenneTest_WriteMem(uint32_t board, const ObrenneTestArgs& args) {
  return CRM_ObrenneCmd_WriteMem(board, args.a, args.b, args.c, args.d, args.e, args.f);
}
uint32_t CRM_ObrenneTest_SetFruData(uint32_t board, const ObrenneTestArgs& args) {
  return CRM_ObrenneCmd_SetFruData(board, args.a, args.b, args.c, args.d, args.e);
}
uint32_t CRM_ObrenneTest_Loopback(uint32_t board, const ObrenneTestArgs& args) {
  return CRM_ObrenneCmd_Loopback(board, args.a, args.b);
}
uint32_t CRM_ObrenneTest_Diag(uint32_t board, const ObrenneTestArgs& args) {
  return CRM_ObrenneCmd_Diagnostic(board, args.a);
}
uint32_t CRM_ObrenneTest_Panic(uint32_t board, const ObrenneTestArgs&) { return CRM_ObrenneCmd_Panic(board); }

uint32_t CRM_ObrenneTest_GetAsicStats(uint32_t board, const ObrenneTestArgs&) {
  ObrenneAsicStats stats{};
  const uint32_t status = CRM_ObrenneCmd_GetAsicStats(board, &stats);
  if (status == RM_STATUS_OK)
    PrintCounters(stats.counters, kObrenneAsicCounterNames, std::size(kObrenneAsicCounterNames), 32);
  return status;
}

uint32_t CRM_ObrenneTest_GetConfig(uint32_t board, const ObrenneTestArgs&) {
  ObrenneConfig config{};
  const uint32_t status = CRM_ObrenneCmd_GetConfig(board, &config);
  if (status != RM_STATUS_OK) return status;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&config);
  for (bool current : {false, true}) {
    rm_printf(current ? "\nCurrent" : "\nDefault");
    for (uint32_t port = 0; port < 2; ++port) {
      rm_printf("\n Port: %d", static_cast<int>(port));
      for (const PortLine& line : kPortLines) {
        uint32_t v;
        std::memcpy(&v, bytes + (current ? line.currentAt : line.defaultAt) + 4 * port, sizeof v);
        rm_printf(line.format, v);
      }
    }
  }
  for (uint32_t port = 0; port < 2; ++port)
    rm_printf("\nDcxPresent[%d] = " X32, static_cast<int>(port), config.DcxPresent[port]);
  PrintWords(config, kConfigTail);
  return status;
}

uint32_t CRM_ObrenneTest_GetDiagLog(uint32_t board, const ObrenneTestArgs&) {
  ObrenneDiagLog log{};
  const uint32_t status = CRM_ObrenneCmd_GetDiagLog(board, &log);
  if (status == RM_STATUS_OK) DumpWords(log.Log, std::size(log.Log));
  return status;
}

uint32_t CRM_ObrenneTest_GetFruData(uint32_t board, const ObrenneTestArgs&) {
  ObrenneFruData fru{};
  const uint32_t status = CRM_ObrenneCmd_GetFruData(board, &fru);
  if (status != RM_STATUS_OK) return status;
  PrintMac("\nMac Address 0 = ", fru.Mac0);
  PrintMac("\nMac Address 1 = ", fru.Mac1);
  rm_printf("\nFlags = " X32, fru.Flags);
  rm_printf("\n");
  return status;
}

uint32_t CRM_ObrenneTest_GetInit(uint32_t board, const ObrenneTestArgs&) {
  ObrenneInitInfo init{};
  const uint32_t status = CRM_ObrenneCmd_GetInit(board, &init);
  if (status != RM_STATUS_OK) return status;
  PrintWords(init, kInitHead);
  PrintSuffix(init.FwType, kFwTypes);
  uint32_t version;
  std::memcpy(&version, init.FwVersion, sizeof version);
  rm_printf("\nFwVersion    = " X32, version);
  PrintFwVersion(init.FwVersion);
  rm_printf("\nMaintStatus  = " X32, init.MaintStatus);
  PrintSuffix(init.MaintStatus, kMaintStates);
  rm_printf("\nResetStatus  = " X32, init.ResetStatus);
  rm_printf("\n");
  return status;
}

uint32_t CRM_ObrenneTest_GetLbMode(uint32_t board, const ObrenneTestArgs& args) {
  uint32_t mode = 0;
  const uint32_t status = CRM_ObrenneCmd_GetLbMode(board, args.a, &mode);
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nMode = %d", static_cast<int>(mode));
  PrintSuffix(mode, kLbModes);
  rm_printf("\n");
  return status;
}

uint32_t CRM_ObrenneTest_GetLifStats(uint32_t board, const ObrenneTestArgs& args) {
  ObrenneLifStats stats{};
  const uint32_t status = CRM_ObrenneCmd_GetLifStats(board, args.a, &stats);
  if (status != RM_STATUS_OK) return status;
  PrintWords(stats.counters, kLifLines);
  rm_printf("\n");
  return status;
}

uint32_t CRM_ObrenneTest_GetLogConfig(uint32_t board, const ObrenneTestArgs&) {
  Bytes table;
  uint32_t size = 0;
  const uint32_t status = ReadLogTable(board, &table, &size, "CRM_ObrenneTest_GetLogConfig");
  if (status == RM_STATUS_OK) PrintObrenneLogTable({table.get(), size});
  return status;
}

uint32_t CRM_ObrenneTest_GetLogData(uint32_t board, const ObrenneTestArgs& args) {
  Bytes table;
  uint32_t size = 0;
  uint32_t status = ReadLogTable(board, &table, &size, "CRM_ObrenneTest_GetLogData");
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nSuccess\n");
  const std::span<const uint8_t> logs(table.get(), size);
  const uint32_t count = ObrenneLogCount(logs);
  if (args.a != kAllLogs && args.a >= count) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  for (uint32_t i = 0; i < count; ++i) {
    if (args.a != kAllLogs && args.a != i) continue;
    ObrenneLogDesc desc;
    status = PrintLog(board, i, *LogDesc(logs, i, &desc));
    if (status == RM_STATUS_ERROR_NO_MEMORY) return status;
  }
  return status;
}

uint32_t CRM_ObrenneTest_GetPanicLog(uint32_t board, const ObrenneTestArgs&) {
  ObrenneConfig config{};
  uint32_t status = ReadConfigFirst(board, &config);
  if (status != RM_STATUS_OK) return status;
  const Bytes record = Buffer(config.PanicLogSize);
  if (record == nullptr) return MallocError("CRM_ObrenneTest_GetPanicLog");
  rm_printf("\nIssuing GetPanicLog, Board=%d\n", static_cast<int>(board));
  status = CRM_ObrenneCmd_GetPanicLog(board, record.get(), config.PanicLogSize);
  if (status == RM_STATUS_OK) {
    PrintObrennePanicRecord({record.get(), config.PanicLogSize});
  } else if (status == RM_STATUS_ERROR_INVALID_ARGUMENT && config.PanicLogSize < kPanicSlots) {
    rm_printf("\nPanic log size %" PRIu32 " is below the %zu bytes of a panic record\n", config.PanicLogSize,
              kPanicSlots);
  }
  return status;
}

uint32_t CRM_ObrenneTest_GetPortStats(uint32_t board, const ObrenneTestArgs& args) {
  ObrennePortStats stats{};
  const uint32_t status = CRM_ObrenneCmd_GetPortStats(board, args.a, &stats);
  if (status != RM_STATUS_OK) return status;
  if (args.a >= kFirstFcPort)
    PrintCounters(stats.counters, kObrenneFcCounterNames, std::size(kObrenneFcCounterNames), 26);
  else
    PrintCounters(stats.counters, kObrenneEthernetCounterNames, std::size(kObrenneEthernetCounterNames), 18);
  return status;
}

uint32_t CRM_ObrenneTest_GetSfpData(uint32_t board, const ObrenneTestArgs&) {
  uint8_t pageA0[256], pageA2[256];
  const uint32_t status = CRM_ObrenneCmd_GetSfpData(board, pageA0, pageA2);
  if (status != RM_STATUS_OK) return status;
  DumpBytesAscii(pageA0, sizeof pageA0);
  DumpBytesAscii(pageA2, sizeof pageA2);
  return status;
}
