/* The typed readers over a group of stored values, and the value texts. */
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "mal_fixture.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/linux/vorid_lock.h"

namespace {

// Fills 255 characters and leaves the last element at zero, which terminates the text. The array
// has static storage, so its data() can be used in the constexpr table below.
constexpr auto kLong = [] {
  std::array<char, 256> text{};
  for (size_t i = 0; i < 255; ++i) text[i] = 'z';
  return text;
}();

// maxval 255 is exactly the length of kLong, the longest text stored here.
constexpr NodeSchema Value(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value}};
}

// Some names matter as much as the values: "SessionTSIH" and "ETO" hold the same "N/A" but are
// read as different numbers.
constexpr NodeSchema kValueChildren[] = {
    Value("SessionTSIH", "N/A"),     Value("ETO", "N/A"),
    Value("Count", " -42abc"),       Value("Big", "-9000000000"),
    Value("Unknown", "Unknown"),     Value("Yes", "YES"),
    Value("Cin", "cin"),             Value("IpLower", "n/a"),
    Value("IpUpper", "N/A"),         Value("IpShort", "10.1.2"),
    Value("IpHigh", "300.1.2.3"),    Value("IpGood", "192.168.1.20"),
    Value("V6Gap", "::"),            Value("V6Zero", "0:0:0:0:0:0:0:0"),
    Value("V6Zone", "fe80::1%eth0"), Value("MacShort", "00-11-22-33-44"),
    Value("MacGood", "00:1b:21:AA:bb:c"), Value("Long", kLong.data()),
    Value("Hex", "0x1F"),            Value("HexBad", "zz"),
    Value("Hex64", "123456789abcdef0"), Value("Huge", "99999999999"),
};
constexpr GroupSchema kValues = {.name = "Values", .desc = "stored values", .max_instance = 1, .children = kValueChildren};

node* initialize_Values(node* parent) {
  // Static because the tree is given a pointer to it that is used after this function returns; the
  // group built for each test reuses the same bytes.
  static uint8_t bit_field[vori_bucket_bytes(kValues, 16)];
  return vori_build_instance(kValues, bit_field, parent, nullptr, nullptr, nullptr);
}

/* A group of stored values under the first controller for each test. */
class Readers : public testing::Test {
 protected:
  void SetUp() override {
    VoriTreeWriter hold;
    group_ = initialize_Values(get_node(static_cast<node_tag_t>(Adapter())));
    ASSERT_NE(group_, nullptr);
    // The readers take a tag and not a node pointer, so the tag is kept for the tests.
    tag_ = static_cast<uint32_t>(group_->node_tag);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    delete_node(group_);
  }
  node* group_ = nullptr;
  uint32_t tag_ = 0;
};

TEST_F(Readers, IntegersAndNotApplicable) {
  // Each variable starts at a value other than the one expected, so that a reader which skipped an
  // entry would be noticed.
  int32_t tsih = -1, eto = -1, count = -1, missing = -1, huge = 0;
  MAL_PROP_ENTRY e[] = {
      {"SessionTSIH", &tsih, 4}, {"ETO", &eto, 4}, {"Count", &count, 4}, {"None", &missing, 4}, {"Huge", &huge, 4}};
  // The 114 comes from "None" alone. "Huge" stands after it and is still read, so a missing
  // property sets the status without stopping the loop.
  EXPECT_EQ(MAL_GetIntProperties(tag_, 5, e), 114u);
  // 99999999999 does not fit 32 bits and is limited to the largest value instead of wrapping.
  EXPECT_EQ(huge, INT32_MAX);
  EXPECT_EQ(tsih, 0);
  // For "N/A" the substitute depends on the name: ETO gives 268435455, which is 0x0FFFFFFF, and
  // SessionTSIH gives 0.
  EXPECT_EQ(eto, 268435455);
  // From " -42abc" the leading blank is skipped and reading ends at the first letter.
  EXPECT_EQ(count, -42);
  EXPECT_EQ(missing, 0);
  int64_t big = 0, eto64 = 0;
  MAL_PROP_ENTRY e64[] = {{"Big", &big, 8}, {"ETO", &eto64, 8}};
  EXPECT_EQ(MAL_GetInt64Properties(tag_, 2, e64), 0u);
  EXPECT_EQ(big, -9000000000LL);
  EXPECT_EQ(eto64, 0x0FFFFFFF);
}

TEST_F(Readers, BooleansNeverReportAFailure) {
  uint32_t unknown = 9, yes = 9, cin = 9, none = 9;
  MAL_PROP_ENTRY e[] = {{"Unknown", &unknown, 4}, {"Yes", &yes, 4}, {"Cin", &cin, 4}, {"None", &none, 4}};
  EXPECT_EQ(MAL_GetBoolProperties(tag_, 4, e), 0u);
  // Three results are possible: 1 for yes in any case shown, 0 for another text such as "cin", and
  // 2 for "Unknown" or a missing property.
  EXPECT_EQ(unknown, 2u);
  EXPECT_EQ(yes, 1u);
  EXPECT_EQ(cin, 0u);
  EXPECT_EQ(none, 2u);
  // Neither name exists in the group. Even when all entries are missing the status stays 0, so
  // callers have to look at the values.
  MAL_PROP_ENTRY all[] = {{"A", &yes, 4}, {"B", &cin, 4}};
  EXPECT_EQ(MAL_GetBoolProperties(tag_, 2, all), 0u);
}

TEST_F(Readers, Hexadecimal) {
  uint32_t hex = 0, bad = 77;
  uint64_t hex64 = 0;
  MAL_PROP_ENTRY e[] = {{"Hex", &hex, 4}, {"HexBad", &bad, 4}};
  EXPECT_EQ(MAL_GetHexProperties(tag_, 2, e), 0u);
  EXPECT_EQ(hex, 0x1Fu);
  EXPECT_EQ(bad, 77u);  // not a hex number: unchanged
  // Sixteen digits without a prefix fill all 64 bits, so a cut to 32 bits would show.
  MAL_PROP_ENTRY e64[] = {{"Hex64", &hex64, 8}};
  EXPECT_EQ(MAL_GetHex64Properties(tag_, 1, e64), 0u);
  EXPECT_EQ(hex64, 0x123456789abcdef0ULL);
}

TEST_F(Readers, Ipv4TextsThatGiveNoAddressAreNoFailure) {
  struct Case {
    const char* name;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {{"IpLower", {0, 0, 0, 0}},
                        {"IpUpper", {0, 0, 0, 0}},
                        {"IpShort", {0, 0, 0, 0}},
                        {"IpHigh", {0, 0, 0, 0}},  // 300 is no octet, not 44
                        {"IpGood", {192, 168, 1, 20}}};
  for (const Case& c : cases) {
    // Preset to 9 so that the expected zeros prove that the reader wrote them.
    uint8_t ip[4] = {9, 9, 9, 9};
    MAL_PROP_ENTRY e[] = {{c.name, ip, 4}};
    EXPECT_EQ(MAL_GetIpAddrProperties(tag_, 1, e), 0u) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(ip, ip + 4), c.want) << c.name;
  }
}

TEST_F(Readers, Ipv6AllZeroIsNotAvailable) {
  for (const char* name : {"V6Gap", "V6Zero", "None"}) {
    MAL_IPV6_FIELD f{};
    MAL_PROP_ENTRY e[] = {{name, &f, sizeof f}};
    // A stored all-zero address and a missing property produce the same text and bytes; only the
    // status, 0 or 114, tells them apart.
    EXPECT_EQ(MAL_GetIpV6AddrProperties(tag_, 1, e), std::strcmp(name, "None") == 0 ? 114u : 0u) << name;
    EXPECT_STREQ(f.text, "Not Available") << name;
    EXPECT_EQ(isIpv6AddressAllZeros(f.address), 1u) << name;
  }
  MAL_IPV6_FIELD f{};
  MAL_PROP_ENTRY e[] = {{"V6Zone", &f, sizeof f}};
  EXPECT_EQ(MAL_GetIpV6AddrProperties(tag_, 1, e), 0u);
  // The zone "%eth0" stays in the text but is ignored in the binary address, as the conversion
  // below shows.
  EXPECT_STREQ(f.text, "fe80::1%eth0");
  // Eight groups of four digits and seven colons are 39 characters, plus the terminator.
  char text[40];
  Ipv6AddressToString(f.address, text);
  EXPECT_STREQ(text, "fe80:0000:0000:0000:0000:0000:0000:0001");
}

TEST_F(Readers, MacOfFivePartsStopsTheReader) {
  uint8_t good[6] = {}, shortMac[6] = {}, after[6] = {7, 7, 7, 7, 7, 7};
  MAL_PROP_ENTRY e[] = {{"MacGood", good, 6}, {"MacShort", shortMac, 6}, {"MacGood", after, 6}};
  // A malformed address ends the loop with status 1, unlike a missing property. The five bytes
  // parsed so far remain in shortMac, and the third entry keeps its 7s.
  EXPECT_EQ(MAL_GetMacAddrProperties(tag_, 3, e), 1u);
  EXPECT_EQ(std::vector<uint8_t>(good, good + 6), (std::vector<uint8_t>{0x00, 0x1b, 0x21, 0xaa, 0xbb, 0x0c}));
  EXPECT_EQ(std::vector<uint8_t>(shortMac, shortMac + 5), (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(after[0], 7);
  uint8_t mac[6] = {1, 1, 1, 1, 1, 1};
  MAL_PROP_ENTRY missing[] = {{"MACAddress", mac, 6}};
  EXPECT_EQ(MAL_GetMacAddrProperties(tag_, 1, missing), 0u);  // not reported for this name
  // isNewMacAddress gives 0 for an address of all zeros or all ones, so the preset 1s must have
  // been replaced.
  EXPECT_EQ(isNewMacAddress(mac), 0u);
}

TEST_F(Readers, StringsAreCutAndMissingOnesGetTheirFallback) {
  char cut[32], link[32] = "x", speed[32] = "x", other[32] = "x";
  MAL_PROP_ENTRY e[] = {{"Long", cut, sizeof cut}, {"LogicalLinkStatus", link, sizeof link}, {"PortSpeed", speed, 32}};
  // Two of the three properties are missing, yet the status is 0: "LogicalLinkStatus" and
  // "PortSpeed" have fallback texts of their own. Another missing name gives an empty text and
  // 114.
  EXPECT_EQ(MAL_GetStringProperties(tag_, 3, e), 0u);
  // The size includes the terminator: 32 bytes hold 31 characters of the 255.
  EXPECT_EQ(std::string(cut), std::string(31, 'z'));
  EXPECT_STREQ(link, "n/a");
  EXPECT_STREQ(speed, "Not Available");
  MAL_PROP_ENTRY plain[] = {{"Nothing", other, sizeof other}};
  EXPECT_EQ(MAL_GetStringProperties(tag_, 1, plain), 114u);
  EXPECT_STREQ(other, "");
}

TEST_F(Readers, BusyAdapterStopsAtTheFirstEntryButNotTheMacReader) {
  // The lock "SN0" is held until the end of the test, so the readers find the adapter busy. It is
  // taken before the fake clock is installed.
  ChildLockHolder holder([] { return vori_acquire_lock("SN0"); });
  ASSERT_TRUE(holder.held());
  testing_support::ScopedFakeClock clock;
  int32_t first = 5, second = 5;
  MAL_PROP_ENTRY e[] = {{"Count", &first, 4}, {"ETO", &second, 4}};
  EXPECT_EQ(MAL_GetIntProperties(tag_, 2, e), 64u);
  // The integer reader gave up at "Count", so the second entry keeps its preset 5.
  EXPECT_EQ(second, 5);
  uint8_t mac[6] = {1, 1, 1, 1, 1, 1}, mac2[6] = {1, 1, 1, 1, 1, 1};
  MAL_PROP_ENTRY m[] = {{"MacGood", mac, 6}, {"MacShort", mac2, 6}};
  // "MacShort" would give status 1 if its text were parsed; 64 shows that it was never read,
  // though its buffer was still filled.
  EXPECT_EQ(MAL_GetMacAddrProperties(tag_, 2, m), 64u);
  EXPECT_EQ(isNewMacAddress(mac2), 0u);  // both read as missing
}

TEST(ReaderArguments, NullEntriesAreRefused) {
  EXPECT_EQ(MAL_GetIntProperties(0, 1, nullptr), 4u);
  MAL_PROP_ENTRY e[] = {{nullptr, nullptr, 0}};
  EXPECT_EQ(MAL_GetStringProperties(0, 1, e), 4u);
  // A null array is accepted when the count is 0, as no entry is looked at.
  EXPECT_EQ(MAL_GetStringProperties(0, 0, nullptr), 0u);
}

std::vector<uint8_t> V6(const char* text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  uint8_t a[16];
  // Filled with 0xEE so that a rejected text must actively write zeros; bytes left alone would
  // fail the comparison.
  std::memset(a, 0xEE, sizeof a);
  MAL_IPv6_StrToBin(buffer, a);
  return std::vector<uint8_t>(a, a + 16);
}

std::vector<uint8_t> Groups(std::initializer_list<uint16_t> groups) {
  std::vector<uint8_t> bytes;
  for (const uint16_t g : groups) {
    // The high byte goes first, in network order: 0xfe80 becomes fe, 80.
    bytes.push_back(static_cast<uint8_t>(g >> 8));
    bytes.push_back(static_cast<uint8_t>(g));
  }
  return bytes;
}

TEST(ValueTexts, Ipv6Texts) {
  const std::vector<uint8_t> zero(16, 0);
  EXPECT_EQ(V6("fe80::1"), Groups({0xfe80, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(V6("::1"), Groups({0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(V6("::a:b"), Groups({0, 0, 0, 0, 0, 0, 0xa, 0xb}));
  EXPECT_EQ(V6("1:2::"), Groups({1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(V6("1:2:3:4:5:6:7:ABCD"), Groups({1, 2, 3, 4, 5, 6, 7, 0xabcd}));
  // The rejected texts include two gaps, a group of five digits, too few groups without a gap, and
  // nine groups. All of them leave the address zeroed, so they cannot be told from "::".
  for (const char* bad : {"1::2::3", "12345::1", "1:2:3", "1:2:3:4:5:6:7:8:9", "::", "", "1:"})
    EXPECT_EQ(V6(bad), zero) << bad;
}

TEST(ValueTexts, IsIpv4) {
  struct Case {
    const char* text;
    uint32_t want;
  };
  // The accepted rows have exactly three dots, and "1..2.3" passes with an empty part. A result of
  // 1 tells the address family and does not mean that the octets are valid.
  for (const Case& c : {Case{"192.168.0.1", 1}, Case{"1..2.3", 1}, Case{"fe80::1", 0}, Case{"1.2.3", 0},
                        Case{"1.2.3.4.5", 0}, Case{"", 0}})
    EXPECT_EQ(IsIpv4(c.text), c.want) << c.text;
  EXPECT_EQ(IsIpv4(nullptr), 0u);
}

TEST(ValueTexts, AddressMarkers) {
  const uint8_t zero[16] = {};
  uint8_t ones[16];
  std::memset(ones, 0xFF, sizeof ones);
  // The non-zero byte is the second one, so it lies within the first bytes of an IPv4, IPv6 or MAC
  // address alike.
  const uint8_t some[16] = {0, 1};
  EXPECT_EQ(isIpAddressAllZeros(zero), 1u);
  EXPECT_EQ(isIpAddressAllZeros(some), 0u);
  for (auto isNew : {isNewIpAddress, isNewIpv6Address, isNewMacAddress}) {
    EXPECT_EQ(isNew(zero), 0u);
    EXPECT_EQ(isNew(ones), 0u);
    EXPECT_EQ(isNew(some), 1u);
  }
}

TEST(ValueTexts, ByteArrays) {
  uint8_t bytes[MAL_BYTE_ARRAY_SIZE];
  // Going in, the length is the capacity of the buffer; coming out, it is the number of bytes.
  // "0a1" gives 0x0a and then 0x01, as the odd last digit becomes a byte of its own.
  uint32_t length = sizeof bytes;
  ASSERT_EQ(MAL_StrToByteArray(bytes, "0a1", &length), 0u);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(bytes[0], 0x0a);
  EXPECT_EQ(bytes[1], 0x01);
  length = 1537;
  EXPECT_EQ(MAL_StrToByteArray(bytes, "00", &length), 4u);
  EXPECT_EQ(MAL_StrToByteArray(nullptr, "00", &length), 4u);
  // 5000 digits need 2500 bytes. The call reports that number in length together with status 7, so
  // a caller can learn the size needed.
  const std::string huge(5000, 'f');
  length = MAL_BYTE_ARRAY_SIZE;
  bytes[0] = 0x11;
  EXPECT_EQ(MAL_StrToByteArray(bytes, huge.c_str(), &length), 7u);
  EXPECT_EQ(length, 2500u);
  EXPECT_EQ(bytes[0], 0x11);  // nothing converted
  length = 1;
  // A character that is not a hexadecimal digit is no error: the byte becomes 0, replacing the
  // 0x11 set above, and the status is 0.
  EXPECT_EQ(MAL_StrToByteArray(bytes, "g7", &length), 0u);
  EXPECT_EQ(bytes[0], 0);
}

}  // namespace
