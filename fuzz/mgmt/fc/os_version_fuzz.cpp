/* The host's version file as libmavrik forms the OS version text from it
 * (mgmt/fc/inventory/os_version.cpp): any bytes, read line by line from memory. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fc/inventory/os_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  FILE* file = fmemopen(bytes.data(), size == 0 ? 1 : size, "r");
  if (file == nullptr) return 0;
  const std::string text = FormOsVersionText(file);
  std::fclose(file);
  if (text.size() > kOsVersionTextMax || text.compare(0, 7, "VMware ") != 0) std::abort();
  return 0;
}
