/* The writers of the main configuration file at once: the dump directory's
 * rewrite and another key's stores lose nothing of each other. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "base/config_repository.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"

namespace {

// Two threads each make 100 stores into the same file. The checks run after both joins and look at
// the last value of each key, so a rewrite that put back a stale copy of the file shows up as a
// missing or older value.
TEST(ConfigWriters, AnotherKeyWrittenDuringTheDumpDirectoryRewriteSurvives) {
  periphery_test::WipeFiles();
  std::filesystem::create_directories("/vmfs/volumes/ds1");
  std::filesystem::create_directories("/vmfs/volumes/ds2");
  periphery_test::Write(paths::kMainConfigFile, "K:v\n");
  constexpr int kRounds = 100;
  std::thread dumps([] {
    // The even rounds store ds1 and the odd ones ds2, so the last round, 99, leaves ds2.
    for (int i = 0; i < kRounds; ++i) EXPECT_EQ(CRM_SetDumpDirectory(i % 2 == 0 ? "ds1" : "ds2"), RM_STATUS_OK);
  });
  std::thread hosts([] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string address = "10.0.0." + std::to_string(i);
      EXPECT_EQ(setMgmntHostIpAddress(address.c_str()), RM_STATUS_OK);
    }
  });
  dumps.join();
  hosts.join();
  char address[kPathBufferSize] = {};
  ASSERT_EQ(getMgmntHostIpAddress(address), RM_STATUS_OK);
  EXPECT_STREQ(address, "10.0.0.99");
  char directory[256] = {};
  ASSERT_EQ(CRM_GetDumpDirectoryA(directory, sizeof directory), RM_STATUS_OK);
  EXPECT_STREQ(directory, "/vmfs/volumes/ds2");
}

}  // namespace
