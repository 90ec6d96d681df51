/* Main of the benchmark program: runs inside the sandbox like the tests. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sandbox.h"

int main(int argc, char** argv) {
  const std::string why = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!why.empty()) {
    std::fprintf(stderr, "sandbox unavailable: %s\n", why.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
