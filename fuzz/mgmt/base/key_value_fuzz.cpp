/* Key-value files (mgmt/base/key_value.cpp and the readers of the main
 * configuration file in mgmt/base/config_repository.cpp): the input gives a
 * key, a value and a caller's buffer size, and the rest of it is the main
 * configuration file. Every reader runs on the file; then the key is
 * replaced, and a replacement that succeeded must read back as written. */
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "base/config_repository.h"
#include "base/key_value.h"
#include "base/paths.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMaxKey = 40;
constexpr std::size_t kMaxValue = 300;
constexpr std::uint32_t kMaxBuffer = 300;

/* The main configuration file's readers, each into a buffer of the size
 * its callers give. */
void ReadMainConfiguration() {
  const auto path = std::make_unique<char[]>(kPathBufferSize);
  getLogFilePath(path.get());
  getIniFilePath(path.get());
  getMgmntHostIpAddress(path.get());
  std::uint32_t flag = 0;
  getServerOperatingMode(&flag);
  getManagementHostMode(&flag);
  getExclusiveHostMgmnt(&flag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  /* The library sees each text up to its first NUL. */
  const std::string key = input.ConsumeRandomLengthString(kMaxKey).c_str();
  const std::string value = input.ConsumeRandomLengthString(kMaxValue).c_str();
  const auto buffer_size = input.ConsumeIntegralInRange<std::uint32_t>(0, kMaxBuffer);
  const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();
  fuzz_support::WriteInput(paths::kMainConfigFile, file.data(), file.size());

  const auto buffer = std::make_unique<char[]>(buffer_size);
  getKeyValue(paths::kMainConfigFile, key.c_str(), buffer.get(), buffer_size);
  ReadMainConfiguration();

  if (replaceKeyValue(paths::kMainConfigFile, key.c_str(), value.c_str()) != 0) return 0;
  /* A key with ":" can never be found: the key ends at the first ":". */
  if (key.find(':') != std::string::npos) return 0;
  const auto read = std::make_unique<char[]>(kPathBufferSize);
  if (getKeyValue(paths::kMainConfigFile, key.c_str(), read.get(), kPathBufferSize) != 0 ||
      value != read.get()) {
    fuzz_support::Fail("key \"%s\": replaced with \"%s\", read back as \"%s\"", key.c_str(), value.c_str(),
                       read.get());
  }
  return 0;
}
