#include "backend/linux/line_file.h"

#include "base/safe_file.h"
#include "backend/linux/backend_linux.h"

VoriWritersLock::VoriWritersLock(std::mutex& writers, const char* lock_path) : guard_(writers) {
  lock_ = VORI_file_open(lock_path, "a");
  if (lock_ != nullptr && vori_lock_file(lock_) != 0) {
    VORI_file_close(lock_);
    lock_ = nullptr;
  }
}

VoriWritersLock::~VoriWritersLock() {
  if (lock_ == nullptr) return;
  static_cast<void>(vori_unlock_file(lock_));
  VORI_file_close(lock_);
}

bool VoriWritersLock::Release() {
  if (lock_ == nullptr) return false;
  const bool ok = vori_unlock_file(lock_) == 0;
  VORI_file_close(lock_);
  lock_ = nullptr;
  return ok;
}

bool vori_replace_lines(const char* path, mode_t mode, const std::vector<std::string>& lines) {
  return safe_file::Rewrite(path, mode, [&lines](std::FILE* out) {
    for (const std::string& line : lines)
      if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF) return false;
    return true;
  });
}
