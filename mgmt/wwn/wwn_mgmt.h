/*
 * The WWN manager: one WWN object (CCvnWWN) per Fibre Channel board, the
 * record file wwnmgmt.dat that keeps pending changes across restarts, its
 * own log wwnmgmt.log, and two workers of its own: the initialise worker,
 * which prepares the boards the first call did not, and the discovery
 * worker, which executes queued name changes under the port's short-task
 * lock and collects the names seen on the SAN.
 *
 * Thread contract:
 *   state_  guards the WWN objects (their flags, change slots and names),
 *           the counters and flags of the manager, the discovered-ports list
 *           and the preparation of a board; held around every operation a
 *           caller makes and around each board a worker prepares. Adapter
 *           changes run on the discovery worker without it (the object's
 *           change slot stays busy meanwhile), so callers' polls answer at
 *           once.
 *   m_Lock  the record file: taken by Resync alone, always after state_
 *           (Resync's callers hold state_, never m_Lock).
 *   wake_   the workers' condition variable (with state_): a signal or a
 *           stop wakes them at once; otherwise they look again every 500 ms.
 */
#ifndef MGMT_WWN_WWN_MGMT_H
#define MGMT_WWN_WWN_MGMT_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/threads.h"
#include "fc/adapter/wwn_record.h"
#include "mavrik/types.h"
#include "mavrik/wwn.h"

/* One name seen on the SAN by the discovery worker. */
class CCvnWWNDisco {
 public:
  CCvnWWNDisco() = default;
  CCvnWWNDisco(HBA_NAME name, uint32_t portType, uint32_t isPortName, int32_t board)
      : m_WWN(name), m_PortType(portType), m_bIsPortName(isPortName), m_nBoard(board) {}
  CCvnWWNDisco(const CCvnWWNDisco&) = default;
  CCvnWWNDisco& operator=(const CCvnWWNDisco&) = default;
  virtual ~CCvnWWNDisco() = default;
  /* The port type's text, in double quotes ("\"Unknown\"" for types
   * without one). */
  std::string getPortTypeString() const;

  HBA_NAME m_WWN{};
  uint32_t m_PortType = 1;
  uint32_t m_bIsPortName = 0;
  int32_t m_nBoard = -1;  // -1: a fabric name
};

/* wwnmgmt.log: title block, entries and comment blocks, each line flushed.
 * Opened truncated, never through a link, created owner-only. */
class LogFile {
 public:
  explicit LogFile(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  void writeHeader();
  void entry(const std::string& text);
  void comment(const std::string& text);
  static std::string todayDate();
  bool isLogValid() const { return m_bValid != 0; }
  void writerTerminator() {}

 private:
  std::mutex m_Lock;
  std::FILE* m_File = nullptr;  // GUARDED_BY(m_Lock) after construction
  uint8_t m_bValid = 0;
};

class CCvnWWNMgmt {
 public:
  /* Reads rm.conf for the log switch; touches no adapter, starts nothing. */
  CCvnWWNMgmt();
  /* Stops and joins both workers. */
  virtual ~CCvnWWNMgmt();
  /* Copies nothing: a manager in its constructed state, without paths and
   * without log. */
  CCvnWWNMgmt(const CCvnWWNMgmt&);
  /* Stops the target's workers, frees its objects, log and list, and puts
   * it back in its constructed state (paths kept). */
  CCvnWWNMgmt& operator=(const CCvnWWNMgmt&);

  /* Mode 1 prepares the port's object (starting the workers at the first
   * call), mode 0 every board.
   * Return: RM_STATUS_OK; RM_STATUS_ERROR when the board map has no Fibre
   * Channel board; RM_STATUS_ERROR_NULL_BUFFER when the objects cannot be
   * allocated. */
  uint32_t WWNMgmtInit(int mode, HBA_NAME portName);
  /* The object whose current port name is `portName` (initialising first
   * while the manager is not), or null. */
  CCvnWWN* GetWWNObject(HBA_NAME portName);
  CCvnWWN* GetWWNObject(unsigned int board);
  int GetBoardNumber(HBA_NAME portName);
  uint32_t GetMgmtVersion() const { return m_nMgmtVersion; }
  uint32_t isReadOnly() const { return m_bReadOnly; }
  int32_t GetPendingChangeCount() const;
  void IncrementPendingChangeCount() { ++m_nPendingChanges; }
  void DecrementPendingChangeCount() { --m_nPendingChanges; }
  bool ThreadsTerminated() const;

  /* The record file: mode 1 reads and merges (one port when onePort), mode
   * 2 writes all objects. Takes m_Lock; callers hold state_. */
  void Resync(CCvnWWN* objects, unsigned int mode, int onePort, HBA_NAME* portName);
  void WriteExecute(const CCvnWWN* objects, IOBuffer* buffer, int count);
  /* Writes the record file after a change the adapter took, even when the
   * workers are being stopped or paused meanwhile: the adapter keeps the
   * new names, and a stale file would have the next read merge the old
   * ones back. Only `changed`'s record is replaced; the others stay as
   * stored. Takes m_Lock; the caller holds state_. */
  void RecordChange(const CCvnWWN& changed);
  void ReadExecute(CCvnWWN* objects, IOBuffer* buffer, int count);

  /* Results as _IntWWNMgmtAvailable, _IntWWNMgmtGetCapability,
   * _IntWWNMgmtRead, _IntWWNMgmtChange and _IntWWNMgmtRestore (mavrik/wwn.h). */
  uint32_t WWNMgmtAvailable(HBA_NAME portName, unsigned int* version);
  uint32_t WWNMgmtGetCapability(HBA_NAME portName, unsigned int* capability);
  uint32_t WWNMgmtRead(HBA_NAME portName, unsigned int readType, HBA_NAME* wwpn, HBA_NAME* wwnn,
                       RM_WWN_STATUS* wwnStatus);
  uint32_t WWNMgmtChange(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, unsigned int changeType,
                         RM_WWN_STATUS* wwnStatus);
  uint32_t WWNMgmtRestore(HBA_NAME portName, unsigned int restoreType, RM_WWN_STATUS* wwnStatus);
  /* 0 when the new names may be used; RM_STATUS_ERROR for an unknown port
   * or null status, RM_STATUS_ERROR_INVALID_WWN_FORMAT,
   * RM_STATUS_ERROR_WWN_NOT_VALID (equal names) or
   * RM_STATUS_ERROR_WWN_DUPLICATE (*wwnStatus 10). */
  uint32_t ValidateWWN(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, RM_WWN_STATUS* wwnStatus);

  static void* InitializeThreadProc(void* manager);
  static void* DiscoveryThreadProc(void* manager);
  void InitializeProc();
  void DiscoveryProc();

  /* Stops and joins both workers (the destructor's first step); at once
   * when they are not running. Safe to call more than once. */
  void StopWorkers();
  /* Stops and joins both workers until the next call into the manager,
   * which starts them again and hands them what they left: the library's
   * last stop, so that no worker uses the adapters while the library is
   * stopped or started again. Nothing when they are stopped for good. */
  void PauseWorkers();

  /* A copy of the discovered-ports list of the last pass. */
  std::vector<CCvnWWNDisco> DiscoveredPorts();

 private:
  using Guard = std::unique_lock<std::mutex>;

  void ResetToConstructed();
  /* The WWN objects and what was made from them back to none; state_ held
   * (or no other thread), the workers stopped. */
  void ClearBoardObjectsLocked();
  /* Resync mode 2's write of all objects; m_Lock held. */
  void WriteObjects(CCvnWWN* objects);
  void OpenLogFromConfiguration();
  void Log(const std::string& text);
  void LogComment(const std::string& text);
  bool Logging() const { return m_pLogFile != nullptr; }
  void LogObjects(const std::string& heading);

  uint32_t InitLocked(Guard& held, int mode, HBA_NAME portName);
  CCvnWWN* FindLocked(Guard& held, HBA_NAME portName);
  CCvnWWN* ObjectOfBoard(unsigned int board);
  void Prepare(unsigned int board, const char* prefix, bool allPorts);
  void StartWorkers();
  /* A worker's first step: returns once the starter, which holds state_,
   * has made both. */
  void WaitUntilBothWorkersExist();
  /* Stops and joins both workers; workers_ held. */
  void JoinWorkers();
  /* Starts paused workers again, re-signalling an unfinished preparation,
   * discovery pass or queued change; state_ held. When a start has
   * published a new board map since the objects were made and no change is
   * queued, the objects go instead (DropBoardObjectsLocked) and the call
   * goes on as a first one. */
  void ResumeWorkersLocked();
  /* Frees the WWN objects, with the preparation and discovery state made
   * from them, so that the next call makes them afresh from the board map;
   * state_ held, the workers stopped. */
  void DropBoardObjectsLocked();
  void SignalInitialise();
  void SignalDiscovery();
  /* Waits for `signal` (cleared on return); false when stopping. */
  bool WaitForWork(bool& signal);

  uint32_t ChangeLocked(Guard& held, CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn, unsigned int changeType,
                        RM_WWN_STATUS* wwnStatus);
  uint32_t ValidateLocked(CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn, RM_WWN_STATUS* wwnStatus);
  uint32_t SearchDiscovered(const CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn, RM_WWN_STATUS* wwnStatus);
  /* A request that waits for the running discovery pass (it started it or
   * polled during it); only such a request takes the pass's list once it
   * is done. */
  struct DiscoveryWaiter {
    int32_t board;
    HBA_NAME wwpn, wwnn;
    unsigned int kind;
    bool Is(const DiscoveryWaiter& other) const;
  };
  void AddDiscoveryWaiter(const CCvnWWN& object, HBA_NAME wwpn, HBA_NAME wwnn, unsigned int kind);
  /* True, and the request no longer waits, when it waited for the pass;
   * the pass's result is spent once no request waits for it. */
  bool TakeDiscoveryWaiter(const CCvnWWN& object, HBA_NAME wwpn, HBA_NAME wwnn, unsigned int kind);
  /* After a change: the names the port runs now, when they are new. */
  void FollowRunningNames(CCvnWWN& object);
  /* Running volatile names: supported, both pairs valid, and the current
   * names other than the stored ones. */
  static bool RunsVolatileNames(const CCvnWWN& object);
  void ExecuteQueuedChanges();
  void ExecuteChange(unsigned int board);
  /* False when a stop cut the pass short: its list is not kept. */
  bool RunDiscoveryPass();

  // The fields named by the manager's design, each GUARDED_BY(state_) but
  // the terminate flag (atomic: the sleeps of the workers watch it) and the
  // paths and log (set at construction).
  uint32_t m_bInitialzied = 0;
  uint32_t m_nBoardCount = 0;
  std::unique_ptr<CCvnWWN[]> m_pWWNArray;
  uint32_t m_nBoardMapGeneration = 0;  // of the board map the objects were made from
  CCvnThreadLock m_Lock;
  CCvnThread m_InitializeThread;
  CCvnThread m_DiscoveryThread;
  uint32_t m_bDiscoveryDone = 0;
  std::atomic<bool> m_bTerminate{false};
  uint32_t m_bInitStarted = 0;
  uint32_t m_bDoingDiscovery = 0;
  std::unique_ptr<LogFile> m_pLogFile;
  uint32_t m_nMgmtVersion = 1;
  uint32_t m_bReadOnly = 0;
  int32_t m_nPendingChanges = 0;
  std::vector<CCvnWWNDisco> m_DiscoveredPorts;
  std::vector<DiscoveryWaiter> m_DiscoveryWaiters;
  char m_szDataFile[256] = {};
  char m_szLogFile[256] = {};

  mutable std::mutex state_;
  std::condition_variable wake_;
  bool initialiseSignal_ = false;  // GUARDED_BY(state_)
  bool discoverySignal_ = false;   // GUARDED_BY(state_)
  bool workersPaused_ = false;     // GUARDED_BY(state_)
  std::mutex workers_;             // serialises starting and stopping the workers
};

/* The process's manager, behind the entry points. */
CCvnWWNMgmt& TheWWNMgmt();
/* The library's last stop: pauses the manager's workers (PauseWorkers)
 * when a WWN call has made the manager; touches nothing otherwise. */
void PauseWWNMgmtWorkers();

namespace wwn {
/* The fixed paths. */
inline constexpr const char* kDirectory = paths::kInstallDir;
inline constexpr char kDataSuffix[] = "RMRepository/wwnmgmt.dat";
inline constexpr char kLogSuffix[] = "wwnmgmt.log";
inline constexpr char kConfigSuffix[] = "rm.conf";
inline constexpr char kLogSwitch[] = "LOG_MODE=0x00008000";
/* The worker's look-again period when no signal came. */
inline constexpr unsigned kPollMs = 500;
/* Change kinds and the bit that skips the duplicate checks. */
inline constexpr uint32_t kKindMask = 0xFFFF;
/* Bit 31 of a change type. */
inline constexpr uint32_t kNoDuplicateCheck = RM_WWN_CHANGE_NO_DUPLICATE_CHECK;
/* The driver information record's version the manager reads. */
inline constexpr uint8_t kDrvInfoVersion = 4;

bool SameName(const HBA_NAME& a, const HBA_NAME& b);
bool IsZeroName(const HBA_NAME& a);
}  // namespace wwn

#endif
