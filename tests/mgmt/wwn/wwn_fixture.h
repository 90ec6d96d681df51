/* A library started on simulated boards, with the test clock, for the WWN
 * manager's tests through its entry points. */
#ifndef TESTS_MGMT_WWN_WWN_FIXTURE_H
#define TESTS_MGMT_WWN_WWN_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "fake_clock.h"
#include "scoped_paths.h"
#include "mavrik/status.h"
#include "mavrik/wwn.h"
#include "started_library.h"
#include "wwn/wwn_mgmt.h"

namespace wwn_test {

inline HBA_NAME Wwn(uint64_t v) {
  HBA_NAME n;
  for (int i = 7; i >= 0; --i, v >>= 8) n.wwn[i] = static_cast<uint8_t>(v);
  return n;
}

inline bool Same(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, 8) == 0; }

/* SLI-4 boards of one adapter per two ports: volatile names supported. */
inline std::vector<sim::fc::Board> Sli4Boards(unsigned ports) {
  auto boards = api_test::Adapters(ports);
  for (auto& b : boards) {
    b.device_id = 0xE200;
    b.subsystem_id = 0xE200;
    b.sli_mode = 4;
  }
  return boards;
}

/* An SLI-3 board of a conventional-PCI family: no volatile names. */
inline sim::fc::Board NoVolatileBoard(unsigned instance) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = 0xFA00;
  b.subsystem_id = 0xFA00;
  b.serial_number = "SIM" + std::to_string(2000 + instance);
  return b;
}

/* The test clock of the whole process. The manager's workers live for the
 * process and sleep through it, so it is installed before the first test
 * and goes only after the last one, once the workers are stopped (as at the
 * process's exit). */
class WorkersAndClock : public ::testing::Environment {
 public:
  void SetUp() override { port::SetClock(&clock_); }
  void TearDown() override {
    TheWWNMgmt().StopWorkers();
    port::SetClock(nullptr);
  }

 private:
  testing_support::FakeClock clock_;
};
inline ::testing::Environment* const kWorkersAndClock = ::testing::AddGlobalTestEnvironment(new WorkersAndClock);

/* The boards of every WWN test of a process. The manager keeps an object
 * per board while the starts find the same boards, and a change stays in
 * it, so each test that changes names has boards of its own:
 * kNoVolatile is the one board without volatile names. */
constexpr unsigned kBoards = 16, kNoVolatile = 15;
inline std::vector<sim::fc::Board> Topology() {
  auto boards = Sli4Boards(kNoVolatile);
  boards.push_back(NoVolatileBoard(kNoVolatile));
  return boards;
}

/* The library started on Topology(), with the record file and its
 * directory gone before and after each test. */
class WwnTest : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(Topology()); }

  HBA_NAME Port(unsigned board) const { return api_test::NameOf(boards_[board]); }

  /* Repeats `call` while it answers 97 (at most 10 s); its last answer. */
  static uint32_t Poll(const std::function<uint32_t()>& call, int* polls = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint32_t status = call();
    int n = 1;
    while (status == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      status = call();
      ++n;
    }
    if (polls != nullptr) *polls = n;
    return status;
  }

  static uint32_t PollChange(HBA_NAME port, HBA_NAME wwpn, HBA_NAME wwnn, uint32_t type, RM_WWN_STATUS* status,
                             int* polls = nullptr) {
    return Poll([&] { return _IntWWNMgmtChange(port, wwpn, wwnn, type, status); }, polls);
  }

  testing_support::ScopedPaths dataFile_{"/etc/cim/corvane/RMRepository"};
};

}  // namespace wwn_test

#endif
