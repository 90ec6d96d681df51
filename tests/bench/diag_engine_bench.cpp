/* The diagnostic engine on four simulated ports: 32 self-test jobs queued
 * on each, then polled until all have ended. Counters: the time per queue
 * operation and per poll, the polls made, and the workers the pool made
 * (at most one per busy port, here 4). The library's pauses pass at once,
 * so the figures are the engine's own cost and the simulated self-test's. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "adapter_state.h"
#include "diag/engine/diag_engine.h"
#include "fc_driver.h"
#include "mavrik/library.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "sim_boards.h"

namespace {

constexpr uint32_t kPorts = 4, kJobsPerPort = 32;

/* Pauses that only move the clock on. */
class InstantClock final : public port::Clock {
 public:
  timespec Realtime() override { return At(); }
  timespec Monotonic() override { return At(); }
  void Sleep(std::chrono::microseconds d) override {
    elapsed_ += d.count();
    std::this_thread::yield();
  }

 private:
  timespec At() const {
    const int64_t us = elapsed_.load();
    return timespec{static_cast<std::time_t>(1767225600 + us / 1000000), static_cast<long>(us % 1000000 * 1000)};
  }
  std::atomic<int64_t> elapsed_{0};
};

double Micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void BM_DiagEngineQueueAndPoll(benchmark::State& state) {
  InstantClock clock;
  port::SetClock(&clock);
  bench::UseBoards(kPorts);
  if (LRM_InitLib() != 0) state.SkipWithError("start failed");
  std::vector<HBA_NAME> ports(kPorts);
  for (uint32_t n = 0; n < kPorts; ++n) {
    sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(n);
    board.Area<sim::fc::DriverInfoState>().feature_list |= 1;  // diagnostics offered
    std::memcpy(ports[n].wwn, board.port_wwn.data(), 8);
  }
  double queueUs = 0, pollUs = 0, queues = 0, polls = 0, threads = 0;
  for (auto _ : state) {
    CCvnDiagnostics engine;
    engine.DiagInit();
    std::vector<std::pair<uint32_t, uint32_t>> jobs;  // port, handle
    const auto queued = std::chrono::steady_clock::now();
    for (uint32_t n = 0; n < kPorts; ++n)
      for (uint32_t j = 0; j < kJobsPerPort; ++j) {
        uint32_t handle = 0;
        if (engine.DiagRunPOST(ports[n], &handle) == RM_STATUS_OK) jobs.emplace_back(n, handle);
      }
    queueUs += Micros(std::chrono::steady_clock::now() - queued);
    queues += kPorts * kJobsPerPort;
    if (jobs.size() != kPorts * kJobsPerPort) state.SkipWithError("a job was refused");
    for (std::size_t done = 0; done < jobs.size();) {
      done = 0;
      for (const auto& [n, handle] : jobs) {
        rm_diag_results r{};
        const auto asked = std::chrono::steady_clock::now();
        const uint32_t status = engine.DiagGetResults(ports[n], handle, &r);
        pollUs += Micros(std::chrono::steady_clock::now() - asked);
        ++polls;
        done += status == RM_STATUS_OK ? 1 : 0;
      }
    }
    threads = engine.ThreadCount();
  }
  state.counters["us_per_queue"] = queueUs / queues;
  state.counters["us_per_poll"] = pollUs / polls;
  state.counters["polls_per_job"] = polls / queues;
  state.counters["threads_made"] = threads;
  state.counters["threads_allowed"] = kPorts;
  LRM_ExitLib();
  sim::fc::TheDriver().Reset();
  port::SetClock(nullptr);
}
BENCHMARK(BM_DiagEngineQueueAndPoll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
