/*
 * Fixture of the converged port tests: the model access layer started once
 * per program over the converged back end and the default simulated
 * adapter (started_model.cpp), and a controller group each test builds
 * under it whose "Diagnostics" actions note what they were given and store
 * the counters the case asks for, as the back end does. The adapter's own
 * controller serves the cases that arm firmware failures and read the
 * journal.
 */
#ifndef TESTS_MGMT_DIAG_MODEL_TESTS_MODEL_TESTS_FIXTURE_H
#define TESTS_MGMT_DIAG_MODEL_TESTS_MODEL_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "diag/model_tests/model_tests.h"
#include "mal_fixture.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"

namespace model_tests {

/* One action as its handler saw it: the name, then the six parameter texts. */
using ActionRun = std::vector<std::string>;

/* What the built group's handlers saw and answer. */
struct Handlers {
  std::vector<ActionRun> runs;
  /* The five counter texts each test pass leaves, by pass (the last one
   * repeats); TotalCompleteCycles, TotalErrorCycles, ReceiveErrorCount,
   * SendErrorCount, DataMiscompareCount. */
  std::vector<std::array<const char*, 5>> counters = {{"0", "0", "0", "0", "0"}};
  int failingPass = -1;                  // this test pass (from 0) fails
  std::function<void(int pass)> onPass;  // runs inside each test pass
  int passes = 0;
};
extern Handlers g;

inline constexpr const char* kCounterNames[] = {"TotalCompleteCycles", "TotalErrorCycles", "ReceiveErrorCount",
                                                "SendErrorCount", "DataMiscompareCount"};

/* A block as the converged model fills it: may go on, MAC loopback, 64
 * bytes, one loop. */
inline CNA_DIAG_RUN_PARAMS Block(uint32_t bytes = 64, uint32_t loops = 1) {
  CNA_DIAG_RUN_PARAMS p{};
  p.RunTest = 1;
  p.LBTest = MAL_LOOPBACK_MAC;
  std::memcpy(p.TestPattern, "A5A5A5A5", 9);
  p.ByteCount = bytes;
  p.Cycles = loops;
  return p;
}

inline sim::cna::Simulator& Sim() { return sim::cna::TheSimulator(); }

class ModelTests : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /* The built controller group, and the adapter's own. */
  uint32_t Built() const { return test_groups::TagOf(built_); }
  static uint32_t Controller() { return Adapter(); }
  /* The adapter's port `n` ("PortDiscoveryAndConfiguration" instance). */
  static uint32_t Port(uint32_t n);

  /* The mailbox commands of the journal, as (subsystem, opcode) pairs. */
  static std::vector<std::pair<int, int>> Commands();
  /* The requests (payload bytes) of one command. */
  static std::vector<std::vector<uint8_t>> Requests(uint8_t subsystem, uint8_t opcode);

  node* built_ = nullptr;
};

}  // namespace model_tests

#endif
