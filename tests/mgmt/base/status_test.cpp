#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/status_table.h"
#include "mavrik/status.h"

namespace {

std::string Message(uint32_t code, uint32_t* result = nullptr) {
  char buffer[256];
  std::memset(buffer, 'x', sizeof buffer);
  const uint32_t st = RM_StatusString(code, buffer, sizeof buffer);
  if (result != nullptr) *result = st;
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

TEST(StatusTable, EveryRowIsAnsweredWithItsText) {
  ASSERT_EQ(kStatusRowCount, 216u);  // 215 codes and the end row
  EXPECT_EQ(RM_Status_Str[kStatusRowCount - 1].code, kStatusEndMarker);
  EXPECT_STREQ(RM_Status_Str[kStatusRowCount - 1].text, "LAST ERR MARKER");
  std::set<uint32_t> codes;
  for (size_t i = 0; i + 1 < kStatusRowCount; ++i) {
    const RM_STATUS_ROW& row = RM_Status_Str[i];
    SCOPED_TRACE(row.code);
    EXPECT_TRUE(codes.insert(row.code).second) << "duplicate code";
    const size_t len = strnlen(row.text, sizeof row.text);
    ASSERT_LE(len, 220u);
    for (size_t j = len; j < sizeof row.text; ++j) ASSERT_EQ(row.text[j], '\0');
    uint32_t st = 99;
    EXPECT_EQ(Message(row.code, &st), row.text);
    EXPECT_EQ(st, 0u);
  }
}

TEST(StatusTable, MessagesWithSignificantEnds) {
  EXPECT_EQ(Message(0), "OK");
  EXPECT_EQ(Message(400), "OK");
  EXPECT_EQ(Message(107), "Action will exceed maximum allowed by CNA. ");
  EXPECT_EQ(Message(92), "WWN Management: feature NOT AVAILABLE.\n");
  EXPECT_EQ(Message(375), "Lun masking and OAS cannot co-exist on a LUN. ");
  const std::string wwn = Message(5);
  EXPECT_EQ(wwn.size(), 220u);
  EXPECT_EQ(wwn.substr(0, 23), "Invalid WWN detected.\n\n");
  EXPECT_EQ(wwn.substr(wwn.size() - 11), "D, E, or F.");
}

TEST(StatusTable, UnknownCodesGiveInvalidArgumentAndAnEmptyBuffer) {
  for (uint32_t code : {65u, 9999u, 8u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    uint32_t st = 0;
    EXPECT_EQ(Message(code, &st), "");
    EXPECT_EQ(st, 4u);
  }
}

TEST(StatusTable, ShortBufferGetsABoundedCopyWithoutTerminator) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(RM_StatusString(1, buffer, 4), 0u);
  EXPECT_EQ(std::string(buffer, 5), "Errox");

  // A longer buffer is padded with NULs up to its length, no further.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(RM_StatusString(0, buffer, 6), 0u);
  EXPECT_EQ(std::string(buffer, 8), std::string("OK\0\0\0\0xx", 8));
}

TEST(StatusTable, ZeroLengthWritesNothing) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(RM_StatusString(1, buffer, 0), 0u);
  EXPECT_EQ(RM_StatusString(65, buffer, 0), 4u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
  EXPECT_EQ(RM_StatusString(1, nullptr, 16), 4u);
}

}  // namespace
