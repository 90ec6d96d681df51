/* The link-code table and its two converters. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fc/ports/link_speed.h"
#include "mavrik/status.h"

namespace {

// The code is not the speed itself: 10 gives 16, 16 gives 17 and 32 gives 20. A bare number, a
// full text in either case and the two auto texts all convert.
TEST(LinkSpeed, TextsConvertToTheirLinkCodes) {
  const struct {
    const char* text;
    uint32_t status;
    uint16_t code;
  } cases[] = {
      {"8", RM_STATUS_OK, 8},                        // becomes "8 GBIT/SEC"
      {"10 Gbit/sec", RM_STATUS_OK, 16},
      {"16 gbit/sec", RM_STATUS_OK, 17},
      {"32", RM_STATUS_OK, 20},
      {"auto", RM_STATUS_OK, kLinkCodeAuto},
      {"Auto Detect", RM_STATUS_OK, kLinkCodeAuto},
      {"3", RM_STATUS_ERROR_INVALID_ARGUMENT, 0x5555},
      {"16 Gbit", RM_STATUS_ERROR_INVALID_ARGUMENT, 0x5555},  // has GBIT, no row is its prefix
      {"LAST CODE MARKER", RM_STATUS_ERROR_INVALID_ARGUMENT, 0x5555},
      {"", RM_STATUS_ERROR_INVALID_ARGUMENT, 0x5555},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The odd starting value shows that a refused text leaves the caller's code unwritten.
    uint16_t code = 0x5555;
    EXPECT_EQ(strSpeedValToInitLinkCode(&code, c.text, static_cast<uint32_t>(std::strlen(c.text))), c.status);
    EXPECT_EQ(code, c.code);
  }
  uint16_t code = 0;
  EXPECT_EQ(strSpeedValToInitLinkCode(&code, "8 Gbit/sec and more", 1), RM_STATUS_OK) << "only `length` is read";
  EXPECT_EQ(code, 8);
}

TEST(LinkSpeed, LongTextsWithoutGbitMatchNoRow) {
  /* 256 bytes without a NUL: at most 255 are taken, and the suffix does not
   * fit after them. */
  for (size_t length : {246u, 247u, 255u, 256u}) {
    SCOPED_TRACE(length);
    // Without GBIT in the text the nine characters of " GBIT/SEC" are to follow it. 246 + 9 = 255
    // just fits the limit, while 247 + 9 = 256 is the first length that does not.
    std::string text(length, '8');
    uint16_t code = 0x5555;
    EXPECT_EQ(strSpeedValToInitLinkCode(&code, text.data(), static_cast<uint32_t>(text.size())),
              RM_STATUS_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(code, 0x5555);
  }
}

TEST(LinkSpeed, CodesConvertToTheirTextsCutAtTheCallersSize) {
  char text[32];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(initLinkCodeToSpeedValString(17, text, sizeof text), RM_STATUS_OK);
  EXPECT_STREQ(text, "16 Gbit/sec");
  // A size of 3 holds two characters and the NUL, so "10 Gbit/sec" is cut to "10", and the cut
  // still counts as success.
  EXPECT_EQ(initLinkCodeToSpeedValString(16, text, 3), RM_STATUS_OK);
  EXPECT_STREQ(text, "10");
  // 32 is the code of the table's last row, yet it is refused like the codes without a row.
  for (uint32_t code : {32u, 3u, 0u, 0xFFFFu}) {
    std::strcpy(text, "kept");
    EXPECT_EQ(initLinkCodeToSpeedValString(code, text, sizeof text), RM_STATUS_ERROR_INVALID_ARGUMENT) << code;
    EXPECT_STREQ(text, "kept");
  }
  ASSERT_EQ(LinkCodeTable().size(), 8u);
  EXPECT_EQ(LinkCodeTable().back().code, 32u);
}

}  // namespace
