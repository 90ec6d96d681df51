/*
 * libFuzzer hooks for the driver targets: the sandbox comes first, then the board count that
 * bounds each input's pick.
 */
#include "driver_target.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::EnumerateBoards();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::RunEntryPoint(data, size, driver_target::kAnswered, driver_target::kEntryPoints);
  return 0;
}
