/* Absolute image verification (absolute_verification.h). */
#include "firmware/absolute_verification.h"

#include <cstring>
#include <optional>

#include "fc/mailbox/diag_trace.h"
#include "firmware/aif_files.h"
#include "firmware/image_layout.h"
#include "firmware/program_id_tables.h"
#include "firmware/wakeup_images.h"
#include "mavrik/status.h"

namespace firmware {
namespace {

/* The families without an expansion ROM: the device id of their AWC
 * images, the id bytes of their DWC images' initial load, their code. */
struct ImageFamily {
  uint16_t awcDevice;
  uint8_t dwcIds[4];  // 0 after the last
  uint8_t hbaType;
};
constexpr ImageFamily kImageFamilies[] = {
    {0x1AE5, {0x01, 0x02, 0x09, 0x80}, 0x01}, {0xF700, {0x11, 0x12, 0x90}, 0x03},
    {0xF800, {0x21, 0x22, 0x23, 0xA0}, 0x04}, {0xF085, {0xB0}, 0x06},
    {0xF900, {0x41, 0x42, 0x43, 0xC0}, 0x07}, {0xF095, {0xD0}, 0x0A},
    {0xF098, {0x71, 0x72, 0x73, 0xF0}, 0x0C}, {0xF980, {0x61, 0x63, 0xE0}, 0x0D},
};

/* Image bases of the families without an expansion ROM. */
constexpr uint32_t kBaseAwc = 0, kBaseDwc = 0x20000, kBaseOther = 0x40000;
/* An image based at 0 with no more than this after its header has no load
 * list; where the list starts otherwise. */
constexpr uint64_t kNoLoadListUpTo = 0x20000;
constexpr uint64_t kLoadListAfterHeader = 0x80, kLoadListAfterImage = 0x20080;

/* Kind tags of AIF headers and the Rsc_subtype of each. */
struct KindRow {
  uint32_t tag;
  uint16_t subtype;
};
constexpr KindRow kKinds[] = {{kAreaAwc, kSraAwc}, {kAreaDwc, kSraDwc}, {kAreaBwc, kSraBwc}, {kAreaFwc, kSraFwc}};

/* Results of the family check that mean a missing or wrong signature (93:
 * a failed download-key step). */
constexpr uint32_t kSignatureFailures[] = {RM_STATUS_ERROR_FW_SIGNATURE, RM_STATUS_ERROR_FW_UNSIGNED,
                                           RM_STATUS_ERROR_DHCHAP_8032};

AifHeader ToHeader(const uint32_t* words) {
  AifHeader h;
  std::memcpy(&h, words, sizeof h);
  return h;
}

/* Reads up to one header's bytes into host-order words (the rest zero).
 * Returns the bytes read, or nullopt on a read error. */
std::optional<std::size_t> ReadHeaderBytes(FILE* f, uint32_t (&words)[kAifHeaderWords]) {
  uint8_t bytes[kAifHeaderBytes] = {};
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
  if (got < sizeof bytes && std::ferror(f) != 0) return std::nullopt;
  for (std::size_t i = 0; i < kAifHeaderWords; ++i) words[i] = FileWord(bytes + i * kWordBytes);
  return got;
}

/* The last good header of the chain of images from the start of the file:
 * false on a read or seek error. */
bool LastGoodHeader(FILE* f, uint32_t checksumType, AifHeader* last) {
  const uint64_t step = kAifHeaderBytes + (checksumType == kChecksumWords ? kWordBytes : 0);
  const std::optional<uint64_t> size = FileSize(f);
  if (!size) return false;
  for (uint64_t offset = 0; offset < *size;) {
    if (!SeekFile(f, offset)) return false;
    uint32_t words[kAifHeaderWords];
    const std::optional<std::size_t> got = ReadHeaderBytes(f, words);
    if (!got) return false;
    if (*got < kWordBytes) return true;
    const AifHeader h = ToHeader(words);
    if (h.compress_br != kAifNoCompression) {
      LOG_FIRMWARE_DIAG("[VerifyWindrelFile] Aif_header.compress_br != NOP_IMAGE_TYPE (compress_br=0x%08x)\n",
                        h.compress_br);
      LOG_FIRMWARE_DIAG("[VerifyWindrelFile] Restoring Aif_header to the Last-Known-Good one\n");
      return true;
    }
    *last = h;
    if (*got < kAifHeaderBytes) return true;
    offset += h.rosize + step;  // 64-bit: a huge rosize ends the walk instead of wrapping
  }
  return true;
}

}  // namespace

uint32_t AwcDeviceHbaType(uint32_t device) {
  for (const ImageFamily& row : kImageFamilies)
    if (row.awcDevice == device) return row.hbaType;
  return 0;
}

uint32_t DwcIdHbaType(uint8_t id) {
  for (const ImageFamily& row : kImageFamilies)
    for (const uint8_t known : row.dwcIds)
      if (known != 0 && known == id) return row.hbaType;
  return 0;
}

}  // namespace firmware

using namespace firmware;

uint32_t FwBuildWakeupParms(FILE* file, uint32_t aifHeader[32], fc::WakeupParms* wakeup) {
  if (file == nullptr || aifHeader == nullptr || wakeup == nullptr) return 0;
  if (ReadFileWords(file, aifHeader, kAifHeaderWords) != RM_STATUS_OK) return 0;
  const AifHeader h = ToHeader(aifHeader);
  if (h.imagebase == kBaseAwc && uint64_t{h.rosize} + h.rwsize <= kNoLoadListUpTo) return 0;
  const bool listAfterHeader = h.imagebase == kBaseDwc || h.imagebase == kBaseOther;
  fc::WakeupParms record{};
  if (!CollectWakeupSlots(file, listAfterHeader ? kLoadListAfterHeader : kLoadListAfterImage, &record)) return 0;
  *wakeup = record;
  return 1;
}

uint32_t VerifyAwcDwc(FILE* file, Sra* sra, uint32_t checksumType) {
  if (file == nullptr || sra == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t words[kAifHeaderWords];
  if (!SeekFile(file, 0) || ReadFileWords(file, words, kAifHeaderWords) != RM_STATUS_OK)
    return RM_STATUS_ERROR_READING_RESOURCE;
  const AifHeader h = ToHeader(words);
  if (h.imagebase != kBaseAwc && h.imagebase != kBaseDwc && h.imagebase != kBaseOther)
    return RM_STATUS_ERROR_INVALID_FWIMAGE_BASE;
  const uint64_t needed = kAifHeaderBytes + uint64_t{h.rosize} + h.rwsize + kWordBytes;
  const std::optional<uint64_t> size = FileSize(file);
  if (!size) return RM_STATUS_ERROR_READING_RESOURCE;
  if (*size < needed) return RM_STATUS_ERROR_SHORT_FWIMAGE;
  // The download refuses an image that does not fold: so does the check.
  if (checksumType == kChecksumWords && !FoldsToZero(file, 0, needed / kWordBytes))
    return RM_STATUS_ERROR_BAD_CHECKSUM;
  if (!SeekFile(file, 0)) return RM_STATUS_ERROR_READING_RESOURCE;
  if (h.imagebase == kBaseAwc) {
    sra->Rsc_type = 1;
    sra->Rsc_subtype = kSraAwc;
    SetSraHbaType(sra, AwcDeviceHbaType(GetAbsImageType(file, nullptr)));
    return RM_STATUS_OK;
  }
  if (h.imagebase == kBaseOther) return RM_STATUS_OK;
  sra->Rsc_type = 1;
  sra->Rsc_subtype = kSraDwc;
  fc::WakeupParms wakeup{};
  if (FwBuildWakeupParms(file, words, &wakeup) == 0) return RM_STATUS_ERROR_READING_RESOURCE;
  SetSraHbaType(sra, DwcIdHbaType(ProgramIdByte(wakeup.initialLoad.word[0])));
  return RM_STATUS_OK;
}

uint32_t VerifyWindrelFile(FILE* file, uint32_t extensionType, uint32_t checksumType, uint32_t hbaType, Sra* sra,
                           char* vpdProgType, uint8_t* fVerified) {
  if (file == nullptr || sra == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t allKind = 0;
  const uint32_t check = CheckWindrelImageFile(hbaType, static_cast<int>(extensionType), file,
                                               static_cast<int>(checksumType), &allKind, vpdProgType, fVerified);
  if (check != RM_STATUS_OK) {
    for (const uint32_t signature : kSignatureFailures)
      if (check == signature) {
        LOG_FIRMWARE_DIAG("[VerifyWindrelFile] CheckWindrelImageFile Signature INCORRECT (status=0x%x, extType=%d)\n",
                          check, extensionType);
        return RM_STATUS_ERROR_FW_SIGNATURE;
      }
    LOG_FIRMWARE_DIAG("[VerifyWindrelFile] CheckWindrelImageFile INCOMPATIBLE (status=0x%x, extType=%d)\n", check,
                      extensionType);
    return RM_STATUS_ERROR_INCOMP_IMAGE;
  }
  AifHeader last{};
  if (!LastGoodHeader(file, checksumType, &last)) return RM_STATUS_ERROR_INCOMP_IMAGE;
  const KindRow* kind = nullptr;
  for (const KindRow& row : kKinds)
    if (row.tag == last.zinit_br) kind = &row;
  if (kind == nullptr) {
    LOG_FIRMWARE_DIAG(
        "[VerifyWindrelFile] ERROR: Aif_header.zinit_br=0x%08x. Returning RM_STATUS_ERROR_READING_RESOURCE\n",
        last.zinit_br);
    return RM_STATUS_ERROR_READING_RESOURCE;
  }
  sra->Rsc_type = 1;
  sra->Rsc_subtype = kind->subtype;
  const FamilyRow* row = FindFamily(hbaType);
  if (row == nullptr) return RM_STATUS_ERROR_INCOMP_IMAGE;
  SetSraHbaType(sra, row->hbaType);
  return RM_STATUS_OK;
}
