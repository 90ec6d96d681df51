/* Mode 0644 for host files the back end wrote. */
#include "backend/linux/file_permissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "port/shared_files.h"
#include "vori/core/debug.h"

namespace {

constexpr mode_t kSharedFileMode = 0644;

}  // namespace

void VORI_change_permissions_file(const char* file_name) {
  if (file_name == nullptr) return;
  /* Never through a link, and without waiting on a FIFO planted there. */
  const int fd = ::open(file_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Failed change the permissions for %s file\n", file_name);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !port::IsOwnedFile(st) || ::fchmod(fd, kSharedFileMode) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Failed change the permissions for %s file\n", file_name);
  ::close(fd);
}
