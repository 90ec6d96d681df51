#include "firmware/ufi_files.h"

#include <cinttypes>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/board_kind.h"
#include "fc/adapter/flash_objects.h"
#include "fc/mailbox/diag_trace.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"
#include "vori/vori_backend_status.h"
#include "vori/vori_status.h"

const uint8_t kUfiFlashDirCookie[kUfiCookieBytes] = {'*', '*', '*', ' ', 'B', 'H', ' ', 'F', 'L', 'A', 'S',
                                                     0,   0,   0,   0,   0,   'H', ' ', 'D', 'I', 'R', 'E',
                                                     'C', 'T', 'O', 'R', 'Y', ' ', '*', '*', '*', ' '};

namespace {

/* Bytes of the file read at a time by the directory search: a multiple of
 * its 32-byte blocks. */
constexpr std::size_t kSearchWindowBytes = 64 * 1024;
static_assert(kSearchWindowBytes % kUfiCookieBytes == 0);

/* Longest build text counted, without its NUL. */
constexpr std::size_t kBuildTextMax = sizeof(UfiFileHeader::buildVersionString) - 1;

/* Revision ids of the VG3 adapter classes: up to 15 plain, 16 the R
 * revision, above it R P2. */
constexpr uint32_t kVg3RRevision = 16;
constexpr uint32_t kVg3RP2Revision = 17;

/* Reverses the 32-bit words of [first, first + count) of a record. */
void SwapWords(void* record, std::size_t first, std::size_t count, const char* function) {
  if (isBigEndian() == 0) return;
  LOG_FIRMWARE_DIAG("%s: isBigEndian() TRUE. Swaping the header information.\n", function);
  auto* bytes = static_cast<uint8_t*>(record) + first;
  for (std::size_t i = 0; i < count; ++i) SwapSizeN(bytes + 4 * i, 4);
}

/* The model's flash upgrade statuses and the library's results. */
struct UpgradeResult {
  uint32_t model;
  uint32_t result;
};
constexpr UpgradeResult kUpgradeResults[] = {
    {VORI_STATUS_SUCCESS, RM_STATUS_OK},
    {VORI_STATUS_FILE_NOT_FOUND, RM_STATUS_ERROR_OPENING_RESOURCE},
    {VORI_STATUS_INVALID_FILE_FORMAT, RM_STATUS_ERROR_INVALID_FW_FILE},
    {VORI_STATUS_REBOOT_REQUIRED, RM_STATUS_ERROR_REBOOT_REQUIRED},
    {VORI_STATUS_INVALID_FLASH, RM_STATUS_ERROR_INCOMP_IMAGE},
    {VORI_STATUS_FLASH_IN_OPERATION, RM_STATUS_ERROR_ADAPTER_BUSY},
    {VORI_STATUS_FLASH_ON_VM, RM_STATUS_ERROR_NOT_SUPPORTED},
    {VORI_STATUS_INT_REBOOT_REQ, RM_STATUS_ERROR_INT_REBOOT_REQ},
    {VORI_STATUS_INVALID_DIGITAL_SIGNATURE, RM_STATUS_ERROR_FW_SIGNATURE_INVALID},
    {VORI_STATUS_DIGITAL_SIGNATURE_MISSING, RM_STATUS_ERROR_FW_SIGNATURE_MISSING},
};

uint32_t UpgradeResultOf(uint32_t model) {
  for (const UpgradeResult& r : kUpgradeResults)
    if (r.model == model) return r.result;
  return RM_STATUS_ERROR_MAL_OR_VORI;
}

/* The build text's generation and decoded text, or 194 for any fault. */
uint32_t BuildGeneration(const char* fileName, uint8_t* generation, char (&raw)[kBuildTextMax + 1],
                         char (&decoded)[kBuildTextMax + 1]) {
  if (const uint32_t st = GetRawUFIBuildString(fileName, raw); st != RM_STATUS_OK) return st;
  if (DecodeRawBuildString(raw, generation, decoded) != RM_STATUS_OK) return RM_STATUS_ERROR_INCOMP_IMAGE;
  return RM_STATUS_OK;
}

bool AnySlot(const UfiFlashDirectory* directory, int (*kind)(uint32_t)) {
  if (directory == nullptr) return false;
  for (const UfiDeviceSlot& slot : directory->slots)
    if (kind(slot.deviceId) != 0) return true;
  return false;
}

}  // namespace

uint32_t ReadUFIHeader(const char* fileName, void* buffer, uint32_t length) {
  if (fileName == nullptr || buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, length);
  std::ifstream file(fileName, std::ios::binary);
  if (file.fail()) return RM_STATUS_ERROR_READING_RESOURCE;
  if (!file.is_open()) return RM_STATUS_ERROR_OPENING_RESOURCE;
  file.read(static_cast<char*>(buffer), length);
  return file.gcount() < static_cast<std::streamsize>(length) ? uint32_t{RM_STATUS_ERROR_SHORT_FWIMAGE}
                                                              : uint32_t{RM_STATUS_OK};
}

uint32_t ReadUFIHeaderVG2(const char* fileName, UfiFileHeader* header) {
  if (header == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t st = ReadUFIHeader(fileName, header, sizeof *header);
  if (st != RM_STATUS_OK) return st;
  SwapUFIHeaderForBigEndian(header);
  WriteUFIHeaderDebug(header);
  return RM_STATUS_OK;
}

uint32_t ReadUFIHeaderVG3(const char* fileName, UfiFileHeaderVG3* header) {
  if (header == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t st = ReadUFIHeader(fileName, header, sizeof *header);
  if (st != RM_STATUS_OK) return st;
  SwapUFIHeaderForBigEndianVG3(header);
  WriteUFIHeaderDebugVG3(header);
  return RM_STATUS_OK;
}

uint32_t GetRawUFIBuildString(const char* fileName, char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  UfiFileHeader header{};
  const uint32_t st = ReadUFIHeaderVG2(fileName, &header);
  if (st != RM_STATUS_OK) return st;
  const std::size_t n = strnlen(header.buildVersionString, kBuildTextMax);
  std::memcpy(text, header.buildVersionString, n);
  text[n] = '\0';
  return RM_STATUS_OK;
}

uint32_t DecodeRawBuildString(const char* raw, uint8_t* generation, char* text) {
  if (raw == nullptr || raw[0] == '\0' || generation == nullptr || text == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  switch (raw[0]) {
    case '1':
    case '2': *generation = 2; break;
    case '3': *generation = 3; break;
    case '4': *generation = 4; break;
    default: return RM_STATUS_ERROR;
  }
  const char* from = raw[1] == ' ' ? raw + 2 : raw;
  const std::size_t n = strnlen(from, kBuildTextMax);
  std::memcpy(text, from, n);
  text[n] = '\0';
  return RM_STATUS_OK;
}

uint32_t ReadUFIFlashDir(const char* fileName, UfiFlashDirectory* directory, uint32_t startOffset) {
  if (fileName == nullptr || directory == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(directory, 0, sizeof *directory);
  std::ifstream file(fileName, std::ios::binary);
  if (!file.is_open() || file.fail()) {
    LOG_FIRMWARE_DIAG("[ReadUFIHeaderVG3] RM_STATUS_ERROR_READING_RESOURCE - Unable to open ifstream! Status = %d\n",
                      static_cast<int>(RM_STATUS_ERROR_READING_RESOURCE));
    return RM_STATUS_ERROR_READING_RESOURCE;
  }
  /* The file is searched in 32-byte blocks from the start offset, a large
   * read at a time. */
  file.seekg(startOffset);
  std::vector<char> window(kSearchWindowBytes);
  std::streamoff base = startOffset;
  std::streamoff found = -1;
  while (found < 0 && file) {
    file.read(window.data(), static_cast<std::streamsize>(window.size()));
    const std::size_t got = static_cast<std::size_t>(file.gcount());
    for (std::size_t at = 0; at + kUfiCookieBytes <= got; at += kUfiCookieBytes)
      if (std::memcmp(window.data() + at, kUfiFlashDirCookie, kUfiCookieBytes) == 0) {
        found = base + static_cast<std::streamoff>(at);
        break;
      }
    base += static_cast<std::streamoff>(got);
  }
  if (found < 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  file.clear();
  file.seekg(found);
  if (!file.read(reinterpret_cast<char*>(directory), sizeof *directory)) return RM_STATUS_ERROR;
  SwapUFIFlashDirForBigEndian(directory);
  LOG_FIRMWARE_DIAG("[ReadUFIFlashDir] formatRevNumber 0x%" PRIx32 ", buildNumber 0x%" PRIx32 "\n",
                    directory->formatRevNumber, directory->buildNumber);
  for (const UfiDeviceSlot& s : directory->slots)
    LOG_FIRMWARE_DIAG("[ReadUFIFlashDir] vendorId 0x%" PRIx32 ", deviceId 0x%" PRIx32 ", subVendorId 0x%" PRIx32
                      ", subDeviceId 0x%" PRIx32 "\n",
                      s.vendorId, s.deviceId, s.subVendorId, s.subDeviceId);
  return RM_STATUS_OK;
}

uint32_t GetFileLength(const char* fileName) {
  if (fileName == nullptr) return 0;
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  if (!file) return 0;
  const std::streamoff end = file.tellg();
  return end < 0 ? 0 : static_cast<uint32_t>(end);
}

uint32_t VerifyUFIFileSize(const char* fileName) {
  if (fileName == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t size = GetFileLength(fileName);
  if (size == 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  UfiFileHeader header{};
  if (const uint32_t st = ReadUFIHeaderVG2(fileName, &header); st != RM_STATUS_OK) return st;
  if (header.fileLength > size) {
    LOG_FIRMWARE_DIAG("[VerifyUFIFileSize] fileLength < ufi_header.fileLength. Return RM_STATUS_ERROR_SHORT_FWIMAGE\n");
    return RM_STATUS_ERROR_SHORT_FWIMAGE;
  }
  if (header.fileLength < size) {
    LOG_FIRMWARE_DIAG("[VerifyUFIFileSize] fileLength > ufi_header.fileLength. Return RM_STATUS_ERROR_LONG_FWIMAGE\n");
    return RM_STATUS_ERROR_LONG_FWIMAGE;
  }
  return RM_STATUS_OK;
}

int isUFIFlashDirVG2(const UfiFlashDirectory* directory) { return AnySlot(directory, isMarlowenBoard) ? 1 : 0; }
int isUFIFlashDirVG3(const UfiFlashDirectory* directory) { return AnySlot(directory, isPellixBoard) ? 1 : 0; }

uint32_t VerifyCNAFirmwareVG2(const CnaImageRequest* request) {
  LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] VG2 device detected.  Verifying VG2 firmware.\n");
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  UfiFileHeader header{};
  if (const uint32_t st = ReadUFIHeaderVG2(request->fileName, &header); st != RM_STATUS_OK) return st;
  char raw[kBuildTextMax + 1] = {};
  std::memcpy(raw, header.buildVersionString, strnlen(header.buildVersionString, kBuildTextMax));
  uint8_t generation = 0;
  char decoded[kBuildTextMax + 1] = {};
  if (DecodeRawBuildString(raw, &generation, decoded) != RM_STATUS_OK || generation != 2) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] ufi_header.buildVersionString[0] = %s. Return "
                      "RM_STATUS_ERROR_INCOMP_IMAGE\n",
                      raw);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (const uint32_t st = VerifyUFIFileSize(request->fileName); st != RM_STATUS_OK) return st;
  if (header.vendorId != request->vendorId) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] NO MATCH UFI vendorID %" PRIx32 "\n", header.vendorId);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (header.deviceId == request->deviceId) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] MATCH UFI deviceID %" PRIx32 "\n", header.deviceId);
    return RM_STATUS_OK;
  }
  UfiFlashDirectory directory{};
  if (const uint32_t st = ReadUFIFlashDir(request->fileName, &directory, 0); st != RM_STATUS_OK) return st;
  if (isUFIFlashDirVG2(&directory) != 0) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] Firmware verified. Returning RM_STATUS_OK\n");
    return RM_STATUS_OK;
  }
  LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG2] Firmware verification failed. Returning RM_STATUS_ERROR_INCOMP_IMAGE\n");
  return RM_STATUS_ERROR_INCOMP_IMAGE;
}

uint32_t VerifyCNAFirmwareVG3(const CnaImageRequest* request) {
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t revision = request->hardwareRevisionId;
  if (revision < kVg3RRevision)
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] This is a VG3 adapter. revisionID=%" PRIu32 "\n", revision);
  else if (revision == kVg3RRevision)
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] This is a VG3-R adapter. revisionID=%" PRIu32 "\n", revision);
  else
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] This is a VG3-R P2 adapter. revisionID=%" PRIu32 "\n", revision);
  char raw[kBuildTextMax + 1] = {};
  char decoded[kBuildTextMax + 1] = {};
  uint8_t generation = 0;
  if (const uint32_t st = BuildGeneration(request->fileName, &generation, raw, decoded); st != RM_STATUS_OK)
    return st;
  if (generation != 3) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] ufi_header_vg3.buidVersionString[0] = %s. Return "
                      "RM_STATUS_ERROR_INCOMP_IMAGE\n",
                      raw);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (const uint32_t st = VerifyUFIFileSize(request->fileName); st != RM_STATUS_OK) return st;
  if (revision < kVg3RRevision) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] Firmware verified. Returning RM_STATUS_OK\n");
    return RM_STATUS_OK;
  }
  UfiFileHeaderVG3 header{};
  if (const uint32_t st = ReadUFIHeaderVG3(request->fileName, &header); st != RM_STATUS_OK) return st;
  const uint32_t asic = header.asicRevision;
  const bool accepted = revision == kVg3RRevision ? asic == kVg3RRevision || asic == kVg3RP2Revision
                                                  : asic == kVg3RP2Revision;
  if (accepted) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] Firmware verified. AsicTypeRevision %" PRIX32 " == revisionID %" PRIX32
                      ". Returning RM_STATUS_OK\n",
                      asic, revision);
    return RM_STATUS_OK;
  }
  LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareVG3] Firmware verification failed. AsicTypeRevision %" PRIX32
                    " != revisionID %" PRIX32 ". Returning RM_STATUS_ERROR_INCOMP_IMAGE\n",
                    asic, revision);
  return RM_STATUS_ERROR_INCOMP_IMAGE;
}

uint32_t VerifyCNAFirmwareWrenfold(const CnaImageRequest* request) {
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char raw[kBuildTextMax + 1] = {};
  char decoded[kBuildTextMax + 1] = {};
  uint8_t generation = 0;
  if (const uint32_t st = BuildGeneration(request->fileName, &generation, raw, decoded); st != RM_STATUS_OK)
    return st;
  if (generation != 4) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareWrenfold] ufi_header.buidVersionString = %s. Return "
                      "RM_STATUS_ERROR_INCOMP_IMAGE\n",
                      raw);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  if (const uint32_t st = VerifyUFIFileSize(request->fileName); st != RM_STATUS_OK) return st;
  UfiFileHeaderVG3 header{};
  if (const uint32_t st = ReadUFIHeaderVG3(request->fileName, &header); st != RM_STATUS_OK) return st;
  const uint32_t asic = header.asicRevision;
  if (asic >= request->hardwareRevisionId) {
    LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareWrenfold] Firmware verified. ASIC_Support %" PRIX32 " >= revisionID %" PRIX32
                      ". Returning RM_STATUS_OK\n",
                      asic, request->hardwareRevisionId);
    return RM_STATUS_OK;
  }
  LOG_FIRMWARE_DIAG("[VerifyCNAFirmwareWrenfold] Firmware verification failed. ASIC_Support %" PRIX32
                    " < revisionID %" PRIX32 ". Returning RM_STATUS_ERROR_INCOMP_IMAGE\n",
                    asic, request->hardwareRevisionId);
  return RM_STATUS_ERROR_INCOMP_IMAGE;
}

uint32_t VerifyCNAImage(const CnaImageRequest* request) {
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (isWrenfoldBoard(request->deviceId) != 0) return VerifyCNAFirmwareWrenfold(request);
  if (isPellixBoard(request->deviceId) != 0) return VerifyCNAFirmwareVG3(request);
  return VerifyCNAFirmwareVG2(request);
}

uint32_t DownloadCNAImage(const CnaImageRequest* request, bool verifyFirst) {
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (verifyFirst)
    if (const uint32_t st = VerifyCNAImage(request); st != RM_STATUS_OK) return st;
  LOG_FIRMWARE_DIAG("[DownloadCNAImage] Begin firmware download:\n");
  LOG_FIRMWARE_DIAG("[DownloadCNAImage] tag %" PRIu32 ", file %s\n", request->tag,
                    request->fileName != nullptr ? request->fileName : "");
  const uint32_t model = MAL_UpgradeFlash(request->tag, request->fileName);
  LOG_FIRMWARE_DIAG("[DownloadCNAImage] MAL_UpgradeFlash returned status= 0x%" PRIx32 "\n", model);
  return UpgradeResultOf(model);
}

void SwapUFIHeaderForBigEndian(UfiFileHeader* header) {
  if (header != nullptr) SwapWords(header, offsetof(UfiFileHeader, checksum), 10, "SwapUFIHeaderForBigEndian");
}

void SwapUFIHeaderForBigEndianVG3(UfiFileHeaderVG3* header) {
  if (header != nullptr)
    SwapWords(header, offsetof(UfiFileHeaderVG3, fileLength), 4, "SwapUFIHeaderForBigEndianVG3");
}

void SwapUFIFlashDirForBigEndian(UfiFlashDirectory* directory) {
  if (directory != nullptr)
    SwapWords(directory, offsetof(UfiFlashDirectory, formatRevNumber), 36, "SwapUFIFlashDirForBigEndian");
}

void WriteUFIHeaderDebug(const UfiFileHeader* h) {
  if (h == nullptr || !FirmwareDiagOn()) return;
  LOG_FIRMWARE_DIAG("[WriteUFIHeaderDebug] signature %.32s, checksum 0x%" PRIx32 ", antidote 0x%" PRIx32
                    ", vendorId 0x%" PRIx32 ", deviceId 0x%" PRIx32 ", subVendorId 0x%" PRIx32
                    ", subDeviceId 0x%" PRIx32 ", fileLength %" PRIu32 ", chunkNumber %" PRIu32
                    ", chunkSize %" PRIu32 ", numImages %" PRIu32 ", buildVersionString %.23s\n",
                    h->signature, h->checksum, h->antidote, h->vendorId, h->deviceId, h->subVendorId, h->subDeviceId,
                    h->fileLength, h->chunkNumber, h->chunkSize, h->numImages, h->buildVersionString);
}

void WriteUFIHeaderDebugVG3(const UfiFileHeaderVG3* h) {
  if (h == nullptr || !FirmwareDiagOn()) return;
  LOG_FIRMWARE_DIAG("[WriteUFIHeaderDebugVG3] signature %.52s, version %.4s, fileLength %" PRIu32
                    ", checksum 0x%" PRIx32 ", antidote 0x%" PRIx32 ", numImages %" PRIu32
                    ", buildVersionString %.23s, asicRevision %u\n",
                    h->signature, h->ufiVersion, h->fileLength, h->checksum, h->antidote, h->numImages,
                    h->buildVersionString, static_cast<unsigned>(h->asicRevision));
}
