/*
 * Layouts of the Fibre Channel firmware image files and their readers.
 *
 * Every word of an image file is a big-endian 32-bit word; the readers
 * here turn each into host order as they read it (the bytes of a word are
 * reversed when gHostEndian says the host is little-endian, 0). Records
 * hold the words in host order.
 *
 *   AIF header   128 bytes at the start of every area of an absolute file
 *   PRG header   48 bytes at the start of every program (a PRG file, or a
 *                program inside a DWC area)
 *   key block    264 bytes inside a signed image, naming its download key
 *
 * Offsets within a file are 64-bit, so that no length read from a file
 * can wrap a running offset back into bytes already read.
 */
#ifndef MGMT_FIRMWARE_IMAGE_LAYOUT_H
#define MGMT_FIRMWARE_IMAGE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "fc/adapter/boot_bios.h"

namespace firmware {

inline constexpr std::size_t kWordBytes = 4;

/* The header of one area of an absolute (AIF) file. */
struct AifHeader {
  uint32_t compress_br;  // kAifNoCompression; anything else ends the areas
  uint32_t reloc_br;
  uint32_t zinit_br;  // the area kind tag
  uint32_t entry_br;
  uint32_t Area_ID;  // low byte: the flash area number
  uint32_t rosize;   // bytes of the area after the header
  uint32_t rwsize;
  uint32_t dbgsize;
  uint32_t zinitsize;
  uint32_t dbgtype;
  uint32_t imagebase;  // flash load address
  uint32_t Area_Size;  // bytes of flash erased for the area
  uint32_t address_mode;
  uint32_t data_base;
  uint32_t AVersion;  // the area's program id word 0
  uint32_t notRead[17];
};
static_assert(sizeof(AifHeader) == 128);
static_assert(offsetof(AifHeader, zinit_br) == 8 && offsetof(AifHeader, Area_ID) == 16);
static_assert(offsetof(AifHeader, rosize) == 20 && offsetof(AifHeader, imagebase) == 40);
static_assert(offsetof(AifHeader, AVersion) == 56 && offsetof(AifHeader, notRead) == 60);
inline constexpr std::size_t kAifHeaderBytes = sizeof(AifHeader);
inline constexpr std::size_t kAifHeaderWords = kAifHeaderBytes / kWordBytes;

inline constexpr uint32_t kAifNoCompression = 0xE1A00000u;
inline constexpr uint32_t kAreaAwc = 0xE1A01001u;
inline constexpr uint32_t kAreaDwc = 0xE1A02002u;
inline constexpr uint32_t kAreaBwc = 0xE1A03003u;
inline constexpr uint32_t kAreaFwc = 0xE1A04004u;

/* The AWC program-id word: at this offset of the file (offset 496 of the
 * first area's bytes). */
inline constexpr std::size_t kAwcProgramIdOffset = 624;

/* The header of one program. */
struct PrgHeader {
  uint32_t length;  // header, body and the trailing check word
  fc::ProgramId programId;
  uint32_t flags;
  uint32_t notRead4[3];
  uint32_t loadAddress;
  uint32_t signatureData;  // locates the key block
  uint32_t notRead9[2];
  uint32_t checkWord;  // words 1-11 fold to 0
};
static_assert(sizeof(PrgHeader) == 48);
static_assert(offsetof(PrgHeader, programId) == 4 && offsetof(PrgHeader, flags) == 12);
static_assert(offsetof(PrgHeader, loadAddress) == 28 && offsetof(PrgHeader, signatureData) == 32);
static_assert(offsetof(PrgHeader, checkWord) == 44);
inline constexpr std::size_t kPrgHeaderBytes = sizeof(PrgHeader);
inline constexpr std::size_t kPrgHeaderWords = kPrgHeaderBytes / kWordBytes;
/* Header word indexes the callers name. */
inline constexpr std::size_t kPrgWordLength = 0, kPrgWordFlags = 3, kPrgWordSignature = 8;

inline constexpr uint32_t kPrgFlagLongHeader = 0x8;  // a 100-byte header
inline constexpr uint32_t kPrgFlagSigned = 0x10;     // carries a key block
inline constexpr std::size_t kPrgLongHeaderBytes = 100;

/* A first word above this inside a DWC area is its bitmap word, not a
 * program's length. */
inline constexpr uint32_t kDwcBitmapAbove = 0xFEFFFFFFu;

/* The download-key block of a signed image. */
struct KeyBlock {
  uint32_t signedWord;  // non-zero: the image is signed
  uint8_t notRead[108];
  char kekId[152];  // the image's key id, NUL-terminated within the field
};
static_assert(sizeof(KeyBlock) == 264);
static_assert(offsetof(KeyBlock, kekId) == 112);
inline constexpr std::size_t kKeyBlockBytes = sizeof(KeyBlock);
inline constexpr std::size_t kKekIdBytes = sizeof(KeyBlock::kekId);

/* A file word in host order from its four bytes. */
uint32_t FileWord(const uint8_t bytes[kWordBytes]);

/* Reads `size` bytes at the file's position as they stand.
 * Return: as ReadFileWords. */
uint32_t ReadFileBytes(FILE* f, uint8_t* bytes, std::size_t size);

/* Reads `count` words at the file's position into host order.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) when
 * the file ends first; RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) on
 * another read error. */
uint32_t ReadFileWords(FILE* f, uint32_t* words, std::size_t count);

/* The position and size of a file, and a seek to a 64-bit offset within
 * it (false where the position cannot be had or the offset lies beyond the
 * platform's offsets). */
std::optional<uint64_t> FilePosition(FILE* f);
std::optional<uint64_t> FileSize(FILE* f);
bool SeekFile(FILE* f, uint64_t offset);

/* One program the walk found: its header in host order, the offset of the
 * header (after the bitmap word when one came first), the offset after the
 * 48 bytes read for it, and whether a bitmap word came first. */
struct WalkedProgram {
  PrgHeader header;
  uint64_t offset;
  uint64_t afterHeader;
  bool bitmap;
};

/*
 * Walks the programs that follow one another from `offset`: reads a
 * header, hands it to `visit`, and goes on at the program's offset plus its
 * length (header word 0). A first word above kDwcBitmapAbove is a bitmap
 * word: the header is the 44 bytes after it (its word 11 is 0) and the walk
 * goes on 4 bytes further. The walk ends at the end of the file, at a
 * header whose word 3 is the BWC tag (a BWC area follows), and at a length
 * below one header (which would read the same header again or go back).
 * `visit` may move the file position; it returns 0 to go on.
 * Return: RM_STATUS_OK (0) at the end; the first non-zero result of
 * `visit`; RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) when a read or seek
 * fails.
 */
uint32_t WalkPrograms(FILE* f, uint64_t offset, const std::function<uint32_t(const WalkedProgram&)>& visit);

}  // namespace firmware

/* The 48-byte header of the program at the file's position, in host order
 * (12 words). With LOG_MODE bit 0x1 the words go to the library log.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) for a null argument;
 * RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) when the file ends first;
 * RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) on another read error. */
uint32_t ReadPRGImageHeader(FILE* f, uint32_t* header);

#endif
