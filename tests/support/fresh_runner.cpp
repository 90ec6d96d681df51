#include "fresh_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

constexpr char kSelf[] = "/proc/self/exe";
/* Set for the copies the runner starts, which run as usual. */
constexpr char kChildVariable[] = "CVN_FRESH_TEST_CHILD";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

/* The tests the arguments select, from a listing by a copy of the program. */
std::optional<std::vector<std::string>> ListSelected(std::vector<std::string> args) {
  args.push_back("--gtest_list_tests");
  const auto listing = OutputOfCopy(args);
  if (!listing) return std::nullopt;
  return ParseTestListing(*listing);
}

struct Options {
  std::vector<std::string> forChildren;  // argv[0] and the arguments each copy keeps
  std::vector<std::string> forListing;   // the same and the filter
  bool shuffle = false;
  unsigned seed = 0;
};

Options ReadOptions(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i > 0 && a == "--gtest_shuffle") {
      options.shuffle = true;
    } else if (i > 0 && StartsWith(a, "--gtest_random_seed=")) {
      options.seed = static_cast<unsigned>(std::strtoul(a.c_str() + 20, nullptr, 10));
    } else if (i > 0 && (StartsWith(a, "--gtest_repeat=") || StartsWith(a, "--gtest_output="))) {
      continue;
    } else if (i > 0 && StartsWith(a, "--gtest_filter=")) {
      options.forListing.push_back(a);
    } else {
      options.forChildren.push_back(a);
      options.forListing.push_back(a);
    }
  }
  if (options.seed == 0) options.seed = static_cast<unsigned>(std::time(nullptr));
  return options;
}

}  // namespace

pid_t StartCopy(const std::vector<std::string>& args, int out) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, kSelf, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitForCopy(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<std::string> OutputOfCopy(const std::vector<std::string>& args) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t pid = StartCopy(args, pipeEnds[1]);
  close(pipeEnds[1]);
  std::string output;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
    if (n > 0) output.append(chunk, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  if (pid < 0 || WaitForCopy(pid) != 0) return std::nullopt;
  return output;
}

bool IsFreshProgram(const std::string& program) {
  const std::string suffix = "_fresh_test";
  return program.size() >= suffix.size() && program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> ParseTestListing(const std::string& listing) {
  std::vector<std::string> tests;
  std::istringstream lines(listing);
  std::string suite;
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find("  #", 2));
    if (StartsWith(name, "  ")) {
      if (!suite.empty()) tests.push_back(suite + name.substr(2));
    } else if (!name.empty() && name.back() == '.') {
      suite = name;
    }
  }
  return tests;
}

std::optional<int> RunEachTestInAFreshProcess(const std::vector<std::string>& args) {
  if (args.empty() || std::getenv(kChildVariable) != nullptr) return std::nullopt;
  const Options options = ReadOptions(args);
  setenv(kChildVariable, "1", 1);
  const auto selected = ListSelected(options.forListing);
  if (!selected || selected->size() <= 1) {
    unsetenv(kChildVariable);
    return std::nullopt;
  }
  std::vector<std::string> order = *selected;
  if (options.shuffle) std::shuffle(order.begin(), order.end(), std::mt19937(options.seed));
  std::vector<std::string> failed;
  for (const auto& test : order) {
    std::vector<std::string> childArgs = options.forChildren;
    childArgs.push_back("--gtest_filter=" + test);
    std::fflush(stdout);
    const pid_t pid = StartCopy(childArgs);
    if (pid < 0 || WaitForCopy(pid) != 0) failed.push_back(test);
  }
  std::printf("[ fresh    ] %zu tests, each in a fresh process%s: %zu failed\n", order.size(),
              options.shuffle ? " (shuffled)" : "", failed.size());
  for (const auto& test : failed) std::printf("[  FAILED  ] %s\n", test.c_str());
  return failed.empty() ? 0 : 1;
}

}  // namespace testing_support
