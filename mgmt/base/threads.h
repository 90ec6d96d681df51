/*
 * The thread toolkit of background work: a mutex wrapper, a joinable thread
 * with a terminate flag and a signal flag, a pool worker, a pool of at most
 * 15 workers and a terminator thread that joins and deletes workers handed
 * to it. A wait without end wakes when the flag is set, and looks at the
 * flag every 500 ms besides; a timed wait polls with sleeps of the
 * library's clock.
 *
 * Every thread is joined: objects that still own a running thread when they
 * are destroyed ask it to end and wait for it, so no thread outlives the
 * library. Thread procedures must test Terminated() after every wait.
 */
#ifndef MGMT_BASE_THREADS_H
#define MGMT_BASE_THREADS_H

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/* A plain (non-recursive) mutex. */
class CCvnThreadLock {
 public:
  CCvnThreadLock();
  ~CCvnThreadLock();
  CCvnThreadLock(const CCvnThreadLock&) = delete;
  CCvnThreadLock& operator=(const CCvnThreadLock&) = delete;
  /* Lock, waiting; the pthread result. */
  int GetLock();
  /* Unlock; the pthread result. */
  int ReleaseLock();

 private:
  pthread_mutex_t m_mutex;
};

/* Holds a CCvnThreadLock for a scope. */
class LockHolder {
 public:
  explicit LockHolder(CCvnThreadLock& lock) : lock_(lock) { lock_.GetLock(); }
  ~LockHolder() { lock_.ReleaseLock(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  CCvnThreadLock& lock_;
};

class CCvnThread {
 public:
  using Proc = void* (*)(void*);

  /* Also lets SIGALRM interrupt blocking calls, when the host program has
   * left that signal at its default action (which would end the process). */
  CCvnThread();
  /* Asks a running thread to end and joins it. */
  virtual ~CCvnThread();
  CCvnThread(const CCvnThread&) = delete;
  CCvnThread& operator=(const CCvnThread&) = delete;

  /* Starts `proc(arg)` (direct nonzero) or RunThread (direct 0); the third
   * argument is ignored. The thread id, or 0 when a thread already exists
   * or it cannot be started. */
  pthread_t Create(Proc proc, void* arg, int, int direct);
  /* Asks the thread to end and joins it. */
  void Terminate();
  /* Asks the thread to end without waiting. */
  void TerminateImmediate();
  /* Joins the thread (the timeout is not used); 1. */
  int WaitForTermination(uint32_t timeout);
  /* 1 once the thread has been asked to end. */
  uint32_t Terminated() const { return m_terminate.load(); }
  /* Sets the signal flag and wakes a wait without end. */
  void Signal();
  void UnSignal() { m_signalled.store(0); }
  /* Waits for the signal flag and clears it: 0 when it was set, -1 after
   * `milliseconds` (one-second steps of the library's clock); a negative
   * value waits for ever, woken by Signal. */
  int WaitForSignal(uint32_t milliseconds);
  /* Clears the terminate flag of an existing thread. */
  void Resume();
  void Suspend() {}
  /* Ends the thread the way the destructor does. */
  void CleanUp();

 protected:
  static void* RunThread(void* self);

 private:
  std::atomic<uint32_t> m_running{0};  // 1 while a thread is considered running
  pthread_t m_thread{};
  bool m_have_thread = false;
  std::atomic<uint32_t> m_terminate{0};
  std::atomic<uint32_t> m_signalled{0};
  /* Guard the setting of m_signalled against a wait without end that has
   * just found it clear, so that no wake-up is lost. */
  std::mutex m_signalMutex;
  std::condition_variable m_signalWake;
  CCvnThreadLock m_lock;
  Proc m_proc = nullptr;
  void* m_arg = nullptr;
};

/* A pool worker: enabled while it may take work, busy until it goes idle. */
class CCvnTpThread : public CCvnThread {
 public:
  CCvnTpThread() = default;
  /* Marks the worker enabled and busy and signals it. */
  void Enable();
  void Disable() { m_enabled.store(0); }
  void SetIdle() { m_busy.store(0); }
  bool IsIdle() const { return m_busy.load() == 0; }
  bool IsEnabled() const { return m_enabled.load() != 0; }

 private:
  std::atomic<uint32_t> m_enabled{0};
  std::atomic<uint32_t> m_busy{0};
};

/* Joins and deletes the threads handed to it, on a thread of its own. */
class CThreadTerminator : public CCvnThread {
 public:
  CThreadTerminator();
  /* Stops its own thread, then joins and deletes what it still holds. */
  ~CThreadTerminator() override;
  /* Asks `worker` to end and takes it over (with its ownership) for
   * joining and deleting. */
  void TerminateThread(CCvnThread* worker);
  /* Number of slots (20, growing by 10). */
  uint32_t Capacity();

 private:
  static void* ThreadProc(void* self);
  void TerminatorThreadProc();
  /* Joins and deletes the workers held, while not asked to end. */
  void CollectRound();

  std::vector<std::unique_ptr<CCvnThread>> m_threads;  // empty slots are null
  uint32_t m_pending = 0;
  CCvnThreadLock m_arrayLock;
};

/* A pool of at most 15 workers running one procedure. */
class CCvnThreadPool {
 public:
  using WorkerProc = void (*)(CCvnTpThread*, void*);
  static constexpr uint32_t kMaxThreads = 15;

  CCvnThreadPool();
  /* Stops and joins every worker and the terminator. */
  virtual ~CCvnThreadPool();
  CCvnThreadPool(const CCvnThreadPool&) = delete;
  CCvnThreadPool& operator=(const CCvnThreadPool&) = delete;

  /* Makes the pool hold `count` workers (at most 15) running proc(worker,
   * arg): surplus workers from the last slot back are joined and deleted,
   * new ones started neither enabled nor busy. */
  void AdjustThreadCount(uint32_t count, WorkerProc proc, void* arg, int direct);
  void EnableThreads();
  void DisableThreads();
  /* True when no worker is busy (also with no workers). */
  bool AllThreadsIdle();
  /* Stops and joins every worker. */
  void TerminateThreads();
  /* Hands every worker to the terminator, without waiting. */
  void TerminateThreadsImmediate();
  uint32_t ThreadCount();

 private:
  /* Asks the workers of slots [first, m_count) to end, then joins and
   * deletes them from the last slot back. Pool lock held. */
  void StopWorkersFrom(uint32_t first);

  CCvnThreadLock m_lock;
  uint32_t m_count = 0;
  std::unique_ptr<CCvnTpThread> m_workers[kMaxThreads];
  std::unique_ptr<CThreadTerminator> m_terminator;  // made by the first AdjustThreadCount
};

/* Start routine of a pool worker: takes and frees its start record, then
 * runs the worker procedure. */
void* CvnThreadPoolProc(void* record);

#endif
