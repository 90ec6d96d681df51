/* The region 23 and region 22 images and their writers, shared by the
 * configuration-region functions and the FCoE settings (not exported). */
#ifndef VRK_REGION_IMAGES_H
#define VRK_REGION_IMAGES_H

#include <cstdint>
#include <memory>
#include <span>

#include "vrk/regions.h"

namespace vrk {

/* searchRegion23's error byte. */
enum Region23Search : std::uint8_t {
  kRegion23Found = 0,
  kRegion23Overrun = 252,      /* shorter than 9 bytes, or the walk would leave the buffer */
  kRegion23EndMet = 253,       /* the end marker came before a record of the type */
  kRegion23BadVersion = 254,   /* the version word is not 1 */
  kRegion23BadSignature = 255, /* the signature is not "RG23" */
};

/* Writes the default region 23 image into the first 359 bytes of `buffer`
 * (which holds at least that many); the bytes after them stay as they are. */
void initRegion23(std::uint8_t* buffer);

/* The header of the first record of `type` in the `length` bytes of
 * `buffer`, whose whole body lies inside them; nullptr when there is none,
 * with *error saying why (kRegion23Found otherwise). Records are walked by
 * header and body; no byte outside the buffer is read. */
std::uint8_t* searchRegion23(std::uint8_t* buffer, std::uint32_t length, std::uint8_t type, std::uint8_t* error);

/* Whether a region 23 read is kept as it stands: 1024 bytes, "RG23",
 * version 1, and the first four records (or all up to the end marker) of a
 * known type, each inside the image. */
bool Region23Usable(std::span<const std::uint8_t> image);

/* Reads region 23 of the board (through the SLI-4 region read when sliMode
 * is above 3, else the dump mailbox) into a new buffer: the image as read
 * when it is usable, else the default image. *length becomes 1024.
 * Returns VRK_SUCCESS; VRK_ERR_FAILED the read failed other than with the
 * firmware's missing-region statuses; VRK_ERR_NO_MEMORY. */
int GetRegion23(int board, std::unique_ptr<std::uint8_t[]>* buffer, std::uint32_t* length, std::uint32_t sliMode);

/* Region 23 or 22 written through VRK_IssueUpdateCfgMBox (type 2) with at
 * most the region's size of `data`. Returns that call's failure, or the
 * driver's output word when it succeeded (0 on a good write);
 * fcoeSetRegion22 first gives get_hba_type's failure, and
 * VRK_ERR_NOT_SUPPORTED for a board that takes region 22 by mailbox. */
int fcoeSetRegion23(int board, const std::uint8_t* data, std::uint32_t size);
int fcoeSetRegion22(int board, const std::uint8_t* data, std::uint32_t size);

/* Region 23 or 22 written through the update-configuration mailbox of the
 * older SLI modes, size / 4 words of `data` in its extension block, one
 * attempt. Returns VRK_IssueMboxWithRetryEx's result. */
int LegacySetRegion23(int board, const std::uint8_t* data, std::uint32_t size);
int LegacySetRegion22(int board, const std::uint8_t* data, std::uint32_t size);

/* Takes the entries of a region 22 read (`read` the bytes delivered): at
 * most VRK_REGION22_MAX_ENTRIES whole entries into `entries`, their number
 * into *count. Returns VRK_SUCCESS, or VRK_REGION22_BAD_FORM (nothing
 * written) for a read other than 512 bytes beginning "RG22". */
int DecodeRegion22(std::span<const std::uint8_t> read, VRK_REGION22_ENTRY* entries, std::uint32_t* count);

}  // namespace vrk

#endif
