/*
 * The seam between the back end and the converged adapter's character
 * devices ("/vmfs/devices/char/vmkdriver/vg2iscsi_" N and
 * ".../vg_esx_nic", driver_ids.h). Every open, ioctl and close of those
 * devices goes through the table registered here; without a registration
 * the host's own open(2), ioctl(2) and close(2) serve.
 *
 * What an implementation provides:
 *   open(path, flags)     a descriptor >= 0, or -1 with errno set (ENOENT
 *                         when no such device exists). `flags` are open(2)
 *                         flags; the back end passes O_RDWR | O_CLOEXEC.
 *   ioctl(fd, request, argument, length)
 *                         runs one request (driver_ids.h) on the device:
 *                         `argument` points at `length` bytes that the
 *                         driver reads and answers in place. Returns the
 *                         request's result (>= 0), or -1 with errno set
 *                         (EIO when the driver's command timed out, EBADF
 *                         for a descriptor it does not know, EINVAL for a
 *                         request or length it does not take). A host
 *                         ioctl(2) ignores `length`; the driver knows its
 *                         records' sizes.
 *   close(fd)             0, or -1 with errno set.
 * The functions may be called from several threads at once.
 */
#ifndef VG_VORI_BACKEND_LINUX_DEVICE_SEAM_H
#define VG_VORI_BACKEND_LINUX_DEVICE_SEAM_H

#include <cstddef>

struct vori_device_ops {
  int (*open)(const char* path, int flags);
  int (*ioctl)(int fd, unsigned long request, void* argument, std::size_t length);
  int (*close)(int fd);
};

/* Makes `ops` the devices of the process; nullptr restores the host's own.
 * The table must outlive its registration. */
void vori_set_device_ops(const vori_device_ops* ops);

/* The registered devices, or the host's own. */
const vori_device_ops& vori_devices();

#endif
