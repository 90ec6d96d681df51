/* GRP firmware headers (mgmt/firmware/grp_files.cpp): the fuzzer's bytes
 * as a file, checked as either generation; a header accepted as one is
 * refused as the other, and FFS_VerifyFirmware agrees with the check. */
#include "firmware/grp_files.h"
#include "fuzz_support.h"
#include "mavrik/sli_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  const char* path = "/tmp/fuzz.grp";
  fuzz_support::WriteInput(path, data, size);
  _GRP_HEADER header{};
  const uint32_t first = VerifyGRP_InitHeader(&header, path);
  const uint32_t g6 = VerifyGRP_G6_InitHeader(&header, path);
  if (first == 0 && g6 == 0) fuzz_support::Fail("accepted as both generations");
  if (size < sizeof(_GRP_HEADER) && (first != 197 || g6 != 197)) fuzz_support::Fail("short file gave %u", first);
  if ((first == 0) != (FFS_VerifyFirmware(0, nullptr, path) == 0)) fuzz_support::Fail("the checks disagree");
  return 0;
}
