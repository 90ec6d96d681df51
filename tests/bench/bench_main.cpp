/* Main of the benchmark program: runs inside the sandbox like the tests. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sandbox.h"

int main(int argc, char** argv) {
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "cannot enter the sandbox: %s\n", entry.error.c_str());
    return 1;
  }
  sim::sandbox::PutInstalledPreferenceFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
