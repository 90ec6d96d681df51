/* The host files the back end reads for the host's kind and version
 * (mgmt/backend/linux/backend_linux.cpp): the fuzzer's bytes are
 * /etc/banner and /etc/issue.net. The version must stay one of the known
 * ones or unchanged, and the kind 2 or 3. */
#include <unistd.h>

#include <cstdint>

#include "fuzz_support.h"
#include "backend/linux/backend_linux.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::WriteInput("/etc/banner", data, size);
  fuzz_support::WriteInput("/etc/issue.net", data, size);
  std::int32_t major = -1, minor = -1;
  char name[VORI_VALUE_SIZE] = {};
  if (VORI_get_os_info(&major, &minor, name) != 0) fuzz_support::Fail("a readable banner gave 1");
  const bool unchanged = major == -1 && minor == -1;
  const bool known = (major == 6 && minor == 0) || (major == 5 && minor <= 5) || (major == 4 && minor <= 1);
  if (!unchanged && !known) fuzz_support::Fail("version %d.%d", static_cast<int>(major), static_cast<int>(minor));
  const int kind = VORI_get_esx_version();
  if (kind != VORI_HOST_ESXI) fuzz_support::Fail("kind %d with a banner", kind);
  return 0;
}
