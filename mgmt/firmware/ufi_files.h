/*
 * UFI firmware files of the converged adapters: one file holding a header,
 * a flash directory and the images of every flash component. Here: the
 * readers of the header's two forms and of the flash directory, the checks
 * that tell whether a file fits an adapter of the VG2, VG3 or Wrenfold
 * generation, and the download through the property model's flash upgrade.
 * Every number in the file is little-endian; the listed words are reversed
 * after reading on a big-endian host. Trace lines go to the library log
 * under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_UFI_FILES_H
#define MGMT_FIRMWARE_UFI_FILES_H

#include <cstddef>
#include <cstdint>

/* The header's generation-2 form (96 bytes), read for every file; its
 * fileLength and buildVersionString lie where the later form has them. */
struct UfiFileHeader {
  char signature[32];
  uint32_t checksum;
  uint32_t antidote;
  uint32_t vendorId;
  uint32_t deviceId;
  uint32_t subVendorId;
  uint32_t subDeviceId;
  uint32_t fileLength;
  uint32_t chunkNumber;
  uint32_t chunkSize;
  uint32_t numImages;
  char buildVersionString[24];
};
static_assert(sizeof(UfiFileHeader) == 96);
static_assert(offsetof(UfiFileHeader, checksum) == 32 && offsetof(UfiFileHeader, vendorId) == 40);
static_assert(offsetof(UfiFileHeader, fileLength) == 56 && offsetof(UfiFileHeader, numImages) == 68);
static_assert(offsetof(UfiFileHeader, buildVersionString) == 72);

/* The generation-3 and generation-4 form (128 bytes). */
struct UfiFileHeaderVG3 {
  char signature[52];
  char ufiVersion[4];
  uint32_t fileLength;
  uint32_t checksum;
  uint32_t antidote;
  uint32_t numImages;
  char buildVersionString[24];
  /* Generation 3: the ASIC revision the image is built for; generation 4:
   * the highest adapter revision it supports. */
  uint8_t asicRevision;
  uint8_t notRead[31];
};
static_assert(sizeof(UfiFileHeaderVG3) == 128);
static_assert(offsetof(UfiFileHeaderVG3, fileLength) == offsetof(UfiFileHeader, fileLength));
static_assert(offsetof(UfiFileHeaderVG3, numImages) == 68);
static_assert(offsetof(UfiFileHeaderVG3, buildVersionString) == offsetof(UfiFileHeader, buildVersionString));
static_assert(offsetof(UfiFileHeaderVG3, asicRevision) == 96);

/* One of the flash directory's eight device slots. */
struct UfiDeviceSlot {
  uint32_t vendorId;
  uint32_t deviceId;
  uint32_t subVendorId;
  uint32_t subDeviceId;
};
static_assert(sizeof(UfiDeviceSlot) == 16);

inline constexpr std::size_t kUfiCookieBytes = 32;
inline constexpr std::size_t kUfiDeviceSlots = 8;

/* The flash directory (2256 bytes), at an offset that is a multiple of 32,
 * found by its cookie. */
struct UfiFlashDirectory {
  uint8_t cookie[kUfiCookieBytes];
  uint32_t formatRevNumber;
  uint32_t checksum;
  uint32_t antidote;
  uint32_t buildNumber;
  UfiDeviceSlot slots[kUfiDeviceSlots];
  uint8_t imageEntries[2080];
};
static_assert(sizeof(UfiFlashDirectory) == 2256);
static_assert(offsetof(UfiFlashDirectory, formatRevNumber) == 32 && offsetof(UfiFlashDirectory, slots) == 48);
static_assert(offsetof(UfiFlashDirectory, imageEntries) == 176);

/* The cookie: "*** BH FLAS", five NUL bytes, "H DIRECTORY *** ". */
extern const uint8_t kUfiFlashDirCookie[kUfiCookieBytes];

/* What the checks and the download are given. */
struct CnaImageRequest {
  uint32_t tag;             /* the model node of the adapter's ASIC; 0 for a check */
  const char* fileName;     /* the UFI file */
  uint32_t deviceId;        /* PCI ids of the adapter function */
  uint32_t vendorId;
  uint32_t subsystemDeviceId;
  uint32_t subsystemVendorId;
  uint32_t hardwareRevisionId; /* the adapter's ASIC revision */
};
static_assert(offsetof(CnaImageRequest, fileName) == sizeof(void*));
static_assert(offsetof(CnaImageRequest, deviceId) == 2 * sizeof(void*));
static_assert(sizeof(CnaImageRequest) == (sizeof(void*) == 4 ? 28 : 40));

/* Clears `length` bytes of `buffer` and reads the file's first `length`
 * bytes into it.
 * Return: 0; 4 a null argument; 199 the file cannot be opened; 200 it is
 * not open after; 197 fewer bytes came. */
uint32_t ReadUFIHeader(const char* fileName, void* buffer, uint32_t length);

/* The header's generation-2 or generation-3/4 form, words in host order,
 * its fields logged.
 * Return: as ReadUFIHeader. */
uint32_t ReadUFIHeaderVG2(const char* fileName, UfiFileHeader* header);
uint32_t ReadUFIHeaderVG3(const char* fileName, UfiFileHeaderVG3* header);

/* The build text of the header (at most 23 characters and a NUL) into
 * `text` (24 bytes).
 * Return: 0; 4 a null argument; ReadUFIHeader's failures. */
uint32_t GetRawUFIBuildString(const char* fileName, char* text);

/* The generation a build text names ("1" or "2": 2, "3": 3, "4": 4) and
 * the text itself (from its third character when the second is a blank)
 * into `text` (24 bytes: at most 23 characters and a NUL).
 * Return: 0; 4 a null argument or an empty text; 1 an unknown first
 * character. */
uint32_t DecodeRawBuildString(const char* raw, uint8_t* generation, char* text);

/* Searches the file from `startOffset`, 32 bytes at a time, for the flash
 * directory's cookie and reads the directory into *directory (cleared
 * first; words in host order).
 * Return: 0; 1 the directory is cut short; 4 a null argument; 199 the file
 * cannot be opened; 200 no directory. */
uint32_t ReadUFIFlashDir(const char* fileName, UfiFlashDirectory* directory, uint32_t startOffset);

/* The file's size in bytes; 0 when it cannot be opened. */
uint32_t GetFileLength(const char* fileName);

/* Compares the file's size with its header's fileLength.
 * Return: 0 equal; 196 the file is longer; 197 shorter; 4 a null name;
 * 200 an empty or missing file; ReadUFIHeader's failures. */
uint32_t VerifyUFIFileSize(const char* fileName);

/* 1 when any of the directory's slots names a VG2 (VG3) device, else 0. */
int isUFIFlashDirVG2(const UfiFlashDirectory* directory);
int isUFIFlashDirVG3(const UfiFlashDirectory* directory);

/* Whether the request's file fits an adapter of that generation.
 * Return: 0 it fits; 4 a null request; 194 build text or generation wrong,
 * another vendor, no fitting device or ASIC revision; the readers' and
 * VerifyUFIFileSize's failures. */
uint32_t VerifyCNAFirmwareVG2(const CnaImageRequest* request);
uint32_t VerifyCNAFirmwareVG3(const CnaImageRequest* request);
uint32_t VerifyCNAFirmwareWrenfold(const CnaImageRequest* request);

/* The check of the request's device generation (Wrenfold, else VG3, else
 * VG2).
 * Return: 4 a null request; else that check's result. */
uint32_t VerifyCNAImage(const CnaImageRequest* request);

/* Writes the request's file into the adapter of its tag through the
 * model's flash upgrade, after VerifyCNAImage when `verifyFirst`.
 * Return: 4 a null request; VerifyCNAImage's failure; else the model's
 * status mapped: 0 written, 200 no file, 244 a bad file, 247 a reboot
 * activates it, 194 incompatible, 64 the adapter busy, 2 not supported
 * here, 169 download again after a reboot, 203 and 209 signature refused
 * or missing, 114 any other status. */
uint32_t DownloadCNAImage(const CnaImageRequest* request, bool verifyFirst);

/* The word reversals of a big-endian host (nothing on a little-endian
 * one): the header's words at 32 to 68 (generation 2) or 56 to 68
 * (generation 3/4), the directory's words at 32 to 172. */
void SwapUFIHeaderForBigEndian(UfiFileHeader* header);
void SwapUFIHeaderForBigEndianVG3(UfiFileHeaderVG3* header);
void SwapUFIFlashDirForBigEndian(UfiFlashDirectory* directory);

/* The header's fields into the library log (under LOG_MODE bit 0x8000). */
void WriteUFIHeaderDebug(const UfiFileHeader* header);
void WriteUFIHeaderDebugVG3(const UfiFileHeaderVG3* header);

#endif
