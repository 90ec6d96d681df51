/* The converged dumps' rules over outside names: a directory entry's name
 * for the clean-up's ".part" rule, and a controller's serial text for the
 * file names. A name is a left-over only when its first ".part" ends it;
 * a serial text that passes the rule is 1 to 64 letters, digits, "-" or
 * "+", so a base name built from it never leaves the dump directory. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "diag/dumps/converged_dumps.h"
#include "diag/dumps/dump_file_set.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::string serial = input.ConsumeRemainingBytesAsString();

  const size_t first = name.find(".part");
  if (DumpNameIsPartFile(name) != (first != std::string::npos && first + 5 == name.size()))
    fuzz_support::Fail("\"%s\": wrong .part answer", name.c_str());

  const std::string text = DumpSerialOrNone(serial.c_str(), true);
  if (text != kNoSerialNumber) {
    if (text.empty() || text.size() > kDumpTextMax) fuzz_support::Fail("serial of %zu characters", text.size());
    for (const char c : text)
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '+')
        fuzz_support::Fail("serial \"%s\" kept a '%c'", text.c_str(), c);
  }
  return 0;
}
