/* The dump settings' files (mgmt/fc/periphery/dump_settings.cpp): the input gives a
 * caller's buffer size, then the preference file and the main
 * configuration file, split at the first NUL. Both readers run on them;
 * then the dump directory is set, and reads back as set when the file's
 * lines are short enough to be read whole. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "fuzz_support.h"
#include "mavrik/fc_periphery.h"

namespace {

bool LinesAreShort(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end - start > 1000) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto buffer_size = input.ConsumeIntegralInRange<std::uint32_t>(0, 300);
  const std::string preferences = input.ConsumeRandomLengthString(400);
  const std::string config = input.ConsumeRemainingBytesAsString();
  fuzz_support::WriteInput(paths::kPreferencesFile, reinterpret_cast<const std::uint8_t*>(preferences.data()),
                           preferences.size());
  fuzz_support::WriteInput(paths::kMainConfigFile, reinterpret_cast<const std::uint8_t*>(config.data()),
                           config.size());

  std::uint32_t count = 0;
  CRM_GetDumpRetentionCount(&count);
  const auto buffer = std::make_unique<char[]>(buffer_size);
  CRM_GetDumpDirectoryA(buffer.get(), buffer_size);

  std::filesystem::create_directories("/vmfs/volumes/ds");
  if (CRM_SetDumpDirectory("ds") != 0) fuzz_support::Fail("the dump directory could not be set");
  if (std::memchr(config.data(), '\0', config.size()) != nullptr || !LinesAreShort(config)) return 0;
  char directory[256] = {};
  if (CRM_GetDumpDirectoryA(directory, sizeof directory) != 0 ||
      std::strcmp(directory, "/vmfs/volumes/ds") != 0)
    fuzz_support::Fail("dump directory read back as \"%s\"", directory);
  return 0;
}
