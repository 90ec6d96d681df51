/* Firmware file verification (mgmt/firmware/verification.cpp): the
 * fuzzer's bytes after the first three as a file checked by RM_GetSra.
 * Byte 0 picks the adapter family (with and without an expansion ROM),
 * byte 1 the file's extension and the pSeries flag, byte 2 a VPD list; the
 * first word of the file picks the PRG or absolute road. Every answer must
 * be one the checks document, and a record once filled names a kind. */
#include <cstdio>
#include <set>
#include <string>

#include "firmware/verification.h"
#include "fuzz_support.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kFamilies[] = {0xFA00, 0xFC00, 0xF98D, 0xF180, 0xF800, 0xF980, 0xFB00, 0xE100, 0x1234};
const char* const kExtensions[] = {".prg", ".all", ".dwc", ".bwc", ".fwc", ".awc", ".aif", ".Ufi"};
const char* const kVpdLists[] = {"", "T2:0X81,", "T2:0X81,T7:0X81,", "T3:0X83,TFF:0XCA,"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 15) return 0;
  const uint32_t family = kFamilies[data[0] % std::size(kFamilies)];
  const std::string path = std::string("/tmp/verify") + kExtensions[(data[1] & 7) % std::size(kExtensions)];
  uint8_t verified = (data[1] & 8) != 0 ? firmware::kPSeriesFlag : firmware::kNotVerified;
  std::string vpd = kVpdLists[data[2] % std::size(kVpdLists)];
  fuzz_support::WriteInput(path.c_str(), data + 3, size - 3);
  Sra sra{};
  const uint32_t status = RM_GetSra(path.c_str(), family, &sra, vpd.data(), &verified);
  std::remove(path.c_str());
  static const std::set<uint32_t> kAnswers = {
      RM_STATUS_OK, RM_STATUS_ERROR, RM_STATUS_ERROR_INCOMP_IMAGE, RM_STATUS_ERROR_BAD_CHECKSUM,
      RM_STATUS_ERROR_SHORT_FWIMAGE, RM_STATUS_ERROR_INVALID_FWIMAGE_BASE, RM_STATUS_ERROR_READING_RESOURCE,
      RM_STATUS_ERROR_FW_SIGNATURE, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_FW_UNSIGNED,
      RM_STATUS_ERROR_FW_FILE_READ, RM_STATUS_ERROR_FW_IMAGE_EOF};
  if (kAnswers.count(status) == 0) fuzz_support::Fail("undocumented status 0x%x", status);
  // Checks that stop early, and the AWC/DWC check, leave the flag as it came.
  if (verified > firmware::kPSeriesFlag) fuzz_support::Fail("verified byte %u", verified);
  static const std::set<uint16_t> kKinds = {0, firmware::kSraAwc, firmware::kSraDwc, firmware::kSraPrg,
                                            firmware::kSraBwc, firmware::kSraFwc};
  if (kKinds.count(sra.Rsc_subtype) == 0) fuzz_support::Fail("image kind %u", sra.Rsc_subtype);
  if (status == RM_STATUS_OK && sra.Rsc_subtype != 0 && sra.Rsc_type != 1) fuzz_support::Fail("record not marked");
  return 0;
}
