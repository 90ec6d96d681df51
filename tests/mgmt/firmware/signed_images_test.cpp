/* Signed firmware: the download-key file, the key steps against a
 * simulated 0xF180 board, the key blocks of AWC, PRG and FWC images, the
 * PCI check of boot images and the zeroize command. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fc_fixture.h"
#include "firmware/aif_files.h"
#include "firmware/image_layout.h"
#include "firmware/signed_images.h"
#include "image_file.h"
#include "mavrik/status.h"
#include "security_state.h"

namespace {

using testing_support::AifArea;
using testing_support::AifFile;
using testing_support::ImageBytes;
using testing_support::KeyBlockLayout;
using testing_support::KeyRule;
using testing_support::PrgImage;
using testing_support::PrgLayout;

constexpr const char* kKeyFile = "/etc/cim/corvane/corvaneDownloadKeys";
const std::string kRootId = "TEST-ROOT-KEK-0000000000001";  // 27 characters
const std::string kMiddleId = "TEST-MID-KEK-00000002";      // 21
const std::string kTargetId = "TEST-TOP-KEK-00000003";      // 21
const std::string kBlob(80, 'a');

std::string KeyLine(uint32_t flags, uint32_t parent, uint32_t word8, const std::string& id) {
  return "kek " + std::to_string(flags) + " " + std::to_string(parent) + " " + std::to_string(word8) +
         " 0x0A0B0C0D " + kBlob + " " + id + "\n";
}
const std::string kKeys = "# the download keys\n" + KeyLine(1, 0, 0x11, kRootId) + KeyLine(0, 0, 0x22, kMiddleId) +
                          "\n" + KeyLine(0, 1, 0x33, kTargetId);

/* The key file of the sandbox, put in place by rename and removed after. */
class KeyFile {
 public:
  ~KeyFile() { std::filesystem::remove(kKeyFile); }
  void Write(const std::string& text, mode_t mode = 0600) {
    std::filesystem::create_directories("/etc/cim/corvane");
    const std::string work = std::string(kKeyFile) + ".new";
    std::ofstream(work) << text;
    ASSERT_EQ(chmod(work.c_str(), mode), 0);
    std::filesystem::rename(work, kKeyFile);
  }
};

class SignedImages : public fc_test::FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    UseBoard(0xF180);
    Security().keys = {{kRootId, ""}, {kMiddleId, kRootId}, {kTargetId, kMiddleId}};
    keys.Write(kKeys);
  }
  static sim::fc::SecurityState& Security() { return Board0().Area<sim::fc::SecurityState>(); }

  /* A signed PRG naming `id`, opened after its header. */
  ImageFile SignedPrg(const std::string& id, uint32_t header[12], uint32_t signedWord = 1) {
    ImageFile f = OpenImage(files, "signed.prg", PrgImage({.key = KeyBlockLayout{signedWord, id}}));
    EXPECT_EQ(ReadPRGImageHeader(f.get(), header), 0u);
    return f;
  }

  KeyFile keys;
  FirmwareFiles files;
};

TEST(DownloadKeyFile, ParsesThreeEntriesInOrder) {
  KekEntry entries[kKekEntries];
  char ids[kKekEntries][kKekIdMax + 1];
  ASSERT_TRUE(firmware::ParseDownloadKeys(kKeys, entries, ids));
  EXPECT_EQ(entries[0].flags, kKekRoot);
  EXPECT_EQ(entries[2].parent, 1u);
  EXPECT_EQ(entries[1].keyWord8, 0x22u);
  EXPECT_EQ(entries[1].keyWord12, 0x0A0B0C0Du);
  EXPECT_EQ(entries[0].keyBlob[39], 0xAA);
  EXPECT_EQ(entries[0].idLength, 27u);
  EXPECT_STREQ(entries[2].id, kTargetId.c_str());

  const std::string longId(61, 'x');
  const std::string refused[] = {
      "",
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId),                                  // two
      kKeys + KeyLine(0, 1, 4, "FOURTH"),                                                        // four
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + KeyLine(0, 1, 3, longId),       // 61 characters
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + KeyLine(0, 3, 3, kTargetId),    // no such parent
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + "kek 0 1 3 4 abc " + kTargetId,  // short key
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + KeyLine(0, 1, 3, kTargetId + " extra"),
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + "key 0 1 3 4 " + kBlob + " " + kTargetId,
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(firmware::ParseDownloadKeys(text, entries, ids)) << text;
    EXPECT_EQ(entries[0].id, nullptr) << "wiped";
  }
  EXPECT_TRUE(firmware::ParseDownloadKeys(
      KeyLine(1, 0, 1, kRootId) + KeyLine(0, 0, 2, kMiddleId) + KeyLine(0, 1, 3, std::string(60, 'x')), entries, ids));
}

TEST_F(SignedImages, BoardAtTheTargetNeedsNoSet) {
  Security().kek_id = kTargetId;
  EXPECT_EQ(ProcessKek(0, kTargetId.c_str()), 0u);
  EXPECT_TRUE(Security().sets.empty());
  EXPECT_EQ(Security().gets, 1u);
}

TEST_F(SignedImages, TwoStepsSetParentFirstThenReadOnce) {
  Security().kek_id = kRootId;
  ASSERT_EQ(ProcessKek(0, kTargetId.c_str()), 0u);
  ASSERT_EQ(Security().sets.size(), 2u);
  EXPECT_EQ(Security().sets[0].id, kMiddleId);
  EXPECT_EQ(Security().sets[1].id, kTargetId);
  EXPECT_EQ(Security().gets, 2u) << "the first read and one to verify";
  EXPECT_EQ(Security().kek_id, kTargetId);
  // Bytes 16-23: the entry's word at 12, then its word at 8, big-endian; then the key.
  const std::vector<uint8_t>& sent = Security().sets[1].key;
  const std::vector<uint8_t> words = {0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0x33};
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 8), words);
  EXPECT_EQ(sent[8], 0xAA);
  EXPECT_EQ(sent.size(), 48u);
}

TEST_F(SignedImages, KeyStepFailures) {
  struct Case {
    const char* what;
    std::string board;
    std::string target;
    uint32_t result;
    unsigned gets;
  };
  const Case cases[] = {
      {"chain reaches the root", "SOME-OTHER-KEK", kTargetId, kDownloadKekFailed, 1},
      {"unknown target", kRootId, "NO-SUCH-KEK", kDownloadKekFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Security() = {.kek_id = c.board, .keys = Security().keys};
    EXPECT_EQ(ProcessKek(0, c.target.c_str()), c.result);
    EXPECT_TRUE(Security().sets.empty());
    EXPECT_EQ(Security().gets, c.gets);
  }
  // The board refuses the key it does not hold the parent of: the set fails.
  Security() = {.kek_id = kRootId, .keys = {{kRootId, ""}, {kMiddleId, "ELSEWHERE"}, {kTargetId, kMiddleId}}};
  EXPECT_EQ(ProcessKek(0, kTargetId.c_str()), kDownloadKekFailed);
  EXPECT_EQ(gErrorData.mbxCommand, 0xF9);
  EXPECT_EQ(ProcessKek(0, nullptr), kDownloadKekFailed);
  char id[152];
  uint32_t length = 151;
  EXPECT_EQ(GetDownloadKekId(0, id, &length), kDownloadKekFailed);
  EXPECT_EQ(SetDownloadKek(0, nullptr), kDownloadKekFailed);
}

TEST_F(SignedImages, AdapterWithoutTheKeyCommands) {
  Security().kek_id = kRootId;
  sim::fc::ArmMailboxStatus(Board0(), 0xF9, 0xF06, 10);
  EXPECT_EQ(ProcessKek(0, kTargetId.c_str()), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(gErrorData.mbxCommand, 0xF9);
  EXPECT_EQ(gErrorData.mbxStatus, 0xF06);
  uint32_t header[12];
  ImageFile f = SignedPrg(kTargetId, header);
  uint8_t signedFlag = 0;
  EXPECT_EQ(AuthenticatePRG(0, f.get(), header, &signedFlag), 0u);
  EXPECT_EQ(signedFlag, 1);
  EXPECT_EQ(Position(f), 48) << "position kept";
  EXPECT_TRUE(Security().sets.empty());
}

TEST_F(SignedImages, AuthenticateBringsTheBoardToTheImagesKey) {
  Security().kek_id = kRootId;
  uint32_t header[12];
  ImageFile f = SignedPrg(kTargetId, header);
  uint8_t signedFlag = 0;
  EXPECT_EQ(AuthenticatePRG(0, f.get(), header, &signedFlag), 0u);
  EXPECT_EQ(Security().kek_id, kTargetId);

  Security().kek_id = kRootId;
  const ImageBytes fwc = PrgImage({.key = KeyBlockLayout{1, kMiddleId}, .key_rule = KeyRule::kFwc});
  ImageFile g = OpenImage(files, "fwc", fwc);
  EXPECT_EQ(AuthenticateFWC(0, g.get(), &signedFlag), 0u);
  EXPECT_EQ(Security().kek_id, kMiddleId);
  EXPECT_EQ(Position(g), 0);

  AifArea awc{.kind = testing_support::kAreaAwc, .data = ImageBytes(700, 0), .awc_key = KeyBlockLayout{1, kTargetId}};
  ImageFile a = OpenImage(files, "awc", AifFile({awc}));
  uint32_t aif[32];
  ASSERT_EQ(firmware::ReadFileWords(a.get(), aif, 32), 0u);
  EXPECT_EQ(AuthenticateAWC(0, a.get(), aif, &signedFlag), 0u);
  EXPECT_EQ(Security().kek_id, kTargetId);
  EXPECT_EQ(Position(a), 128);
}

TEST_F(SignedImages, WhichImagesCountAsSigned) {
  const std::string unknown = "NOT-A-KNOWN-KEK";
  struct Case {
    const char* what;
    PrgLayout layout;
    uint8_t large;
    uint32_t result;
    uint8_t signedFlag;
  };
  const Case cases[] = {
      {"known key", {.key = KeyBlockLayout{1, kTargetId}}, 0, 0, 1},
      {"known key, large", {.key = KeyBlockLayout{1, kRootId}, .key_rule = KeyRule::kLarge}, 1, 0, 1},
      {"unknown key", {.key = KeyBlockLayout{1, unknown}}, 0, RM_STATUS_ERROR_FW_UNSIGNED, 1},
      {"block says unsigned", {.key = KeyBlockLayout{0, kTargetId}}, 0, RM_STATUS_ERROR_FW_UNSIGNED, 0},
      {"no signed bit", {}, 0, RM_STATUS_ERROR_FW_UNSIGNED, 0},
      {"block before the body", {.key = KeyBlockLayout{1, kTargetId}, .signature_word = 200}, 0,
       RM_STATUS_ERROR_FW_UNSIGNED, 0},
      {"block past the end", {.key = KeyBlockLayout{1, kTargetId}, .signature_word = 0x7FFF0000}, 0,
       RM_STATUS_ERROR_FW_UNSIGNED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile f = OpenImage(files, "p.prg", PrgImage(c.layout));
    uint32_t header[12];
    ASSERT_EQ(ReadPRGImageHeader(f.get(), header), 0u);
    uint8_t signedFlag = 0xEE;
    EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, c.large), c.result);
    EXPECT_EQ(signedFlag, c.signedFlag);
    EXPECT_EQ(Position(f), 48);
  }
  EXPECT_EQ(IsAuthenticated_PRG(nullptr, nullptr, nullptr, 0), 4u);
}

TEST_F(SignedImages, WithoutAUsableKeyFileNothingIsSigned) {
  uint32_t header[12];
  ImageFile f = SignedPrg(kTargetId, header);
  uint8_t signedFlag = 0;
  ASSERT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), 0u);
  /* The keys are secrets: a file others may read or change is refused. */
  for (mode_t mode : {0620, 0602, 0666, 0644, 0640}) {
    keys.Write(kKeys, mode);
    EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), RM_STATUS_ERROR_FW_UNSIGNED) << mode;
  }
  keys.Write(kKeys, 0600);
  EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), 0u);
  std::filesystem::remove(kKeyFile);
  EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), RM_STATUS_ERROR_FW_UNSIGNED);
  const std::string elsewhere = "/etc/cim/corvane/keys-elsewhere";
  std::ofstream(elsewhere) << kKeys;
  std::filesystem::create_symlink(elsewhere, kKeyFile);
  EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), RM_STATUS_ERROR_FW_UNSIGNED) << "a link";
  std::filesystem::remove(elsewhere);
  std::filesystem::remove(kKeyFile);
  ASSERT_EQ(::mkfifo(kKeyFile, 0600), 0);
  EXPECT_EQ(IsAuthenticated_PRG(f.get(), header, &signedFlag, 0), RM_STATUS_ERROR_FW_UNSIGNED)
      << "a FIFO, refused at once";
  Security().kek_id = kRootId;
  EXPECT_EQ(ProcessKek(0, kTargetId.c_str()), kDownloadKekFailed);
  EXPECT_TRUE(Security().sets.empty());
}

TEST_F(SignedImages, AwcAndFwcKeyBlocks) {
  uint32_t aif[32];
  uint8_t signedFlag = 0;
  struct Case {
    const char* what;
    AifArea area;
    uint32_t result;
  };
  const Case cases[] = {
      {"signed", {.kind = testing_support::kAreaAwc, .data = ImageBytes(700, 0), .awc_key = KeyBlockLayout{1, kRootId}},
       0},
      {"no bytes", {.kind = testing_support::kAreaAwc}, RM_STATUS_ERROR_FW_FILE_READ},
      {"rosize 100", {.kind = testing_support::kAreaAwc, .data = ImageBytes(700, 0), .rosize = 100},
       RM_STATUS_ERROR_FW_UNSIGNED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile a = OpenImage(files, "awc", AifFile({c.area}));
    ASSERT_EQ(firmware::ReadFileWords(a.get(), aif, 32), 0u);
    EXPECT_EQ(IsAuthenticated_AWC(a.get(), aif, &signedFlag), c.result);
    EXPECT_EQ(Position(a), 128);
  }
  ImageFile fwc = OpenImage(files, "fwc", PrgImage({.key = KeyBlockLayout{1, kTargetId}, .key_rule = KeyRule::kFwc}));
  EXPECT_EQ(IsAuthenticated_FWC(fwc.get(), &signedFlag), 0u);
  EXPECT_EQ(Position(fwc), 0);
  ImageFile shortFwc = OpenImage(files, "short", ImageBytes(20, 0));
  EXPECT_EQ(IsAuthenticated_FWC(shortFwc.get(), &signedFlag), RM_STATUS_ERROR_FW_IMAGE_EOF);
}

TEST_F(SignedImages, SignedAreasOfTheSignedFamily) {
  // A DWC's programs must each be signed; a large one is refused whatever its key.
  const ImageBytes signedFw = PrgImage({.id_word0 = 0x02721100, .key = KeyBlockLayout{1, kTargetId}});
  const ImageBytes unsignedFw = PrgImage({.id_word0 = 0x02721100});
  const ImageBytes largeFw = PrgImage({.id_word0 = 0x02722000, .key = KeyBlockLayout{1, kTargetId}});
  auto dwc = [](const ImageBytes& program, bool bitmap) {
    AifArea area{.kind = testing_support::kAreaDwc, .version = 0x07730000};
    if (bitmap) area.data = {0xFF, 0, 0, 0};
    area.data.insert(area.data.end(), program.begin(), program.end());
    return AifFile({area});
  };
  const AifArea fwcSigned{.kind = testing_support::kAreaFwc, .version = 0x09300000,
                          .data = PrgImage({.key = KeyBlockLayout{1, kTargetId}, .key_rule = KeyRule::kFwc})};
  const AifArea fwcUnsigned{.kind = testing_support::kAreaFwc, .version = 0x09300000, .data = PrgImage({})};
  struct Case {
    const char* what;
    ImageBytes bytes;
    uint32_t result;
  };
  const Case cases[] = {
      {"signed program", dwc(signedFw, false), 0},
      {"signed program after a bitmap word", dwc(signedFw, true), 0},
      {"unsigned program", dwc(unsignedFw, false), RM_STATUS_ERROR_FW_UNSIGNED},
      {"large program", dwc(largeFw, false), 0xFFF70001},
      {"signed FWC", AifFile({fwcSigned}), 0},
      {"unsigned FWC", AifFile({fwcUnsigned}), RM_STATUS_ERROR_FW_UNSIGNED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile f = OpenImage(files, "area", c.bytes);
    uint32_t allKind = 0;
    uint8_t verified = 0;
    EXPECT_EQ(CheckWindrelImageFile(0xF180, 0, f.get(), 2, &allKind, "", &verified), c.result);
  }
}

TEST_F(SignedImages, BootImagePciCheck) {
  struct Case {
    const char* what;
    ImageBytes rom;
    uint32_t family;
    uint32_t result;
  };
  ImageBytes badSignature = testing_support::OptionRom(0xF180);
  badSignature[3] = 0;
  ImageBytes noPcir = testing_support::OptionRom(0xF180);
  noPcir[31] = 'X';  // the 'P' of "PCIR" at ROM offset 28, its group reversed
  const Case cases[] = {
      {"F180 ROM on F100", testing_support::OptionRom(0xF180), 0xF100, 0xFFF70001},
      {"F180 ROM on F180", testing_support::OptionRom(0xF180), 0xF180, 0},
      {"F100 ROM on F180", testing_support::OptionRom(0xF100), 0xF180, 0xFFF70001},
      {"F100 ROM on 338F", testing_support::OptionRom(0xF100), 0x338F, 0},
      {"offset word 0x11C", testing_support::OptionRom(0xF180, 0x11C), 0xF180, 0},
      {"zero offset", testing_support::OptionRom(0xF180, 0), 0xF180, 1},
      {"no PCIR", noPcir, 0xF180, 1},
      {"bad signature", badSignature, 0xF180, 1},
      {"family not checked", badSignature, 0xFA00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFile f = OpenImage(files, "boot.prg", PrgImage({.id_word0 = 0x03790000, .body_start = c.rom}));
    std::fseek(f.get(), 48, SEEK_SET);
    EXPECT_EQ(ValidateHolvickOrPyrrinBootProgId(f.get(), c.family), c.result);
    EXPECT_EQ(Position(f), 48);
  }
  // The ROM of a BWC area's boot program, after the AIF and PRG headers.
  ImageFile bwc = OpenImage(files, "boot.bwc", AifFile({testing_support::BootArea(0x03790000, 0xF180)}));
  std::fseek(bwc.get(), 128 + 48, SEEK_SET);
  EXPECT_EQ(ValidateHolvickOrPyrrinBootProgId(bwc.get(), 0xF180), 0u);
  EXPECT_EQ(ValidateHolvickOrPyrrinBootProgId(bwc.get(), 0xF100), 0xFFF70001u);
  uint32_t allKind = 0;
  uint8_t verified = 0;
  std::rewind(bwc.get());
  EXPECT_EQ(CheckWindrelImageFile(0xF180, 0, bwc.get(), 2, &allKind, "", &verified), 0u) << "T3 0x79 of py";

  ImageFile f = OpenImage(files, "rom", testing_support::OptionRom(0xF180, 0x11C));
  uint8_t pci[28];
  ASSERT_EQ(ReadBootImagePciHeader(f.get(), pci), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pci), 4), "PCIR");
  EXPECT_EQ(pci[6] | pci[7] << 8, 0xF180);
  EXPECT_EQ(ReadBootImagePciHeader(nullptr, pci), 1u);
  ImageBytes cut = testing_support::OptionRom(0xF180);
  cut.resize(40);
  ImageFile c = OpenImage(files, "cut", cut);
  EXPECT_EQ(ReadBootImagePciHeader(c.get(), pci), RM_STATUS_ERROR_FW_IMAGE_EOF);
}

TEST_F(SignedImages, ZeroizeAnswersByTheAdapterState) {
  auto& control = Board0().Area<sim::fc::RegisterState>().control;
  Security().kek_id = kTargetId;
  control[8] = (1u << 22) | (1u << 23);  // ready, mailbox ready: state 2
  EXPECT_EQ(ZeroizeSecurityData(0), RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS);
  EXPECT_EQ(Security().zeroizes, 1u);
  EXPECT_TRUE(Security().kek_id.empty());
  control[8] = 1u << 22;
  sim::fc::ArmMailboxStatus(Board0(), 0xF9, 0x01);
  gErrorData = {0, 0};
  EXPECT_EQ(ZeroizeSecurityData(0), 0u) << "a failed command does not decide";
  EXPECT_EQ(gErrorData.mbxCommand, 0xF9);
  EXPECT_EQ(Security().zeroizes, 1u);
}

TEST(LargePrograms, ByTypeAndVersion) {
  struct Case {
    uint32_t word0;
    uint32_t large;
  };
  const Case cases[] = {{0x02722000, 1}, {0x02722100, 0}, {0x07720F00, 1}, {0x0B723000, 1},
                        {0x03722000, 0}, {0x0272FF00, 0}, {0x02721100, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsLargeSizePyrrinDwcPrg(c.word0), c.large) << std::hex << c.word0;
}

}  // namespace
