/* The diagnostic jobs and the engine's operations that build them. */
#include "diag/engine/diag_jobs.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/shared_services.h"
#include "diag/fc/cycle_tests.h"
#include "diag/engine/diag_engine.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/result_codes.h"
#include "fc/inventory/adapter_identification.h"
#include "mavrik/firmware.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kFcLoopInternal = 1, kFcLoopExternal = 2;

/* By RM_DIAG_LB_TYPE, 0 to 4. */
constexpr LoopbackTypeRow kLoopbackTypes[] = {
    {FEATURE_TAG_EXTLOOP, RM_DIAG_TEST_EXTERNAL_LOOPBACK, kFcLoopExternal},
    {FEATURE_TAG_INTLOOP, RM_DIAG_TEST_FC_LOOPBACK, kFcLoopInternal},
    {FEATURE_TAG_MW_DDRDMA_TEST, RM_DIAG_TEST_HOST_TO_DDR_DMA, kFcLoopExternal},
    {FEATURE_TAG_MW_MACLOOP_TEST, RM_DIAG_TEST_MAC_LOOPBACK, kFcLoopExternal},
    {FEATURE_TAG_MW_PHYLOOP_TEST, RM_DIAG_TEST_PHY_LOOPBACK, kFcLoopExternal},
};

bool ConvergedKind(uint32_t kind) {
  return kind == RM_DIAG_TEST_HOST_TO_DDR_DMA || kind == RM_DIAG_TEST_MAC_LOOPBACK ||
         kind == RM_DIAG_TEST_PHY_LOOPBACK || kind == RM_DIAG_TEST_EXTERNAL_LOOPBACK;
}

}  // namespace

std::optional<LoopbackTypeRow> LoopbackTypeOf(uint32_t type) {
  if (type >= std::size(kLoopbackTypes)) return std::nullopt;
  return kLoopbackTypes[type];
}

/* ---- base ---- */

CCvnDiagBase::CCvnDiagBase(HBA_NAME port, uint32_t cycles, int stopFlag, int infinite, const char* pattern)
    : m_port(port), m_cycles(cycles), m_stopFlag(stopFlag), m_infinite(infinite) {
  const std::string_view chars = PatternOf(pattern);
  std::copy(chars.begin(), chars.end(), m_pattern.begin());
  m_results.DiagState = RM_DIAG_STATE_QUEUED;
  m_results.NumCycles = cycles;
}

void CCvnDiagBase::Finish() {
  uint32_t state = LoadState(m_results);
  while (!ResultWord(m_results.DiagState)
              .compare_exchange_weak(state, state == RM_DIAG_STATE_CANCELING ? RM_DIAG_STATE_CANCELED
                                                                             : RM_DIAG_STATE_COMPLETED)) {
  }
}

void CCvnDiagBase::RunTimed(const std::function<void()>& body) {
  const CCvnElapsedTime watch;
  body();
  StoreWord(m_results.TimeToExecute, watch.GetElapsedTime());
  Finish();
}

int CCvnDiagCancellable::Cancel() {
  StoreState(m_results, RM_DIAG_STATE_CANCELING);
  return 1;
}

/* ---- the eight tests ---- */

CCvnDiagPOST::CCvnDiagPOST(HBA_NAME port) : CCvnDiagCancellable(port, 1, 0, 0, nullptr) {
  m_results.DiagTest = RM_DIAG_TEST_POST;
}

void CCvnDiagPOST::Run() {
  RunTimed([this] { Diag_RunPostTest(m_board, &m_results); });
}

CCvnDiagDPort::CCvnDiagDPort(HBA_NAME port) : CCvnDiagBase(port, 1, 0, 0, nullptr) {
  m_results.DiagTest = RM_DIAG_TEST_DPORT;
}

void CCvnDiagDPort::Run() {
  RunTimed([this] { Diag_RunDPortTest(m_board, &m_dport); });
}

int CCvnDiagDPort::Cancel() {
  StoreWord(m_dport.DPortState, RM_DPORT_STATE_CANCEL_REQUESTED);
  Diag_CancelDPortTest(m_board);
  return 1;
}

CCvnDiagLoopbackTest::CCvnDiagLoopbackTest(HBA_NAME port, uint32_t type, uint32_t cycles, int stopFlag,
                                           int infinite, const char* pattern)
    : CCvnDiagCancellable(port, cycles, stopFlag, infinite, pattern) {
  if (const auto row = LoopbackTypeOf(type)) {
    m_results.DiagTest = row->testKind;
    m_internal = row->fcLoopType == kFcLoopInternal ? 1 : 0;
  }
}

void CCvnDiagLoopbackTest::Run() {
  RunTimed([this] {
    if (IsMarlowenUsingBoardNum(m_board) != 0) {
      const uint32_t kind = ResultWord(m_results.DiagTest).load();
      if (!ConvergedKind(kind)) {
        StoreWord(m_results.DiagStatus, kDiagResultNotForThisPort);
        return;
      }
      char pattern[kDiagPatternBytes + 1] = {};
      std::memcpy(pattern, m_pattern.data(), kDiagPatternBytes);
      CvnCNALoopback(m_port, kind, m_cycles, static_cast<uint32_t>(m_stopFlag), static_cast<uint32_t>(m_infinite),
                     pattern, &m_results);
      return;
    }
    StoreWord(m_results.DiagTest, RM_DIAG_TEST_FC_LOOPBACK);
    Diag_RunLoopbackTest(m_board, static_cast<uint8_t>(m_internal), m_cycles, m_stopFlag != 0, &m_results,
                         m_infinite != 0, m_pattern.data());
  });
}

CCvnDiagPciLoopBackTest::CCvnDiagPciLoopBackTest(HBA_NAME port, uint32_t cycles, int stopFlag, int infinite,
                                                 const char* pattern)
    : CCvnDiagCancellable(port, cycles, stopFlag, infinite, pattern) {
  m_results.DiagTest = RM_DIAG_TEST_PCI_LOOPBACK;
}

void CCvnDiagPciLoopBackTest::Run() {
  RunTimed([this] {
    Diag_RunPCILoopbackTest(m_board, m_cycles, m_stopFlag != 0, &m_results, m_infinite != 0, m_pattern.data());
  });
}

CCvnDiagEchoTest::CCvnDiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, int stopFlag,
                                   int infinite, const char* pattern)
    : CCvnDiagCancellable(port, cycles, stopFlag, infinite, pattern), m_destination(destination) {
  m_results.DiagTest = RM_DIAG_TEST_ECHO;
}

void CCvnDiagEchoTest::Run() {
  RunTimed([this] {
    Diag_RunEchoTest(m_board, &m_destination, m_cycles, m_stopFlag != 0, &m_results, m_infinite != 0,
                     m_pattern.data());
  });
}

CCvnDiagDownloadFW::CCvnDiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags)
    : CCvnDiagBase(port, 0, 0, 0, nullptr),
      m_file(file != nullptr ? std::make_unique<std::string>(file) : nullptr),
      m_flags(flags) {
  m_results.DiagTest = RM_DIAG_TEST_FIRMWARE_DOWNLOAD;
  m_useBoardLock = 0;
}

CCvnDiagDownloadFW::CCvnDiagDownloadFW(const CCvnDiagDownloadFW& other)
    : CCvnDiagDownloadFW(other.m_port, other.File(), other.m_flags) {
  m_results.DiagTest = other.m_results.DiagTest;
  m_useBoardLock = other.m_useBoardLock;
}

CCvnDiagDownloadFW& CCvnDiagDownloadFW::operator=(const CCvnDiagDownloadFW& other) {
  if (this == &other) return *this;
  m_flags = other.m_flags;
  m_useBoardLock = other.m_useBoardLock;
  m_results.DiagTest = other.m_results.DiagTest;
  m_file = other.m_file ? std::make_unique<std::string>(*other.m_file) : nullptr;
  return *this;
}

/* The pause before the download lets the caller see the job queued. */
void CCvnDiagDownloadFW::Run() {
  if (!m_file) {
    StoreWord(m_results.AddlErrInfo, RM_STATUS_ERROR_INVALID_ARGUMENT);
  } else {
    cvn_usleep(kDiagDownloadPauseUs);
    StoreState(m_results, RM_DIAG_STATE_RUNNING);
    StoreWord(m_results.AddlErrInfo, RMDL_DownloadFirmware(&m_port, m_file->c_str()));
  }
  StoreState(m_results, RM_DIAG_STATE_COMPLETED);
}

CCvnDiagMDIOSelfTest::CCvnDiagMDIOSelfTest(HBA_NAME port) : CCvnDiagCancellable(port, 1, 0, 0, nullptr) {
  m_results.DiagTest = RM_DIAG_TEST_MDIO_SELF_TEST;
}

void CCvnDiagMDIOSelfTest::Run() {
  RunTimed([this] {
    if (IsMarlowenUsingBoardNum(m_board) != 0)
      CvnCNAMDIOSelfTest(m_port, &m_results);
    else
      StoreWord(m_results.DiagStatus, kDiagResultFailed);
  });
}

CCvnDiagTDRTest::CCvnDiagTDRTest(HBA_NAME port) : CCvnDiagCancellable(port, 1, 0, 0, nullptr) {
  m_results.DiagTest = RM_DIAG_TEST_TDR;
}

void CCvnDiagTDRTest::Run() {
  RunTimed([this] {
    if (IsMarlowenUsingBoardNum(m_board) != 0)
      CvnCNATDRTest(m_port, &m_results, &m_tdr);
    else
      StoreWord(m_results.DiagStatus, kDiagResultFailed);
  });
}

/* ---- the creating operations ---- */

uint32_t CCvnDiagnostics::Submit(std::unique_ptr<CCvnDiagBase> job, uint32_t* handle) {
  const uint32_t status = QueueDiagnostic(job.get(), handle);
  if (status == RM_STATUS_OK) job.release();  // its slot owns it now
  return status;
}

uint32_t CCvnDiagnostics::DiagRunPOST(HBA_NAME port, uint32_t* handle) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagPOST>(port), handle);
}

uint32_t CCvnDiagnostics::DiagRunDPort(HBA_NAME port, uint32_t* handle) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagDPort>(port), handle);
}

uint32_t CCvnDiagnostics::DiagLoopBackTest(HBA_NAME port, RM_DIAG_LB_TYPE type, uint32_t cycles, int stopFlag,
                                           uint32_t* handle, uint8_t infinite, const char* pattern) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagLoopbackTest>(port, type, cycles, stopFlag, infinite, pattern), handle);
}

uint32_t CCvnDiagnostics::DiagPciLoopBackTest(HBA_NAME port, uint32_t cycles, int stopFlag, uint32_t* handle,
                                              uint8_t infinite, const char* pattern) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagPciLoopBackTest>(port, cycles, stopFlag, infinite, pattern), handle);
}

uint32_t CCvnDiagnostics::DiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, int stopFlag,
                                       uint32_t* handle, uint8_t infinite, const char* pattern) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagEchoTest>(port, destination, cycles, stopFlag, infinite, pattern),
                handle);
}

uint32_t CCvnDiagnostics::DiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags, uint32_t* handle) {
  if (file == nullptr || handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagDownloadFW>(port, file, flags), handle);
}

uint32_t CCvnDiagnostics::DiagRunMDIOSelfTest(HBA_NAME port, uint32_t* handle) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagMDIOSelfTest>(port), handle);
}

uint32_t CCvnDiagnostics::DiagRunTDRTest(HBA_NAME port, uint32_t* handle) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Submit(std::make_unique<CCvnDiagTDRTest>(port), handle);
}
