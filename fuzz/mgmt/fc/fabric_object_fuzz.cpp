/* The fabric object answer as GetFabricObject walks it
 * (mgmt/fc/fabric/fabric_object.cpp): any bytes, as the whole response (so the
 * walk meets the buffer's end anywhere) and inside a 2048-byte buffer. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fc/fabric/fabric_object.h"

namespace {

void Walk(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> response(data, data + size);
  std::uint8_t record[fabric_object::kRecordBytes];
  std::memset(record, 0xEE, sizeof record);
  fabric_object::ReadPriorities(response, record);
  std::uint32_t count;
  std::memcpy(&count, record + fabric_object::kRecordCountAt, sizeof count);
  if (count > fabric_object::kMaxPriorities) std::abort();
  for (int i = 0; i < 4; ++i)
    if (record[i] != 0xEE) std::abort(); /* the caller's first word */
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Walk(data, size);
  std::vector<std::uint8_t> full(fabric_object::kResponseBytes, 0);
  std::memcpy(full.data(), data, size < full.size() ? size : full.size());
  Walk(full.data(), full.size());
  return 0;
}
