#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/threads.h"
#include "fake_clock.h"
#include "port/clock.h"

namespace {

using std::chrono::milliseconds;

/* A clock whose every pause lasts at most a millisecond, so that polling
 * threads stay responsive without spinning. */
class BriefClock final : public port::Clock {
 public:
  BriefClock() { port::SetClock(this); }
  ~BriefClock() override { port::SetClock(nullptr); }
  timespec Realtime() override { return Read(CLOCK_REALTIME); }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override {
    std::this_thread::sleep_for(std::min<std::chrono::microseconds>(d, milliseconds(1)));
  }

 private:
  static timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t;
  }
};

/* Waits (in real time, bounded) until `done` holds. */
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(milliseconds(1));
  return done();
}

TEST(CvnThread, WaitForSignalPollsInWholeSeconds) {
  testing_support::ScopedFakeClock clock;
  CCvnThread thread;
  EXPECT_EQ(thread.WaitForSignal(0), -1);
  EXPECT_TRUE(clock->Sleeps().empty());
  thread.Signal();
  EXPECT_EQ(thread.WaitForSignal(0), 0);
  EXPECT_EQ(thread.WaitForSignal(0), -1);  // the flag was consumed
  EXPECT_EQ(thread.WaitForSignal(1500), -1);
  EXPECT_EQ(clock->Sleeps(), (std::vector<std::chrono::microseconds>{milliseconds(1000), milliseconds(500)}));
}

/* A clock whose pauses last until it is destroyed, counting those asked for. */
class StalledClock final : public port::Clock {
 public:
  StalledClock() { port::SetClock(this); }
  ~StalledClock() override {
    {
      const std::lock_guard<std::mutex> guard(mu_);
      released_ = true;
    }
    wake_.notify_all();
    port::SetClock(nullptr);
  }
  timespec Realtime() override { return {}; }
  timespec Monotonic() override { return {}; }
  void Sleep(std::chrono::microseconds) override {
    pauses_.fetch_add(1);
    std::unique_lock<std::mutex> guard(mu_);
    wake_.wait(guard, [&] { return released_; });
  }
  int Pauses() const { return pauses_.load(); }

 private:
  std::mutex mu_;
  std::condition_variable wake_;
  bool released_ = false;
  std::atomic<int> pauses_{0};
};

/* A wait without end is woken by the signal itself, not by a later poll:
 * with a clock whose pauses never end, the waiter still returns. */
TEST(CvnThread, AWaitWithoutEndWakesWhenSignalled) {
  std::atomic<bool> woken{false};
  CCvnThread thread;
  std::thread waiter;
  {
    StalledClock clock;
    waiter = std::thread([&] { woken = thread.WaitForSignal(0xFFFFFFFF) == 0; });
    std::this_thread::sleep_for(milliseconds(50));  // the waiter is (most likely) waiting by now
    thread.Signal();
    EXPECT_TRUE(Eventually([&] { return woken.load(); }));
    EXPECT_EQ(clock.Pauses(), 0) << "no pause of the clock was waited";
  }  // a pause still waited ends here
  waiter.join();
  EXPECT_TRUE(woken.load());
}

void* RunUntilTerminated(void* arg) {
  auto* thread = static_cast<CCvnThread*>(arg);
  while (thread->WaitForSignal(0xFFFFFFFF) == 0 && thread->Terminated() == 0) {
  }
  return nullptr;
}

TEST(CvnThread, SecondCreateStartsNothingAndTerminateJoins) {
  BriefClock clock;
  CCvnThread thread;
  EXPECT_NE(thread.Create(RunUntilTerminated, &thread, 0, 1), pthread_t{});
  EXPECT_EQ(thread.Create(RunUntilTerminated, &thread, 0, 1), pthread_t{});
  thread.Terminate();
  EXPECT_EQ(thread.Terminated(), 1u);
  // Joined: the object can start a thread again, and its destructor joins it.
  EXPECT_NE(thread.Create(RunUntilTerminated, &thread, 0, 0), pthread_t{});
}

void HostAlarmHandler(int) {}

TEST(CvnThread, LeavesTheHostProgramsAlarmHandlerAlone) {
  struct sigaction mine{};
  mine.sa_handler = HostAlarmHandler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &mine, nullptr), 0);
  CCvnThread thread;
  struct sigaction now{};
  ASSERT_EQ(sigaction(SIGALRM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, &HostAlarmHandler);
}

TEST(CvnThread, DefaultAlarmActionIsReplacedSoAlarmsDoNotEndTheProcess) {
  CCvnThread thread;
  struct sigaction now{};
  ASSERT_EQ(sigaction(SIGALRM, nullptr, &now), 0);
  EXPECT_NE(now.sa_handler, SIG_DFL);
  EXPECT_EQ(raise(SIGALRM), 0);  // still alive
}

struct Work {
  std::atomic<int> runs{0};
};

void Worker(CCvnTpThread* self, void* arg) {
  auto* work = static_cast<Work*>(arg);
  while (self->Terminated() == 0) {
    if (self->WaitForSignal(0xFFFFFFFF) != 0 || self->Terminated() != 0) continue;
    if (!self->IsEnabled()) continue;
    work->runs.fetch_add(1);
    self->SetIdle();
  }
}

TEST(ThreadPool, WorkersRunOncePerSignalAndAreJoinedAtTeardown) {
  BriefClock clock;
  Work work;
  {
    CCvnThreadPool pool;
    EXPECT_TRUE(pool.AllThreadsIdle());
    pool.AdjustThreadCount(20, Worker, &work, 0);
    EXPECT_EQ(pool.ThreadCount(), 15u);
    EXPECT_TRUE(pool.AllThreadsIdle());  // new workers are neither enabled nor busy

    pool.EnableThreads();
    EXPECT_TRUE(Eventually([&] { return pool.AllThreadsIdle(); }));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(work.runs.load(), 15);  // one signal, one run each

    pool.AdjustThreadCount(3, Worker, &work, 1);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    pool.EnableThreads();
    EXPECT_TRUE(Eventually([&] { return pool.AllThreadsIdle(); }));
    EXPECT_EQ(work.runs.load(), 18);
  }
  // The pool is gone and every worker with it: nothing runs any more.
  EXPECT_EQ(work.runs.load(), 18);
}

TEST(ThreadPool, ImmediateTerminationHandsWorkersToTheTerminator) {
  BriefClock clock;
  Work work;
  CCvnThreadPool pool;
  pool.AdjustThreadCount(4, Worker, &work, 0);
  pool.TerminateThreadsImmediate();
  EXPECT_EQ(pool.ThreadCount(), 0u);
  pool.AdjustThreadCount(2, Worker, &work, 0);
  EXPECT_EQ(pool.ThreadCount(), 2u);
}

TEST(ThreadTerminator, GrowsByTenSlotsAndJoinsWhatItHolds) {
  BriefClock clock;
  CThreadTerminator terminator;
  EXPECT_EQ(terminator.Capacity(), 20u);
  terminator.TerminateImmediate();  // keep its thread from collecting, to fill it
  terminator.WaitForTermination(0);
  for (int i = 0; i < 25; ++i) {
    CCvnThread* worker = std::make_unique<CCvnThread>().release();
    worker->Create(RunUntilTerminated, worker, 0, 1);
    terminator.TerminateThread(worker);
  }
  EXPECT_EQ(terminator.Capacity(), 30u);
}

}  // namespace
