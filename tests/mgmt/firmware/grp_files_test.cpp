/* GRP firmware files: the header checks, and the download into "/prg" of
 * a simulated Tessaly board only for a file that is one. */
#include <cstring>
#include <string>

#include "fc/mailbox/mailbox_image.h"
#include "flash_fixture.h"
#include "firmware/grp_files.h"
#include "firmware_files.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

using testing_support::GrpFile;
using testing_support::ImageBytes;

constexpr uint32_t kIncompatible = RM_STATUS_ERROR_INCOMP_IMAGE;

TEST(GrpHeader, ChecksOfBothGenerations) {
  FirmwareFiles files;
  ImageBytes wrongType = GrpFile(false);
  wrongType[8] = 0xF6;
  ImageBytes wrongId = GrpFile(false);
  wrongId[9] = 0xA3;
  struct Case {
    std::string name;
    ImageBytes bytes;
    uint32_t check, checkG6;      // VerifyGRP_InitHeader, VerifyGRP_G6_InitHeader
    uint32_t verify, verifyG6;    // FFS_VerifyFirmware, FFS_VerifyFirmwareG6
  };
  const Case cases[] = {
      {"grp", GrpFile(false), 0, 1, 0, kIncompatible},
      {"g6", GrpFile(true), 1, 0, kIncompatible, 0},
      {"exact", GrpFile(false, 140), 0, 1, 0, kIncompatible},
      {"short", GrpFile(false, 139), 197, 197, kIncompatible, kIncompatible},
      {"type", wrongType, 1, 1, kIncompatible, kIncompatible},
      {"id", wrongId, 1, 1, kIncompatible, kIncompatible},
      {"text", ImageBytes(400, 'x'), 1, 1, kIncompatible, kIncompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.Put(c.name, c.bytes);
    _GRP_HEADER header{};
    EXPECT_EQ(VerifyGRP_InitHeader(&header, path.c_str()), c.check);
    EXPECT_EQ(VerifyGRP_G6_InitHeader(&header, path.c_str()), c.checkG6);
    EXPECT_EQ(FFS_VerifyFirmware(0, nullptr, path.c_str()), c.verify);
    EXPECT_EQ(FFS_VerifyFirmwareV2(path.c_str()), c.verify);
    EXPECT_EQ(FFS_VerifyFirmwareG6(path.c_str()), c.verifyG6);
  }
  _GRP_HEADER header{};
  EXPECT_EQ(VerifyGRP_InitHeader(&header, "/tmp/firmware-files/none"), 199u);
  EXPECT_EQ(FFS_VerifyFirmware(0, nullptr, "/tmp/firmware-files/none"), kIncompatible);
  EXPECT_EQ(VerifyGRP_InitHeader(nullptr, "/tmp/x"), 4u);
}

TEST(GrpHeader, WordsComeOutInHostOrder) {
  FirmwareFiles files;
  const std::string path = files.Put("grp", GrpFile(false, 600, "REV 1.2"));
  _GRP_HEADER header{};
  ASSERT_EQ(VerifyGRP_InitHeader(&header, path.c_str()), 0u);
  EXPECT_EQ(header.filesize, 600u);
  uint32_t word2 = 0;
  std::memcpy(&word2, reinterpret_cast<const uint8_t*>(&header) + 8, 4);
  EXPECT_EQ(word2 >> 16, 0xF7A2u);
  EXPECT_STREQ(header.revname, "REV 1.2");
}

class GrpDownload : public fc_test::FlashObjectTest {
 protected:
  FirmwareFiles files;
};

TEST_F(GrpDownload, OnlyAGrpFileReachesTheFirmwareObject) {
  const size_t before = Images().size();
  const std::string text = files.Put("notes.txt", ImageBytes(1024, 'x'));
  EXPECT_EQ(FFS_DownloadFirmware(0, text.c_str()), kIncompatible);
  EXPECT_EQ(Images().size(), before) << "no command";
  EXPECT_TRUE(Flash().writes.empty());
  EXPECT_EQ(FFS_DownloadFirmware(0, ""), 4u);
  EXPECT_EQ(FFS_DownloadFirmware(0, nullptr), 4u);

  for (bool g6 : {false, true}) {
    SCOPED_TRACE(g6);
    const ImageBytes image = GrpFile(g6, 4096 + 8);
    const std::string path = files.Put("image.grp", image);
    EXPECT_EQ(FFS_DownloadFirmware(0, path.c_str()), 0u);
    EXPECT_EQ(sim::fc::FlashObjects(Board0()).at("/prg"), image);
    EXPECT_EQ(Flash().written.back(), "/prg");
  }
  Flash().change_status = 2;
  EXPECT_EQ(FFS_DownloadFirmware(0, files.Put("again.grp", GrpFile(false)).c_str()), RM_STATUS_FW_RESET_REQUIRED);
}

}  // namespace
