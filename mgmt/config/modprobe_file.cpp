/* The modprobe options file of the Linux driver: which file holds the
 * options, its line array and global list, and the writer that puts a new
 * version in place with a backup. */
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "config/linux_driver_files.h"
#include "mavrik/status.h"

namespace config {
namespace {

/* Files this library makes itself; the options file keeps its own mode. */
constexpr mode_t kCreatedMode = 0600;
constexpr uint32_t kModprobeSlotExtra = 32;

bool Is(const char* path, mode_t type) {
  struct stat st {};
  return ::stat(path, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

mode_t ModeOf(const char* path, mode_t otherwise) {
  struct stat st {};
  return ::stat(path, &st) == 0 ? (st.st_mode & 0777) : otherwise;
}

const char* OptionsFile(uint32_t kind) {
  return kind == kModprobeDir ? kModprobeDirFile : kind == kModprobeConf ? kModprobeConfFile : nullptr;
}

/* The kind of the options file in use, kModprobeNone without one. */
uint32_t ChosenKind() {
  uint32_t kind = kModprobeNone;
  return getDriverParamFileType(&kind) == RM_STATUS_OK ? kind : kModprobeNone;
}

/* An options line the writer takes: "options brfc ", then no control
 * character and no continuation before its one final newline, so that it
 * cannot add a line (an install command, say) of its own. */
bool IsOptionsLine(std::string_view line) {
  if (line.substr(0, std::string_view(kOptionsStart).size()) != kOptionsStart) return false;
  if (line.size() < 2 || line.back() != '\n') return false;
  const std::string_view body = line.substr(0, line.size() - 1);
  return !HasControlCharacter(body) && body.back() != '\\';
}

bool Contains(std::string_view line, const char* text) { return line.find(text) != std::string_view::npos; }

/* The new text: the non-empty slots, the options line after the first
 * comment line (section set), or the comment line and the options line
 * at the end (section 0). */
Lines NewText(const Lines& slots, bool section, const char* options) {
  Lines text;
  const bool afterComment = section && options != nullptr;
  bool placed = false;
  for (const std::string& slot : slots) {
    if (slot.empty()) continue;
    text.push_back(slot);
    if (afterComment && !placed && Contains(slot, kOptionsComment)) {
      text.emplace_back(options);
      placed = true;
    }
  }
  if (!section) {
    text.push_back(std::string(kOptionsComment) + "\n");
    if (options != nullptr) text.emplace_back(options);
  }
  return text;
}

/* The options file of `kind` copied to its backup, then `from` renamed
 * over it with the options file's mode. */
uint32_t PutInPlace(uint32_t kind, const char* from) {
  const char* file = OptionsFile(kind);
  const char* backup = kind == kModprobeDir ? kModprobeDirBackup : kModprobeConfBackup;
  Lines old;
  const mode_t mode = ModeOf(file, kCreatedMode);
  if (!ReadLines(file, &old) || !WriteLines(backup, mode, old)) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  if (::chmod(from, mode) != 0 || std::rename(from, file) != 0) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  return RM_STATUS_OK;
}

}  // namespace

bool ReadModprobeLines(Lines* lines, size_t piece) {
  const char* file = OptionsFile(ChosenKind());
  return file != nullptr && ReadPieces(file, lines, piece);
}

}  // namespace config

using namespace config;

uint32_t getDriverParamFileType(uint32_t* kind) {
  if (kind == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *kind = kModprobeNone;
  if (Is(kModprobeDirFile, S_IFREG)) {
    *kind = kModprobeDir;
  } else if (Is(kModprobeConfFile, S_IFREG)) {
    *kind = kModprobeConf;
  } else if (Is(kModprobeDirectory, S_IFDIR)) {
    WriteLines(kModprobeDirFile, kCreatedMode, {std::string(kNewOptionsFileLine) + "\n"});
    *kind = kModprobeDir;
  }
  return *kind == kModprobeNone ? RM_STATUS_ERROR : RM_STATUS_OK;
}

char* LinuxReadModprobeFile(uint32_t* count, uint32_t* slot, uint32_t* status) {
  return ReadLineArray([](Lines* lines) { return ReadModprobeLines(lines, kLinePiece); }, kModprobeSlotExtra, count,
                       slot, status);
}

uint32_t GetDriverParamsGlobalLinuxV2(HBA_NAME port, uint32_t* count) {
  return GlobalFileList(FileFormat::kModprobe, port, count);
}

uint32_t LinuxCleanupModprobeFile(const char* path) {
  if (path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Lines lines;
  if (!ReadLines(path, &lines)) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  bool comment = false, options = false;
  for (const std::string& line : lines) {
    comment = comment || Contains(line, kOptionsComment);
    options = options || Contains(line, kOptionsStart);
  }
  if (options || !comment) return RM_STATUS_OK;
  Lines kept;
  for (const std::string& line : lines)
    if (!Contains(line, kOptionsComment)) kept.push_back(line);
  const mode_t mode = ModeOf(path, kCreatedMode);
  if (!WriteLines(kModprobeConfBackup, mode, lines) || !WriteLines(path, mode, kept))
    return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  return RM_STATUS_OK;
}

uint32_t LinuxWriteModprobeFile(int count, uint32_t slot, const char* buffer, int section, const char* options) {
  Lines slots;
  if (options != nullptr && !IsOptionsLine(options)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!FromLineArray(count, slot, buffer, &slots)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!WriteLines(kModprobeNewFile, kCreatedMode, NewText(slots, section != 0, options)))
    return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  if (LinuxCleanupModprobeFile(kModprobeNewFile) != RM_STATUS_OK) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  const uint32_t kind = ChosenKind();
  if (OptionsFile(kind) == nullptr) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  return PutInPlace(kind, kModprobeNewFile);
}
