/*
 * Programs named *_fresh_test hold tests of a first start: each needs a
 * process of its own, as a front end starting the libraries for the first
 * time. Run whole (more than one test selected), such a program runs each
 * selected test as the only test of a fresh copy of itself, in order or
 * shuffled as asked, and passes when every one passes; a run of one test
 * (as ctest makes) is an ordinary run.
 */
#ifndef TESTS_SUPPORT_FRESH_RUNNER_H
#define TESTS_SUPPORT_FRESH_RUNNER_H

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/* Starts a copy of this program (/proc/self/exe) with `args` (argv[0]
 * included), its standard output going to `out` unless that is -1.
 * Return: its pid, or -1. */
pid_t StartCopy(const std::vector<std::string>& args, int out = -1);
/* The copy's exit status; one ended by a signal counts as failed. */
int WaitForCopy(pid_t pid);
/* The standard output of a copy run with `args`; none when it cannot be
 * started or does not exit with 0. */
std::optional<std::string> OutputOfCopy(const std::vector<std::string>& args);

/* True for a program whose file name ends in "_fresh_test". */
bool IsFreshProgram(const std::string& program);

/* The tests a listing of GoogleTest (--gtest_list_tests) names, as
 * "Suite.Name". */
std::vector<std::string> ParseTestListing(const std::string& listing);

/* The exit status of the whole run when the arguments (the program's own,
 * before GoogleTest reads them) select more than one test; nothing when
 * the program is to run as usual. */
std::optional<int> RunEachTestInAFreshProcess(const std::vector<std::string>& args);

}  // namespace testing_support

#endif
