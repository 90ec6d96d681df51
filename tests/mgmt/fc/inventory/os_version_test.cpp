/* The host's version text from the version files of the sandbox's /etc. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fc/inventory/os_version.h"
#include "sandbox.h"

namespace {

constexpr char kFtFile[] = "/etc/vmware/ft-vmk-version";
constexpr char kUpdateFile[] = "/etc/vmware/esxupdate/esxupdate.conf";

class OsVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(kFtFile);
    std::remove(kUpdateFile);
  }
  void TearDown() override { SetUp(); }

  /* The text, and that the rest of the buffer is zero-padded. */
  static std::string Text() {
    char buffer[80];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(CRM_GetOsVersionStr(buffer, 64), kHostOsType);
    const std::string text(buffer);
    for (size_t i = text.size(); i < 64; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[64], 0x55) << "nothing past the length";
    return text;
  }
};

TEST_F(OsVersionTest, TextIsFormedFromTheFirstFileThatOpens) {
  EXPECT_EQ(Text(), "VMware ");

  sim::sandbox::WriteFile(kUpdateFile, "distribution = Host\n");
  EXPECT_EQ(Text(), "VMware Host") << "the second file when the first is missing";

  sim::sandbox::WriteFile(kFtFile, "product=ESXi\nversion=7.0.3\n");
  EXPECT_EQ(Text(), "VMware ESXi 7.0.3");
}

TEST_F(OsVersionTest, LinesConsidered) {
  const struct {
    const char* content;
    const char* text;
  } cases[] = {
      {"Product=  Big\nVERSION=1.2\n", "VMware Big 1.2"},
      {"product ESXi\nversion 7\n", "VMware "},
      {"version=1\nft-version=9\nbuild=5\n", "VMware  1"},
      {"version=1\nft-version=9\nversion=2\n", "VMware  2"},
      {"product=A\nproduct=B\n", "VMware B"},
      {"product=A=B\n", "VMware A=B"},
      {"version=1.0\n", "VMware  1.0"},
  };
  for (const auto& c : cases) {
    sim::sandbox::WriteFile(kFtFile, c.content);
    EXPECT_EQ(Text(), c.text) << c.content;
  }
}

TEST_F(OsVersionTest, VersionIsAppendedOnlyWhenItFitsWhole) {
  const std::string product(49, 'p');
  sim::sandbox::WriteFile(kFtFile, "product=" + product + "\nversion=" + std::string(6, 'v') + "\n");
  EXPECT_EQ(Text(), "VMware " + product + " vvvvvv") << "exactly 63";
  sim::sandbox::WriteFile(kFtFile, "product=" + product + "\nversion=" + std::string(7, 'v') + "\n");
  EXPECT_EQ(Text(), "VMware " + product);
  sim::sandbox::WriteFile(kFtFile, "product=" + std::string(80, 'p') + "\n");
  EXPECT_EQ(Text(), "VMware " + std::string(56, 'p'));
}

}  // namespace
