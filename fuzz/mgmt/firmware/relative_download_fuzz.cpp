/* The checks of the relative download (mgmt/firmware/relative_download.cpp)
 * over a PRG file of the fuzzer's bytes, the simulated board answering:
 * the header fold, the lengths and the VPD and table rules, with the
 * download flag 0, so that nothing is written. Byte 0 picks the adapter
 * family, byte 1 the VPD program-type list, byte 2 whether the program
 * belongs to an absolute image; the rest is the file. Every answer must
 * be one the download documents, no DOWN_LOAD may go out, and the id list
 * never grows past its ten entries. */
#include <algorithm>
#include <cstdio>
#include <set>

#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "fc_fuzz_board.h"
#include "firmware/relative_download.h"
#include "firmware/signed_images.h"
#include "flash_download_state.h"
#include "fuzz_support.h"
#include "mailbox.h"
#include "mavrik/status.h"
#include "vrk/setup.h"

namespace {

constexpr uint32_t kFamilies[] = {0xFA00, 0xF300, 0xF180, 0xF800, 0xFD00, 0xE100, 0x1234};
const char* const kVpdLists[] = {"", "T2:0X81,T7:0X81,", "T0:0XF8,", "T3:0X79,T2:0X72,", "garbage"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseFcBoard(0xFA00);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 14) return 0;
  sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(0);
  _gBoardNumberMap[0].adapter_family = kFamilies[data[0] % std::size(kFamilies)];
  board.program_type = kVpdLists[data[1] % std::size(kVpdLists)];
  board.Area<sim::fc::MailboxState>().images.clear();
  const uint8_t absolute = data[2] & 1;
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 3), size - 3, "rb");
  if (f == nullptr) return 0;
  fc::WakeupParms record{};
  uint32_t ids[2 * firmware::kAbsoluteIdListEntries] = {};
  uint8_t count = static_cast<uint8_t>(data[2] >> 4);  // 0 to 15 already listed
  const uint8_t before = count;
  uint8_t zeroize = 0;
  const uint32_t status = StartRelativeDownload(0, firmware::kEraseBeforeProgram, firmware::kSwapWords, f, &record,
                                                absolute, ids, &count, 0, &zeroize);
  std::fclose(f);
  static const std::set<uint32_t> kAnswers = {
      RM_STATUS_OK, RM_STATUS_ERROR, RM_STATUS_ERROR_NOT_SUPPORTED, RM_STATUS_ERROR_INVALID_ARGUMENT,
      RM_STATUS_ERROR_FW_FILE_READ, RM_STATUS_ERROR_FW_IMAGE_EOF, RM_STATUS_ERROR_FW_CHECKSUM,
      RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_FW_VERSION, RM_STATUS_ERROR_FW_PROGRAM_TYPE,
      RM_STATUS_ERROR_FW_UNSIGNED, kDownloadKekFailed};
  if (kAnswers.count(status) == 0) fuzz_support::Fail("undocumented status 0x%x", status);
  for (const auto& image : board.Area<sim::fc::MailboxState>().images)
    if (image[1] == sim::fc::kMbxDownLoad) fuzz_support::Fail("DOWN_LOAD sent by a check-only run");
  if (count > std::max<uint8_t>(before, firmware::kAbsoluteIdListEntries)) fuzz_support::Fail("id list at %u", count);
  if (count != before && (count != before + 1 || before >= firmware::kAbsoluteIdListEntries))
    fuzz_support::Fail("id list from %u to %u", before, count);
  fuzz_support::ReleaseMailboxImages(board);
  return 0;
}
