/*
 * The clean-up of the dump directory: the ".part" files that a core dump
 * cut short by the end of its process leaves behind.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "base/log.h"
#include "diag/dumps/converged_dumps.h"
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_steps.h"
#include "mavrik/dumps.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr char kPartExtension[] = ".part";
constexpr size_t kPathSize = 256;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

bool DumpNameIsPartFile(std::string_view name) {
  const size_t at = name.find(kPartExtension);
  return at != std::string_view::npos && at + sizeof kPartExtension - 1 == name.size();
}

uint32_t Dump_CleanupDumpDirUnix() {
  if (DumpTraceOn()) rm_fprintf(LogFp, "\nEPT: Dump_CleanupDumpDirUnix:");
  char dir[kPathSize] = {};
  CRM_GetDumpDirectoryA(dir, sizeof dir);
  dir[sizeof dir - 1] = '\0';
  if (dir[0] == '\0') return RM_STATUS_OK;
  if (!Dump_IsDirentValid(dir, 1) && !Dump_IsDirentValid(dir, 0)) return RM_STATUS_OK;
  std::unique_ptr<DIR, DirCloser> listing(::opendir(dir));
  if (!listing) return RM_STATUS_OK;
  while (const dirent* e = ::readdir(listing.get())) {
    if (!DumpNameIsPartFile(e->d_name)) continue;
    const std::string path = std::string(dir) + "/" + e->d_name;
    if (path.size() >= kPathSize) continue;  // a cut path would name another file
    if (DumpTraceOn()) rm_fprintf(LogFp, "\n Dump_CleanupDumpDirUnix: Found: %s", path.c_str());
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
      if (DumpTraceOn())
        rm_fprintf(LogFp, "\n Dump_CleanupDumpDirUnix: stat(%s): status = -1, errno=%d", path.c_str(), errno);
      continue;
    }
    if ((st.st_mode & S_IWUSR) != 0) {
      if (DumpTraceOn()) rm_fprintf(LogFp, "\n Dump_CleanupDumpDirUnix: Deleting: %s", path.c_str());
      ::unlink(path.c_str());  // a failure leaves the file
    } else if (DumpTraceOn()) {
      rm_fprintf(LogFp, "\n Dump_CleanupDumpDirUnix: Skipping read-only file: %s", path.c_str());
    }
  }
  return RM_STATUS_OK;
}

uint32_t Dump_CleanupDumpDir(void) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return Dump_CleanupDumpDirUnix();
}
