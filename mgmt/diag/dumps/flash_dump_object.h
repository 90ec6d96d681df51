/*
 * The firmware dump of Tessaly adapters, kept in the flash object
 * "/dbg/dump.bin": making the firmware write one, asking whether one is
 * there, copying it into the dump's .bin file and deleting it. The object
 * is reached with the SLI-config object operations (mavrik/sli_config.h).
 *
 * The .bin file, written in 32-bit words:
 *   header record  0xF0, the origin text, its NUL, 1 to 4 zero bytes up to
 *                  a multiple of 4 bytes
 *   image head     0x8A 0x00 0x00 0x00
 *   image size     u32, host order: the bytes read from the object
 *   image          those bytes, all of them
 *   end            0x82 0x00 0x00 0x00
 *
 * These functions have C++ linkage and live in no namespace.
 */
#ifndef MGMT_DIAG_FLASH_DUMP_OBJECT_H
#define MGMT_DIAG_FLASH_DUMP_OBJECT_H

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

/* Name of the flash object. */
inline constexpr char kFlashDumpObject[] = "/dbg/dump.bin";
/* The origin texts of the header record. */
inline constexpr char kDumpByLibrary[] = "Dump initiated and retrieved by Vantrel Manager.";
inline constexpr char kDumpByFirmware[] = "Dump initiated by firmware and retrieved by Vantrel Manager.";
/* Record heads of the .bin file. */
inline constexpr uint8_t kBinHeaderSid = 0xF0;
inline constexpr uint8_t kBinImageSid = 0x8A;
inline constexpr uint8_t kBinEndSid = 0x82;

/* The header record of the .bin file for a dump forced by the library
 * (forcedByLibrary 1) or taken by the firmware (0). */
std::vector<uint8_t> FlashDumpHeaderRecord(uint32_t forcedByLibrary);

/* Makes the firmware write a dump (the driver's dump environment 4).
 * Return: 0 RM_STATUS_OK; 37 RM_STATUS_ERROR_DUMP_NO_STREAM (the driver
 * did not answer that the dump was made). */
uint32_t Dump_ForceFFSDump(uint32_t board);

/* *available is 1 when the object exists with a size above 0, else 0.
 * Return: 0 RM_STATUS_OK; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (a null
 * `available`); the size query's failure (3 RM_STATUS_ERROR_INVALID_HANDLE
 * when there is no object; 1, 2). */
uint32_t Dump_IsFFSDumpAvailable(uint8_t board, uint32_t* available);

/* Copies the object into the .bin file (Dump_BuildFFSBinFile); an empty
 * object writes nothing. The object is read into a buffer of whole words,
 * so that an object whose size is not a multiple of 4 is copied too.
 * Return: 0 RM_STATUS_OK; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (no stream);
 * 35 RM_STATUS_ERROR_NO_MEMORY; 179 RM_STATUS_ERROR_WRITING_FILE; the size
 * query's or the read's failure. */
uint32_t Dump_GetFFSDump(uint32_t board, FILE* bin, uint32_t forcedByLibrary);

/* Writes the five parts of the .bin file for `imageSize` bytes of image.
 * Return: 0 RM_STATUS_OK; 179 RM_STATUS_ERROR_WRITING_FILE (a write
 * failed, or no stream). */
uint32_t Dump_BuildFFSBinFile(const uint32_t* image, uint32_t imageSize, FILE* bin, uint32_t forcedByLibrary);

/* Deletes the object.
 * Return: the deletion's status (0 RM_STATUS_OK; 3
 * RM_STATUS_ERROR_INVALID_HANDLE when there was none; 1, 2, 4). */
uint32_t Dump_DeleteFFSDump(uint32_t board);

#endif
