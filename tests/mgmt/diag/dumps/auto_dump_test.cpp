/* The automatic core dump. Its SIGUSR2 handler and stop flag belong to the
 * whole process and the flag is never cleared, so every run happens in a
 * child process of the test: a clock of the child's own counts the polls
 * and, in the sleep a case chooses, the child sends SIGUSR2 to itself;
 * the controllers' states come from a script, poll by poll; the child
 * reports what happened through a pipe. */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "converged_dumps_fixture.h"
#include "diag/dumps/converged_dumps.h"
#include "mavrik/dumps.h"
#include "port/clock.h"

namespace {

using namespace converged_dumps_test;

/* The run a child makes: controllers' aliveness by poll (1 alive), and the
 * sleep (counted from 1) in which SIGUSR2 arrives. */
struct Script {
  std::vector<std::vector<int>> alive;
  unsigned stopInSleep = 0;
  bool noController = false;
  uint32_t logMode = 0xFFFFFFFF;
  /* When set, the simulated adapter itself is dead (1) or alive (0) in
   * each poll, and the model's own answers are read. */
  std::vector<int> simulatorDead;
};

/* What the child saw, shared with its callbacks. */
struct Run {
  const Script* script = nullptr;
  uint32_t controller = 0;
  unsigned sleeps = 0, queries = 0, lastPoll = 0, lastIndex = 0;
  bool oddSleep = false;
  std::string dumps;  // "index@poll " per core dump taken
  std::string kinds;
};
Run gRun;

size_t Width() { return gRun.script->alive.empty() ? 0 : gRun.script->alive[0].size(); }

uint32_t Listed(uint32_t* count, uint32_t* tags) {
  *count = gRun.script->noController ? 0 : static_cast<uint32_t>(Width());
  for (uint32_t i = 0; i < *count; ++i) tags[i] = gRun.controller;
  return RM_STATUS_OK;
}
uint32_t Alive(uint32_t) {
  const unsigned poll = gRun.queries / static_cast<unsigned>(Width());
  gRun.lastIndex = gRun.queries % static_cast<unsigned>(Width());
  gRun.lastPoll = poll + 1;
  ++gRun.queries;
  const auto& polls = gRun.script->alive;
  return poll < polls.size() ? static_cast<uint32_t>(polls[poll][gRun.lastIndex]) : 1;
}
uint32_t Core(uint32_t, const char* file, const char* kind) {
  const unsigned poll = gRun.script->simulatorDead.empty() ? gRun.lastPoll : gRun.sleeps;
  gRun.dumps += std::to_string(gRun.lastIndex) + "@" + std::to_string(poll) + " ";
  gRun.kinds += std::string("[") + kind + "]";
  std::ofstream(file) << "core";
  return 0;
}

/* Counts the polls; SIGUSR2 to this process in the chosen sleep. */
class PollClock final : public port::Clock {
 public:
  timespec Realtime() override { return {1767225600 + static_cast<time_t>(gRun.sleeps) * 60, 0}; }
  timespec Monotonic() override { return {static_cast<time_t>(gRun.sleeps) * 60, 0}; }
  void Sleep(std::chrono::microseconds d) override {
    ++gRun.sleeps;
    gRun.oddSleep = gRun.oddSleep || d != std::chrono::seconds(60);
    if (gRun.sleeps == gRun.script->stopInSleep) ::kill(::getpid(), SIGUSR2);
    const std::vector<int>& dead = gRun.script->simulatorDead;
    if (gRun.sleeps <= dead.size())
      sim::cna::TheSimulator().FindAdapter(0)->core_dump.dead = dead[gRun.sleeps - 1] != 0;
    if (gRun.sleeps > 100) ::_exit(3);  // never stopped
  }
};

std::string Report() {
  return "sleeps=" + std::to_string(gRun.sleeps) + " queries=" + std::to_string(gRun.queries) +
         " dumps=" + gRun.dumps + "kinds=" + gRun.kinds + (gRun.oddSleep ? " odd-sleep" : "");
}

/* Runs Dump_VGAutoDump `runs` times in a child over `script`; the reports
 * after each run and the log, one per line. */
std::vector<std::string> RunInChild(const Script& script, int runs = 1) {
  const uint32_t controller = Controller();
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    gRun = Run{};
    gRun.script = &script;
    gRun.controller = controller;
    ScopedModel model;
    if (script.simulatorDead.empty()) {
      model->enumerate_vortigens = Listed;
      model->is_controller_alive = Alive;
    }
    model->retrieve_core_dump = Core;
    PollClock clock;
    port::SetClock(&clock);
    std::string text;
    {
      ScopedLog log(script.logMode);
      for (int i = 0; i < runs; ++i) {
        Dump_VGAutoDump();
        text += Report() + "\n";
      }
      text += log.Text();
    }
    port::SetClock(nullptr);
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(out[1], text.data() + at, text.size() - at);
      if (n <= 0) ::_exit(2);
      at += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<std::string> lines;
  for (int i = 0; i < runs; ++i) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
  }
  lines.push_back(text);
  return lines;
}

class AutoDump : public testing::Test {
 protected:
  ScopedDumpDir dir_;
};

TEST_F(AutoDump, DumpsAControllerDeadOnTwoPollsInARowOnce) {
  Script s;
  // Controller 0: dead, alive, dead. 1: dead from the start. 2: alive, then dead.
  s.alive = {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
  s.stopInSleep = 4;
  const auto out = RunInChild(s, 2);
  EXPECT_EQ(out[0], "sleeps=4 queries=9 dumps=1@2 2@3 kinds=[][]") << "stopped within the poll SIGUSR2 came in";
  EXPECT_EQ(out[1], "sleeps=5 queries=9 dumps=1@2 2@3 kinds=[][]") << "a second run ends after its first sleep";
  const std::string& log = out[2];
  const size_t caught = log.find("autoDumpSignal SIGUSR2 Caught!!\n");
  ASSERT_NE(caught, std::string::npos) << log;
  EXPECT_EQ(log.find("\nDump_VGAutoDump: auto-dump thread terminated.", caught), log.find("\nDump_VGAutoDump: auto"))
      << log;
  EXPECT_NE(log.find("\nDump_VGAutoDump: Registered autoDumpSignalHandler"), std::string::npos);
  EXPECT_NE(log.find("  bIsControllerAlive=F, marking it dead"), std::string::npos);
  EXPECT_NE(log.find("  bVgDumped=T, skipping"), std::string::npos);
}

TEST_F(AutoDump, SimulatedControllerDeadAndBackBetweenPolls) {
  Script s;
  s.simulatorDead = {1, 0, 1, 1, 1};
  s.stopInSleep = 6;
  const auto out = RunInChild(s);
  EXPECT_EQ(out[0], "sleeps=6 queries=0 dumps=0@4 kinds=[]") << out[1];
}

TEST_F(AutoDump, StartAndStopLinesWithoutTraceBits) {
  Script s;
  s.alive = {{0}, {0}};
  s.stopInSleep = 3;
  s.logMode = 0;
  const auto out = RunInChild(s);
  EXPECT_EQ(out[0], "sleeps=3 queries=2 dumps=0@2 kinds=[]");
  EXPECT_EQ(out[1].find("Starting VG Auto Core Dump"), std::string::npos) << out[1];
  EXPECT_NE(out[1].find("autoDumpSignal SIGUSR2 Caught!!\n\nDump_VGAutoDump: auto-dump thread terminated."),
            std::string::npos)
      << out[1];
}

TEST_F(AutoDump, NoControllerEndsAtOnce) {
  Script s;
  s.noController = true;
  const auto out = RunInChild(s);
  EXPECT_EQ(out[0], "sleeps=0 queries=0 dumps=kinds=");
  EXPECT_NE(out[1].find("\nDump_VGAutoDump: MAL_EnumerateVortigens returned 0 VGs. Exiting."), std::string::npos)
      << out[1];
}

}  // namespace
