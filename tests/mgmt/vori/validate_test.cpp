/* Value checks by datatype. The C library (strtol in base 0, inet_pton)
 * is the oracle where the model's rules agree with it; the rows below mark
 * where they differ on purpose. */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vori/core/validate.h"
#include "vori/vori_api.h"

namespace {

constexpr VORI_status_t kOk = VORI_STATUS_SUCCESS;
constexpr VORI_status_t kBad = VORI_STATUS_INVALID_VALUE;
constexpr VORI_status_t kRange = VORI_STATUS_VALUE_OUT_OF_RANGE;
constexpr VORI_status_t kSize = VORI_STATUS_INVALID_SIZE;

// Both bounds are inclusive: 32 characters pass and 33 do not. A wrong length has its own status,
// apart from a malformed value.
TEST(Validate, StringLengthBounds) {
  const std::string s32(32, 'x'), s33(33, 'x');
  EXPECT_EQ(vori_validate_val_string("", 1, 32), kSize);
  EXPECT_EQ(vori_validate_val_string("a", 1, 32), kOk);
  EXPECT_EQ(vori_validate_val_string(s32.c_str(), 1, 32), kOk);
  EXPECT_EQ(vori_validate_val_string(s33.c_str(), 1, 32), kSize);
}

/* What strtol in base 0 makes of a text, judged by the model's rule. */
VORI_status_t IntegerOracle(const char* text, long min, long max) {
  if (text[0] == '\0') return kBad;
  char* end = nullptr;
  // strtoll sets errno only on failure and never clears it, so an old ERANGE would otherwise be
  // taken for this text's.
  errno = 0;
  const long long v = std::strtoll(text, &end, 0);
  // Form is judged before range. In base 0 a leading 0 means octal, so "08" stops at the 8 and is
  // malformed, and "0x" stops at the x. Text without digits leaves end at the start.
  if (end == text || *end != '\0') return kBad;
  // The value is read in 64 bits, so 99999999999 converts without ERANGE and is caught by the
  // 32-bit limits instead.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX || v < min || v > max) return kRange;
  return kOk;
}

TEST(Validate, IntegerAsStrtolReadsItInBase0) {
  struct Case {
    const char* text;
    VORI_status_t expected;
  } cases[] = {
      {"0", kOk},       {"32", kOk},    {"0x10", kOk}, {"010", kOk},  {"08", kBad},          {"33", kRange},
      {"5a", kBad},     {"", kBad},     {" 7", kOk},   {"+7", kOk},   {"-1", kRange},        {"7 ", kBad},
      {"0x", kBad},     {"  ", kBad},   {"99999999999", kRange},      {"-99999999999", kRange}, {"0X1f", kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vori_validate_val_integer(c.text, 0, 32), c.expected) << '"' << c.text << '"';
    // The table is checked against the oracle as well, so a wrong expectation in a row shows up as
    // such and is not blamed on the validator.
    EXPECT_EQ(IntegerOracle(c.text, 0, 32), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(vori_validate_val_integer("2147483647", INT32_MIN, INT32_MAX), kOk);
  // One above INT32_MAX must be reported as out of range and not wrap to a negative number, which
  // would pass these bounds.
  EXPECT_EQ(vori_validate_val_integer("2147483648", INT32_MIN, INT32_MAX), kRange);
}

TEST(Validate, Ipv4AgreesWithInetPtonExceptForReservedAddresses) {
  struct Case {
    const char* text;
    VORI_status_t expected;
    bool reserved; /* well formed, refused by the model's own rule */
  } cases[] = {
      {"10.1.2.3", kOk, false},     {"0.1.2.3", kOk, false},    {"192.168.0.255", kOk, false},
      {"0.0.0.0", kBad, true},      {"127.0.0.1", kBad, true},  {"255.1.1.1", kBad, true},
      {"255.255.255.255", kBad, true}, {"256.1.1.1", kBad, false}, {"1.2.3", kBad, false},
      {"1.2.3.4.5", kBad, false},   {"1.2.3.a", kBad, false},   {"1.2.3.4x", kBad, false},
      {"100.100.100.1000", kBad, false},
      /* Found by vori_validate_fuzz ("...5" passed as 0.0.0.5): a field
       * without digits was read as 0. */
      {"...5", kBad, false},        {"1.2.3.", kBad, false},    {"1..2.3", kBad, false},
      {"1.2. .3", kBad, false},
  };
  for (const Case& c : cases) {
    // The validator takes a writable buffer, since it expands IPv6 texts in place, so each row
    // works on a copy.
    char buf[256];
    std::strcpy(buf, c.text);
    EXPECT_EQ(vori_validate_ip(buf), c.expected) << c.text;
    in_addr addr{};
    const bool libc_ok = inet_pton(AF_INET, c.text, &addr) == 1;
    EXPECT_EQ(libc_ok, c.expected == kOk || c.reserved) << c.text;
  }
}

TEST(Validate, Ipv6IsExpandedInPlace) {
  struct Case {
    const char* text;
    const char* full; /* nullptr: refused */
    // Kept apart from `full` because the two differ both ways: "::1" is accepted by the library
    // and refused here, while "1:2:3:4:5:6:7:" is the reverse.
    bool libc_accepts;
  } cases[] = {
      {"fe80::1", "FE80:0000:0000:0000:0000:0000:0000:0001", true},
      {"1::", "0001:0000:0000:0000:0000:0000:0000:0000", true},
      {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008", true},
      {"abcd:ef01::2345", "ABCD:EF01:0000:0000:0000:0000:0000:2345", true},
      {"1:2:3:4:5:6:7:", "0001:0002:0003:0004:0005:0006:0007:0000", false}, /* a last empty group is 0000 */
      {"::1", nullptr, true},                                                 /* no leading double colon */
      {"::", nullptr, true},
      {"1:2:3", nullptr, false},
      {"1:2:3:4:5:6:7:12345", nullptr, false},
      {"1:2:3:4:5:6:7:8:9", nullptr, false},
      {"1::2::3", nullptr, false},
      /* A double colon among eight groups stands for none. */
      {"1:2:3:4::5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008", false},
      {"1:2:3:4:5:6:7::", "0001:0002:0003:0004:0005:0006:0007:0000", true},
      {"1:2:3:4::5:6:7:8:9", nullptr, false},
      {"fe80::g", nullptr, false},
  };
  for (const Case& c : cases) {
    char buf[256];
    std::strcpy(buf, c.text);
    // Eight groups of four digits and seven colons take 39 characters and a terminator, so the
    // buffer must have room for 40 bytes however short the input is; "1::" has only three
    // characters.
    char ip[VORI_VALUE_SIZE];
    std::strcpy(ip, c.text);
    EXPECT_EQ(vori_validate_ip(ip), c.full == nullptr ? kBad : kOk) << c.text;
    if (c.full != nullptr) {
      EXPECT_STREQ(ip, c.full);
    }
    in6_addr addr{};
    EXPECT_EQ(inet_pton(AF_INET6, c.text, &addr) == 1, c.libc_accepts) << c.text;
    EXPECT_EQ(vori_validate_ipv6(buf), c.full == nullptr ? kBad : kOk) << c.text;
  }
}

TEST(Validate, SubnetMaskIsARunOfOnesFromTheTop) {
  struct Case {
    const char* text;
    VORI_status_t expected;
  } cases[] = {
      {"255.255.255.0", kOk},  {"128.0.0.0", kOk},    {"255.255.255.255", kOk}, {"255.255.254.0", kOk},
      {"255.0.255.0", kBad},   {"0.0.0.0", kBad},     {"255.255.255.0.0", kBad}, {"255.255.255", kBad},
      {"256.0.0.0", kBad},     {"255.255.255.1", kBad}, {"255.255.255.000000", kBad},
  };
  for (const Case& c : cases) EXPECT_EQ(vori_validate_subnetmask(c.text), c.expected) << c.text;
}

TEST(Validate, ListItemsMatchWholeWithoutCase) {
  EXPECT_EQ(vori_validate_list("disabled", "Enabled,Disabled"), kOk);
  EXPECT_EQ(vori_validate_list("Disabled ", "Enabled,Disabled"), kBad);
  EXPECT_EQ(vori_validate_list("Enable", "Enabled,Disabled"), kBad);
  EXPECT_EQ(vori_validate_list("", "Enabled,Disabled"), kBad);
  // An empty value matches only an empty item, here the one between the two commas; the list above
  // has none.
  EXPECT_EQ(vori_validate_list("", "Enabled,,Disabled"), kOk);
}

TEST(Validate, DispatchesByDatatype) {
  char v[VORI_VALUE_SIZE] = "anything at all";
  // Datatype 7 gets no check, so even bounds of 0 and 0 do not refuse the text.
  EXPECT_EQ(vori_validate(v, nullptr, 7, 0, 0), kOk);
  // The same 15 characters now meet a limit of 3 and fail by size; as an integer they fail by
  // form, before the bounds matter.
  EXPECT_EQ(vori_validate(v, nullptr, VORI_DATATYPE_STRING, 0, 3), kSize);
  EXPECT_EQ(vori_validate(v, nullptr, VORI_DATATYPE_INTEGER, 0, 3), kBad);
  EXPECT_EQ(vori_validate(v, "a,b", VORI_DATATYPE_LIST, 0, 0), kBad);
}

}  // namespace
