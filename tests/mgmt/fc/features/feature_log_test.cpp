/* The feature log's file and line forms, and the text conversions. */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fc/inventory/conversions.h"
#include "fc/features/feature_log.h"
#include "sandbox.h"

namespace {

// A file that cannot be opened also reads as an empty string, so a check for emptiness proves
// something only once the file is known to exist.
std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr char kLog[] = "/tmp/feature_test.log";

TEST(FeatureLog, StartsAnExistingFileAfreshOwnerOnlyWithItsLineForms) {
  sim::sandbox::WriteFile(kLog, "an older run\n");
  // The mode is opened wide first, so the 0600 expected below has to be set on the existing file;
  // a creation mode alone would not change it.
  ASSERT_EQ(::chmod(kLog, 0666), 0);
  {
    HBAFeatureLogFile log(kLog);
    ASSERT_TRUE(log.isLogValid());
    struct stat st {};
    // This stat also proves that the file still exists, which the emptiness check after it depends
    // on.
    ASSERT_EQ(::stat(kLog, &st), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so none of
    // those special bits may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Contents(kLog), "") << "emptied at once";
    log.comment("abc");
    log.entry("line");
    log.writerTerminator();
    // The log object is still open here, so text left in a buffer would be missing. The closing
    // row of stars follows the comment's text directly, with no line break between them.
    EXPECT_EQ(Contents(kLog), std::string(53, '*') + "\n*abc" + std::string(53, '*') + "\nline\n")
        << "each call is flushed";
  }
  // Opening the same path again empties it once more, which is why the header can be expected at
  // offset 0.
  HBAFeatureLogFile log{std::string(kLog)};
  log.writeHeader("HBA Feature Management");
  const std::string text = Contents(kLog);
  const std::string rule(51, '~');
  ASSERT_EQ(text.rfind(rule + "\n HBA Feature Management \n Run date: ", 0), 0u) << text;
  // The 10 is the length of "Run date: ", so date is the offset of the first character of the date
  // itself.
  const std::size_t date = text.find("Run date: ") + 10;
  // A ctime text has 24 characters and then its line break. Skipping 24 leaves that break, the
  // empty line and the closing rule.
  EXPECT_EQ(text.substr(date + 24), "\n\n" + rule + "\n") << "the ctime text, its line break, an empty line";
  EXPECT_EQ(HBAFeatureLogFile::todayDate().size(), 25u);
  ::unlink(kLog);
}

// Each path here must be refused by the constructor, which reports it through isLogValid.
TEST(FeatureLog, ALinkAFileOfTwoNamesOrAMissingDirectoryLeaveItInvalid) {
  sim::sandbox::WriteFile("/tmp/elsewhere", "kept\n");
  ASSERT_EQ(::symlink("/tmp/elsewhere", "/tmp/linked.log"), 0);
  EXPECT_FALSE(HBAFeatureLogFile("/tmp/linked.log").isLogValid());
  ASSERT_EQ(::link("/tmp/elsewhere", "/tmp/second_name.log"), 0);
  EXPECT_FALSE(HBAFeatureLogFile("/tmp/second_name.log").isLogValid());
  // The refusal has to come before the file is emptied: this one was reached through both the
  // symbolic and the hard link and must keep its text.
  EXPECT_EQ(Contents("/tmp/elsewhere"), "kept\n");
  EXPECT_FALSE(HBAFeatureLogFile("/tmp/no/such/dir.log").isLogValid());
  EXPECT_FALSE(HBAFeatureLogFile(static_cast<const char*>(nullptr)).isLogValid());
  for (const char* made : {"/tmp/linked.log", "/tmp/second_name.log", "/tmp/elsewhere"}) ::unlink(made);
}

TEST(Convert, TextsOfBytesNamesAndMacs) {
  EXPECT_EQ(Convert::toString(uint8_t{0}), "0");
  EXPECT_EQ(Convert::toString(uint8_t{26}), "1a");
  const uint8_t mac[6] = {0x00, 0x00, 0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(Convert::toString(mac, 6), "000012345678");
  const uint8_t text[7] = {'A', 'B', 'C', 0, 'D', 'E', 0};
  // The text ends at the first NUL, at index 3, so the D and E after it are dropped although the
  // length of 6 covers them. The MAC bytes above, which start with 0, come out as hex digits
  // instead.
  EXPECT_EQ(Convert::toString(text, 6), "ABC");
  EXPECT_EQ(Convert::toString(nullptr, 6), "");
  const HBA_NAME name{{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}};
  EXPECT_EQ(Convert::toString(&name), "12:34:56:78:9a:bc:de:f0");
  EXPECT_EQ(Convert::toString(static_cast<const HBA_NAME*>(nullptr)), "");
  const uint8_t m[6] = {0x00, 0x0a, 0xf7, 0x12, 0x34, 0xff};
  EXPECT_EQ(Convert::MACtoString(m), "00-0a-f7-12-34-ff");
  EXPECT_TRUE(Convert::isValidMACAddress(m));
  const uint8_t zero[6] = {};
  EXPECT_FALSE(Convert::isValidMACAddress(zero));
  // Numbers get no leading zeros, so 0x00AB gives two digits, whereas the bytes of a MAC are
  // padded to two digits each.
  EXPECT_EQ(ConvertHexToString(0x00AB, std::hex), "ab");
  EXPECT_EQ(ConvertHexToString(65535, std::dec), "65535");
}

TEST(Convert, NamesAndNumbersFromText) {
  struct NameCase {
    const char* text;
    HBA_NAME name;
  };
  const NameCase names[] = {
      {"12:34:56:78:9a:bc:de:f0", {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}}},
      {"12-34-56-78-9a-bc-de-f0", {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}}},
      {"10:00", {{0x10, 0, 0, 0, 0, 0, 0, 0}}},
      {"1ff:2", {{0xff, 0x02, 0, 0, 0, 0, 0, 0}}},
      {"", {{0, 0, 0, 0, 0, 0, 0, 0}}},
  };
  // Parts fill the name from the left and the remaining bytes are zero. A part too large for a
  // byte keeps its low eight bits, so 1ff becomes ff.
  for (const NameCase& c : names) {
    const HBA_NAME got = Convert::StringToHbaName(c.text);
    EXPECT_EQ(0, std::memcmp(got.wwn, c.name.wwn, 8)) << c.text;
  }
  struct NumberCase {
    const char* text;
    uint32_t value;
  };
  // Reading stops at the first character that does not fit, so "12ab" gives 12, and a 0x prefix
  // counts only at the start, so "A0x1" gives 0. Values wrap at 32 bits: 4294967297 is 2^32 + 1
  // and gives 1.
  const NumberCase numbers[] = {
      {"0x1F", 31}, {"25", 25}, {"A0x1", 0}, {"12ab", 12}, {"", 0}, {"x", 0}, {"4294967297", 1}, {"0x", 0},
  };
  for (const NumberCase& c : numbers) EXPECT_EQ(Convert::StringToInt32(c.text), c.value) << c.text;
  // The result is random, so only its range can be checked: 100 to 109, both ends included.
  const int near = Convert::GenerateRandomNear(100);
  EXPECT_GE(near, 100);
  EXPECT_LE(near, 109);
}

}  // namespace
