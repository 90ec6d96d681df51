#include "sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace sim::sandbox {
namespace {

bool g_inside = false;

/* Host trees bound in whole (with what is mounted below them). */
constexpr const char* kHostTrees[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/dev", "/proc"};

/* Paths the sandbox replaces with its own: a kept tree may lie below one of
 * them, but may not be one of them or hold one. */
constexpr const char* kReplacedPaths[] = {"/tmp", "/usr/local", "/sys", "/etc"};

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

Result Unavailable(std::string why) { return Result{std::move(why), true}; }
Result Failed(std::string why) { return Result{std::move(why), false}; }

/* True when `path` is `dir` or lies below it. */
bool IsWithin(const std::string& path, const std::string& dir) {
  if (dir == "/") return true;
  return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

/* A kept tree as the host shows it, taken before anything is mounted: the
 * same directory must answer at the same path inside. */
struct KeptTree {
  std::string path; /* without links, so that it names the same place inside */
  dev_t dev = 0;
  ino_t ino = 0;
};

bool SameDirectory(const std::string& path, const KeptTree& tree) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == tree.dev && st.st_ino == tree.ino;
}

/* Resolves and checks one kept path; the error names it. */
std::string ResolveKeptTree(const std::string& given, const std::string& mount_point, KeptTree& tree) {
  const std::string refusal = "kept path " + given + " cannot be made visible inside the sandbox: ";
  std::error_code ec;
  tree.path = fs::canonical(given, ec).string();
  if (ec) return refusal + ec.message();
  struct stat st {};
  if (::stat(tree.path.c_str(), &st) != 0) return Errno(refusal + "stat");
  if (!S_ISDIR(st.st_mode)) return refusal + "not a directory";
  tree.dev = st.st_dev;
  tree.ino = st.st_ino;
  for (const char* replaced : kReplacedPaths)
    if (IsWithin(replaced, tree.path)) return refusal + "it would show the host's " + replaced;
  if (IsWithin(tree.path, mount_point)) return refusal + "it lies in the mount point of the new root";
  return {};
}

std::string ResolveKeptTrees(const Options& options, std::vector<KeptTree>& trees) {
  std::error_code ec;
  const std::string mount_point = fs::canonical(options.mount_point, ec).string();
  if (ec) return "no mount point " + options.mount_point;
  for (const auto& given : options.keep_paths) {
    KeptTree tree;
    if (auto err = ResolveKeptTree(given, mount_point, tree); !err.empty()) return err;
    trees.push_back(std::move(tree));
  }
  /* A tree is bound before the trees below it, which would otherwise be
   * hidden under it. */
  std::sort(trees.begin(), trees.end(), [](const KeptTree& a, const KeptTree& b) { return a.path < b.path; });
  return {};
}

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

/* Brings up the loopback device of a fresh network namespace. */
std::string LoopbackUp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Errno("socket");
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  int rc = ::ioctl(fd, SIOCGIFFLAGS, &ifr);
  if (rc == 0) {
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    rc = ::ioctl(fd, SIOCSIFFLAGS, &ifr);
  }
  std::string err = rc == 0 ? std::string() : Errno("loopback up");
  ::close(fd);
  return err;
}

/* Unshares the mount and network namespaces; as a non-root user also the
 * user namespace, mapping the caller to uid and gid 0 inside. The network
 * namespace holds only a loopback device, so no host tool and no socket a
 * test opens can reach the host's network. */
std::string Unshare() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) return Errno("unshare(CLONE_NEWNS|CLONE_NEWNET)");
    return {};
  }
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0)
    return Errno("unshare(CLONE_NEWUSER|CLONE_NEWNS|CLONE_NEWNET)");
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

/* Binds the host's `host` tree, with its submounts, at the same path under
 * `root`; a missing host path is skipped. */
/* Remounts the bind at `dst` read-only, keeping the flags the kernel locks
 * for a mount seen from a user namespace. */
std::string RemountReadOnly(const std::string& dst) {
  struct statvfs sv {};
  if (::statvfs(dst.c_str(), &sv) != 0) return Errno("statvfs " + dst);
  unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
  for (const auto& [st, ms] : {std::pair{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV}, {ST_NOEXEC, MS_NOEXEC},
                              {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}})
    if ((sv.f_flag & st) != 0) flags |= ms;
  return Mount("none", dst, nullptr, flags);
}

std::string BindHostTree(const std::string& host, const std::string& root) {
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
  if (auto err = Mount(host, dst, nullptr, MS_BIND | MS_REC); !err.empty()) return err;
  /* The host's programs and libraries are read-only inside, so that nothing
   * run in the sandbox (as uid 0) can change them; /dev and /proc stay as
   * they are. */
  if (host == "/dev" || host == "/proc") return {};
  return RemountReadOnly(dst);
}

/* Calls `visit` with every entry of the host's /etc that the caller may
 * list, and its path relative to /etc; parents come before their entries. */
void WalkHostEtc(const std::function<void(const fs::directory_entry&, const fs::path&)>& visit) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/etc", fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    visit(*it, it->path().lexically_relative("/etc"));
}

/* Copies what can be read of the host's /etc to `etc`, skipping what the
 * caller may not read (a copy made by a non-root user). */
void CopyEtc(const fs::path& etc) {
  WalkHostEtc([&](const fs::directory_entry& entry, const fs::path& relative) {
    std::error_code ignored;
    if (entry.is_symlink(ignored))
      fs::copy_symlink(entry.path(), etc / relative, ignored);
    else if (entry.is_directory(ignored))
      fs::create_directory(etc / relative, ignored);
    else if (entry.is_regular_file(ignored))
      fs::copy_file(entry.path(), etc / relative, ignored);
  });
}

/* Gives the overlay's upper layer a directory of the caller's for every
 * directory of the host's /etc that can be listed: the overlay then shows
 * them as the caller's, so that files can be made and replaced in them as
 * root can. (A full copy would also let the host's files be rewritten in
 * place, at the cost of copying /etc for every test program.) */
void MirrorEtcDirectories(const fs::path& upper) {
  WalkHostEtc([&](const fs::directory_entry& entry, const fs::path& relative) {
    std::error_code ignored;
    struct stat st {};
    if (!entry.is_symlink(ignored) && entry.is_directory(ignored) && ::stat(entry.path().c_str(), &st) == 0)
      ::mkdir((upper / relative).c_str(), st.st_mode & 07777);
  });
}

/* /etc as a throw-away overlay of the host's; where the kernel refuses an
 * overlay, a copy of what can be read. In a user namespace (`as_user`) the
 * host's files keep an owner that is not mapped: they can be replaced but
 * not rewritten in place, which is why the sandbox's writers replace files. */
std::string MakeEtc(const std::string& root, bool as_user) {
  const std::string upper = root + "/.etc-upper", work = root + "/.etc-work", etc = root + "/etc";
  std::error_code ec;
  for (const auto& d : {upper, work, etc}) fs::create_directories(d, ec);
  if (as_user) MirrorEtcDirectories(upper);
  const std::string opts = "lowerdir=/etc,upperdir=" + upper + ",workdir=" + work;
  if (::mount("overlay", etc.c_str(), "overlay", 0, opts.c_str()) == 0) return {};
  CopyEtc(etc);
  return {};
}

/* Creates the missing directories of `path` below `root`, each only on a
 * file system the sandbox mounted itself (`own`) and never through a link:
 * a directory made in a bound host tree would appear on the host. */
/* Counts the file system of `path` as one the sandbox mounted itself. */
std::string AddOwn(const std::string& path, std::vector<dev_t>& own) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Errno("stat " + path);
  own.push_back(st.st_dev);
  return {};
}

std::string MakeMountPoint(const std::string& root, const std::string& path, const std::vector<dev_t>& own) {
  std::string at = root;
  for (const auto& part : fs::path(path).relative_path()) {
    const std::string parent = at;
    at += "/" + part.string();
    struct stat st {};
    if (::lstat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return at.substr(root.size()) + " is not a directory in the sandbox";
      continue;
    }
    struct stat parent_st {};
    if (::stat(parent.c_str(), &parent_st) != 0 ||
        std::find(own.begin(), own.end(), parent_st.st_dev) == own.end())
      return (parent == root ? "/" : parent.substr(root.size())) + " is the host's own";
    if (::mkdir(at.c_str(), 0755) != 0) return Errno("mkdir " + at.substr(root.size()));
  }
  return {};
}

/* Mounts a fresh tmpfs on `dir` below `root` and counts it as the
 * sandbox's own. */
std::string MakeTmpfs(const std::string& root, const std::string& dir, const char* mode, std::vector<dev_t>& own) {
  if (auto err = MakeMountPoint(root, dir, own); !err.empty()) return "cannot make " + dir + ": " + err;
  if (auto err = Mount("tmpfs", root + dir, "tmpfs", MS_NOSUID | MS_NODEV, mode); !err.empty()) return err;
  return AddOwn(root + dir, own);
}

/* A private, writable firmware directory over the host's read-only one
 * (where the host has one), so that firmware files copied there stay in
 * the sandbox. */
std::string MakeFirmwareDir(const std::string& root, std::vector<dev_t>& own) {
  std::error_code ec;
  const fs::path host = fs::canonical("/lib/firmware", ec);
  if (ec || !fs::is_directory(host, ec)) return {};
  return MakeTmpfs(root, host.string(), "mode=0755", own);
}

/* Binds each kept tree at its path under `root`, unless the new root shows
 * it there already (inside a bound host tree, or below a kept tree). */
std::string BindKeptTrees(const std::string& root, const std::vector<KeptTree>& trees, const std::vector<dev_t>& own) {
  for (const auto& tree : trees) {
    const std::string dst = root + tree.path;
    if (SameDirectory(dst, tree)) continue;
    const std::string refusal = "kept path " + tree.path + " cannot be made visible inside the sandbox: ";
    if (auto err = MakeMountPoint(root, tree.path, own); !err.empty()) return refusal + err;
    /* Without submounts, so that the new root (mounted inside the build
     * tree) does not appear in itself. */
    if (auto err = Mount(tree.path, dst, nullptr, MS_BIND); !err.empty()) return refusal + err;
  }
  return {};
}

/* After the switch: every kept tree answers at its own path. */
std::string CheckKeptTrees(const std::vector<KeptTree>& trees) {
  for (const auto& tree : trees)
    if (!SameDirectory(tree.path, tree))
      return "kept path " + tree.path + " cannot be made visible inside the sandbox: another directory answers there";
  return {};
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

/* Writes `content` to `path`, in place where the file can be opened for
 * writing (a reader holding it open sees the new text); otherwise, as for a
 * file of the host's /etc in a user namespace, by renaming a new file over
 * it. */
void PutFile(const std::string& path, const std::string& content) {
  if (std::ofstream out(path, std::ios::binary | std::ios::trunc); out) {
    out << content;
    return;
  }
  const fs::path target(path);
  const fs::path staged = target.parent_path() / ("." + target.filename().string() + ".new");
  std::ofstream(staged, std::ios::binary | std::ios::trunc) << content;
  std::error_code ec;
  fs::rename(staged, target, ec);
  if (ec) fs::remove(staged, ec);
}

/* Each host command's stand-in at its path: an overlay on the deepest
 * directory of the path that exists (inside, after the pivot), its upper
 * layer on the sandbox's root. */
void PlaceHostCommands(const std::vector<std::pair<std::string, std::string>>& commands) {
  std::vector<std::string> overlaid;
  for (const auto& [path, stand_in] : commands) {
    fs::path dir = fs::path(path).parent_path();
    std::error_code ec;
    while (!dir.empty() && dir != "/" && !fs::is_directory(dir, ec)) dir = dir.parent_path();
    if (dir.empty() || dir == "/") continue;
    if (std::find(overlaid.begin(), overlaid.end(), dir.string()) == overlaid.end()) {
      const std::string tag = std::to_string(overlaid.size());
      const std::string upper = "/.commands-upper" + tag, work = "/.commands-work" + tag;
      fs::create_directories(upper, ec);
      fs::create_directories(work, ec);
      const std::string opts = "lowerdir=" + dir.string() + ",upperdir=" + upper + ",workdir=" + work;
      if (::mount("overlay", dir.c_str(), "overlay", 0, opts.c_str()) != 0) continue;
      overlaid.push_back(dir.string());
    }
    fs::create_directories(fs::path(path).parent_path(), ec);
    fs::copy_file(stand_in, path, fs::copy_options::overwrite_existing, ec);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
  }
}

}  // namespace

Options DefaultOptions() {
  Options o;
  o.keep_paths = {CVN_SOURCE_DIR, CVN_BINARY_DIR};
  o.mount_point = CVN_SANDBOX_MOUNT_POINT;
  o.hba_vendor_library = CVN_HBA_VENDOR_LIBRARY;
#ifdef CVN_LUN_SCAN_STAND_IN
  o.host_commands.emplace_back("/usr/sbin/brfc/lun_scan", CVN_LUN_SCAN_STAND_IN);
#endif
  return o;
}

Result Enter(const Options& options) {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!fs::is_directory(options.mount_point)) return Failed("no mount point " + options.mount_point);
  std::vector<KeptTree> kept;
  if (auto err = ResolveKeptTrees(options, kept); !err.empty()) return Failed(err);

  const bool as_user = ::geteuid() != 0;
  if (auto err = Unshare(); !err.empty()) return Unavailable(err);
  if (auto err = LoopbackUp(); !err.empty()) return Failed(err);
  if (auto err = Mount("none", "/", nullptr, MS_REC | MS_PRIVATE); !err.empty()) return Unavailable(err);
  const std::string root = options.mount_point;
  if (auto err = Mount("tmpfs", root, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"); !err.empty())
    return Unavailable(err);
  std::vector<dev_t> own;
  if (auto err = AddOwn(root, own); !err.empty()) return Failed(err);

  /* The host trees and the sandbox's own file systems first, the kept trees
   * last: a kept tree below /tmp or /etc stays visible on top of them. */
  for (const char* host : kHostTrees)
    if (auto err = BindHostTree(host, root); !err.empty()) return Failed(err);
  if (auto err = MakeTmpfs(root, "/usr/local", "mode=0755", own); !err.empty()) return Failed(err);
  if (auto err = MakeTmpfs(root, "/tmp", "mode=1777", own); !err.empty()) return Failed(err);
  if (auto err = MakeTmpfs(root, "/sys", "mode=0755", own); !err.empty()) return Failed(err);
  if (auto err = MakeFirmwareDir(root, own); !err.empty()) return Failed(err);
  if (auto err = MakeEtc(root, as_user); !err.empty()) return Failed(err);
  if (auto err = AddOwn(root + "/etc", own); !err.empty()) return Failed(err);
  if (auto err = BindKeptTrees(root, kept, own); !err.empty()) return Failed(err);
  if (auto err = PivotInto(root); !err.empty()) return Failed(err);
  if (auto err = CheckKeptTrees(kept); !err.empty()) return Failed(err);

  MakeSystemDirs();
  PlaceHostCommands(options.host_commands);
  PutFile("/etc/hba.conf",
          options.hba_vendor_library.empty() ? "" : "simulated " + options.hba_vendor_library + "\n");
  fs::current_path(cwd, ec);
  g_inside = true;
  return {};
}

bool Inside() { return g_inside; }

void WriteFile(const std::string& path, const std::string& content) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  PutFile(path, content);
}

void PutInstalledPreferenceFile() {
  WriteFile("/etc/cim/corvane/rm.conf",
            "// Preferences of the adapter management libraries.\n"
            "DBG_MODE = 0\n"
            "LOG_MODE = 0\n");
}

}  // namespace sim::sandbox
