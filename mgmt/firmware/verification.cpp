/* Firmware file verification (verification.h, mavrik/firmware.h). */
#include "firmware/verification.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "base/options.h"
#include "base/shared_services.h"
#include "config/obrenne_firmware.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "firmware/absolute_verification.h"
#include "firmware/aif_files.h"
#include "firmware/download.h"
#include "firmware/image_layout.h"
#include "firmware/prg_verification.h"
#include "firmware/ufi_files.h"
#include "mavrik/attributes.h"
#include "mavrik/features.h"
#include "mavrik/firmware.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace firmware {
namespace {

constexpr uint16_t kAbsAwcDwc = kSraAwc | kSraDwc;
constexpr uint16_t kAbsWithBwc = kAbsAwcDwc | kSraBwc;
constexpr uint8_t kPrgBase = kSraFunctional | kSraBootBios | kSraSli1 | kSraSli2;
constexpr uint8_t kPrgAll = kPrgBase | kSraSli3;
constexpr uint8_t kPrgNoSli = kSraFunctional | kSraBootBios | kSraSli3;

/* What each adapter family accepts. */
constexpr FamilyRow kFamilies[] = {
    {{0x1AE5}, 0x01, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF700}, 0x03, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF800, 0xF802}, 0x04, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF085}, 0x06, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF185}, 0x06, kAbsAwcDwc, kSraFunctional | kSraBootBios | kSraSli1, 0, 0},
    {{0xF900, 0xF902}, 0x07, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF095, 0xF295, 0xF912}, 0x0A, kAbsAwcDwc, kPrgBase, 0, 0},
    {{0xF098}, 0x0C, kAbsWithBwc, kPrgBase, 0, 0},
    {{0xF980}, 0x0D, kAbsWithBwc, kPrgBase, 0, 0},
    {{0xF98D}, 0x0E, kAbsWithBwc, kPrgBase, kSraBootBios, 0x0D},
    {{0xFA00, 0xFA0D}, 0x0F, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC00}, 0x1C, kAbsWithBwc, kPrgAll, kSraFunctional | kSraSli1 | kSraSli2 | kSraSli3, 0x0F},
    {{0xF0A5, 0xFDA5}, 0x11, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0A1}, 0x13, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFD00}, 0x14, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFD0D}, 0x15, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0D5}, 0x16, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0D1}, 0x17, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFE0D}, 0x18, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFE00}, 0x19, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0E5}, 0x1A, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0E1}, 0x1B, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC10}, 0x1D, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC1D}, 0x1E, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC20}, 0x1F, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC2D}, 0x20, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF0F5, 0xF0F6, 0xF0F7}, 0x21, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFD11}, 0x22, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFD12}, 0x23, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFE11}, 0x24, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFE12}, 0x25, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFE04}, 0x26, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF100, 0xF104, 0xF10A, 0xF111, 0xF112}, 0x27, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF015}, 0x28, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF011}, 0x29, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFC40}, 0x2A, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF180}, 0x2B, kAbsWithBwc | kSraFwc, kPrgAll, 0, 0},
    {{0xFE05}, 0x2C, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xFED5}, 0x2D, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xF10B, 0x338F}, 0x2E, kAbsWithBwc, kPrgAll, 0, 0},
    {{0xE100, 0xE10A, 0xE10C, 0xE131}, 0x2F, kAbsWithBwc, kPrgNoSli, 0, 0},
    {{0xFC50}, 0x30, kAbsWithBwc, kPrgNoSli, 0, 0},
};

uint32_t FailingFeature(HBA_NAME, uint32_t, uint32_t* answer) {
  *answer = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
uint32_t FailingAttributes(HBA_NAME, void*, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t FailingIsLocal(HBA_NAME, uint32_t* isLocal) {
  *isLocal = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
constexpr VerificationQueries kFailingQueries = {FailingFeature, FailingAttributes, FailingIsLocal};
std::atomic<const VerificationQueries*> g_queries{&kFailingQueries};

}  // namespace

uint8_t ProgTypeBit(uint32_t type) {
  switch (type) {
    case fc::kProgramFunctional: return kSraFunctional;
    case fc::kProgramBootBios: return kSraBootBios;
    case fc::kProgramSli1: return kSraSli1;
    case fc::kProgramSli2: return kSraSli2;
    case fc::kProgramSli3: return kSraSli3;
    default: return 0;
  }
}

const FamilyRow* FindFamily(uint32_t family) {
  for (const FamilyRow& row : kFamilies)
    for (const uint16_t code : row.codes)
      if (code != 0 && code == family) return &row;
  return nullptr;
}

bool FamilyAccepts(uint32_t family, const Sra& sra) {
  const FamilyRow* row = FindFamily(family);
  if (row == nullptr) return false;
  const uint32_t hbaType = SraHbaType(sra);
  if (sra.Rsc_subtype == kSraPrg) {
    const uint8_t bit = sra.Rsc_progtype & row->prgTypes;
    if (bit == 0) return false;
    return hbaType == ((bit & row->exceptionTypes) != 0 ? row->exceptionCode : row->hbaType);
  }
  return (sra.Rsc_subtype & row->absoluteKinds) != 0 && hbaType == row->hbaType;
}

uint32_t FamilyPrgHbaType(uint32_t family, uint32_t type) {
  const FamilyRow* row = FindFamily(family);
  if (row == nullptr) return 0;
  return (ProgTypeBit(type) & row->exceptionTypes) != 0 ? row->exceptionCode : row->hbaType;
}

const VerificationQueries* RegisterVerificationQueries(const VerificationQueries* queries) {
  return g_queries.exchange(queries != nullptr ? queries : &kFailingQueries);
}

}  // namespace firmware

using namespace firmware;

namespace {

/* Extension types of the absolute file check. */
uint32_t WindrelExtensionType(std::string_view extension) {
  struct Row {
    const char* lower;
    const char* upper;
    uint32_t type;
  };
  static constexpr Row kRows[] = {{".all", ".ALL", 1}, {".dwc", ".DWC", 2}, {".bwc", ".BWC", 3}, {".fwc", ".FWC", 4}};
  for (const Row& row : kRows)
    if (extension == row.lower || extension == row.upper) return row.type;
  return 0;
}

FILE* OpenImage(const char* fileName) {
  FILE* f = std::fopen(fileName, "rb");
  return f != nullptr ? f : std::fopen(fileName, "rb");  // one more attempt
}

/* The check of an opened file by its first word and the family. */
uint32_t CheckOpenedImage(FILE* f, const char* fileName, std::string_view extension, uint32_t hbaType, Sra* sra,
                          char* vpdProgType, uint8_t* fVerified) {
  uint8_t first[kWordBytes];
  if (std::fread(first, 1, sizeof first, f) != sizeof first) return RM_STATUS_ERROR_READING_RESOURCE;
  std::rewind(f);
  if (FileWord(first) != kAifNopWord) return VerifyPrg(f, sra, hbaType, vpdProgType, fVerified);
  const uint32_t checksumType = GetFileChecksumType(fileName);
  if (HasExpansionRom(hbaType) != 0) return VerifyAwcDwc(f, sra, checksumType);
  return VerifyWindrelFile(f, WindrelExtensionType(extension), checksumType, hbaType, sra, vpdProgType, fVerified);
}

}  // namespace

uint32_t RM_GetSra(const char* fileName, uint32_t hbaType, Sra* sra, char* vpdProgType, uint8_t* fVerified) {
  if (fileName == nullptr) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const std::size_t length = strnlen(fileName, kFileNameLimit);
  if (length < kShortestFileName || length >= kFileNameLimit) return RM_STATUS_ERROR_OPENING_RESOURCE;
  if (sra == nullptr || fVerified == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::string_view extension(fileName + length - 4, 4);
  if (extension == ".ufi" || extension == ".UFI") return RM_STATUS_ERROR_INCOMP_IMAGE;
  *sra = {};
  FILE* f = OpenImage(fileName);
  if (f == nullptr) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const uint32_t status = CheckOpenedImage(f, fileName, extension, hbaType, sra, vpdProgType, fVerified);
  std::fclose(f);
  return status;
}

uint32_t VerifyCNAFirmware(uint32_t deviceId, uint32_t vendorId, uint32_t subDeviceId, uint32_t subVendorId,
                           uint32_t hwRevisionId, const char* fileName) {
  LOG_FIRMWARE_DIAG(
      "\n[VerifyCNAFirmware] DeviceId: 0x%x, VendorId: 0x%x, SubDeviceId: 0x%x, SubVendorId: 0x%x, HwRevisionID: "
      "0x%x\n",
      deviceId, vendorId, subDeviceId, subVendorId, hwRevisionId);
  if (fileName == nullptr) return RM_STATUS_ERROR_INCOMP_IMAGE;
  LOG_FIRMWARE_DIAG("                    File: %s\n", fileName);
  const std::string_view name(fileName);
  bool named = false;
  for (const char* extension : {".ufi", ".UFI", ".grp", ".GRP"}) named = named || name.find(extension) != name.npos;
  if (!named) return RM_STATUS_ERROR_INCOMP_IMAGE;
  const CnaImageRequest request = {0, fileName, deviceId, vendorId, subDeviceId, subVendorId, hwRevisionId};
  const uint32_t status = VerifyCNAImage(&request);
  if (status != RM_STATUS_OK) LOG_FIRMWARE_DIAG("[VerifyCNAFirmware] Verification failed: %d\n", status);
  return status;
}

namespace {

bool Traced(uint32_t bit) { return (Options.LOG_MODE & bit) != 0; }

/* A feature counts as set only when the query succeeds and answers 1. */
bool FeatureSet(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return g_queries.load()->feature(port, tag, &answer) == RM_STATUS_OK && answer == 1;
}
bool FeatureClear(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return g_queries.load()->feature(port, tag, &answer) == RM_STATUS_OK && answer == 0;
}

/* The adapter's attribute list, read again while the adapter is busy (at
 * most kBusyReads reads, a second apart). Still busy after the last read
 * is the busy status: a busy adapter is not judged on an empty list. */
uint32_t ReadAttributes(HBA_NAME port, uint8_t* buffer) {
  uint32_t status = RM_STATUS_ERROR_ADAPTER_BUSY;
  for (uint32_t read = 1; read <= kBusyReads; ++read) {
    uint32_t length = kVerifyAttributeBytes;
    status = g_queries.load()->attributes(port, buffer, &length);
    if (status != RM_STATUS_ERROR_ADAPTER_BUSY) return status;
    if (Traced(kLogLockTrace)) rm_fprintf(LogFp, "[RM_VerifyFirmwareA] ADAPTER_BUSY: RetryCount=%u\n", read);
    cvn_usleep(kBusyPauseMicroseconds);
  }
  return status;
}

std::optional<uint32_t> U32Attribute(const uint8_t* list, uint16_t id) {
  uint16_t length = 0;
  const void* value = RM_GetAttributeValue(list, id, &length, nullptr);
  if (value == nullptr) return std::nullopt;
  uint32_t v = 0;
  std::memcpy(&v, value, length < sizeof v ? length : sizeof v);
  return v;
}

/* Attribute ids the verification reads. */
constexpr uint16_t kAttrVendorId = 523, kAttrDeviceId = 526, kAttrFamily = 527, kAttrVpdProgType = 547,
                   kAttrSubDeviceId = 557, kAttrSubVendorId = 561, kAttrHwRevision = 594;
constexpr std::size_t kVpdProgTypeChars = 255;

uint32_t VerifyConverged(const uint8_t* list, const char* fileName) {
  auto value = [&](uint16_t id) { return U32Attribute(list, id).value_or(0); };
  return VerifyCNAFirmware(value(kAttrDeviceId), value(kAttrVendorId), value(kAttrSubDeviceId),
                           value(kAttrSubVendorId), value(kAttrHwRevision), fileName);
}

uint32_t VerifyFibreChannel(HBA_NAME port, const uint8_t* list, const char* fileName) {
  char vpdProgType[kVpdProgTypeChars + 1] = {};
  uint16_t length = 0;
  if (const auto* text = static_cast<const char*>(RM_GetAttributeValue(list, kAttrVpdProgType, &length, nullptr)))
    std::memcpy(vpdProgType, text, strnlen(text, std::min<std::size_t>(length, kVpdProgTypeChars)));
  const std::optional<uint32_t> family = U32Attribute(list, kAttrFamily);
  if (!family) return RM_STATUS_ERROR_ADAPTER_BUSY;
  const uint32_t hbaType = *family;
  uint8_t fVerified = FeatureSet(port, FEATURE_TAG_IBM_PSERIES) ? kPSeriesFlag : kNotVerified;
  Sra sra{};
  const uint32_t status = RM_GetSra(fileName, hbaType, &sra, vpdProgType, &fVerified);
  LOG_FIRMWARE_DIAG("[RM_VerifyFirmwareA] RM_GetSra %s RM_STATUS_OK: ", status == RM_STATUS_OK ? "==" : "!=");
  LOG_FIRMWARE_DIAG("(HbaType:0x%x, fVerified:0x%x, vpdProgType: %s)\n", hbaType, fVerified, vpdProgType);
  if (status != RM_STATUS_OK) return status;
  if (fVerified == kVpdVerified) return RM_STATUS_OK;
  if (Traced(kLogFirmwareWwnDiag)) {
    rm_printf("HbaType: 0x%x\n", hbaType);
    rm_printf("Sra.uctsra.sra1.Hba_type: 0x%x\n", SraHbaType(sra));
    rm_printf("Sra.uctsra.sra1.Rsc_subtype: 0x%x\n", sra.Rsc_subtype);
    rm_printf("Sra.uctsra.sra1.Rsc_progtype: 0x%x\n", sra.Rsc_progtype);
  }
  return FamilyAccepts(hbaType, sra) ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE};
}

}  // namespace

extern "C" {

uint32_t RM_VerifyFirmwareA(HBA_NAME, HBA_NAME portName, const char* fileName) {
  if (IsCorvaneHBA(portName) == 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  LOG_FIRMWARE_DIAG("\n[RM_VerifyFirmwareA] Begin firmware verification: board %d\n", CvnGetBoardNumber(&portName));
  if (fileName == nullptr || fileName[0] == '\0') return RM_STATUS_ERROR_OPENING_RESOURCE;
  const bool converged = FeatureSet(portName, FEATURE_TAG_IS_MW);
  const bool tessalyCna = FeatureSet(portName, FEATURE_TAG_IS_TESSALY_CNA);
  const bool tessalyFc = FeatureSet(portName, FEATURE_TAG_IS_TESSALY_FC);
  const bool g6 = tessalyFc && FeatureSet(portName, FEATURE_TAG_IS_TESSALY_G6);
  if (FeatureClear(portName, converged ? FEATURE_TAG_MW_FWDOWNLOAD : FEATURE_TAG_FWDOWNLOAD))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (tessalyCna || tessalyFc) {
    if (g6) return FFS_VerifyFirmwareG6(fileName);
    uint32_t words[2];
    std::memcpy(words, &portName, sizeof words);
    return FFS_VerifyFirmware(words[0], &words[1], fileName);
  }
  uint8_t buffer[kVerifyAttributeBytes] = {};
  if (const uint32_t status = ReadAttributes(portName, buffer); status != RM_STATUS_OK) return status;
  return converged ? VerifyConverged(buffer, fileName) : VerifyFibreChannel(portName, buffer, fileName);
}

uint32_t RM_VerifyFirmwareW(HBA_NAME unusedName, HBA_NAME portName, const char* fileName) {
  return RM_VerifyFirmwareA(unusedName, portName, fileName);
}

uint32_t RM_VerifyObrenneFirmwareFileA(const char* fileName) {
  uint32_t imageType = 0, fileSize = 0;
  return MapObrenneFwDownloadStatus(VerifyObrenneFirmwareFile(fileName, &imageType, &fileSize));
}

uint32_t RM_VerifyObrenneFirmwareFileW(const char* fileName) { return RM_VerifyObrenneFirmwareFileA(fileName); }

uint32_t RM_LocalDownloadFirmware(HBA_NAME portName, const char* fileName) {
  LOG_FIRMWARE_DIAG("[RM_LocalDownloadFirmwareW] ");
  if (fileName == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  LOG_FIRMWARE_DIAG("Filename: '%s'\n", fileName);
  uint32_t local = 0;
  g_queries.load()->isLocal(portName, &local);
  if (local == 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return RMDL_DownloadFirmware(&portName, fileName);
}

uint32_t RM_LocalDownloadFirmwareW(HBA_NAME portName, const char* fileName) {
  if (fileName != nullptr) LOG_FIRMWARE_DIAG("Filename not converted to single-byte: '%s'\n", fileName);
  return RM_LocalDownloadFirmware(portName, fileName);
}

}  // extern "C"
