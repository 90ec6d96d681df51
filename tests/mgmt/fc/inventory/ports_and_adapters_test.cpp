/* The records of the feature list: the port dump, the link word, the sort
 * orders. */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "fc/inventory/ports_and_adapters.h"

namespace {

TEST(HbaPortRecord, NewPortDumpsItsInitialValues) {
  HbaPort port;
  std::ostringstream dump;
  dump << port;
  const std::string text = dump.str();
  for (const char* line : {"Board           : 4294967295\n", "Is Init         : 0\n", "SLI mode        : 3\n",
                           "m_HbaName       : 00:00:00:00:00:00:00:00\n", "m_PortType       : 0\n",
                           "m_drvInfoVer    : 0\n", "VPD Port# (V4)  : ffffffff\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22);
  EXPECT_EQ(port.m_FeatureCache[0], 255);
  EXPECT_EQ(port.m_FeatureCache[511], 255);
}

TEST(HbaPortRecord, LinkSpeedAndWidthFromTheLinkWord) {
  struct Case {
    uint32_t word;
    int result;
    const char* speed;
    const char* width;
  };
  const Case cases[] = {
      {0x00820040, 0, "5 GHz", "x8"},
      {0x01020000, 0, "5 GHz", "x16"},
      {0x00110000, 0, "2.5 GHz", "x1"},
      {0x00830000, 1, "N/A", "x8"},
  };
  for (const Case& c : cases) {
    HbaPort port;
    EXPECT_EQ(port.SetPCIELinkStatusCtlRegs(c.word), c.result) << std::hex << c.word;
    EXPECT_EQ(port.m_PcieLinkSpeed, c.speed);
    EXPECT_EQ(port.m_PcieLinkWidth, c.width);
  }
}

TEST(HbaPortRecord, SetsKeepInsertionOrderForEqualKeysAndUnsignedOrder) {
  HbaPort a, b, c, d;
  a.m_SortKey = 8, b.m_SortKey = 1, c.m_SortKey = 8, d.m_SortKey = 0xFFFFFFFF;
  HbaPortSet set;
  for (HbaPort* p : {&d, &a, &b, &c}) set.insert(p);
  EXPECT_EQ(std::vector<HbaPort*>(set.begin(), set.end()), (std::vector<HbaPort*>{&b, &a, &c, &d}));

  HbaAdapter wide("SER", 0x12345);
  EXPECT_EQ(wide.m_PciBusNum, 0x2345);
  EXPECT_EQ(wide.m_Name, "SER");
  EXPECT_EQ(wide.GetAdapterType(), 0u);

  CSubFeatureList group;
  group.InitSubList("all");
  CSubFeatureList copy = group;
  copy.InitSubList("x");
  EXPECT_EQ(group.Texts().size(), 1u);
  EXPECT_EQ(copy.Texts().size(), 2u);
}

}  // namespace
