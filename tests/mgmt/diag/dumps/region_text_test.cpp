/* The texts of a config region in a dump: its word list, region 4's
 * wake-up parameters and region 14's VPD decoding, from region bytes. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diag/dumps/config_region_text.h"
#include "diag/dumps/dump_sections.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
/* A resource header: tag and 16-bit little-endian length. */
Bytes Resource(uint8_t tag, size_t length) {
  // The low byte goes first, so a length of 2000 (0x07D0) becomes D0 07. Lengths over 65,535 don't
  // fit the two bytes.
  return {tag, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
}
Bytes Keyword(const char* name, const Bytes& data) {
  // The entry is two name characters, one length byte and the data: PN with "P-1" gives 'P', 'N',
  // 3, 'P', '-', '1'. The length byte limits the data to 255 bytes.
  return Bytes{static_cast<uint8_t>(name[0]), static_cast<uint8_t>(name[1]), static_cast<uint8_t>(data.size())} +
         data;
}

TEST(RegionText, WordsEightToALine) {
  const struct {
    size_t bytes;
    // Whole 4-byte words expected in the text. Left-over bytes are dropped, so 10 bytes give 2
    // words and 3 bytes give none.
    size_t words;
  } cases[] = {{0, 0}, {3, 0}, {10, 2}, {32, 8}, {36, 9}, {1000, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Bytes region(c.bytes, 0xAB);
    const std::string text = ConfigRegionWordsText(region);
    // A word takes 10 characters, eight digits and ", ". A line break and a blank come before each
    // further group of eight: 36 bytes are 9 words, 90 + 2 = 92 characters, while 32 bytes need no
    // break.
    EXPECT_EQ(text.size(), c.words * 10 + (c.words > 8 ? (c.words - 1) / 8 * 2 : 0));
    size_t shown = 0;
    for (size_t at = text.find("abababab, "); at != std::string::npos; at = text.find("abababab, ", at + 1)) ++shown;
    EXPECT_EQ(shown, c.words);
  }
  // Unequal bytes show the byte order, which the 0xAB fill above cannot: 78 56 34 12 reads as
  // 12345678. The last two bytes make no word.
  const Bytes two = {0x78, 0x56, 0x34, 0x12, 0x01, 0, 0, 0, 0xFF, 0xFF};
  EXPECT_EQ(ConfigRegionWordsText(two), "12345678, 00000001, ");
  // Eight words fill characters 0 to 79, so the break starts at 80 and the ninth word's first
  // digit follows it.
  EXPECT_EQ(ConfigRegionWordsText(Bytes(36, 0)).substr(80, 3), "\n 0");
}

TEST(RegionText, WakeupParametersUnderPaddedLabels) {
  Bytes region;
  // Word w holds 0x10 + w, low byte first, so a value in the text tells which word it was taken
  // from.
  for (uint32_t w = 0; w < 15; ++w)
    for (unsigned i = 0; i < 4; ++i) region.push_back(static_cast<uint8_t>((0x10 + w) >> (8 * i)));
  EXPECT_EQ(WakeupParamsText(region),
            "Initial Load: 00000010 00000011"
            "\n Flags       : 00000012"
            "\n Boot Bios ID: 00000013 00000014"
            "\n SLI-1 ID    : 00000015 00000016"
            "\n SLI-2 ID    : 00000017 00000018"
            "\n SLI-3 ID    : 00000019 0000001a"
            "\n SLI-4 ID    : 0000001b 0000001c"
            "\n E-Rom ID    : 0000001d 0000001e");
  // The second word has two of its four bytes, and it counts as 0 as a whole, not as 0000ffff.
  EXPECT_EQ(WakeupParamsText(Bytes(6, 0xFF)).substr(0, 31), "Initial Load: ffffffff 00000000")
      << "words past the bytes count as 0";
}

TEST(RegionText, VpdDecoding) {
  const Bytes name = Resource(0x82, 5) + Text("Board");
  // RV is part of the list but has no row in the expected texts, which stop at SN.
  const Bytes readOnly = Keyword("PN", Text("P-1")) + Keyword("SN", Text("S9")) + Keyword("RV", {0x00});
  const Bytes rw = Keyword("V1", {0xAB, 0x01});
  // Damaged input keeps the text decoded before the damage, so a bad keyword after the name still
  // gives "Name: Board". "Bad VPD Data" is for bytes that don't start with tag 0x82; an identifier
  // that starts well but runs past the bytes gives an empty text. After a read-only resource the
  // next tag is sought at its declared end, after a read-write one right behind the keyword, even
  // where the header says 40 bytes.
  const struct {
    const char* name;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"not starting with the identifier", Resource(0x90, 0), "Bad VPD Data"},
      {"nothing read", {}, "Bad VPD Data"},
      {"identifier, keywords, end", name + Resource(0x90, readOnly.size()) + readOnly + Bytes{0x78},
       "Name: Board\n PN: P-1\n SN: S9"},
      {"the list goes on after the whole resource",
       name + Resource(0x90, readOnly.size() + 4) + readOnly + Bytes{1, 2, 3, 4} + Resource(0x82, 1) + Text("X"),
       "Name: Board\n PN: P-1\n SN: S9Name: X"},
      {"a NUL keyword ends the list", name + Resource(0x90, 9) + Keyword("PN", Text("A")) + Bytes{0, 'X', 1, 'y', 0},
       "Name: Board\n PN: A"},
      {"read-write keyword as bytes", name + Resource(0x91, rw.size()) + rw, "Name: Board\n V1: ab 01 "},
      {"read-write: the byte after the keyword is the next tag",
       name + Resource(0x91, 40) + rw + Resource(0x82, 2) + Text("Hi"), "Name: Board\n V1: ab 01 Name: Hi"},
      {"identifier longer than the bytes", Resource(0x82, 50) + Text("short"), ""},
      {"keyword longer than the bytes", name + Resource(0x90, 8) + Bytes{'P', 'N', 200, 'x', 'y'}, "Name: Board"},
      {"keyword longer than its resource", name + Resource(0x90, 4) + Bytes{'P', 'N', 3, 'a', 'b', 'c'},
       "Name: Board"},
      {"read-write keyword past the bytes", name + Resource(0x91, 5) + Bytes{'V', '1', 9, 1}, "Name: Board"},
      {"a header cut short", name + Bytes{0x90, 0x01}, "Name: Board"},
      {"other tag ends", name + Bytes{0x10, 0, 0} + Resource(0x82, 1) + Text("Z"), "Name: Board"},
      {"text up to a NUL", Resource(0x82, 4) + Bytes{'a', 0, 'b', 'c'}, "Name: a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VpdText(c.bytes), c.text);
  }
  // The identifier shows at most 1,023 characters.
  const Bytes longName = Resource(0x82, 2000) + Bytes(2000, 'n');
  // The length 2000 also needs the header's high byte: read from the low byte alone it would be
  // 208, and the text would be shorter than the limit.
  EXPECT_EQ(VpdText(longName), "Name: " + std::string(1023, 'n'));
}

TEST(RegionText, Tables) {
  EXPECT_STREQ(kConfigRegionItems[0], "Config Region 0: Non-volatile Params");
  EXPECT_STREQ(kConfigRegionItems[14], "Config Region 14: VPD");
  EXPECT_STREQ(kConfigRegionItems[32], "Config Region 32: IEEE Address");
  // rfind with position 0 tests for a prefix. The colon after the number keeps "Config Region 1"
  // from matching the text of region 14.
  for (uint32_t r = 0; r < kDumpedConfigRegions; ++r)
    EXPECT_EQ(std::string(kConfigRegionItems[r]).rfind("Config Region " + std::to_string(r) + ": ", 0), 0u) << r;

  // 15, just past the last named type, and the largest 32-bit value both have to give "Unknown"
  // rather than index past the names.
  const std::pair<uint32_t, const char*> types[] = {
      {0, "Windows FC Port"}, {3, "Solaris brfc"}, {4, "Linux brfc"},         {5, "Linux brfc"},
      {6, "Solaris Leadville"}, {7, "Linux brfc"}, {8, "Linux brfc"},         {9, "Solaris Leadville"},
      {13, "Linux brfc"},     {14, "Windows BRFCoE"}, {15, "Unknown"},         {0xFFFFFFFF, "Unknown"},
  };
  for (const auto& [type, name] : types) EXPECT_STREQ(DriverTypeNameOf(type), name) << type;
}

}  // namespace
