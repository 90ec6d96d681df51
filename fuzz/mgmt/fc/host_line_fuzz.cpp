/* One line of the managed-host list as CRM_ParseHostFileEntry parses it in
 * place (mgmt/fc/periphery/host_addresses.cpp): any bytes up to the first NUL. The
 * outputs must point into the line, at texts that end inside it, and a
 * name is one word. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mavrik/fc_periphery.h"

namespace {

bool Inside(const std::vector<char>& line, const char* p) {
  return p >= line.data() && p < line.data() + line.size() && std::memchr(p, '\0', line.data() + line.size() - p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> line(data, data + size);
  line.push_back('\0');
  char* name = nullptr;
  char* host = nullptr;
  uint32_t port = 0;
  const uint32_t st = CRM_ParseHostFileEntry(line.data(), &name, &host, &port);
  if (!Inside(line, name)) std::abort();
  if (st != 0) return 0;
  if (!Inside(line, host)) std::abort();
  if (std::strpbrk(name, " \t") != nullptr) std::abort();
  return 0;
}
