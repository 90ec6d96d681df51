/* The 2 MB absolute download (mgmt/firmware/absolute_download.cpp) of an
 * `.all` file of the fuzzer's bytes, the simulated board answering: the
 * AIF headers, the area lengths and the DWC walks. Byte 0 picks the
 * adapter family, byte 1 the checksum type and the adapter memory word of
 * the running AWC (the seeds' AWC version or none); the rest is the file. The download must end, a file
 * the whole-file check refuses must not reach the flash, and the id list
 * never grows past its ten entries. */
#include <algorithm>
#include <cstdio>

#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "fc_fuzz_board.h"
#include "firmware/absolute_download.h"
#include "firmware/aif_files.h"
#include "firmware/relative_download.h"
#include "flash_area_state.h"
#include "flash_download_state.h"
#include "fuzz_support.h"
#include "mailbox.h"
#include "program_lists.h"

namespace {

constexpr uint32_t kFamilies[] = {0xFA00, 0xF180, 0xFD00, 0xE100};
constexpr uint8_t kUpdateConfig = 0x1B;
/* The AVersion the seeds' AWC carries, as the running one on demand. */
constexpr uint32_t kSeedAwcVersion = 0x01800203;

bool Writes(const std::vector<uint8_t>& image) {
  return image[1] == sim::fc::kMbxLoadArea || image[1] == sim::fc::kMbxDownLoad || image[1] == kUpdateConfig;
}

/* What the board recorded of the input is freed with it (see
 * ReleaseMailboxImages). */
void ReleaseRecords(sim::fc::Board& board) {
  fuzz_support::ReleaseMailboxImages(board);
  board.Area<sim::fc::FlashAreaState>() = {};
  board.Area<sim::fc::FlashDownloadState>() = {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseFcBoard(0xFA00);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 14) return 0;
  sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(0);
  const uint32_t family = kFamilies[data[0] % std::size(kFamilies)];
  _gBoardNumberMap[0].adapter_family = family;
  board.Area<sim::fc::MailboxState>().images.clear();
  board.Area<sim::fc::FlashAreaState>() = {};
  board.Area<sim::fc::FlashAreaState>().flash_size = 1u << 18;  // small erases keep runs short
  board.Area<sim::fc::FlashDownloadState>() = {};
  sim::fc::PutMemoryWord(board, sim::fc::kRunningAwcVersionAt, (data[1] & 2) != 0 ? kSeedAwcVersion : 0xFFFFFFFF);
  const int checksumType = (data[1] & 1) != 0 ? static_cast<int>(kChecksumWords) : static_cast<int>(kChecksumNone);
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "rb");
  if (f == nullptr) return 0;
  uint32_t allKind = 0;
  uint8_t verified = 0;
  const uint32_t check = CheckWindrelImageFile(family, kFileKindAll, f, checksumType, &allKind, "", &verified);
  std::rewind(f);
  uint32_t ids[2 * firmware::kAbsoluteIdListEntries] = {};
  uint8_t count = 0, zeroize = 0;
  board.Area<sim::fc::MailboxState>().images.clear();
  const uint32_t status = StartAbsDownload2Mb(0, kFileKindAll, f, checksumType, ids, &count, &zeroize);
  std::fclose(f);
  if (check != 0) {
    if (status != check) fuzz_support::Fail("refused with 0x%x, the check said 0x%x", status, check);
    for (const auto& image : board.Area<sim::fc::MailboxState>().images)
      if (Writes(image)) fuzz_support::Fail("command 0x%x sent for a refused file", image[1]);
  }
  if (count > firmware::kAbsoluteIdListEntries) fuzz_support::Fail("id list at %u", count);
  sim::fc::EraseFlashFile(board);
  ReleaseRecords(board);
  return 0;
}
