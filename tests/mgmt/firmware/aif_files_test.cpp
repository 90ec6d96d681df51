/* Absolute (AIF) image files: the name's checksum type, the fold, the
 * format and device of a file, and the area checks of single-area and
 * `.all` files, with the ends a file's own lengths could run past. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "firmware/aif_files.h"
#include "firmware/image_layout.h"
#include "image_file.h"
#include "mavrik/status.h"

namespace {

using testing_support::AifArea;
using testing_support::AifFile;
using testing_support::ImageBytes;
using testing_support::PrgImage;
using testing_support::PrgLayout;

constexpr uint32_t kIncompatible = 0xFFF70001;

/* An AWC area whose program-id word has id byte `id`. */
AifArea Awc(uint8_t id) {
  return {.kind = testing_support::kAreaAwc, .data = ImageBytes(600, 0), .awc_id_word = 0xFF000000u | id << 16};
}

/* A DWC area of SLI-2 id `dwcId` holding `programs`. */
AifArea Dwc(const std::vector<ImageBytes>& programs, uint8_t dwcId = 0x81, bool bitmap = false) {
  AifArea area{.kind = testing_support::kAreaDwc, .version = 0x07000000u | dwcId << 16};
  if (bitmap) area.data = {0xFF, 0x00, 0x00, 0x01};
  for (const ImageBytes& p : programs) area.data.insert(area.data.end(), p.begin(), p.end());
  return area;
}

ImageBytes Program(uint32_t word0) { return PrgImage({.id_word0 = word0}); }

/* Checks the one area at the start of `bytes` as the non-`.all` path does. */
uint32_t CheckArea(FirmwareFiles& files, uint32_t family, const ImageBytes& bytes, uint8_t pSeries = 0,
                   const char* vpd = "", uint8_t* verifiedOut = nullptr) {
  ImageFile f = OpenImage(files, "area.awc", bytes);
  uint32_t allKind = 0;
  uint8_t verified = pSeries;
  const uint32_t status = CheckWindrelImageFile(family, 0, f.get(), kChecksumNone, &allKind, vpd, &verified);
  EXPECT_EQ(Position(f), static_cast<long>(firmware::kAifHeaderBytes)) << "the position after the header is kept";
  if (verifiedOut != nullptr) *verifiedOut = verified;
  return status;
}

uint32_t CheckAll(FirmwareFiles& files, uint32_t family, const ImageBytes& bytes, int checksumType,
                  uint32_t* allKind = nullptr) {
  ImageFile f = OpenImage(files, "image.all", bytes);
  uint32_t kind = 0;
  uint8_t verified = 0;
  const uint32_t status = CheckWindrelImageFile(family, kFileKindAll, f.get(), checksumType, &kind, "", &verified);
  if (allKind != nullptr) *allKind = kind;
  return status;
}

TEST(AifFiles, ChecksumTypeComesFromTheTextAfterTheFirstDot) {
  struct Case {
    const char* name;
    uint32_t type;
  };
  const Case cases[] = {{"image.aif", 2},  {"IMAGE.AIF", 2}, {"image.Aif", 1},   {"image.old.aif", 1},
                        {"image", 1},      {"image.all", 1}, {".aif", 2},        {"image.aifx", 1}};
  for (const Case& c : cases) EXPECT_EQ(GetFileChecksumType(c.name), c.type) << c.name;
  EXPECT_EQ(GetFileChecksumType(nullptr), 1u);
}

TEST(AifFiles, FoldOfWordsAndOfFiles) {
  const uint32_t valid = 0x55555555, other = 0x55555554;
  EXPECT_EQ(ValidateChecksum(&valid, &valid), 0u);
  EXPECT_NE(ValidateChecksum(&other, &other), 0u);
  EXPECT_EQ(ValidateChecksum(&valid + 1, &valid), RM_STATUS_FAILED);
  EXPECT_EQ(ValidateChecksum(nullptr, &valid), RM_STATUS_FAILED);

  FirmwareFiles files;
  const ImageBytes prg = Program(0x02810000);
  ImageFile f = OpenImage(files, "p.prg", prg);
  const uint32_t words = static_cast<uint32_t>(prg.size() / 4);
  EXPECT_EQ(ValidateFileChecksum(f.get(), words - 1), 0u) << "n + 1 words: the whole image";
  EXPECT_NE(ValidateFileChecksum(f.get(), words - 2), 0u);
  EXPECT_EQ(ValidateFileChecksum(f.get(), words), RM_STATUS_ERROR_FW_SHORT_CHECKSUM);
  EXPECT_EQ(Position(f), 0);
  // Header words 1-11 fold to 0 as a PRG header's must, in both header sizes.
  for (bool longHeader : {false, true}) {
    const ImageBytes image = PrgImage({.id_word0 = 0x02810000, .long_header = longHeader});
    ImageFile g = OpenImage(files, "h.prg", image);
    uint32_t header[12];
    ASSERT_EQ(ReadPRGImageHeader(g.get(), header), 0u);
    EXPECT_EQ(ValidateChecksum(&header[1], &header[11]), 0u);
    EXPECT_EQ(header[0], image.size());
    EXPECT_EQ(header[3] & 0x8, longHeader ? 0x8u : 0u);
    std::rewind(g.get());
    EXPECT_EQ(ValidateFileChecksum(g.get(), static_cast<uint32_t>(image.size() / 4 - 1)), 0u);
  }
}

TEST(AifFiles, SwapBytesReversesWholeWordsAndKeepsTheTail) {
  const uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    uint16_t length;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {{5, {4, 3, 2, 1, 5, 0xEE, 0xEE, 0xEE, 0xEE}},
                        {8, {4, 3, 2, 1, 8, 7, 6, 5, 0xEE}},
                        {3, {1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
                        {0, std::vector<uint8_t>(9, 0xEE)}};
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(9, 0xEE);
    EXPECT_EQ(SwapBytes(src, dst.data(), c.length), c.length);
    EXPECT_EQ(dst, c.expected) << c.length;
  }
}

TEST(AifFiles, FormatAndAwcDeviceOfAFile) {
  FirmwareFiles files;
  ImageFile awc = OpenImage(files, "a.awc", AifFile({Awc(0xCA)}));
  std::fseek(awc.get(), 8, SEEK_SET);
  EXPECT_EQ(GetImageType(awc.get()), kImageAbsolute);
  EXPECT_EQ(Position(awc), 8);
  ImageFile prg = OpenImage(files, "p.prg", Program(0x02810000));
  EXPECT_EQ(GetImageType(prg.get()), kImageRelative);
  ImageFile empty = OpenImage(files, "empty", {});
  EXPECT_EQ(GetImageType(empty.get()), RM_STATUS_ERROR_FW_FILE_READ);

  struct Case {
    uint8_t id;
    uint32_t device;
    uint8_t kind;
  };
  const Case cases[] = {{0xCA, 0xFD00, 0x77}, {0xC0, 0xFD00, 0xC0}, {0xE0, 0xFE00, 0xE0},
                        {0x72, 0xF180, 0x77}, {0x00, 0x1AE5, 0x77}, {0x99, 0xFF990000, 0x77}};
  for (const Case& c : cases) {
    ImageFile f = OpenImage(files, "k.awc", AifFile({Awc(c.id)}));
    uint8_t kind = 0x77;
    EXPECT_EQ(GetAbsImageType(f.get(), &kind), c.device) << int{c.id};
    EXPECT_EQ(kind, c.kind) << "written only for the ids that name a kind";
    EXPECT_EQ(Position(f), 628);
  }
  ImageFile shortFile = OpenImage(files, "s.awc", ImageBytes(200, 0));
  EXPECT_EQ(GetAbsImageType(shortFile.get(), nullptr), RM_STATUS_ERROR_FW_FILE_READ);
}

TEST(AifFiles, AreaChecksByKind) {
  FirmwareFiles files;
  ImageBytes unknownKind = AifFile({Awc(0xCA)});
  testing_support::PutFileWord(unknownKind, 8, 0xE1A05005);
  const AifArea bwc{.kind = testing_support::kAreaBwc, .version = 0x03830000, .data = ImageBytes(64, 0)};
  struct Case {
    const char* what;
    uint32_t family;
    ImageBytes bytes;
    uint8_t pSeries;
    const char* vpd;
    uint32_t result;
    uint8_t verified;
  };
  const Case cases[] = {
      {"AWC 0xCA refused by FC10", 0xFC10, AifFile({Awc(0xCA)}), 0, "", kIncompatible, 0},
      {"AWC 0xCA taken by FD00", 0xFD00, AifFile({Awc(0xCA)}), 0, "", 0, 0},
      {"AWC 0xC0 taken by FC10", 0xFC10, AifFile({Awc(0xC0)}), 0, "", 0, 0},
      {"AWC named by the VPD list", 0xFC10, AifFile({Awc(0xCA)}), 0, "TFF:0XCA,", 0, 1},
      {"AWC not in the VPD list", 0xFD00, AifFile({Awc(0xCA)}), 0, "TFF:0XCB,", 0, 0},
      {"AWC unsigned on F180", 0xF180, AifFile({Awc(0x72)}), 0, "", RM_STATUS_ERROR_FW_UNSIGNED, 0},
      {"BWC by table", 0xFA00, AifFile({bwc}), 0, "", 0, 0},
      {"BWC other family", 0xF0A5, AifFile({bwc}), 0, "", kIncompatible, 0},
      {"BWC not in VPD", 0xFA00, AifFile({bwc}), 0, "T3:0X81,", kIncompatible, 2},
      {"BWC in VPD", 0xF0A5, AifFile({bwc}), 0, "T3:0X83,", 0, 1},
      {"DWC and its programs", 0xFA00, AifFile({Dwc({Program(0x02810000), Program(0x07830000)})}), 0, "", 0, 0},
      {"DWC SLI-2 id refused", 0xFA00, AifFile({Dwc({Program(0x02810000)}, 0x99)}), 0, "", kIncompatible, 0},
      {"DWC program refused", 0xFA00, AifFile({Dwc({Program(0x02810000), Program(0x02990000)})}), 0, "",
       kIncompatible, 0},
      {"DWC program not in VPD", 0xFA00, AifFile({Dwc({Program(0x02810000)})}), 0, "T7:0X81,", kIncompatible, 2},
      {"DWC program not in VPD, pSeries tables", 0xFA00, AifFile({Dwc({Program(0x02810000)})}), 1, "T7:0X81,", 0, 2},
      {"DWC after a bitmap word", 0xFA00, AifFile({Dwc({Program(0x02810000)}, 0x81, true)}), 0, "", 0, 0},
      {"DWC refused after a bitmap word", 0xFA00, AifFile({Dwc({Program(0x02990000)}, 0x81, true)}), 0, "",
       kIncompatible, 0},
      {"unknown kind", 0xFD00, unknownKind, 0, "", kIncompatible, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t verified = 0xEE;
    EXPECT_EQ(CheckArea(files, c.family, c.bytes, c.pSeries, c.vpd, &verified), c.result);
    EXPECT_EQ(verified, c.verified);
  }
  ImageFile f = OpenImage(files, "x", AifFile({Awc(0xCA)}));
  EXPECT_EQ(CheckAbsImageFile(0xFD00, f.get(), nullptr, "", nullptr), 4u);
}

TEST(AifFiles, DwcWalkEndsAtAProgramLengthBelowAHeader) {
  FirmwareFiles files;
  // A program of length 0 (or 20) would read its own header again; what
  // follows it is never looked at.
  for (uint32_t length : {0u, 20u}) {
    SCOPED_TRACE(length);
    const ImageBytes stuck = PrgImage({.id_word0 = 0x02810000, .length = length});
    EXPECT_EQ(CheckArea(files, 0xFA00, AifFile({Dwc({Program(0x02810000), stuck, Program(0x02990000)})})), 0u);
  }
  // A header whose word 3 is the BWC tag ends the walk: a BWC follows.
  ImageBytes bwcNext(48, 0);
  testing_support::PutFileWord(bwcNext, 0, 48);
  testing_support::PutFileWord(bwcNext, 4, 0x02990000);
  testing_support::PutFileWord(bwcNext, 12, testing_support::kAreaBwc);
  EXPECT_EQ(CheckArea(files, 0xFA00, AifFile({Dwc({Program(0x02810000), bwcNext})})), 0u);
  bwcNext[15] = 0;
  EXPECT_EQ(CheckArea(files, 0xFA00, AifFile({Dwc({Program(0x02810000), bwcNext})})), kIncompatible);
}

TEST(AifFiles, AllFilesWalkTheirAreas) {
  FirmwareFiles files;
  const AifArea bwc{.kind = testing_support::kAreaBwc, .version = 0x03830000, .data = ImageBytes(64, 0)};
  const AifArea dwc = Dwc({Program(0x02810000)});
  AifArea refused = Dwc({Program(0x02990000)});
  AifArea ended = refused;
  ended.compress = 0;
  uint32_t kind = 0;
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, bwc}, true), kChecksumWords, &kind), 0u);
  EXPECT_EQ(kind, kAllFileWithBwc);
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, ended}), kChecksumNone, &kind), 0u) << "one area";
  EXPECT_EQ(kind, kAllFile);
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, refused}), kChecksumNone), kIncompatible);
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, bwc}, true, true), kChecksumWords), RM_STATUS_ERROR_FW_CHECKSUM);
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc}), kChecksumWords), RM_STATUS_ERROR_FW_IMAGE_EOF)
      << "no check word where the name says there is one";
}

TEST(AifFiles, AllFileAreasReachingPastTheEndAreRefused) {
  FirmwareFiles files;
  const AifArea dwc = Dwc({Program(0x02810000)});
  AifArea wraps = dwc;
  wraps.rosize = 0xFFFFFF80;  // header + rosize is 2^32: in 32 bits the same area again
  AifArea beyond = dwc;
  beyond.rosize = static_cast<uint32_t>(dwc.data.size() + 4);
  for (int type : {static_cast<int>(kChecksumWords), static_cast<int>(kChecksumNone)}) {
    SCOPED_TRACE(type);
    const bool words = type == static_cast<int>(kChecksumWords);
    EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, wraps}, words), type), RM_STATUS_ERROR_FW_IMAGE_EOF);
    EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({wraps}, words), type), RM_STATUS_ERROR_FW_IMAGE_EOF);
  }
  EXPECT_EQ(CheckAll(files, 0xFA00, AifFile({dwc, beyond}), kChecksumNone), RM_STATUS_ERROR_FW_IMAGE_EOF);
}

}  // namespace
