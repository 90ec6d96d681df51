/* Downloads to two adapters at once, each holding only its own port's
 * lock, share the library's table of boot BIOS programs: each thread's
 * boot upkeep must find its own adapter's boot image every time. */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "download_boards.h"
#include "firmware/flash_cleanup.h"

namespace {

using fc::ProgramId;
using fc::WakeupParms;

constexpr int kRounds = 40;

class BootIdThreads : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    auto boards = api_test::Adapters(2, 1);
    for (auto& b : boards) b.device_id = 0xFA00;
    Start(boards);
    for (uint32_t n = 0; n < 2; ++n)
      download_boards::PutLoadList(n, {BootOf(n, 0), BootOf(n, 1), BootOf(n, 2), BootOf(n, 3)});
  }
  /* Boot image i of adapter n: id bytes and versions of its own. */
  static ProgramId BootOf(uint32_t n, uint32_t i) { return {{0x03810000 | (n << 12) | (i << 8), 100 * n + i}}; }
};

TEST_F(BootIdThreads, EachAdaptersUpkeepFindsItsOwnBootImage) {
  std::atomic<int> misses{0};
  auto run = [&](uint32_t board) {
    for (int round = 0; round < kRounds; ++round) {
      const ProgramId want = BootOf(board, static_cast<uint32_t>(round) % 4);
      WakeupParms record{};
      record.boot_bios_wd = record.EROM_prog_wd = {{want.word[0], 0}};
      uint32_t done = 0;
      maintainBootBios_DWC2(board, &record, &done);
      if (done != 1 || record.EROM_prog_wd.word[1] != want.word[1]) ++misses;
    }
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(misses.load(), 0);
}

}  // namespace
