/*
 * What every fuzz target shares: the private root of the tests, a clock
 * whose pauses return at once, and the fuzzer's bytes as a C text.
 */
#ifndef FUZZ_SUPPORT_FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_support {

/* Exit status of a target that could not enter the sandbox: scripts/fuzz
 * reports it as skipped, as the tests skip themselves there. */
inline constexpr int kSandboxUnavailable = 77;

/* Enters the sandbox (sim/sandbox) and installs a clock whose sleeps return
 * at once, so that retry pauses cost nothing. The targets write the
 * libraries' fixed paths (/etc/cim/corvane/..., /scratch/...), so a process
 * that cannot enter the sandbox stops here with the reason and
 * kSandboxUnavailable. Call from LLVMFuzzerInitialize, while the process is
 * single-threaded. */
void EnterSandbox();

/* Forgets the pauses the clock recorded; once per input, so that memory
 * does not grow over a run. */
void ForgetPauses();

/* The bytes followed by a NUL, in a heap block of exactly that size, so
 * that a read past the text's end is caught. NUL bytes inside are kept. */
std::vector<char> Terminated(const std::uint8_t* data, std::size_t size);

/* Prints what went wrong and stops the run, so that libFuzzer keeps the
 * input: for a target's own checks of what the library answered. */
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Writes the bytes to `path` inside the sandbox, replacing the file. */
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_support

#endif
