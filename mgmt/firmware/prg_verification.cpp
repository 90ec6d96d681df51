/* PRG image verification (prg_verification.h). */
#include "firmware/prg_verification.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/shared_services.h"
#include "fc/mailbox/diag_trace.h"
#include "firmware/aif_files.h"
#include "firmware/image_layout.h"
#include "firmware/signed_images.h"
#include "mavrik/status.h"

namespace firmware {
namespace {

/* The signed family, whose images carry a key block or a checked boot ROM. */
constexpr uint32_t kSignedFamily = 0xF180;
constexpr uint32_t kProgramTypes[] = {fc::kProgramFunctional, fc::kProgramBootBios, fc::kProgramSli1,
                                      fc::kProgramSli2, fc::kProgramSli3};
constexpr std::size_t kTypeColumns = std::size(kProgramTypes);

}  // namespace

/* The family key of each program type's table (nullptr: none). */
constexpr PrgTableChoice kChoices[] = {
    {{0x1AE5}, {"qa", "qa", "qa", "qa", nullptr}},
    {{0xF700}, {"mo", "mo", "mo", "mo", nullptr}},
    {{0xF800, 0xF802}, {"ri", "ri", "ri", "ri1", nullptr}},
    {{0xF085}, {"vu", "vu", "vu", "vu", nullptr}},
    {{0xF185}, {"vu", "vu", "vu", nullptr, nullptr}},
    {{0xF900, 0xF902}, {"ne", "ne", "ne", "ne", nullptr}},
    {{0xF095, 0xF295, 0xF912}, {"bo", "bo", "bo", "bo", nullptr}},
    {{0xF098}, {"ki", "ki", "ki", "ki", nullptr}},
    {{0xF980}, {"ta", "ta", "ta", "ta", nullptr}},
    {{0xF98D}, {"KV", "ta", "KV", "KV", nullptr}},
    {{0xFA00, 0xFA0D}, {"gu", "gu", "gu", "gu", "gu"}},
    {{0xFC00}, {"gu", "gu_sun", "gu", "gu", "gu"}},
    {{0xF0A5, 0xFDA5}, {"ro", "ro", "ro", "ro", "ro"}},
    {{0xF0A1}, {"pi", "pi", "pi", "pi", "pi"}},
    {{0xFD00}, {"gl", "gl", "gl", "gl", "gl"}},
    {{0xFD0D}, {"gl2", "gl2", "gl2", "gl2", "gl2"}},
    {{0xF0D5}, {"ja", "ja", "ja", "ja", "ja"}},
    {{0xF0D1}, {"fe", "fe", "fe", "fe", "fe"}},
    {{0xFE0D}, {"au2", "au2", "au2", "au2", "au2"}},
    {{0xFE00}, {"au", "au", "au", "au", "au"}},
    {{0xF0E5}, {"ob", "ob", "ob", "ob", "ob"}},
    {{0xF0E1}, {"ec", "ec", "ec", "ec", "ec"}},
    {{0xFC10}, {"gl_sun", "gl_sun", "gl_sun", "gl_sun", "gl_sun"}},
    {{0xFC1D}, {"gl_sun2", "gl_sun2", "gl_sun2", "gl_sun2", "gl_sun2"}},
    {{0xFC20}, {"ax", "ax", "ax", "ax", "ax"}},
    {{0xFC2D}, {"ax2", "ax2", "ax2", "ax2", "ax2"}},
    {{0xF0F5, 0xF0F6, 0xF0F7}, {"ca", "ca", "ca", "ca", "ca"}},
    {{0xFD11}, {"gl_ent", "gl_ent", "gl_ent", "gl_ent", "gl_ent"}},
    {{0xFD12}, {"gl2_ent", "gl2_ent", "gl2_ent", "gl2_ent", "gl2_ent"}},
    {{0xFE11}, {"au_ent", "au_ent", "au_ent", "au_ent", "au_ent"}},
    {{0xFE12}, {"au2_ent", "au2_ent", "au2_ent", "au2_ent", "au2_ent"}},
    {{0xFE04}, {"ul", "ul", "ul", "ul", "ul"}},
    {{0xF100, 0xF104, 0xF10A, 0xF111, 0xF112}, {"hv", "hv", nullptr, "hv", "hv"}},
    {{0xF015}, {"hv_mr", "hv_mr", nullptr, "hv_mr", "hv_mr"}},
    {{0xF011}, {"hv_smb", "hv_smb", nullptr, "hv_smb", "hv_smb"}},
    {{0xFC40}, {"hv", "hv_sun", nullptr, "hv", "hv"}},
    {{0xF180}, {"py", "py", nullptr, "py", "py"}},
    {{0xFE05}, {"br", "br", nullptr, "br", "br"}},
    {{0xFED5}, {"br", "br", nullptr, "br2", "br2"}},
    {{0xF10B}, {"hv", "hv", nullptr, "hv_ip", "hv_ip"}},
    {{0x338F}, {"hv", "hv", nullptr, "dnmrow", "dnmrow"}},
    {{0xE100, 0xE10A, 0xE10C}, {"yem", "yem", nullptr, nullptr, "yem"}},
    {{0xE131}, {"ip", "ip", nullptr, nullptr, "ip"}},
    {{0xFC50}, {"yem", "os", nullptr, nullptr, "yem"}},
};

std::span<const PrgTableChoice> PrgTableChoices() { return kChoices; }

/* The table's name: pt<type>_<key>_tbl (ptB for type 11); the ta family's
 * tables other than boot BIOS are the new_ ones, ri1 is the first SLI-2
 * table of ri. */
std::string PrgTableName(uint32_t type, const std::string& key) {
  if (key == "ri1") return "pt7_ri_tbl1";
  const std::string digit = type == fc::kProgramSli3 ? "B" : std::to_string(type);
  const std::string name = "pt" + digit + "_" + key + "_tbl";
  return key == "ta" && type != fc::kProgramBootBios ? "new_" + name : name;
}

const ProgramIdTable* PrgVerificationTable(uint32_t family, uint32_t type) {
  std::size_t column = 0;
  while (column < kTypeColumns && kProgramTypes[column] != type) ++column;
  if (column == kTypeColumns) return nullptr;
  for (const PrgTableChoice& row : kChoices)
    for (const uint16_t code : row.codes) {
      if (code == 0 || code != family) continue;
      if (row.keys[column] == nullptr) return nullptr;
      const std::string name = PrgTableName(type, row.keys[column]);
      for (const NamedProgramIdTable& named : ProgramIdTables())
        if (name == named.name) return named.table;
      return nullptr;
    }
  return nullptr;
}

}  // namespace firmware

using namespace firmware;

namespace {

const char* TypeName(uint32_t type) {
  switch (type) {
    case fc::kProgramFunctional: return "FUNC_FW";
    case fc::kProgramBootBios: return "BOOT BIOS";
    case fc::kProgramSli1: return "SLI1_OVERLAY";
    case fc::kProgramSli2: return "SLI2_OVERLAY";
    case fc::kProgramSli3: return "SLI3_OVERLAY";
    default: return nullptr;
  }
}

/* The table road: the program type's bit, and the HBA type code when the
 * family's table of the type holds the id. */
void JudgeByTables(Sra* sra, uint32_t family, uint32_t type, uint8_t id) {
  const char* name = TypeName(type);
  if (name == nullptr) return;
  sra->Rsc_progtype = ProgTypeBit(type);
  LOG_FIRMWARE_DIAG("[VerifyPrg] %s. AdapterFamily=0x%x\n", name, family);
  const ProgramIdTable* table = PrgVerificationTable(family, type);
  if (table != nullptr && checkId(id, table) == 0) SetSraHbaType(sra, FamilyPrgHbaType(family, type));
}

/* The signed family's own checks, the file after the header. */
uint32_t CheckSignedFamily(FILE* file, const uint32_t* header, uint32_t type, uint8_t id) {
  if (type == fc::kProgramBootBios) return ValidateHolvickOrPyrrinBootProgId(file, kSignedFamily);
  uint8_t signedFlag = 0;
  if (IsAuthenticated_PRG(file, header, &signedFlag, 0) == RM_STATUS_OK) return RM_STATUS_OK;
  LOG_FIRMWARE_DIAG(
      "[VerifyPrg] PRG: ERROR_IMAGE_NOT_DIGITALLY_SIGNED.(Type: 0x%x, ID: 0x%x). Returning Incorrect FW Sig...\n",
      type, id);
  return RM_STATUS_ERROR_FW_UNSIGNED;
}

}  // namespace

uint32_t VerifyPrg(FILE* file, Sra* sra, uint32_t hbaType, char* vpdProgType, uint8_t* fVerified) {
  if (file == nullptr || sra == nullptr || fVerified == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t header[kPrgHeaderWords];
  if (const uint32_t read = ReadFileWords(file, header, kPrgHeaderWords); read != RM_STATUS_OK)
    return read == RM_STATUS_ERROR_FW_IMAGE_EOF ? RM_STATUS_ERROR_SHORT_FWIMAGE : RM_STATUS_ERROR_READING_RESOURCE;
  if (ValidateChecksum(&header[1], &header[kPrgHeaderWords - 1]) != 0) return RM_STATUS_ERROR_BAD_CHECKSUM;
  // The download refuses an image whose whole length does not fold: so
  // does the check (an image shorter than its header cannot fold).
  const uint32_t length = header[kPrgWordLength];
  if (length < kPrgHeaderBytes || !FoldsToZero(file, 0, length / kWordBytes)) return RM_STATUS_ERROR_BAD_CHECKSUM;
  if (!SeekFile(file, kPrgHeaderBytes)) return RM_STATUS_ERROR_READING_RESOURCE;

  const auto type = static_cast<uint8_t>(header[1] >> 24);
  const uint8_t id = ProgramIdByte(header[1]);
  sra->Rsc_type = 1;
  sra->Rsc_subtype = kSraPrg;
  const uint8_t pSeries = *fVerified;
  *fVerified = kNotVerified;
  if (vpdProgType != nullptr && vpdProgType[0] != '\0') {
    *fVerified = kVpdRefused;
    if (checkVPDProgType(vpdProgType, type, id) == 0) {
      *fVerified = kVpdVerified;
      LOG_FIRMWARE_DIAG("[VerifyPrg] *fVerified = %d. Use eVPD way (Type=0x%x, Image_header.id.ID=0x%x)\n",
                        *fVerified, type, id);
      return RM_STATUS_OK;
    }
  }
  if (pSeries == 0 && *fVerified == kVpdRefused && type != 0) {
    rm_fprintf(LogFp, "[VerifyPrg] Image not in the adapter's VPD program types (Type=0x%x, ID=0x%x)\n", type, id);
    return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  }
  LOG_FIRMWARE_DIAG("[VerifyPrg] *fVerified = %d, pSeries = %d (Type=0x%x, ID=0x%x)\n", *fVerified, pSeries, type,
                    id);
  JudgeByTables(sra, hbaType, type, id);
  if (hbaType == kSignedFamily) return CheckSignedFamily(file, header, type, id);
  return RM_STATUS_OK;
}
