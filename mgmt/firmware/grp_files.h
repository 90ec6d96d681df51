/*
 * GRP firmware files of the object-flash adapters: the 140-byte header
 * that begins the file, its check, and the download of a checked file
 * into the flash object "/prg" (mavrik/sli_config.h exports FFS_*).
 */
#ifndef MGMT_FIRMWARE_GRP_FILES_H
#define MGMT_FIRMWARE_GRP_FILES_H

#include <cstddef>
#include <cstdint>

/* The first 140 bytes of a GRP file. Bytes 0-11 are three big-endian
 * words; the check reads them after SwapGRPHeaderForBigEndian has put
 * them in host order. */
struct _GRP_HEADER {
  uint32_t filesize;
  uint16_t magicnumhi;
  uint16_t magicnumlo;
  uint8_t filetype;
  uint8_t id;
  uint8_t reserved[2];
  char revname[128];
};
static_assert(sizeof(_GRP_HEADER) == 140);
static_assert(offsetof(_GRP_HEADER, magicnumhi) == 4 && offsetof(_GRP_HEADER, magicnumlo) == 6);
static_assert(offsetof(_GRP_HEADER, filetype) == 8 && offsetof(_GRP_HEADER, id) == 9);
static_assert(offsetof(_GRP_HEADER, revname) == 12);

/* The words the check requires: word 1 whole, the upper half of word 2. */
inline constexpr uint32_t kGrpMagic = 0xFEAA0001u;
inline constexpr uint32_t kGrpMagicG6 = 0xFEAA0003u;
inline constexpr uint16_t kGrpTypeId = 0xF7A2;
inline constexpr uint16_t kGrpTypeIdG6 = 0xF70C;

/* Reverses the bytes of words 0, 1 and 2 on a little-endian host. */
void SwapGRPHeaderForBigEndian(_GRP_HEADER* header);

/* Reads the header of the file at `path` into *header (words 0-2 in host
 * order) and checks it as a GRP file (VerifyGRP_InitHeader) or a G6 GRP
 * file (VerifyGRP_G6_InitHeader).
 * Return:
 *   RM_STATUS_OK (0)                      the header is of that kind.
 *   RM_STATUS_ERROR (1)                   wrong magic, type or id.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument.
 *   RM_STATUS_ERROR_SHORT_FWIMAGE (197)   the file is shorter than 140
 *                                         bytes.
 *   RM_STATUS_ERROR_READING_RESOURCE (199)  the file cannot be opened or
 *                                         read. */
uint32_t VerifyGRP_InitHeader(_GRP_HEADER* header, const char* path);
uint32_t VerifyGRP_G6_InitHeader(_GRP_HEADER* header, const char* path);

#endif
