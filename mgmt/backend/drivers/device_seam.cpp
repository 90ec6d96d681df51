/* The character-device seam: the host's own calls, or a registered table. */
#include "port/char_devices.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace {

// Routes character-device open, ioctl and close to the host's system calls or to a registered
// table, chosen afresh at each vori_devices lookup.
int HostOpen(const char* path, int flags) { return ::open(path, flags); }

int HostIoctl(int fd, unsigned long request, void* argument, std::size_t /*length*/) {
  return ::ioctl(fd, request, argument);
}

int HostClose(int fd) { return ::close(fd); }

constexpr vori_device_ops kHostDevices = {HostOpen, HostIoctl, HostClose};

std::atomic<const vori_device_ops*> registered{nullptr};

}  // namespace

// Only the pointer is kept, so the table must outlive its use; null brings the host calls back.
void vori_set_device_ops(const vori_device_ops* ops) { registered.store(ops); }

const vori_device_ops& vori_devices() {
  const vori_device_ops* ops = registered.load();
  return ops != nullptr ? *ops : kHostDevices;
}
