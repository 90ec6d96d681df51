/* Absolute firmware files (mgmt/firmware/aif_files.cpp): the fuzzer's
 * bytes after the first three as a file, checked whole as CheckWindrelImageFile
 * does for one area or an `.all` file. Byte 0 picks the adapter family,
 * byte 1 the checksum type, the file kind and the pSeries flag, byte 2 a
 * VPD list. Every answer must be one the check documents. */
#include <cstdio>
#include <set>

#include "firmware/aif_files.h"
#include "fuzz_support.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kFamilies[] = {0xFA00, 0xFD00, 0xFC10, 0xF180, 0xF800, 0xE100, 0xFB00, 0x1234};
const char* const kVpdLists[] = {"", "TFF:0XCA,", "T2:0X81,T7:0X81,", "T3:0X83,"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1 << 14) return 0;
  const uint32_t family = kFamilies[data[0] % std::size(kFamilies)];
  const int checksumType = (data[1] & 1) != 0 ? 1 : 2;
  const int fileKind = (data[1] & 2) != 0 ? kFileKindAll : 0;
  uint8_t verified = (data[1] & 4) != 0 ? 1 : 0;
  const char* vpd = kVpdLists[data[2] % std::size(kVpdLists)];
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 3), size - 3, "rb");
  if (f == nullptr) return 0;
  uint32_t allKind = 0;
  const uint32_t status = CheckWindrelImageFile(family, fileKind, f, checksumType, &allKind, vpd, &verified);
  std::fclose(f);
  static const std::set<uint32_t> kAnswers = {
      RM_STATUS_OK, RM_STATUS_ERROR, RM_STATUS_ERROR_FW_FILE_READ, RM_STATUS_ERROR_FW_IMAGE_EOF,
      RM_STATUS_ERROR_FW_CHECKSUM, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_FW_VERSION,
      RM_STATUS_ERROR_FW_UNSIGNED};
  if (kAnswers.count(status) == 0) fuzz_support::Fail("undocumented status 0x%x", status);
  if (verified > 2) fuzz_support::Fail("verified byte %u", verified);
  if (fileKind == kFileKindAll && allKind != kAllFile && allKind != kAllFileWithBwc)
    fuzz_support::Fail("all-kind word %u", allKind);
  return 0;
}
