/* Fixture of the libvrk tests: a fresh simulated driver with fresh flash,
 * helpers for the log configuration and the log's text. */
#ifndef TESTS_VRK_VRK_FIXTURE_H
#define TESTS_VRK_VRK_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "config_regions.h"
#include "fc_driver.h"
#include "registration.h"
#include "sandbox.h"
#include "vrk/setup.h"

namespace vrk_test {

/* The callback of a simple command row whose function sends nothing. */
inline constexpr std::uint64_t kNothingSent = ~std::uint64_t{0};

/* One row of a simple command table: the call, the one callback it sends,
 * the header words it sets (every other word 0), the parameter sizes and
 * the result. */
struct SimpleCommand {
  const char* name;
  std::function<int()> call;
  std::uint64_t callback;
  std::map<unsigned, std::uint32_t> words;
  std::vector<std::uint32_t> sizes;
  int result = 0;
};

/* A port or node name record (HBA_NAME, HBA_WWN) holding `w`. */
template <class Name>
Name NameOf(const sim::fc::Wwn& w) {
  Name n;
  std::memcpy(n.wwn, w.data(), sizeof n.wwn);
  return n;
}

/* Whether a row's function may send other commands (an SLI mode query,
 * say) besides its own. */
enum class OtherCommands { kNone, kAllowed };

class VrkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver().Reset();
    WithoutTheDefaultFcoeAdapter();
    sim::fc::EraseStoredRegions();
  }
  /* The cases count the default host's boards without its FCoE adapter
   * (the four Fibre Channel boards and the converged adapter's functions). */
  static void WithoutTheDefaultFcoeAdapter() {
    std::vector<sim::fc::Board> boards = driver().Boards();
    std::erase_if(boards, [](const sim::fc::Board& b) { return b.instance == sim::fc::kDefaultFcoeInstance; });
    driver().SetBoards(boards);
  }
  /* Every set-up of the test released, as a front end pairs them. (The
   * log configuration stays: libvrk keeps it open for the process and
   * rereads it in place at each set-up.) */
  void TearDown() override {
    while (vrk::refcnt > 0) VRK_FreeDiagEnv();
    driver().Reset();
  }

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

  /* Runs each row and checks the one command it sent. */
  static void ExpectSimpleCommands(std::span<const SimpleCommand> rows, OtherCommands others) {
    for (const SimpleCommand& c : rows) {
      SCOPED_TRACE(c.name);
      driver().ClearJournal();
      ASSERT_EQ(c.call(), c.result);
      if (c.callback == kNothingSent) {
        EXPECT_TRUE(driver().Journal().empty());
        continue;
      }
      if (others == OtherCommands::kNone) {
        EXPECT_EQ(driver().Journal().size(), 1u);
      }
      const auto sent = SentTo(c.callback);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].instance, 0u);
      for (unsigned w = 0; w < 12; ++w) {
        const auto it = c.words.find(w);
        EXPECT_EQ(sent[0].header[w], it == c.words.end() ? 0u : it->second) << "word " << w;
      }
      EXPECT_EQ(sent[0].sizes, c.sizes);
    }
  }

  /* What the last invocation sent in parameter i (1-based after the header). */
  static std::vector<std::uint8_t> LastSent(unsigned i) { return driver().Journal().back().sent.at(i - 1); }

  /* InitDiagEnv into a 32-entry table. */
  static int Enumerate() {
    VRK_ADAPTER_INFO records[VRK_MAX_BOARDS] = {};
    return InitDiagEnv(records);
  }
};

/* The default four boards enumerated and the journal cleared. */
class EnumeratedVrkTest : public VrkTest {
 protected:
  void SetUp() override {
    VrkTest::SetUp();
    ASSERT_EQ(Enumerate(), 4);
    driver().ClearJournal();
  }
};

}  // namespace vrk_test

#endif
