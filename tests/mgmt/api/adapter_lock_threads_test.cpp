/* Per-adapter locks shared by the threads of one process. */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "base/log.h"
#include "fc/inventory/adapter_locks.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "started_library.h"

namespace {

using namespace std::chrono_literals;

std::string LockFile(char kind, const sim::fc::Board& b) {
  char path[128];
  const auto& w = b.port_wwn;
  std::snprintf(path, sizeof path, "/etc/cim/corvane/misc/hba_%cflock_%02x%02x%02x%02x%02x%02x%02x%02x.txt", kind,
                w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  return path;
}

/* True when some open file other than a fresh one holds `path` locked. */
bool HeldElsewhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

/*
 * A library log that holds up the thread writing `line` until `until`
 * holds (or two seconds have passed), to stop a thread at a chosen point of
 * a lock operation. No other thread may log meanwhile: the stream stays
 * locked during the write.
 */
class PausingLog {
 public:
  template <class Until>
  PausingLog(const char* line, Until until) : line_(line), until_(until) {
    cookie_io_functions_t io{};
    io.write = [](void* self, const char* data, size_t size) -> ssize_t {
      static_cast<PausingLog*>(self)->Written(std::string(data, size));
      return static_cast<ssize_t>(size);
    };
    stream_ = fopencookie(this, "w", io);
    saved_ = LogFp;
    LogFp = stream_;
  }
  ~PausingLog() {
    LogFp = saved_;
    std::fclose(stream_);
  }
  bool Paused() const { return paused_; }

 private:
  void Written(const std::string& text) {
    if (paused_ || text.find(line_) == std::string::npos) return;
    paused_ = true;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!until_() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  }
  std::string line_;
  std::function<bool()> until_;
  std::atomic<bool> paused_{false};
  FILE* stream_ = nullptr;
  FILE* saved_ = nullptr;
};

class SharedLongTask : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(api_test::Adapters(2)); }
  void TearDown() override {
    Options.LOG_MODE = 0;
    api_test::StartedLibrary::TearDown();
  }
};

/* Thread A releases a long task while thread B takes the same port's long
 * task: B's lock on the shared long-task file outlives A's release. A is
 * held up just after it lets the port go until B holds it. */
TEST_F(SharedLongTask, AReleaseLeavesTheNextThreadsLongTaskInPlace) {
  const std::string shortFile = LockFile('s', boards_[0]);
  const std::string longFile = LockFile('l', boards_[0]);
  Options.LOG_MODE = kLogLockFileTrace; /* only "Got flock" and "released" lines */
  PausingLog log("HbaSemaphore released: board=0", [&] { return HeldElsewhere(shortFile); });

  ASSERT_EQ(acquireHbaSemaphoreByBoardNumberLong(0), 0u);
  std::promise<void> release;
  std::atomic<uint32_t> taken{99}, released{99};
  std::thread b([&] {
    taken = acquireHbaSemaphoreByBoardNumberLong(0);
    release.get_future().wait();
    released = releaseHbaSemaphoreByBoardNumberLong(0);
  });
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(0), 0u);
  EXPECT_TRUE(log.Paused());
  while (taken == 99) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(taken, 0u);
  EXPECT_TRUE(HeldElsewhere(longFile)) << "the first thread's release dropped the second's long task";
  release.set_value();
  b.join();
  EXPECT_EQ(released, 0u);
  EXPECT_FALSE(HeldElsewhere(longFile));
  EXPECT_FALSE(HeldElsewhere(shortFile));
}

/* Only the thread holding a port releases it; another thread's release
 * fails and leaves every lock in place. */
TEST_F(SharedLongTask, AReleaseByAThreadNotHoldingThePortFailsAndReleasesNothing) {
  const std::string shortFile = LockFile('s', boards_[1]);
  const std::string longFile = LockFile('l', boards_[1]);
  std::promise<void> tried;
  std::atomic<uint32_t> taken{99}, released{99};
  std::thread holder([&] {
    taken = acquireHbaSemaphoreByBoardNumberLong(1);
    tried.get_future().wait();
    released = releaseHbaSemaphoreByBoardNumberLong(1);
  });
  while (taken == 99) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(taken, 0u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(1), 1u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(1), 1u);
  EXPECT_TRUE(HeldElsewhere(shortFile));
  EXPECT_TRUE(HeldElsewhere(longFile));
  tried.set_value();
  holder.join();
  EXPECT_EQ(released, 0u);
  EXPECT_FALSE(HeldElsewhere(shortFile));
  EXPECT_FALSE(HeldElsewhere(longFile));
}

}  // namespace
