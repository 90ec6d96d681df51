/* Firmware file verification: the exported check over test doubles of the
 * port queries (features, attribute list, busy answers), the family table,
 * and the PRG and absolute image checks over generated files. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/obrenne_firmware.h"
#include "fake_clock.h"
#include "firmware/absolute_verification.h"
#include "firmware/aif_files.h"
#include "firmware/prg_verification.h"
#include "firmware/verification.h"
#include "image_file.h"
#include "mavrik/features.h"
#include "mavrik/firmware.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

using firmware::FamilyAccepts;
using testing_support::AifArea;
using testing_support::AifFile;
using testing_support::ImageBytes;
using testing_support::PrgImage;
using testing_support::PrgLayout;
using testing_support::SealedAifFile;

constexpr uint32_t kIncompatible = RM_STATUS_ERROR_FW_INCOMPATIBLE;

/* What the port queries answer in a case. */
struct Port {
  std::map<uint32_t, uint32_t> features;
  std::map<uint16_t, std::vector<uint8_t>> attributes;
  uint32_t busyReads = 0;  // busy answers before the list
  uint32_t attributeReads = 0;
  uint32_t localLookups = 0;
  uint32_t local = 1;
};
Port gPort;

uint32_t Feature(HBA_NAME, uint32_t tag, uint32_t* answer) {
  const auto found = gPort.features.find(tag);
  *answer = found != gPort.features.end() ? found->second : 0;
  return found != gPort.features.end() ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR_NOT_SUPPORTED};
}

uint32_t Attributes(HBA_NAME, void* list, uint32_t* size) {
  ++gPort.attributeReads;
  if (gPort.busyReads > 0) {
    --gPort.busyReads;
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  std::vector<uint8_t> out(4, 0);
  const uint32_t count = static_cast<uint32_t>(gPort.attributes.size());
  std::memcpy(out.data(), &count, sizeof count);
  for (const auto& [id, value] : gPort.attributes) {
    const uint16_t head[2] = {id, static_cast<uint16_t>(value.size())};
    const auto* bytes = reinterpret_cast<const uint8_t*>(head);
    out.insert(out.end(), bytes, bytes + sizeof head);
    out.insert(out.end(), value.begin(), value.end());
  }
  if (out.size() > *size) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  std::memcpy(list, out.data(), out.size());
  return RM_STATUS_OK;
}

uint32_t IsLocal(HBA_NAME, uint32_t* isLocal) {
  ++gPort.localLookups;
  *isLocal = gPort.local;
  return RM_STATUS_OK;
}

constexpr firmware::VerificationQueries kQueries = {Feature, Attributes, IsLocal};

std::vector<uint8_t> U32Value(uint32_t v) {
  std::vector<uint8_t> out(4);
  std::memcpy(out.data(), &v, 4);
  return out;
}
std::vector<uint8_t> TextValue(const std::string& text) {
  std::vector<uint8_t> out(text.begin(), text.end());
  out.resize((text.size() + 4) / 4 * 4, 0);
  return out;
}

/* A PRG image that folds, of program id word 0 `word0`. */
ImageBytes Prg(uint32_t word0) { return PrgImage({.id_word0 = word0}); }

class Verification : public ::testing::Test {
 protected:
  void SetUp() override {
    gPort = {};
    previous_ = firmware::RegisterVerificationQueries(&kQueries);
    FibreChannel(0xFA00);
  }
  void TearDown() override {
    firmware::RegisterVerificationQueries(previous_);
    gPort = {};
  }
  /* A Fibre Channel adapter of `family` that takes downloads. */
  void FibreChannel(uint32_t family, const std::string& vpd = "") {
    gPort.features = {{FEATURE_TAG_FWDOWNLOAD, 1}};
    gPort.attributes = {{527, U32Value(family)}};
    if (!vpd.empty()) gPort.attributes[547] = TextValue(vpd);
  }
  uint32_t Verify(const std::string& path) { return RM_VerifyFirmwareA({}, {}, path.c_str()); }

  FirmwareFiles files_;
  const firmware::VerificationQueries* previous_ = nullptr;
};

TEST_F(Verification, FileNamesOutOfRangeOpenNothing) {
  const std::string dir = files_.Put("x.pr", Prg(0x02810000));
  files_.Put("abc", Prg(0x02810000));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.substr(0, dir.rfind('/')).c_str()), 0);
  EXPECT_EQ(Verify("abc"), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE}) << "3 characters, though the file exists";
  EXPECT_EQ(Verify("x.pr"), uint32_t{RM_STATUS_OK}) << "4 characters";
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(RM_VerifyFirmwareA({}, {}, nullptr), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
  EXPECT_EQ(Verify(""), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
  EXPECT_EQ(Verify(std::string(256, 'a')), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
  Sra sra{};
  uint8_t verified = 0;
  EXPECT_EQ(RM_GetSra(nullptr, 0xFA00, &sra, nullptr, &verified), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
}

TEST_F(Verification, EntryRoads) {
  const std::string good = files_.Put("good.prg", Prg(0x02810000));
  EXPECT_EQ(Verify(good), uint32_t{RM_STATUS_OK});
  EXPECT_EQ(RM_VerifyFirmwareW({}, {}, good.c_str()), uint32_t{RM_STATUS_OK});
  EXPECT_EQ(Verify("/no/such/image.UFI"), uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE}) << "before opening";
  EXPECT_EQ(Verify("/no/such/image.Ufi"), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE}) << "opened as an image";
  gPort.features[FEATURE_TAG_FWDOWNLOAD] = 0;
  EXPECT_EQ(Verify("/no/such/image.prg"), uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED});
  FibreChannel(0xF0F8);
  EXPECT_EQ(Verify(good), uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE}) << "a family without a row";
  gPort.attributes.clear();
  EXPECT_EQ(Verify(good), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY}) << "no family attribute";
}

TEST_F(Verification, SixtyBusyAnswersAreBusyOnEveryRoad) {
  const std::string good = files_.Put("good.ufi", Prg(0x02810000));
  for (const bool converged : {false, true}) {
    SCOPED_TRACE(converged);
    testing_support::ScopedFakeClock clock;
    FibreChannel(0xFA00);
    if (converged) gPort.features = {{FEATURE_TAG_IS_MW, 1}, {FEATURE_TAG_MW_FWDOWNLOAD, 1}};
    gPort.busyReads = 60;
    gPort.attributeReads = 0;
    EXPECT_EQ(Verify(good), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY});
    EXPECT_EQ(gPort.attributeReads, 60u);
    EXPECT_EQ(clock->Slept(), std::chrono::seconds(60));
    gPort.attributeReads = 0;
    gPort.busyReads = 59;
    Verify(good);
    EXPECT_EQ(gPort.attributeReads, 60u) << "the 60th read answers";
  }
}

TEST_F(Verification, ConvergedAndObjectFlashRoads) {
  gPort.features = {{FEATURE_TAG_IS_MW, 1}, {FEATURE_TAG_MW_FWDOWNLOAD, 1}};
  EXPECT_EQ(Verify(files_.Put("image.bin", Prg(0x02810000))), uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});
  gPort.features[FEATURE_TAG_MW_FWDOWNLOAD] = 0;
  EXPECT_EQ(Verify("/no/such/image.ufi"), uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED});
  // The object-flash road looks only at the file: no attribute read.
  gPort.attributeReads = 0;
  gPort.features = {{FEATURE_TAG_IS_TESSALY_FC, 1}, {FEATURE_TAG_IS_TESSALY_G6, 1}};
  const std::string grp = files_.Put("image.grp", testing_support::GrpFile(true));
  EXPECT_EQ(Verify(grp), FFS_VerifyFirmwareG6(grp.c_str()));
  gPort.features = {{FEATURE_TAG_IS_TESSALY_FC, 1}};
  EXPECT_EQ(Verify(grp), FFS_VerifyFirmwareV2(grp.c_str()));
  EXPECT_EQ(gPort.attributeReads, 0u);
}

TEST_F(Verification, LocalDownloadEntry) {
  EXPECT_EQ(RM_LocalDownloadFirmware({}, nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(RM_LocalDownloadFirmwareW({}, nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(gPort.localLookups, 0u);
  gPort.local = 0;
  EXPECT_EQ(RM_LocalDownloadFirmware({}, "image.prg"), uint32_t{RM_STATUS_ERROR_NOT_CORVANE_PORT});
  EXPECT_EQ(gPort.localLookups, 1u);
}

TEST(VerificationObrenne, StatusesMapToTheLibrarys) {
  const std::pair<uint32_t, uint32_t> map[] = {{0, 0}, {251, 251}, {400, 200}, {401, 195}, {409, 195}, {410, 1}};
  for (const auto& [code, status] : map) EXPECT_EQ(MapObrenneFwDownloadStatus(code), status) << code;
  EXPECT_EQ(RM_VerifyObrenneFirmwareFileA("/no/such/converter.bin"), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
  EXPECT_EQ(RM_VerifyObrenneFirmwareFileW("/no/such/converter.bin"), uint32_t{RM_STATUS_ERROR_OPENING_RESOURCE});
}

Sra Record(uint16_t subtype, uint8_t progtype, uint32_t hbaType) {
  Sra sra{1, progtype, subtype, 0xA5};
  firmware::SetSraHbaType(&sra, hbaType);
  return sra;
}

TEST(VerificationFamilies, TableDecides) {
  struct Case {
    const char* what;
    uint32_t family;
    Sra sra;
    bool accepted;
  };
  const Case cases[] = {
      {"0xFA00 functional firmware on 0xFC00", 0xFC00, Record(firmware::kSraPrg, firmware::kSraFunctional, 0x0F), true},
      {"functional firmware needs 0x0F on 0xFC00", 0xFC00, Record(firmware::kSraPrg, firmware::kSraFunctional, 0x1C),
       false},
      {"boot BIOS on 0xFC00 keeps 0x1C", 0xFC00, Record(firmware::kSraPrg, firmware::kSraBootBios, 0x1C), true},
      {"AWC on 0xFC00 needs 0x1C", 0xFC00, Record(firmware::kSraAwc, 0, 0x1C), true},
      {"AWC on 0xFC00 with 0x0F", 0xFC00, Record(firmware::kSraAwc, 0, 0x0F), false},
      {"boot BIOS on 0xF98D needs 0x0D", 0xF98D, Record(firmware::kSraPrg, firmware::kSraBootBios, 0x0D), true},
      {"SLI-2 on 0xF98D keeps 0x0E", 0xF98D, Record(firmware::kSraPrg, firmware::kSraSli2, 0x0E), true},
      {"FWC on 0xF180", 0xF180, Record(firmware::kSraFwc, 0, 0x2B), true},
      {"FWC on 0xF100", 0xF100, Record(firmware::kSraFwc, 0, 0x27), false},
      {"BWC without an expansion ROM", 0xF800, Record(firmware::kSraBwc, 0, 0x04), false},
      {"SLI-2 not taken by 0xF185", 0xF185, Record(firmware::kSraPrg, firmware::kSraSli2, 0x06), false},
      {"SLI-3 on 0xE131", 0xE131, Record(firmware::kSraPrg, firmware::kSraSli3, 0x2F), true},
      {"family without a row", 0xF0F8, Record(firmware::kSraPrg, firmware::kSraFunctional, 0), false},
      {"nothing set", 0xF800, Sra{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(FamilyAccepts(c.family, c.sra), c.accepted) << c.what;
  EXPECT_EQ(firmware::SraHbaType(Record(firmware::kSraAwc, 0, 0x1C)), 0x1Cu);
  EXPECT_EQ(Record(firmware::kSraAwc, 0, 0x1C).hbaWord & 0xFF, 0xA5u) << "bits 0-7 kept";
}

TEST(VerificationFamilies, EveryTableChoiceNamesATable) {
  for (const firmware::PrgTableChoice& row : firmware::PrgTableChoices())
    for (std::size_t column = 0; column < 5; ++column) {
      if (row.keys[column] == nullptr) continue;
      const uint32_t type = std::vector<uint32_t>{2, 3, 6, 7, 11}[column];
      EXPECT_NE(firmware::PrgVerificationTable(row.codes[0], type), nullptr) << row.keys[column] << " " << type;
    }
  EXPECT_EQ(firmware::PrgVerificationTable(0xF100, 6), nullptr);
  EXPECT_EQ(firmware::PrgVerificationTable(0xF0F8, 2), nullptr);
}

/* VerifyPrg over a file with the given VPD list and incoming flag. */
struct PrgResult {
  uint32_t status;
  Sra sra;
  uint8_t verified;
};
PrgResult CheckPrg(FirmwareFiles& files, const ImageBytes& bytes, uint32_t family, const char* vpd = "",
                   uint8_t flag = 0) {
  ImageFile f = OpenImage(files, "image.prg", bytes);
  PrgResult r{0, {}, flag};
  std::string text = vpd;
  r.status = VerifyPrg(f.get(), &r.sra, family, text.data(), &r.verified);
  return r;
}

TEST(VerificationPrg, Verdicts) {
  FirmwareFiles files;
  const ImageBytes good = Prg(0x02810000);
  ImageBytes badHeader = good;
  badHeader[20] ^= 1;
  ImageBytes badBody = Prg(0x02810000);
  badBody[60] ^= 1;
  const ImageBytes unsignedF180 = Prg(0x02720000);
  struct Case {
    const char* what;
    ImageBytes bytes;
    uint32_t family;
    const char* vpd;
    uint8_t flag;
    uint32_t status;
    uint8_t verified;
    uint8_t progtype;
    uint32_t hbaType;
  };
  const Case cases[] = {
      {"47 bytes", ImageBytes(good.begin(), good.begin() + 47), 0xFA00, "", 0,
       RM_STATUS_ERROR_SHORT_FWIMAGE, 0, 0, 0},
      {"bad header fold before the VPD list", badHeader, 0xFA00, "T2:0X81,", 0, RM_STATUS_ERROR_BAD_CHECKSUM, 0, 0, 0},
      {"bad body fold", badBody, 0xFA00, "", 0, RM_STATUS_ERROR_BAD_CHECKSUM, 0, 0, 0},
      {"in the VPD list, family without tables", Prg(0x02810000), 0xF0F8, "T2:0X81,", 0, 0, 1, 0, 0},
      {"not in the VPD list", Prg(0x02810000), 0xFA00, "T2:0X83,", 0, kIncompatible, 2, 0, 0},
      {"type 0 not in the VPD list goes on", Prg(0x00810000), 0xFA00, "T2:0X83,", 0, 0, 2, 0, 0},
      {"pSeries: the tables decide", Prg(0x02810000), 0xFA00, "T2:0X83,", 3, 0, 2, 1, 0x0F},
      {"tables", Prg(0x02810000), 0xFC00, "", 0, 0, 0, 1, 0x0F},
      {"SLI-1 on 0xF100 finds no table", Prg(0x06780000), 0xF100, "", 0, 0, 0, 4, 0},
      {"boot BIOS on 0xF98D", Prg(0x03610000), 0xF98D, "", 0, 0, 0, 2, 0x0D},
      {"id not in the table", Prg(0x02990000), 0xFA00, "", 0, 0, 0, 1, 0},
      {"type above 11", Prg(0x0C810000), 0xFA00, "", 0, 0, 0, 0, 0},
      {"0xF180 without a key block", unsignedF180, 0xF180, "", 0, RM_STATUS_ERROR_FW_UNSIGNED, 0, 1, 0x2B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrgResult r = CheckPrg(files, c.bytes, c.family, c.vpd, c.flag);
    EXPECT_EQ(r.status, c.status);
    if (c.status == RM_STATUS_ERROR_SHORT_FWIMAGE || c.status == RM_STATUS_ERROR_BAD_CHECKSUM) continue;
    EXPECT_EQ(r.verified, c.verified);
    EXPECT_EQ(r.sra.Rsc_subtype, firmware::kSraPrg);
    EXPECT_EQ(r.sra.Rsc_progtype, c.progtype);
    EXPECT_EQ(firmware::SraHbaType(r.sra), c.hbaType);
  }
}

TEST_F(Verification, PrgVerdictsThroughTheFamilyTable) {
  FibreChannel(0xF100);
  EXPECT_EQ(Verify(files_.Put("sli1.prg", Prg(0x06780000))), uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});
  FibreChannel(0xFA00, "T2:0X83,");
  EXPECT_EQ(Verify(files_.Put("f.prg", Prg(0x02810000))), kIncompatible);
  gPort.features[FEATURE_TAG_IBM_PSERIES] = 1;
  EXPECT_EQ(Verify(files_.Put("f.prg", Prg(0x02810000))), uint32_t{RM_STATUS_OK});
}

/* A DWC area (base 0x20000) holding these programs. */
AifArea DwcArea(const std::vector<uint32_t>& words) {
  AifArea area{.kind = testing_support::kAreaDwc, .imagebase = 0x20000};
  for (const uint32_t w : words) {
    const ImageBytes p = Prg(w);
    area.data.insert(area.data.end(), p.begin(), p.end());
  }
  return area;
}
AifArea AwcArea(uint8_t id, uint32_t base = 0) {
  return {.kind = testing_support::kAreaAwc, .data = ImageBytes(600, 0), .awc_id_word = 0xFF000000u | id << 16,
          .imagebase = base};
}

TEST(VerificationAbsolute, AwcAndDwcWithoutExpansionRom) {
  FirmwareFiles files;
  ImageBytes corrupt = SealedAifFile({AwcArea(0x20)});
  corrupt[300] ^= 1;
  ImageBytes oneShort = AifFile({AwcArea(0x20)});
  oneShort.resize(128 + 600 + 4 - 1);
  ImageBytes exact = AifFile({AwcArea(0x20)});
  exact.resize(128 + 600 + 4);
  struct Case {
    const char* what;
    ImageBytes bytes;
    uint32_t checksumType;
    uint32_t status;
    uint16_t subtype;
    uint32_t hbaType;
  };
  const Case cases[] = {
      {"AWC of 0xF800", SealedAifFile({AwcArea(0x20)}), kChecksumWords, 0, firmware::kSraAwc, 0x04},
      {"AWC with a bad body", corrupt, kChecksumWords, RM_STATUS_ERROR_BAD_CHECKSUM, 0, 0},
      {"no check word by name", exact, kChecksumNone, 0, firmware::kSraAwc, 0x04},
      {"one byte short", oneShort, kChecksumNone, RM_STATUS_ERROR_SHORT_FWIMAGE, 0, 0},
      {"base 0x40000", AifFile({AwcArea(0x20, 0x40000)}, true), kChecksumNone, 0, 0, 0},
      {"base 0x10000", AifFile({AwcArea(0x20, 0x10000)}, true), kChecksumNone, RM_STATUS_ERROR_INVALID_FWIMAGE_BASE,
       0, 0},
      {"DWC of 0xF800", AifFile({DwcArea({0x02210000})}, true), kChecksumNone, 0, firmware::kSraDwc, 0x04},
      {"DWC with boot BIOS only", AifFile({DwcArea({0x03210000})}, true), kChecksumNone, 0, firmware::kSraDwc, 0},
      {"DWC without programs", AifFile({DwcArea({})}, true), kChecksumNone, RM_STATUS_ERROR_READING_RESOURCE,
       firmware::kSraDwc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile f = OpenImage(files, "image.dwc", c.bytes);
    Sra sra{};
    EXPECT_EQ(VerifyAwcDwc(f.get(), &sra, c.checksumType), c.status);
    EXPECT_EQ(sra.Rsc_subtype, c.subtype);
    EXPECT_EQ(firmware::SraHbaType(sra), c.hbaType);
  }
}

TEST(VerificationAbsolute, WakeupRecordOfADwc) {
  FirmwareFiles files;
  ImageFile f = OpenImage(files, "image.dwc", AifFile({DwcArea({0x03210000, 0x07230000})}, true));
  uint32_t header[32];
  fc::WakeupParms wakeup{};
  ASSERT_EQ(FwBuildWakeupParms(f.get(), header, &wakeup), 1u);
  EXPECT_EQ(wakeup.initialLoad.word[0], 0u);
  EXPECT_EQ(wakeup.boot_bios_wd.word[0], 0x03210000u);
  EXPECT_EQ(wakeup.sli2_prog_id.word[0], 0x07230000u);
  EXPECT_EQ(header[2], testing_support::kAreaDwc);
  // A program whose length word is 0 names itself next: the walk ends
  // there, with what it found before.
  ImageBytes selfNaming = AifFile({DwcArea({0x03210000, 0x02210000})}, true);
  testing_support::PutFileWord(selfNaming, 128 + Prg(0x03210000).size(), 0);
  ImageFile g = OpenImage(files, "self.dwc", selfNaming);
  wakeup = {};
  EXPECT_EQ(FwBuildWakeupParms(g.get(), header, &wakeup), 1u);
  EXPECT_EQ(wakeup.boot_bios_wd.word[0], 0x03210000u);
  EXPECT_EQ(wakeup.initialLoad.word[0], 0u);
}

TEST_F(Verification, AbsoluteVerdictsThroughTheFamilyTable) {
  FibreChannel(0xF800);
  EXPECT_EQ(Verify(files_.Put("base4.awc", SealedAifFile({AwcArea(0x20, 0x40000)}))),
            uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});
  EXPECT_EQ(Verify(files_.Put("boot.dwc", SealedAifFile({DwcArea({0x03210000})}))),
            uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});
  EXPECT_EQ(Verify(files_.Put("good.dwc", SealedAifFile({DwcArea({0x02210000})}))), uint32_t{RM_STATUS_OK});
  ImageBytes corrupt = SealedAifFile({DwcArea({0x02210000})});
  corrupt[200] ^= 1;
  EXPECT_EQ(Verify(files_.Put("bad.dwc", corrupt)), uint32_t{RM_STATUS_ERROR_BAD_CHECKSUM});
}

TEST(VerificationAbsolute, WindrelWalkJudgesTheLastGoodHeader) {
  FirmwareFiles files;
  const AifArea bwc{.kind = testing_support::kAreaBwc, .version = 0x03830000, .data = ImageBytes(64, 0)};
  const AifArea dwc{.kind = testing_support::kAreaDwc, .data = ImageBytes(64, 0)};
  AifArea wraps = dwc;
  wraps.rosize = 0xFFFFFF7C;  // + 132 is 2^32: in 32 bits the same header again
  ImageBytes trailing = AifFile({bwc, dwc});
  trailing.insert(trailing.end(), 128, 0x11);
  struct Case {
    const char* what;
    const char* name;
    ImageBytes bytes;
    uint32_t status;
    uint16_t subtype;
  };
  const Case cases[] = {
      {"second image a DWC", "two.bwc", AifFile({bwc, dwc}, true), 0, firmware::kSraDwc},
      {"aif name: steps of rosize + 128", "two.aif", AifFile({bwc, dwc}), 0, firmware::kSraDwc},
      {"check-word name over a file without them", "two.bwc", AifFile({bwc, dwc}), 0, firmware::kSraBwc},
      {"trailing block ignored", "tail.aif", trailing, 0, firmware::kSraDwc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile f = OpenImage(files, c.name, c.bytes);
    Sra sra{};
    uint8_t verified = 0;
    char vpd[] = "";
    EXPECT_EQ(VerifyWindrelFile(f.get(), 3, GetFileChecksumType(c.name), 0xFA00, &sra, vpd, &verified), c.status);
    EXPECT_EQ(sra.Rsc_subtype, c.subtype);
    EXPECT_EQ(firmware::SraHbaType(sra), 0x0Fu);
  }
  ImageFile f = OpenImage(files, "two.bwc", AifFile({bwc, dwc}, true));
  Sra sra{};
  uint8_t verified = 0;
  char vpd[] = "";
  EXPECT_EQ(VerifyWindrelFile(f.get(), 3, kChecksumWords, 0xFB00, &sra, vpd, &verified),
            uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE})
      << "an expansion-ROM family without a code";
  /* Every area the download would write is checked first: one whose rosize
   * wraps in 32 bits reaches past the file and refuses it, as it refuses
   * the download. */
  ImageFile w = OpenImage(files, "wrap.bwc", AifFile({bwc, wraps}, true));
  sra = {};
  EXPECT_EQ(VerifyWindrelFile(w.get(), 3, kChecksumWords, 0xFA00, &sra, vpd, &verified),
            uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});
  EXPECT_EQ(sra.Rsc_subtype, 0u);
}

}  // namespace
