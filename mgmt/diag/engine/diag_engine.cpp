/* The diagnostic engine: per-port queues, handles and the worker pool. */
#include "diag/engine/diag_engine.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/driver_info.h"

CCvnDiagnostics gMainDiagnostic;

namespace {

constexpr uint32_t kNoDiagFamily = 0xF700;
constexpr uint32_t kDiagFeatureBit = 0x1;
constexpr uint8_t kDrvInfoVersion = 4;
// Jobs on boards numbered above this run without the port's long-task lock.
constexpr uint32_t kHighestLockedBoard = 255;
constexpr uint32_t kForever = 0xFFFFFFFF;
// Works as a modulo because kDiagSlots is a power of two: with 32 slots the mask is 31, and a
// counter of 33 selects slot 1.
constexpr uint8_t kSlotMask = kDiagSlots - 1;

// The states in which a poll is told to come back. A job asked to stop (state 4) is not among
// them, so its poll answers RM_STATUS_OK even if a worker is still on it.
bool Pending(uint32_t state) {
  return state == RM_DIAG_STATE_QUEUED || state == RM_DIAG_STATE_RUNNING || state == RM_DIAG_STATE_PAUSED;
}

/* Copies a record word by word, each read atomically (a worker may be
 * writing it). */
template <typename Record>
void CopyWords(Record& from, Record* to) {
  // The copy goes by 32-bit words, so a record with a size that is no multiple of 4 would lose its
  // tail.
  static_assert(sizeof(Record) % sizeof(uint32_t) == 0);
  auto* words = reinterpret_cast<uint32_t*>(&from);
  uint32_t out[sizeof(Record) / sizeof(uint32_t)];
  // Each word is whole, but the record is no snapshot: words read later may be newer than those
  // read earlier.
  for (std::size_t i = 0; i < std::size(out); ++i) out[i] = ResultWord(words[i]).load(std::memory_order_relaxed);
  std::memcpy(to, out, sizeof(Record));
}

bool SameName(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) == 0; }

/* Diagnostics are offered on a port unless its family has none; converged
 * functions always, Fibre Channel ports when the driver says so. */
bool DiagnosticsOffered(uint32_t board) {
  // Tested first, so a family without diagnostics is refused even on a converged function.
  if (AdapterFamily(board) == kNoDiagFamily) return false;
  if (IsMarlowenUsingBoardNum(board) != 0) return true;
  VRK_DRV_INFO info{};
  info.version = kDrvInfoVersion;
  // A driver that does not answer counts as one that does not offer diagnostics.
  if (VRK_GetDrvInfo(static_cast<int>(board), &info) != VRK_SUCCESS) return false;
  return (info.featureList & kDiagFeatureBit) != 0;
}

}  // namespace

CCvnElapsedTime::CCvnElapsedTime() {
  timespec now{};
  m_start = port::ReadRealtime(&now) == 0
                ? static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_nsec) / 1000000
                : 0;
}

uint32_t CCvnElapsedTime::GetElapsedTime() const {
  timespec now{};
  if (port::ReadRealtime(&now) != 0) return 0;
  const int64_t ms = static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_nsec) / 1000000;
  // Only the low 32 bits of the difference are returned, so subtracting the truncated start gives
  // the same result as the full one. The count wraps after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(ms - static_cast<int64_t>(static_cast<uint32_t>(m_start)));
}

// With name bytes 5 to 7 of 0x12, 0x34 and 0x56, slot 3 gives the handle 0x12345603.
uint32_t SlotToDiagHandle(HBA_NAME port, uint8_t slot) {
  return static_cast<uint32_t>(port.wwn[5]) << 24 | static_cast<uint32_t>(port.wwn[6]) << 16 |
         static_cast<uint32_t>(port.wwn[7]) << 8 | slot;
}

uint8_t DiagHandleToSlot(uint32_t handle) { return static_cast<uint8_t>(handle & 0xFF); }

bool ValidateDiagHandle(uint32_t handle, HBA_NAME port) {
  return (handle & 0xFFFFFF00u) == (SlotToDiagHandle(port, 0) & 0xFFFFFF00u);
}

/* ---- one port's queue ---- */

CCvnAdapterDiagnostic::~CCvnAdapterDiagnostic() {
  // The run list only borrows the jobs, so its head is dropped before the slots free them.
  LockHolder hold(m_lock);
  m_head = nullptr;
  for (auto& slot : m_slots) slot.reset();
}

void CCvnAdapterDiagnostic::SetAdapterAddress(uint32_t board, HBA_NAME port) {
  m_board = board;
  m_port = port;
}

bool CCvnAdapterDiagnostic::IsRunningDiagnostic() {
  LockHolder hold(m_lock);
  return m_running != 0;
}

bool CCvnAdapterDiagnostic::DiagnosticWaiting() {
  LockHolder hold(m_lock);
  return m_head != nullptr;
}

// The slot comes from a handle's low byte and can be anything up to 255; 32 and above give null
// here, which callers report as an invalid handle. The pointer is good only while m_lock is held,
// since a queuer may free the job afterwards.
CCvnDiagBase* CCvnAdapterDiagnostic::Job(uint8_t slot) { return slot < kDiagSlots ? m_slots[slot].get() : nullptr; }

bool CCvnAdapterDiagnostic::Linked(const CCvnDiagBase* job) const {
  for (const CCvnDiagBase* e = m_head; e != nullptr; e = e->GetNextEntry())
    if (e == job) return true;
  return false;
}

// Takes the job out by relinking its predecessor, or moves the head when it is first. A job that
// is not in the list leaves the list unchanged. The job itself is not freed; its slot still owns
// it.
void CCvnAdapterDiagnostic::Unlink(const CCvnDiagBase* job) {
  CCvnDiagBase* previous = nullptr;
  for (CCvnDiagBase* e = m_head; e != nullptr; previous = e, e = e->GetNextEntry()) {
    if (e != job) continue;
    if (previous == nullptr)
      m_head = e->GetNextEntry();
    else
      previous->SetNextEntry(e->GetNextEntry());
    e->SetNextEntry(nullptr);
    return;
  }
}

void CCvnAdapterDiagnostic::Append(CCvnDiagBase* job) {
  job->SetNextEntry(nullptr);
  if (m_head == nullptr) {
    m_head = job;
    return;
  }
  // The list holds only jobs that sit in slots, so this walk passes at most 32 entries.
  CCvnDiagBase* tail = m_head;
  while (tail->GetNextEntry() != nullptr) tail = tail->GetNextEntry();
  tail->SetNextEntry(job);
}

/* A slot may be reused once its job has ended (5 or 6), or was cancelled
 * after it ended (4 with no worker on it and not queued): without the
 * latter such a job would hold its slot for good. A cancelled job still
 * queued is unlinked first. */
bool CCvnAdapterDiagnostic::Releasable(CCvnDiagBase* job) {
  // The job a worker has taken is never released, whatever its state. RunNextDiagnostic keeps
  // using the pointer without the lock while it waits for the port and while the job runs.
  if (job == m_current) return false;
  const uint32_t state = LoadState(*job->GetDiagResults());
  const bool linked = Linked(job);
  if (state == RM_DIAG_STATE_CANCELED) {
    // Freeing the slot while the job is still in the run list would leave a dangling entry there.
    if (linked) Unlink(job);
    return true;
  }
  return state == RM_DIAG_STATE_COMPLETED || (state == RM_DIAG_STATE_CANCELING && !linked);
}

// Searches the slots as a ring from m_next and takes the first that is empty or releasable. On a
// refusal the job has not been stored, so the caller still owns it.
uint32_t CCvnAdapterDiagnostic::QueueDiagnostic(CCvnDiagBase* job, uint8_t& slot) {
  if (m_available == 0) return RM_STATUS_ERROR_DIAG_NOT_AVAILABLE;
  job->SetBoardNumber(m_board);
  LockHolder hold(m_lock);
  const uint8_t start = m_next & kSlotMask;
  uint8_t at = start;
  while (m_slots[at]) {
    if (Releasable(m_slots[at].get())) {
      m_slots[at].reset();
      break;
    }
    // m_next is 8 bits wide and wraps at 256, a multiple of 32, so the ring order survives the
    // wrap: 255 selects slot 31 and the next value, 0, selects slot 0. Coming back to the start
    // means every slot was tried.
    at = ++m_next & kSlotMask;
    if (at == start) break;
  }
  // The loop ends with this slot filled only when the whole ring held unreleasable jobs.
  if (m_slots[at]) return RM_STATUS_ERROR_DIAG_QUEUE_FULL;
  m_slots[at].reset(job);
  // The handle goes into the job before it is linked: once linked, a
  // worker may end it and another queuer free its slot.
  job->SetDiagHandle(SlotToDiagHandle(m_port, at));
  // The next search starts behind this slot, so an ended job's results stay readable until the
  // ring comes round to them again.
  ++m_next;
  Append(job);
  slot = at;
  return RM_STATUS_OK;
}

/* The port's long-task lock may be held by another process for long (a
 * client waits for it), so it is awaited without the adapter lock: polls,
 * cancels and queueing on the port go on meanwhile. The job stays at the
 * head in state 1 until it starts; a cancel in that time ends it in 5
 * without a run. */
uint32_t CCvnAdapterDiagnostic::RunNextDiagnostic() {
  CCvnDiagBase* job = nullptr;
  {
    LockHolder hold(m_lock);
    // Allows one job at a time per port: a second worker finds m_running set and moves on to
    // another port.
    if (m_running != 0 || m_closing) return 0;
    while (m_head != nullptr && LoadState(*m_head->GetDiagResults()) == RM_DIAG_STATE_CANCELED) Unlink(m_head);
    if (m_head == nullptr) return 0;
    job = m_head;
    m_running = 1;
    // From here Releasable refuses this job, which keeps the pointer valid once the lock is
    // dropped.
    m_current = job;
  }
  const bool locking = job->UseBoardLock() != 0 && job->GetBoardNum() <= kHighestLockedBoard;
  // On failure the job was never unlinked, so it stays at the head for a later try. The 1 returned
  // makes the worker go round its ports again instead of going to sleep.
  if (locking && acquireHbaSemaphoreLong(&m_port) != RM_STATUS_OK) {
    LockHolder hold(m_lock);
    m_running = 0;
    m_current = nullptr;
    return 1;
  }
  bool run = false;
  {
    LockHolder hold(m_lock);
    // Unlinked before it runs, so that a job cancelled after it ended is seen as not queued and
    // its slot can be reused.
    Unlink(job);
    // Both conditions may have changed during the wait for the port's lock, so they are tested
    // again under m_lock. A job cancelled in that time is dropped from the list and never run.
    run = !m_closing && LoadState(*job->GetDiagResults()) != RM_DIAG_STATE_CANCELED;
    // Set under the same lock as the test, so a cancel comes either before it and prevents the
    // run, or after it and goes to the job's own Cancel.
    m_started = run;
  }
  // Runs without m_lock, so polls, cancels and queueing on this port are not held up by a long
  // test.
  if (run) job->Run();
  if (locking) releaseHbaSemaphoreLong(&m_port);
  LockHolder hold(m_lock);
  m_running = 0;
  m_current = nullptr;
  m_started = false;
  return 1;
}

// Serves both record types; the member pointers choose which record to fetch and which of its
// words holds the state. The lock keeps the job from being freed during the copy.
template <typename Record>
uint32_t CCvnAdapterDiagnostic::CopyResults(uint8_t slot, Record* (CCvnDiagBase::*record)(),
                                            uint32_t Record::*state, Record* out) {
  LockHolder hold(m_lock);
  CCvnDiagBase* job = Job(slot);
  if (job == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  CopyWords(*(job->*record)(), out);
  // Tests the state in the copy, not in the live record, so the status always matches the record
  // the caller receives.
  return Pending(out->*state) ? RM_STATUS_ERROR_RESULTS_NOT_READY : RM_STATUS_OK;
}

uint32_t CCvnAdapterDiagnostic::GetDiagnosticResults(uint8_t slot, rm_diag_results* results) {
  return CopyResults(slot, &CCvnDiagBase::GetDiagResults, &rm_diag_results::DiagState, results);
}

uint32_t CCvnAdapterDiagnostic::GetDPortResults(uint8_t slot, _RM_DIAG_RESULTS_DPORT* results) {
  return CopyResults(slot, &CCvnDiagBase::GetDPortResults, &_RM_DIAG_RESULTS_DPORT::DPortState, results);
}

uint32_t CCvnAdapterDiagnostic::PauseDiagnostic(uint8_t slot) {
  LockHolder hold(m_lock);
  CCvnDiagBase* job = Job(slot);
  if (job == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  const uint32_t state = LoadState(*job->GetDiagResults());
  // Pausing a job that is already paused, stopping or ended succeeds without doing anything.
  if (state != RM_DIAG_STATE_QUEUED && state != RM_DIAG_STATE_RUNNING) return RM_STATUS_OK;
  return job->Pause() != 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t CCvnAdapterDiagnostic::ResumeDiagnostic(uint8_t slot) {
  LockHolder hold(m_lock);
  CCvnDiagBase* job = Job(slot);
  if (job == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  // A job that is not paused has nothing to resume, which counts as success.
  if (LoadState(*job->GetDiagResults()) != RM_DIAG_STATE_PAUSED) return RM_STATUS_OK;
  return job->Resume() != 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t CCvnAdapterDiagnostic::CancelDiagnostic(uint8_t slot) {
  LockHolder hold(m_lock);
  CCvnDiagBase* job = Job(slot);
  if (job == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  // A job that has not started (queued, or awaiting its port's lock) ends
  // in 5 without a run; a started one is asked through its Cancel.
  uint32_t queued = RM_DIAG_STATE_QUEUED;
  // The exchange succeeds only if the state is still queued, so a job in any other state is not
  // overwritten and falls through to its Cancel. m_started covers the moment when a worker has
  // committed to the run but the record still says queued.
  if ((job != m_current || !m_started) &&
      ResultWord(job->GetDiagResults()->DiagState).compare_exchange_strong(queued, RM_DIAG_STATE_CANCELED))
    return RM_STATUS_OK;
  return job->Cancel() != 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

void CCvnAdapterDiagnostic::Close() {
  LockHolder hold(m_lock);
  m_closing = true;
  // m_started implies that m_current is set. A job still waiting for its port's lock is not
  // marked; RunNextDiagnostic sees m_closing once the wait ends and does not run it.
  if (m_started) StoreState(*m_current->GetDiagResults(), RM_DIAG_STATE_CANCELING);
}

/* ---- the engine ---- */

CCvnDiagnostics::CCvnDiagnostics() = default;

// Takes nothing from the source: the port queues hold locks and own their jobs, so they cannot be
// copied.
CCvnDiagnostics::CCvnDiagnostics(const CCvnDiagnostics&) : CCvnDiagnostics() {}

CCvnDiagnostics& CCvnDiagnostics::operator=(const CCvnDiagnostics& other) {
  if (this == &other) return *this;
  DestroyPortTable();
  // A once_flag cannot be reset, so a new one takes its place and the next DiagInit builds the
  // table afresh.
  m_built = std::make_unique<std::once_flag>();
  return *this;
}

CCvnDiagnostics::~CCvnDiagnostics() { DestroyPortTable(); }

/* Running jobs are asked to stop and the workers joined before any port
 * (and the jobs its slots own) is destroyed: a worker never runs a job
 * that has been freed. */
void CCvnDiagnostics::DestroyPortTable() {
  if (m_ports) {
    // Every port is closed before the join; otherwise a worker could leave a closed port and start
    // a job on the next one.
    for (uint32_t i = 0; i < m_portCount; ++i) m_ports[i].Close();
    m_pool.TerminateThreads();
    m_ports.reset();  // the ports are destroyed last to first
  } else {
    m_pool.TerminateThreads();
  }
  m_portCount = 0;
  m_initialised = 0;
  LockHolder hold(m_growLock);
  // Without this reset WakeWorkers would take the ended workers as still there and would not start
  // new ones.
  m_threadCount = 0;
}

uint32_t CCvnDiagnostics::DiagInit() {
  // Callers arriving during the build wait until it is complete; later ones get the stored status
  // of that one build.
  std::call_once(*m_built, [this] { BuildPortTable(); });
  return m_initStatus;
}

uint32_t CCvnDiagnostics::BuildPortTable() {
  if (m_initialised != 0) return RM_STATUS_OK;
  std::vector<uint32_t> boards;
  const uint32_t status = ListLocalBoards(boards, RM_STATUS_ERROR_BUFFER_ALLOCATION);
  const auto count = static_cast<uint32_t>(boards.size());
  if (count > 0) {
    // Allocated once at its final size and never resized, so pointers handed out by
    // AdapterDiagnosticLookup hold until the table is destroyed.
    m_ports = std::make_unique<CCvnAdapterDiagnostic[]>(count);
    for (uint32_t i = 0; i < count; ++i) {
      HBA_NAME name{};
      CvnGetWwpn(boards[i], &name);
      m_ports[i].SetAdapterAddress(boards[i], name);
      m_ports[i].SetDiagnosticAvailable(DiagnosticsOffered(boards[i]) ? 1 : 0);
      m_ports[i].SetDiagVersion(kDiagVersion);
    }
  }
  m_portCount = count;
  m_initialised = 1;
  m_initStatus = status;
  return status;
}

CCvnAdapterDiagnostic* CCvnDiagnostics::AdapterDiagnosticLookup(HBA_NAME port) {
  DiagInit();
  for (uint32_t i = 0; i < m_portCount; ++i)
    if (SameName(*m_ports[i].GetAdapterAddress(), port)) return &m_ports[i];
  return nullptr;
}

uint32_t CCvnDiagnostics::DiagAvailable(HBA_NAME port, uint32_t* version) {
  if (version == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  CCvnAdapterDiagnostic* adapter = AdapterDiagnosticLookup(port);
  if (adapter == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  *version = adapter->DiagVersion();
  // The version has been stored by now, so a caller also gets it for a known port that offers no
  // diagnostics.
  return adapter->IsDiagnosticAvailable() != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_DIAG_NOT_AVAILABLE;
}

uint32_t CCvnDiagnostics::QueueDiagnostic(CCvnDiagBase* job, uint32_t* handle) {
  if (job == nullptr || handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Copied out of the job, because the name is needed for the handle after the job may have been
  // freed.
  const HBA_NAME port = *job->GetAdapterAddress();
  CCvnAdapterDiagnostic* adapter = AdapterDiagnosticLookup(port);
  if (adapter == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  uint8_t slot = 0;
  // Every refusal by the port, a full queue included, becomes the one status 63; the caller keeps
  // the job.
  if (adapter->QueueDiagnostic(job, slot) != RM_STATUS_OK) return RM_STATUS_ERROR_DIAG_NOT_AVAILABLE;
  if (gDiagQueuedSeam != nullptr) gDiagQueuedSeam();
  // The slot owns the job from here, and a worker or another queuer may
  // already have freed it: the job is not touched again.
  *handle = SlotToDiagHandle(port, slot);
  WakeWorkers();
  return RM_STATUS_OK;
}

void CCvnDiagnostics::WakeWorkers() {
  {
    // Takes each port's lock while holding m_growLock; code that holds a port's lock must
    // therefore not take this one.
    LockHolder hold(m_growLock);
    uint32_t busy = 0;
    for (uint32_t i = 0; i < m_portCount; ++i)
      busy += m_ports[i].IsRunningDiagnostic() || m_ports[i].DiagnosticWaiting() ? 1 : 0;
    // A port runs one job at a time, so one worker per busy port is enough: a port with one job
    // running and three waiting adds 1. The count only grows here; idle workers are kept.
    if (busy > m_threadCount && busy <= kDiagMaxWorkers) {
      m_threadCount = busy;
      m_pool.AdjustThreadCount(busy, DiagThreadProc, this, 1);
    }
  }
  // The job is in its port's list before this signal, so a worker woken by it finds the job.
  m_pool.EnableThreads();
}

uint32_t CCvnDiagnostics::ThreadCount() { return m_pool.ThreadCount(); }

uint32_t CCvnDiagnostics::DiagGetResults(HBA_NAME port, uint32_t handle, rm_diag_results* results) {
  if (results == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *results = rm_diag_results{};
  // The handle is checked first, so one that does not belong to this port is refused without
  // building or searching the port table. The record is already zeroed and stays so on a refusal.
  CCvnAdapterDiagnostic* adapter = ValidateDiagHandle(handle, port) ? AdapterDiagnosticLookup(port) : nullptr;
  if (adapter == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  return adapter->GetDiagnosticResults(DiagHandleToSlot(handle), results);
}

uint32_t CCvnDiagnostics::DPortGetResults(HBA_NAME port, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results) {
  if (results == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *results = _RM_DIAG_RESULTS_DPORT{};
  CCvnAdapterDiagnostic* adapter = ValidateDiagHandle(handle, port) ? AdapterDiagnosticLookup(port) : nullptr;
  if (adapter == nullptr) return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  return adapter->GetDPortResults(DiagHandleToSlot(handle), results);
}

uint32_t CCvnDiagnostics::PauseDiagnostic(HBA_NAME port, uint32_t handle) {
  // Comes before the handle check, so a converged port gives this answer for any handle.
  if (IsMarlowenUsingHbaName(port) != 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  CCvnAdapterDiagnostic* adapter = ValidateDiagHandle(handle, port) ? AdapterDiagnosticLookup(port) : nullptr;
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  return adapter->PauseDiagnostic(DiagHandleToSlot(handle));
}

uint32_t CCvnDiagnostics::ResumeDiagnostic(HBA_NAME port, uint32_t handle) {
  if (IsMarlowenUsingHbaName(port) != 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  CCvnAdapterDiagnostic* adapter = ValidateDiagHandle(handle, port) ? AdapterDiagnosticLookup(port) : nullptr;
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  return adapter->ResumeDiagnostic(DiagHandleToSlot(handle));
}

uint32_t CCvnDiagnostics::CancelDiagnostic(HBA_NAME port, uint32_t handle) {
  CCvnAdapterDiagnostic* adapter = ValidateDiagHandle(handle, port) ? AdapterDiagnosticLookup(port) : nullptr;
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint32_t status = adapter->CancelDiagnostic(DiagHandleToSlot(handle));
  // A job cancelled while queued stays in the run list until a worker passes; waking them lets
  // RunNextDiagnostic unlink it.
  if (status == RM_STATUS_OK) m_pool.EnableThreads();
  return status;
}

void CCvnDiagnostics::DiagThreadProc(CCvnTpThread* thread, void* arg) {
  auto* engine = static_cast<CCvnDiagnostics*>(arg);
  // A new worker sleeps until EnableThreads signals it or it is told to end.
  thread->WaitForSignal(kForever);
  while (thread->Terminated() == 0) {
    bool again = true;
    // Passes over all ports repeat until one full pass finds nothing to do, which picks up jobs
    // queued on ports already visited. The call stands left of the "||" so that it is made for
    // each port; the other way round, one success would skip the rest of the pass.
    while (again && thread->Terminated() == 0) {
      again = false;
      for (uint32_t i = 0; i < engine->m_portCount && thread->Terminated() == 0; ++i)
        again = engine->m_ports[i].RunNextDiagnostic() != 0 || again;
    }
    thread->SetIdle();
    // The end request is tested again before sleeping, because the passes above may have been cut
    // short by it.
    if (thread->Terminated() == 0) thread->WaitForSignal(kForever);
  }
}
