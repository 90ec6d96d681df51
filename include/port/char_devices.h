/*
 * The converged adapter's character devices, as the management library
 * opens them: a platform interface, served on a real host by the host's own
 * open(2), ioctl(2) and close(2) on the drivers' devices
 * ("/vmfs/devices/char/vmkdriver/vg2iscsi_" N and ".../vg_esx_nic"), and
 * here by the simulated platform (sim/cna), which registers its devices
 * with their fault injection behind them. Every open, ioctl and close the
 * back end's OS layer makes goes through the table registered here;
 * without a registration the host's own calls serve.
 *
 * Contract of a table of devices:
 *   open(path, flags)     a descriptor >= 0, or -1 with errno set (ENOENT
 *                         when no such device exists). `flags` are open(2)
 *                         flags; the back end passes O_RDWR | O_CLOEXEC.
 *   ioctl(fd, request, argument, length)
 *                         runs one request of the device's driver:
 *                         `argument` points at `length` bytes that the
 *                         driver reads and answers in place. Returns the
 *                         request's result (>= 0), or -1 with errno set
 *                         (EIO when the driver's command timed out, EBADF
 *                         for a descriptor it does not know, EINVAL for a
 *                         request or length it does not take). A host
 *                         ioctl(2) ignores `length`; the driver knows its
 *                         records' sizes.
 *   close(fd)             0, or -1 with errno set.
 * The functions may be called from several threads at once; the table
 * outlives its registration.
 */
#ifndef PORT_CHAR_DEVICES_H
#define PORT_CHAR_DEVICES_H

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
