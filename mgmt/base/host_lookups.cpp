/* The daemons' process ids from /proc and the host's distribution name. */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/host_lookups.h"
#include "base/log.h"
#include "base/log_line.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr char kProcDir[] = "/proc";
constexpr char kRedhatRelease[] = "/etc/redhat-release";
constexpr char kSuseRelease[] = "/etc/SuSE-release";
constexpr size_t kMaxDistributionText = 9;

std::atomic<const char*> gProcessTable{nullptr};

const char* ProcessTable() {
  const char* dir = gProcessTable.load();
  return dir != nullptr ? dir : kProcDir;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

/* The stat text of process entry `entry`; false when it cannot be read
 * (errno says why). */
bool ReadStat(const char* entry, std::string* text, std::string* path) {
  *path = std::string(ProcessTable()) + "/" + entry + "/stat";
  FILE* f = std::fopen(path->c_str(), "r");
  if (f == nullptr) return false;
  char buffer[512];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  text->assign(buffer, n);
  return true;
}

/* True when the process entry `entry` belongs to this process's effective
 * user. */
bool OwnEntry(const char* entry) {
  struct stat st{};
  const std::string path = std::string(ProcessTable()) + "/" + entry;
  return ::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

/* Process id of the process called `daemon` whose parent is process 1 (and
 * whose entry is this effective user's, when `ownOnly`). */
uint32_t FindDaemon(const char* daemon, const char* caller, bool ownOnly) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(ProcessTable()));
  if (!dir) return 0;
  while (const dirent* e = readdir(dir.get())) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    std::string text, path;
    if (!ReadStat(e->d_name, &text, &path)) {
      if (errno != ENOENT && errno != ESRCH)
        LogLine(LogFp, "%s: ERROR: fopen of %s errno = %d", caller, path.c_str(), errno);
      continue;
    }
    int pid = 0, parent = 0;
    char command[256];
    if (ParseProcStat(text.c_str(), &pid, command, sizeof command, &parent) && std::strcmp(command, daemon) == 0 &&
        parent == 1 && (!ownOnly || OwnEntry(e->d_name)))
      return static_cast<uint32_t>(pid);
  }
  return 0;
}

std::vector<std::string> Split(const std::string& line, const char* separators, bool merge) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = line.find_first_of(separators, start);
    const std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!merge || !field.empty()) fields.push_back(field);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string RedhatText(const char* text) {
  if (std::strstr(text, "XenServer") != nullptr) return "XenSrv";
  std::string major, minor;
  for (const auto& line : Lines(text)) {
    const auto fields = Split(line, " ", false);
    if (fields.size() < 7) continue;
    const std::string& version = fields[6];
    const size_t dot = version.find('.');
    major += version.substr(0, dot);
    if (dot != std::string::npos) minor += version.substr(dot + 1, version.find('.', dot + 1) - dot - 1);
  }
  return "RH" + major + "." + minor;
}

std::string SuseText(const char* text) {
  std::string version, patch;
  for (const auto& line : Lines(text)) {
    const auto fields = Split(line, " \t", true);
    if (fields.size() < 3) continue;
    if (line.find("VERSION") != std::string::npos) version += fields[2];
    if (line.find("PATCHLEVEL") != std::string::npos) patch += fields[2];
  }
  return "SL" + version + "." + patch;
}

/* The whole file, or false when it cannot be read. */
bool ReadFile(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

bool ParseProcStat(const char* text, int* pid, char* command, size_t size, int* parentPid) {
  if (text == nullptr || size == 0) return false;
  /* The command name may hold blanks and parentheses: it ends at the last ")". */
  const char* open = std::strchr(text, '(');
  const char* close = std::strrchr(text, ')');
  if (open == nullptr || close == nullptr || close < open) return false;
  if (std::sscanf(text, "%d", pid) != 1) return false;
  const size_t length = std::min(static_cast<size_t>(close - open - 1), size - 1);
  std::memcpy(command, open + 1, length);
  command[length] = '\0';
  char state = 0;
  return std::sscanf(close + 1, " %c %d", &state, parentPid) == 2;
}

uint32_t GetVoriPid() {
  const uint32_t pid = FindDaemon("vori2d", "GetVoriPid", false);
  if (pid != 0) {
    LogLineIf(kLogErrorDetail, "GetVoriPid succeeded. VoriPid=%u", pid);
    return pid;
  }
  LogLineIf(kLogErrorDetail, "GetVoriPid: ERROR: No %s process found!", "vori2d");
  return 0;
}

uint32_t GetRmServerPid() {
  const uint32_t pid = FindDaemon("cvnhbamgrd", "GetRmServerPid", true);
  if (pid == 0) LogLine(LogFp, "GetRmServerPid: ERROR: No %s parent process found!", "cvnhbamgrd");
  return pid;
}

void SetProcessTableDir(const char* dir) { gProcessTable.store(dir); }

std::string DistributionText(const char* redhatRelease, const char* suseRelease) {
  if (redhatRelease != nullptr) return RedhatText(redhatRelease);
  if (suseRelease != nullptr) return SuseText(suseRelease);
  return {};
}

int32_t GetLinuxDistribution(char* name) {
  if (name == nullptr) return RM_STATUS_ERROR;
  std::string redhat, suse, text;
  if (ReadFile(kRedhatRelease, &redhat))
    text = DistributionText(redhat.c_str(), nullptr);
  else if (access(kRedhatRelease, F_OK) != 0 && ReadFile(kSuseRelease, &suse))
    text = DistributionText(nullptr, suse.c_str());
  if (text.empty()) {
    name[0] = '\0';
    return RM_STATUS_ERROR;
  }
  if (text.size() <= kMaxDistributionText) std::memcpy(name, text.c_str(), text.size() + 1);
  return RM_STATUS_OK;
}
