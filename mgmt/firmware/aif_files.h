/*
 * Absolute (AIF) firmware files of the Fibre Channel adapters: the format
 * of a file, its checksum rule, the device an AWC image is built for, and
 * the checks that a file's areas fit an adapter family (by its VPD
 * program-type list first, then by the program-id tables). `.all` files
 * string several areas together. The checks never touch the adapter; they
 * write their decisions to the library log under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_AIF_FILES_H
#define MGMT_FIRMWARE_AIF_FILES_H

#include <cstdint>
#include <cstdio>

/* Checksum types of a file name. */
inline constexpr uint32_t kChecksumWords = 1;    // one check word after each area
inline constexpr uint32_t kChecksumNone = 2;     // "aif" or "AIF" after the first dot
/* GetImageType's answers. */
inline constexpr uint32_t kImageAbsolute = 1;
inline constexpr uint32_t kImageRelative = 2;
/* The file kind of an `.all` file and the all-kind words. */
inline constexpr int kFileKindAll = 1;
inline constexpr uint32_t kAllFile = 1;
inline constexpr uint32_t kAllFileWithBwc = 2;

/* kImageAbsolute when the file's first word is an AIF header's, else
 * kImageRelative; the position is kept.
 * Return: also RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) when the word
 * cannot be read or the position not restored (and for a null file). */
uint32_t GetImageType(FILE* f);

/* kChecksumNone when the text after the first "." of `name` is "aif" or
 * "AIF", else kChecksumWords (a null name or one without a dot too). */
uint32_t GetFileChecksumType(const char* name);

/* Folds n + 1 words from the file's position (callers pass one less than
 * the words they mean); the position is kept.
 * Return: the fold (0: the words are valid);
 *   RM_STATUS_ERROR_FW_SHORT_CHECKSUM (0xFFF90000)  fewer words in the file;
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001)  the position cannot be had or
 *                                             restored, or a null file. */
uint32_t ValidateFileChecksum(FILE* f, uint32_t n);

/* Whether the `words` words from `offset` fold to 0 (false for none, or
 * when the file is shorter); the position after is not kept. */
bool FoldsToZero(FILE* f, uint64_t offset, uint64_t words);

/* The fold of host-order words from `first` to `last`, both included
 * (0: valid); RM_STATUS_FAILED for a null or reversed range. */
uint32_t ValidateChecksum(const uint32_t* first, const uint32_t* last);

/* Copies `length` bytes, reversing the bytes of each whole 32-bit word; a
 * tail shorter than a word is copied as it stands. Returns `length` (0
 * with nothing copied for a null pointer). */
uint16_t SwapBytes(const uint8_t* src, uint8_t* dst, uint16_t length);

/* The device id an AWC image is built for, from its program-id word at
 * file offset 624; *kind (when not null) gets kAwcKindC0 or kAwcKindE0 for
 * the id bytes that name one, and is left alone otherwise. An id byte
 * without a device gives the whole word. The file is left after the word.
 * Return: also RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) when the word
 * cannot be reached or read. */
uint32_t GetAbsImageType(FILE* f, uint8_t* kind);

/*
 * Checks one area whose host-order header (32 words) has just been read;
 * the file is positioned after it and is put back there. `vpdList` is the
 * adapter's VPD program-type text (null or empty: none). *verified comes in
 * as the pSeries flag and goes out 0 (decided by the tables), 1 (named by
 * the VPD list) or 2 (a VPD list that does not name the image).
 * Return:
 *   RM_STATUS_OK (0)                          the area fits.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file, header or byte.
 *   RM_STATUS_ERROR (1)                       the DWC walk's position could
 *                                             not be put back.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) a read or seek failed.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  not for this adapter, or
 *                                             an area kind tag that is none
 *                                             of the four.
 *   RM_STATUS_ERROR_FW_VERSION (0xFFF70002)   a program version the family
 *                                             refuses.
 *   RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)  family 0xF180: an image or
 *                                             program not signed with a
 *                                             known key.
 */
uint32_t CheckAbsImageFile(uint32_t family, FILE* f, const uint32_t* header, const char* vpdList, uint8_t* verified);

/*
 * Checks a whole absolute file, every area the download will write.
 * `fileKind` kFileKindAll: every area from the start of the file (*allKind
 * kAllFile, or kAllFileWithBwc when one is a BWC), then with checksum type
 * kChecksumWords the file's fold; any other kind: every area from the
 * file's position on (*allKind untouched), since the download writes them
 * all whatever the file's name.
 * Return: CheckAbsImageFile's, and
 *   RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002)  an area reaches past the end
 *                                             of the file (or, for a file
 *                                             that is not `.all`, its first
 *                                             header does).
 *   RM_STATUS_ERROR_FW_CHECKSUM (0xFFF80000)  the file's fold is not 0.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file or output.
 */
uint32_t CheckWindrelImageFile(uint32_t family, int fileKind, FILE* f, int checksumType, uint32_t* allKind,
                               const char* vpdList, uint8_t* verified);

#endif
