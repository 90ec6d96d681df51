/* The simulated drivers' character devices: one per iSCSI function
 * ("vg2iscsi_" and its number in the iSCSI driver's order) and one for every
 * NIC function ("vg_esx_nic"), behind the back end's device seam. */
#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "cna_sim.h"
#include "port/char_devices.h"
#include "driver_names.h"

namespace sim::cna {
namespace {

/* enumerate_chip (89 bytes): chip count, then 8 entries of 11 bytes {bus,
 * device, PF count, 8 PF numbers}. */
constexpr std::size_t kChipsSize = 89;
constexpr std::size_t kChipEntry = 1;
constexpr std::size_t kChipEntrySize = 11;
constexpr std::size_t kMaxChips = 8;
constexpr std::size_t kMaxChipPfs = 8;

/* vg_char_info (980 bytes): bus, device, PF number, a pad byte, then the
 * driver info: MaxBps u32 at 4, VLAN priority at 8, link-down reason at 9,
 * MTU u16 at 12, the VF table at 16 (count, 3 pad bytes, 60 entries of 16
 * bytes {mac[6], vlan u16, qos u16, link status u8, pad, vf id u32}). */
constexpr std::size_t kCharInfoSize = 980;
constexpr std::size_t kCharInfoMaxBps = 4;
constexpr std::size_t kCharInfoMtu = 12;
constexpr std::size_t kCharInfoVfCount = 16;
constexpr std::size_t kCharInfoVfs = 20;
constexpr std::size_t kCharInfoVfSize = 16;
constexpr std::size_t kCharInfoMaxVfs = 60;

/* tessaly_read_cfg (packed): bus, device, PF number, offset u32 at 3, data
 * length u32 at 7, the receiving buffer's address at 11. */
constexpr std::size_t kReadCfgOffset = 3;
constexpr std::size_t kReadCfgLength = 7;
constexpr std::size_t kReadCfgBuffer = 11;
constexpr std::size_t kReadCfgSize = kReadCfgBuffer + sizeof(void*);

constexpr std::size_t kVmhbaNameSize = 32;

int SeamOpen(const char* path, int flags) { return TheSimulator().DeviceOpen(path, flags); }
int SeamIoctl(int fd, unsigned long request, void* argument, std::size_t length) {
  return TheSimulator().DeviceIoctl(fd, request, argument, length);
}
int SeamClose(int fd) { return TheSimulator().DeviceClose(fd); }

constexpr vori_device_ops kDeviceOps = {SeamOpen, SeamIoctl, SeamClose};

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

const vori_device_ops& Simulator::DeviceOps() { return kDeviceOps; }

int Simulator::DeviceOpen(const char* path, int flags) {
  std::lock_guard lock(mu_);
  if (path == nullptr) return Fail(EFAULT);
  if ((flags & O_ACCMODE) != O_RDWR) return Fail(EACCES);
  const std::string_view p(path);
  OpenDevice device{Route::kNicDevice, {}};
  if (p == VORI_NIC_DEVICE) {
    if (!drivers_.nic_loaded || !drivers_.nic_device) return Fail(ENOENT);
  } else if (p.starts_with(VORI_ISCSI_DEVICE_PREFIX)) {
    const std::string_view digits = p.substr(std::strlen(VORI_ISCSI_DEVICE_PREFIX));
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return Fail(ENOENT);
    const std::vector<Function*> order = DriverOrder(Kind::kIscsi);
    if (!drivers_.iscsi_loaded || !drivers_.iscsi_device || n >= order.size() || !order[n]->has_device)
      return Fail(ENOENT);
    device = OpenDevice{Route::kIscsiDevice, order[n]->PciName()};
  } else {
    return Fail(ENOENT);
  }
  const int fd = next_fd_++;
  open_devices_.emplace(fd, std::move(device));
  return fd;
}

int Simulator::DeviceClose(int fd) {
  std::lock_guard lock(mu_);
  return open_devices_.erase(fd) == 0 ? Fail(EBADF) : 0;
}

int Simulator::DeviceIoctl(int fd, unsigned long request, void* argument, std::size_t length) {
  std::lock_guard lock(mu_);
  auto it = open_devices_.find(fd);
  if (it == open_devices_.end()) return Fail(EBADF);
  if (argument == nullptr) return Fail(EFAULT);
  const OpenDevice device = it->second;
  std::span<std::uint8_t> arg(static_cast<std::uint8_t*>(argument), length);
  JournalEntry entry;
  if (journaling_) {
    entry.route = device.route;
    entry.function = device.function;
    entry.request = request;
    entry.sent.assign(arg.begin(), arg.end());
  }
  const int rc = Rewritten(device.route, request, {}, arg, DeviceRequest(device, request, arg));
  if (journaling_) {
    entry.answered.assign(arg.begin(), arg.end());
    entry.result = rc;
    entry.error = rc < 0 ? errno : 0;
    const int saved = errno;
    Record(std::move(entry));
    errno = saved;
  }
  return rc;
}

int Simulator::DeviceRequest(const OpenDevice& device, unsigned long request, std::span<std::uint8_t> arg) {
  Arrival arrival{device.route, request, std::nullopt, std::nullopt, std::nullopt};
  Adapter* adapter = nullptr;
  if (device.route == Route::kIscsiDevice && FindByPciName(Kind::kIscsi, device.function, &adapter) != nullptr) {
    arrival.adapter = adapter->instance;
    if (request == VG_IOCTL_MAILBOX && arg.size() >= kMailboxHeaderSize) {
      arrival.opcode = arg[0];
      arrival.subsystem = arg[1];
    }
  }
  ApplyFunctionFaults(arrival);
  const std::optional<Fault> fault = TakeFault(arrival);
  if (fault && fault->kind == Fault::Kind::kIoctlErrno) return Fail(static_cast<int>(fault->value));
  if (device.route == Route::kNicDevice) return NicDeviceRequest(request, arg);

  Function* function = FindByPciName(Kind::kIscsi, device.function, nullptr);
  if (function == nullptr) return Fail(ENODEV);
  if (request == VG_IOCTL_MAILBOX) {
    if (arg.size() < kMailboxHeaderSize || fc::GetU32LE(arg, 8) > arg.size() - kMailboxHeaderSize)
      return Fail(EINVAL);
    return AnswerMailbox(Route::kIscsiDevice, *function, arg, fault ? &*fault : nullptr);
  }
  if (request == VG_IOCTL_GET_VMHBA_NAME) {
    if (arg.size() < kVmhbaNameSize) return Fail(EINVAL);
    fc::PutText(arg, 0, kVmhbaNameSize, NameOf(*function, Kind::kIscsi));
    return 0;
  }
  return Fail(EINVAL);
}

int Simulator::NicDeviceRequest(unsigned long request, std::span<std::uint8_t> arg) {
  if (request == VG_IOCTL_ENUMERATE_CHIPS) {
    if (arg.size() < kChipsSize) return Fail(EINVAL);
    std::fill(arg.begin(), arg.begin() + kChipsSize, std::uint8_t{0});
    std::size_t chips = 0;
    for (const Adapter& a : adapters_) {
      std::vector<std::uint8_t> pfs;
      for (const Function& f : a.functions)
        if (f.kind == Kind::kNic && !f.vf && pfs.size() < kMaxChipPfs) pfs.push_back(f.function);
      if (pfs.empty() || chips == kMaxChips) continue;
      const std::size_t at = kChipEntry + chips * kChipEntrySize;
      fc::PutU8(arg, at, a.bus);
      fc::PutU8(arg, at + 1, a.slot);
      fc::PutU8(arg, at + 2, static_cast<std::uint8_t>(pfs.size()));
      fc::PutBytes(arg, at + 3, pfs);
      ++chips;
    }
    fc::PutU8(arg, 0, static_cast<std::uint8_t>(chips));
    return 0;
  }
  const std::size_t need = request == VG_IOCTL_READ_PCI_CONFIG ? kReadCfgSize : kCharInfoSize;
  if (request != VG_IOCTL_GET_DRIVER_INFO && request != VG_IOCTL_GET_VF_INFO && request != VG_IOCTL_READ_PCI_CONFIG)
    return Fail(EINVAL);
  if (arg.size() < need) return Fail(EINVAL);
  Function* function = nullptr;
  for (Adapter& a : adapters_)
    for (Function& f : a.functions)
      if (f.kind == Kind::kNic && f.bus == arg[0] && f.device == arg[1] && f.function == arg[2]) function = &f;
  if (function == nullptr) return Fail(ENODEV);

  if (request == VG_IOCTL_READ_PCI_CONFIG) {
    const std::uint32_t offset = fc::GetU32LE(arg, kReadCfgOffset);
    const std::uint32_t length = fc::GetU32LE(arg, kReadCfgLength);
    std::uint8_t* out = nullptr;
    std::memcpy(&out, arg.data() + kReadCfgBuffer, sizeof out);
    if (out == nullptr) return Fail(EFAULT);
    if (offset > kConfigSpaceSize || length > kConfigSpaceSize - offset) return Fail(EINVAL);
    std::memcpy(out, function->config.data() + offset, length);
    return 0;
  }
  std::fill(arg.begin() + 4, arg.begin() + kCharInfoSize, std::uint8_t{0});
  fc::PutU32LE(arg, kCharInfoMaxBps, 10000);
  fc::PutU16LE(arg, kCharInfoMtu, function->mtu);
  if (request == VG_IOCTL_GET_VF_INFO) {
    const std::size_t vfs = std::min<std::size_t>(function->vf_count, kCharInfoMaxVfs);
    fc::PutU8(arg, kCharInfoVfCount, static_cast<std::uint8_t>(vfs));
    for (std::size_t v = 0; v < vfs; ++v) {
      const std::size_t at = kCharInfoVfs + v * kCharInfoVfSize;
      fc::PutBytes(arg, at, function->VfMac(static_cast<unsigned>(v)));
      fc::PutU8(arg, at + 10, 1);
      fc::PutU32LE(arg, at + 12, static_cast<std::uint32_t>(v));
    }
  }
  return 0;
}

}  // namespace sim::cna
