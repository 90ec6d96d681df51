/* Fixture of the libvrk tests: a fresh simulated driver, helpers for the
 * log configuration and the log's text. */
#ifndef TESTS_VRK_VRK_FIXTURE_H
#define TESTS_VRK_VRK_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fc_driver.h"
#include "sandbox.h"
#include "vrk/setup.h"

namespace vrk_test {

class VrkTest : public ::testing::Test {
 protected:
  void SetUp() override { driver().Reset(); }

  static sim::fc::Driver& driver() { return sim::fc::TheDriver(); }

  /* Exactly boards on these instances, with the default fields. */
  static void UseInstances(std::initializer_list<std::uint32_t> instances) {
    std::vector<sim::fc::Board> boards;
    for (std::uint32_t n : instances) boards.push_back(sim::fc::MakeBoard(n));
    driver().SetBoards(boards);
  }

  /* Writes the log configuration with this level token. */
  static void ConfigureLog(const std::string& level) {
    sim::sandbox::WriteFile("/scratch/libvrk.conf", "vrktest " + level + "\n");
  }

  static std::string LogText() {
    std::ifstream in("/scratch/log/libvrk.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(LogText());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

  /* The journal's invocations of one callback. */
  static std::vector<sim::fc::JournalEntry> SentTo(std::uint64_t callback) {
    std::vector<sim::fc::JournalEntry> out;
    for (const auto& e : driver().Journal())
      if (e.callback_id == callback) out.push_back(e);
    return out;
  }

  /* InitDiagEnv into a 32-entry table. */
  static int Enumerate() {
    VRK_ADAPTER_INFO records[VRK_MAX_BOARDS] = {};
    return InitDiagEnv(records);
  }
};

}  // namespace vrk_test

#endif
