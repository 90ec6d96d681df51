/*
 * The list of managed hosts, "hbahosts.lst" in the install directory: one
 * host a line, changed only under the named lock "hbahost_lock".
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/lock_files.h"
#include "base/safe_file.h"
#include "fc/periphery/host_addresses.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr char kHostListName[] = "hbahosts.lst";
constexpr char kHostLockName[] = "hbahost_lock";
// The list names the hosts this one manages: root's alone.
constexpr mode_t kHostListMode = 0600;
// Pieces of a line the list's readers take at once.
constexpr int kLinePiece = 1024;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

std::string HostListPath() {
  char directory[64] = {};
  GetAppInstallDirA(directory);
  return std::string(directory) + kHostListName;
}

/* The exclusive lock "hbahost_lock", held while the object lives. */
class HostListLock : public lock_files::NamedLock {
 public:
  HostListLock() : NamedLock(kHostLockName) {}
};

/* One line of the list as read, and what it parses to. */
struct ListLine {
  std::string text;
  bool entry = false;
  std::string host;
  std::string name;
};

/* Every line piece of the list; false when it cannot be opened. */
bool ReadList(const std::string& path, std::vector<ListLine>& lines) {
  File in(std::fopen(path.c_str(), "re"));
  if (!in) return false;
  char piece[kLinePiece];
  while (std::fgets(piece, sizeof piece, in.get()) != nullptr) {
    ListLine line;
    line.text = piece;
    char* name = nullptr;
    char* host = nullptr;
    uint32_t port = 0;
    line.entry = CRM_ParseHostFileEntry(piece, &name, &host, &port) == RM_STATUS_OK;
    if (line.entry) {
      line.host = host;
      line.name = name;
    }
    lines.push_back(std::move(line));
  }
  return std::ferror(in.get()) == 0;
}

/* A host name that stays one word of one line. */
bool IsHostName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    if (u <= ' ' || u == 0x7f) return false;
  }
  return true;
}

std::string EntryLine(const std::string& address, const char* name) {
  char line[kLinePiece];
  std::snprintf(line, sizeof line, "%-48s# %s\n", address.c_str(), name);
  return line;
}

bool WriteAll(FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

/* Writes the list anew: the entries `keep` takes, then `added` (when not
 * empty), renamed over the list at once. */
template <class Keep>
bool RewriteList(const std::string& path, const std::vector<ListLine>& lines, Keep keep, const std::string& added) {
  return safe_file::Rewrite(path.c_str(), kHostListMode, [&](FILE* out) {
    bool ended = true;
    for (const ListLine& line : lines) {
      if (!line.entry || !keep(line)) continue;
      if (!WriteAll(out, line.text)) return false;
      ended = line.text.back() == '\n';
    }
    if (added.empty()) return true;
    return (ended || WriteAll(out, "\n")) && WriteAll(out, added);
  });
}

/* Appends `added` to the list, creating it (owner-only) when missing and
 * never through a planted link. */
bool AppendToList(const std::string& path, const std::string& added) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kHostListMode);
  if (fd < 0) return false;
  const bool written = ::write(fd, added.data(), added.size()) == static_cast<ssize_t>(added.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

uint32_t CRM_AddOrReplaceHostInHostFile(_RM_IP_INFO address, const char* hostName) {
  // A name with a blank or a control character would not read back as
  // one name, and a line feed would add lines of its own.
  if (!IsHostName(hostName)) return RM_STATUS_ERROR;
  const std::string text = AddressText(address);
  const std::string path = HostListPath();
  const HostListLock lock;
  if (!lock.Held()) return RM_STATUS_ERROR;

  std::vector<ListLine> lines;
  const bool listed = ReadList(path, lines);
  if (!listed && !lines.empty()) return RM_STATUS_ERROR;  // a read error part way
  unsigned exact = 0;
  bool conflict = false;
  for (const ListLine& line : lines) {
    if (!line.entry) continue;
    const bool sameName = line.name == hostName;
    const bool sameHost = line.host == text;
    if (sameName && sameHost) ++exact;
    if (sameName != sameHost) conflict = true;
  }
  const std::string added = EntryLine(text, hostName);
  if (conflict || exact >= 2) {
    const auto keep = [&](const ListLine& l) { return l.name != hostName && l.host != text; };
    return RewriteList(path, lines, keep, added) ? RM_STATUS_OK : RM_STATUS_ERROR;
  }
  if (exact == 1) return RM_STATUS_OK;
  const bool unended = !lines.empty() && lines.back().text.back() != '\n';
  return AppendToList(path, unended ? "\n" + added : added) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t CRM_RemoveHostInHostFile(_RM_IP_INFO address, const char* hostName) {
  if (hostName == nullptr) return RM_STATUS_ERROR;
  const std::string text = AddressText(address);
  const std::string path = HostListPath();
  const HostListLock lock;
  if (!lock.Held()) return RM_STATUS_ERROR;
  std::vector<ListLine> lines;
  if (!ReadList(path, lines)) return lines.empty() ? RM_STATUS_OK : RM_STATUS_ERROR;
  const auto keep = [&](const ListLine& l) { return l.name != hostName && l.host != text; };
  return RewriteList(path, lines, keep, "") ? RM_STATUS_OK : RM_STATUS_ERROR;
}
