/* /etc/brfc.conf: its line array, its rewrite with a backup, its global
 * list and the permanent changes; and the Solaris target-mode check. */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "config/driver_param_lists.h"
#include "config/driver_param_text.h"
#include "config/linux_driver_files.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_params_table.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/status.h"

namespace config {
namespace {

constexpr const char* kBackupSuffix = ".old";
constexpr const char* kTargetModeKey = "target-mode";
constexpr const char* kTargetModeFcFile = "/etc/driver/drv/cvnfc.conf";
constexpr const char* kTargetModeOtherFile = "/etc/driver/drv/cvnxs.conf";
constexpr const char* kTargetModeFcDriver = "cvnfc";

/* The path /etc/brfc.conf points at, a relative target taken from the
 * link's directory; false when it is no link or the target is too long. */
bool LinkTarget(std::string* target) {
  char link[PATH_MAX + 1];
  const ssize_t n = ::readlink(kConfFile, link, sizeof link);
  // readlink adds no terminating zero, so the string is built from the returned length. A
  // failure's -1 is turned down before the cast could make it a huge size.
  if (n <= 0 || static_cast<size_t>(n) > kConfTargetMax) return false;
  const std::string text(link, static_cast<size_t>(n));
  *target = text.front() == '/' ? text : "/etc/" + text;
  return true;
}

bool HasHex(std::string_view text) { return text.find("0x") != std::string_view::npos; }

/* A line with its value replaced: its text through the first '=', a
 * blank, the value text, ";" and a newline. */
std::string RewrittenLine(std::string_view line, const std::string& value) {
  // Needs a line with an '=': without one, npos + 1 wraps to 0 and the key is lost. "a = 3;" with
  // the value "5" becomes "a = 5;".
  return std::string(line.substr(0, line.find('=') + 1)) + " " + value + ";\n";
}

/* The exported line array holds the file in pieces. */
bool ReadConfPieces(Lines* lines) { return ReadPieces(kConfFile, lines); }

/* The whole lines of a scan or change, or the read's status: a line is
 * judged whole, never by a piece of it. */
uint32_t ReadConfLines(Lines* lines) {
  return ReadLines(kConfFile, lines) ? RM_STATUS_OK : RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
}

}  // namespace

// The first failure decides the status, in the order text, table, value, name, range: an unknown
// name with an unreadable value answers RM_STATUS_ERROR_PARAM_VALUE_INVALID. A name equal to
// withoutRecord, compared with case, succeeds with no range test and leaves change->record as it
// was, so a caller that passes one must not rely on the record.
uint32_t ReadChange(HBA_NAME port, const char* text, NamedChange* change, std::string_view withoutRecord) {
  if (text == nullptr || HasControlCharacter(text)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t count = 0;
  if (const uint32_t status = GetCfgParamUnix(-1, port, change->table.data(), &count); status != RM_STATUS_OK)
    return status;
  const std::optional<uint32_t> value = ParamValue(text);
  if (!value) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  change->value = *value;
  if (!withoutRecord.empty() && ParamName(text) == withoutRecord) return RM_STATUS_OK;
  const int at = FindParam(change->table.data(), count, ParamName(text));
  if (at < 0) return RM_STATUS_ERROR_DRVPARAM_BAD_NAME;
  change->record = &change->table[static_cast<size_t>(at)];
  if (*value < change->record->low || *value > change->record->high) return RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE;
  return RM_STATUS_OK;
}

std::string_view RecordName(const DriverParam& record) {
  return {record.name, strnlen(record.name, sizeof record.name)};
}

std::string NumberText(uint32_t value, bool hex) {
  char text[16];
  // Decimal goes through int, so 0xFFFFFFFF is written as -1, which ParamValue reads back as
  // 0xFFFFFFFF. The longest texts, -2147483648 and 0xffffffff, fit the 16 bytes.
  std::snprintf(text, sizeof text, hex ? "0x%x" : "%d", hex ? value : static_cast<int>(value));
  return text;
}

// The old content is stored as the backup before the file is replaced, so a failure up to and
// including the backup leaves the configuration file untouched. /etc/brfc.conf must be a symbolic
// link; otherwise nothing is written.
uint32_t WriteConfLines(const Lines& lines) {
  std::string target;
  if (!LinkTarget(&target)) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  std::unique_ptr<FILE, int (*)(FILE*)> in(safe_file::OpenRegularStream(kConfFile), std::fclose);
  struct stat st {};
  if (!in || ::fstat(::fileno(in.get()), &st) != 0) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  const Lines old = ReadPieces(in.get(), kWholeLines);
  // A read that broke off looks like a short file; without this test the backup would be cut short
  // and the file replaced all the same.
  if (std::ferror(in.get()) != 0) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  in.reset();
  const mode_t mode = st.st_mode & 07777;
  if (!WriteLines((target + kBackupSuffix).c_str(), mode, old)) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  /* The file itself, wherever a chain of links ends, replaced whole. */
  std::unique_ptr<char, void (*)(void*)> real(::realpath(target.c_str(), nullptr), std::free);
  if (!real || !WriteLines(real.get(), mode, lines)) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  return RM_STATUS_OK;
}

// Sets the driver-wide line to the value and the adapters' lines of the same parameter to -1, so
// that no older value of a single adapter stays in them. A driver-wide line that holds 0x keeps
// that notation: 30 is written there as 0x1e. Lines are only replaced, none is added.
void RewriteDriverWide(Lines* lines, std::string_view name, uint32_t value) {
  const std::string fileName = FileName(name);
  const std::string key = GlobalKey(name);
  for (std::string& line : *lines) {
    if (IsPassedOver(line)) continue;
    const std::string_view lineKey = LineKey(line);
    if (lineKey == key)
      line = RewrittenLine(line, NumberText(value, HasHex(line)));
    else if (IsAdapterKey(lineKey, fileName))
      line = RewrittenLine(line, "-1");
  }
}

void RewriteForAdapter(Lines* lines, std::string_view name, unsigned instance, uint32_t value) {
  const std::string key = GlobalKey(name);
  const std::string adapterKey = AdapterKey(instance, name);
  // The notation comes from the last driver-wide line above, not from the adapter's own line: 16
  // is written as 0x10 below a driver-wide line with 0x, but as 16 when that line comes later.
  bool hex = false;
  for (std::string& line : *lines) {
    if (IsPassedOver(line)) continue;
    const std::string_view lineKey = LineKey(line);
    if (lineKey == key)
      hex = HasHex(line);
    else if (lineKey == adapterKey)
      line = RewrittenLine(line, NumberText(value, hex));
  }
}

// A later match overwrites an earlier one, so the last readable value in the file wins; a value
// that cannot be read leaves cur as it was. A modprobe line can carry several options and is
// matched token by token.
void ScanGlobalValues(FileFormat format, const Lines& lines, DriverParam* records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const std::string key = GlobalKey(RecordName(records[i]));
    for (const std::string& line : lines) {
      if (IsPassedOver(line)) continue;
      if (format == FileFormat::kConf) {
        if (LineKey(line) != key) continue;
        if (const auto value = FileValue(line)) records[i].cur = *value;
        continue;
      }
      for (std::string_view token : OptionTokens(line)) {
        if (token.substr(0, token.find('=')) != key) continue;
        if (const auto value = FileValue(token)) records[i].cur = *value;
      }
    }
  }
}

uint32_t GlobalFileList(FileFormat format, HBA_NAME port, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<DriverParam> table(fc::kMaxDriverParams);
  const uint32_t status = GetCfgParamUnix(-1, port, table.data(), count);
  if (status != RM_STATUS_OK) return status;
  *count = StoreParamList(ParamList::kFileGlobal, table.data(), *count);
  Lines lines;
  const bool read = format == FileFormat::kConf ? ReadConfLines(&lines) == RM_STATUS_OK : ReadModprobeLines(&lines);
  if (!read) return RM_STATUS_OK;  // the defaults stand as current values
  // StoreParamList took and released this lock itself; the scan needs it again because it writes
  // into the shared table. The file is read beforehand, so the lock is not held during file
  // access.
  const auto lock = LockDriverParamTable();
  ScanGlobalValues(format, lines, gDriverParamsBuf1, *count);
  return RM_STATUS_OK;
}

// Several settings may share a line, so each is cut off at its ';': "target-mode=1;" gives the
// token "target-mode=1" and the value 1. One non-zero setting is enough, and a later 0 does not
// undo it.
bool TargetModeEnabled(const Lines& lines) {
  bool enabled = false;
  for (const std::string& line : lines) {
    if (IsComment(line) || IsOverlong(line)) continue;
    std::string_view rest = line;
    while (!rest.empty()) {
      const size_t end = rest.find(';');
      const std::string_view token = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const size_t at = token.find(kTargetModeKey);
      if (at == std::string_view::npos) continue;
      const std::string_view from = token.substr(at);
      const size_t equals = from.find('=');
      if (equals == std::string_view::npos) continue;
      // The copy starts at the '=' that ParamValue looks for and has the terminating zero a view
      // lacks. An unreadable value counts as 0.
      if (ParamValue(std::string(from.substr(equals)).c_str()).value_or(0) != 0) enabled = true;
    }
  }
  return enabled;
}

}  // namespace config

using namespace config;

char* LinuxReadConfFile(uint32_t* count, uint32_t* slot, uint32_t* status) {
  return ReadLineArray(ReadConfPieces, 1, count, slot, status);
}

uint32_t LinuxWriteConfFile(int count, uint32_t slot, const char* buffer) {
  Lines lines;
  if (!FromLineArray(count, slot, buffer, &lines)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return WriteConfLines(lines);
}

uint32_t GetDriverParamsGlobalLinuxV1(HBA_NAME port, uint32_t* count) {
  return GlobalFileList(FileFormat::kConf, port, count);
}

uint32_t SdpLinuxPermGlobalV1(HBA_NAME port, const char* text) {
  NamedChange change;
  if (const uint32_t status = ReadChange(port, text, &change); status != RM_STATUS_OK) return status;
  Lines lines;
  if (const uint32_t status = ReadConfLines(&lines); status != RM_STATUS_OK) return status;
  // The record's name is used, not the typed one: ReadChange matches names without regard to case,
  // while the keys in the file are compared exactly.
  RewriteDriverWide(&lines, RecordName(*change.record), change.value);
  return WriteConfLines(lines);
}

uint32_t SdpLinuxPermSpecific(HBA_NAME port, const char* text) {
  NamedChange change;
  if (const uint32_t status = ReadChange(port, text, &change); status != RM_STATUS_OK) return status;
  Lines lines;
  if (const uint32_t status = ReadConfLines(&lines); status != RM_STATUS_OK) return status;
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const int32_t board = CvnGetBoardNumber(&port);
  // The handle is closed before the board number is judged, so the error return below does not
  // leave it open.
  CloseLocalAdapter(handle);
  // The board number indexes adapters, so a negative one or one past the array's end must stop
  // here.
  if (board < 0 || static_cast<size_t>(board) >= std::size(adapters)) return RM_STATUS_ERROR_INVALID_HANDLE;
  RewriteForAdapter(&lines, RecordName(*change.record), adapters[board].brfcInstance, change.value);
  return WriteConfLines(lines);
}

int isTargetModeParamEnabled(const char* driver) {
  const bool fc = driver != nullptr && std::string_view(driver) == kTargetModeFcDriver;
  Lines lines;
  // A file that cannot be read counts as target mode enabled. A null driver name selects the
  // second file, as does any name but cvnfc.
  if (!ReadLines(fc ? kTargetModeFcFile : kTargetModeOtherFile, &lines)) return 1;
  return TargetModeEnabled(lines) ? 1 : 0;
}
