/* Firmware commands of the extended trace facility and the FAT data (all
 * of the common subsystem): capabilities get (125) and set (126), snapshot
 * configure (127) and retrieve (128), string-table read (130) and manage
 * FAT (68: read, size query, clear). Replies are written at the offsets of
 * each record's layout. */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpGetCapabilities = 125;
constexpr std::uint8_t kOpSetCapabilities = 126;
constexpr std::uint8_t kOpConfigureSnapshot = 127;
constexpr std::uint8_t kOpRetrieveSnapshot = 128;
constexpr std::uint8_t kOpStringTable = 130;
constexpr std::uint8_t kOpManageFat = 68;

constexpr std::size_t kConfigSize = 64000;
constexpr std::size_t kConfigHeader = 20;
constexpr std::size_t kModuleHeader = 40;
constexpr std::size_t kModeSize = 16;
constexpr std::size_t kTraceRecord = 64;

/* Manage FAT: request 0 fat_operation, 4 read_log_offset, 8
 * read_log_length; reply 0 log_size, 4 read_log_length, 16 data_buffer. */
constexpr std::size_t kFatHeader = 16;

// The state belongs to the adapter, so its functions all see the same logs and a set or clear
// through one shows through the others. Handlers already run under the Simulator's lock and take
// none here.
FirmwareLogState& State(Command& cmd) { return cmd.adapter->firmware_log; }

void GetCapabilities(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const FirmwareLogState& s = State(cmd);
  // The selector has to be read before the fill below, because request and reply share the same
  // bytes. Any nonzero value picks the current configuration.
  const auto& config = fc::GetU32LE(p, 0) == 0 ? s.default_config : s.current_config;
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  // A short payload gets the leading part of the record: 100 bytes of payload receive its first
  // 100 bytes.
  std::copy_n(config.begin(), std::min(config.size(), p.size()), p.begin());
}

// Stores the payload as it came, size included, without parsing the modules. After a 20-byte set,
// a longer get returns those 20 bytes followed by zeros. The default configuration is untouched.
void SetCapabilities(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kConfigHeader) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  State(cmd).current_config.assign(p.begin(), p.end());
}

// Captures nothing: record bytes are computed from their index, so only the number of records
// available needs answering.
void ConfigureSnapshot(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (reply.empty()) return;
  fc::PutU32LE(reply, 0, State(cmd).trace_records);
}

void RetrieveSnapshot(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < 12) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const FirmwareLogState& s = State(cmd);
  const std::uint32_t start = fc::GetU32LE(p, 4);
  const std::uint32_t asked = fc::GetU32LE(p, 8);
  // A start at or past the end leaves 0 records; a plain unsigned subtraction would wrap to a huge
  // count.
  const std::uint32_t left = start < s.trace_records ? s.trace_records - start : 0;
  const std::uint32_t fit = static_cast<std::uint32_t>((p.size() - 4) / kTraceRecord);
  // The smallest limit wins. With 1500 records, start 1495, 20 asked and a 644-byte payload, 5 are
  // left and 10 fit, so 5 are returned.
  const std::uint32_t n = std::min({asked, left, fit});
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  // The override changes only the reported count; the loop still writes n records, so the two can
  // disagree on purpose.
  fc::PutU32LE(p, 0, s.trace_reply_records.value_or(n));
  for (std::uint32_t r = 0; r < n; ++r)
    for (std::uint32_t b = 0; b < kTraceRecord; ++b) p[4 + r * kTraceRecord + b] = TraceRecordByte(start + r, b);
}

void StringTable(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < 8) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::vector<std::uint8_t>& table = State(cmd).string_table;
  // Clamping the offset to the table's size keeps the subtractions below from wrapping; an offset
  // past the end reads 0 bytes.
  const std::size_t offset = std::min<std::size_t>(fc::GetU32LE(p, 0), table.size());
  // The reply's first 8 bytes hold the returned and remaining counts. With a 100,000-byte table,
  // offset 99,990, length 64 and a 72-byte payload, n is 10 and nothing remains.
  const std::size_t n = std::min({static_cast<std::size_t>(fc::GetU32LE(p, 4)), table.size() - offset, p.size() - 8});
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  fc::PutU32LE(p, 0, State(cmd).table_reply_bytes.value_or(static_cast<std::uint32_t>(n)));
  // Uses the real n, so overriding the returned count does not shift the remaining count.
  const auto left = static_cast<std::uint32_t>(table.size() - offset - n);
  fc::PutU32LE(p, 4, State(cmd).table_reply_remaining.value_or(left));
  std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(offset), n, p.begin() + 8);
}

void ManageFat(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kFatHeader + 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  FirmwareLogState& s = State(cmd);
  const std::uint32_t operation = fc::GetU32LE(p, 0);
  const std::size_t offset = fc::GetU32LE(p, 4);
  const std::size_t length = fc::GetU32LE(p, 8);
  // The length is checked for every operation, so a size query or a clear with a length beyond the
  // data area is refused too.
  if (operation > 2 || length > p.size() - kFatHeader) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  // A clear answers an all-zero payload, without a log size.
  if (operation == 2) return s.fat_log.clear();
  // Reads report the log size as well, so the override shows in them too, while the data copied
  // below still follows the real log.
  fc::PutU32LE(p, 0, s.fat_log_size.value_or(static_cast<std::uint32_t>(s.fat_log.size())));
  if (operation == 1) return;
  const std::size_t from = std::min(offset, s.fat_log.size());
  const std::size_t n = std::min(length, s.fat_log.size() - from);
  std::copy_n(s.fat_log.begin() + static_cast<std::ptrdiff_t>(from), n, p.begin() + kFatHeader);
  // Offset 4 carried the read offset in the request and carries the number of bytes read in the
  // reply.
  fc::PutU32LE(p, 4, static_cast<std::uint32_t>(n));
}

const CommandRegistration kGet(MB_SUBSYSTEM_COMMON, kOpGetCapabilities, 0, GetCapabilities);
const CommandRegistration kSet(MB_SUBSYSTEM_COMMON, kOpSetCapabilities, 0, SetCapabilities);
const CommandRegistration kConfigure(MB_SUBSYSTEM_COMMON, kOpConfigureSnapshot, 0, ConfigureSnapshot);
const CommandRegistration kRetrieve(MB_SUBSYSTEM_COMMON, kOpRetrieveSnapshot, 0, RetrieveSnapshot);
const CommandRegistration kTable(MB_SUBSYSTEM_COMMON, kOpStringTable, 0, StringTable);
const CommandRegistration kFat(MB_SUBSYSTEM_COMMON, kOpManageFat, 0, ManageFat);

}  // namespace

// Lays the modules out back to back, each a 40-byte header followed by its 16-byte modes, so a
// module's position depends on those before it. The default set ends at 20 + 3 * (40 + 2 * 16) =
// 236; the rest stays zero.
std::vector<std::uint8_t> ExtFatConfig(const FirmwareLogState::Capabilities& c) {
  std::vector<std::uint8_t> out(kConfigSize, 0);
  std::span<std::uint8_t> b(out);
  fc::PutU32LE(b, 0, c.max_log_entries);
  fc::PutU32LE(b, 4, c.log_entry_size);
  fc::PutU8(b, 8, c.logging_type);
  fc::PutU8(b, 9, c.max_logging_functions);
  fc::PutU8(b, 10, c.max_logging_ports);
  fc::PutU32LE(b, 12, c.supported_modes);
  fc::PutU32LE(b, 16, static_cast<std::uint32_t>(c.modules.size()));
  std::size_t at = kConfigHeader;
  for (const auto& m : c.modules) {
    // Names are cut at 32 bytes, and one that fills the field has no terminating zero.
    std::memcpy(out.data() + at, m.name.data(), std::min<std::size_t>(m.name.size(), 32));
    fc::PutU32LE(b, at + 32, m.id);
    fc::PutU32LE(b, at + 36, static_cast<std::uint32_t>(m.modes.size()));
    at += kModuleHeader;
    for (const auto& mode : m.modes) {
      fc::PutU8(b, at, mode.mode);
      fc::PutU16LE(b, at + 2, mode.port_mask);
      fc::PutU32LE(b, at + 4, mode.trace_level);
      fc::PutU64LE(b, at + 8, mode.function_mask);
      at += kModeSize;
    }
    // A module without modes still occupies one zeroed mode entry, 56 bytes in all, and whoever
    // walks the record must step over it.
    if (m.modes.empty()) at += kModeSize;
  }
  return out;
}

FirmwareLogState::Capabilities DefaultExtFatCapabilities() {
  FirmwareLogState::Capabilities c;
  const FirmwareLogState::Mode uart{0, 0xF, 32, 0xFF};
  const FirmwareLogState::Mode ram{1, 0x3, 48, 0xF};
  c.modules = {{"MBOX", 1, {uart, ram}}, {"ISCSI", 2, {uart, ram}}, {"NIC", 3, {uart, ram}}};
  return c;
}

// Index * 7 repeats in its low byte every 256 records; mixing in index >> 8 tells those records
// apart. Record 300, byte 5: 2105 ^ 1 = 2104, low byte 56.
std::uint8_t TraceRecordByte(std::uint32_t index, std::uint32_t b) {
  return static_cast<std::uint8_t>((index * 7 + b) ^ (index >> 8));
}

/* The default records are built once and copied: the simulator resets its
 * adapters before every test and fuzz input. */
FirmwareLogState::FirmwareLogState() {
  static const std::vector<std::uint8_t> kDefaultConfig = ExtFatConfig(DefaultExtFatCapabilities());
  static const std::vector<std::uint8_t> kStringTable = [] {
    std::vector<std::uint8_t> table(100000);
    // A period of 251 does not line up with powers of two: byte 256 is 5 where byte 0 is 0, so a
    // read misplaced by 256 shows.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i % 251);
    return table;
  }();
  // Each adapter holds its own copies, so a set on one changes neither the shared defaults nor
  // another adapter.
  default_config = kDefaultConfig;
  current_config = kDefaultConfig;
  string_table = kStringTable;
}

}  // namespace sim::cna
