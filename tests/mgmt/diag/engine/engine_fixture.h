/*
 * Fixture of the diagnostic engine: the library started on eleven
 * simulated ports (boards 0 to 8 Fibre Channel ports offering diagnostics,
 * 7 and 8 of them SLI-4 ports, 7 on a blade that can beacon; board 9 a
 * converged function, board 10 a Fibre Channel port without them), a
 * fresh engine per case over them, and a test clock whose pauses
 * pass a thousand times faster than they claim. Jobs of the cases that
 * need a job to stay busy are gate jobs, which run until opened or
 * cancelled.
 */
#ifndef TESTS_MGMT_DIAG_ENGINE_ENGINE_FIXTURE_H
#define TESTS_MGMT_DIAG_ENGINE_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "adapter_state.h"
#include "diag/engine/diag_engine.h"
#include "diag/fc/in_use_map.h"
#include "fc_driver.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "started_library.h"

namespace diag_engine {

using namespace std::chrono_literals;

inline constexpr uint32_t kBeaconingBladeBoard = 7, kSli4Board = 8, kConvergedBoard = 9, kNoDiagBoard = 10,
                          kBoards = 11;

/* Time that passes as the library pauses: a pause of d takes d / 1000 of
 * real time (at most 2 ms) and moves the clock on by d. */
class QuickClock final : public port::Clock {
 public:
  timespec Realtime() override { return At(kStart); }
  timespec Monotonic() override { return At(0); }
  void Sleep(std::chrono::microseconds d) override {
    std::this_thread::sleep_for(std::min<std::chrono::microseconds>(d / 1000, 2ms));
    if (d == std::chrono::seconds(2)) {
      ++twoSecondPauses_;
      while (hold_) std::this_thread::sleep_for(100us);
    }
    elapsed_ += d.count();
  }
  /* While held, a pause of 2 s does not end. */
  void HoldTwoSecondPauses(bool hold) { hold_ = hold; }
  uint64_t Ms() const { return static_cast<uint64_t>(elapsed_.load() / 1000); }
  unsigned TwoSecondPauses() const { return twoSecondPauses_.load(); }

 private:
  static constexpr int64_t kStart = 1767225600;
  timespec At(int64_t base) const {
    const int64_t us = elapsed_.load();
    return timespec{static_cast<std::time_t>(base + us / 1000000), static_cast<long>(us % 1000000 * 1000)};
  }
  std::atomic<int64_t> elapsed_{0};
  std::atomic<unsigned> twoSecondPauses_{0};
  std::atomic<bool> hold_{false};
};

/* Runs until opened or cancelled (state 4); notes its runs and, when it is
 * destroyed, its last state. */
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<int> runs{0};
  std::atomic<uint32_t> endState{0};
  std::atomic<bool> destroyed{false};
};

class GateJob : public CCvnDiagCancellable {
 public:
  GateJob(HBA_NAME port, Gate& gate) : CCvnDiagCancellable(port, 1, 0, 0, nullptr), gate_(gate) {}
  ~GateJob() override {
    gate_.endState = LoadState(m_results);
    gate_.destroyed = true;
  }
  void Run() override {
    RunTimed([this] {
      MarkRunning(m_results);
      ++gate_.runs;
      while (!gate_.open && LoadState(m_results) != RM_DIAG_STATE_CANCELING) std::this_thread::sleep_for(100us);
    });
  }

 private:
  Gate& gate_;
};

inline std::vector<sim::fc::Board> EngineBoards() {
  std::vector<sim::fc::Board> boards = api_test::Adapters(kBoards, 1);
  for (uint32_t n : {kBeaconingBladeBoard, kSli4Board}) {
    boards[n].device_id = boards[n].subsystem_id = 0xE200;
    boards[n].sli_mode = 4;
  }
  boards[kBeaconingBladeBoard].subsystem_id = 0xE264;
  boards[kConvergedBoard].device_id = 0x704;  // a converged function's FCoE port
  return boards;
}

class Engine : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    port::SetClock(&CaseClock());
    Start(EngineBoards());
    Board(kNoDiagBoard).Area<sim::fc::DriverInfoState>().feature_list &= ~1u;
    sim::fc::TheDriver().ClearJournal();
    engine = std::make_unique<CCvnDiagnostics>();
  }
  void TearDown() override {
    engine.reset();  // joins the workers before the clock goes
    for (auto& word : inUse) word.store(0);
    api_test::StartedLibrary::TearDown();
    port::SetClock(nullptr);
  }

  /* The clock the library pauses on during the case. */
  virtual port::Clock& CaseClock() { return clock_; }

  static sim::fc::Board& Board(uint32_t n) { return *sim::fc::TheDriver().FindBoard(n); }
  HBA_NAME Port(uint32_t n) const { return api_test::NameOf(boards_[n]); }

  /* Queues a gate job on board n; its handle. */
  uint32_t QueueGate(uint32_t n, Gate& gate) {
    uint32_t handle = 0;
    auto job = std::make_unique<GateJob>(Port(n), gate);
    EXPECT_EQ(engine->QueueDiagnostic(job.get(), &handle), RM_STATUS_OK);
    job.release();
    return handle;
  }
  /* Polls until `done` holds (10 s of real time at most). */
  static bool Eventually(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      if (done()) return true;
      std::this_thread::sleep_for(200us);
    }
    return done();
  }
  /* The job's record and the poll's status. */
  uint32_t Poll(uint32_t n, uint32_t handle, rm_diag_results* r) { return engine->DiagGetResults(Port(n), handle, r); }
  uint32_t StateOf(uint32_t n, uint32_t handle) {
    rm_diag_results r{};
    Poll(n, handle, &r);
    return r.DiagState;
  }
  bool Ends(uint32_t n, uint32_t handle) {
    return Eventually([&] {
      rm_diag_results r{};
      return Poll(n, handle, &r) == RM_STATUS_OK;
    });
  }

  /* A gate that outlives the case's engine. */
  Gate& NewGate() { return gates_.emplace_back(); }

  QuickClock clock_;
  std::deque<Gate> gates_;
  std::unique_ptr<CCvnDiagnostics> engine;
};

}  // namespace diag_engine

#endif
