/* One name per status code: every row of the status table has exactly one
 * name in the catalogue and every name its row; C front ends see the same
 * names with the same values. */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/status_table.h"
#include "mavrik/status.h"
#include "status_names_from_c.h"

namespace {

/* A catalogue entry; `message` is null for a code without a row. */
struct Named {
  const char* name;
  uint32_t code;
  const char* message;
};

const Named kCatalogue[] = {
#define RM_STATUS_ROW(name, code, message) {#name, name, message},
#define RM_STATUS_NO_ROW(name, code) {#name, name, nullptr},
#include "mavrik/status_codes.def"
};

/* The codes outside the table, by name. */
const std::map<std::string, uint32_t> kRawCodes = {
    {"RM_STATUS_FAILED", RM_STATUS_FAILED},
    {"RM_STATUS_ERROR_MAILBOX_COMMAND", RM_STATUS_ERROR_MAILBOX_COMMAND},
    {"RM_STATUS_ERROR_CTLREG_READ", RM_STATUS_ERROR_CTLREG_READ},
    {"RM_STATUS_ERROR_CTLREG_WRITE", RM_STATUS_ERROR_CTLREG_WRITE},
    {"RM_STATUS_ERROR_MEMORY_READ", RM_STATUS_ERROR_MEMORY_READ},
    {"RM_STATUS_ERROR_POST", RM_STATUS_ERROR_POST},
};

/* The table's row of `code` (the end row not counted), or null. */
const RM_STATUS_ROW* RowOf(uint32_t code) {
  for (size_t i = 0; i + 1 < kStatusRowCount; ++i)
    if (RM_Status_Str[i].code == code) return &RM_Status_Str[i];
  return nullptr;
}

TEST(StatusNames, EveryRowHasExactlyOneNameAndEveryNameItsRow) {
  std::map<uint32_t, std::vector<std::string>> names;
  std::set<std::string> seen;
  for (const Named& n : kCatalogue) {
    names[n.code].push_back(n.name);
    EXPECT_TRUE(seen.insert(n.name).second) << n.name << " twice";
  }
  for (size_t i = 0; i + 1 < kStatusRowCount; ++i) {
    const RM_STATUS_ROW& row = RM_Status_Str[i];
    SCOPED_TRACE(row.code);
    EXPECT_EQ(names[row.code].size(), 1u) << "a row needs exactly one name";
  }
  EXPECT_EQ(names.count(kStatusEndMarker), 0u) << "the end row is never answered";
  for (const Named& n : kCatalogue) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(names[n.code].size(), 1u) << "one code, two names";
    const RM_STATUS_ROW* row = RowOf(n.code);
    if (n.message == nullptr) {
      EXPECT_EQ(row, nullptr) << "a code without a message has a row";
      continue;
    }
    ASSERT_NE(row, nullptr) << "a name without its row";
    EXPECT_STREQ(row->text, n.message);
  }
}

/* The names given with their codes where the library's messages name
 * them, and the codes callers test for. */
TEST(StatusNames, NamesStandForTheirCodes) {
  const struct {
    uint32_t name;
    uint32_t code;
  } cases[] = {
      {RM_STATUS_OK, 0},
      {RM_STATUS_ERROR, 1},
      {RM_STATUS_ERROR_INVALID_ARGUMENT, 4},
      {RM_STATUS_ERROR_MORE_DATA, 7},
      {RM_STATUS_ERROR_ADAPTER_BUSY, 64},
      {RM_STATUS_ERROR_NOT_SUPERUSER, 65},
      {RM_STATUS_ERROR_WWN_NOT_SUPPORTED, 89},
      {RM_STATUS_ERROR_WWN_DUPLICATE, 91},
      {RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL, 92},
      {RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS, 97},
      {RM_STATUS_ERROR_ILLEGAL_MAC, 106},
      {RM_STATUS_ERROR_INT_REBOOT_REQ, 169},
      {RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS, 189},
      {RM_STATUS_ERROR_INCOMP_IMAGE, 194},
      {RM_STATUS_ERROR_LONG_FWIMAGE, 196},
      {RM_STATUS_ERROR_SHORT_FWIMAGE, 197},
      {RM_STATUS_ERROR_READING_RESOURCE, 199},
      {RM_STATUS_ERROR_REBOOT_REQUIRED, 247},
      {RM_STATUS_CIM_OK, 400},
      {RM_STATUS_FAILED, 0xFFFFFFFF},
      {RM_STATUS_ERROR_MAILBOX_COMMAND, 0xFFFF0000},
      {RM_STATUS_ERROR_POST, 0xFFF40000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, c.code);
}

TEST(StatusNames, CodesWithoutARowAreUnknownToTheLookup) {
  std::set<uint32_t> codes;
  for (const Named& n : kCatalogue)
    if (n.message == nullptr) codes.insert(n.code);
  for (const auto& [name, code] : kRawCodes) {
    EXPECT_EQ(RowOf(code), nullptr) << name;
    EXPECT_TRUE(codes.insert(code).second) << name << " shares a code";
  }
  EXPECT_EQ(RM_STATUS_ERROR_POST & 0xFFFFu, 0u) << "the self-test code goes in the low 16 bits";
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    char text[8] = "x";
    EXPECT_EQ(RM_StatusString(code, text, sizeof text), RM_STATUS_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(text[0], '\0');
  }
}

TEST(StatusNames, CSeesTheSameNamesWithTheSameValues) {
  std::map<std::string, uint32_t> expected = kRawCodes;
  for (const Named& n : kCatalogue) expected[n.name] = n.code;
  std::map<std::string, uint32_t> fromC;
  for (size_t i = 0; i < kStatusNamesFromCCount; ++i)
    fromC[kStatusNamesFromC[i].name] = kStatusNamesFromC[i].code;
  EXPECT_EQ(fromC, expected);
}

}  // namespace
