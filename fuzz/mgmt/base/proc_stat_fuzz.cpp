/* /proc/<pid>/stat texts (ParseProcStat, mgmt/base/host_lookups.cpp): any
 * process may name itself anything, blanks and parentheses included. The
 * first input byte chooses the size of the caller's command buffer; the
 * rest is the text. The command must come back terminated within it. */
#include <cstring>
#include <memory>
#include <vector>

#include "base/host_lookups.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t command_size = data[0];
  const std::vector<char> text = fuzz_support::Terminated(data + 1, size - 1);
  const auto command = std::make_unique<char[]>(command_size);
  int pid = 0, parent = 0;
  if (ParseProcStat(text.data(), &pid, command.get(), command_size, &parent) &&
      strnlen(command.get(), command_size) == command_size)
    fuzz_support::Fail("command not terminated within %zu bytes", command_size);
  return 0;
}
