/*
 * Moves the process into the sandbox and puts one fake clock behind the port layer for the whole
 * run. Entering either succeeds or ends the process, so later code can rely on both. The other
 * helpers turn input bytes into C text or a file, and abort with a message when a check fails.
 */
#include "fuzz_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fake_clock.h"
#include "port/clock.h"
#include "sandbox.h"

namespace fuzz_support {
namespace {

// A function-local static, so the address given to port::SetClock stays valid between inputs.
testing_support::FakeClock& Clock() {
  static testing_support::FakeClock clock;
  return clock;
}

}  // namespace

void EnterSandbox() {
  const sim::sandbox::Result entered = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entered.error.empty()) {
    /* Without namespaces the target is skipped, as the tests are; any
     * other failure leaves a sandbox that is not what was asked. */
    std::fprintf(stderr, "fuzz target: sandbox %s: %s\n", entered.unavailable ? "unavailable" : "failed",
                 entered.error.c_str());
    std::exit(entered.unavailable ? kSandboxUnavailable : EXIT_FAILURE);
  }
  port::SetClock(&Clock());
}

void ForgetPauses() { Clock().Clear(); }

std::vector<char> Terminated(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(size + 1, '\0');
  // Three bytes give a block of four; size 0 gives a lone NUL and skips memcpy, whose source may
  // be null.
  if (size != 0) std::memcpy(text.data(), data, size);
  return text;
}

void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

}  // namespace fuzz_support
