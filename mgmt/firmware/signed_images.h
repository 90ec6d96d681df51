/*
 * Signed firmware of the 0xF180 Fibre Channel family and its download
 * keys. Each signed image carries a key block naming the key-encryption
 * key (KEK) the adapter must hold to accept it; before such an image is
 * written the adapter's download KEK is moved along the chain of known
 * keys to that one with the security mailbox command (0xF9). Also here:
 * the PCI check of boot images, the size rule of large programs, and the
 * zeroizing of the adapter's security data.
 *
 * The known keys are no part of the library: they come from a file of
 * root's under /etc/cim/corvane/ (paths::kDownloadKeysFile) that no one
 * else may read or write, read for each operation that needs them and wiped from
 * memory after it. Without a valid file no image counts as signed. The
 * file holds one line per key, in the chain's order (the root key first):
 *
 *   kek <flags> <parent> <word at 8> <word at 12> <80 hex digits> <id text>
 *
 * numbers decimal or 0x-hex, the 40-byte wrapped key as hexadecimal, the
 * id text of 1 to 60 characters without blanks (the adapter sees no more
 * than 60); '#' starts a comment line.
 *
 * Mailbox failures leave the command and its status in gErrorData. Trace
 * lines go to the library log under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_SIGNED_IMAGES_H
#define MGMT_FIRMWARE_SIGNED_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "mavrik/status.h"

/* One known download key. A record with a pointer: 64 bytes on the
 * product's 32-bit platform. */
struct KekEntry {
  uint32_t flags;      // kKekRoot: no parent
  uint32_t parent;     // low byte: the entry that must be in force first
  uint32_t keyWord8;   // sent big-endian in bytes 20-23 of the set command
  uint32_t keyWord12;  // sent big-endian in bytes 16-19
  uint8_t keyBlob[40];
  uint32_t idLength;
  const char* id;
};
static_assert(offsetof(KekEntry, keyWord8) == 8 && offsetof(KekEntry, keyBlob) == 16);
static_assert(offsetof(KekEntry, idLength) == 56);
static_assert(sizeof(void*) != 4 || (offsetof(KekEntry, id) == 60 && sizeof(KekEntry) == 64));
static_assert(sizeof(void*) != 8 || (offsetof(KekEntry, id) == 64 && sizeof(KekEntry) == 72));

inline constexpr uint32_t kKekRoot = 0x1;
inline constexpr std::size_t kKekEntries = 3;
/* The longest id the set command carries whole. */
inline constexpr std::size_t kKekIdMax = 60;

/* The known keys while an operation uses them (empty otherwise). */
extern KekEntry gADL_KEK_Data[kKekEntries];

/* 93, the one answer of a failed key step (an unknown key id, no path to
 * the key, a key command or its check failed, a bad buffer): the status
 * catalogue's name for the code. */
inline constexpr uint32_t kDownloadKekFailed = RM_STATUS_ERROR_DHCHAP_8032;

namespace firmware {
/* Parses the text of a key file into entries[kKekEntries] with their ids in
 * ids[kKekEntries] (NUL-terminated; entries[i].id points at ids[i]); false,
 * with the output wiped, unless the text holds exactly kKekEntries valid
 * lines. */
bool ParseDownloadKeys(std::string_view text, KekEntry* entries, char (*ids)[kKekIdMax + 1]);
}  // namespace firmware

/* The 28-byte PCI data structure of a boot image's option ROM at the file's
 * position into pciData.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) for a null argument, a
 * wrong ROM signature, a zero structure offset or no "PCIR";
 * RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) at the end of the file;
 * RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) on another read error. */
uint32_t ReadBootImagePciHeader(FILE* file, uint8_t pciData[28]);

/* For the families 0xF100, 0xF104, 0xF10B, 0xF111, 0xF112, 0xF180 and
 * 0x338F: the boot image's ROM must name device 0xF180 on 0xF180 and any
 * other device on the others; the position is kept.
 * Return: RM_STATUS_OK (0) (also for any other family);
 * RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001) on a mismatch;
 * ReadBootImagePciHeader's failure. */
uint32_t ValidateHolvickOrPyrrinBootProgId(FILE* file, uint32_t family);

/* Wipes the adapter's security data (one try).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS (189)
 * when the adapter then reports state 2. */
uint32_t ZeroizeSecurityData(uint32_t board);

/* Sets the download KEK of `entry` on the adapter.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) when the
 * adapter does not know the command (mbxStatus 0xF06);
 * kDownloadKekFailed (93) for a null entry or another failure. */
uint32_t SetDownloadKek(uint32_t board, const KekEntry* entry);

/* The adapter's download KEK id: *idLength (at least 152 on input) gets its
 * length, `id` the 64 bytes of id text.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2);
 * kDownloadKekFailed (93) for null arguments, a short buffer or
 * another failure. */
uint32_t GetDownloadKekId(uint32_t board, char* id, uint32_t* idLength);

/* The key id of the image's key block, `offset` bytes on from the file's
 * position: 152 bytes into `id` (*idLength at least 152 on input, then the
 * text's length); *signedFlag set to 1 when the block says signed (never
 * cleared).
 * Return: RM_STATUS_OK (0); kDownloadKekFailed (93) for a null
 * argument or short buffer; RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001);
 * RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002). */
uint32_t ReadKekIdFromImage(FILE* file, char* id, uint32_t* idLength, int32_t offset, uint8_t* signedFlag);

/* Whether the image's key id, `offset` bytes on, is a known key's; the
 * position is kept.
 * Return: RM_STATUS_OK (0); kDownloadKekFailed (93) when it is
 * not, cannot be read, or no keys are set up; RM_STATUS_ERROR_FW_FILE_READ
 * (0xFFF90001) when the position cannot be restored. */
uint32_t ValidateKekIdFromImage(FILE* file, int32_t offset, uint8_t* signedFlag);

/* Moves the adapter's download KEK along the chain to `targetId`.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) when the
 * adapter does not know the key commands; kDownloadKekFailed (93)
 * for an unknown target, no path from the adapter's key, or a failed or
 * unconfirmed step. */
uint32_t ProcessKek(uint32_t board, const char* targetId);

/*
 * Whether an image carries a signed key block naming a known key: an AWC
 * (the file after its AIF header, `aifHeader` its 32 host-order words), a
 * PRG program (the file after the 48 bytes of its header; `large`: the
 * block lies 4 bytes further on), an FWC (the file at its PRG header). The
 * position is kept; *signedFlag says whether the block said signed.
 * Return:
 *   RM_STATUS_OK (0)                          signed with a known key.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null argument.
 *   RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)  no block, a block that would
 *                                             start before the image's
 *                                             bytes, not signed, or an
 *                                             unknown key.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) an AWC without bytes, or the
 *                                             position cannot be restored.
 *   The FWC form also ReadPRGImageHeader's failure.
 */
uint32_t IsAuthenticated_AWC(FILE* file, const uint32_t aifHeader[32], uint8_t* signedFlag);
uint32_t IsAuthenticated_PRG(FILE* file, const uint32_t prgHeader[12], uint8_t* signedFlag, uint8_t large);
uint32_t IsAuthenticated_FWC(FILE* file, uint8_t* signedFlag);

/* Reads the image's key id and brings the board to it with ProcessKek; an
 * adapter without the key commands passes. The position is kept.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4);
 * RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000) when the block would start
 * before the image's bytes; ReadKekIdFromImage's or ProcessKek's failure;
 * RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) when the position cannot be
 * restored. */
uint32_t AuthenticateAWC(uint32_t board, FILE* file, const uint32_t aifHeader[32], uint8_t* signedFlag);
uint32_t AuthenticatePRG(uint32_t board, FILE* file, const uint32_t prgHeader[12], uint8_t* signedFlag);
uint32_t AuthenticateFWC(uint32_t board, FILE* file, uint8_t* signedFlag);

/* 1 for a program of type 2, 7 or 11 whose version byte is below 0x10 or
 * has a low digit of 0, else 0. */
uint32_t IsLargeSizePyrrinDwcPrg(uint32_t programIdWord0);

#endif
