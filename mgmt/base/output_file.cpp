/* Files written for the user: made once, exclusively and owner-only, and
 * written through their own descriptor. */
#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "port/shared_files.h"

void vori_remove_owned_file(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  struct stat st {};
  if (::lstat(path, &st) != 0 || !port::IsOwnedFile(st)) return;
  ::unlink(path);
}

VoriOutputFile::VoriOutputFile(VoriOutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), size_(other.size_) {}

VoriOutputFile& VoriOutputFile::operator=(VoriOutputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    size_ = other.size_;
  }
  return *this;
}

VoriOutputFile::~VoriOutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

VoriOutputFile VoriOutputFile::Create(const char* path) {
  VoriOutputFile file;
  if (path == nullptr || path[0] == '\0') {
    file.error_ = ENOENT;
    return file;
  }
  vori_remove_owned_file(path);
  const int fd = port::OpenOwnedFile(path, O_WRONLY | O_EXCL, VORI_OUTPUT_FILE_MODE);
  if (fd < 0) {
    file.error_ = errno;
    return file;
  }
  return VoriOutputFile(fd);
}

bool VoriOutputFile::Write(const void* data, std::size_t n) {
  if (!WriteAt(size_, data, n)) return false;
  size_ += n;
  return true;
}

bool VoriOutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  /* A 32-bit build without large-file offsets stops at 2 GB. */
  constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (offset > kMaxOffset || n > kMaxOffset - offset) {
    error_ = EFBIG;
    return false;
  }
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error_ = w < 0 ? errno : EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<std::uint64_t>(w);
  }
  return true;
}
