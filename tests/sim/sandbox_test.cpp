#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fake_clock.h"
#include "other_user.h"
#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/* Runs `body` in a forked child and returns what it returned: empty when
 * every check held, otherwise what went wrong. A sandbox entered there
 * nests inside this program's and ends with the child. */
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string answer = body();
    const ssize_t written = ::write(fds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string answer;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " (child did not end cleanly)";
  return answer;
}

/* Options of a sandbox nested in this one, whose root is mounted on a
 * fresh directory of this sandbox's /scratch. */
sim::sandbox::Options NestedOptions(std::vector<std::string> keep) {
  static int count = 0;
  sim::sandbox::Options o;
  o.keep_paths = std::move(keep);
  o.mount_point = "/scratch/nested-root-" + std::to_string(++count);
  fs::create_directories(o.mount_point);
  o.hba_vendor_library = "/opt/simulated/libvendor.so";
  return o;
}

/* Enter() in the child: "" once inside, else the reason ("skip: ..." when
 * the host gives no namespaces). */
std::string EnterNested(const sim::sandbox::Options& options) {
  const sim::sandbox::Result entry = sim::sandbox::Enter(options);
  if (entry.ok()) return {};
  return (entry.unavailable ? "skip: " : "") + entry.error;
}

}  // namespace

TEST(Sandbox, IsRootInsideAPrivateTree) {
  ASSERT_TRUE(sim::sandbox::Inside());
  EXPECT_EQ(::geteuid(), 0u);
  for (const char* dir : {"/tmp", "/scratch/log", "/vmfs/volumes", "/etc/cim/corvane", "/usr/local/lib", "/sys"})
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
  EXPECT_TRUE(fs::exists("/etc/hba.conf"));
  EXPECT_TRUE(fs::is_directory(CVN_TEST_BINARY_DIR)) << "the build tree stays reachable";
}

TEST(Sandbox, HostProgramsAndLibrariesAreReadOnly) {
  for (const char* dir : {"/usr", "/usr/lib", "/bin"}) {
    const std::string probe = std::string(dir) + "/.sandbox-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_LT(fd, 0) << probe << " could be created on the host";
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  /* The sandbox's own /usr/local stays writable. */
  sim::sandbox::WriteFile("/usr/local/lib/sandbox-probe", "x");
  EXPECT_TRUE(fs::exists("/usr/local/lib/sandbox-probe"));
}

TEST(Sandbox, NetworkHoldsOnlyAWorkingLoopback) {
  ifaddrs* list = nullptr;
  ASSERT_EQ(::getifaddrs(&list), 0);
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    EXPECT_STREQ(a->ifa_name, "lo");
    EXPECT_TRUE(a->ifa_flags & IFF_UP) << "loopback is up";
  }
  ::freeifaddrs(list);

  /* A listener on 127.0.0.1 takes a connection. */
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(client);
  ::close(server);
}

TEST(Sandbox, WritesStayInsideAndStartEmpty) {
  /* Every test program starts from an empty /tmp and /scratch: a file left
   * by an earlier run would be visible here if they reached the host. */
  EXPECT_FALSE(fs::exists("/scratch/sandbox-probe"));
  sim::sandbox::WriteFile("/scratch/sandbox-probe", "x");
  sim::sandbox::WriteFile("/sys/bus/pci/devices/0000:01:00.0/vendor", "0x10df\n");
  sim::sandbox::WriteFile("/etc/cim/corvane/probe", "y");
  std::ifstream in("/sys/bus/pci/devices/0000:01:00.0/vendor");
  std::string vendor;
  in >> vendor;
  EXPECT_EQ(vendor, "0x10df");
}

TEST(Sandbox, KeptTreesBelowReplacedPathsStayVisible) {
  /* This sandbox's /tmp, /etc, /usr/local and /sys stand for the host's
   * paths that a nested sandbox replaces. */
  const std::vector<std::string> kept = {"/tmp/clone", "/tmp/clone/build", "/etc/cim/kept", "/usr/local/src/kept",
                                         "/sys/kept", "/scratch/kept"};
  for (const auto& dir : kept) sim::sandbox::WriteFile(dir + "/probe", dir);
  sim::sandbox::WriteFile("/tmp/left-outside", "x");

  const sim::sandbox::Options options = NestedOptions(kept);
  const std::string answer = InChild([&] {
    if (auto err = EnterNested(options); !err.empty()) return err;
    std::string wrong;
    for (const auto& dir : kept)
      if (ReadFile(dir + "/probe") != dir) wrong += dir + " not visible; ";
    if (fs::exists("/tmp/left-outside")) wrong += "/tmp is not fresh; ";
    if (ReadFile("/etc/hba.conf") != "simulated /opt/simulated/libvendor.so\n") wrong += "own /etc/hba.conf missing; ";
    /* A kept tree is the host's own: what is written there stays. */
    sim::sandbox::WriteFile("/tmp/clone/build/written-inside", "y");
    return wrong;
  });
  if (answer.rfind("skip: ", 0) == 0) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
  EXPECT_EQ(ReadFile("/tmp/clone/build/written-inside"), "y");
}

TEST(Sandbox, AKeptPathItCannotShowStopsEntryNamingIt) {
  fs::create_directories("/tmp/kept-file-parent");
  sim::sandbox::WriteFile("/tmp/kept-file-parent/plain", "");
  const struct {
    std::string keep;
    std::string named;
  } cases[] = {
      {"/tmp", "kept path /tmp "},                      /* the host's /tmp would show */
      {"/", "kept path / "},                            /* and every replaced path */
      {"/usr", "kept path /usr "},                      /* holds /usr/local */
      {"/scratch/no-such-tree", "kept path /scratch/no-such-tree "},
      {"/tmp/kept-file-parent/plain", "kept path /tmp/kept-file-parent/plain "},
  };
  for (const auto& c : cases) {
    const sim::sandbox::Options options = NestedOptions({c.keep});
    const std::string answer = InChild([&] {
      const sim::sandbox::Result entry = sim::sandbox::Enter(options);
      if (entry.ok()) return std::string("entered");
      return (entry.unavailable ? "unavailable: " : "") + entry.error;
    });
    EXPECT_EQ(answer.rfind(c.named, 0), 0u) << c.keep << ": " << answer;
  }
}

TEST(Sandbox, AnotherUserGetsTheSandboxsOwnHbaConf) {
  /* Run by a user other than root, the sandbox sits in a user namespace in
   * which the host's /etc/hba.conf belongs to nobody it maps. */
  sim::sandbox::WriteFile("/etc/hba.conf", "host's own\n");
  ::chmod("/etc/hba.conf", 0644);
  const sim::sandbox::Options options = NestedOptions({});
  const std::string answer = InChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(testing_support::kOtherUid) != 0 ||
        ::setuid(testing_support::kOtherUid) != 0)
      return std::string("skip: cannot become another user in this sandbox");
    ::prctl(PR_SET_DUMPABLE, 1); /* as a user's own process is, so that it may write its id maps */
    if (auto err = EnterNested(options); !err.empty()) return err;
    if (::geteuid() != 0) return std::string("not uid 0 inside");
    const std::string conf = ReadFile("/etc/hba.conf");
    if (conf != "simulated /opt/simulated/libvendor.so\n") return "/etc/hba.conf holds: " + conf;
    sim::sandbox::WriteFile("/etc/cim/corvane/probe", "z");
    return ReadFile("/etc/cim/corvane/probe") == "z" ? std::string() : std::string("/etc/cim/corvane not writable");
  });
  if (answer.rfind("skip: ", 0) == 0) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
}

TEST(FakeClock, RecordsSleepsAndAdvancesTime) {
  testing_support::ScopedFakeClock clock;
  const std::time_t before = port::Now();
  port::SleepSeconds(1);
  port::SleepMs(300);
  EXPECT_EQ(port::Now(), before + 1);
  ASSERT_EQ(clock->Sleeps().size(), 2u);
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(1300));
}
