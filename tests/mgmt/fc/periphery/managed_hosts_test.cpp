/* Address texts, the lines of the managed-host list and its changes under
 * the host-list lock, across processes too. */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "file_text.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"

namespace {

using api_test::Contents;
using periphery_test::kHostList;
using periphery_test::Write;

// Builds addresses in memory, turns them into text and list lines, and checks both what the
// library returns and what it leaves in the host list file. The first two suites work on values in
// memory. The HostList fixture wipes the fixed files before each case, so a case starts without a
// list and writes the one it needs. Changes go through the add-or-replace and remove calls and are
// mostly judged by comparing the whole file, byte for byte. The last case forks, so that two
// processes change the same file at once.
_RM_IP_INFO V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  _RM_IP_INFO ip{};
  ip.address[0] = a, ip.address[1] = b, ip.address[2] = c, ip.address[3] = d;
  return ip;
}

// Stores each word high byte first, so 0xfe80 becomes 0xfe, 0x80. That is the order inet_pton
// writes, which the round trip in FormsOfBothFamilies compares against. The flag marks the family;
// V4 leaves the flags zero.
_RM_IP_INFO V6(const uint16_t (&words)[8]) {
  _RM_IP_INFO ip{};
  ip.flags = RM_IP_FLAG_IPV6;
  for (int i = 0; i < 8; ++i) ip.address[2 * i] = words[i] >> 8, ip.address[2 * i + 1] = words[i] & 0xff;
  return ip;
}

// The longest IPv6 form here is eight groups of four digits with seven colons, 39 characters, so
// 40 bytes hold it with its terminator. The buffer starts full of 'x' so that a missing terminator
// shows as stray text instead of hiding behind zeros.
std::string Text(const _RM_IP_INFO& ip) {
  char text[40];
  std::memset(text, 'x', sizeof text);
  return CRM_IPtoStrA(&ip, text);
}

TEST(AddressText, FormsOfBothFamilies) {
  struct Case {
    _RM_IP_INFO ip;
    const char* text;
  };
  // The first run of zero words is the one shortened, even when it is a single word and a longer
  // run follows: 1,0,2,0,0,0,0,3 gives "1::2:0:0:0:0:3". A run that reaches the end keeps one
  // zero, hence "::0" and "1::0".
  const Case cases[] = {
      {V4(10, 0, 0, 1), "10.0.0.1"},
      {V4(255, 255, 255, 255), "255.255.255.255"},
      {V6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), "fe80::1"},
      {V6({0, 0, 0, 0, 0, 0, 0, 0}), "::0"},
      {V6({0, 0, 0, 0, 0, 0, 0, 1}), "::1"},
      {V6({1, 0, 2, 0, 0, 0, 0, 3}), "1::2:0:0:0:0:3"},
      {V6({1, 0, 0, 0, 0, 0, 0, 0}), "1::0"},
      {V6({1, 2, 3, 4, 5, 6, 7, 0}), "1:2:3:4:5:6:7:0"},  // a zero last word with no run before it
      {V6({0xffff, 0xabc, 0x1000, 0xff, 0x10, 1, 0xa0b, 0xffff}), "ffff:abc:1000:ff:10:1:a0b:ffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = Text(c.ip);
    EXPECT_EQ(text, c.text);
    // Every IPv6 text reads back as the address it was made from.
    if ((c.ip.flags & RM_IP_FLAG_IPV6) != 0) {
      uint8_t back[16] = {};
      ASSERT_EQ(inet_pton(AF_INET6, text.c_str(), back), 1);
      EXPECT_EQ(std::memcmp(back, c.ip.address, 16), 0);
    }
  }
  // Both elements start nonzero, so the zero found afterwards must have been written by the call:
  // a null address gives an empty text, and the buffer is still returned.
  uint16_t wide[2] = {7, 7};
  EXPECT_EQ(CRM_IPtoStrW(nullptr, wide), wide);
  EXPECT_EQ(wide[0], 0);
}

TEST(HostLine, Parses) {
  struct Case {
    const char* line;
    uint32_t status;
    const char* host;
    uint32_t port;  // 77: left unchanged
    const char* name;
  };
  // Ports follow the C number prefixes: 0x10 gives 16 and 010 gives 8. The name is the first word
  // after the mark, so "gamma delta" gives "gamma". Status 0 does not prove that an address was
  // found: "10.1.1 # gamma" and a pure comment line succeed with the whole line as host, an empty
  // name and the port untouched.
  const Case cases[] = {
      {"10.1.1.1:23333 # alpha\n", 0, "10.1.1.1", 23333, "alpha"},
      {"[fe80::1]:0x10 # beta", 0, "fe80::1", 16, "beta"},
      {"  10.1.1.1 : 010 #  gamma delta", 0, "10.1.1.1", 8, "gamma"},
      {"fe80::2 # eps", 0, "fe80::2", 77, "eps"},
      {"10.1.1.1#alpha", 0, "10.1.1.1", 77, ""},
      {"10.1.1 # gamma", 0, "10.1.1 # gamma", 77, ""},
      {"# a comment line", 0, "# a comment line", 77, ""},
      {"", 4, nullptr, 77, ""},
      {" \t \n", 4, nullptr, 77, ""},
      {"1.2.3", 4, nullptr, 77, ""},
      {"10.1.1.x # zeta", 4, nullptr, 77, ""},
      {"[fe80::1 # eta", 4, nullptr, 77, ""},
      {"[]:5 # theta", 4, nullptr, 77, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The parser takes a pointer to writable text, so each row hands it a copy of the literal.
    std::string line = c.line;
    char* name = nullptr;
    char* host = nullptr;
    uint32_t port = 77;
    ASSERT_EQ(CRM_ParseHostFileEntry(line.data(), &name, &host, &port), c.status);
    // The name is set on failure too, to an empty text; the host is compared only in rows that
    // expect one.
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, c.name);
    if (c.host != nullptr) {
      EXPECT_STREQ(host, c.host);
    }
    EXPECT_EQ(port, c.port);
  }
  char* out = nullptr;
  EXPECT_EQ(CRM_ParseHostFileEntry(nullptr, &out, &out, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

class HostList : public ::testing::Test {
 protected:
  void SetUp() override { periphery_test::WipeFiles(); }
  static std::string Entry(const char* address, const char* name) {
    char line[128];
    std::snprintf(line, sizeof line, "%-48s# %s\n", address, name);
    return line;
  }
};

TEST_F(HostList, ReaddingAListedHostChangesNoByte) {
  // The empty line proves that the file is left alone: a real change drops empty lines, as the
  // next case shows.
  const std::string before = Entry("10.1.1.1", "alpha") + "\n# kept comment\n" + Entry("fe80::1", "beta");
  Write(kHostList, before);
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 1, 1, 1), "alpha"), RM_STATUS_OK);
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile(V6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), "beta"), RM_STATUS_OK);
  EXPECT_EQ(Contents(kHostList), before);
}

TEST_F(HostList, ANameAtAnotherAddressReplacesItsLine) {
  // Both alpha lines go, and the empty line and the unreadable "bad" go with them. The comment and
  // the beta line, port included, stay as they were, and the new entry lands at the end.
  Write(kHostList, "10.1.1.1 # alpha\n\n# kept comment\n10.2.2.2:5 # beta\nbad\n10.1.1.1 # alpha\n");
  ASSERT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 9, 9, 9), "alpha"), RM_STATUS_OK);
  EXPECT_EQ(Contents(kHostList), "# kept comment\n10.2.2.2:5 # beta\n" + Entry("10.9.9.9", "alpha"));
  struct stat st{};
  ASSERT_EQ(::lstat(kHostList, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HostList, NewEntriesGoOnLinesOfTheirOwn) {
  ASSERT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 1, 1, 1), "alpha"), RM_STATUS_OK);  // no list yet
  EXPECT_EQ(Contents(kHostList), Entry("10.1.1.1", "alpha"));
  // The last line has no newline here. The add has to end it first, or the new entry would run on
  // behind "# alpha".
  Write(kHostList, "10.1.1.1 # alpha");
  ASSERT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 2, 2, 2), "beta"), RM_STATUS_OK);
  EXPECT_EQ(Contents(kHostList), "10.1.1.1 # alpha\n" + Entry("10.2.2.2", "beta"));
}

TEST_F(HostList, NamesThatAreNotOneWordAreRefused) {
  Write(kHostList, "10.1.1.1 # alpha\n");
  // A name with a newline would put a second line, with an address of its own, into the list; a
  // blank or tab would cut the name short when the line is parsed.
  for (const char* name : {"evil\n10.6.6.6", "", "two words", "tab\tbed", "del\x7f"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 5, 5, 5), name), RM_STATUS_ERROR);
  }
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 5, 5, 5), nullptr), RM_STATUS_ERROR);
  EXPECT_EQ(Contents(kHostList), "10.1.1.1 # alpha\n");
}

TEST_F(HostList, ANewListIsNeverWrittenThroughAPlantedLink) {
  Write("/etc/cim/corvane/victim", "precious\n");
  std::filesystem::create_symlink("/etc/cim/corvane/victim", kHostList);
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile(V4(10, 1, 1, 1), "alpha"), RM_STATUS_ERROR);
  EXPECT_EQ(Contents("/etc/cim/corvane/victim"), "precious\n");
  // WipeFiles does not cover this file, so the case removes it itself; the link bears the list's
  // name and goes with the next wipe.
  std::filesystem::remove("/etc/cim/corvane/victim");
}

TEST_F(HostList, RemovalTakesEveryLineOfTheAddressOrTheName) {
  // The gamma line goes for its address alone and the second alpha line for its name alone, so
  // either match is enough.
  Write(kHostList, "10.1.1.1 # alpha\n10.1.1.1 # gamma\n10.3.3.3 # alpha\n\n10.4.4.4 # delta\n");
  ASSERT_EQ(CRM_RemoveHostInHostFile(V4(10, 1, 1, 1), "alpha"), RM_STATUS_OK);
  EXPECT_EQ(Contents(kHostList), "10.4.4.4 # delta\n");
  std::filesystem::remove(kHostList);
  EXPECT_EQ(CRM_RemoveHostInHostFile(V4(10, 1, 1, 1), "alpha"), RM_STATUS_OK);  // no list: nothing to do
  EXPECT_FALSE(std::filesystem::exists(kHostList));
}

/* Two processes move their own host from address to address at once:
 * every move rewrites the list, and neither loses the other's line. */
TEST_F(HostList, TwoProcessesChangingTheListAtOnceBothLand) {
  constexpr int kMoves = 60;
  const auto move = [](uint8_t net, const char* name) {
    for (int i = 1; i <= kMoves; ++i)
      if (CRM_AddOrReplaceHostInHostFile(V4(10, net, 0, static_cast<uint8_t>(i)), name) != 0) return false;
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit so that it runs none of the test program's own cleanup, and reports
  // through its exit status, the only result the parent checks.
  if (child == 0) ::_exit(move(2, "child") ? 0 : 1);
  EXPECT_TRUE(move(1, "parent"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string list = Contents(kHostList);
  const std::string parent = Entry("10.1.0.60", "parent");
  const std::string childs = Entry("10.2.0.60", "child");
  // Either process may write last, so both orders pass. Each name must stand once, at its sixtieth
  // address; a lost update would leave a line missing or an older address in place.
  EXPECT_TRUE(list == parent + childs || list == childs + parent) << list;
}

}  // namespace
