/* The COMSTAR statistics converters, byte by byte at the record's offsets. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "mavrik/comstar.h"
#include "mavrik/host.h"

namespace {

constexpr size_t kRecord = 384;
constexpr size_t kReservedFrom = 4, kReservedTo = 8;
constexpr size_t kCountersFrom = 8, kCountersTo = 320;  // 39 counters of 8 bytes
constexpr size_t kValuesFrom = 320;                      // 16 values of 4 bytes

using Bytes = std::array<uint8_t, kRecord>;

Bytes Numbered() {
  Bytes b{};
  for (size_t i = 0; i < kRecord; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

/* `from` through a converter into a record filled with 0xEE. */
template <class Converter>
Bytes Convert(Converter convert, const Bytes& from) {
  RM_COMSTAR_PORT_STATISTICS in{};
  RM_COMSTAR_PORT_STATISTICS out;
  std::memcpy(&in, from.data(), kRecord);
  std::memset(&out, 0xEE, kRecord);
  EXPECT_EQ(convert(&out, &in), &out);
  Bytes b{};
  std::memcpy(b.data(), &out, kRecord);
  return b;
}

/* Each group of `width` bytes in [from, to) reversed. */
void ExpectReversed(const Bytes& got, const Bytes& given, size_t from, size_t to, size_t width) {
  for (size_t group = from; group < to; group += width)
    for (size_t k = 0; k < width; ++k)
      ASSERT_EQ(got[group + k], given[group + width - 1 - k]) << "byte " << group + k;
}

void ExpectReservedUntouched(const Bytes& got) {
  for (size_t i = kReservedFrom; i < kReservedTo; ++i) EXPECT_EQ(got[i], 0xEE) << "reserved byte " << i;
}

class ComstarRecord : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gHostEndian; }
  void TearDown() override { gHostEndian = saved_; }
  uint32_t saved_ = 0;
};

TEST_F(ComstarRecord, CallerCopyReversesEveryFieldOnALittleEndianHost) {
  gHostEndian = 0;
  const Bytes given = Numbered();
  const Bytes got = Convert(CRM_XfrRMComstarPortStatistics, given);
  ExpectReversed(got, given, 0, 4, 4);
  ExpectReservedUntouched(got);
  ExpectReversed(got, given, kCountersFrom, kCountersTo, 8);
  ExpectReversed(got, given, kValuesFrom, kRecord, 4);
}

TEST_F(ComstarRecord, CallerCopyOnABigEndianHostIsTheRecordAsGiven) {
  gHostEndian = 1;
  const Bytes given = Numbered();
  EXPECT_EQ(Convert(CRM_XfrRMComstarPortStatistics, given), given);
}

TEST_F(ComstarRecord, DriverCopyCarriesEveryFieldButTheReservedBytes) {
  for (uint32_t endian : {0u, 1u}) {
    gHostEndian = endian;
    const Bytes given = Numbered();
    Bytes got = Convert(CRM_XfrVrkComstarPortStatistics, given);
    ExpectReservedUntouched(got);
    std::memcpy(got.data() + kReservedFrom, given.data() + kReservedFrom, kReservedTo - kReservedFrom);
    EXPECT_EQ(got, given) << "gHostEndian " << endian;
  }
}

TEST_F(ComstarRecord, MissingRecordsAreLeftAlone) {
  RM_COMSTAR_PORT_STATISTICS record{};
  for (uint32_t endian : {0u, 1u}) {
    gHostEndian = endian;
    EXPECT_EQ(CRM_XfrRMComstarPortStatistics(&record, nullptr), &record);
    EXPECT_EQ(CRM_XfrRMComstarPortStatistics(nullptr, &record), nullptr);
    EXPECT_EQ(CRM_XfrVrkComstarPortStatistics(&record, nullptr), &record);
  }
}

}  // namespace
