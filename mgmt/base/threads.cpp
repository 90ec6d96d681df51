/*
 * Runs worker threads that end by request and are then joined. A CCvnThread keeps an end flag and
 * a signal flag; a request sets both, so a thread asleep in WaitForSignal wakes and can see it.
 * The pool owns its workers and either joins them itself or hands them to its CThreadTerminator,
 * which joins and deletes them on a thread of its own. The pool's m_lock guards its workers, the
 * terminator's m_arrayLock its slots.
 */
#include "base/threads.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "base/shared_services.h"

namespace {

// Negative when read as int32_t, which is how WaitForSignal tells an endless wait from a timed
// one.
constexpr uint32_t kForever = 0xFFFFFFFF;
constexpr uint32_t kPollForeverMs = 500;
constexpr uint32_t kPollStepMs = 1000;
constexpr uint32_t kTerminatorSlots = 20;
constexpr uint32_t kTerminatorGrowth = 10;

void alarm_signal(int) {}

/* Lets SIGALRM interrupt blocking calls instead of ending the process, but
 * only where the host program has not chosen a disposition of its own. */
void InterruptOnAlarm() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current{};
    if (sigaction(SIGALRM, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    // The flags stay 0, without SA_RESTART, so an interrupted blocking call can return EINTR
    // instead of being resumed.
    struct sigaction action{};
    action.sa_handler = alarm_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
  });
}

/* What a new pool worker needs to start. */
struct PoolStartRecord {
  CCvnTpThread* worker;
  CCvnThreadPool::WorkerProc proc;
  void* arg;
};

}  // namespace

// Default attributes: the mutex is not recursive, so a thread that holds it must not take it
// again.
CCvnThreadLock::CCvnThreadLock() { pthread_mutex_init(&m_mutex, nullptr); }
CCvnThreadLock::~CCvnThreadLock() { pthread_mutex_destroy(&m_mutex); }
int CCvnThreadLock::GetLock() { return pthread_mutex_lock(&m_mutex); }
int CCvnThreadLock::ReleaseLock() { return pthread_mutex_unlock(&m_mutex); }

CCvnThread::CCvnThread() { InterruptOnAlarm(); }

CCvnThread::~CCvnThread() { CleanUp(); }

void* CCvnThread::RunThread(void* self) {
  auto* thread = static_cast<CCvnThread*>(self);
  return thread->m_proc(thread->m_arg);
}

// Returns 0 when this object already has a thread or none can be started. With `direct` set the
// thread enters `proc` itself; otherwise it goes through RunThread, which reads m_proc and m_arg,
// so both are stored before pthread_create.
pthread_t CCvnThread::Create(Proc proc, void* arg, int, int direct) {
  if (m_have_thread) return 0;
  m_terminate.store(0);
  m_proc = proc;
  m_arg = arg;
  pthread_t id{};
  if (pthread_create(&id, nullptr, direct != 0 ? proc : RunThread, direct != 0 ? arg : this) != 0) {
    std::printf("ERROR: CCvnThread::Create: pthread_create\n");
    std::fflush(stdout);
    return 0;
  }
  m_thread = id;
  m_have_thread = true;
  m_running.store(1);
  return id;
}

// Blocks until the thread's procedure returns, so that procedure has to look for the end request
// and leave by itself.
void CCvnThread::Terminate() {
  if (m_running.load() == 0) return;
  TerminateImmediate();
  WaitForTermination(0);
}

void CCvnThread::TerminateImmediate() {
  if (m_running.load() == 0) return;
  m_terminate.store(1);
  Signal();
}

// The wait has no time limit, whatever is passed. Afterwards the object holds no thread: a second
// call returns at once and Create may be used again.
int CCvnThread::WaitForTermination(uint32_t) {
  if (m_running.load() == 0 || !m_have_thread) return 1;
  if (pthread_equal(m_thread, pthread_self())) {
    pthread_detach(m_thread);  // a thread ending itself cannot join itself
  } else {
    pthread_join(m_thread, nullptr);
  }
  m_running.store(0);
  m_have_thread = false;
  m_thread = pthread_t{};
  return 1;
}

void CCvnThread::Signal() {
  {
    // The flag is set under the mutex so that it cannot change between a waiter's test and its
    // sleep, where the wake-up would be missed.
    const std::lock_guard<std::mutex> guard(m_signalMutex);
    m_signalled.store(1);
  }
  m_signalWake.notify_all();
}

int CCvnThread::WaitForSignal(uint32_t milliseconds) {
  // Held for the whole wait, so waiters take turns. Signal uses m_signalMutex instead and can
  // still get through.
  LockHolder hold(m_lock);
  if (m_signalled.load() == 0) {
    if (static_cast<int32_t>(milliseconds) < 0) {
      /* Woken by Signal; the flag is looked at every poll interval besides. */
      std::unique_lock<std::mutex> guard(m_signalMutex);
      while (m_signalled.load() == 0) m_signalWake.wait_for(guard, std::chrono::milliseconds(kPollForeverMs));
    } else {
      // 2500 ms is slept as 1000, 1000 and 500, with a look at the flag after each; 0 only tests
      // the flag.
      for (int64_t remaining = milliseconds; remaining >= 1; remaining -= kPollStepMs) {
        cvn_usleep(static_cast<uint32_t>(std::min<int64_t>(remaining, kPollStepMs)) * 1000);
        if (m_signalled.load() != 0) break;
      }
    }
  }
  // Taking the flag also clears it: a signal sent before the wait still counts, and several sent
  // before it count as one.
  return m_signalled.exchange(0) != 0 ? 0 : -1;
}

void CCvnThread::Resume() {
  if (m_have_thread) m_terminate.store(0);
}

// A thread is never cancelled (it could die holding a lock): it is asked to
// end and joined.
void CCvnThread::CleanUp() { Terminate(); }

void CCvnTpThread::Enable() {
  // Both flags are set before Signal, so the woken worker finds them in place.
  m_enabled.store(1);
  m_busy.store(1);
  Signal();
}

// Started in the constructor's body, when the slots the thread works on already exist.
CThreadTerminator::CThreadTerminator() : m_threads(kTerminatorSlots) { Create(ThreadProc, this, 0, 0); }

CThreadTerminator::~CThreadTerminator() {
  // The terminator's own thread is joined first. It may leave a round unfinished, so the workers
  // still in slots are joined here.
  Terminate();
  LockHolder hold(m_arrayLock);
  for (auto& slot : m_threads) {
    if (!slot) continue;
    slot->WaitForTermination(0);
    slot.reset();
  }
}

// Takes ownership of `worker`; the caller must not use it afterwards. The worker is asked to end
// here, while the join is left to the terminator's thread.
void CThreadTerminator::TerminateThread(CCvnThread* worker) {
  worker->TerminateImmediate();
  {
    LockHolder hold(m_arrayLock);
    auto slot = std::find(m_threads.begin(), m_threads.end(), nullptr);
    if (slot == m_threads.end()) {
      const size_t old = m_threads.size();
      m_threads.resize(old + kTerminatorGrowth);
      // resize may move the slots, so the iterator is made anew: with 20 full slots the array
      // grows to 30 and slot 20 is used.
      slot = m_threads.begin() + static_cast<std::ptrdiff_t>(old);
    }
    slot->reset(worker);
    m_pending = 1;
  }
  Signal();
}

uint32_t CThreadTerminator::Capacity() {
  LockHolder hold(m_arrayLock);
  return static_cast<uint32_t>(m_threads.size());
}

void* CThreadTerminator::ThreadProc(void* self) {
  static_cast<CThreadTerminator*>(self)->TerminatorThreadProc();
  return nullptr;
}

void CThreadTerminator::TerminatorThreadProc() {
  while (true) {
    WaitForSignal(kForever);
    if (Terminated()) return;
    CollectRound();
  }
}

void CThreadTerminator::CollectRound() {
  // Held through the joins, so TerminateThread and Capacity wait for the round to end. Each round
  // visits all slots, so one signal can serve several workers.
  LockHolder hold(m_arrayLock);
  m_pending = 0;
  for (auto& slot : m_threads) {
    if (Terminated()) return;
    if (!slot) continue;
    slot->WaitForTermination(0);
    slot.reset();
  }
}

void* CvnThreadPoolProc(void* record) {
  const PoolStartRecord start = *static_cast<PoolStartRecord*>(record);
  delete static_cast<PoolStartRecord*>(record);
  start.proc(start.worker, start.arg);
  return nullptr;
}

CCvnThreadPool::CCvnThreadPool() = default;

CCvnThreadPool::~CCvnThreadPool() {
  // Called before the lock is taken, because TerminateThreads takes m_lock itself.
  TerminateThreads();
  LockHolder hold(m_lock);
  m_terminator.reset();
}

// Going from 3 to 5 starts two workers with this `proc` and `arg`; the first three keep what they
// were started with. A `count` above kMaxThreads is cut down to it.
void CCvnThreadPool::AdjustThreadCount(uint32_t count, WorkerProc proc, void* arg, int direct) {
  LockHolder hold(m_lock);
  if (!m_terminator) m_terminator = std::make_unique<CThreadTerminator>();
  count = std::min(count, kMaxThreads);
  if (m_count > count) StopWorkersFrom(count);
  while (m_count < count) {
    auto& worker = m_workers[m_count];
    worker = std::make_unique<CCvnTpThread>();
    auto record = std::make_unique<PoolStartRecord>(PoolStartRecord{worker.get(), proc, arg});
    ++m_count;
    // The record belongs to the new thread once it runs.
    if (worker->Create(CvnThreadPoolProc, record.get(), 0, direct) != 0) record.release();
  }
}

// The caller holds m_lock, and it stays held through the joins: a worker that waits for m_lock
// while being stopped would never end.
void CCvnThreadPool::StopWorkersFrom(uint32_t first) {
  // Every worker is asked first, so they all wind down together.
  for (uint32_t i = first; i < m_count; ++i) {
    m_workers[i]->Disable();
    m_workers[i]->TerminateImmediate();
  }
  while (m_count > first) {
    auto& worker = m_workers[--m_count];
    worker->Terminate();
    worker.reset();
  }
}

void CCvnThreadPool::EnableThreads() {
  LockHolder hold(m_lock);
  for (uint32_t i = 0; i < m_count; ++i) m_workers[i]->Enable();
}

void CCvnThreadPool::DisableThreads() {
  LockHolder hold(m_lock);
  for (uint32_t i = 0; i < m_count; ++i) m_workers[i]->Disable();
}

// A pool without workers counts as idle.
bool CCvnThreadPool::AllThreadsIdle() {
  LockHolder hold(m_lock);
  for (uint32_t i = 0; i < m_count; ++i)
    if (!m_workers[i]->IsIdle()) return false;
  return true;
}

void CCvnThreadPool::TerminateThreads() {
  LockHolder hold(m_lock);
  if (m_terminator && m_count > 0) StopWorkersFrom(0);
}

void CCvnThreadPool::TerminateThreadsImmediate() {
  LockHolder hold(m_lock);
  if (!m_terminator || m_count == 0) return;
  for (uint32_t i = 0; i < m_count; ++i) m_workers[i]->Disable();
  // release() leaves the pool's slot empty, so the terminator alone deletes the worker and the
  // pool can be refilled without waiting for the joins.
  for (uint32_t i = 0; i < m_count; ++i) m_terminator->TerminateThread(m_workers[i].release());
  m_count = 0;
  m_terminator->Signal();
}

uint32_t CCvnThreadPool::ThreadCount() {
  LockHolder hold(m_lock);
  return m_count;
}
