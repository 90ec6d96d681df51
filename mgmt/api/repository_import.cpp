/* Copying a file into the repository directory. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/config_repository.h"
#include "base/log.h"
#include "mavrik/library_information.h"
#include "mavrik/repository.h"
#include "mavrik/status.h"
#include "port/shared_files.h"

namespace {

/* The copy keeps other users out; the directory is made as the repository
 * start-up makes it, owner-only. */
constexpr mode_t kImportedFileMode = 0660;
constexpr mode_t kRepositoryDirMode = 0700;

/* Closes a descriptor when it goes. */
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  /* Closes it now: false when the close reports an error (a lost write). */
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool ReadAll(int fd, std::vector<char>& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break; /* shorter than fstat said: keep what was read */
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return true;
}

bool WriteAll(int fd, const std::vector<char>& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

extern "C" {

uint32_t RM_ImportHBAFileUNIX(const char* path) {
  if (path == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (IsReadOnlyFS()) return RM_STATUS_OK;
  char target[kPathBufferSize] = {};
  GenerateRepositoryNameUNIX(path, target);
  if (target[0] == '\0') return RM_STATUS_ERROR;
  if (std::strcmp(target, path) == 0) return RM_STATUS_OK;

  Descriptor source(::open(path, O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return RM_STATUS_ERROR;
  struct stat st {};
  if (::fstat(source.get(), &st) != 0) {
    rm_printf("RM_ImportHBAFileUNIX: error calling fstat");
    return RM_STATUS_ERROR;
  }
  std::vector<char> data;
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::exception&) {
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  if (!ReadAll(source.get(), data)) return RM_STATUS_ERROR;

  std::string directory = clientRepository;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (!port::MakePrivateDirectory(directory.c_str(), kRepositoryDirMode)) {
    rm_printf("RM_ImportHBAFileUNIX: error creating client repo");
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  /* Opened without following a planted link, and truncated only once it is
   * known to be the library's own file. */
  Descriptor copy(port::OpenOwnedFile(target, O_WRONLY, kImportedFileMode));
  if (copy.get() < 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  if (::fchmod(copy.get(), kImportedFileMode) != 0 || ::ftruncate(copy.get(), 0) != 0 ||
      !WriteAll(copy.get(), data) || !copy.Close())
    return RM_STATUS_ERROR;
  return RM_STATUS_OK;
}

uint32_t RM_ImportHBAFileA(const char* path) { return RM_ImportHBAFileUNIX(path); }

uint32_t RM_ImportHBAFileW(const wchar_t*) { return RM_STATUS_OK; }

}  // extern "C"
