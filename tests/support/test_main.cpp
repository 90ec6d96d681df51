/*
 * Main of every test program: enters the sandbox before GoogleTest starts,
 * so that the fixed system paths of the libraries resolve inside a private
 * root. Where namespaces are unavailable every test is skipped with the
 * reason, rather than touching the host; where the sandbox cannot be made as
 * asked (a kept tree it cannot show), the program fails with the reason.
 * A program of first-start tests (*_fresh_test) run whole runs each test in
 * a fresh copy of itself (fresh_runner.h).
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fresh_runner.h"
#include "sandbox.h"

namespace {

class SandboxUnavailable : public testing::Environment {
 public:
  explicit SandboxUnavailable(std::string why) : why_(std::move(why)) {}
  void SetUp() override { GTEST_SKIP() << "sandbox unavailable: " << why_; }

 private:
  std::string why_;
};

bool ListingOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (testing_support::IsFreshProgram(args.front()) && !ListingOnly(argc, argv))
    if (const auto status = testing_support::RunEachTestInAFreshProcess(args)) return *status;
  testing::InitGoogleTest(&argc, argv);
  if (!ListingOnly(argc, argv)) {
    const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
    if (!entry.ok() && !entry.unavailable) {
      std::fprintf(stderr, "cannot enter the sandbox: %s\n", entry.error.c_str());
      return 1;
    }
    if (!entry.ok()) testing::AddGlobalTestEnvironment(new SandboxUnavailable(entry.error));
  }
  return RUN_ALL_TESTS();
}
