/*
 * Firmware files of the FCoE bridge ASIC (Obrenne): their check and their
 * download into the ASIC.
 *
 * A file is a flat image of 32-bit little-endian words (converted when
 * gHostEndian is 1), at least 32 bytes long and a multiple of 4: the image
 * header, image data sent untouched, and the 16-byte version trailer. The
 * checks write their messages to the library log (LogFp).
 */
#ifndef MGMT_CONFIG_OBRENNE_FIRMWARE_H
#define MGMT_CONFIG_OBRENNE_FIRMWARE_H

#include <cstddef>
#include <cstdint>

/* The image header at offset 0. Words 0, 1, 5 and 6 are not examined. */
struct obrenne_image_hdr_t {
  uint32_t word0;
  uint32_t word1;
  uint32_t version; /* as stored: equal to the trailer's */
  uint32_t file_length;
  uint32_t image_length;
  uint32_t word5;
  uint32_t word6;
  uint32_t checksum_offset; /* the file size minus 4 */
};
static_assert(sizeof(obrenne_image_hdr_t) == 32 && offsetof(obrenne_image_hdr_t, version) == 8 &&
              offsetof(obrenne_image_hdr_t, file_length) == 12 && offsetof(obrenne_image_hdr_t, image_length) == 16 &&
              offsetof(obrenne_image_hdr_t, checksum_offset) == 28);

/* The version trailer, the file's last 16 bytes. */
struct obrenne_version_hdr_t {
  uint32_t padded;   /* 0 or 1 */
  uint32_t type;     /* 1 or 2: the image type of the download */
  uint32_t version;  /* as stored */
  uint32_t checksum; /* XOR of every word before the trailer, as stored */
};
static_assert(sizeof(obrenne_version_hdr_t) == 16 && offsetof(obrenne_version_hdr_t, type) == 4 &&
              offsetof(obrenne_version_hdr_t, checksum) == 12);

/* Results of the file check and the download. */
enum ObrenneFileCheck : uint32_t {
  OBRENNE_FILE_OK = 0,
  OBRENNE_FILE_NO_MEMORY = 35,
  OBRENNE_FILE_OPEN_ERROR = 400,
  OBRENNE_FILE_SIZE_NOT_MOD4 = 401,
  OBRENNE_FILE_LENGTH_WRONG = 402,
  OBRENNE_FILE_CHECKSUM_WRONG = 403,
  OBRENNE_FILE_VERSION_MISMATCH = 404,
  OBRENNE_FILE_CHECKSUM_OFFSET_WRONG = 405,
  OBRENNE_FILE_PADDED_INVALID = 406,
  OBRENNE_FILE_IMAGE_LENGTH_UNPADDED = 407,
  OBRENNE_FILE_IMAGE_LENGTH_PADDED = 408,
  OBRENNE_FILE_TYPE_INVALID = 409,
};

/* Checks the file at `path`. *fileSize is set as soon as the size is
 * known (also when a later check fails), *imageType on success.
 * Return:
 *   OBRENNE_FILE_OK (0)
 *   OBRENNE_FILE_NO_MEMORY (35)   no buffer for the file (no message)
 *   OBRENNE_FILE_OPEN_ERROR (400) the file cannot be found, opened or read
 *   401 to 409                    the first check that fails, in the order
 *                                 of ObrenneFileCheck */
uint32_t VerifyObrenneFirmwareFile(const char* path, uint32_t* imageType, uint32_t* fileSize);

/* The checks 402 to 409 over a file's bytes held in memory, with their
 * messages; *imageType on success. Return: as VerifyObrenneFirmwareFile. */
uint32_t CheckObrenneImage(const uint8_t* file, uint32_t size, uint32_t* imageType);

/* The library status of a check or download result.
 * Return:
 *   RM_STATUS_OK (0)                            from 0
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) from 251
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200)       from 400
 *   RM_STATUS_ERROR_BAD_CHECKSUM (195)           from 401 to 409
 *   RM_STATUS_ERROR (1)                          from anything else */
uint32_t MapObrenneFwDownloadStatus(uint32_t code);

/* Checks the file and downloads it into the board's ASIC: the file is
 * read once and the bytes checked are the bytes sent. Maintenance mode
 * (unless DBG_MODE 0x800, which starts with a golden-image reset), the
 * download, the reset to the operational image; after a failed first
 * attempt a golden-image reset and one more attempt. The entry point's
 * flags are not used.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          a command failed
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no such ASIC or feature
 *   the file check's results (35, 400 to 409) */
uint32_t CRM_ObrenneDownload(uint32_t board, const char* path, uint32_t flags);

#endif
