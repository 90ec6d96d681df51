/*
 * The checks of absolute (AIF) firmware images against a Fibre Channel
 * adapter family, and the wakeup record a DWC image would install.
 */
#ifndef MGMT_FIRMWARE_ABSOLUTE_VERIFICATION_H
#define MGMT_FIRMWARE_ABSOLUTE_VERIFICATION_H

#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"
#include "firmware/verification.h"

namespace firmware {
/* The HBA type code of an AWC image's device id, and of a DWC image's
 * initial-load id byte, for the families without an expansion ROM; 0 for
 * any other. */
uint32_t AwcDeviceHbaType(uint32_t device);
uint32_t DwcIdHbaType(uint8_t id);
}  // namespace firmware

/*
 * Families without an expansion ROM: reads the header, checks the image
 * base and that the file holds header, both parts and the check word;
 * with `checksumType` kChecksumWords that many bytes must fold to 0, as
 * the download requires. AWC images take the HBA type code of their
 * device, DWC images that of their initial-load id byte.
 * Return: 0 (the verdict in `sra`); RM_STATUS_ERROR_SHORT_FWIMAGE (197) the
 * file is shorter; RM_STATUS_ERROR_INVALID_FWIMAGE_BASE (198) a base other
 * than 0, 0x20000 or 0x40000; RM_STATUS_ERROR_BAD_CHECKSUM (195) the fold;
 * RM_STATUS_ERROR_READING_RESOURCE (199) an unreadable header, a failing
 * seek, or a DWC without load-list programs.
 */
uint32_t VerifyAwcDwc(FILE* file, Sra* sra, uint32_t checksumType);

/*
 * Families with an expansion ROM: CheckWindrelImageFile, then the kind of
 * the file's last good AIF header (the walk steps rosize + 132 bytes with
 * check words, else rosize + 128, in 64-bit offsets, and ends at the end
 * of the file or a header not starting with the no-operation word).
 * Return: 0 (the verdict in `sra`); RM_STATUS_ERROR_FW_SIGNATURE (245) the
 * check found the signature missing or wrong; RM_STATUS_ERROR_INCOMP_IMAGE
 * (194) its other failures, a read or seek error of the walk, a family
 * without an HBA type code; RM_STATUS_ERROR_READING_RESOURCE (199) an
 * unknown kind tag.
 */
uint32_t VerifyWindrelFile(FILE* file, uint32_t extensionType, uint32_t checksumType, uint32_t hbaType, Sra* sra,
                           char* vpdProgType, uint8_t* fVerified);

/*
 * Reads the 128-byte header (host order, into `aifHeader`) and walks the
 * load list the image carries (from offset 0x80 for bases 0x20000 and
 * 0x40000, else 0x20080), each program of type 2, 3, 6, 7 or 11 taking its
 * slot of a zeroed record. The walk ends at the end of the file, a read
 * error, a word 0 of all ones and a length below one header (a program
 * naming itself as the next).
 * Returns 1 with the record in `wakeup` when a slot was found; 0 when not
 * (or the header cannot be read, or a base-0 image carries no more than
 * 0x20000 bytes), `wakeup` untouched.
 */
uint32_t FwBuildWakeupParms(FILE* file, uint32_t aifHeader[32], fc::WakeupParms* wakeup);

#endif
