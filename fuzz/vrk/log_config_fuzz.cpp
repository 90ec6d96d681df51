/* libvrk's log configuration (OpenLogger, vrk/log.cpp): the fuzzer's bytes
 * are the file at its fixed path, read again at every set-up. The log the
 * set-up writes to is emptied after each input, so that it does not grow
 * over a run. */
#include <unistd.h>

#include <cstdint>

#include "fuzz_support.h"
#include "vrk/log.h"

namespace {
constexpr char kConfigPath[] = "/scratch/libvrk.conf";
constexpr char kLogPath[] = "/scratch/log/libvrk.log";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::WriteInput(kConfigPath, data, size);
  OpenLogger();
  truncate(kLogPath, 0);
  return 0;
}
