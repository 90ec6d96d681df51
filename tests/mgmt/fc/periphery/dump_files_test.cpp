/* Transceiver data, the dump-file list and transfer, and the dump code's
 * entry points, on the ports of a started library; the transceiver reader
 * and the dump code are fakes. */
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"
#include "started_library.h"

namespace {

using periphery_test::ScopedNeighbours;
using periphery_test::Write;

constexpr char kDumpDir[] = "/vmfs/volumes/dumps";

uint32_t g_board = 0;
uint32_t ReadLmsdFake(uint32_t board, uint8_t* a0, uint8_t* a2, uint8_t* decoded) {
  g_board = board;
  std::memset(a0, 0xA0, RM_SFF_PAGE_SIZE);
  std::memset(a2, 0xA2, RM_SFF_PAGE_SIZE);
  std::memset(decoded, 0xDD, RM_SFF_DECODED_SIZE);
  return RM_STATUS_OK;
}

HBA_NAME g_first{}, g_second{};
uint32_t g_flag = 99;
uint32_t EptFake(HBA_NAME first, HBA_NAME second, uint32_t flag) {
  g_first = first;
  g_second = second;
  g_flag = flag;
  return RM_STATUS_ERROR_ADAPTER_BUSY;
}

class DumpFiles : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    periphery_test::WipeFiles();
    std::filesystem::remove_all(kDumpDir);
    std::filesystem::create_directories(kDumpDir);
    Write(paths::kMainConfigFile, "");
    ASSERT_EQ(CRM_SetDumpDirectory("dumps"), RM_STATUS_OK);
    Start(api_test::Adapters(2));
  }
  HBA_NAME Port(unsigned n) const { return api_test::NameOf(boards_[n]); }

  /* The names of the dump directory's files in directory order. */
  static std::vector<std::string> DirectoryOrder() {
    std::vector<std::string> names;
    DIR* d = ::opendir(kDumpDir);
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
    return names;
  }
  ScopedNeighbours fakes;
};

TEST_F(DumpFiles, TransceiverRecordNeedsItsWholeSizeBeforeAnythingIsWritten) {
  fakes->read_lmsd = ReadLmsdFake;
  for (const uint32_t size : {947u, 2u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> record(RM_SFF_DATA_SIZE, 0x55);
    uint32_t length = size;
    EXPECT_EQ(CRM_GetSffData(Port(1), record.data(), &length), RM_STATUS_ERROR_INSUFFICIENT_BUFF);
    EXPECT_EQ(length, size);
    EXPECT_EQ(record, std::vector<uint8_t>(RM_SFF_DATA_SIZE, 0x55));
  }
  std::vector<uint8_t> record(RM_SFF_DATA_SIZE, 0x55);
  uint32_t length = RM_SFF_DATA_SIZE;
  ASSERT_EQ(CRM_GetSffData(Port(1), record.data(), &length), RM_STATUS_OK);
  EXPECT_EQ(length, 948u);
  EXPECT_EQ(g_board, 1u);
  uint32_t version = 0;
  std::memcpy(&version, record.data(), 4);
  EXPECT_EQ(version, 1u);
  EXPECT_EQ(record[4], 0x55);  // not written
  EXPECT_EQ(record[8], 0xA0);
  EXPECT_EQ(record[8 + 255], 0xA0);
  EXPECT_EQ(record[8 + 256], 0x55);
  EXPECT_EQ(record[296], 0xA2);
  EXPECT_EQ(record[584], 0xDD);
  EXPECT_EQ(record[947], 0xDD);
}

TEST_F(DumpFiles, TransceiverFailures) {
  std::vector<uint8_t> record(RM_SFF_DATA_SIZE);
  uint32_t length = RM_SFF_DATA_SIZE;
  HBA_NAME unknown{{1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(CRM_GetSffData(unknown, record.data(), &length), RM_STATUS_ERROR_INVALID_HANDLE);
  // The reader's failure comes back, with the length 0.
  fakes->read_lmsd = [](uint32_t, uint8_t*, uint8_t*, uint8_t*) -> uint32_t { return RM_STATUS_ERROR_NOT_SUPPORTED; };
  EXPECT_EQ(CRM_GetSffData(Port(0), record.data(), &length), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(CRM_GetSffData(Port(0), nullptr, &length), RM_STATUS_ERROR_NULL_BUFFER);
}

TEST_F(DumpFiles, NamesAreListedFromTheSkippedOnesIntoTheSlots) {
  for (const char* n : {"a.dmp", "b.dmp", "c.dmp", "d.dmp", "e.dmp"}) Write(std::string(kDumpDir) + "/" + n, n);
  std::filesystem::create_directory(std::string(kDumpDir) + "/sub");  // not a file: not listed
  const std::vector<std::string> order = DirectoryOrder();
  ASSERT_EQ(order.size(), 6u);
  std::vector<std::string> files;
  for (const auto& n : order)
    if (n != "sub") files.push_back(n);

  struct Case {
    uint32_t skip;
    unsigned first;  // index of the first name copied
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.skip);
    std::vector<uint8_t> list(RM_DUMP_LIST_HEADER_SIZE + 3 * RM_DUMP_NAME_SLOT_SIZE, 0xFF);
    uint32_t copied = 0;
    ASSERT_EQ(CRM_GetDumpFileNames(Port(0), list.data(), 3, c.skip, &copied), RM_STATUS_OK);
    uint32_t count = 0, zero = 1;
    std::memcpy(&count, list.data(), 4);
    std::memcpy(&zero, list.data() + 4, 4);
    // Five files in three slots: the count the list's front end turns into
    // "more files than slots".
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(zero, 0u);
    EXPECT_EQ(copied, 3u);
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + 8 + i * 256), files[c.first + i].c_str());
  }
}

TEST_F(DumpFiles, ListingWithoutADirectory) {
  std::vector<uint8_t> list(RM_DUMP_LIST_HEADER_SIZE + RM_DUMP_NAME_SLOT_SIZE);
  uint32_t copied = 7;
  std::filesystem::remove_all(kDumpDir);
  EXPECT_EQ(CRM_GetDumpFileNames(Port(0), list.data(), 1, 0, &copied), RM_STATUS_ERROR_FILE_NOT_FOUND);
  Write(paths::kMainConfigFile, "K:v\n");
  EXPECT_EQ(CRM_GetDumpFileNames(Port(0), list.data(), 1, 0, &copied), 70u);
  EXPECT_EQ(copied, 7u);
}

TEST_F(DumpFiles, FileIsHandedOutInChunksInNetworkOrder) {
  std::string content(10000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  Write(std::string(kDumpDir) + "/big.dmp", content);
  std::string got;
  std::vector<uint32_t> lengths;
  uint32_t size = 0;
  for (uint32_t offset = 0; offset < 3 * 4096; offset += 4096) {
    uint8_t buffer[4096];
    uint32_t length = sizeof buffer;
    ASSERT_EQ(CRM_GetDumpFile("big.dmp", offset, buffer, &length, &size), RM_STATUS_OK);
    lengths.push_back(ntohl(length));
    got.append(reinterpret_cast<const char*>(buffer), ntohl(length));
  }
  EXPECT_EQ(ntohl(size), 10000u);
  EXPECT_EQ(lengths, (std::vector<uint32_t>{4096, 4096, 1808}));
  EXPECT_EQ(got, content);
}

TEST_F(DumpFiles, FileRefusals) {
  Write(std::string(kDumpDir) + "/x", "x");
  Write("/vmfs/volumes/x", "outside");
  uint8_t buffer[16];
  uint32_t length = sizeof buffer, size = 0;
  for (const char* name : {"../x", ".", "..", "", "sub/x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CRM_GetDumpFile(name, 0, buffer, &length, &size), RM_STATUS_ERROR_INVALID_ARGUMENT);
  }
  // No transfer is open after a refused start: a later chunk reads nothing.
  EXPECT_EQ(CRM_GetDumpFile("x", 16, buffer, &length, &size), RM_STATUS_ERROR);
  EXPECT_EQ(length, sizeof buffer);
  EXPECT_EQ(CRM_GetDumpFile("missing", 0, buffer, &length, &size), RM_STATUS_ERROR_FILE_NOT_FOUND);
  std::filesystem::create_symlink("/vmfs/volumes/x", std::string(kDumpDir) + "/link");
  EXPECT_EQ(CRM_GetDumpFile("link", 0, buffer, &length, &size), RM_STATUS_ERROR_FILE_NOT_FOUND);
  std::filesystem::remove("/vmfs/volumes/x");
}

TEST_F(DumpFiles, GenerateAndDeletePassThePortsToTheDumpCode) {
  fakes->user_initiated_ept = EptFake;
  EXPECT_EQ(CRM_GenerateDump(Port(0), Port(1)), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(std::memcmp(&g_first, &boards_[0].port_wwn[0], 8), 0);
  EXPECT_EQ(std::memcmp(&g_second, &boards_[1].port_wwn[0], 8), 0);
  EXPECT_EQ(g_flag, 0u);
  fakes->delete_dump_files = [](HBA_NAME port) -> uint32_t {
    g_second = port;
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  };
  EXPECT_EQ(CRM_DeleteDumpFiles(Port(0)), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(std::memcmp(&g_second, &boards_[0].port_wwn[0], 8), 0);
}

}  // namespace
