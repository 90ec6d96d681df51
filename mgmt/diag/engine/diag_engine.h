/*
 * The diagnostic engine: tests run as jobs (diag_jobs.h) queued per port in
 * 32 slots and taken by a pool of at most 8 workers. A caller gets a 32-bit
 * handle at once and polls it for the job's result record:
 *
 *   bits 31..24  byte 5 of the port's name
 *   bits 23..16  byte 6
 *   bits 15..8   byte 7
 *   bits 7..0    the job's slot in its port's queue (0..31)
 *
 * One engine, gMainDiagnostic, lives as long as the library; it builds its
 * port table on the first lookup and never again.
 */
#ifndef MGMT_DIAG_DIAG_ENGINE_H
#define MGMT_DIAG_DIAG_ENGINE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/threads.h"
#include "diag/engine/diag_jobs.h"
#include "mavrik/diagnostics.h"
#include "mavrik/types.h"

inline constexpr uint32_t kDiagSlots = 32;
inline constexpr uint32_t kDiagMaxWorkers = 8;
inline constexpr uint32_t kDiagVersion = 4;

/* A test seam: when set, CCvnDiagnostics::QueueDiagnostic calls it once the
 * job is queued on its port and before the handle goes back to the caller,
 * so a test can hold a queuer there while workers and other queuers run. */
inline void (*gDiagQueuedSeam)() = nullptr;

/* A stopwatch in milliseconds of the library's wall clock. */
class CCvnElapsedTime {
 public:
  CCvnElapsedTime();
  /* Milliseconds since construction (the present time less the low 32 bits
   * of the start), or 0 when the clock cannot be read. */
  uint32_t GetElapsedTime() const;

 private:
  int64_t m_start;
};

uint32_t SlotToDiagHandle(HBA_NAME port, uint8_t slot);
uint8_t DiagHandleToSlot(uint32_t handle);
/* True when the handle's upper 24 bits are bytes 5..7 of `port` (the slot
 * is not checked here). */
bool ValidateDiagHandle(uint32_t handle, HBA_NAME port);

/* One port's queue. Slots, counter, run list, the job taken and the closing
 * flag are guarded by m_lock, which is never held while a job runs or while
 * the port's long-task lock is awaited. */
class CCvnAdapterDiagnostic {
 public:
  CCvnAdapterDiagnostic() = default;
  /* Destroys every job in its slots. */
  virtual ~CCvnAdapterDiagnostic();
  CCvnAdapterDiagnostic(const CCvnAdapterDiagnostic&) = delete;
  CCvnAdapterDiagnostic& operator=(const CCvnAdapterDiagnostic&) = delete;

  void SetAdapterAddress(uint32_t board, HBA_NAME port);
  const HBA_NAME* GetAdapterAddress() const { return &m_port; }
  uint32_t GetBoardNumber() const { return m_board; }
  bool IsRunningDiagnostic();
  bool DiagnosticWaiting();
  void SetDiagnosticAvailable(int available) { m_available = available != 0 ? 1 : 0; }
  int IsDiagnosticAvailable() const { return static_cast<int>(m_available); }
  void SetDiagVersion(uint32_t version) { m_version = version; }
  uint32_t DiagVersion() const { return m_version; }

  /* Return: RM_STATUS_OK (0) queued in `slot` (the slot owns the job).
   * Return: RM_STATUS_ERROR_DIAG_NOT_AVAILABLE (63) not available here.
   * Return: RM_STATUS_ERROR_DIAG_QUEUE_FULL (62) no free slot. */
  uint32_t QueueDiagnostic(CCvnDiagBase* job, uint8_t& slot);
  /* Runs the head job of the run list on the calling thread.
   * Return: 1 a job ran, or the head job could not start yet (its port's
   *         long-task lock is held elsewhere); 0 nothing to do. */
  uint32_t RunNextDiagnostic();
  /* Copies the job's record (also while it runs).
   * Return: RM_STATUS_OK (0) the job is no longer queued, running or paused.
   * Return: RM_STATUS_ERROR_RESULTS_NOT_READY (60) state 1, 2 or 3.
   * Return: RM_STATUS_ERROR_DIAG_INVALID_HANDLE (61) slot above 31 or empty. */
  uint32_t GetDiagnosticResults(uint8_t slot, rm_diag_results* results);
  /* As GetDiagnosticResults, for the D_Port block and its state word. */
  uint32_t GetDPortResults(uint8_t slot, _RM_DIAG_RESULTS_DPORT* results);
  /* Return: 61 as above; RM_STATUS_ERROR (1) the job refused (every test
   *         refuses while queued or running); RM_STATUS_OK (0) otherwise. */
  uint32_t PauseDiagnostic(uint8_t slot);
  uint32_t ResumeDiagnostic(uint8_t slot);
  /* A queued job becomes 5 at once; any other goes to its Cancel.
   * Return: 61 as above; RM_STATUS_OK (0) cancelled; RM_STATUS_ERROR (1)
   *         the job refused (firmware download). */
  uint32_t CancelDiagnostic(uint8_t slot);
  /* Starts no further job and asks the running one, if any, to stop
   * (state 4), so the engine can join its workers. */
  void Close();

 private:
  CCvnDiagBase* Job(uint8_t slot);  // m_lock held
  /* Copies a job's record and tests its state word for 1, 2 or 3. */
  template <typename Record>
  uint32_t CopyResults(uint8_t slot, Record* (CCvnDiagBase::*record)(), uint32_t Record::*state, Record* out);
  bool Linked(const CCvnDiagBase* job) const;
  void Unlink(const CCvnDiagBase* job);
  bool Releasable(CCvnDiagBase* job);  // unlinks a cancelled job it releases
  void Append(CCvnDiagBase* job);

  uint32_t m_board = 0;
  HBA_NAME m_port{};
  CCvnThreadLock m_lock;
  uint8_t m_next = 0;
  std::unique_ptr<CCvnDiagBase> m_slots[kDiagSlots];
  CCvnDiagBase* m_head = nullptr;  // queued jobs in queue order; not owned
  CCvnDiagBase* m_current = nullptr;  // the job a worker has taken
  bool m_started = false;             // ... and runs
  uint32_t m_running = 0;
  uint32_t m_available = 0;
  uint32_t m_version = 0;
  bool m_closing = false;
};

class CCvnDiagnostics {
 public:
  CCvnDiagnostics();
  /* Asks running jobs to stop, joins the workers, then destroys the ports
   * last to first. */
  virtual ~CCvnDiagnostics();
  /* An empty, uninitialised engine. */
  CCvnDiagnostics(const CCvnDiagnostics&);
  /* Stops this engine's workers, destroys its port table and leaves it
   * uninitialised with no workers counted. */
  CCvnDiagnostics& operator=(const CCvnDiagnostics&);

  /* Builds the port table once.
   * Return: RM_STATUS_OK (0), or the failing status of the port enumeration
   *         (RM_STATUS_ERROR_BUFFER_ALLOCATION (193) no memory); the table
   *         then stays empty. */
  uint32_t DiagInit();
  /* The port's queue, or null; builds the table first when needed. */
  CCvnAdapterDiagnostic* AdapterDiagnosticLookup(HBA_NAME port);
  /* Return: RM_STATUS_OK (0) available; RM_STATUS_ERROR_DIAG_NOT_AVAILABLE
   *         (63) not; RM_STATUS_ERROR_NOT_CORVANE_PORT (190) unknown port
   *         (*version is 4 for every known port);
   *         RM_STATUS_ERROR_INVALID_ARGUMENT (4) null version. */
  uint32_t DiagAvailable(HBA_NAME port, uint32_t* version);
  /* Queues `job` on its port and gives the handle to the caller and the
   * job; ownership passes on success only.
   * Return: RM_STATUS_OK (0); 190 unknown port; 63 not available or no
   *         free slot; RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null job or
   *         handle (nothing queued). */
  uint32_t QueueDiagnostic(CCvnDiagBase* job, uint32_t* handle);
  /* Zeroes *results, then copies the job's record.
   * Return: RM_STATUS_OK (0) done; 60 still queued or running;
   *         RM_STATUS_ERROR_DIAG_INVALID_HANDLE (61) the handle is not this
   *         port's, the port is unknown, the slot above 31 or empty;
   *         RM_STATUS_ERROR_INVALID_ARGUMENT (4) null results. */
  uint32_t DiagGetResults(HBA_NAME port, uint32_t handle, rm_diag_results* results);
  uint32_t DPortGetResults(HBA_NAME port, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results);
  /* Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) a converged port;
   *         RM_STATUS_ERROR_INVALID_HANDLE (3) not this port's handle or an
   *         unknown port; else as the port's pause or resume. */
  uint32_t PauseDiagnostic(HBA_NAME port, uint32_t handle);
  uint32_t ResumeDiagnostic(HBA_NAME port, uint32_t handle);
  /* Return: 3 as above; else as the port's cancel (on 0 the workers are
   *         woken so they skip the job). */
  uint32_t CancelDiagnostic(HBA_NAME port, uint32_t handle);

  /* The creating operations: each builds its job and queues it; on a
   * refusal the job is destroyed and the queueing status returned.
   * Return: as QueueDiagnostic; DiagDownloadFW also 4 for a null file. */
  uint32_t DiagRunPOST(HBA_NAME port, uint32_t* handle);
  uint32_t DiagRunDPort(HBA_NAME port, uint32_t* handle);
  uint32_t DiagLoopBackTest(HBA_NAME port, RM_DIAG_LB_TYPE type, uint32_t cycles, int stopFlag, uint32_t* handle,
                            uint8_t infinite, const char* pattern);
  uint32_t DiagPciLoopBackTest(HBA_NAME port, uint32_t cycles, int stopFlag, uint32_t* handle, uint8_t infinite,
                               const char* pattern);
  uint32_t DiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, int stopFlag, uint32_t* handle,
                        uint8_t infinite, const char* pattern);
  uint32_t DiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags, uint32_t* handle);
  uint32_t DiagRunMDIOSelfTest(HBA_NAME port, uint32_t* handle);
  uint32_t DiagRunTDRTest(HBA_NAME port, uint32_t* handle);

  /* The synchronous reads (diag_reads.cpp). Each looks the port up
   * (190 unknown; the PCI Express read 1), refuses a port without
   * diagnostics (63 for the PCI reads and the beacon, 251 for the others)
   * and one running a job (60), then works under the port's short-task
   * lock (64 when it cannot be had: a front end waits for another
   * process's lock, a server fails behind a long task), which every path
   * releases; most check the temperature first (231 at the critical
   * threshold). A failed
   * adapter read gives RM_STATUS_ERROR (1); a null record 4.
   * The PCI reads copy at most `length` bytes (at most the 256- or
   * 316-byte image); the classic read answers 3 for an unknown PCI class
   * (asked only above 256 bytes), V2 190. The PCI Express read takes a
   * length of 64 to 4096, a multiple of 4 (else 4), and offset 0 (else
   * RM_STATUS_ERROR_NOT_SUPPORTED (2)). The loop map answers 251 on a
   * port of the Tessaly FC kind, and writes its count 0 before the lookup.
   * The beacon state is written whenever the adapter was asked. */
  uint32_t DiagReadPCIRegisters(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length);
  uint32_t DiagReadPCIRegistersV2(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length);
  uint32_t DiagReadPCIExpressRegisters(HBA_NAME port, uint32_t offset, uint8_t* record, uint32_t length);
  uint32_t DiagGetLoadListParams(HBA_NAME port, RM_FLASHLOADLIST_PARAMS* record);
  uint32_t DiagGetWakeupParams(HBA_NAME port, RM_WAKEUP_PARAMS* record);
  uint32_t DiagGetLoopMap(HBA_NAME port, _RM_LOOPMAP* record);
  uint32_t DiagBeacon(HBA_NAME port, RM_BEACON_STATE state);
  uint32_t DiagBeaconState(HBA_NAME port, RM_BEACON_STATE* state);

  /* The worker body: runs the ports' jobs until its thread is told to end. */
  static void DiagThreadProc(CCvnTpThread* thread, void* engine);

  uint32_t PortCount() const { return m_portCount; }
  /* Workers the pool holds. */
  uint32_t ThreadCount();

 private:
  uint32_t BuildPortTable();
  void DestroyPortTable();
  /* Grows the pool to the number of busy ports (at most 8) and wakes it. */
  void WakeWorkers();
  /* Queues a new job, destroying it when refused. */
  uint32_t Submit(std::unique_ptr<CCvnDiagBase> job, uint32_t* handle);
  /* The first refusals of the synchronous reads: the port's queue in
   * *adapter, or the status naming why there is none to read through. */
  uint32_t RefuseRead(HBA_NAME port, uint32_t unknown, uint32_t unavailable, CCvnAdapterDiagnostic** adapter);
  /* The whole refusal sequence of a read (190 for an unknown port), then
   * `work(board)` under the port's short-task lock after the temperature
   * check; its status. */
  uint32_t ReadUnderLock(HBA_NAME port, uint32_t unavailable, const std::function<uint32_t(uint32_t)>& work);

  uint32_t m_initialised = 0;
  uint32_t m_portCount = 0;
  uint32_t m_threadCount = 0;  // guarded by m_growLock
  uint32_t m_initStatus = 0;
  std::unique_ptr<CCvnAdapterDiagnostic[]> m_ports;
  CCvnThreadPool m_pool;
  std::unique_ptr<std::once_flag> m_built = std::make_unique<std::once_flag>();
  CCvnThreadLock m_growLock;
};

extern CCvnDiagnostics gMainDiagnostic;

#endif
