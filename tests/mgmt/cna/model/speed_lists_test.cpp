/* The texts of converged functions and ports: link states, speed texts,
 * iSCSI speed codes, port labels and the autonegotiation speed lists. */
#include <gtest/gtest.h>

#include <string>

#include "cna/model/speed_lists.h"

namespace {

TEST(ConvergedTexts, LinkStates) {
  struct Case {
    const char* text;
    uint32_t logical;
    uint32_t physical;
  };
  // Both lookups compare with exact case: "Up" is known, while "UP" gives the same 1 as an empty
  // text. The logical lookup also knows "n/a" as 23, which the physical one answers with 1.
  const Case cases[] = {{"Down", 6, 6}, {"Up", 2, 2}, {"n/a", 23, 1}, {"N/A", 1, 1}, {"UP", 1, 1}, {"", 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(LogicalLinkStateFromText(c.text), c.logical) << c.text;
    EXPECT_EQ(PhysicalLinkStateFromText(c.text), c.physical) << c.text;
  }
}

TEST(ConvergedTexts, SpeedTextsAndISCSICodes) {
  struct Speed {
    const char* text;
    const char* shown;
  };
  // The unit alone is rewritten and the text in front of it stays, so "1Mb/10Gb" keeps its "1Mb/".
  // A text with neither unit gives "Not Available".
  const Speed speeds[] = {{"10Gb", "10 Gbit/sec"},
                          {"1000Mb", "1000 Mbit/sec"},
                          {"auto", "Not Available"},
                          {"", "Not Available"},
                          {"1Mb/10Gb", "1Mb/10 Gbit/sec"}};  // "Gb" first, whatever its place
  for (const Speed& s : speeds) EXPECT_EQ(SpeedTextOrNotAvailable(s.text), s.shown) << s.text;

  std::string kept = "10 Gbit/sec";
  // A refused conversion returns false and must leave the caller's string as it was.
  EXPECT_FALSE(ConvertSpeedText("fast", &kept));
  EXPECT_EQ(kept, "10 Gbit/sec");

  struct Code {
    const char* text;
    uint32_t code;
  };
  const Code codes[] = {{"1Gb", 1}, {"2Gb", 2},   {"10Gb", 4}, {"4Gb", 8},  {"8Gb", 16},
                        {"16Gb", 32}, {"20Gb", 128}, {"40Gb", 0}, {"10gb", 0}, {"", 0}};
  for (const Code& c : codes) EXPECT_EQ(ISCSISpeedCode(c.text), c.code) << c.text;
}

TEST(ConvergedTexts, PortLabels) {
  struct Case {
    const char* name;
    uint32_t label;
  };
  // A leading capital gives its character code and the rest is ignored, so "A1" is 65. Digits are
  // read as a number, in hex after "0x", up to the first other character.
  const Case cases[] = {{"B", 66}, {"A1", 65}, {"1", 1}, {"0x10", 16}, {"b", 0}, {"", 0}, {"12abc", 12}};
  for (const Case& c : cases) EXPECT_EQ(PortLabelFromName(c.name), c.label) << c.name;
}

TEST(ConvergedTexts, AutonegotiationSpeedLists) {
  struct Case {
    const char* list;
    const char* extended;
  };
  // The list is kept as written, then gains each run of neighbouring speeds, longest first from
  // each starting speed. "10Gb/100Mb" is absent because it would skip 1Gb. An oversized number is
  // clamped in the added part alone.
  const Case cases[] = {
      {"10Gb,1Gb,100Mb", "10Gb,1Gb,100Mb,10Gb/1Gb/100Mb,10Gb/1Gb,1Gb/100Mb"},
      {"10Gb,1Gb", "10Gb,1Gb,10Gb/1Gb"},
      {"10Gb,1Gb,100Mb,10Mb",
       "10Gb,1Gb,100Mb,10Mb,10Gb/1Gb/100Mb/10Mb,10Gb/1Gb/100Mb,10Gb/1Gb,1Gb/100Mb/10Mb,1Gb/100Mb,100Mb/10Mb"},
      {"1GB,10gb", "1GB,10gb,10Gb/1Gb"},
      {"10Gb,auto", "10Gb,auto,10Gb"},
      {"auto,none", "auto,none,"},
      {"10Gb", "10Gb"},
      {"", ""},
      {"100Mb,1Gb", "100Mb,1Gb,1Gb/100Mb"},  // fastest first
      {"99999999999Gb,1Gb", "99999999999Gb,1Gb,4294967295Gb/1Gb"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtendSpeedList(c.list), c.extended) << c.list;
}

}  // namespace
