/*
 * The jobs the diagnostic engine runs (diag_engine.h): a base holding what
 * every job needs (its port, the test arguments, both result records, the
 * run-list link) and one class per test, whose Run calls the test body:
 * a Fibre Channel test (fc_tests.h), a converged port's test through the
 * converged model, or the firmware download.
 *
 * Words of the result records that a running job writes and other threads
 * read (the state above all) go through result_words.h, so a poll copies
 * them race-free.
 */
#ifndef MGMT_DIAG_DIAG_JOBS_H
#define MGMT_DIAG_DIAG_JOBS_H

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diag/fc/result_words.h"
#include "mavrik/converged.h"
#include "mavrik/diagnostics.h"
#include "mavrik/types.h"

/* Loopback types a caller asks for. */
typedef enum RM_DIAG_LB_TYPE {
  RM_DIAG_LB_EXTERNAL = 0,
  RM_DIAG_LB_INTERNAL = 1,
  RM_DIAG_LB_HOST_TO_DDR_DMA = 2,
  RM_DIAG_LB_MAC = 3,
  RM_DIAG_LB_PHY = 4
} RM_DIAG_LB_TYPE;

/* One row per loopback type: the feature tag the entry points check, the
 * test kind the job records, and the loop a Fibre Channel port is set to. */
struct LoopbackTypeRow {
  uint32_t featureTag;
  uint32_t testKind;
  uint32_t fcLoopType;
};
/* The row of `type`, or none for a type outside 0..4. */
std::optional<LoopbackTypeRow> LoopbackTypeOf(uint32_t type);

inline constexpr std::size_t kDiagPatternBytes = 8;
inline constexpr uint32_t kDiagDownloadPauseUs = 2000000;

class CCvnDiagBase {
 public:
  /* `pattern`, when given, is copied up to its first NUL and at most 8
   * characters; the rest of the 8 bytes stays zero. */
  CCvnDiagBase(HBA_NAME port, uint32_t cycles, int stopFlag, int infinite, const char* pattern);
  virtual ~CCvnDiagBase() = default;
  CCvnDiagBase(const CCvnDiagBase&) = delete;
  CCvnDiagBase& operator=(const CCvnDiagBase&) = delete;

  virtual void Run() = 0;
  /* Each non-zero when the request is accepted. */
  virtual int Pause() = 0;
  virtual int Resume() = 0;
  virtual int Cancel() = 0;

  void SetBoardNumber(uint32_t board) { m_board = board; }
  void SetDiagHandle(uint32_t handle) { m_handle = handle; }
  uint32_t DiagHandle() const { return m_handle; }
  const HBA_NAME* GetAdapterAddress() const { return &m_port; }
  uint32_t GetBoardNum() const { return m_board; }
  rm_diag_results* GetDiagResults() { return &m_results; }
  _RM_DIAG_RESULTS_DPORT* GetDPortResults() { return &m_dport; }
  void SetNextEntry(CCvnDiagBase* next) { m_next = next; }
  CCvnDiagBase* GetNextEntry() const { return m_next; }
  int UseBoardLock() const { return m_useBoardLock; }

 protected:
  /* The common shape of Run: the body timed, word 4 the elapsed
   * milliseconds, then state 5 when a cancel came (4), else 6. */
  void RunTimed(const std::function<void()>& body);
  /* Ends a run: 5 when the state is 4, else 6. */
  void Finish();

  HBA_NAME m_port;
  uint32_t m_board = 0;
  uint32_t m_cycles;
  int m_stopFlag;
  int m_infinite;
  std::array<char, kDiagPatternBytes> m_pattern{};
  int m_useBoardLock = 1;
  rm_diag_results m_results{};
  _RM_DIAG_RESULTS_DPORT m_dport{};

 private:
  uint32_t m_handle = 0;
  CCvnDiagBase* m_next = nullptr;
};

/* Tests that refuse pause and resume; Cancel sets state 4 (the loop tests
 * stop between cycles; the others run to their end and end in 5). */
class CCvnDiagCancellable : public CCvnDiagBase {
 public:
  using CCvnDiagBase::CCvnDiagBase;
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Cancel() override;
};

class CCvnDiagPOST : public CCvnDiagCancellable {
 public:
  explicit CCvnDiagPOST(HBA_NAME port);
  void Run() override;
};

/* Only starts the D_Port test; its progress lives in the D_Port block. */
class CCvnDiagDPort : public CCvnDiagBase {
 public:
  explicit CCvnDiagDPort(HBA_NAME port);
  void Run() override;
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  /* D_Port state 4 and the test left. */
  int Cancel() override;
};

class CCvnDiagLoopbackTest : public CCvnDiagCancellable {
 public:
  CCvnDiagLoopbackTest(HBA_NAME port, uint32_t type, uint32_t cycles, int stopFlag, int infinite,
                       const char* pattern);
  void Run() override;

 private:
  uint32_t m_internal = 0;
};

class CCvnDiagPciLoopBackTest : public CCvnDiagCancellable {
 public:
  CCvnDiagPciLoopBackTest(HBA_NAME port, uint32_t cycles, int stopFlag, int infinite, const char* pattern);
  void Run() override;
};

class CCvnDiagEchoTest : public CCvnDiagCancellable {
 public:
  CCvnDiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, int stopFlag, int infinite,
                   const char* pattern);
  void Run() override;

 private:
  HBA_NAME m_destination;
};

/* The firmware download as a job: no board lock (the download takes the
 * port locks itself), refuses cancel, always ends in 6. */
class CCvnDiagDownloadFW : public CCvnDiagBase {
 public:
  /* A null `file` leaves the job without a path (its run then records 4). */
  CCvnDiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags);
  /* A new job for the same port: fresh results, the same kind, flags,
   * board-lock flag and path. */
  CCvnDiagDownloadFW(const CCvnDiagDownloadFW& other);
  CCvnDiagDownloadFW& operator=(const CCvnDiagDownloadFW& other);
  void Run() override;
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Cancel() override { return 0; }
  const char* File() const { return m_file ? m_file->c_str() : nullptr; }
  uint32_t Flags() const { return m_flags; }

 private:
  std::unique_ptr<std::string> m_file;
  uint32_t m_flags;
};

class CCvnDiagMDIOSelfTest : public CCvnDiagCancellable {
 public:
  explicit CCvnDiagMDIOSelfTest(HBA_NAME port);
  void Run() override;
};

class CCvnDiagTDRTest : public CCvnDiagCancellable {
 public:
  explicit CCvnDiagTDRTest(HBA_NAME port);
  void Run() override;
  const RM_TDR_RESULTS& TdrResults() const { return m_tdr; }

 private:
  RM_TDR_RESULTS m_tdr{};
};

#endif
