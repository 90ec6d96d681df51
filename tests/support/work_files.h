/* The work files of the library's whole-file rewrites, and a way to make
 * every rewrite fail, for the tests of what a failed rewrite leaves. */
#ifndef TESTS_SUPPORT_WORK_FILES_H
#define TESTS_SUPPORT_WORK_FILES_H

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

/* The work files beside `path`: the entries of its directory named
 * `path`'s name followed by ".%". */
inline std::vector<std::string> WorkFilesOf(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".%";
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(target.parent_path(), ec))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().string());
  return out;
}

/* While it lives, no regular file of the process can grow (a file size
 * limit of 0, SIGXFSZ ignored, so a write fails with EFBIG): every rewrite
 * fails after making its work file. The limit and the signal's handler are
 * restored after. */
class ScopedWritesFail {
 public:
  ScopedWritesFail() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~ScopedWritesFail() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  ScopedWritesFail(const ScopedWritesFail&) = delete;
  ScopedWritesFail& operator=(const ScopedWritesFail&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

/* While it lives, directory `dir` is a read-only mount of itself (inside
 * the sandbox's own mount namespace): no file can be made in it, so a
 * rewrite of a file there fails before its work file exists. ok() tells
 * whether the mount was made. */
class ScopedReadOnlyDirectory {
 public:
  explicit ScopedReadOnlyDirectory(std::string dir) : dir_(std::move(dir)) {
    if (::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    ok_ = ::mount(nullptr, dir_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ScopedReadOnlyDirectory() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  ScopedReadOnlyDirectory(const ScopedReadOnlyDirectory&) = delete;
  ScopedReadOnlyDirectory& operator=(const ScopedReadOnlyDirectory&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  bool ok_ = false;
};

}  // namespace testing_support

#endif
