/*
 * Main of the benchmark program: runs inside the sandbox like the tests.
 *
 * With more than one benchmark selected, each benchmark runs in a fresh
 * copy of the program, in a sandbox of its own: no benchmark sees the
 * simulator, the library's state or the files another one left. The
 * program ends with 1 when a benchmark could not run (it ended with an
 * error) and prints a last line with the count of those. Arguments other
 * than the filter go to every copy (an output file named with
 * --benchmark_out is written by each copy in turn).
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fresh_runner.h"
#include "sandbox.h"

namespace {

/* Set for the copies the program starts: "first" for the first one, which
 * prints the run's context and the table head, "next" for the others.
 * CVN_BENCH_NAME_WIDTH gives them all the width of the longest name. */
constexpr char kChildVariable[] = "CVN_BENCH_CHILD";
constexpr char kWidthVariable[] = "CVN_BENCH_NAME_WIDTH";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

/* The benchmarks `args` select, as a copy of the program lists them. */
std::optional<std::vector<std::string>> ListSelected(std::vector<std::string> args) {
  args.push_back("--benchmark_list_tests=true");
  const auto listing = testing_support::OutputOfCopy(args);
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  std::istringstream lines(*listing);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

/* A filter that selects the benchmark `name` alone. */
std::string OnlyFilter(const std::string& name) {
  std::string pattern = "--benchmark_filter=^";
  for (const char c : name) {
    if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "$";
}

/* Runs every selected benchmark in a fresh copy of the program. Return:
 * the program's exit status; none when at most one benchmark is selected
 * (it then runs here) or the list cannot be had. */
std::optional<int> RunEachInAFreshProcess(const std::vector<std::string>& args) {
  std::vector<std::string> forChildren;
  for (size_t i = 0; i < args.size(); ++i)
    if (i == 0 || !StartsWith(args[i], "--benchmark_filter=")) forChildren.push_back(args[i]);
  setenv(kChildVariable, "next", 1);
  const auto selected = ListSelected(args);
  if (!selected || selected->size() <= 1) {
    unsetenv(kChildVariable);
    return std::nullopt;
  }
  size_t width = 10;
  for (const auto& name : *selected) width = std::max(width, name.size());
  setenv(kWidthVariable, std::to_string(width).c_str(), 1);
  std::vector<std::string> failed;
  for (const auto& name : *selected) {
    setenv(kChildVariable, &name == &selected->front() ? "first" : "next", 1);
    std::vector<std::string> childArgs = forChildren;
    childArgs.push_back(OnlyFilter(name));
    std::fflush(stdout);
    const pid_t pid = testing_support::StartCopy(childArgs);
    if (pid < 0 || testing_support::WaitForCopy(pid) != 0) failed.push_back(name);
  }
  std::printf("%zu benchmarks, each in a fresh process: %zu could not run\n", selected->size(), failed.size());
  for (const auto& name : failed) std::printf("could not run: %s\n", name.c_str());
  return failed.empty() ? 0 : 1;
}

/* A reporter that notes whether a run ended with an error. */
template <class Base>
class Noting : public Base {
 public:
  using Base::Base;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& run : runs) failed_ = failed_ || run.error_occurred;
    Base::ReportRuns(runs);
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

/* The console table: a copy after the first prints neither the context nor
 * the head, and every copy uses the same name width, so that the copies'
 * lines make one table. */
class Table : public Noting<benchmark::ConsoleReporter> {
 public:
  Table(OutputOptions options, bool continued, size_t width)
      : Noting<benchmark::ConsoleReporter>(options), continued_(continued), width_(width) {}
  bool ReportContext(const Context& context) override {
    if (!continued_ && !ConsoleReporter::ReportContext(context)) return false;
    name_field_width_ = std::max(context.name_field_width, width_);
    printed_header_ = continued_;
    return true;
  }

 private:
  bool continued_;
  size_t width_;
};

bool Listing(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--benchmark_list_tests" || a == "--benchmark_list_tests=true";
  });
}

std::string Format(const std::vector<std::string>& args) {
  std::string format = "console";
  for (const auto& a : args)
    if (StartsWith(a, "--benchmark_format=")) format = a.substr(std::strlen("--benchmark_format="));
  return format;
}

/* Runs the selected benchmarks in this process. Return: 1 when one ended
 * with an error, else 0. */
int RunHere(int argc, char** argv, const std::vector<std::string>& args) {
  const char* child = std::getenv(kChildVariable);
  const char* width = std::getenv(kWidthVariable);
  benchmark::Initialize(&argc, argv);
  bool failed = false;
  if (Format(args) == "json") {
    Noting<benchmark::JSONReporter> json;
    benchmark::RunSpecifiedBenchmarks(&json);
    failed = json.failed();
  } else {
    const auto options = isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                    : benchmark::ConsoleReporter::OO_None;
    Table table(options, child != nullptr && std::strcmp(child, "next") == 0,
                width != nullptr ? std::strtoul(width, nullptr, 10) : 0);
    benchmark::RunSpecifiedBenchmarks(&table);
    failed = table.failed();
  }
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (Listing(args)) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  if (std::getenv(kChildVariable) == nullptr)
    if (const auto status = RunEachInAFreshProcess(args)) return *status;
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "cannot enter the sandbox: %s\n", entry.error.c_str());
    return 1;
  }
  sim::sandbox::PutInstalledPreferenceFile();
  return RunHere(argc, argv, args);
}
