/* The parameter records' copies, the parameter text's value reader and the
 * comment-line test, on their own. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "config/driver_param_text.h"
#include "fc/params/driver_param_records.h"

namespace {

DriverParam Filled(uint8_t byte) {
  DriverParam p;
  std::memset(&p, byte, sizeof p);
  return p;
}

TEST(DriverParamRecords, SwappedTwiceEveryNumberIsBackAndTheTextsStay) {
  DriverParam in = Filled(0);
  std::strcpy(in.name, "lun-queue-depth");
  std::strcpy(in.desc, "Commands queued per LUN");
  in.low = 0x01020304;
  in.high = 0xA0B0C0D0;
  in.def = 30;
  in.cur = 0xFFFF0000;
  in.exp = 0x0105;
  in.dyn = 0x0003;
  DriverParam once = Filled(0), twice = Filled(0);
  EXPECT_EQ(SwapDriverParams(&once, &in, 1), 1u);
  EXPECT_EQ(once.low, 0x04030201u);
  EXPECT_EQ(once.exp, 0x0501u);
  EXPECT_EQ(once.dyn, 0x0300u);
  EXPECT_STREQ(once.name, in.name);
  EXPECT_STREQ(once.desc, in.desc);
  EXPECT_EQ(SwapDriverParams(&twice, &once, 1), 1u);
  EXPECT_EQ(std::memcmp(&twice, &in, sizeof in), 0);
  EXPECT_EQ(SwapDriverParams(nullptr, &in, 1), 0u);
}

/* Texts without a NUL stop at their field and end with one; the bytes
 * behind the NUL keep what the destination held. Each source sits alone
 * on the heap, so a read past it shows under AddressSanitizer. */
TEST(DriverParamRecords, TextsEndWithinTheirFields) {
  auto full = std::make_unique<DriverParam>(Filled('n'));
  std::memset(full->desc, 'd', sizeof full->desc);
  DriverParam out = Filled(0x77);
  CopyDriverParams(&out, full.get(), 1);
  EXPECT_EQ(std::string(out.name), std::string(31, 'n'));
  EXPECT_EQ(std::string(out.desc), std::string(79, 'd'));

  auto shortName = std::make_unique<DriverParamShort>();
  std::memset(shortName.get(), 's', sizeof *shortName);
  out = Filled(0x77);
  ConvertDriverParamsToGeneralFormat(&out, shortName.get(), 1);
  EXPECT_EQ(std::string(out.name), std::string(16, 's')) << "all 16 characters";
  EXPECT_EQ(out.name[17], 0x77) << "left as it was";
  EXPECT_EQ(std::string(out.desc), std::string(79, 's'));

  std::memset(shortName->name, 0, sizeof shortName->name);
  std::memcpy(shortName->name, "fifteen-charsxx", 15);
  shortName->cur = 42;
  shortName->exp = 5;
  shortName->dyn = 3;
  ConvertDriverParamsToGeneralFormat(&out, shortName.get(), 1);
  EXPECT_STREQ(out.name, "fifteen-charsxx");
  EXPECT_EQ(out.cur, 42u);
  EXPECT_EQ(out.exp, 5u);
  EXPECT_EQ(out.dyn, 3u);
}

TEST(DriverParamText, ValuesReadAsTheCLibraryReadsThem) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  };
  const Case cases[] = {
      {"a=0x1F", 31},       {"a=0X1F", 0},          {"a=12abc", 12},
      {"a= \t7", 7},        {"a=-1", 0xFFFFFFFFu},  {"a=+5", 5},
      {"a=0x", {}},         {"a=", {}},             {"a", {}},
      {"a=0x0x1F", 0},      {"a=99999999999", 0xFFFFFFFFu},
      {"a=0xffffffff", 0xFFFFFFFFu}, {"a=b=3", {}}, {"a=3=b", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(config::ParamValue(c.text), c.value);
  }
  EXPECT_EQ(config::ParamName("Link-Speed=8"), "Link-Speed");
  EXPECT_EQ(config::ParamName("no-value"), "no-value");
}

TEST(DriverParamText, NamesAreFoundWithoutRegardToCase) {
  DriverParam table[3] = {Filled(0), Filled(0), Filled('x')};
  std::strcpy(table[0].name, "topology");
  std::strcpy(table[1].name, "link-speed");
  EXPECT_EQ(config::FindParam(table, 3, "LINK-speed"), 1);
  EXPECT_EQ(config::FindParam(table, 1, "link-speed"), -1) << "only the records read";
  EXPECT_EQ(config::FindParam(table, 3, "link"), -1);
  EXPECT_EQ(config::FindParam(table, 3, std::string(32, 'x')), -1) << "32 characters match nothing";
}

}  // namespace
