/* The Solaris driver configuration as the target-mode check reads it
 * (mgmt/config/conf_file.cpp): any bytes, NUL bytes and long lines among
 * them, read into pieces and scanned for target-mode entries. */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "config/linux_driver_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(bytes.data(), bytes.size(), "r"), std::fclose);
  if (!in) return 0;
  volatile bool enabled = config::TargetModeEnabled(config::ReadPieces(in.get()));
  static_cast<void>(enabled);
  return 0;
}
