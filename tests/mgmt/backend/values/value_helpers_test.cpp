/* The back end's value helpers: field splitting, numbers, address bytes,
 * the validators (with the C library as oracle where its rules agree) and
 * the file-mode helper. */
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "other_user.h"
#include "backend/linux/file_permissions.h"
#include "backend/values/value_helpers.h"
#include "vori/core/hm.h"
#include "vori/vori_backend_status.h"

namespace {

std::optional<std::string> Field(char* copy) {
  const vori_field owned(copy);
  if (owned == nullptr) return std::nullopt;
  return std::string(owned.get());
}

/* A heap text of exactly `size` bytes, so that a write past it is seen by
 * the address sanitizer. */
std::unique_ptr<char[]> Text(const std::string& text, std::size_t size) {
  auto buffer = std::make_unique<char[]>(size);
  std::memcpy(buffer.get(), text.c_str(), std::min(size, text.size() + 1));
  return buffer;
}

VORI_status_t LastCode() {
  VORI_status_t code = -1;
  vori_get_last_status(&code, nullptr);
  return code;
}

TEST(FieldHelpers, ParseFileCountsEmptyFieldsAndVoriParseSkipsThem) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* text;
    int col;
    std::optional<std::string> parse_file, vori_parse;
  } cases[] = {
      {"a,b", 1, "a", "a"},      {"a,b", 2, "b", "b"},     {"a,b", 3, none, none},
      {"abc", 1, none, none},    {"a,,c\n", 1, "a", "a"},  {"a,,c\n", 2, "", "c"},
      {"a,,c\n", 3, "c", none},  {"a,,c\n", 4, none, none}, {",a", 1, "", "a"},
      {"a,b", 0, none, none},    {"a,b\n", 2, "b", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" field " << c.col);
    EXPECT_EQ(Field(parse_file(c.text, c.col, ",")), c.parse_file);
    EXPECT_EQ(Field(vori_parse(c.text, c.col, ",")), c.vori_parse);
  }
  EXPECT_EQ(Field(parse_file("k=v;w", 3, "=;")), "w") << "any character of the set separates";
  EXPECT_EQ(Field(parse_file(nullptr, 1, ",")), none);
  EXPECT_EQ(Field(vori_parse("a,b", 1, "")), none);
}

TEST(FieldHelpers, SplitGetFieldAndWordCount) {
  char line[] = "a,b;c";
  EXPECT_EQ(backend_split(line, ",;"), 2);
  EXPECT_EQ(std::memcmp(line, "a\0b\0c", 6), 0);
  EXPECT_EQ(backend_split(nullptr, ","), 0);

  const struct {
    const char* src;
    std::size_t dest_len;
    const char* field;
    int starts_with_delim;
  } cases[] = {
      {"abc:def", 8, "abc", 0}, {":x", 8, "", 1}, {"abcdef", 4, "abc", 0}, {"abc", 4, "abc", 0}, {"", 4, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    char dest[8];
    std::memset(dest, 'Z', sizeof dest);
    EXPECT_EQ(get_field(c.src, ':', dest, c.dest_len), c.starts_with_delim);
    EXPECT_STREQ(dest, c.field);
    EXPECT_EQ(dest[c.dest_len - 1], '\0') << "cleared to its length";
    if (c.dest_len < sizeof dest) {
      EXPECT_EQ(dest[c.dest_len], 'Z') << "nothing past its length";
    }
  }
  char untouched[2] = {'Z', 'Z'};
  EXPECT_EQ(get_field("abc", ':', untouched, 0), 0) << "a length of 0 copies nothing";
  EXPECT_EQ(untouched[0], 'Z');

  EXPECT_EQ(word_count("a--b--c", "--"), 2);
  EXPECT_EQ(word_count("aaaa", "aa"), 2) << "occurrences do not overlap";
  EXPECT_EQ(word_count("aaa", "aa"), 1);
  EXPECT_EQ(word_count(nullptr, ","), 0);
  EXPECT_EQ(word_count("a,b", ""), 0);
}

TEST(NumberHelpers, HexadecimalAndShifts) {
  EXPECT_EQ(is_hex("09afAF", 6), 1);
  EXPECT_EQ(is_hex("0g", 2), 0);
  EXPECT_EQ(is_hex("ab", 3), 0) << "the end of the text is no digit";
  EXPECT_EQ(is_hex(nullptr, 1), 0);

  std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(convert_hex_to_bin("1aF2z3", 6, bytes), 0);
  EXPECT_EQ(bytes[0], 0x1A);
  EXPECT_EQ(bytes[1], 0xF2);
  EXPECT_EQ(bytes[2], 0x00) << "a pair stops at its first non-digit";
  EXPECT_EQ(bytes[3], 0xEE) << "6 characters are 3 bytes";
  std::uint8_t past[3] = {0xEE, 0xEE, 0xEE};
  EXPECT_EQ(convert_hex_to_bin("ab", 6, past), 0);
  EXPECT_EQ(past[0], 0xAB);
  EXPECT_EQ(past[1], 0) << "nothing is read past the text";
  EXPECT_EQ(convert_hex_to_bin(nullptr, 2, bytes), -1);

  char number[] = "7fz";
  EXPECT_EQ(convert(number, 16), 0x7Fu);
  EXPECT_EQ(number[0], 7) << "digits are replaced by their values";
  EXPECT_EQ(number[2], 'z');
  char decimal[] = "129a";
  EXPECT_EQ(convert(decimal, 10), 129u);
  char letters[] = "Zz";
  EXPECT_EQ(convert(letters, 36), 35u * 36 + 35);

  EXPECT_EQ(ULShr(0x80000000u, 31), 1u);
  EXPECT_EQ(ULShl(1u, 31), 0x80000000u);
  EXPECT_EQ(ULShr(0xFFFFFFFFu, 32), 0u);
  EXPECT_EQ(ULShl(0xFFFFFFFFu, 40), 0u);

  char mac[18];
  EXPECT_EQ(VORI_convert_mac_addr("00-1a-2b-3c-4d-5e", '-', mac, ':'), 0);
  EXPECT_STREQ(mac, "00:1a:2b:3c:4d:5e");
  EXPECT_EQ(VORI_convert_mac_addr(nullptr, '-', mac, ':'), 1);
}

TEST(Validators, Ipv4ByKind) {
  const struct {
    const char* text;
    int kind;
    bool valid;
  } cases[] = {
      {"255.255.255.0", VORI_IPV4_SUBNET_MASK, true},    {"255.255.255.255", VORI_IPV4_SUBNET_MASK, true},
      {"255.255.192.0", VORI_IPV4_SUBNET_MASK, true},    {"255.0.255.0", VORI_IPV4_SUBNET_MASK, false},
      {"255.254.254.0", VORI_IPV4_SUBNET_MASK, false},   {"0.0.0.0", VORI_IPV4_SUBNET_MASK, false},
      {"230.1.1.1", VORI_IPV4_UNICAST, false},           {"250.1.1.1", VORI_IPV4_UNICAST, true},
      {"10.1.1.255", VORI_IPV4_UNICAST, false},          {"10.1.1.0", VORI_IPV4_UNICAST, true},
      {"10.1.1.0", VORI_IPV4_HOST_STRICT, false},        {"10.1.1.255", VORI_IPV4_HOST_STRICT, false},
      {"10.1.1.1", VORI_IPV4_HOST_STRICT, true},         {"0.0.1.1", VORI_IPV4_HOST, false},
      {"0.1.1.1", VORI_IPV4_HOST, true},                 {"127.0.0.1", VORI_IPV4_HOST, false},
      {"255.1.1.1", VORI_IPV4_HOST, false},              {"10.1.1.0", VORI_IPV4_HOST, true},
      {"0.0.0.0", VORI_IPV4_NONZERO, false},             {"0.0.0.1", VORI_IPV4_NONZERO, true},
      {"0.0.0.0", VORI_IPV4_SYNTAX, true},               {"255.255.255.255", 9, true},
      {"255.255.255.2555", VORI_IPV4_SYNTAX, true}, /* judged on its first 15 characters */
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " kind " << c.kind);
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(validateIPAddress(c.text, bytes, c.kind), c.valid ? 1 : 0);
  }
  for (const char* text : {"1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.", "256.1.1.1", "1.2.3.4a", "", "1.2.3.-4"})
    for (int kind = VORI_IPV4_NONZERO; kind <= VORI_IPV4_SUBNET_MASK; ++kind) {
      std::array<std::uint8_t, 4> bytes = {9, 9, 9, 9};
      EXPECT_EQ(validateIPAddress(text, bytes.data(), kind), 0) << '"' << text << "\" kind " << kind;
      EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{9, 9, 9, 9})) << "a refused text stores nothing";
    }
  EXPECT_EQ(validateIPAddress(nullptr, nullptr, VORI_IPV4_SYNTAX), 0);
}

TEST(Validators, Ipv4BytesAgreeWithInetPton) {
  for (const char* text : {"10.20.30.40", "192.168.1.255", "1.2.3.4", "255.255.255.255", "0.0.0.1"}) {
    SCOPED_TRACE(text);
    std::uint8_t ours[4] = {};
    in_addr theirs{};
    ASSERT_EQ(validateIPAddress(text, ours, VORI_IPV4_SYNTAX), 1);
    ASSERT_EQ(inet_pton(AF_INET, text, &theirs), 1);
    EXPECT_EQ(std::memcmp(ours, &theirs, 4), 0);
  }
  for (const char* text : {"1.2.3", "1..2.3", "1.2.3.4.5", "256.0.0.1", "1.2.3.4 "}) {
    in_addr theirs{};
    EXPECT_EQ(inet_pton(AF_INET, text, &theirs), 0) << text;
    EXPECT_EQ(validateIPAddress(text, nullptr, VORI_IPV4_SYNTAX), 0) << text;
  }
}

TEST(Validators, MacAddress) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"00-1a-2B-3c-4D-5e", true},  {"00:1a:2b:3c:4d:5e", true},    {"00-1a-2b-3c-4d", false},
      {"00--1a-2b-3c-4d", false},   {"0-1-2-3-4-5-6", false},       {"001-a-2b-3c-4d-5e", false},
      {"00-1a-2b-3c-4d-", false},   {"00 1a-2b-3c-4d-5e", false},   {"", false},
      /* Groups come from the first 17 characters, the character check
       * covers 18: a separator or a blank after the sixth group is refused. */
      {"00-1a-2b-3c-4d-5e5", true}, {"00-1a-2b-3c-4d-5e-", false},  {"00-1a-2b-3c-4d-5e ", false},
      {"00-1a-2b-3c-4d-5e!", false}, {"00:1a:2b:3c:4d:5e:", false},
      /* A group of letters that are no hexadecimal digits, or none at all. */
      {"zz-1a-2b-3c-4d-5e", false}, {"00-1a-2b-3c-4d-zz", false},   {"0g-1a-2b-3c-4d-5e", false},
      {"-1a-2b-3c-4d-5e", false},   {"0-1-2-3-4-5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint8_t bytes[6] = {};
    EXPECT_EQ(validateMACAddress(c.text, bytes), c.valid ? 1 : 0);
  }
  std::uint8_t bytes[6] = {};
  ASSERT_EQ(validateMACAddress("00-1a-2B-3c-4D-5e", bytes), 1);
  EXPECT_EQ(std::memcmp(bytes, "\x00\x1a\x2b\x3c\x4d\x5e", 6), 0);
}

TEST(Validators, Ipv6RewrittenToTheFullForm) {
  const struct {
    const char* text;
    const char* full; /* null: refused */
  } cases[] = {
      {"fe80::1", "FE80:0000:0000:0000:0000:0000:0000:0001"},
      {"fe80::", "FE80:0000:0000:0000:0000:0000:0000:0000"},
      {"2001:db8:0:0:1:0:0:1", "2001:0DB8:0000:0000:0001:0000:0000:0001"},
      {"1:2:3:4:5:6:7::", "0001:0002:0003:0004:0005:0006:0007:0000"},
      {"::1", nullptr},
      {"1::2::3", nullptr},
      {"12345::1", nullptr},
      {"1:2:3:4:5:6:7:12345", nullptr},
      {"fe80::g", nullptr},
      {"1:2:3:4:5:6:7:", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto text = Text(c.text, VORI_IPV6_TEXT_SIZE);
    const VORI_status_t rc = validateIPv6Address(text.get());
    if (c.full == nullptr) {
      EXPECT_EQ(rc, VORI_STATUS_INVALID_VALUE);
      continue;
    }
    ASSERT_EQ(rc, VORI_STATUS_SUCCESS);
    EXPECT_STREQ(text.get(), c.full);
    /* The C library reads the same 16 bytes from the given text. */
    std::uint8_t ours[16];
    in6_addr theirs{};
    StrToU8IPv6(text.get(), ours);
    ASSERT_EQ(inet_pton(AF_INET6, c.text, &theirs), 1);
    EXPECT_EQ(std::memcmp(ours, &theirs, 16), 0);
  }
  const auto short_form = Text("1:2:3", VORI_IPV6_TEXT_SIZE);
  EXPECT_EQ(validateIPv6Address(short_form.get()), VORI_STATUS_INVALID_VALUE);
  EXPECT_STREQ(short_form.get(), "0001:0002:0003") << "rewritten, yet too short";
}

TEST(Validators, Ipv6OfNineGroupsIsRefusedBeforeAnythingIsWritten) {
  for (const char* text : {"1:2:3:4:5:6:7:8:9", "a:b:c:d:e:f:1:2:3", "1::2:3:4:5:6:7:8:9"}) {
    SCOPED_TRACE(text);
    const auto buffer = Text(text, VORI_IPV6_TEXT_SIZE);
    EXPECT_EQ(validateIPv6Address(buffer.get()), VORI_STATUS_INVALID_VALUE);
    EXPECT_STREQ(buffer.get(), text);
  }
}

TEST(AddressBytes, Ipv6TextAndBytes) {
  const struct {
    std::array<std::uint8_t, 16> ip;
    const char* text;
  } cases[] = {
      {{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "0::1"},
      {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}, "1:2:3:4:5:6:7::"},
      {{0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}, "1::2:0:0:0:3"},
      {{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "fe80::"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto text = Text("stale text that must be cleared", VORI_IPV6_TEXT_SIZE);
    U8IPv6ToStr(c.ip.data(), text.get());
    EXPECT_STREQ(text.get(), c.text);
  }
  /* inet_ntop agrees where the first group is not zero. */
  const std::array<std::uint8_t, 16> ip = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  char theirs[INET6_ADDRSTRLEN];
  ASSERT_NE(inet_ntop(AF_INET6, ip.data(), theirs, sizeof theirs), nullptr);
  const auto ours = Text("", VORI_IPV6_TEXT_SIZE);
  U8IPv6ToStr(ip.data(), ours.get());
  EXPECT_STREQ(ours.get(), theirs);

  /* An empty text is the all-zero address, and stays as it is. */
  const auto empty = Text("", 1);
  std::array<std::uint8_t, 16> bytes;
  bytes.fill(0xEE);
  StrToU8IPv6(empty.get(), bytes.data());
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 16>{}));
  EXPECT_EQ(empty[0], '\0');

  std::uint32_t words[16];
  copy_U32IP(words, ip.data());
  EXPECT_EQ(words[1], 0x01u);
  EXPECT_EQ(words[3], 0xb8u);
  std::uint8_t copy[16];
  copy_U8IP(copy, ip.data());
  EXPECT_EQ(std::memcmp(copy, ip.data(), 16), 0);
}

TEST(Validators, IscsiName) {
  char name[VORI_ISCSI_NAME_SIZE];
  vori_reset_last_status();
  EXPECT_EQ(validateISCSIName("ABC-1.X:Y", name), 0);
  EXPECT_STREQ(name, "abc-1.x:y");
  EXPECT_EQ(LastCode(), VORI_STATUS_SUCCESS);
  const std::string longest(VORI_ISCSI_NAME_SIZE - 1, 'q');
  EXPECT_EQ(validateISCSIName(longest.c_str(), name), 0);
  EXPECT_EQ(std::string(name), longest);

  const std::string too_long(VORI_ISCSI_NAME_SIZE, 'q');
  for (const char* refused : {"iqn_2001", "iqn 2001", "", too_long.c_str()}) {
    SCOPED_TRACE(std::string(refused).size());
    vori_reset_last_status();
    EXPECT_EQ(validateISCSIName(refused, name), 1);
    EXPECT_EQ(LastCode(), VORI_STATUS_INVALID_ISCSI_NAME);
  }
  EXPECT_EQ(validateISCSIName(nullptr, name), 1);
}

class PermissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/permissions_test";
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const char* name, mode_t mode) {
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, mode);
    EXPECT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  std::string dir_;
};

TEST_F(PermissionsTest, OwnFileBecomesReadableByAll) {
  const std::string path = File("config_prof.txt", 0600);
  VORI_change_permissions_file(path.c_str());
  EXPECT_EQ(Mode(path), 0644u);
  VORI_change_permissions_file((dir_ + "/missing").c_str());
  VORI_change_permissions_file(nullptr);
}

TEST_F(PermissionsTest, PlantedLinksAreLeftAlone) {
  const std::string target = File("secret", 0600);
  const std::string link = dir_ + "/config_prof.txt";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  VORI_change_permissions_file(link.c_str());
  EXPECT_EQ(Mode(target), 0600u) << "not through a symbolic link";

  const std::string hard = dir_ + "/second_name";
  ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
  VORI_change_permissions_file(hard.c_str());
  EXPECT_EQ(Mode(target), 0600u) << "not a file with another name";
}

TEST_F(PermissionsTest, AnotherUsersFileIsLeftAlone) {
  const std::string path = File("planted", 0600);
  GIVE_TO_OTHER_USER_OR_SKIP(path.c_str());
  VORI_change_permissions_file(path.c_str());
  EXPECT_EQ(Mode(path), 0600u);
}

}  // namespace
