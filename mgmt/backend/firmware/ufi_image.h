/*
 * Reading a UFI firmware file held in memory: its headers, the directory
 * search, the components each generation writes, and the check that all
 * of them lie inside the file. Nothing here sends a command.
 */
#ifndef VG_VORI_BACKEND_UFI_IMAGE_H
#define VG_VORI_BACKEND_UFI_IMAGE_H

#include <cstdint>
#include <cstring>
#include <span>

#include "backend/firmware/ufi_layout.h"

using UfiBytes = std::span<const std::uint8_t>;

/* Flash operation types a UFI file's components are written with (the
 * command layer names 7 and 23 itself, flash_records.h). */
enum : std::uint32_t {
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_ACTIVE = 0,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT = 1,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_BIOS = 2,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_PXE_BIOS = 3,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_BIOS = 8,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_BACKUP = 9,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_ACTIVE = 10,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_BACKUP = 11,
  ENUM_MGMT_FLASHROM_OPTYPE_CODE_NCSI_FW = 13,
  ENUM_MGMT_FLASHROM_OPTYPE_REDBOOT_DIR = 18,
  ENUM_MGMT_FLASHROM_OPTYPE_REDBOOT_CONFIG = 19,
  ENUM_MGMT_FLASHROM_OPTYPE_PHY_FW = 21,
  ENUM_MGMT_FLASHROM_OPTYPE_ISM_AND_VECTORS = 22,
  /* Generation 3 writes its PHY firmware with this op_type. */
  VORI_VG3_OPTYPE_PHY_FW = 99
};

/* Where the flash image of a generation-2 file starts. */
inline constexpr std::uint64_t VORI_VG2_HEADER_SIZE = sizeof(VG2_FILE_HEADER_T);

/* True when `len` bytes from `at` lie inside the file (no wrap). */
inline bool vori_ufi_in_file(UfiBytes file, std::uint64_t at, std::uint64_t len) {
  return at <= file.size() && len <= file.size() - at;
}

/* Copies the record at `at` into `out`. Return: false (nothing copied)
 * when it does not lie whole inside the file. */
template <class Record>
bool vori_ufi_read(UfiBytes file, std::uint64_t at, Record* out) {
  if (!vori_ufi_in_file(file, at, sizeof(Record))) return false;
  std::memcpy(out, file.data() + at, sizeof(Record));
  return true;
}

/* True when the first 18 characters of a header's signature are the UFI's. */
bool vori_ufi_signature_ok(const char* signature);

/* 128 + 48 x `num_of_images`, computed without wrapping. */
inline std::uint64_t vori_ufi_header_size(std::uint32_t num_of_images) {
  return sizeof(FILE_HEADER_T) + std::uint64_t{sizeof(IMAGE_HEADER_T)} * num_of_images;
}

/* The directory search from `header_size` (generations 3 and 5) or from 96
 * (generation 2, get_flash_dir): at every 32-byte step the cookie is
 * compared; a directory is found only when all of its bytes lie inside the
 * file. Return: 0 found (copied to `dir`), 1 not found. */
int get_flash_dir_vg3(std::uint64_t header_size, UfiBytes file, FLASHDIR_TYPE* dir);
int get_flash_dir(UfiBytes file, VG2_FLASHDIR_TYPE* dir);

/* Return: 1 with the entry's index in `index` (may be null) when one of
 * the 32 entries has `img_type`, else 0. */
int is_comp_in_ufi(const FLASHDIR_TYPE* dir, std::uint32_t img_type, int* index);

/* The fixed component tables: generation 3's ten rows (written when their
 * entry type is present) and generation 2's eight steps, in order. */
std::span<const flash_comp> vori_vg3_components();
std::span<const flash_comp> vori_vg2_components();

/* The op_type of a generation-5 entry of a file without op types, by its
 * entry type. Return: false for an entry type not in the table (skipped). */
bool vori_vg5_op_type_of(std::uint32_t entry_type, std::uint32_t* op_type);

/* The entries a generation-5 walk looks at: below the directory's
 * num_of_images, at most 32. */
std::uint32_t vori_vg5_entry_count(const FLASHDIR_TYPE& dir);

/* Whether every header and component that writing the UFI file for
 * generation `vg_type` (3 or 5) reads lies inside it: the file header, the
 * image headers and, when the flash image's directory is found, each
 * component the generation would read (with its checksum for an entry
 * carrying op types). A file without a directory passes: the write then
 * reports it.
 * Return: true when all lie inside. */
bool vori_ufi_within_file(UfiBytes file, std::int32_t vg_type);

#endif
