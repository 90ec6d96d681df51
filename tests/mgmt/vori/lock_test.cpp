/* Lock files of the property model, across real processes. */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.h"
#include "other_user.h"
#include "sandbox.h"
#include "scoped_paths.h"
#include "vori/linux/vorid_lock.h"

namespace {

using std::chrono::seconds;

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/* The process whose advisory lock holds the file at `path`, as the
 * system's lock table names it; -1 when no process holds it. */
pid_t Holder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return -1;
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%ju", major(st.st_dev), minor(st.st_dev),
                static_cast<uintmax_t>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, id;
    fields >> number >> kind;
    if (kind != "FLOCK") continue; /* also skips "->" lines of waiters */
    fields >> mode >> access >> pid >> id;
    if (id == file) return static_cast<pid_t>(std::stol(pid));
  }
  return -1;
}

/* A child process that runs `body` and reports its one-byte result. */
struct Child {
  pid_t pid = -1;
  int result_fd = -1;
  int go_fd = -1; /* closing it lets the child end */

  /* `keep` names one more descriptor the child keeps; every other one it
   * closes, so that no child holds another's pipes open. */
  template <typename Body>
  static Child Start(Body body, int keep = -1) {
    int result[2], go[2];
    EXPECT_EQ(pipe(result), 0);
    EXPECT_EQ(pipe(go), 0);
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != result[1] && fd != go[0] && fd != keep) close(fd);
      const char r = static_cast<char>(body());
      (void)!write(result[1], &r, 1);
      char x;
      (void)!read(go[0], &x, 1);
      _exit(0);
    }
    close(result[1]);
    close(go[0]);
    c.result_fd = result[0];
    c.go_fd = go[1];
    return c;
  }
  int Result() const {
    char r = -1;
    return read(result_fd, &r, 1) == 1 ? r : -1;
  }
  void Finish() {
    close(go_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    close(result_fd);
  }
};

/* Lets child processes start a step together: each waits in Wait() until
 * Open() (or the gate's end) closes the writing end. */
class StartGate {
 public:
  StartGate() { EXPECT_EQ(pipe(fds_), 0); }
  ~StartGate() {
    Open();
    close(fds_[0]);
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  /* The descriptor the children keep. */
  int ReadEnd() const { return fds_[0]; }
  void Wait() const {
    char x;
    (void)!read(fds_[0], &x, 1);
  }
  void Open() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

/* Every lock a test took in this process let go, and the files the tests
 * make gone, before and after each test. */
class AdapterLock : public testing::Test {
 protected:
  void TearDown() override {
    for (const char* serial : {"SN1", "SN2", "SN3", "SN4", "SN5", "a/b"}) vori_release_lock(serial);
  }
  testing_support::ScopedPaths made_{"/tmp/VORI_ASIC_SN1.txt", "/tmp/VORI_ASIC_SN2.txt", "/tmp/VORI_ASIC_SN3.txt",
                                     "/tmp/VORI_ASIC_SN4.txt", "/tmp/VORI_ASIC_SN5.txt", "/tmp/VORI_ASIC_a_b.txt",
                                     "/tmp/VORI_ASIC_.txt",    "/tmp/victim",            "/tmp/precious"};
};

TEST_F(AdapterLock, EmptySerialFailsAndCreatesNothing) {
  EXPECT_EQ(vori_acquire_lock(""), 1);
  EXPECT_EQ(vori_release_lock(""), 1);
  EXPECT_FALSE(Exists("/tmp/VORI_ASIC_.txt"));
}

TEST_F(AdapterLock, ReleaseOfAMissingFileFails) { EXPECT_EQ(vori_release_lock("SN-none"), 1); }

/* The file is empty (only its presence counts); the system's lock table
 * names its holder. */
TEST_F(AdapterLock, TakeAndReleaseLeavesAnEmptyFileThisProcessHolds) {
  ASSERT_EQ(vori_acquire_lock("SN1"), 0);
  EXPECT_EQ(Read("/tmp/VORI_ASIC_SN1.txt"), "");
  EXPECT_EQ(Holder("/tmp/VORI_ASIC_SN1.txt"), getpid());
  struct stat st {};
  ASSERT_EQ(stat("/tmp/VORI_ASIC_SN1.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(vori_release_lock("SN1"), 0);
  EXPECT_FALSE(Exists("/tmp/VORI_ASIC_SN1.txt"));
}

TEST_F(AdapterLock, SecondProcessWaitsThreeSecondsThenFindsItBusy) {
  Child holder = Child::Start([] { return vori_acquire_lock("SN1"); });
  ASSERT_EQ(holder.Result(), 0);
  {
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(vori_acquire_lock("SN1"), 1);
    EXPECT_EQ(clock->Sleeps(), (std::vector<std::chrono::microseconds>{seconds(3)}));
  }
  holder.Finish();
}

/* A holder that asks for its own lock again is told busy after the wait,
 * like any other process, and keeps the lock it holds. */
TEST_F(AdapterLock, TheHolderAskingAgainWaitsThreeSecondsThenFindsItBusy) {
  ASSERT_EQ(vori_acquire_lock("SN1"), 0);
  {
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(vori_acquire_lock("SN1"), 1);
    EXPECT_EQ(clock->Sleeps(), (std::vector<std::chrono::microseconds>{seconds(3)}));
  }
  EXPECT_EQ(Holder("/tmp/VORI_ASIC_SN1.txt"), getpid());
  EXPECT_EQ(vori_release_lock("SN1"), 0);
  EXPECT_FALSE(Exists("/tmp/VORI_ASIC_SN1.txt"));
  EXPECT_EQ(vori_release_lock("SN1"), 1);
}

TEST_F(AdapterLock, LockOfADeadOwnerIsTakenAtOnce) {
  Child holder = Child::Start([] { return vori_acquire_lock("SN1"); });
  ASSERT_EQ(holder.Result(), 0);
  holder.Finish(); /* ends without releasing */
  ASSERT_TRUE(Exists("/tmp/VORI_ASIC_SN1.txt"));
  testing_support::ScopedFakeClock clock;
  EXPECT_EQ(vori_acquire_lock("SN1"), 0);
  EXPECT_TRUE(clock->Sleeps().empty());
  EXPECT_EQ(Holder("/tmp/VORI_ASIC_SN1.txt"), getpid());
}

/* A process that sleeps until the test ends, holding no lock. */
struct Bystander {
  Child child = Child::Start([] { return 0; });
  Bystander() { EXPECT_EQ(child.Result(), 0); }
  ~Bystander() { child.Finish(); }
};

/* Whether a lock is held is told by its owner's advisory lock, not by what
 * the file holds (such as a process id): one no process holds is taken
 * over at once, and emptied. */
TEST_F(AdapterLock, AFileNoProcessHoldsIsTakenOverWhateverItNames) {
  Bystander live;
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"a live unrelated process", std::to_string(live.child.pid) + "\n"},
      {"this process", std::to_string(getpid()) + "\n"},
      {"a process that ended", std::to_string(DeadPid()) + "\n"},
      {"no number", "owner\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::sandbox::WriteFile("/tmp/VORI_ASIC_SN4.txt", c.content);
    testing_support::ScopedFakeClock clock;
    ASSERT_EQ(vori_acquire_lock("SN4"), 0);
    EXPECT_TRUE(clock->Sleeps().empty());
    EXPECT_EQ(Read("/tmp/VORI_ASIC_SN4.txt"), ""); /* emptied */
    EXPECT_EQ(Holder("/tmp/VORI_ASIC_SN4.txt"), getpid());
    EXPECT_EQ(vori_release_lock("SN4"), 0);
  }
}

TEST_F(AdapterLock, ALockItsOwnerHoldsStaysBusyWhateverTheFileNames) {
  Child holder = Child::Start([] { return vori_acquire_lock("SN5"); });
  ASSERT_EQ(holder.Result(), 0);
  sim::sandbox::WriteFile("/tmp/VORI_ASIC_SN5.txt", std::to_string(DeadPid()) + "\n");
  {
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(vori_acquire_lock("SN5"), 1);
    EXPECT_EQ(clock->Sleeps(), (std::vector<std::chrono::microseconds>{seconds(3)}));
  }
  holder.Finish();
}

TEST_F(AdapterLock, OnlyOneOfTwoProcessesTakesTheSameStaleLock) {
  sim::sandbox::WriteFile("/tmp/VORI_ASIC_SN1.txt", std::to_string(DeadPid()) + "\n");
  StartGate gate;
  auto contender = [&] {
    gate.Wait();
    testing_support::ScopedFakeClock clock;
    return vori_acquire_lock("SN1");
  };
  Child a = Child::Start(contender, gate.ReadEnd());
  Child b = Child::Start(contender, gate.ReadEnd());
  gate.Open(); /* both start together */
  const int ra = a.Result();
  const int rb = b.Result();
  EXPECT_EQ(ra + rb, 1) << ra << " " << rb;
  a.Finish();
  b.Finish();
}

/* A clock whose wait removes the lock file, as if its holder let go. */
class ReleasingClock final : public port::Clock {
 public:
  explicit ReleasingClock(std::string path) : path_(std::move(path)) {}
  timespec Realtime() override { return {}; }
  timespec Monotonic() override { return {}; }
  void Sleep(std::chrono::microseconds) override { unlink(path_.c_str()); }

 private:
  std::string path_;
};

TEST_F(AdapterLock, FileDeletedDuringTheWaitIsTaken) {
  Child holder = Child::Start([] { return vori_acquire_lock("SN1"); });
  ASSERT_EQ(holder.Result(), 0);
  ReleasingClock clock("/tmp/VORI_ASIC_SN1.txt");
  port::SetClock(&clock);
  EXPECT_EQ(vori_acquire_lock("SN1"), 0);
  port::SetClock(nullptr);
  EXPECT_EQ(Holder("/tmp/VORI_ASIC_SN1.txt"), getpid());
  holder.Finish();
}

TEST_F(AdapterLock, SerialNumberCannotShapeThePath) {
  EXPECT_EQ(vori_adapter_lock_path("../etc/x y"), "/tmp/VORI_ASIC_.._etc_x_y.txt");
  EXPECT_EQ(vori_adapter_lock_path(std::string(300, 'a').c_str()).size(), 255u);
  ASSERT_EQ(vori_acquire_lock("a/b"), 0);
  EXPECT_TRUE(Exists("/tmp/VORI_ASIC_a_b.txt"));
  EXPECT_EQ(vori_release_lock("a/b"), 0);
}

TEST_F(AdapterLock, PlantedLinkIsNeverFollowed) {
  ASSERT_EQ(symlink("/tmp/victim", "/tmp/VORI_ASIC_SN2.txt"), 0);
  testing_support::ScopedFakeClock clock;
  EXPECT_EQ(vori_acquire_lock("SN2"), 1);
  EXPECT_FALSE(Exists("/tmp/victim"));
  /* A second name of another file is never taken over (and so rewritten). */
  sim::sandbox::WriteFile("/tmp/precious", "kept\n");
  ASSERT_EQ(link("/tmp/precious", "/tmp/VORI_ASIC_SN3.txt"), 0);
  EXPECT_EQ(vori_acquire_lock("SN3"), 1);
  EXPECT_EQ(Read("/tmp/precious"), "kept\n");
}

/* Anyone may make files in /tmp: a lock file another user placed there,
 * even one they hold an advisory lock on, is replaced at once instead of
 * keeping the adapter busy. */
TEST_F(AdapterLock, AFileAnotherUserPlacedIsTakenOverAtOnce) {
  const char* const path = "/tmp/VORI_ASIC_SN1.txt";
  sim::sandbox::WriteFile(path, "owner\n");
  GIVE_TO_OTHER_USER_OR_SKIP(path);
  const int planted = open(path, O_RDONLY | O_CLOEXEC);
  ASSERT_GE(planted, 0);
  ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
  {
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(vori_acquire_lock("SN1"), 0);
    EXPECT_TRUE(clock->Sleeps().empty());
  }
  struct stat st {};
  ASSERT_EQ(lstat(path, &st), 0);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(Read(path), "");
  EXPECT_EQ(Holder(path), getpid());
  close(planted);
  EXPECT_EQ(vori_release_lock("SN1"), 0);
  EXPECT_FALSE(Exists(path));
}

/* Threads of one process take and give back the same adapter's lock in
 * turn: whichever holds it keeps the advisory lock that tells other
 * processes it is held, whatever the others' releases close. */
TEST_F(AdapterLock, EachThreadThatTakesTheLockKeepsItsHold) {
  const char* const path = "/tmp/VORI_ASIC_SN2.txt";
  testing_support::ScopedFakeClock clock;
  std::atomic<int> unheld{0};
  auto turns = [&] {
    for (int i = 0; i < 300; ++i) {
      if (vori_acquire_lock("SN2") != 0) continue;
      const int probe = open(path, O_RDONLY | O_CLOEXEC);
      if (probe >= 0 && flock(probe, LOCK_EX | LOCK_NB) == 0) ++unheld;
      if (probe >= 0) close(probe);
      vori_release_lock("SN2");
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(turns);
  for (auto& t : threads) t.join();
  EXPECT_EQ(unheld.load(), 0);
}

/* Processes taking and giving back the same adapter's lock as fast as they
 * can, each taking over what it finds unheld: whenever one holds the lock,
 * its file is there and no other process holds it too. */
TEST_F(AdapterLock, ProcessesTakingTheLockInTurnNeverHoldItTogether) {
  struct Shared {
    std::atomic<int> inside{0};
    std::atomic<int> together{0};
    std::atomic<int> missing{0};
    std::atomic<int> taken{0};
  };
  void* const area = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  Shared* const shared = new (area) Shared;
  StartGate gate;
  auto turns = [&] {
    gate.Wait();
    testing_support::ScopedFakeClock clock;
    for (int i = 0; i < 400; ++i) {
      if (vori_acquire_lock("SN2") != 0) continue;
      if (shared->inside.fetch_add(1) != 0) ++shared->together;
      if (!Exists("/tmp/VORI_ASIC_SN2.txt")) ++shared->missing;
      ++shared->taken;
      shared->inside.fetch_sub(1);
      vori_release_lock("SN2");
    }
    return 0;
  };
  std::vector<Child> children;
  for (int i = 0; i < 3; ++i) children.push_back(Child::Start(turns, gate.ReadEnd()));
  gate.Open(); /* all start together */
  for (Child& c : children) {
    EXPECT_EQ(c.Result(), 0);
    c.Finish();
  }
  EXPECT_EQ(shared->together.load(), 0);
  EXPECT_EQ(shared->missing.load(), 0);
  EXPECT_GT(shared->taken.load(), 0);
  EXPECT_FALSE(Exists("/tmp/VORI_ASIC_SN2.txt"));
  munmap(area, sizeof(Shared));
}

/* A release removes the file at the path when it can be read, whether or
 * not it is the one this process placed there, and never a link; either
 * way the process lets go of the file it placed. */
TEST_F(AdapterLock, ReleaseActsOnTheFileAtThePath) {
  const char* const path = "/tmp/VORI_ASIC_SN3.txt";
  const struct {
    const char* name;
    void (*replace)(const char* path);
    int released;
    bool left;
  } cases[] = {
      {"removed", [](const char* p) { unlink(p); }, 1, false},
      {"replaced by another file",
       [](const char* p) {
         unlink(p);
         sim::sandbox::WriteFile(p, "");
       },
       0, false},
      {"replaced by a link",
       [](const char* p) {
         unlink(p);
         (void)!symlink("/tmp/victim", p);
       },
       1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(vori_acquire_lock("SN3"), 0);
    const int placed = open(path, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(placed, 0);
    c.replace(path);
    EXPECT_EQ(vori_release_lock("SN3"), c.released);
    EXPECT_EQ(Exists(path), c.left);
    EXPECT_FALSE(Exists("/tmp/victim"));
    EXPECT_EQ(flock(placed, LOCK_EX | LOCK_NB), 0) << "the placed file is still held";
    close(placed);
    unlink(path);
  }
}

TEST(InitLock, TakenOnceAcrossProcesses) {
  ASSERT_EQ(vori_init_acquire_lock(), 0);
  Child other = Child::Start([] {
    testing_support::ScopedFakeClock clock;
    return vori_init_acquire_lock();
  });
  EXPECT_EQ(other.Result(), 1);
  other.Finish();
  EXPECT_EQ(vori_init_release_lock(), 0);
  EXPECT_EQ(vori_init_release_lock(), 1);
}

}  // namespace
