/*
 * Texts of a flash program id: its type name, its version and the encoded
 * revision of boot BIOS images. Word 0 of a program id, in its
 * little-endian memory view: byte 3 the program type, byte 2 the image id,
 * byte 1 the major (high nibble) and minor (low nibble) version, byte 0
 * the third version digit (bits 6-7), the level (bits 4-5: 0 "n", 1 "a",
 * 2 "b", 3 "x") and the level number (bits 0-3).
 */
#ifndef MGMT_FC_PROGRAM_TEXTS_H
#define MGMT_FC_PROGRAM_TEXTS_H

#include <cstdint>

#include "fc/adapter/boot_bios.h"

/* Longest text any function here writes, with its NUL. */
inline constexpr uint32_t kProgramTextBytes = 32;

/* "%d.%d%d" of the version, then the level letter and number ("x" only
 * with a level number other than 0): version byte 0x21 with level byte
 * 0x13 gives "2.10a3". `id` points at word 0 (4 bytes); `out` holds
 * kProgramTextBytes. Nothing for a null argument. */
void GetVersionString(const void* id, char* out);

/* The same version text as GetVersionString. Nothing for a null argument. */
void ShowEncodedRevHelper(const fc::ProgramId* id, char* out);

/* A boot BIOS id's two-letter prefix (by its image id byte; "XX" for an
 * image id of no boot-code group) and its version with upper-case level
 * letters. Nothing for a null argument. */
void show_encoded_rev1(const fc::ProgramId* id, char* out);

/* The program's kind by its type byte ("Load ", "SLI-1 Overlay ",
 * "SLI-2 Overlay ", "SLI-3 Overlay " for 2, 6, 7, 11, else none) followed
 * by its version text; leaves `out` as it was when the type, the version
 * byte and the third digit are all 0, and for a null argument. */
void ShowEncodedRev(const void* id, char* out);

/* The name of the program's type ("Unused Space" for an empty id, "Unknown
 * Program Type" above type 12; a boot BIOS with minor version 2 or 3 is an
 * Fcode or Universal one). Nothing for a null argument. */
void GetProgramTypeString(const fc::ProgramId* id, char* out);

#endif
