/* Lock files of the property model (mgmt/vori/linux/vorid_lock.cpp): the
 * input gives an adapter serial number, which names its lock file, and the
 * text another process left in that file (the library leaves it empty, but
 * an older writer or another user may have written anything there).
 * The path must stay a file of /tmp; the lock is then taken and let go. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vori/linux/vorid_lock.h"

namespace {
constexpr std::size_t kMaxSerial = 300;
constexpr char kLockPrefix[] = "/tmp/VORI_ASIC_";
constexpr std::size_t kMaxPath = 255;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string serial = input.ConsumeRandomLengthString(kMaxSerial);
  const std::vector<std::uint8_t> owner = input.ConsumeRemainingBytes<std::uint8_t>();
  const std::string path = vori_adapter_lock_path(serial.c_str());
  if (serial.c_str()[0] == '\0') return 0;  // no lock file for an empty serial number
  if (path.rfind(kLockPrefix, 0) != 0 || path.find('/', sizeof kLockPrefix - 1) != std::string::npos ||
      path.size() > kMaxPath)
    fuzz_support::Fail("serial \"%s\" names \"%s\"", serial.c_str(), path.c_str());
  fuzz_support::WriteInput(path, owner.data(), owner.size());
  if (vori_acquire_lock(serial.c_str()) == 0) vori_release_lock(serial.c_str());
  std::remove(path.c_str());
  return 0;
}
