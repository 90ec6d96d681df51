/*
 * Names, creates, ends, closes, purges and deletes the dump files in the configured dump
 * directory. A file name is built as host_base_stamp plus an extension, and DumpNameMatches
 * recognises the base in it again, so naming and matching have to change together. A dump purges
 * first, then creates, writes, terminates and closes its files. gDumpType decides whether a .dmp
 * file belongs to the dump, and the device id whether a .cee or .bin file does. When the program
 * loads, the deletion is also registered in the periphery's table.
 */
#include "diag/dumps/dump_file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "base/board_kind.h"
#include "base/log.h"
#include "base/paths.h"
#include "diag/dumps/dump_records.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/converged.h"
#include "mavrik/fc_periphery.h"
#include "base/feature_query.h"
#include "mavrik/features.h"
#include "mavrik/model_access.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "port/clock.h"

// Creation and termination read it separately, so it has to keep one value for a whole dump. If it
// changed to the temperature type in between, a .dmp file would have its header but not its end
// byte.
std::atomic<int> gDumpType{kDumpUserInitiated};

namespace {

constexpr char kDefaultHostName[] = "DEFAULTHostName";
constexpr char kEndLine[] = "Dump File End\n";
constexpr char kStampFormat[] = "%y%m%d-%H%M%S";
constexpr mode_t kDumpDirMode = 0744;
constexpr mode_t kDumpFileMode = 0600;
constexpr uint32_t kListDirBuffer = 256;
// A larger count is not cut to this limit: RetentionCount replaces it with 10.
constexpr uint32_t kRetentionMax = 500;
constexpr uint32_t kPreferenceLineMax = 127;
constexpr uint32_t kCnaHostMax = 250;
constexpr uint32_t kBramwickCee1 = 0xFE05;
constexpr uint32_t kBramwickCee2 = 0xFED5;
constexpr uint32_t kBoardNumberFcoeFirst = 256;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

bool HasCeeLog(uint32_t deviceId) { return deviceId == kBramwickCee1 || deviceId == kBramwickCee2; }

const DumpFileKind* KindOf(uint32_t type) {
  for (const DumpFileKind& k : kDumpFileKinds)
    if (k.type == type) return &k;
  return nullptr;
}
const char* ExtensionOf(uint32_t type) {
  const DumpFileKind* k = KindOf(type);
  return k != nullptr ? k->extension : nullptr;
}

// unique_ptr calls this only for a non-null handle, so a failed opendir does not reach closedir.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

Dir OpenListing(const char* dir) {
  ++TheDumpPurgeCounters().listings;
  return Dir(::opendir(dir));
}

/* The dump directory into a buffer of `size` bytes, empty when the query
 * leaves it untouched. */
uint32_t ReadDumpDirectory(char* dir, uint32_t size) {
  dir[0] = '\0';
  return CRM_GetDumpDirectoryA(dir, size);
}

/* The creation paths' directory: read, at most 69 characters (a longer
 * one would be cut into another path), made with 0744 when missing. */
uint32_t CreationDirectory(std::string* out, bool emptyIsError) {
  char dir[kListDirBuffer];
  if (const uint32_t st = ReadDumpDirectory(dir, sizeof dir); st != RM_STATUS_OK) return st;
  // The flag only picks the status for an empty directory. When it is false, stat and mkdir both
  // fail on the empty path below, and the result is 33 instead of 1.
  if (dir[0] == '\0' && emptyIsError) return RM_STATUS_ERROR;
  if (std::strlen(dir) > kDumpCreateDirMax) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  struct stat st{};
  // mkdir makes only the last part of the path, so a missing parent directory is a failure.
  if (::stat(dir, &st) != 0 && ::mkdir(dir, kDumpDirMode) != 0) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  *out = dir;
  return RM_STATUS_OK;
}

/* Opens `path` as a new file: a name already taken, a planted link among
 * them, fails rather than being written through. */
FILE* CreateNew(const std::string& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kDumpFileMode);
  // errno is left as open set it; Dump_CreateDumpFiles reads it to tell a taken name from other
  // failures.
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  // fdopen owns the descriptor only when it succeeds, so on failure it is closed here. The empty
  // file stays in the directory.
  if (f == nullptr) ::close(fd);
  return f;
}

/* Names a dump tries: its own second's, then the next one's. */
constexpr int kNameAttempts = 2;

/* Sleeps until the clock's next whole second. */
void WaitForTheNextSecond() {
  timespec now{};
  if (port::ReadRealtime(&now) != 0) now.tv_nsec = 0;
  // With 250,000,000 ns gone in this second it sleeps 750,000 microseconds. The division rounds
  // down, so the sleep is not too short. A clock that cannot be read gives a full second.
  port::Sleep(std::chrono::microseconds(1000000 - now.tv_nsec / 1000));
}

void CloseIfOpen(FILE** f) {
  if (f != nullptr && *f != nullptr) {
    std::fclose(*f);
    *f = nullptr;
  }
}

/* Closes one handle; false when a write or the close failed. */
bool CloseChecked(FILE* f) {
  if (f == nullptr) return true;
  // The error flag is read before fclose, since the stream is gone afterwards. It also covers
  // writes made much earlier whose results nobody checked.
  const bool written = std::ferror(f) == 0;
  return std::fclose(f) == 0 && written;
}

void PutEnd(FILE* f, const void* bytes, size_t n) {
  if (f == nullptr) return;
  // The result is not checked here: a failed write or flush sets the stream's error flag, and
  // CloseChecked reports it.
  std::fwrite(bytes, 1, n, f);
  std::fflush(f);
}

// Serials become part of file names. A slash would lead to another directory, and an underscore is
// the separator DumpNameMatches relies on, so neither is accepted.
bool SerialCharOk(unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c == '+'; }

/* A match of one listing with what the purge needs of it. */
struct Match {
  std::string name;
  time_t mtime;
  // The owner's write bit, not a test of what this process may do. Clearing it on a file keeps
  // that file from purge and deletion.
  bool writable;
};

/* The listing's matches whose status can be read (regular files only). */
std::vector<Match> ListMatches(const char* dir, std::string_view base, uint32_t type) {
  std::vector<Match> out;
  Dir d = OpenListing(dir);
  // A directory that cannot be opened looks the same to the callers as one without matches.
  if (!d) return out;
  while (const dirent* e = ::readdir(d.get())) {
    if (Tracing()) rm_printf("\n Found: FileName=%s", e->d_name);
    if (!DumpNameMatches(e->d_name, base, type)) continue;
    struct stat st{};
    ++TheDumpPurgeCounters().statusCalls;
    // The name is looked up in the directory already open. A symbolic link is reported as a link,
    // so the regular-file test drops it.
    const int rc = ::fstatat(::dirfd(d.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW);
    if (Tracing()) rm_printf("\n  Can: FileName=%s\n  status=%d", e->d_name, rc);
    if (rc != 0 || !S_ISREG(st.st_mode)) continue;
    if (Tracing()) rm_printf("\n  Match: FileName=%s", e->d_name);
    out.push_back({e->d_name, st.st_mtime, (st.st_mode & S_IWUSR) != 0});
  }
  return out;
}

/* The purge and delete directory: read into 256 bytes and probed. */
bool ListableDirectory(char (&dir)[kListDirBuffer], uint32_t* status) {
  *status = ReadDumpDirectory(dir, sizeof dir);
  if (*status != RM_STATUS_OK) return false;
  // A directory that cannot be listed gives false while the status stays RM_STATUS_OK. Deletion
  // then returns success, as there is nothing to delete.
  return Dump_IsDirentValid(dir, 1) || Dump_IsDirentValid(dir, 0);
}

/* Removal count of the purge cases: P is the smaller of M - N + 1 and W
 * once M reaches N, so at most N - 1 matches stay for the file about to
 * be made; read-only files count but are never removed. */
struct PurgeCase {
  int number;
  uint32_t count;
};
// m is all matches, w the writable ones, n the retention count. With 12 writable matches and n =
// 10 it gives 3, leaving 9 and room for the new file. With 2 writable ones among the 12, only
// those 2 can go and 10 stay.
PurgeCase PurgeCount(uint32_t m, uint32_t w, uint32_t n) {
  const uint32_t r = m - w;
  if (m < n) return {1, 0};
  if (m == n) {
    if (r == 0) return {2, 1};
    return w > 0 ? PurgeCase{3, 1} : PurgeCase{4, 0};
  }
  if (r == 0) return {5, w - n + 1};
  return w > 0 ? PurgeCase{6, std::min(m - n + 1, w)} : PurgeCase{7, 0};
}

uint32_t RetentionCount() {
  uint32_t n = 0;
  GetRmPreference("DumpFileRetentionCount", &n);
  // 500 is kept and 501 becomes 10. A negative setting wraps to a huge count and so becomes 10
  // too; 0 is accepted as it stands. A missing preference also reads 10, the value GetRmPreference
  // stores first.
  return n > kRetentionMax ? 10 : n;
}

}  // namespace

bool DumpDmpWanted(const FILE* dmp) { return dmp != nullptr && gDumpType.load() != kDumpTemperatureEvent; }

DumpPurgeCounters& TheDumpPurgeCounters() {
  static DumpPurgeCounters counters;
  return counters;
}

std::string DumpSerialOrNone(const char* serial, bool readable) {
  if (!readable || serial == nullptr || serial[0] == '\0') return kNoSerialNumber;
  // The length is bounded, so a serial without a terminator within kDumpTextMax characters is cut
  // there rather than read on.
  const std::string_view text(serial, ::strnlen(serial, kDumpTextMax));
  // One unfit character rejects the whole serial instead of being dropped: AB-12 is kept, AB 12
  // becomes kNoSerialNumber.
  for (const char c : text)
    if (!SerialCharOk(static_cast<unsigned char>(c))) return kNoSerialNumber;
  return std::string(text);
}

std::string DumpPortBase(const HBA_NAME& port) {
  char hex[2 * sizeof port.wwn + 1];
  // Each step writes two digits and a terminator, which the next step overwrites; the last
  // terminator takes the extra byte of the buffer. Bytes 0x10, 0x00, 0x0a give 10000a.
  for (size_t i = 0; i < sizeof port.wwn; ++i) std::snprintf(hex + 2 * i, 3, "%02x", port.wwn[i]);
  return hex;
}

std::string DumpFileStem(std::string_view directory, std::string_view host, std::string_view base) {
  char stamp[32] = "";
  timespec now{};
  struct tm local{};
  // Local time in whole seconds, so two dumps of one base within a second get the same stem. If
  // the clock cannot be read the stamp stays empty and the stem ends in an underscore.
  if (port::ReadRealtime(&now) == 0 && ::localtime_r(&now.tv_sec, &local) != nullptr)
    std::strftime(stamp, sizeof stamp, kStampFormat, &local);
  std::string stem(directory);
  stem.append("/").append(host).append("_").append(base).append("_").append(stamp);
  return stem;
}

bool DumpNameMatches(std::string_view name, std::string_view base, uint32_t type) {
  const char* ext = ExtensionOf(type);
  if (ext == nullptr || base.empty()) return false;
  const std::string_view extension(ext);
  const size_t at = name.find(extension);
  // The first occurrence of the extension has to be the end of the name: for .txt, a.txt matches
  // this test and a.txt.txt does not.
  if (at == std::string_view::npos || at + extension.size() != name.size()) return false;
  // The base has to stand between separators. For base 1234, host_1234_stamp.txt matches, while
  // host_51234_stamp.txt and host_12345_stamp.txt do not. Position 0 is allowed for bases that
  // begin with the host name, as the controller files' do. After a miss the search moves on by one
  // character.
  for (size_t pos = name.find(base); pos != std::string_view::npos; pos = name.find(base, pos + 1)) {
    const bool starts = pos == 0 || name[pos - 1] == '_';
    const size_t end = pos + base.size();
    if (starts && end < name.size() && name[end] == '_') return true;
  }
  return false;
}

uint32_t Dump_GetHostName(char* dst, uint32_t len) {
  // len leaves out the terminator, so dst needs len + 1 bytes. That is why callers pass
  // kDumpTextMax with a buffer one byte larger. A longer host name is cut.
  if (dst == nullptr || len > kDumpTextMax) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  struct utsname host{};
  const char* name = ::uname(&host) == 0 && host.nodename[0] != '\0' ? host.nodename : kDefaultHostName;
  std::snprintf(dst, len + 1, "%s", name);
  return RM_STATUS_OK;
}

uint32_t Dump_GetVGSerialNumber(uint32_t controllerTag, char* dst, uint32_t len) {
  if (dst == nullptr || len > kDumpTextMax) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_VG_PROPERTIES properties{};
  if (MAL_GetVGProperties(controllerTag, &properties) != RM_STATUS_OK) return RM_STATUS_ERROR;
  // The property field may be full without a terminator, so its length is bounded by the field and
  // passed to the format explicitly.
  const std::string_view serial(properties.serial_number,
                                ::strnlen(properties.serial_number, sizeof properties.serial_number));
  std::snprintf(dst, len + 1, "%.*s", static_cast<int>(serial.size()), serial.data());
  return RM_STATUS_OK;
}

uint32_t Dump_GetCNASerialNumber(HBA_NAME port, char* dst, uint32_t len) {
  // The port is first resolved to its controller's tag, so ports of one controller get the same
  // serial. A failed lookup returns its own status and leaves dst untouched.
  uint32_t asicTag = 0, portTag = 0;
  if (const uint32_t st = CvnGetCNAPortDiscoConfigTags(port, &asicTag, &portTag); st != RM_STATUS_OK) return st;
  return Dump_GetVGSerialNumber(asicTag, dst, len);
}

uint32_t Dump_CreateDumpFile(const char* path, FILE** fp) {
  if (path == nullptr || fp == nullptr) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  *fp = CreateNew(path, "w");
  return *fp != nullptr ? RM_STATUS_OK : RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
}

// The handles passed in should be null on entry. For a board without a .cee file *cee is not
// written here, yet a failed .dmp creation closes whatever it holds.
uint32_t Dump_CreateDumpFiles(const char* base, FILE** txt, FILE** dmp, FILE** cee, FILE** bin, uint32_t deviceId,
                              uint8_t noBinary) {
  if (Tracing()) rm_printf("EPT: Dump_CreateDumpFiles");
  if (base == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string dir;
  if (const uint32_t st = CreationDirectory(&dir, true); st != RM_STATUS_OK) return st;
  char host[kDumpTextMax + 1];
  if (const uint32_t st = Dump_GetHostName(host, kDumpTextMax); st != RM_STATUS_OK) return st;
  if (txt == nullptr) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  std::string stem;
  // The .txt file claims the name for the whole set, since its creation fails on an existing file.
  // Only a taken name is retried, once, with a stem rebuilt after the clock has moved on. The
  // other files get no retry.
  for (int attempt = 1;; ++attempt) {
    stem = DumpFileStem(dir, host, base);
    if ((*txt = CreateNew(stem + ".txt", "w")) != nullptr) break;
    if (errno != EEXIST || attempt == kNameAttempts) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
    WaitForTheNextSecond();
  }
  if (Tracing())
    rm_printf("\ns1=%s.txt\ns2=%s.dmp\ns3=%s.cee\ns4=%s.bin", stem.c_str(), stem.c_str(), stem.c_str(),
              stem.c_str());

  // Any later failure closes what this call opened.
  const auto fail = [&](std::initializer_list<FILE**> opened) {
    for (FILE** f : opened) CloseIfOpen(f);
    return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  };
  // Tessaly boards get a .txt and at most a .bin file; the .cee and .dmp steps below are for the
  // other boards.
  if (isTessalyBoard(deviceId) != 0) {
    if (noBinary != 0) return RM_STATUS_OK;
    if (bin == nullptr || (*bin = CreateNew(stem + ".bin", "wb")) == nullptr) return fail({txt});
    return RM_STATUS_OK;
  }
  if (HasCeeLog(deviceId) && (cee == nullptr || (*cee = CreateNew(stem + ".cee", "w")) == nullptr))
    return fail({txt});
  if (gDumpType.load() != kDumpTemperatureEvent && noBinary == 0) {
    if (dmp == nullptr || (*dmp = CreateNew(stem + ".dmp", "wb")) == nullptr) return fail({txt, cee});
    // The header has to be in place before any section adds its records to the file.
    PutEnd(*dmp, kDmpFileHeader, sizeof kDmpFileHeader);
  }
  return RM_STATUS_OK;
}

uint32_t Dump_GenerateCnaFilenameBase(const char* serial, char* out) {
  if (Tracing()) rm_printf("EPT: Dump_GenerateEfdFilename");
  if (serial == nullptr || out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string dir;
  if (const uint32_t st = CreationDirectory(&dir, false); st != RM_STATUS_OK) return st;
  if (dir.empty()) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  char host[kDumpTextMax + 1];
  if (const uint32_t st = Dump_GetHostName(host, kDumpTextMax); st != RM_STATUS_OK) return st;
  const std::string stem = DumpFileStem(dir, std::string_view(host).substr(0, kCnaHostMax), serial);
  // A stem of exactly kDumpNameBaseSize characters is refused too, because the terminator needs
  // the last byte. out has to be that large.
  if (stem.size() >= kDumpNameBaseSize) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;  // never a cut name
  std::snprintf(out, kDumpNameBaseSize, "%s", stem.c_str());
  if (Tracing()) rm_printf("\ns1=%s", out);
  return RM_STATUS_OK;
}

namespace {

/* True when none of base + each extension names an entry of the directory. */
bool NamesFree(const std::string& base, std::initializer_list<const char*> extensions) {
  struct stat entry{};
  return std::none_of(extensions.begin(), extensions.end(),
                      [&](const char* e) { return ::lstat((base + e).c_str(), &entry) == 0; });
}

}  // namespace

uint32_t DumpFreeCnaFilenameBase(const std::string& serial, std::initializer_list<const char*> extensions,
                                 std::string* base) {
  // This only looks for a free name and creates nothing. A second attempt follows in the next
  // second, when the stamp differs; after a second clash *base still holds the last name tried.
  for (int attempt = 1;; ++attempt) {
    char out[kDumpNameBaseSize] = {};
    if (const uint32_t st = Dump_GenerateCnaFilenameBase(serial.c_str(), out); st != RM_STATUS_OK) return st;
    *base = out;
    if (NamesFree(*base, extensions)) return RM_STATUS_OK;
    if (attempt == kNameAttempts) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
    WaitForTheNextSecond();
  }
}

uint32_t Dump_TerminateDumpFiles(FILE* txt, FILE* dmp, FILE* cee, uint32_t deviceId) {
  // One byte less than the array, so the text goes out without its terminating zero.
  PutEnd(txt, kEndLine, sizeof kEndLine - 1);
  if (HasCeeLog(deviceId)) PutEnd(cee, kEndLine, sizeof kEndLine - 1);
  if (DumpDmpWanted(dmp)) PutEnd(dmp, &kDmpEndByte, 1);
  // Write errors do not show in this status; they surface when Dump_CloseDumpFiles checks the same
  // streams, so termination has to come before closing.
  return RM_STATUS_OK;
}

uint32_t Dump_CloseDumpFiles(FILE* txt, FILE* dmp, FILE* cee, FILE* bin) {
  // Every handle is closed, whatever the others did; an open .dmp handle
  // is closed in a temperature dump too, rather than left open.
  bool ok = CloseChecked(txt);
  // The call stands left of &&, so an earlier failure cannot skip this close. The other order
  // would leave handles open.
  ok = CloseChecked(cee) && ok;
  ok = CloseChecked(bin) && ok;
  ok = CloseChecked(dmp) && ok;
  return ok ? RM_STATUS_OK : RM_STATUS_ERROR_DUMP_CLOSE_FAILED;
}

bool RmPreferenceValueOfLine(const char* line, uint32_t* value) {
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr) return false;
  // A value that is not a number reads 0; a negative one wraps, as an
  // unsigned count does.
  errno = 0;
  // Leading blanks are skipped and reading stops at the first character that is not a digit: a
  // line ending in ": 25 files" gives 25.
  const long long v = std::strtoll(colon + 1, nullptr, 10);
  *value = static_cast<uint32_t>(v);
  return true;
}

uint32_t GetRmPreference(const char* name, uint32_t* value) {
  if (Tracing()) rm_printf("\n\nEPT: GetRmPreference: sParamName=%s", name != nullptr ? name : "");
  // The default is stored before the file is opened, so a missing file, name or colon returns an
  // error but leaves 10 for callers that ignore the status.
  if (name == nullptr || value == nullptr) return RM_STATUS_ERROR;
  *value = 10;
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(paths::kPreferencesFile, "re"), std::fclose);
  if (!in) return RM_STATUS_ERROR;
  char line[kPreferenceLineMax + 1];
  while (std::fgets(line, sizeof line, in.get()) != nullptr) {
    // The name may stand anywhere in the line, even inside a longer name. The first such line
    // decides: if it has no colon the search ends with an error.
    if (std::strstr(line, name) == nullptr) continue;
    if (!RmPreferenceValueOfLine(line, value)) return RM_STATUS_ERROR;
    if (Tracing()) rm_printf("\n v=%d.", static_cast<int>(*value));
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

bool Dump_IsDirentValid(const char* dir, int fNormal) {
  if (Tracing()) rm_printf("\nEPT: Dump_IsDirentValid:\n pDumpDir=%s, fNormal=%d", dir ? dir : "", fNormal);
  if (dir == nullptr || fNormal == 0) return false;
  Dir d = OpenListing(dir);
  if (!d) return false;
  bool dot = false, dotdot = false;
  // Reading stops as soon as both entries are seen. A listing that ends without one of them counts
  // as invalid.
  while (!(dot && dotdot)) {
    const dirent* e = ::readdir(d.get());
    if (e == nullptr) break;
    if (Tracing()) rm_printf("\n Found: FileName=%s", e->d_name);
    dot = dot || std::strcmp(e->d_name, ".") == 0;
    dotdot = dotdot || std::strcmp(e->d_name, "..") == 0;
  }
  return dot && dotdot;
}

uint32_t Dump_PurgeDumpFilesUnix(const char* base, uint32_t type) {
  if (Tracing()) rm_printf("\nEPT: Dump_PurgeDumpFilesUnix:");
  // Each return of this function is RM_STATUS_OK, so a purge that removed nothing does not stop
  // the dump that asked for it.
  if (base == nullptr || ExtensionOf(type) == nullptr) return RM_STATUS_OK;
  const uint32_t n = RetentionCount();
  if (Tracing()) rm_printf("\n nRetentionCount=%d", static_cast<int>(n));
  char dir[kListDirBuffer];
  uint32_t status = RM_STATUS_OK;
  if (!ListableDirectory(dir, &status)) return RM_STATUS_OK;

  if (Tracing()) rm_printf("\n\n Begin Preliminary Pass:");
  std::vector<Match> matches = ListMatches(dir, base, type);
  const uint32_t m = static_cast<uint32_t>(matches.size());
  const uint32_t w = static_cast<uint32_t>(std::count_if(matches.begin(), matches.end(),
                                                          [](const Match& x) { return x.writable; }));
  PurgeCase pc = PurgeCount(m, w, n);
  // FAT files keep one match more than the others: with 10 writable matches and a retention count
  // of 10 the removal count drops from 1 to 0.
  if (type == kDumpFat && pc.count > 0) --pc.count;
  if (Tracing()) {
    rm_printf("\n nMatchCount=%d, nMatchRoCount=%d, nMatchNonRoCount=%d", static_cast<int>(m),
              static_cast<int>(m - w), static_cast<int>(w));
    rm_printf("\n nPurgeCase=%d, nPurgeCount=%d", pc.number, static_cast<int>(pc.count));
    rm_printf("\n\n Begin Purge Loop:");
  }
  // One listing serves every removal: the writable matches, oldest first
  // in whole seconds, equal times in listing order.
  std::erase_if(matches, [](const Match& x) { return !x.writable; });
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.mtime < b.mtime; });
  const std::string prefix = std::string(dir) + "/";
  // The second bound is needed for a retention count of 0: five writable matches give a removal
  // count of 6, and an empty listing gives 1.
  for (uint32_t i = 0; i < pc.count && i < matches.size(); ++i) {
    if (Tracing()) rm_printf("\n   DELETE: FileName=%s", matches[i].name.c_str());
    ::unlink((prefix + matches[i].name).c_str());  // a failure leaves the file
  }
  return RM_STATUS_OK;
}

uint32_t Dump_PurgeDumpFiles(const char* base, uint32_t deviceId) {
  Dump_PurgeDumpFilesUnix(base, kDumpTxt);
  // The .txt purge's status is dropped and that of the last purge run is returned.
  uint32_t st = Dump_PurgeDumpFilesUnix(base, kDumpDmp);
  if (HasCeeLog(deviceId))
    st = Dump_PurgeDumpFilesUnix(base, kDumpCee);
  else if (isTessalyBoard(deviceId) != 0)
    st = Dump_PurgeDumpFilesUnix(base, kDumpBin);
  return st;
}

uint32_t Dump_PurgeCnaDumpFiles(const char* serial, uint32_t mode) {
  char host[kDumpTextMax + 1];
  if (const uint32_t st = Dump_GetHostName(host, kDumpTextMax); st != RM_STATUS_OK) return st;
  if (serial == nullptr) return RM_STATUS_OK;
  // The host name is part of the base here, so controller files made on another host into a shared
  // directory are not counted or removed.
  const std::string base = std::string(host) + "_" + std::string(serial, ::strnlen(serial, kListDirBuffer));
  if (mode != 0) return Dump_PurgeDumpFilesUnix(base.c_str(), kDumpCore);
  Dump_PurgeDumpFilesUnix(base.c_str(), kDumpFat);
  Dump_PurgeDumpFilesUnix(base.c_str(), kDumpEfd);
  return Dump_PurgeDumpFilesUnix(base.c_str(), kDumpTxt);
}

uint32_t Dump_DeleteDumpFilesUnix(const char* base, uint32_t type) {
  if (Tracing()) rm_printf("\nEPT: Dump_DeleteDumpFilesUnix:%s", KindOf(type) != nullptr ? KindOf(type)->logName : "");
  if (base == nullptr) return RM_STATUS_OK;
  char dir[kListDirBuffer];
  uint32_t status = RM_STATUS_OK;
  if (!ListableDirectory(dir, &status)) return status;
  const std::string prefix = std::string(dir) + "/";
  // No retention count applies: every writable match goes. An unknown type matches no name, so
  // nothing is removed for it.
  for (const Match& x : ListMatches(dir, base, type))
    if (x.writable) ::unlink((prefix + x.name).c_str());
  return RM_STATUS_OK;
}

namespace {

bool FeatureSet(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  // A query that fails, or an answer other than 1, counts as the feature being absent.
  return AskHbaFeature(port, tag, &answer) == RM_STATUS_OK && answer == 1;
}

constexpr uint32_t kReportTypes[] = {kDumpTxt, kDumpDmp, kDumpCee, kDumpBin, kDumpCore};
constexpr uint32_t kControllerTypes[] = {kDumpFat, kDumpEfd, kDumpTxt, kDumpCore};

}  // namespace

// Adding the port name keeps adapters without a serial apart. With kNoSerialNumber alone they
// would share one base and purge each other's files.
std::string DumpSerialLessBase(const HBA_NAME& name) { return std::string(kNoSerialNumber) + "-" + DumpPortBase(name); }

std::string DumpVpdSerialBase(HBA_NAME port) {
  char serial[kDumpTextMax + 1] = {};
  const bool ok = CvnGetVpdSerialNumber(port, serial, kDumpTextMax) == RM_STATUS_OK;
  const std::string base = DumpSerialOrNone(serial, ok);
  return base == kNoSerialNumber ? DumpSerialLessBase(port) : base;
}

uint32_t DumpNicFunctions(uint32_t controller, std::vector<uint32_t>* tags) {
  tags->assign(kMalTagListSize, 0);
  uint32_t count = kMalTagListSize;
  const uint32_t st = MAL_EnumerateHbas(controller, kMalNicPhysicalHba, &count, tags->data());
  // The list starts at full size for the call to fill and is then cut to the count returned. The
  // smaller value is taken so that a larger count cannot add entries that were not filled; an
  // error leaves the list empty.
  tags->resize(st == RM_STATUS_OK ? std::min(count, kMalTagListSize) : 0);
  return st;
}

bool DumpControllerName(uint32_t controller, HBA_NAME* name) {
  std::vector<uint32_t> nics;
  if (DumpNicFunctions(controller, &nics) != RM_STATUS_OK || nics.empty()) return false;
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (MAL_GetNicPhysicalPropertiesForDiscovery(nics[0], nic.get()) != RM_STATUS_OK) return false;
  constexpr size_t kMacBytes = sizeof nic->mac;
  static constexpr uint8_t kNone[kMacBytes] = {};
  // The permanent address is preferred and the current one used only when the permanent one is all
  // zero. If both are zero there is no name.
  const bool permanent = std::memcmp(nic->permanent_mac, kNone, kMacBytes) != 0;
  const uint8_t* address = permanent ? nic->permanent_mac : nic->mac;
  if (std::memcmp(address, kNone, kMacBytes) == 0) return false;
  *name = HBA_NAME{};
  // The address fills the first bytes and the rest stay zero: 02:11:22:33:44:55 prints as
  // 021122334455 followed by zeros.
  std::memcpy(name->wwn, address, kMacBytes);
  return true;
}

std::string DumpControllerSerialText(uint32_t controller, const char* serial, bool readable) {
  std::string text = DumpSerialOrNone(serial, readable);
  HBA_NAME name{};
  // The fallback name is looked up only when the serial is unusable. If that fails too, plain
  // kNoSerialNumber is returned.
  if (text == kNoSerialNumber && DumpControllerName(controller, &name)) text = DumpSerialLessBase(name);
  return text;
}

std::string DumpPortSerialText(HBA_NAME port) {
  uint32_t controller = 0, portTag = 0;
  if (CvnGetCNAPortDiscoConfigTags(port, &controller, &portTag) != RM_STATUS_OK) return kNoSerialNumber;
  char serial[kDumpTextMax] = {};
  // One less than the buffer, because the copy adds a terminator after the given length.
  const bool read = Dump_GetVGSerialNumber(controller, serial, kDumpTextMax - 1) == RM_STATUS_OK;
  return DumpControllerSerialText(controller, serial, read);
}

uint32_t Dump_DeleteDumpFiles(HBA_NAME port) {
  const bool converged = FeatureSet(port, FEATURE_TAG_IS_MW);
  const bool tessalyCna = FeatureSet(port, FEATURE_TAG_IS_TESSALY_CNA);
  const int32_t board = CvnGetBoardNumber(&port);
  std::string controllerBase;
  std::string reportBase;
  // Such a port has two sets of files: controller dumps named by host and serial, and reports
  // named by the port. Both bases are needed to find them all.
  if (converged && !tessalyCna) {
    char host[kDumpTextMax + 1];
    if (const uint32_t st = Dump_GetHostName(host, kDumpTextMax); st != RM_STATUS_OK) return st;
    controllerBase = std::string(host) + "_" + DumpPortSerialText(port);
    reportBase = DumpPortBase(port);
  } else if (tessalyCna || (board >= 0 && isTessalyFC(static_cast<uint32_t>(board)) != 0)) {
    HBA_NAME named = port;
    HBA_NAME fcoe{};
    // The name has to be the one the dump used, which for boards from 256 on is the FCoE port's.
    // If that lookup fails, the given port's own name is used instead.
    if (tessalyCna && board >= static_cast<int32_t>(kBoardNumberFcoeFirst) &&
        CvnGetFcoeWwpn(port, &fcoe) == RM_STATUS_OK)
      named = fcoe;
    reportBase = DumpVpdSerialBase(named);
  } else {
    reportBase = DumpPortBase(port);
  }
  uint32_t st = RM_STATUS_OK;
  // Each deletion overwrites the status, so an error does not stop the others and the last one's
  // status is returned.
  for (const uint32_t type : kReportTypes) st = Dump_DeleteDumpFilesUnix(reportBase.c_str(), type);
  if (!controllerBase.empty())
    for (const uint32_t type : kControllerTypes) st = Dump_DeleteDumpFilesUnix(controllerBase.c_str(), type);
  return st;
}

namespace {

/* CRM_DeleteDumpFiles reaches this file's deletion through the
 * periphery's table: the table in use with the deletion put in. */
PeripheryNeighbours WithDeletion() {
  // Starts from a copy of the table in use, so the entries other than the deletion stay as they
  // were.
  PeripheryNeighbours table = ThePeripheryNeighbours().Get();
  table.delete_dump_files = Dump_DeleteDumpFiles;
  return table;
}
const PeripheryNeighbours kWithDeletion = WithDeletion();
// The constant exists so that registration runs during static initialisation. It has to follow
// kWithDeletion, since objects in one file are initialised in order of definition and the table
// must be built before its address is passed on.
const bool kDeletionRegistered = (ThePeripheryNeighbours().Register(&kWithDeletion), true);

}  // namespace
