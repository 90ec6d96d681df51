/*
 * Decides whether an absolute firmware file fits an adapter family, and computes the word fold
 * that serves as its checksum. CheckWindrelImageFile hands the file to CheckAreas, which steps
 * from header to header and passes the areas to CheckAbsImageFile; the kind tag there selects the
 * AWC, BWC/FWC or DWC check, and a DWC is walked program by program. The verified byte carries the
 * pSeries flag in and the verdict out, so it is set again before the next area. The stream
 * position is shared state: helpers move it, and their callers seek back.
 */
#include "firmware/aif_files.h"

#include <cinttypes>
#include <cstring>
#include <optional>

#include "base/shared_services.h"
#include "fc/mailbox/diag_trace.h"
#include "firmware/image_layout.h"
#include "firmware/program_id_tables.h"
#include "firmware/signed_images.h"
#include "mavrik/status.h"

namespace {

using firmware::AifHeader;
using firmware::FilePosition;
using firmware::SeekFile;

// The seed is not zero, so a run of zero words cannot pass: rotation keeps a nonzero value
// nonzero. A single word passes when it is 0x55555555, the rotated seed.
constexpr uint32_t kFoldStart = 0xAAAAAAAAu;
// The signature checks below run for this family alone; BWC areas have none.
constexpr uint32_t kFamilySigned = 0xF180;
/* The program type the VPD list gives whole AWC images. */
constexpr uint8_t kAwcVpdType = 0xFF;
// A program of this type is not refused for being absent from the VPD list.
constexpr uint8_t kTypeTest = 0;
/* Verified byte values. */
constexpr uint8_t kByTables = 0, kByVpd = 1, kNotInVpd = 2;

constexpr uint32_t Rotate(uint32_t v) { return v << 1 | v >> 31; }

/* The device an AWC's id byte names, with the kind byte of the two that
 * carry one. */
struct AwcDevice {
  uint8_t idByte;
  uint16_t device;
  uint8_t kind;
};
// Neighbouring id bytes can belong to different devices (0x71 is 0xF098, 0x72 is 0xF180), so a
// device cannot be worked out from the high digit. No id byte appears twice, which makes the row
// order irrelevant.
constexpr AwcDevice kAwcDevices[] = {
    {0x00, 0x1AE5, 0}, {0x0A, 0x1AE5, 0}, {0x10, 0xF700, 0}, {0x1A, 0xF700, 0}, {0x18, 0xF0E1, 0},
    {0x20, 0xF800, 0}, {0x28, 0xF015, 0}, {0x30, 0xF085, 0}, {0x38, 0xF0F5, 0}, {0x40, 0xF900, 0},
    {0x4A, 0xF900, 0}, {0x48, 0xF011, 0}, {0x50, 0xF095, 0}, {0x51, 0xF095, 0}, {0x58, 0xFE05, 0},
    {0x60, 0xF980, 0}, {0x6A, 0xF980, 0}, {0x70, 0xF098, 0}, {0x71, 0xF098, 0}, {0x72, 0xF180, 0},
    {0x78, 0xF100, 0}, {0x80, 0xFA00, 0}, {0x8A, 0xFA00, 0}, {0x90, 0xF0A5, 0}, {0x91, 0xF0A5, 0},
    {0xA0, 0xFB00, 0}, {0xA1, 0xFB00, 0}, {0xA8, 0xF0D1, 0}, {0xB0, 0xF0A1, 0}, {0xB1, 0xF0A1, 0},
    {0xC0, 0xFD00, kAwcKindC0}, {0xCA, 0xFD00, 0}, {0xCB, 0xFD00, 0}, {0xD0, 0xF0D5, 0}, {0xD1, 0xF0D5, 0},
    {0xE0, 0xFE00, kAwcKindE0}, {0xEA, 0xFE00, 0}, {0xEB, 0xFE00, 0}, {0xF0, 0xF0E5, 0}, {0xF1, 0xF0E5, 0},
};

uint8_t TypeOf(uint32_t word0) { return static_cast<uint8_t>(word0 >> 24); }

bool HasList(const char* vpdList) { return vpdList != nullptr && vpdList[0] != '\0'; }

/* The VPD rule: with a list, 1 when it names (type, id), else 2; without
 * one, `otherwise`. */
uint8_t VpdVerdict(const char* vpdList, uint8_t type, uint8_t id, uint8_t otherwise) {
  if (!HasList(vpdList)) return otherwise;
  return checkVPDProgType(vpdList, type, id) == 0 ? kByVpd : kNotInVpd;
}

/* The word at `offset` of the file. */
std::optional<uint32_t> WordAt(FILE* f, uint64_t offset) {
  uint32_t word = 0;
  if (!SeekFile(f, offset) || firmware::ReadFileWords(f, &word, 1) != RM_STATUS_OK) return std::nullopt;
  return word;
}

// A VPD list that does not name the image is no refusal here: the check falls through to the
// device tables, with the verdict still kByTables as CheckAbsImageFile set it.
uint32_t CheckAwc(uint32_t family, FILE* f, const uint32_t* header, const char* vpdList, uint8_t* verified,
                  uint8_t pSeries, uint64_t start) {
  const std::optional<uint32_t> word = WordAt(f, firmware::kAwcProgramIdOffset);
  if (word && HasList(vpdList) && checkVPDProgType(vpdList, kAwcVpdType, ProgramIdByte(*word)) == 0) {
    LOG_FIRMWARE_DIAG("[CheckAbsImageFile] AWC. eVPD. TFF match\n");
    *verified = kByVpd;
    return SeekFile(f, start) ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_FILE_READ;
  }
  if (!SeekFile(f, start)) return RM_STATUS_ERROR_FW_FILE_READ;
  uint8_t kind = 0;
  const uint32_t device = GetAbsImageType(f, &kind);
  // GetAbsImageType left the file behind the program-id word; the signature check and the caller
  // need it right after the header.
  if (!SeekFile(f, start)) return RM_STATUS_ERROR_FW_FILE_READ;
  const uint32_t status = CheckAWCImageType(family, device, kind, pSeries);
  if (status != RM_STATUS_OK || family != kFamilySigned) return status;
  uint8_t isSigned = 0;
  const uint32_t signature = IsAuthenticated_AWC(f, header, &isSigned);
  // Both the call and its flag must agree, so a read error inside the signature check is reported
  // as unsigned too.
  return signature == RM_STATUS_OK && isSigned != 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_UNSIGNED;
}

/* BWC and FWC: the area's own program id decides. */
uint32_t CheckBwcOrFwc(uint32_t family, FILE* f, const AifHeader& aif, const char* vpdList, uint8_t* verified) {
  const bool fwc = aif.zinit_br == firmware::kAreaFwc;
  *verified = VpdVerdict(vpdList, TypeOf(aif.AVersion), ProgramIdByte(aif.AVersion), kByTables);
  uint32_t status = RM_STATUS_OK;
  // No pSeries exception applies to these areas: a list without the id refuses them, and a list
  // with it makes the tables unnecessary.
  if (*verified == kNotInVpd)
    status = RM_STATUS_ERROR_FW_INCOMPATIBLE;
  else if (*verified == kByTables)
    status = fwc ? CheckFWCImageType(family, ProgramIdByte(aif.AVersion))
                 : CheckBWCImageType(family, ProgramIdByte(aif.AVersion));
  if (status != RM_STATUS_OK || !fwc || family != kFamilySigned) return status;
  uint8_t isSigned = 0;
  const uint32_t signature = IsAuthenticated_FWC(f, &isSigned);
  return signature == RM_STATUS_OK && isSigned != 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_UNSIGNED;
}

/* Whether the tables decide for a verified byte. */
bool TablesDecide(uint8_t verified, uint8_t pSeries) {
  // Verdict 1 skips the tables. Verdict 2 with pSeries set gets a second chance from them; without
  // pSeries the callers have refused it by now, type 0 apart.
  return verified == kByTables || (verified == kNotInVpd && pSeries != 0);
}

/* One program of a DWC area. */
uint32_t CheckDwcProgram(uint32_t family, FILE* f, const firmware::WalkedProgram& program, const char* vpdList,
                         uint8_t* verified, uint8_t pSeries) {
  const fc::ProgramId& id = program.header.programId;
  // With a VPD list, each program overwrites *verified, so after the walk it tells of the last
  // program checked; without one it keeps the value of the area check.
  const uint8_t type = TypeOf(id.word[0]);
  *verified = VpdVerdict(vpdList, type, ProgramIdByte(id.word[0]), *verified);
  if (pSeries == 0 && *verified == kNotInVpd && type != kTypeTest) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  if (TablesDecide(*verified, pSeries)) {
    uint32_t status = RM_STATUS_OK;
    switch (type) {
      case fc::kProgramFunctional: status = CheckFuncFwPrg(family, &id, pSeries); break;
      case fc::kProgramSli2: status = CheckSli2Prg(family, &id, pSeries); break;
      case fc::kProgramBootBios: status = CheckBootBiosPrg(family, &id, pSeries); break;
      case fc::kProgramSli3: status = CheckSli3Prg(family, &id, pSeries); break;
      case fc::kProgramSli1:
        // Under pSeries an unlisted program of this type (verdict 2) skips its table, unlike the
        // four types above.
        if (*verified == kByTables) status = CheckSli1Prg(family, &id, pSeries);
        break;
      default: break;
    }
    if (status != RM_STATUS_OK) return status;
  }
  if (family != kFamilySigned) return RM_STATUS_OK;
  if (!SeekFile(f, program.afterHeader)) return RM_STATUS_ERROR_FW_FILE_READ;
  uint8_t isSigned = 0;
  const auto* words = reinterpret_cast<const uint32_t*>(&program.header);
  if (IsAuthenticated_PRG(f, words, &isSigned, program.bitmap ? 1 : 0) != RM_STATUS_OK || isSigned == 0)
    return RM_STATUS_ERROR_FW_UNSIGNED;
  if (IsLargeSizePyrrinDwcPrg(id.word[0]) != 0) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  return RM_STATUS_OK;
}

uint32_t CheckDwc(uint32_t family, FILE* f, const AifHeader& aif, const char* vpdList, uint8_t* verified,
                  uint8_t pSeries, uint64_t start) {
  const uint8_t type = TypeOf(aif.AVersion);
  *verified = VpdVerdict(vpdList, type, ProgramIdByte(aif.AVersion), kByTables);
  if (pSeries == 0 && *verified == kNotInVpd && type != kTypeTest) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  if (TablesDecide(*verified, pSeries) && type == fc::kProgramSli2) {
    const uint32_t status = CheckDWCImageType(family, ProgramIdByte(aif.AVersion), pSeries);
    if (status != RM_STATUS_OK) return status;
  }
  const uint32_t status = firmware::WalkPrograms(f, start, [&](const firmware::WalkedProgram& program) {
    return CheckDwcProgram(family, f, program, vpdList, verified, pSeries);
  });
  // If the position cannot be restored, a failure of the walk is still the one reported;
  // RM_STATUS_ERROR is for a walk that succeeded.
  if (!SeekFile(f, start)) return status != RM_STATUS_OK ? status : uint32_t{RM_STATUS_ERROR};
  return status;
}

/* The fold of `count` words read from the file's position; nullopt when
 * the file holds fewer. */
std::optional<uint32_t> FoldFile(FILE* f, uint64_t count) {
  constexpr std::size_t kChunkWords = 4096;
  uint8_t chunk[kChunkWords * firmware::kWordBytes];
  uint32_t fold = kFoldStart;
  while (count > 0) {
    const std::size_t words = count < kChunkWords ? static_cast<std::size_t>(count) : kChunkWords;
    if (std::fread(chunk, firmware::kWordBytes, words, f) != words) return std::nullopt;
    for (std::size_t i = 0; i < words; ++i) fold = Rotate(fold) ^ firmware::FileWord(chunk + i * firmware::kWordBytes);
    count -= words;
  }
  // One more rotation follows the last word, as in ValidateChecksum. It leaves 0 as 0, so it does
  // not affect whether a file passes.
  return Rotate(fold);
}

/* Prints an `.all` area's header fields on standard output (firmware
 * traces only). */
void PrintAreaHeader(const AifHeader& aif, uint64_t offset) {
  if (!FirmwareDiagOn()) return;
  std::printf("AIF area at 0x%" PRIx64 ": compress_br 0x%x zinit_br 0x%x Area_ID 0x%x rosize 0x%x rwsize 0x%x "
              "imagebase 0x%x Area_Size 0x%x AVersion 0x%x\n",
              offset, aif.compress_br, aif.zinit_br, aif.Area_ID, aif.rosize, aif.rwsize, aif.imagebase,
              aif.Area_Size, aif.AVersion);
}

/* The areas from `offset` on, each checked as the download will write
 * it; *end gets the offset after the last. `allKind` is null for a file
 * that is not `.all`, whose first header must be there; an `.all` file's
 * BWC areas mark it and its headers are printed. */
uint32_t CheckAreas(uint32_t family, FILE* f, uint64_t offset, int checksumType, uint32_t* allKind,
                    const char* vpdList, uint8_t* verified, uint64_t fileSize, uint64_t* end) {
  // Saved before the loop because CheckAbsImageFile replaces the flag with its verdict; otherwise
  // the second area would take the first one's verdict for the pSeries flag.
  const uint8_t pSeries = *verified;
  // The first round runs even at the end of the file, so that an empty file that is not `.all`
  // yields an EOF error rather than success.
  for (bool first = true; offset < fileSize || first; first = false) {
    if (!SeekFile(f, offset)) return RM_STATUS_ERROR_FW_FILE_READ;
    uint32_t words[firmware::kAifHeaderWords];
    const uint32_t read = firmware::ReadFileWords(f, words, firmware::kAifHeaderWords);
    // A remainder shorter than a header, such as the closing check word of an `.all` file, ends
    // the chain without error; in other files a missing first header is reported.
    if (read == RM_STATUS_ERROR_FW_IMAGE_EOF && !(first && allKind == nullptr)) break;
    if (read != RM_STATUS_OK) return read;
    AifHeader aif;
    std::memcpy(&aif, words, sizeof aif);
    if (aif.compress_br != firmware::kAifNoCompression) break;
    if (allKind != nullptr) PrintAreaHeader(aif, offset);
    // rwsize is not part of the step. An area at 0 with rosize 0x1000 and check words ends at 0 +
    // 128 + 4096 + 4 = 4228. The 64-bit offset keeps a huge rosize from wrapping below fileSize.
    const uint64_t next = offset + firmware::kAifHeaderBytes + aif.rosize +
                          (checksumType == static_cast<int>(kChecksumWords) ? firmware::kWordBytes : 0);
    if (next > fileSize) return RM_STATUS_ERROR_FW_IMAGE_EOF;
    if (allKind != nullptr && aif.zinit_br == firmware::kAreaBwc) *allKind = kAllFileWithBwc;
    *verified = pSeries;
    const uint32_t status = CheckAbsImageFile(family, f, words, vpdList, verified);
    if (status != RM_STATUS_OK) return status;
    offset = next;
  }
  *end = offset;
  return RM_STATUS_OK;
}

}  // namespace

uint32_t GetImageType(FILE* f) {
  if (f == nullptr) return RM_STATUS_ERROR_FW_FILE_READ;
  const std::optional<uint64_t> at = FilePosition(f);
  if (!at) return RM_STATUS_ERROR_FW_FILE_READ;
  const std::optional<uint32_t> first = WordAt(f, 0);
  // The seek back comes first in the condition, so the position is restored even when the word
  // could not be read.
  if (!SeekFile(f, *at) || !first) return RM_STATUS_ERROR_FW_FILE_READ;
  return *first == firmware::kAifNoCompression ? kImageAbsolute : kImageRelative;
}

uint32_t GetFileChecksumType(const char* name) {
  // The first dot counts, not the last: "fw.aif" gives kChecksumNone, but "fw.1.aif" compares
  // "1.aif" and gives kChecksumWords.
  const char* dot = name == nullptr ? nullptr : std::strchr(name, '.');
  if (dot != nullptr && (std::strcmp(dot + 1, "aif") == 0 || std::strcmp(dot + 1, "AIF") == 0))
    return kChecksumNone;
  return kChecksumWords;
}

bool FoldsToZero(FILE* f, uint64_t offset, uint64_t words) {
  // Zero words would wrap words - 1 to the largest count, and more than 2^32 would be cut by the
  // cast. The error codes of ValidateFileChecksum are not 0 and so count as false.
  return words > 0 && words <= uint64_t{UINT32_MAX} + 1 && firmware::SeekFile(f, offset) &&
         ValidateFileChecksum(f, static_cast<uint32_t>(words - 1)) == 0;
}

uint32_t ValidateFileChecksum(FILE* f, uint32_t n) {
  if (f == nullptr) return RM_STATUS_ERROR_FW_FILE_READ;
  const std::optional<uint64_t> at = FilePosition(f);
  if (!at) return RM_STATUS_ERROR_FW_FILE_READ;
  // Added in 64 bits: n = 0xFFFFFFFF means 2^32 words, where a 32-bit sum would give 0.
  const std::optional<uint32_t> fold = FoldFile(f, uint64_t{n} + 1);
  if (!SeekFile(f, *at)) return RM_STATUS_ERROR_FW_FILE_READ;
  return fold ? *fold : RM_STATUS_ERROR_FW_SHORT_CHECKSUM;
}

uint32_t ValidateChecksum(const uint32_t* first, const uint32_t* last) {
  if (first == nullptr || last == nullptr || last < first) return RM_STATUS_FAILED;
  uint32_t fold = kFoldStart;
  for (const uint32_t* w = first; w <= last; ++w) fold = Rotate(fold) ^ *w;
  return Rotate(fold);
}

uint16_t SwapBytes(const uint8_t* src, uint8_t* dst, uint16_t length) {
  if (src == nullptr || dst == nullptr) return 0;
  const uint16_t whole = static_cast<uint16_t>(length & ~3u);
  // i ^ 3 mirrors the index inside its word: 0, 1, 2, 3 go to 3, 2, 1, 0 and 4 goes to 7. The
  // buffers must not overlap, since dst[3] is written before src[3] is read.
  for (uint16_t i = 0; i < whole; ++i) dst[i ^ 3u] = src[i];
  for (uint16_t i = whole; i < length; ++i) dst[i] = src[i];
  return length;
}

uint32_t GetAbsImageType(FILE* f, uint8_t* kind) {
  if (f == nullptr) return RM_STATUS_ERROR_FW_FILE_READ;
  const std::optional<uint32_t> word = WordAt(f, firmware::kAwcProgramIdOffset);
  if (!word) return RM_STATUS_ERROR_FW_FILE_READ;
  for (const AwcDevice& d : kAwcDevices) {
    if (d.idByte != ProgramIdByte(*word)) continue;
    if (d.kind != 0 && kind != nullptr) *kind = d.kind;
    return d.device;
  }
  return *word;
}

uint32_t CheckAbsImageFile(uint32_t family, FILE* f, const uint32_t* header, const char* vpdList, uint8_t* verified) {
  if (f == nullptr || header == nullptr || verified == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Read first: the next line overwrites the flag with the default verdict.
  const uint8_t pSeries = *verified;
  *verified = kByTables;
  const std::optional<uint64_t> start = FilePosition(f);
  if (!start) return RM_STATUS_ERROR_FW_FILE_READ;
  AifHeader aif;
  std::memcpy(&aif, header, sizeof aif);
  switch (aif.zinit_br) {
    case firmware::kAreaAwc: return CheckAwc(family, f, header, vpdList, verified, pSeries, *start);
    case firmware::kAreaBwc:
    case firmware::kAreaFwc: return CheckBwcOrFwc(family, f, aif, vpdList, verified);
    case firmware::kAreaDwc: return CheckDwc(family, f, aif, vpdList, verified, pSeries, *start);
    default: return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  }
}

uint32_t CheckWindrelImageFile(uint32_t family, int fileKind, FILE* f, int checksumType, uint32_t* allKind,
                               const char* vpdList, uint8_t* verified) {
  if (f == nullptr || allKind == nullptr || verified == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::optional<uint64_t> size = firmware::FileSize(f);
  if (!size) return RM_STATUS_ERROR_FW_FILE_READ;
  uint64_t end = 0;
  if (fileKind != kFileKindAll) {
    /* The download writes every area that follows, whatever the file's
     * name: each is checked, from the file's position on. */
    const std::optional<uint64_t> at = FilePosition(f);
    if (!at) return RM_STATUS_ERROR_FW_FILE_READ;
    // The null all-kind pointer makes CheckAreas insist on a first header. No fold of the whole
    // file follows on this path.
    return CheckAreas(family, f, *at, checksumType, nullptr, vpdList, verified, *size, &end);
  }
  *allKind = kAllFile;
  const uint32_t status = CheckAreas(family, f, 0, checksumType, allKind, vpdList, verified, *size, &end);
  if (status != RM_STATUS_OK) return status;
  if (checksumType != static_cast<int>(kChecksumWords)) return RM_STATUS_OK;
  if (!SeekFile(f, 0)) return RM_STATUS_ERROR_FW_FILE_READ;
  // One word more than the areas hold: with end at 4228, 4232 / 4 = 1058 words, the last being the
  // file's own check word. A file without it gives nullopt and fails like a wrong fold.
  const std::optional<uint32_t> fold = FoldFile(f, (end + firmware::kWordBytes) / firmware::kWordBytes);
  return fold && *fold == 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_CHECKSUM;
}
