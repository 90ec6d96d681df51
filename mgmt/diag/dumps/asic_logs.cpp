#include "diag/dumps/asic_logs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "base/log.h"
#include "diag/fc/diag_log.h"
#include "diag/dumps/dump_records.h"
#include "diag/dumps/event_log_layout.h"
#include "fc/mailbox/mailbox_image.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

constexpr AsicLogCommands kBridgeAsicCommands = {CRM_ObrenneCmd_GetConfig, CRM_ObrenneCmd_GetLogConfig,
                                                 CRM_ObrenneCmd_GetLogData, CRM_ObrenneCmd_GetPanicLog};

constexpr char kCeeSection[] = "Converged Enhanced Ethernet (CEE) Log";
constexpr char kNvSection[] = "Non-Volatile Log Data";
constexpr uint32_t kRuleWidth = 75;
constexpr uint32_t kPanicRegisters = 32;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  char piece[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (n > 0) out.append(piece, std::min<size_t>(static_cast<size_t>(n), sizeof piece - 1));
}

std::string Rule() { return std::string(kRuleWidth, '-'); }

/* A zeroed heap buffer the reply lands in. */
struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeBytes>;
Bytes Allocate(uint64_t bytes) {
  if (bytes > std::numeric_limits<size_t>::max()) return nullptr;
  return Bytes(static_cast<uint8_t*>(std::calloc(std::max<size_t>(static_cast<size_t>(bytes), 1), 1)));
}

template <class T>
T Load(std::span<const uint8_t> bytes, size_t offset) {
  T value{};
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

uint32_t PutText(FILE* cee, const std::string& text) {
  return Dump_WritePureStringToTxtFileNoLegend(cee, text.c_str());
}

/* The slot text: up to its NUL or the end of the slot. */
std::string SlotText(std::span<const uint8_t> slot) {
  const auto end = std::find(slot.begin(), slot.end(), uint8_t{0});
  return std::string(slot.begin(), end);
}

/* Bytes of a log's reply: the head and Entries slots of Size bytes. */
uint64_t LogReplyBytes(const ObrenneLogDesc& d) {
  return uint64_t{d.Entries} * uint64_t{d.Size} + kObrenneLogHeadBytes;
}

uint32_t WriteLog(uint32_t board, FILE* cee, uint32_t position, const ObrenneLogDesc& desc) {
  const uint64_t bytes = LogReplyBytes(desc);
  std::string text;
  Append(text, "\n\nLog %" PRIu32 ":", position);
  Append(text, " %.*s\n", static_cast<int>(strnlen(desc.Name, sizeof desc.Name)), desc.Name);
  text += Rule();
  /* A log whose reply a 32-bit size cannot ask for is not read. */
  if (bytes > std::numeric_limits<uint32_t>::max()) return PutText(cee, text);
  Bytes data = Allocate(bytes);
  if (!data) {
    DiagLogLine("\nDump_BramwickLogs_v2: Malloc Error(2)");
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  if (Tracing()) rm_printf("\nIssuing OMI GetLogData, Board=%d", static_cast<int>(board));
  const uint32_t st =
      TheAsicLogCommands().Get().get_log_data(board, position, data.get(), static_cast<uint32_t>(bytes));
  if (st != RM_STATUS_OK) {
    DiagLogLine("\nOMI GetLogData Error; RmStatus=%d", static_cast<int>(st));
    return st;
  }
  const std::span<const uint8_t> reply(data.get(), static_cast<size_t>(bytes));
  const uint16_t head = Load<uint16_t>(reply, offsetof(ObrenneLogData, HeadEntry));
  text += AsicRingText(reply.subspan(kObrenneLogHeadBytes), desc.Entries, desc.Size, head);
  return PutText(cee, text);
}

/* The panic section's registers and slots into `text`; nothing when the
 * query fails. */
uint32_t PanicText(uint32_t board, uint32_t panicBytes, std::string& text) {
  Bytes data = Allocate(panicBytes);
  if (!data) {
    DiagLogLine("\nDump_BramwickLogs_v2: Malloc Error(3)");
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  if (Tracing()) rm_printf("\nIssuing OMI GetPanicLog, Board=%d", static_cast<int>(board));
  const uint32_t st = TheAsicLogCommands().Get().get_panic_log(board, data.get(), panicBytes);
  if (st != RM_STATUS_OK) {
    DiagLogLine("\nOMI GetPanicLog Error; RmStatus=%d", static_cast<int>(st));
    return RM_STATUS_OK;
  }
  const std::span<const uint8_t> reply(data.get(), panicBytes);
  ObrennePanicLog p{};
  std::memcpy(&p, reply.data(), std::min<size_t>(sizeof p, reply.size()));
  Append(text, "\nType         = %" PRIx32, p.Type);
  Append(text, "\nRegsEpc      = %08" PRIx32, p.RegsEpc);
  Append(text, "\nRegsCp0Cause = %08" PRIx32, p.RegsCp0Cause);
  Append(text, "\nRegsCp0Stat  = %08" PRIx32, p.RegsCp0Stat);
  for (uint32_t r = 0; r < kPanicRegisters; ++r) Append(text, "\nRegsGp[%02" PRIx32 "]   = %08" PRIx32, r, p.RegsGp[r]);
  Append(text, "\nLogPresent   = %08x", p.LogPresent);
  Append(text, "\nNumEntries   = %08x", p.NumEntries);
  Append(text, "\nEntrySize    = %d.", p.EntrySize);
  Append(text, "\nHead Entry   = %d.", p.HeadEntry);
  text += "\n\nPanic Log Entries\n" + Rule();
  const std::span<const uint8_t> slots = reply.size() > sizeof p ? reply.subspan(sizeof p) : std::span<const uint8_t>();
  text += AsicRingText(slots, p.NumEntries, p.EntrySize, p.HeadEntry);
  return RM_STATUS_OK;
}

/* Status query, up to ten times while the board is busy. Returns the log
 * size, or the .txt note's item when there is no log to read. */
const char* QueryLogSize(uint32_t board, uint32_t* size) {
  namespace el = diag::event_log;
  int st = 0;
  uint16_t status = 0;
  fc::Sli3Mailbox mb;
  for (unsigned attempt = 0; attempt < el::kStatusTries; ++attempt) {
    mb.Clear();
    mb.SetCommand(el::kReadStatusCommand);
    st = VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), el::kWordsSent, el::kReplyBytes, el::kTries,
                                el::kWaitMs);
    if (st == VRK_SUCCESS) {
      *size = fc::LoadAt<uint32_t>(mb.Bytes().data(), el::kSizeOrOffset.offset);
      return nullptr;
    }
    status = mb.Status();
    DiagLogLine(
        "\nDump_HolvickNVLog: VRK_IssueMboxWithRetry failed(MBX_READ_EVENT_LOG_STATUS). returnStat=%d, "
        "mbx.mbxStatus=0x%x, mbx.Command=0x%x\n",
        st, status, mb.Command());
    if (status == el::kNotSupported || status == el::kRefused) return "NV Log not supported by the driver";
    if (status != el::kBusyRetry && status != el::kBusy) return "Error in getting NV Log status";
  }
  DiagLogLine(
      "\nDump_HolvickNVLog: VRK_IssueMboxWithRetry failed(MBX_READ_EVENT_LOG_STATUS). returnStat=%d, "
      "mbx.mbxStatus=0x%x, mbx.Command: 0x%x\n",
      st, status, mb.Command());
  return "Error in getting NV Log status";
}

/* One READ_EVENT_LOG of `count` bytes from `offset` into `into`. */
int ReadLogPiece(uint32_t board, fc::Sli3Mailbox& mb, uint32_t offset, uint8_t* into, uint32_t count) {
  namespace el = diag::event_log;
  mb.Clear();
  mb.SetCommand(el::kReadCommand);
  mb.Set<el::kFlags>(el::kReadFlags);
  mb.Set<el::kSizeOrOffset>(offset);
  mb.Set<el::kCount>(count & el::kCountMask);
  const VRK_MBOX_DATA data{nullptr, 0, into, count};
  return VRK_IssueMboxWithRetryData(static_cast<int>(board), mb.Record(), el::kWordsSent, el::kReplyBytes, el::kTries,
                                    el::kWaitMs, &data);
}

/* The whole log, else in blocks of 1,024 bytes. */
bool ReadLog(uint32_t board, uint8_t* log, uint32_t size) {
  namespace el = diag::event_log;
  fc::Sli3Mailbox mb;
  int st = ReadLogPiece(board, mb, 0, log, size);
  if (st == VRK_SUCCESS) return true;
  DiagLogLine(
      "\nDump_HolvickNVLog: MBX_READ_EVENT_LOG failed error %d, mbx.Status: 0x%x, mbx.Command: 0x%x, logSize: "
      "0x%x. Use 1K approach\n",
      st, mb.Status(), mb.Command(), size);
  for (uint32_t offset = 0; offset < size; offset += el::kBlockBytes) {
    const uint32_t block = std::min(el::kBlockBytes, size - offset);
    st = ReadLogPiece(board, mb, offset, log + offset, block);
    if (st != VRK_SUCCESS) {
      DiagLogLine(
          "\nDump_HolvickNVLog: MBX_READ_EVENT_LOG failed error %d, mbx.Status=0x%x, mbx.Command=0x%x, "
          "block_size=0x%x, offset=0x%x\n",
          st, mb.Status(), mb.Command(), block, offset);
      return false;
    }
  }
  return true;
}

}  // namespace

RegisteredTable<AsicLogCommands>& TheAsicLogCommands() {
  static RegisteredTable<AsicLogCommands> table(kBridgeAsicCommands);
  return table;
}

uint32_t AsicLogCount(std::span<const uint8_t> table) {
  if (table.size() < kAsicLogTableHead) return 0;
  const uint32_t fit = static_cast<uint32_t>((table.size() - kAsicLogTableHead) / kAsicLogDescBytes);
  return std::min<uint32_t>(Load<uint16_t>(table, offsetof(ObrenneLogConfig, LogCount)), fit);
}

ObrenneLogDesc AsicLogDescAt(std::span<const uint8_t> table, uint32_t n) {
  ObrenneLogDesc d{};
  const size_t at = kAsicLogTableHead + size_t{n} * kAsicLogDescBytes;
  if (at + sizeof d <= table.size()) std::memcpy(&d, table.data() + at, sizeof d);
  return d;
}

std::string AsicLogTableText(std::span<const uint8_t> table) {
  std::string text = "LogId   Entries   Size   Name\n-----   -------   ----   ----";
  const uint32_t count = AsicLogCount(table);
  for (uint32_t n = 0; n < count; ++n) {
    const ObrenneLogDesc d = AsicLogDescAt(table, n);
    Append(text, "\n %2d      %4d    %4d    %.*s", d.LogId, d.Entries, d.Size,
           static_cast<int>(strnlen(d.Name, sizeof d.Name)), d.Name);
  }
  return text;
}

std::string AsicRingText(std::span<const uint8_t> slots, uint32_t entries, uint32_t size, uint32_t head) {
  if (size == 0) return {};
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(entries, slots.size() / size));
  head = std::min(head, count);
  std::string text;
  auto slot = [&](uint32_t n) { return slots.subspan(size_t{n} * size, size); };
  auto put = [&](uint32_t n) {
    Append(text, "\n%3" PRIu32 ": ", n);
    text += SlotText(slot(n));
  };
  const bool wrapped = head < count && slot(head)[0] != 0;
  if (wrapped)
    for (uint32_t n = head; n < count; ++n) put(n);
  for (uint32_t n = 0; n < head; ++n) put(n);
  return text;
}

uint32_t Dump_BramwickLogs_v2(uint32_t board, FILE* cee) {
  const AsicLogCommands& asic = TheAsicLogCommands().Get();
  ObrenneConfig config{};
  if (Tracing()) rm_printf("\nIssuing OMI GetConfig, Board=%d", static_cast<int>(board));
  uint32_t st = asic.get_config(board, &config);
  if (st != RM_STATUS_OK) {
    DiagLogLine("\nOMI GetConfig Error; RmStatus=%d", static_cast<int>(st));
    return st;
  }
  if (config.LogConfigSize > kAsicLogMostDescBytes) {
    DiagLogLine("\nDump_BramwickLogs_v2: LogConfigSize %" PRIu32 " is more than a table holds (%" PRIu32 ")",
                config.LogConfigSize, kAsicLogMostDescBytes);
    return RM_STATUS_ERROR_BAD_DATA;
  }
  const uint32_t tableBytes = config.LogConfigSize + kObrenneLogHeadBytes;
  Bytes table = Allocate(tableBytes);
  if (!table) {
    DiagLogLine("\nDump_BramwickLogs_v2: Malloc Error(1)");
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  if (Tracing()) rm_printf("\nIssuing OMI GetLogConfig, Board=%d", static_cast<int>(board));
  st = asic.get_log_config(board, table.get(), tableBytes);
  if (st != RM_STATUS_OK) {
    DiagLogLine("\nOMI GetLogConfig Error; RmStatus=%d", static_cast<int>(st));
    return st;
  }
  const std::span<const uint8_t> logs(table.get(), tableBytes);
  st = Dump_WriteStringToTxtFile(cee, "", kCeeSection, "");
  if (st == RM_STATUS_OK) st = PutText(cee, AsicLogTableText(logs));
  if (st != RM_STATUS_OK) return st;
  const uint32_t count = AsicLogCount(logs);
  for (uint32_t n = 0; n < count; ++n) {
    st = WriteLog(board, cee, n, AsicLogDescAt(logs, n));
    if (st != RM_STATUS_OK) return st;
  }
  st = PutText(cee, "\n\nPanic Log Registers\n" + Rule());
  if (st != RM_STATUS_OK) return st;
  std::string panic;
  st = PanicText(board, config.PanicLogSize, panic);
  if (st == RM_STATUS_OK) st = PutText(cee, panic);
  if (st != RM_STATUS_OK) return st;
  return PutText(cee, "\n\n");
}

uint32_t Dump_HolvickNVLog(uint32_t board, FILE* txt, FILE* dmp) {
  uint32_t size = 0;
  if (const char* item = QueryLogSize(board, &size)) {
    Dump_WriteStringToTxtFile(txt, "Non-Volatile Log Dump is not included in the DMP file", kNvSection, item);
    return RM_STATUS_ERROR;
  }
  Bytes log = Allocate(size);
  if (!log) {
    DiagLogLine("\nDump_HolvickNVLog: Memory allocation error.\n");
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  if (size != 0 && !ReadLog(board, log.get(), size)) return RM_STATUS_ERROR;
  if (Tracing()) {
    DiagLogLine("\nDump_HolvickNVLog: MBX_READ_EVENT_LOG successful. LogSize: %" PRIu32 " (0x%" PRIx32 ")\n", size,
                size);
    DumpBytesAscii(log.get(), size);
  }
  Dump_WriteStringToTxtFile(txt, "Non-Volatile Log Dump is included in the DMP file", kNvSection, "");
  return Dump_WriteHostBlockToDmpFile(dmp, reinterpret_cast<const uint32_t*>(log.get()), size, kSidNonVolatileLog,
                                      kNvSection, "", 0);
}
