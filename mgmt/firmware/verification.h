/*
 * Whether a firmware file fits the adapter behind a port, without touching
 * the adapter's flash: the image-kind record the per-format checks fill,
 * the table of what each Fibre Channel adapter family accepts, the file
 * dispatch by first word and extension, the converged check, and the port
 * queries the exported entries (mavrik/firmware.h) ask. Trace lines go to
 * the library log under LOG_MODE bits 0x1000 (busy retries) and 0x8000.
 */
#ifndef MGMT_FIRMWARE_VERIFICATION_H
#define MGMT_FIRMWARE_VERIFICATION_H

#include <cstddef>
#include <cstdint>

#include "mavrik/types.h"

/* The image-kind record: two host-order words. The HBA type code is the
 * upper 24 bits of the second word; its low byte belongs to no field and is
 * kept when the code is set. */
struct Sra {
  uint8_t Rsc_type;      // 1 once a check has filled the record
  uint8_t Rsc_progtype;  // PRG images: the bit of the program type
  uint16_t Rsc_subtype;  // the image kind (kSraAwc ...)
  uint32_t hbaWord;      // Hba_type in bits 8-31
};
static_assert(sizeof(Sra) == 8);
static_assert(offsetof(Sra, Rsc_progtype) == 1 && offsetof(Sra, Rsc_subtype) == 2 && offsetof(Sra, hbaWord) == 4);

namespace firmware {

/* Image kinds of Rsc_subtype. */
inline constexpr uint16_t kSraAwc = 1, kSraDwc = 2, kSraPrg = 4, kSraBwc = 16, kSraFwc = 32;
/* Rsc_progtype bits of the PRG program types 2, 3, 6, 7 and 11. */
inline constexpr uint8_t kSraFunctional = 1, kSraBootBios = 2, kSraSli1 = 4, kSraSli2 = 8, kSraSli3 = 16;

/* fVerified: nothing decided, named by the VPD list, a VPD list that does
 * not name the image; on the way in, the pSeries flag. */
inline constexpr uint8_t kNotVerified = 0, kVpdVerified = 1, kVpdRefused = 2, kPSeriesFlag = 3;

/* The AIF no-operation word that begins an absolute image. */
inline constexpr uint32_t kAifNopWord = 0xE1A00000u;

inline uint32_t SraHbaType(const Sra& sra) { return sra.hbaWord >> 8; }
inline void SetSraHbaType(Sra* sra, uint32_t code) { sra->hbaWord = (code << 8) | (sra->hbaWord & 0xFFu); }

/* The Rsc_progtype bit of a PRG program type; 0 for any other type. */
uint8_t ProgTypeBit(uint32_t type);

/* One row of the family table. */
struct FamilyRow {
  uint16_t codes[5];       // the family codes (PCI device ids), 0 after the last
  uint8_t hbaType;         // the HBA type code
  uint16_t absoluteKinds;  // Rsc_subtype bits of the absolute kinds accepted
  uint8_t prgTypes;        // Rsc_progtype bits of the PRG types accepted
  uint8_t exceptionTypes;  // PRG types (bits) that need exceptionCode instead
  uint8_t exceptionCode;
};
/* The row of a family code, or nullptr. */
const FamilyRow* FindFamily(uint32_t family);
/* Whether the family's row accepts the record (false without a row). */
bool FamilyAccepts(uint32_t family, const Sra& sra);
/* The HBA type code a PRG program of `type` gets on the family: the row's
 * code or its exception; 0 without a row. */
uint32_t FamilyPrgHbaType(uint32_t family, uint32_t type);

/* The queries the exported verification and local download ask of a port:
 * the frame registers the library's when it loads; tests register their
 * own. Unregistered, every query fails with RM_STATUS_ERROR_NOT_SUPPORTED. */
struct VerificationQueries {
  uint32_t (*feature)(HBA_NAME port, uint32_t tag, uint32_t* answer);
  uint32_t (*attributes)(HBA_NAME port, void* list, uint32_t* size);
  uint32_t (*isLocal)(HBA_NAME port, uint32_t* isLocal);
};
/* Puts `queries` (a static table, or nullptr for the failing one) in use;
 * returns the table in use before. */
const VerificationQueries* RegisterVerificationQueries(const VerificationQueries* queries);

/* Busy answers of the attribute read, one second apart. */
inline constexpr uint32_t kBusyReads = 60;
inline constexpr uint32_t kBusyPauseMicroseconds = 1000000;
/* The attribute buffer of a verification. */
inline constexpr uint32_t kVerifyAttributeBytes = 4096;

}  // namespace firmware

/*
 * Opens the file and lets the check of its kind fill `sra` and *fVerified:
 * a first word other than the AIF no-operation word is a PRG image
 * (VerifyPrg); an AIF image goes to VerifyAwcDwc on a family without an
 * expansion ROM, else to VerifyWindrelFile. The file is closed after.
 * Return: 0; 200 a null name, one shorter than 4 or longer than 255
 * characters, or a file that cannot be opened twice; 194 a ".ufi" or
 * ".UFI" name; 199 the first word cannot be read; 4 a null output; the
 * checks' results.
 */
uint32_t RM_GetSra(const char* fileName, uint32_t hbaType, Sra* sra, char* vpdProgType, uint8_t* fVerified);

/* The converged check: the name must hold ".ufi", ".UFI", ".grp" or
 * ".GRP"; then VerifyCNAImage of a request with tag 0.
 * Return: 194 otherwise (also a null name); VerifyCNAImage's result. */
uint32_t VerifyCNAFirmware(uint32_t deviceId, uint32_t vendorId, uint32_t subDeviceId, uint32_t subVendorId,
                           uint32_t hwRevisionId, const char* fileName);

#endif
