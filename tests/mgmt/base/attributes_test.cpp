#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/attributes.h"

namespace {

/* A caller's list buffer with the builder's count and used length. */
struct ListBuilder {
  explicit ListBuilder(size_t size) : buffer(size, 0xEE) { std::memset(buffer.data(), 0, 4); }
  uint8_t* start() { return buffer.data() + 4; }
  uint16_t limit() const { return static_cast<uint16_t>(buffer.size()); }
  void Close() { std::memcpy(buffer.data(), &count, sizeof count); }

  std::vector<uint8_t> buffer;
  uint32_t count = 0;
  uint16_t used = 4;
};

uint16_t U16At(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

TEST(AttributeList, StringsArePaddedToAMultipleOfFour) {
  struct Case {
    const char* text;
    uint16_t length_field;
  } cases[] = {{"", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ListBuilder list(64);
    uint8_t* next = appendStringAttribute(&list.count, list.start(), 513, c.text, &list.used, list.limit());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next - list.start(), 4 + c.length_field);
    EXPECT_EQ(list.used, 4 + 4 + c.length_field);
    EXPECT_EQ(U16At(list.start()), 513);
    EXPECT_EQ(U16At(list.start() + 2), c.length_field);
    const std::string value(reinterpret_cast<char*>(list.start() + 4), c.length_field);
    EXPECT_EQ(value, std::string(c.text) + std::string(c.length_field - std::strlen(c.text), '\0'));
  }
}

TEST(AttributeList, RecordThatDoesNotFitChangesNothing) {
  ListBuilder list(16);
  uint8_t* p = appendInt32Attribute(&list.count, list.start(), 774, 7, &list.used, 12);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(list.used, 12);
  const std::vector<uint8_t> before = list.buffer;
  EXPECT_EQ(appendInt32Attribute(&list.count, p, 775, 8, &list.used, 12), nullptr);
  EXPECT_EQ(appendInt16Attribute(&list.count, p, 775, 8, &list.used, 12), nullptr);
  EXPECT_EQ(list.count, 1u);
  EXPECT_EQ(list.used, 12);
  EXPECT_EQ(list.buffer, before);
}

TEST(AttributeList, LongStringIsRefusedInsteadOfWrapping) {
  // 65532 characters pad to 65536, which a 16-bit length cannot hold.
  const std::string text(65532, 'a');
  ListBuilder list(16);
  EXPECT_EQ(appendStringAttribute(&list.count, list.start(), 513, text.c_str(), &list.used, 0xFFFF), nullptr);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.used, 4);
  EXPECT_EQ(list.buffer[4], 0xEE);  // nothing written past the small buffer

  // The longest string that fits a full-size list is still taken.
  std::vector<uint8_t> big(0xFFFF);
  const std::string fits(0xFFFF - 4 - 4 - 4, 'b');
  uint32_t count = 0;
  uint16_t used = 4;
  ASSERT_NE(appendStringAttribute(&count, big.data() + 4, 513, fits.c_str(), &used, 0xFFFF), nullptr);
  EXPECT_LE(used, 0xFFFF);
}

TEST(AttributeList, ReadersFindUnalignedRecordsAndTheFirstOfAnId) {
  ListBuilder list(128);
  uint8_t* p = list.start();
  p = appendStringAttribute(&list.count, p, 513, "ab", &list.used, list.limit());
  p = appendInt16Attribute(&list.count, p, 600, 0x1234, &list.used, list.limit());
  ASSERT_EQ((p - list.buffer.data()) % 4, 2);
  const uint8_t bytes[3] = {1, 2, 3};
  p = appendBinaryCharAttribute(&list.count, p, 601, bytes, 3, &list.used, list.limit());
  p = appendInt64Attribute(&list.count, p, 602, 0x1122334455667788ull, &list.used, list.limit());
  p = appendInt32Attribute(&list.count, p, 600, 99, &list.used, list.limit());
  ASSERT_NE(p, nullptr);
  list.Close();
  EXPECT_EQ(list.count, 5u);
  EXPECT_EQ(list.used, 4 + 8 + 6 + 7 + 12 + 8);

  uint16_t length = 0;
  uint32_t status = 77;
  const auto* v16 = static_cast<const uint8_t*>(RM_GetAttributeValue(list.buffer.data(), 600, &length, &status));
  ASSERT_NE(v16, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(U16At(v16), 0x1234);

  const auto* v64 = static_cast<const uint8_t*>(RM_GetAttributeValue(list.buffer.data(), 602, &length, &status));
  ASSERT_NE(v64, nullptr);
  uint32_t words[2];
  std::memcpy(words, v64, 8);
  EXPECT_EQ(words[0], 0x55667788u);
  EXPECT_EQ(words[1], 0x11223344u);

  EXPECT_EQ(RM_GetAttributeValue(list.buffer.data(), 999, &length, &status), nullptr);
  EXPECT_EQ(status, 4u);
  EXPECT_EQ(RM_GetAttributeValue(list.buffer.data(), 999, &length, nullptr), nullptr);
  EXPECT_EQ(RM_GetAttributeValue(nullptr, 600, &length, &status), nullptr);
  EXPECT_EQ(RM_GetAttributeValue(list.buffer.data(), 600, nullptr, &status), nullptr);

  // Walking gives every record in order.
  const uint8_t* record = list.buffer.data() + 4;
  std::vector<uint16_t> ids;
  for (uint32_t i = 0; i < list.count; ++i) {
    uint16_t id, len;
    uint8_t* value;
    record = getNextAttr(record, &id, &value, &len);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<uint16_t>{513, 600, 601, 602, 600}));
  EXPECT_EQ(record, p);
}

}  // namespace
