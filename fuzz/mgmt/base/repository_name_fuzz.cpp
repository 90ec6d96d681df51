/* Repository file names (splitpath and GenerateRepositoryNameUNIX,
 * mgmt/base/config_repository.cpp): the caller's file name, split into its
 * parts and made a name inside the repository, each into a buffer of 256
 * bytes. */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/config_repository.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  /* The repository as start-up leaves it by default. */
  std::snprintf(clientRepository, sizeof clientRepository, "%s", "/tmp/RMRepository/");
  const std::vector<char> name = fuzz_support::Terminated(data, size);
  const auto directory = std::make_unique<char[]>(kPathBufferSize);
  const auto file = std::make_unique<char[]>(kPathBufferSize);
  const auto extension = std::make_unique<char[]>(kPathBufferSize);
  splitpath(name.data(), directory.get(), file.get(), extension.get());
  const auto out = std::make_unique<char[]>(kPathBufferSize);
  GenerateRepositoryNameUNIX(name.data(), out.get());
  return 0;
}
