/*
 * The check of a PRG firmware image against a Fibre Channel adapter
 * family: by the adapter's VPD program-type list when it has one, else by
 * the family's program-id tables; the signed family 0xF180 adds its boot
 * image and download-key checks.
 */
#ifndef MGMT_FIRMWARE_PRG_VERIFICATION_H
#define MGMT_FIRMWARE_PRG_VERIFICATION_H

#include <cstdint>
#include <cstdio>
#include <span>

#include "firmware/program_id_tables.h"
#include "firmware/verification.h"

namespace firmware {
/* One row of the table choice: family codes (0 after the last) and the
 * family key of the table of each program type 2, 3, 6, 7 and 11 (nullptr:
 * the family has none). */
struct PrgTableChoice {
  uint16_t codes[5];
  const char* keys[5];
};
std::span<const PrgTableChoice> PrgTableChoices();

/* The program-id table the check uses for a family and program type (2,
 * 3, 6, 7, 11), or nullptr when the family has none for the type. */
const ProgramIdTable* PrgVerificationTable(uint32_t family, uint32_t type);
}  // namespace firmware

/*
 * Reads the 48-byte header at the file's start, checks that the image
 * (header word 0 bytes from the start) folds to 0 as the download requires,
 * and judges it. *fVerified comes in as the pSeries flag (kPSeriesFlag) or
 * 0 and goes out as kNotVerified, kVpdVerified or kVpdRefused.
 * Return:
 *   0                         judged; the verdict is in `sra` and *fVerified.
 *   RM_STATUS_ERROR_SHORT_FWIMAGE (197)   the file ends inside the header.
 *   RM_STATUS_ERROR_READING_RESOURCE (199) another read error there.
 *   RM_STATUS_ERROR_BAD_CHECKSUM (195)     the header or the image does not
 *                                          fold to 0.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  not in the VPD list (no
 *                                          pSeries flag, type not 0); on
 *                                          0xF180 a boot image's ROM names
 *                                          another device.
 *   RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)  0xF180: no valid key block.
 *   ValidateHolvickOrPyrrinBootProgId's other failures.
 */
uint32_t VerifyPrg(FILE* file, Sra* sra, uint32_t hbaType, char* vpdProgType, uint8_t* fVerified);

#endif
