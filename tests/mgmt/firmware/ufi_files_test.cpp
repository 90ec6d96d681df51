/* UFI firmware files from the test-file generator: the header and
 * directory readers, the build text, the size check, the per-generation
 * checks, and the download through the model's flash upgrade action on a
 * controller group this program builds under the fake backend's adapter. */
#include <cstring>
#include <string>
#include <vector>

#include "firmware/ufi_files.h"
#include "firmware_files.h"
#include "mal_fixture.h"
#include "mavrik/status.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace {

using testing_support::ImageBytes;
using testing_support::UfiFile;
using testing_support::UfiLayout;

constexpr uint32_t kIncompatible = RM_STATUS_ERROR_INCOMP_IMAGE;
constexpr uint32_t kVg2Device = 0x0700, kOtherVg2Device = 0x0702, kVg3Device = 0x0710, kWrenfoldDevice = 0x0720;

CnaImageRequest Request(const std::string& path, uint32_t device, uint32_t revision = 0) {
  return {0, path.c_str(), device, testing_support::kUfiVendor, 0, 0, revision};
}

TEST(UfiBuildText, Decoding) {
  struct Case {
    const char* raw;
    uint32_t status;
    uint8_t generation;
    const char* text;
  };
  const Case cases[] = {
      {"2 x.y.z", 0, 2, "x.y.z"},      {"15.0.1", 0, 2, "15.0.1"}, {"1 a", 0, 2, "a"},
      {"3 11.2", 0, 3, "11.2"},        {"4b", 0, 4, "4b"},         {"5.1", 1, 0, ""},
      {"", 4, 0, ""},                  {"x 1", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    uint8_t generation = 0;
    char text[24] = {};
    EXPECT_EQ(DecodeRawBuildString(c.raw, &generation, text), c.status);
    EXPECT_EQ(generation, c.generation);
    EXPECT_STREQ(text, c.text);
  }
  uint8_t generation = 0;
  char text[24] = {};
  EXPECT_EQ(DecodeRawBuildString(nullptr, &generation, text), 4u);
}

TEST(UfiFiles, HeaderAndBuildTextReaders) {
  FirmwareFiles files;
  const std::string g2 = files.Put("g2.ufi", UfiFile({.build = "2 abcdefghijklmnopqrstuvwxyz"}));
  UfiFileHeader header{};
  ASSERT_EQ(ReadUFIHeaderVG2(g2.c_str(), &header), 0u);
  EXPECT_EQ(header.vendorId, testing_support::kUfiVendor);
  EXPECT_EQ(header.deviceId, kVg2Device);
  EXPECT_EQ(header.fileLength, 8192u);
  char raw[24];
  ASSERT_EQ(GetRawUFIBuildString(g2.c_str(), raw), 0u);
  EXPECT_STREQ(raw, "2 abcdefghijklmnopqrstu") << "23 characters at most";

  const std::string g3 = files.Put("g3.ufi", UfiFile({.generation = 3, .asic_revision = 17, .size = 4096}));
  UfiFileHeaderVG3 vg3{};
  ASSERT_EQ(ReadUFIHeaderVG3(g3.c_str(), &vg3), 0u);
  EXPECT_EQ(vg3.fileLength, 4096u);
  EXPECT_EQ(vg3.asicRevision, 17);
  EXPECT_STREQ(vg3.buildVersionString, "3 1.2.3");

  const std::string shortFile = files.Put("short.ufi", ImageBytes(50, 1));
  EXPECT_EQ(ReadUFIHeaderVG2(shortFile.c_str(), &header), 197u);
  EXPECT_EQ(ReadUFIHeaderVG2("/tmp/firmware-files/none", &header), 199u);
  EXPECT_EQ(ReadUFIHeaderVG2(nullptr, &header), 4u);
  EXPECT_EQ(GetRawUFIBuildString(g2.c_str(), nullptr), 4u);
  EXPECT_EQ(GetFileLength(g3.c_str()), 4096u);
  EXPECT_EQ(GetFileLength("/tmp/firmware-files/none"), 0u);
}

TEST(UfiFiles, SizeAgainstTheHeader) {
  FirmwareFiles files;
  struct Case {
    const char* name;
    uint32_t fileLength;
    uint32_t want;
  };
  const Case cases[] = {{"equal", 4096, 0}, {"longer", 4095, 196}, {"shorter", 4097, 197}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.Put(c.name, UfiFile({.size = 4096, .file_length = c.fileLength}));
    EXPECT_EQ(VerifyUFIFileSize(path.c_str()), c.want);
  }
  EXPECT_EQ(VerifyUFIFileSize(files.Put("empty", {}).c_str()), 200u);
  EXPECT_EQ(VerifyUFIFileSize("/tmp/firmware-files/none"), 200u);
  EXPECT_EQ(VerifyUFIFileSize(nullptr), 4u);
}

TEST(UfiFiles, FlashDirectorySearch) {
  FirmwareFiles files;
  const std::string path =
      files.Put("dir.ufi", UfiFile({.size = 16384, .directory_at = 0x2000, .slot_devices = {0x1234, kVg2Device}}));
  UfiFlashDirectory dir{};
  ASSERT_EQ(ReadUFIFlashDir(path.c_str(), &dir, 0), 0u);
  EXPECT_EQ(dir.slots[0].deviceId, 0x1234u);
  EXPECT_EQ(dir.slots[1].deviceId, kVg2Device);
  EXPECT_EQ(isUFIFlashDirVG2(&dir), 1);
  EXPECT_EQ(isUFIFlashDirVG3(&dir), 0);
  EXPECT_EQ(ReadUFIFlashDir(path.c_str(), &dir, 0x2000), 0u) << "from the directory itself";
  EXPECT_EQ(ReadUFIFlashDir(path.c_str(), &dir, 0x2020), 200u) << "from past it";

  const std::string unaligned = files.Put("unaligned.ufi", UfiFile({.size = 16384, .directory_at = 0x2010}));
  EXPECT_EQ(ReadUFIFlashDir(unaligned.c_str(), &dir, 0), 200u);
  ImageBytes cut = UfiFile({.size = 8192, .directory_at = 0x1000});
  cut.resize(0x1000 + 100);
  EXPECT_EQ(ReadUFIFlashDir(files.Put("cut.ufi", cut).c_str(), &dir, 0), 1u);
  EXPECT_EQ(ReadUFIFlashDir("/tmp/firmware-files/none", &dir, 0), 199u);
}

TEST(UfiChecks, Vg2DevicesAndVendors) {
  FirmwareFiles files;
  struct Case {
    const char* name;
    UfiLayout layout;
    uint32_t want;
  };
  const Case cases[] = {
      {"same device", {.device = kVg2Device}, 0},
      {"other device, a VG2 slot", {.device = 0x0999, .directory_at = 0x400, .slot_devices = {0x1, kOtherVg2Device}}, 0},
      {"other device, no VG2 slot", {.device = 0x0999, .directory_at = 0x400, .slot_devices = {0x1, kVg3Device}},
       kIncompatible},
      {"other device, no directory", {.device = 0x0999}, 200},
      {"other device, unaligned directory", {.device = 0x0999, .directory_at = 0x410, .slot_devices = {kVg2Device}},
       200},
      {"other vendor", {.vendor = 0x1234, .device = kVg2Device, .directory_at = 0x400, .slot_devices = {kVg2Device}},
       kIncompatible},
      {"build 15", {.build = "15.3", .device = kVg2Device}, 0},
      {"build 5", {.build = "5 1.0", .device = kVg2Device}, kIncompatible},
      {"generation 3", {.generation = 3}, kIncompatible},
      {"longer than its header", {.device = kVg2Device, .size = 4096, .file_length = 4095}, 196},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.Put("vg2.ufi", UfiFile(c.layout));
    const CnaImageRequest request = Request(path, kVg2Device);
    EXPECT_EQ(VerifyCNAImage(&request), c.want);
  }
  EXPECT_EQ(VerifyCNAImage(nullptr), 4u);
  EXPECT_EQ(VerifyCNAFirmwareVG2(nullptr), 4u);
}

TEST(UfiChecks, Vg3RevisionsAndWrenfoldSupport) {
  FirmwareFiles files;
  struct Case {
    int generation;
    uint32_t device;
    uint32_t adapterRevision;
    uint8_t asicRevision;
    uint32_t want;
  };
  const Case cases[] = {
      {3, kVg3Device, 16, 16, 0},  {3, kVg3Device, 16, 17, 0}, {3, kVg3Device, 16, 15, kIncompatible},
      {3, kVg3Device, 17, 17, 0},  {3, kVg3Device, 17, 16, kIncompatible}, {3, kVg3Device, 18, 17, 0},
      {3, kVg3Device, 0, 99, 0},   {3, kVg3Device, 15, 0, 0},  {2, kVg3Device, 0, 0, kIncompatible},
      {4, kWrenfoldDevice, 0, 2, 0}, {4, kWrenfoldDevice, 1, 2, 0}, {4, kWrenfoldDevice, 2, 2, 0},
      {4, kWrenfoldDevice, 3, 2, kIncompatible}, {3, kWrenfoldDevice, 0, 2, kIncompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.generation << " " << c.device << " " << c.adapterRevision << " "
                                    << int{c.asicRevision});
    const std::string path =
        files.Put("g.ufi", UfiFile({.generation = c.generation, .asic_revision = c.asicRevision, .size = 4096}));
    const CnaImageRequest request = Request(path, c.device, c.adapterRevision);
    EXPECT_EQ(VerifyCNAImage(&request), c.want);
  }
}

/* The flash upgrade action of the controller group: it notes the file and
 * leaves the status the case sets. */
int gUpgradeStatus = 0;
std::string gUpgradeFile;
int gUpgrades = 0;

VORI_status_t Upgrade(node*, node*, char params[][VORI_VALUE_SIZE]) {
  ++gUpgrades;
  gUpgradeFile = params[0];
  vori_set_last_status(gUpgradeStatus, "upgrade");
  return VORI_STATUS_SUCCESS;
}

constexpr action kUpgrade = {.func = Upgrade, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr NodeSchema kControllerChildren[] = {
    {.kind = SchemaKind::kAction, .name = "UpgradeFlashROM", .desc = "upgrade", .act = &kUpgrade}};
constexpr GroupSchema kController = {
    .name = "FlashController", .desc = "a controller", .max_instance = 1, .children = kControllerChildren};

class CnaDownload : public testing::Test {
 protected:
  void SetUp() override {
    static uint8_t buckets[vori_bucket_bytes(kController, 16)];
    VoriTreeWriter hold;
    controller_ = vori_build_instance(kController, buckets, get_node(static_cast<node_tag_t>(Adapter())), nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(controller_, nullptr);
    gUpgrades = 0;
  }
  void TearDown() override {
    VoriTreeWriter hold;
    if (controller_ != nullptr) delete_node(controller_);
  }
  uint32_t Tag() const { return static_cast<uint32_t>(controller_->node_tag); }
  node* controller_ = nullptr;
  FirmwareFiles files;
};

TEST_F(CnaDownload, ModelStatusesMapToResults) {
  const std::string path = files.Put("image.ufi", UfiFile({.device = kVg2Device}));
  struct Case {
    int model;
    uint32_t want;
  };
  const Case cases[] = {{0, 0},     {39, 200}, {40, 244}, {55, 247}, {162, 194}, {173, 64},
                        {235, 2},   {318, 169}, {336, 203}, {337, 209}, {7, 114}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    gUpgradeStatus = c.model;
    CnaImageRequest request = Request(path, kVg2Device);
    request.tag = Tag();
    EXPECT_EQ(DownloadCNAImage(&request, false), c.want);
    EXPECT_EQ(gUpgradeFile, path);
  }
  EXPECT_EQ(DownloadCNAImage(nullptr, false), 4u);
}

TEST_F(CnaDownload, AFailedCheckFirstSendsNothing) {
  const std::string path = files.Put("other.ufi", UfiFile({.vendor = 0x1234, .device = kVg2Device}));
  gUpgradeStatus = 0;
  CnaImageRequest request = Request(path, kVg2Device);
  request.tag = Tag();
  EXPECT_EQ(DownloadCNAImage(&request, true), kIncompatible);
  EXPECT_EQ(gUpgrades, 0);
  EXPECT_EQ(DownloadCNAImage(&request, false), 0u) << "no check asked";
  EXPECT_EQ(gUpgrades, 1);
}

}  // namespace
