/* Files and directories a test makes in the sandbox, removed before it
 * starts and again when it ends, so that the next test of the process
 * finds the sandbox as it was. */
#ifndef TESTS_SUPPORT_SCOPED_PATHS_H
#define TESTS_SUPPORT_SCOPED_PATHS_H

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

class ScopedPaths {
 public:
  ScopedPaths(std::initializer_list<std::string> paths) : paths_(paths) { RemoveAll(); }
  ~ScopedPaths() { RemoveAll(); }
  ScopedPaths(const ScopedPaths&) = delete;
  ScopedPaths& operator=(const ScopedPaths&) = delete;

 private:
  void RemoveAll() const {
    for (const std::string& p : paths_) {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  }
  std::vector<std::string> paths_;
};

}  // namespace testing_support

#endif
