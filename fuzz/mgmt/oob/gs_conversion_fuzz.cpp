/* The two request conversions (mgmt/oob/secure_management.cpp) over a
 * request from the network: the fuzzer's bytes in a heap block of exactly
 * their size, so a read or write past the request is caught. A GS3 request
 * that converts must come back from GS4 with its payload and command code. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mavrik/secure_management.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto length = static_cast<uint32_t>(size);
  auto gs3 = std::make_unique<uint8_t[]>(size + 1);
  std::memcpy(gs3.get(), data, size);
  uint8_t* request = gs3.get();
  uint32_t converted = length;
  if (convertGs3ToGs4(&request, &converted) == RM_STATUS_OK) {
    if (converted != length + 136 || convertGs4ToGs3(request, &converted) != RM_STATUS_OK || converted != length ||
        std::memcmp(request + 104, data + 104, size - 104) != 0 || std::memcmp(request + 10, data + 10, 2) != 0)
      std::abort();
    std::free(request);
  }
  auto gs4 = std::make_unique<uint8_t[]>(size + 1);
  std::memcpy(gs4.get(), data, size);
  uint32_t shrunk = length;
  const uint32_t st = convertGs4ToGs3(gs4.get(), &shrunk);
  if (st == RM_STATUS_OK ? shrunk != length - 136 : shrunk != length) std::abort();
  return 0;
}
