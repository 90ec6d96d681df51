/*
 * Runs a command inside the sandbox, for tests that are programs or scripts
 * rather than GoogleTest cases:
 *
 *   sandbox_run <program> [argument...]
 *
 * Exits with the command's status; with 77, the status such tests give as
 * "skipped", where namespaces are unavailable; with 1 when the sandbox
 * cannot be made as asked.
 */
#include <unistd.h>

#include <cstdio>

#include "sandbox.h"

namespace {
constexpr int kSkipped = 77;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sandbox_run <program> [argument...]\n");
    return 2;
  }
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "sandbox_run: %s: %s\n", entry.unavailable ? "sandbox unavailable" : "cannot enter the sandbox",
                 entry.error.c_str());
    return entry.unavailable ? kSkipped : 1;
  }
  ::execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
