/* The discovery file (getTcpPortNumber, mgmt/base/config_repository.cpp):
 * the fuzzer's bytes are the file at its fixed path. An answer of 0 must
 * hold the port 0 or one from 1024 to 65535. */
#include <cstdint>

#include "base/config_repository.h"
#include "base/paths.h"
#include "fuzz_support.h"

namespace {
constexpr std::uint16_t kLowestPort = 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::WriteInput(paths::kDiscoveryFile, data, size);
  std::uint16_t port = 0;
  if (getTcpPortNumber(&port) == 0 && port != 0 && port < kLowestPort) fuzz_support::Fail("port %u accepted", port);
  return 0;
}
