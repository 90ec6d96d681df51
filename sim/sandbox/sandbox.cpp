#include "sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace sim::sandbox {
namespace {

bool g_inside = false;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

/* Unshares the mount namespace; as a non-root user also the user namespace,
 * mapping the caller to uid and gid 0 inside. */
std::string Unshare() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return Errno("unshare(CLONE_NEWNS)");
    return {};
  }
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Errno("unshare(CLONE_NEWUSER|CLONE_NEWNS)");
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return Errno("user namespace id maps");
  return {};
}

std::string Mount(const std::string& src, const std::string& dst, const char* type,
                  unsigned long flags, const char* data = nullptr) {
  if (::mount(src.c_str(), dst.c_str(), type, flags, data) != 0)
    return Errno("mount " + src + " on " + dst);
  return {};
}

/* Binds the host's `host` at the same path under `root`; a missing host
 * path is skipped. The kept trees are bound without their submounts, so
 * that the new root (mounted inside the build tree) does not appear in
 * itself. */
std::string BindIfPresent(const std::string& host, const std::string& root, bool recursive) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(host, ec);
  if (ec || !fs::exists(st)) return {};
  const std::string dst = root + host;
  if (fs::is_symlink(st)) {
    /* /lib on a merged-/usr host is a link into /usr: keep it a link. */
    fs::create_directories(fs::path(dst).parent_path(), ec);
    fs::create_symlink(fs::read_symlink(host, ec), dst, ec);
    return ec ? "symlink " + dst + ": " + ec.message() : std::string();
  }
  fs::create_directories(dst, ec);
  if (ec) return "mkdir " + dst + ": " + ec.message();
  return Mount(host, dst, nullptr, MS_BIND | (recursive ? MS_REC : 0));
}

/* /etc as a throw-away overlay of the host's; where the kernel refuses an
 * overlay, a copy of what can be read. */
std::string MakeEtc(const std::string& root) {
  const std::string upper = root + "/.etc-upper", work = root + "/.etc-work", etc = root + "/etc";
  std::error_code ec;
  for (const auto& d : {upper, work, etc}) fs::create_directories(d, ec);
  const std::string opts = "lowerdir=/etc,upperdir=" + upper + ",workdir=" + work;
  if (::mount("overlay", etc.c_str(), "overlay", 0, opts.c_str()) == 0) return {};
  fs::copy("/etc", etc,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks |
               fs::copy_options::skip_existing,
           ec);
  return {};  /* a partial copy is still a private /etc */
}

std::string MakeTmpfs(const std::string& dir, const char* mode) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return Mount("tmpfs", dir, "tmpfs", MS_NOSUID | MS_NODEV, mode);
}

std::string PivotInto(const std::string& root) {
  const std::string old_root = root + "/.old-root";
  std::error_code ec;
  fs::create_directories(old_root, ec);
  if (::syscall(SYS_pivot_root, root.c_str(), old_root.c_str()) != 0) return Errno("pivot_root");
  if (::chdir("/") != 0) return Errno("chdir /");
  if (::umount2("/.old-root", MNT_DETACH) != 0) return Errno("umount old root");
  ::rmdir("/.old-root");
  return {};
}

/* The fixed directories of the libraries, empty and writable. */
void MakeSystemDirs() {
  std::error_code ec;
  for (const char* d : {"/scratch/log", "/vmfs/volumes", "/etc/cim/corvane", "/var/tmp",
                        "/var/log", "/var/run", "/root", "/usr/local/lib", "/usr/local/bin",
                        "/opt"})
    fs::create_directories(d, ec);
  ::chmod("/tmp", 01777);
  ::chmod("/var/tmp", 01777);
}

}  // namespace

Options DefaultOptions() {
  Options o;
  o.keep_paths = {CVN_SOURCE_DIR, CVN_BINARY_DIR};
  o.mount_point = CVN_SANDBOX_MOUNT_POINT;
  o.hba_vendor_library = CVN_HBA_VENDOR_LIBRARY;
  return o;
}

std::string Enter(const Options& options) {
  if (g_inside) return {};
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!fs::is_directory(options.mount_point)) return "no mount point " + options.mount_point;
  if (auto err = Unshare(); !err.empty()) return err;
  if (auto err = Mount("none", "/", nullptr, MS_REC | MS_PRIVATE); !err.empty()) return err;

  const std::string root = options.mount_point;
  if (auto err = MakeTmpfs(root, "mode=0755"); !err.empty()) return err;
  for (const char* host : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/dev", "/proc"})
    if (auto err = BindIfPresent(host, root, true); !err.empty()) return err;
  for (const auto& keep : options.keep_paths)
    if (auto err = BindIfPresent(keep, root, false); !err.empty()) return err;
  if (auto err = MakeTmpfs(root + "/usr/local", "mode=0755"); !err.empty()) return err;
  if (auto err = MakeTmpfs(root + "/tmp", "mode=1777"); !err.empty()) return err;
  if (auto err = MakeTmpfs(root + "/sys", "mode=0755"); !err.empty()) return err;
  if (auto err = MakeEtc(root); !err.empty()) return err;
  if (auto err = PivotInto(root); !err.empty()) return err;

  MakeSystemDirs();
  std::ofstream hba("/etc/hba.conf", std::ios::trunc);
  if (!options.hba_vendor_library.empty())
    hba << "simulated " << options.hba_vendor_library << "\n";
  fs::current_path(cwd, ec);
  g_inside = true;
  return {};
}

bool Inside() { return g_inside; }

void WriteFile(const std::string& path, const std::string& content) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace sim::sandbox
