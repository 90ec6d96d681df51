/* Raw VPD into the readable form, and the walk over its entries. */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "fc/adapter/adapter_vpd.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the conversion of raw VPD into a compact list of entries, and the walk over that list.
// Small builders make the input: a resource is a tag and a two-byte length with the low byte
// first, a keyword is two characters and a one-byte length, and operator+ joins the pieces. The
// conversion works in place, so a test reads its result from the buffer it passed in, either as
// bytes or by stepping through it with GetNextVpdEntry.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Resource(uint8_t tag, const Bytes& data) {
  Bytes r = {tag, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  r.insert(r.end(), data.begin(), data.end());
  return r;
}

Bytes Keyword(const char* k, const Bytes& value) {
  Bytes r = {static_cast<uint8_t>(k[0]), static_cast<uint8_t>(k[1]), static_cast<uint8_t>(value.size())};
  r.insert(r.end(), value.begin(), value.end());
  return r;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/* Raw VPD of every kind of resource, padded to a whole number of words. */
Bytes SampleVpd() {
  // The odd values are deliberate: SN has a zero inside, V0 is empty, XX stands after RV and YB is
  // a second read-write keyword. The last two must not reach the result.
  Bytes raw = Resource(0x82, Text("ID")) +
              Resource(0x90, Keyword("V2", Text("M1")) + Keyword("SN", {'A', 0, 'B'}) + Keyword("V0", {}) +
                                 Keyword("RV", {0}) + Keyword("XX", Text("gone"))) +
              Resource(0x91, Keyword("YA", {0xAB, 0x01}) + Keyword("YB", {0x02})) + Bytes{0x78};
  // The 46 bytes built above grow to 48, since the reversed variant of the test swaps whole groups
  // of four.
  raw.resize((raw.size() + 3) / 4 * 4, 0);
  return raw;
}

// Each entry is two characters, a length byte and the value. An empty value becomes one zero byte,
// because a length of 0 would end the walk. Read-write bytes turn into text of three characters
// each, so AB 01 gives "ab 01 " with length 6.
const Bytes kReadable = Bytes{0x82, 0x82, 2, 'I', 'D'} + Bytes{'V', '2', 2, 'M', '1'} +
                        Bytes{'S', 'N', 3, 'A', 0, 0} + Bytes{'V', '0', 1, 0} + Bytes{'Y', 'A', 6} + Text("ab 01 ");

TEST(VpdConversion, EveryResourceKindAndByteReversedWords) {
  Bytes raw = SampleVpd();
  Bytes reversed = raw;
  for (size_t w = 0; w < reversed.size(); w += 4) std::reverse(reversed.begin() + w, reversed.begin() + w + 4);
  for (Bytes* vpd : {&raw, &reversed}) {
    ASSERT_EQ(CRM_ConvertVPD(vpd->data(), static_cast<uint32_t>(vpd->size())), 0u);
    ASSERT_GE(vpd->size(), kReadable.size());
    EXPECT_TRUE(std::equal(kReadable.begin(), kReadable.end(), vpd->begin()));
    EXPECT_TRUE(std::all_of(vpd->begin() + kReadable.size(), vpd->end(), [](uint8_t b) { return b == 0; }))
        << "keywords after RV and the second read-write keyword are gone";
  }
}

TEST(VpdConversion, RefusedAndCutData) {
  Bytes notVpd = {0x90, 0, 0, 0};
  EXPECT_EQ(CRM_ConvertVPD(notVpd.data(), 4), 250u);
  // One byte more than the 1536 that the last test converts successfully.
  Bytes big(1537, 0x82);
  EXPECT_EQ(CRM_ConvertVPD(big.data(), 1537), 21u);
  EXPECT_EQ(CRM_ConvertVPD(nullptr, 4), 4u);

  // A resource that claims more than the data holds is read only as far as
  // the length; a form that would outgrow the buffer keeps whole entries.
  Bytes runs = Resource(0x82, Text("ABCDEFGH"));
  // The length now claims 200 bytes where 8 follow. The entry would need 3 + 8 bytes and an ending
  // zero, 12 in a buffer of 11.
  runs[1] = 200;
  ASSERT_EQ(CRM_ConvertVPD(runs.data(), static_cast<uint32_t>(runs.size())), 0u);
  EXPECT_EQ(runs[2], 0) << "the identifier does not fit in 11 bytes with its ending zero: left out";
  // The buffer has 20 bytes. The identifier entry takes 4, and the YA entry would need 3 + 30
  // more.
  Bytes hex = Resource(0x82, Text("I")) + Resource(0x91, Keyword("YA", Bytes(10, 0x11)));
  ASSERT_EQ(CRM_ConvertVPD(hex.data(), static_cast<uint32_t>(hex.size())), 0u);
  EXPECT_EQ(hex[0], 0x82);
  EXPECT_EQ(hex[4], 0) << "the 30-character hex value does not fit: nothing after the identifier";
}

TEST(VpdEntries, WalkStopsAtTheEndAndRefusesSmallOutputs) {
  const Bytes form = kReadable + Bytes{0};
  char keyword[4];
  uint8_t value[256];
  std::vector<std::string> seen;
  // The returned pointer is both the next position and the loop condition; null ends the walk.
  for (const uint8_t* at = form.data(); (at = GetNextVpdEntry(at, keyword, 4, value, 256));)
    seen.push_back(std::string(keyword) + "=" + std::string(reinterpret_cast<char*>(value)));
  // SN reads as "A" because building the string stops at the first zero of the value.
  EXPECT_EQ(seen, (std::vector<std::string>{"\x82\x82=ID", "V2=M1", "SN=A", "V0=", "YA=ab 01 "}));
  char small[3];
  uint8_t shortValue[255];
  // Each refused size is one below the size that the walk above used with success.
  EXPECT_EQ(GetNextVpdEntry(form.data(), small, 3, value, 256), nullptr);
  EXPECT_EQ(GetNextVpdEntry(form.data(), keyword, 4, shortValue, 255), nullptr);
  const Bytes empty = {'V', '1', 0, 'V', '2', 1, 'x', 0};
  EXPECT_EQ(GetNextVpdEntry(empty.data(), keyword, 4, value, 256), nullptr) << "a length byte of 0";
}

// Three characters a byte outgrow the length byte from 86 bytes on; values
// are cut at 255 bytes so that the walk still finds the entries after them.
TEST(VpdConversion, LongValuesAreCutAtAnEntrysLimitAndStayWalkable) {
  struct Case {
    const char* what;
    Bytes first;
    std::vector<std::pair<std::string, size_t>> entries;
  };
  // 85 bytes give exactly 255 characters, the most a length byte can state; 100 bytes would give
  // 300 and are cut. SN comes last in each case to show that the walk gets past the long value.
  const Case cases[] = {
      {"100 read-write bytes", Resource(0x82, Text("ID")) + Resource(0x91, Keyword("YA", Bytes(100, 0xAB))),
       {{"\x82\x82", 2}, {"YA", 255}, {"SN", 2}}},
      {"85 read-write bytes", Resource(0x82, Text("ID")) + Resource(0x91, Keyword("YA", Bytes(85, 0xAB))),
       {{"\x82\x82", 2}, {"YA", 255}, {"SN", 2}}},
      {"300-byte identifier", Resource(0x82, Bytes(300, 'I')) + Resource(0x91, Keyword("YA", Bytes(1, 0xAB))),
       {{"\x82\x82", 255}, {"YA", 3}, {"SN", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes vpd = c.first + Resource(0x90, Keyword("SN", Text("S1")));
    // The large buffer leaves the length byte as the only limit that can cut a value here.
    vpd.resize(1536, 0);
    ASSERT_EQ(CRM_ConvertVPD(vpd.data(), static_cast<uint32_t>(vpd.size())), 0u);
    char keyword[4];
    uint8_t value[256];
    std::vector<std::pair<std::string, size_t>> seen;
    for (const uint8_t *at = vpd.data(), *next; (next = GetNextVpdEntry(at, keyword, 4, value, 256)); at = next) {
      ASSERT_LT(next, vpd.data() + vpd.size());
      // The distance to the next entry less the two characters and the length byte is the stored
      // length: 258 - 3 = 255.
      seen.emplace_back(keyword, static_cast<size_t>(next - at) - 3);
    }
    EXPECT_EQ(seen, c.entries);
  }
}

}  // namespace
