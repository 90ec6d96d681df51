/* The records of the .dmp file and the blocks of the .txt file, written
 * into files of the sandbox and read back byte by byte. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_records.h"
#include "mavrik/status.h"

namespace {

/* What `write` put into a fresh file. */
std::string Written(const std::function<void(FILE*)>& write) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  write(f);
  std::fflush(f);
  std::string out(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(DumpRecords, StringRecordIsTaggedAndPaddedToAWordOfTheFile) {
  const std::string file = Written([](FILE* f) {
    std::fwrite(kDmpFileHeader, 1, sizeof kDmpFileHeader, f);
    EXPECT_EQ(Dump_WriteStringToDmpFile(f, "abc", kSidHbaInformation, "HBA Information", "Adapter Model"),
              RM_STATUS_OK);
  });
  const std::string legend = "HBA Information: Adapter Model";
  ASSERT_EQ(legend.size(), 30u);
  const std::string expected = Bytes({0x80, 0, 0, 0, 0x83, 0x91}) + legend + Bytes({0, 0x91, 4, 0, 0}) +
                               std::string("abc", 4) + Bytes({0, 0, 0});
  EXPECT_EQ(file.size(), 48u);
  EXPECT_EQ(file, expected);

  // An empty text: the NUL alone, length 1.
  const std::string empty = Written([](FILE* f) { Dump_WriteStringToDmpFile(f, "", 0x92, "Driver Parameters: Table", ""); });
  const size_t at = 2 + std::strlen("Driver Parameters: Table: ") + 2;  // marker, sid; NUL, sid
  EXPECT_EQ(empty.substr(at, 4), Bytes({1, 0, 0, 0}));
  EXPECT_EQ(empty.size() % 4, 0u);
}

TEST(DumpRecords, DataRecordsHoldTheLengthTheirHeaderStates) {
  const uint32_t words[3] = {0x11223344, 0x55667788, 0x99AABBCC};
  const std::string data(reinterpret_cast<const char*>(words), sizeof words);
  struct Case {
    const char* what;
    std::function<uint32_t(FILE*)> write;
    std::string head;
    size_t dataLength;
  };
  const std::string legend = "SLI Interface Structures: SLIM";
  const std::string rings = "SLI Interface Structures: Cmd/Rsp Rings";
  const std::vector<Case> cases = {
      {"host block of 10 bytes",
       [&](FILE* f) { return Dump_WriteHostBlockToDmpFile(f, words, 10, kSidSlim, "SLI Interface Structures", "SLIM", 0); },
       Bytes({0x83, 0x05}) + legend + Bytes({0, 0x05, 10, 0, 0}), 10},
      {"host structure",
       [&](FILE* f) {
         return Dump_WriteHostStructToDmpFile(f, words, 12, 0x120, 0x10003, kSidRings, "SLI Interface Structures",
                                              "Cmd/Rsp Rings", 1);
       },
       Bytes({0x83, 0xA9}) + rings + Bytes({0, 0xA9, 0x20, 3, 0}), 12},
      {"port block of 7 bytes",
       [&](FILE* f) { return Dump_WritePortBlockToDmpFile(f, words, 7, 0x43000007, 0x01020304, 0); },
       Bytes({0x43, 7, 0, 0, 4, 3, 2, 1}), 7},
      {"port structure",
       [&](FILE* f) { return Dump_WritePortStructToDmpFile(f, words, 12, 0x63040003, 0xA0B0C0D0, 0); },
       Bytes({0x63, 4, 3, 0, 0xD0, 0xC0, 0xB0, 0xA0}), 12},
      {"raw buffer of 5 bytes", [&](FILE* f) { return Dump_WriteBufferToDmpFile(f, words, 5, 0); }, "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t st = 99;
    const std::string file = Written([&](FILE* f) { st = c.write(f); });
    EXPECT_EQ(st, RM_STATUS_OK);
    EXPECT_EQ(file, c.head + data.substr(0, c.dataLength));
  }
}

TEST(DumpRecords, NullStreamsAndBuffersAreRefused) {
  const uint32_t w = 0;
  EXPECT_EQ(Dump_WriteStringToTxtFile(nullptr, "t", "s", "i"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WriteStringToTxtFileNoLegend(nullptr, "t"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WritePureStringToTxtFileNoLegend(nullptr, "t"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_DumpBufferToTxtFile_Word(nullptr, &w, 1, "s", "i"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_DumpBufferToTxtFile_Byte_Ascii(nullptr, nullptr, 0, "s", "i"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WriteStringToDmpFile(nullptr, "t", 0x91, "s", "i"), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WriteBufferToDmpFile(nullptr, &w, 4, 0), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WriteHostBlockToDmpFile(nullptr, &w, 4, 5, "s", "i", 0), RM_STATUS_OK);
  EXPECT_EQ(Dump_WriteHostStructToDmpFile(nullptr, &w, 4, 4, 1, 0xA9, "s", "i", 0), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WritePortBlockToDmpFile(nullptr, &w, 4, 0, 0, 0), RM_STATUS_ERROR_DUMP_NO_STREAM);
  EXPECT_EQ(Dump_WritePortStructToDmpFile(nullptr, &w, 4, 0, 0, 0), RM_STATUS_ERROR_DUMP_NO_STREAM);
  const std::string file = Written([](FILE* f) {
    EXPECT_EQ(Dump_WriteHostBlockToDmpFile(f, nullptr, 8, 5, "s", "i", 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(Dump_WriteStringToTxtFile(f, nullptr, "s", "i"), RM_STATUS_ERROR_INVALID_ARGUMENT);
  });
  EXPECT_EQ(file, "");
}

TEST(DumpRecords, TextBlocks) {
  EXPECT_EQ(Written([](FILE* f) { Dump_WriteStringToTxtFile(f, "LPe", "HBA Information", "Adapter Model"); }),
            "HBA Information: Adapter Model\n LPe\n\n");
  EXPECT_EQ(Written([](FILE* f) { Dump_WriteStringToTxtFile(f, "x", "Driver Parameters: Table", ""); }),
            "Driver Parameters: Table: \n x\n\n");
  EXPECT_EQ(Written([](FILE* f) { Dump_WriteStringToTxtFileNoLegend(f, "a b"); }), " a b");
  EXPECT_EQ(Written([](FILE* f) { Dump_WritePureStringToTxtFileNoLegend(f, "a\n"); }), "a\n");

  const uint32_t words[5] = {1, 0xDEADBEEF, 3, 4, 0xA};
  EXPECT_EQ(Written([&](FILE* f) { Dump_DumpBufferToTxtFile_Word(f, words, 5, "S", "I"); }),
            "S: I\n\n0000: 00000001 deadbeef 00000003 00000004\n0010: 0000000a\n\n");
}

TEST(DumpRecords, ByteDumpKeepsItsCharacterColumnInPlace) {
  uint8_t bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>('A' + i);
  bytes[1] = 0x20;
  bytes[2] = 0x7F;
  bytes[3] = 0x00;
  bytes[16] = '~';
  const std::string text = Written([&](FILE* f) { Dump_DumpBufferToTxtFile_Byte_Ascii(f, bytes, 20, "S", "I"); });
  std::string first = "\n0000:";
  for (int i = 0; i < 16; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
    first += hex;
  }
  first += " A...EFGHIJKLMNOP";
  const std::string second = "\n0010: 7e 52 53 54 " + std::string(36, ' ') + "~RST";
  EXPECT_EQ(text, "S: I\n" + first + second + "\n\n");
}

TEST(DumpRecords, TemperatureDumpsWriteNoDmpRecord) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const int before = gDumpType.load();
  gDumpType = kDumpTemperatureEvent;
  EXPECT_FALSE(DumpDmpWanted(f));
  gDumpType = kDumpUserInitiated;
  EXPECT_TRUE(DumpDmpWanted(f));
  EXPECT_FALSE(DumpDmpWanted(nullptr));
  gDumpType = before;
  std::fclose(f);
}

}  // namespace
