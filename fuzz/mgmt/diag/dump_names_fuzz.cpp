/* The dump files' outside texts (mgmt/diag/dumps/dump_file_set.cpp): the input
 * gives a file type, a base and a directory entry's name, then the
 * preference file. The match rule never takes a name whose extension is
 * not its end or that lacks the base as a whole field; the preference
 * reader takes any file. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/paths.h"
#include "diag/dumps/dump_file_set.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto type = input.ConsumeIntegralInRange<std::uint32_t>(0, 7);
  const std::string base = input.ConsumeRandomLengthString(80);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::string preferences = input.ConsumeRemainingBytesAsString();

  if (DumpNameMatches(name, base, type)) {
    const std::string_view ext = kDumpFileKinds[type].extension;
    if (base.empty() || !name.ends_with(ext) || name.find(base + "_") == std::string::npos)
      fuzz_support::Fail("\"%s\" matched base \"%s\"", name.c_str(), base.c_str());
  }

  fuzz_support::WriteInput(paths::kPreferencesFile, reinterpret_cast<const std::uint8_t*>(preferences.data()),
                           preferences.size());
  std::uint32_t value = 0;
  const std::uint32_t st = GetRmPreference("DumpFileRetentionCount", &value);
  if (st != 0 && value != 10) fuzz_support::Fail("a missing preference left %u", value);
  return 0;
}
