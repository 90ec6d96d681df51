/* The WWN manager: construction and teardown, its log, the first-call
 * initialisation, the initialise worker and the lookups. */
#include "wwn/wwn_mgmt.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <sstream>

#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "port/shared_files.h"
#include "vrk/driver_info.h"

namespace wwn {

bool SameName(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) == 0; }

bool IsZeroName(const HBA_NAME& a) { return SameName(a, HBA_NAME{}); }

}  // namespace wwn

namespace {

constexpr mode_t kLogMode = 0600;
constexpr int kConfigLineBytes = 127;
constexpr int kTitleWidth = 51;
constexpr int kCommentWidth = 53;
constexpr uint32_t kFamilyF700 = 0xF700;
constexpr uint8_t kDrvInfoOldVersion = 2;
constexpr uint8_t kLastOldDrvInfoVersion = 3;
constexpr int32_t kPcieClassWithoutVolatile = 2;
constexpr uint32_t kSliModeWithoutVolatile = 3;
constexpr unsigned int kFillAll = 99;

/* The messages of a preparation, as the first call and the worker word them. */
struct PrepareTexts {
  const char* v4Failed;
  const char* v2Failed;
  const char* volatileOn;
  const char* resetOn;
  const char* newObject;
};

constexpr PrepareTexts kFirstCallTexts = {
    "[WWNMgmtInit]VRK_GetDrvInfo (v4) failed. Lower the version to v2 and call again.",
    "[WWNMgmtInit]VRK_GetDrvInfo (v2) failed.",
    "[WWNMgmtInit] drvInfo.featureList has bit VOLATILE_SUPPORTED turned ON.",
    "[WWNMgmtInit] drvInfo.featureList has bit RESET_SUPPORTED turned ON. Set back to REBOOT_REQUIRED",
    "New object (before resync.)",
};
constexpr PrepareTexts kWorkerTexts = {
    "[InitializeProc] VRK_GetDrvInfo (v4) failed. Lower the version to v2 and call again.",
    "[InitializeProc] VRK_GetDrvInfo (v2) failed.",
    "[InitializeProc] drvInfo.featureList has bit VOLATILE_SUPPORTED turned ON.",
    "[InitializeProc] drvInfo.featureList has bit RESET_SUPPORTED turned ON. Set back to REBOOT_REQUIRED",
    "[InitializeProc] New object (before resync)",
};

std::string ObjectDump(CCvnWWN& object) {
  std::ostringstream text;
  text << object;
  return text.str();
}

HBA_NAME NameOf(const uint8_t bytes[8]) {
  HBA_NAME name;
  std::memcpy(name.wwn, bytes, sizeof name.wwn);
  return name;
}

}  // namespace

/* LogFile */

LogFile::LogFile(const std::string& path) {
  const int fd = port::OpenOwnedFile(path.c_str(), O_WRONLY | O_TRUNC, kLogMode);
  if (fd < 0) return;
  m_File = fdopen(fd, "w");
  if (m_File == nullptr) {
    ::close(fd);
    return;
  }
  m_bValid = 1;
}

LogFile::~LogFile() {
  if (m_File != nullptr) std::fclose(m_File);
}

void LogFile::writeHeader() {
  if (m_File == nullptr) return;
  const std::string title(kTitleWidth, '~');
  std::fprintf(m_File, "%s\n World Wide Name Management\n Run date: %s\n%s\n", title.c_str(), todayDate().c_str(),
               title.c_str());
  std::fflush(m_File);
}

void LogFile::entry(const std::string& text) {
  std::lock_guard hold(m_Lock);
  if (m_File == nullptr) return;
  std::fprintf(m_File, "%s\n", text.c_str());
  std::fflush(m_File);
}

void LogFile::comment(const std::string& text) {
  std::lock_guard hold(m_Lock);
  if (m_File == nullptr) return;
  const std::string stars(kCommentWidth, '*');
  std::fprintf(m_File, "%s\n*%s\n%s\n", stars.c_str(), text.c_str(), stars.c_str());
  std::fflush(m_File);
}

std::string LogFile::todayDate() {
  const std::time_t now = port::Now();
  char text[32] = {};
  if (ctime_r(&now, text) == nullptr) return "\n";
  return text;
}

/* Construction and teardown */

CCvnWWNMgmt::CCvnWWNMgmt() {
  std::snprintf(m_szDataFile, sizeof m_szDataFile, "%s%s", wwn::kDirectory, wwn::kDataSuffix);
  std::snprintf(m_szLogFile, sizeof m_szLogFile, "%s%s", wwn::kDirectory, wwn::kLogSuffix);
  OpenLogFromConfiguration();
}

CCvnWWNMgmt::CCvnWWNMgmt(const CCvnWWNMgmt&) {}

CCvnWWNMgmt::~CCvnWWNMgmt() { StopWorkers(); }

CCvnWWNMgmt& CCvnWWNMgmt::operator=(const CCvnWWNMgmt& other) {
  if (this == &other) return *this;
  StopWorkers();
  std::lock_guard hold(state_);
  ResetToConstructed();
  return *this;
}

void CCvnWWNMgmt::ResetToConstructed() {
  ClearBoardObjectsLocked();
  m_nBoardMapGeneration = 0;
  m_pLogFile.reset();
  m_nMgmtVersion = 1;
  m_bReadOnly = 0;
  m_nPendingChanges = 0;
  m_bTerminate.store(false);
}

void CCvnWWNMgmt::ClearBoardObjectsLocked() {
  m_bInitialzied = 0;
  m_nBoardCount = 0;
  m_pWWNArray.reset();
  m_bDiscoveryDone = 0;
  m_bInitStarted = 0;
  m_bDoingDiscovery = 0;
  m_DiscoveredPorts.clear();
  m_DiscoveryWaiters.clear();
  initialiseSignal_ = false;
  discoverySignal_ = false;
  workersPaused_ = false;
}

/* The log is switched on only by the exact text "LOG_MODE=0x00008000" on a
 * line of rm.conf. */
void CCvnWWNMgmt::OpenLogFromConfiguration() {
  char path[300];
  std::snprintf(path, sizeof path, "%s%s", wwn::kDirectory, wwn::kConfigSuffix);
  std::FILE* config = std::fopen(path, "re");
  if (config == nullptr) return;
  char line[kConfigLineBytes];
  bool on = false;
  while (!on && std::fgets(line, sizeof line, config) != nullptr) on = std::strstr(line, wwn::kLogSwitch) != nullptr;
  std::fclose(config);
  if (!on) return;
  auto log = std::make_unique<LogFile>(m_szLogFile);
  if (!log->isLogValid()) return;
  m_pLogFile = std::move(log);
  m_pLogFile->writeHeader();
}

void CCvnWWNMgmt::Log(const std::string& text) {
  if (m_pLogFile) m_pLogFile->entry(text);
}

void CCvnWWNMgmt::LogComment(const std::string& text) {
  if (m_pLogFile) m_pLogFile->comment(text);
}

void CCvnWWNMgmt::LogObjects(const std::string& heading) {
  if (!Logging()) return;
  LogComment(heading);
  for (uint32_t i = 0; i < m_nBoardCount; ++i) Log(ObjectDump(m_pWWNArray[i]));
}

/* Workers */

bool CCvnWWNMgmt::ThreadsTerminated() const {
  return m_bTerminate.load() || m_InitializeThread.Terminated() != 0 || m_DiscoveryThread.Terminated() != 0;
}

void CCvnWWNMgmt::StartWorkers() {
  /* Called with state_ held, which each worker takes once before its first
   * ThreadsTerminated() test (WaitUntilBothWorkersExist): the second
   * worker's terminate request, still set from a pause until it is
   * created, never ends the first. */
  if (m_bTerminate.load()) return;
  m_InitializeThread.Create(InitializeThreadProc, this, 0, 1);
  m_DiscoveryThread.Create(DiscoveryThreadProc, this, 0, 1);
}

void CCvnWWNMgmt::StopWorkers() {
  std::lock_guard serial(workers_);
  JoinWorkers();
}

void CCvnWWNMgmt::PauseWorkers() {
  std::lock_guard serial(workers_);
  if (m_bTerminate.load()) return;
  JoinWorkers();
  std::lock_guard hold(state_);
  m_bTerminate.store(false);
  workersPaused_ = m_bInitStarted != 0;
}

void CCvnWWNMgmt::JoinWorkers() {
  /* Set before taking state_, so that a worker holding it in an adapter
   * wait sees the stop through its sleeps. */
  m_bTerminate.store(true);
  { std::lock_guard hold(state_); }
  wake_.notify_all();
  m_InitializeThread.Terminate();
  m_DiscoveryThread.Terminate();
}

void CCvnWWNMgmt::ResumeWorkersLocked() {
  if (!workersPaused_ || m_bTerminate.load()) return;
  if (m_nBoardMapGeneration != BoardMapGeneration() && m_nPendingChanges <= 0) {
    DropBoardObjectsLocked();
    return;
  }
  workersPaused_ = false;
  StartWorkers();
  if (m_bInitialzied == 0) initialiseSignal_ = true;
  if (m_bDoingDiscovery != 0 || m_nPendingChanges > 0) discoverySignal_ = true;
  wake_.notify_all();
}

void CCvnWWNMgmt::DropBoardObjectsLocked() {
  Log("[WWNMgmtInit] The board map changed since the objects were made: making them afresh");
  ClearBoardObjectsLocked();
}

void CCvnWWNMgmt::WaitUntilBothWorkersExist() { std::lock_guard hold(state_); }

void CCvnWWNMgmt::SignalInitialise() {
  initialiseSignal_ = true;
  wake_.notify_all();
}

void CCvnWWNMgmt::SignalDiscovery() {
  discoverySignal_ = true;
  wake_.notify_all();
}

bool CCvnWWNMgmt::WaitForWork(bool& signal) {
  Guard held(state_);
  while (!signal && !ThreadsTerminated()) wake_.wait_for(held, std::chrono::milliseconds(wwn::kPollMs));
  if (ThreadsTerminated()) return false;
  signal = false;
  return true;
}

void* CCvnWWNMgmt::InitializeThreadProc(void* manager) {
  auto* self = static_cast<CCvnWWNMgmt*>(manager);
  self->WaitUntilBothWorkersExist();
  port::SetThreadStopFlag(&self->m_bTerminate);
  self->InitializeProc();
  port::SetThreadStopFlag(nullptr);
  return nullptr;
}

void CCvnWWNMgmt::InitializeProc() {
  while (!ThreadsTerminated()) {
    if (!WaitForWork(initialiseSignal_)) return;
    for (uint32_t b = 0; !ThreadsTerminated(); ++b) {
      Guard held(state_);
      if (b >= m_nBoardCount) break;
      if (m_pWWNArray[b].IsInitialized() != 1) Prepare(b, "[InitializeProc]", false);
    }
    Guard held(state_);
    if (ThreadsTerminated()) return;
    LogObjects("[InitializeProc] All objects (after resync.)");
    m_bInitialzied = 1;
  }
}

/* First-call initialisation and the preparation of a board */

uint32_t CCvnWWNMgmt::WWNMgmtInit(int mode, HBA_NAME portName) {
  Guard held(state_);
  ResumeWorkersLocked();
  return InitLocked(held, mode, portName);
}

uint32_t CCvnWWNMgmt::InitLocked(Guard&, int mode, HBA_NAME portName) {
  if (m_bInitialzied != 0) return RM_STATUS_OK;
  if (m_bInitStarted == 0) {
    const int count = CvnGetCorvaneBoardCount();
    if (count <= 0) return RM_STATUS_ERROR;
    m_pWWNArray.reset(new (std::nothrow) CCvnWWN[static_cast<size_t>(count)]);
    if (!m_pWWNArray) return RM_STATUS_ERROR_NULL_BUFFER;
    m_nBoardCount = static_cast<uint32_t>(count);
    m_nBoardMapGeneration = BoardMapGeneration();
    m_bInitStarted = 1;
    StartWorkers();
  }
  for (uint32_t b = 0; b < m_nBoardCount; ++b) {
    if (AdapterFamily(b) == kFamilyF700) {
      m_pWWNArray[b].SetMgmtAvail(0);
      continue;
    }
    HBA_NAME name{};
    CvnGetWwpn(b, &name);
    if (mode == 1) {
      if (!wwn::SameName(name, portName)) continue;
      if (m_pWWNArray[b].IsInitialized() == 1) return RM_STATUS_OK;
    }
    Prepare(b, "[WWNMgmtInit]", mode == 0);
    if (mode == 1) {
      SignalInitialise();
      return RM_STATUS_OK;
    }
  }
  if (mode == 1) return RM_STATUS_OK;
  Resync(m_pWWNArray.get(), 1, 0, nullptr);
  m_bInitialzied = 1;
  return RM_STATUS_OK;
}

/* Reads the board's driver information and names into its object and
 * merges the record file. With allPorts the merge covers every object and
 * the running-volatile test is left out (the mode-0 start-up). state_ held. */
void CCvnWWNMgmt::Prepare(unsigned int b, const char* prefix, bool allPorts) {
  if (ThreadsTerminated()) return;
  const PrepareTexts& texts = std::strcmp(prefix, "[InitializeProc]") == 0 ? kWorkerTexts : kFirstCallTexts;
  CCvnWWN& object = m_pWWNArray[b];
  HBA_NAME name{};
  CvnGetWwpn(b, &name);
  object.SetAdapterAddress(static_cast<int32_t>(b), name);

  VRK_DRV_INFO info{};
  info.version = wwn::kDrvInfoVersion;
  bool infoRead = VRK_GetDrvInfo(static_cast<int>(b), &info) == VRK_SUCCESS;
  if (!infoRead) {
    Log(texts.v4Failed);
    info = VRK_DRV_INFO{};
    info.version = kDrvInfoOldVersion;
    infoRead = VRK_GetDrvInfo(static_cast<int>(b), &info) == VRK_SUCCESS;
    if (!infoRead) Log(texts.v2Failed);
  }
  object.SetMgmtAvail(1);
  object.SetRestartFlag(0);
  object.SetRebootFlag(1);
  if (infoRead) {
    object.SetWWNN(NameOf(info.nodeWwn));
    if (info.version > kLastOldDrvInfoVersion) {
      if ((info.featureList & VOLATILE_SUPPORTED) != 0) {
        Log(texts.volatileOn);
        object.SetVolatileSupportFlag(1);
        object.SetSliMode(info.sliMode);
        if (info.sliMode <= kSliModeWithoutVolatile &&
            IsPCIExpressUsingBoardNum(static_cast<int32_t>(b)) <= kPcieClassWithoutVolatile)
          object.SetVolatileSupportFlag(0);
      }
      if ((info.featureList & RESET_SUPPORTED) != 0) Log(texts.resetOn);
    }
  }
  if (object.IsWWNMgmtAvail() == 0) return;
  object.FillObject(kFillAll);
  if (!infoRead) {
    HBA_NAME p{}, n{};
    if (ReadAdapterWWN(b, CVN_READ_WWN_VOLATILE, p.wwn, n.wwn) == RM_STATUS_OK) object.SetWWNN(n);
  }
  if (Logging()) {
    LogComment(texts.newObject);
    Log(ObjectDump(object));
  }
  HBA_NAME current = *object.GetWWPN();
  Resync(m_pWWNArray.get(), 1, allPorts ? 0 : 1, &current);
  if (allPorts) return;
  if (RunsVolatileNames(object)) object.SetRunningVolatileFlag(1);
}

bool CCvnWWNMgmt::RunsVolatileNames(const CCvnWWN& object) {
  return object.IsVolatileSupported() == 1 && object.IsNonVolatileValid() == 1 && object.IsVolatileValid() == 1 &&
         (!wwn::SameName(*object.GetWWPN(), *object.GetNVWWPN()) ||
          !wwn::SameName(*object.GetWWNN(), *object.GetNVWWNN()));
}

/* Lookups */

CCvnWWN* CCvnWWNMgmt::FindLocked(Guard& held, HBA_NAME portName) {
  ResumeWorkersLocked();
  if (m_bInitialzied == 0) InitLocked(held, 1, portName);
  for (uint32_t i = 0; i < m_nBoardCount; ++i)
    if (wwn::SameName(*m_pWWNArray[i].GetWWPN(), portName)) return &m_pWWNArray[i];
  /* A port that took new names at once is still known to the board map by
   * the name it had at the start. */
  const int32_t board = CvnGetBoardNumber(&portName);
  return board >= 0 ? ObjectOfBoard(static_cast<unsigned int>(board)) : nullptr;
}

CCvnWWN* CCvnWWNMgmt::ObjectOfBoard(unsigned int board) {
  for (uint32_t i = 0; i < m_nBoardCount; ++i)
    if (m_pWWNArray[i].GetBoardNumber() == static_cast<int32_t>(board)) return &m_pWWNArray[i];
  return nullptr;
}

CCvnWWN* CCvnWWNMgmt::GetWWNObject(HBA_NAME portName) {
  Guard held(state_);
  return FindLocked(held, portName);
}

CCvnWWN* CCvnWWNMgmt::GetWWNObject(unsigned int board) {
  Guard held(state_);
  return ObjectOfBoard(board);
}

int CCvnWWNMgmt::GetBoardNumber(HBA_NAME portName) {
  Guard held(state_);
  const CCvnWWN* object = FindLocked(held, portName);
  return object != nullptr ? object->GetBoardNumber() : -1;
}

int32_t CCvnWWNMgmt::GetPendingChangeCount() const { return m_nPendingChanges < 0 ? 0 : m_nPendingChanges; }

std::vector<CCvnWWNDisco> CCvnWWNMgmt::DiscoveredPorts() {
  Guard held(state_);
  return m_DiscoveredPorts;
}
