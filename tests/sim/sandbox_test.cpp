#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fake_clock.h"
#include "sandbox.h"

namespace fs = std::filesystem;

TEST(Sandbox, IsRootInsideAPrivateTree) {
  ASSERT_TRUE(sim::sandbox::Inside());
  EXPECT_EQ(::geteuid(), 0u);
  for (const char* dir : {"/tmp", "/scratch/log", "/vmfs/volumes", "/etc/cim/corvane", "/usr/local/lib", "/sys"})
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
  EXPECT_TRUE(fs::exists("/etc/hba.conf"));
  EXPECT_TRUE(fs::is_directory(CVN_TEST_BINARY_DIR)) << "the build tree stays reachable";
}

TEST(Sandbox, WritesStayInsideAndStartEmpty) {
  /* Every test program starts from an empty /tmp and /scratch: a file left
   * by an earlier run would be visible here if they reached the host. */
  EXPECT_FALSE(fs::exists("/scratch/sandbox-probe"));
  sim::sandbox::WriteFile("/scratch/sandbox-probe", "x");
  sim::sandbox::WriteFile("/sys/bus/pci/devices/0000:01:00.0/vendor", "0x10df\n");
  sim::sandbox::WriteFile("/etc/cim/corvane/probe", "y");
  std::ifstream in("/sys/bus/pci/devices/0000:01:00.0/vendor");
  std::string vendor;
  in >> vendor;
  EXPECT_EQ(vendor, "0x10df");
}

TEST(FakeClock, RecordsSleepsAndAdvancesTime) {
  testing_support::ScopedFakeClock clock;
  const std::time_t before = port::Now();
  port::SleepSeconds(1);
  port::SleepMs(300);
  EXPECT_EQ(port::Now(), before + 1);
  ASSERT_EQ(clock->Sleeps().size(), 2u);
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(1300));
}
