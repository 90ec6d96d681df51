/* The driver's priority list and VM-ID answers as the library converts
 * them into the caller's lists (mgmt/fc/fabric/fabric_priority.cpp): the first
 * byte is the caller's capacity, the rest the request the driver filled,
 * read as both kinds. The caller's list is exactly its capacity long. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fc/fabric/fabric_priority.h"
#include "mavrik/status.h"

namespace {

template <class Convert>
void Check(std::uint8_t capacity, std::size_t entryBytes, Convert convert) {
  std::vector<std::uint8_t> list(4 + entryBytes * capacity, 0xEE);
  list[1] = capacity;
  const std::uint32_t rc = convert(list.data());
  if (rc == RM_STATUS_OK && list[1] > capacity) std::abort();
  if (rc == RM_STATUS_ERROR_MORE_DATA && list[1] <= capacity) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t capacity = data[0];
  const std::vector<std::uint8_t> request(data + 1, data + size);
  Check(capacity, sizeof(QfpaPriorityEntry), [&](std::uint8_t* list) {
    return fabric_priority::ConvertPriorityList(request, reinterpret_cast<QfpaPriorityList*>(list));
  });
  /* Ranges from the request's bytes after its header, as far as they go. */
  std::vector<QfpaPriorityEntry> ranges((request.size() > 8 ? request.size() - 8 : 0) / sizeof(QfpaPriorityEntry));
  if (!ranges.empty()) std::memcpy(ranges.data(), request.data() + 8, ranges.size() * sizeof(QfpaPriorityEntry));
  Check(capacity, sizeof(VmidMappingEntry), [&](std::uint8_t* list) {
    return fabric_priority::ConvertVmidTable(request, reinterpret_cast<VmidMappingList*>(list), ranges);
  });
  return 0;
}
