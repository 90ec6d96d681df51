/* Virtual-machine information: nothing is run, each step is logged; the
 * record list and the WWN text converters. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "api/vm_information.h"
#include "base/log.h"
#include "mavrik/entry_points.h"
#include "mavrik/log.h"
#include "mavrik/status.h"

namespace {

// Checks the virtual-machine entry points and the steps beneath them by their status codes and by
// what they log, then the record list and the two WWN text converters. The fixture points the
// library's global LogFp at a temporary file for the length of a test, and Log() reads that file
// back. The entry points cannot be judged by their results, since they end in an error status, so
// the log lines show which steps were reached. The converter tests need no log and do without the
// fixture.
class VMInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LogFp;
    LogFp = file_ = std::tmpfile();
  }
  void TearDown() override {
    // The library gets its own stream back before the file is closed, so LogFp does not point to a
    // closed stream.
    LogFp = saved_;
    std::fclose(file_);
  }
  // Returns everything logged since SetUp, not just what is new. Reading ends at the end of the
  // file, so later log lines are appended and the function can be called again.
  std::string Log() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }
  static size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
  std::FILE* file_ = nullptr;
  std::FILE* saved_ = nullptr;
};

TEST_F(VMInformation, EntryPointsRunNothingAndSayNotAvailable) {
  // A null record is refused before any step runs, with MORE_DATA and not with NOT_SUPPORTED.
  EXPECT_EQ(LRM_VMGetHostInfo(nullptr), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(Log(), "") << "no record: nothing logged";

  RM_VM_HOST_INFO host;
  // A known fill shows that the failing call leaves the caller's record as it was.
  std::memset(&host, 0x5A, sizeof host);
  EXPECT_EQ(LRM_VMGetHostInfo(&host), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(host.hostName[0], 0x5A) << "the record is not touched";
  EXPECT_NE(Log().find("GetVMSystemInfo() - popen(hostname) invocation attempted."), std::string::npos);

  RM_VM_INFO info;
  // Log() returns the earlier lines too, so the three lines of the next call are counted as a
  // difference.
  const size_t before = Lines(Log());
  EXPECT_EQ(LRM_GetVMInfo("vm-one", &info), RM_STATUS_ERROR_VM_ID_NOT_FOUND);
  const std::string text = Log();
  EXPECT_EQ(Lines(text) - before, 3u) << text;
  EXPECT_NE(text.find("CreateDataFile() - system(summary of virtual machine \"vm-one\""), std::string::npos);
  EXPECT_NE(text.find("DeleteDataFile() - system() invocation attempted."), std::string::npos);

  RM_VM_LIST list = {};
  EXPECT_EQ(LRM_ListVM(&list), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(list.count, 0u);
  char name[256] = {};
  EXPECT_EQ(LRM_GetVMFromVPort("1000000000000001", name), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(LRM_GetVPortFromVM("vm-one", &list), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_NE(Log().find("BuildVMInfoList() - popen() invocation attempted."), std::string::npos);
}

TEST_F(VMInformation, StepsRefuseUnknownKindsAndKeys) {
  char value[256] = "old";
  // Key 8 is known but its value is not available; key 9 is not known at all, hence the different
  // codes. The old text is cleared so that a caller does not take it for an answer.
  EXPECT_EQ(GetVMSystemInfo("vm", value, 8), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(GetVMSystemInfo("vm", value, 9), RM_STATUS_ERROR_VM_SERVER_DATA);
  EXPECT_EQ(CreateDataFile(2, "vm"), RM_STATUS_ERROR_VM_SERVER_DATA);
}

// snprintf cuts a long text and terminates it, and the record starts as zeros, so the bytes after
// each text are defined.
VMDataRecord Record(const std::string& a, const std::string& b, const std::string& c) {
  VMDataRecord r = {};
  std::snprintf(r.text[0], sizeof r.text[0], "%s", a.c_str());
  std::snprintf(r.text[1], sizeof r.text[1], "%s", b.c_str());
  std::snprintf(r.text[2], sizeof r.text[2], "%s", c.c_str());
  return r;
}

TEST_F(VMInformation, RecordList) {
  VMRecordList list;
  InitList(&list);
  VMDataRecord out;
  // Index 0 is already out of range in an empty list.
  EXPECT_EQ(GetVMDataFromIndex(&list, &out, 0), RM_STATUS_ERROR_VM_SERVER_DATA);
  // An empty list gives "not found"; once it has records, the same call below gives NOT_SUPPORTED.
  EXPECT_EQ(GetVMFromVPList(&list), RM_STATUS_ERROR_VPORT_WWPN_NOT_FOUND);

  // A record whose third text is empty is refused, and neither count nor head may change.
  VMDataRecord noPath = Record("7", "name", "");
  EXPECT_EQ(AddNode(&list, &noPath), RM_STATUS_ERROR_VM_SERVER_DATA);
  EXPECT_EQ(list.count, 0u);
  EXPECT_FALSE(list.head) << "the list is unchanged";

  const VMDataRecord first = Record("7", "seven", "/vmfs/volumes/ds/seven.vmx");
  const VMDataRecord second = Record("8", "eight", "/vmfs/volumes/ds/eight.vmx");
  ASSERT_EQ(AddNode(&list, &first), RM_STATUS_OK);
  ASSERT_EQ(AddNode(&list, &second), RM_STATUS_OK);
  EXPECT_EQ(list.count, 2u);
  // Indexes start at 0 in the order of adding: 1 is "eight", and 2, equal to the count, is
  // refused.
  EXPECT_EQ(GetVMDataFromIndex(&list, &out, 1), RM_STATUS_OK);
  EXPECT_STREQ(out.text[1], "eight");
  EXPECT_EQ(GetVMDataFromIndex(&list, &out, 2), RM_STATUS_ERROR_VM_SERVER_DATA);
  EXPECT_EQ(GetVMFromVPList(&list), RM_STATUS_ERROR_NOT_SUPPORTED);

  // Afterwards head shows that the list is empty; count does not.
  DestroyList(&list);
  EXPECT_FALSE(list.head);
  EXPECT_EQ(list.count, 2u) << "the count is left as it was";
}

TEST_F(VMInformation, FullTextsStayTerminatedInTheirFields) {
  VMDataRecord full;
  std::memset(&full, 'x', sizeof full);  // 256 characters, no terminator
  VMRecordList list;
  InitList(&list);
  ASSERT_EQ(AddNode(&list, &full), RM_STATUS_OK);
  VMDataRecord out;
  // Filled with 'y' so that a zero in the last byte must have been written by the list code and
  // cannot be left over.
  std::memset(&out, 'y', sizeof out);
  ASSERT_EQ(GetVMDataFromIndex(&list, &out, 0), RM_STATUS_OK);
  for (const auto& text : out.text) {
    EXPECT_EQ(text[RM_VM_TEXT_SIZE - 1], '\0');
    // Of the 256 characters put in, the last gives way to the terminator, leaving 255.
    EXPECT_EQ(std::strlen(text), RM_VM_TEXT_SIZE - 1u);
  }
  DestroyList(&list);
}

// Each pair of digits gives one byte, in the order written and in either case: "10" becomes 0x10
// in the first byte. 15 or 17 digits, a letter beyond F, an empty text and null are refused.
TEST(WwnText, SixteenHexDigits) {
  uint8_t wwn[8] = {};
  EXPECT_EQ(str2vwwn(wwn, "1000001122AABBCC"), RM_STATUS_OK);
  const uint8_t expected[8] = {0x10, 0x00, 0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
  EXPECT_EQ(std::memcmp(wwn, expected, 8), 0);
  EXPECT_EQ(str2vwwn(wwn, "1000001122aabbcc"), RM_STATUS_OK);
  // The cast gives the null the same type as the other entries; a bare nullptr would keep the
  // list's type from being deduced.
  for (const char* bad : {"1000001122AABBC", "1000001122AABBCCD", "1000001122AABBCG", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(str2vwwn(wwn, bad), RM_STATUS_ERROR) << (bad ? bad : "null");
}

TEST(WwnText, NumbersInAnyBase) {
  const uint8_t twenty[8] = {0, 0, 0, 0, 0, 0, 0, 0x20};
  // The prefix selects the base: hexadecimal 0x20, decimal 32 and octal 040 (4 * 8) are the same
  // number, stored with its lowest byte last.
  for (const char* text : {"0x20", "32", "040"}) {
    // The first byte starts as 0xFF, so the leading zeros must be written too.
    uint8_t wwn[8] = {0xFF};
    EXPECT_EQ(longStr2HexWwn(wwn, text), RM_STATUS_OK) << text;
    EXPECT_EQ(std::memcmp(wwn, twenty, 8), 0) << text;
  }
  uint8_t wwn[8];
  EXPECT_EQ(longStr2HexWwn(wwn, "xyz"), RM_STATUS_ERROR_WWN_FORMATTING);
  // A number of more than 64 bits is still a success and gives the largest value, unlike text
  // without a number.
  EXPECT_EQ(longStr2HexWwn(wwn, "0x1FFFFFFFFFFFFFFFF"), RM_STATUS_OK);
  const uint8_t ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(wwn, ones, 8), 0) << "an overflow reads as all ones";
}

}  // namespace
