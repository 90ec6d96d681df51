#include "fc/features/feature_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "port/clock.h"
#include "port/shared_files.h"

namespace {

constexpr mode_t kLogMode = 0600;
constexpr std::size_t kHeaderRule = 51;
constexpr std::size_t kCommentRule = 53;

/* Opens the log for writing, emptied: created owner-only when missing; an
 * existing file is accepted only as the library would have made it, is
 * emptied after that test and made owner-only. */
std::FILE* OpenLog(const char* path) {
  if (path == nullptr) return nullptr;
  const int fd = port::OpenOwnedFile(path, O_WRONLY, kLogMode);
  if (fd < 0) return nullptr;
  if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, kLogMode) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

HBAFeatureLogFile::HBAFeatureLogFile(const char* path) : m_File(OpenLog(path)) { m_bValid = m_File != nullptr; }

HBAFeatureLogFile::HBAFeatureLogFile(const std::string& path) : HBAFeatureLogFile(path.c_str()) {}

HBAFeatureLogFile::~HBAFeatureLogFile() = default;

void HBAFeatureLogFile::Write(const std::string& text) {
  std::lock_guard<std::mutex> hold(m_Lock);
  if (!m_File) return;
  std::fwrite(text.data(), 1, text.size(), m_File.get());
  std::fflush(m_File.get());
}

void HBAFeatureLogFile::writeHeader(const std::string& title) {
  const std::string rule(kHeaderRule, '~');
  Write(rule + "\n " + title + " \n Run date: " + todayDate() + "\n" + rule + "\n");
}

void HBAFeatureLogFile::entry(const std::string& line) { Write(line + "\n"); }

void HBAFeatureLogFile::comment(const std::string& line) {
  const std::string rule(kCommentRule, '*');
  Write(rule + "\n*" + line + rule + "\n");
}

std::string HBAFeatureLogFile::todayDate() {
  const std::time_t now = port::Now();
  char text[64] = {};
  return ::ctime_r(&now, text) != nullptr ? text : "\n";
}
