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
#include <vector>

#include "base/log.h"
#include "fc/inventory/adapter_locks.h"
#include "mavrik/fc_queries.h"
#include "mavrik/features.h"
#include "mavrik/library.h"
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

/* A front end that stops and starts the library while its other threads
 * still call. */
class RestartUnderCallers : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(api_test::Adapters(2));
    port_ = api_test::NameOf(boards_[0]);
  }
  void TearDown() override {
    Options.LOG_MODE = 0;
    api_test::StartedLibrary::TearDown();
  }
  void Restart() {
    EXPECT_EQ(LRM_ExitLib(), 0u);
    EXPECT_EQ(LRM_InitLib(), 0u);
  }
  HBA_NAME port_{};
};

/* A port held across a stop and a start is released by its holder, and
 * then taken by the next thread; a thread asking while the library is
 * stopped is refused at once, as by an empty table. */
TEST_F(RestartUnderCallers, APortHeldAcrossAStopAndAStartIsReleasedAndTakenAgain) {
  std::promise<void> release;
  std::atomic<uint32_t> taken{99}, released{99};
  std::thread holder([&] {
    taken = acquireHbaSemaphore(&port_);
    release.get_future().wait();
    released = releaseHbaSemaphore(&port_);
  });
  while (taken == 99) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(taken, 0u);
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(acquireHbaSemaphore(&port_), uint32_t{RM_STATUS_ERROR});
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), uint32_t{RM_STATUS_ERROR_INVALID_HANDLE});
  EXPECT_EQ(LRM_InitLib(), 0u);
  release.set_value();
  holder.join();
  EXPECT_EQ(released, 0u);
  std::atomic<uint32_t> next{99};
  std::thread second([&] {
    next = acquireHbaSemaphore(&port_);
    if (next == 0) releaseHbaSemaphore(&port_);
  });
  second.join();
  EXPECT_EQ(next, 0u);
  EXPECT_FALSE(HeldElsewhere(LockFile('s', boards_[0])));
}

/* A thread already waiting for a port when the library stops gets the
 * port's lock once the holder lets go: refused as by an empty table while
 * the library is stopped, taken once it is started again. */
TEST_F(RestartUnderCallers, AThreadWaitingForAPortAcrossAStopIsAnsweredAndNotLeftAsleep) {
  for (const bool restartFirst : {false, true}) {
    SCOPED_TRACE(restartFirst ? "started again before the release" : "released while stopped");
    ASSERT_EQ(acquireHbaSemaphoreByBoardNumber(0), 0u);
    std::atomic<bool> waiting{false};
    std::atomic<uint32_t> waited{99};
    std::thread waiter([&] {
      waiting = true;
      waited = acquireHbaSemaphoreByBoardNumber(0);
      if (waited == 0) releaseHbaSemaphoreByBoardNumber(0);
    });
    while (!waiting) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms); /* let it block on the port */
    EXPECT_EQ(LRM_ExitLib(), 0u);
    if (restartFirst) {
      EXPECT_EQ(LRM_InitLib(), 0u);
    }
    EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(0), 0u);
    waiter.join();
    EXPECT_EQ(waited, restartFirst ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR_INVALID_HANDLE});
    if (!restartFirst) {
      EXPECT_EQ(LRM_InitLib(), 0u);
    }
    EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), 0u);
    EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(0), 0u);
  }
}

/* Readers of the diagnostic port table (the HBA attributes ask it for the
 * diagnostic version), of the board table and of the log go on while the
 * library stops and starts: each call answers, none crashes. */
TEST_F(RestartUnderCallers, ReadersOfTheDiagnosticTableAndTheLogSurviveStopsAndStarts) {
  Options.LOG_MODE = kLogLockTrace; /* every lock operation writes the log */
  std::atomic<bool> done{false};
  std::atomic<uint32_t> answered{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      std::vector<uint8_t> list(4096);
      while (!done) {
        uint32_t size = static_cast<uint32_t>(list.size());
        LRM_GetHBAAttributes(port_, list.data(), &size);
        rm_fprintf(LogFp, "\nreader line");
        ++answered;
      }
    });
  for (int cycle = 0; cycle < 20; ++cycle) Restart();
  while (answered < 8) std::this_thread::sleep_for(1ms);
  done = true;
  for (auto& r : readers) r.join();
  std::vector<uint8_t> list(4096);
  uint32_t size = static_cast<uint32_t>(list.size());
  EXPECT_EQ(LRM_GetHBAAttributes(port_, list.data(), &size), 0u);
}

/* Callers by port name and by board number go on while each start finds
 * board 1 under the other of two names: every call answers, none crashes
 * (a start publishes its board map and the feature list's ports whole,
 * and renames a lock entry only while no thread holds it). A start with
 * no caller left knows the board by the name it runs, and its lock by
 * that name only. */
TEST_F(RestartUnderCallers, CallersGoOnWhileEachStartFindsABoardRenamed) {
  auto renamed = boards_;
  renamed[1].port_wwn[7] ^= 0x5A;
  const HBA_NAME names[] = {api_test::NameOf(boards_[1]), api_test::NameOf(renamed[1])};
  std::atomic<bool> done{false};
  std::atomic<uint32_t> answered{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&, t] {
      const HBA_NAME& name = names[t % 2];
      std::vector<uint8_t> list(4096);
      while (!done) {
        uint32_t size = static_cast<uint32_t>(list.size());
        LRM_GetHBAAttributes(name, list.data(), &size);
        uint32_t answer = 0;
        _IntGetHBAFeature(name, FEATURE_TAG_IS_TESSALY_FC, &answer);
        HBA_NAME running{};
        CvnGetWwpn(1, &running);
        if (acquireHbaSemaphore(&name) == 0) releaseHbaSemaphore(&name);
        if (acquireHbaSemaphoreByBoardNumber(1) == 0) releaseHbaSemaphoreByBoardNumber(1);
        ++answered;
      }
    });
  for (int cycle = 0; cycle < 10; ++cycle) {
    EXPECT_EQ(LRM_ExitLib(), 0u);
    sim::fc::TheDriver().SetBoards(cycle % 2 == 0 ? renamed : boards_);
    EXPECT_EQ(LRM_InitLib(), 0u);
  }
  while (answered < 8) std::this_thread::sleep_for(1ms);
  done = true;
  for (auto& c : callers) c.join();

  EXPECT_EQ(LRM_ExitLib(), 0u);
  sim::fc::TheDriver().SetBoards(renamed);
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(CvnGetBoardNumber(&names[1]), 1);
  EXPECT_EQ(CvnGetBoardNumber(&names[0]), -1);
  EXPECT_EQ(acquireHbaSemaphore(&names[0]), uint32_t{RM_STATUS_ERROR}) << "the former name";
  ASSERT_EQ(acquireHbaSemaphore(&names[1]), 0u);
  EXPECT_EQ(releaseHbaSemaphore(&names[1]), 0u);
  std::vector<uint8_t> list(4096);
  uint32_t size = static_cast<uint32_t>(list.size());
  EXPECT_EQ(LRM_GetHBAAttributes(names[1], list.data(), &size), 0u);
}

}  // namespace
