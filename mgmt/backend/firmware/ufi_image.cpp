/* Reading a UFI firmware file held in memory. */
#include "backend/firmware/ufi_image.h"

#include <algorithm>
#include <array>

#include "backend/command/flash_records.h"
#include "backend/command/node_context.h"

namespace {

constexpr std::array<flash_comp, 10> kVg3Components = {{
    {0x200000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_ACTIVE, 0x200000, 0xA0},
    {0x40000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT, 0x100000, 0xE0},
    {0xC00000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_BIOS, 0x80000, 0x22},
    {0xC80000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_PXE_BIOS, 0x80000, 0x20},
    {0xD00000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_BIOS, 0x80000, 0x21},
    {0x400000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_BACKUP, 0x200000, 0xB0},
    {0x600000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_ACTIVE, 0x200000, 0xA2},
    {0x800000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_BACKUP, 0x200000, 0xB2},
    {0xF40000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_NCSI_FW, 0x40000, 0x10},
    {0x140000, VORI_VG3_OPTYPE_PHY_FW, 0x40000, 0xC0},
}};

/* Generation 2 names no entry type: every step is written. */
constexpr std::array<flash_comp, 8> kVg2Components = {{
    {0x100000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_ACTIVE, 0x140000, 0},
    {0x240000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_BACKUP, 0x140000, 0},
    {0x380000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_ACTIVE, 0x140000, 0},
    {0x4C0000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_FW_BACKUP, 0x140000, 0},
    {0, ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT, 0x40000, 0},
    {0x700000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_BIOS, 0x40000, 0},
    {0x80000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_BIOS, 0x40000, 0},
    {0x780000, ENUM_MGMT_FLASHROM_OPTYPE_CODE_PXE_BIOS, 0x40000, 0},
}};

struct EntryOpType {
  std::uint32_t entry_type;
  std::uint32_t op_type;
};
constexpr std::array<EntryOpType, 12> kVg5OpTypes = {{
    {0xA0, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_ACTIVE},
    {0xE0, ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT},
    {0x22, ENUM_MGMT_FLASHROM_OPTYPE_CODE_BIOS},
    {0x20, ENUM_MGMT_FLASHROM_OPTYPE_CODE_PXE_BIOS},
    {0x21, ENUM_MGMT_FLASHROM_OPTYPE_CODE_FCOE_BIOS},
    {0xB0, ENUM_MGMT_FLASHROM_OPTYPE_CODE_iSCSI_FW_BACKUP},
    {0x10, ENUM_MGMT_FLASHROM_OPTYPE_CODE_NCSI_FW},
    {0xD0, ENUM_MGMT_FLASHROM_OPTYPE_REDBOOT_DIR},
    {0xD1, ENUM_MGMT_FLASHROM_OPTYPE_REDBOOT_CONFIG},
    {0xC0, ENUM_MGMT_FLASHROM_OPTYPE_PHY_FW},
    {0x30, ENUM_MGMT_FLASHROM_OPTYPE_ISM_AND_VECTORS},
    {0xD2, ENUM_MGMT_FLASHROM_OPTYPE_UFI_DIRECTORY},
}};

/* One pass over the 32-byte steps from `start`: the first whose cookie
 * matches and whose `Dir` lies whole inside the file. */
template <class Dir>
int FindDirectory(std::uint64_t start, UfiBytes file, Dir* dir) {
  for (std::uint64_t at = start; vori_ufi_in_file(file, at, sizeof(Dir)); at += VORI_FLASHDIR_ALIGN) {
    if (std::memcmp(file.data() + at, VORI_FLASHDIR_COOKIE, VORI_FLASHDIR_COOKIE_LEN) == 0) {
      std::memcpy(dir, file.data() + at, sizeof(Dir));
      return 0;
    }
  }
  return 1;
}

bool Vg3ComponentsInFile(UfiBytes file, std::uint64_t header_size, const FLASHDIR_TYPE& dir) {
  return std::all_of(kVg3Components.begin(), kVg3Components.end(), [&](const flash_comp& c) {
    return is_comp_in_ufi(&dir, c.img_type, nullptr) == 0 || vori_ufi_in_file(file, header_size + c.offset, c.size);
  });
}

bool Vg5EntriesInFile(UfiBytes file, std::uint64_t header_size, const FLASHDIR_TYPE& dir) {
  for (std::uint32_t i = 0; i < vori_vg5_entry_count(dir); ++i) {
    const FLASHDIR_ENTRY_TYPE& e = dir.flashdir_entry[i];
    std::uint32_t op_type = vori_entry_op_type(e);
    const bool carries_op_type = op_type != VORI_NO_OP_TYPE;
    if (!carries_op_type && !vori_vg5_op_type_of(e.entry_type, &op_type)) continue;
    if (carries_op_type && e.max_size < sizeof(std::uint32_t)) return false; /* no room for its checksum */
    if (!vori_ufi_in_file(file, header_size + e.offset, e.max_size)) return false;
  }
  return true;
}

}  // namespace

bool vori_ufi_signature_ok(const char* signature) {
  return std::memcmp(signature, VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN) == 0;
}

int get_flash_dir_vg3(std::uint64_t header_size, UfiBytes file, FLASHDIR_TYPE* dir) {
  return FindDirectory(header_size, file, dir);
}

int get_flash_dir(UfiBytes file, VG2_FLASHDIR_TYPE* dir) { return FindDirectory(VORI_VG2_HEADER_SIZE, file, dir); }

int is_comp_in_ufi(const FLASHDIR_TYPE* dir, std::uint32_t img_type, int* index) {
  for (std::size_t i = 0; i < VORI_FLASHDIR_ENTRIES; ++i) {
    if (dir->flashdir_entry[i].entry_type == img_type) {
      if (index != nullptr) *index = static_cast<int>(i);
      return 1;
    }
  }
  return 0;
}

std::span<const flash_comp> vori_vg3_components() { return kVg3Components; }
std::span<const flash_comp> vori_vg2_components() { return kVg2Components; }

bool vori_vg5_op_type_of(std::uint32_t entry_type, std::uint32_t* op_type) {
  for (const EntryOpType& row : kVg5OpTypes) {
    if (row.entry_type == entry_type) {
      *op_type = row.op_type;
      return true;
    }
  }
  return false;
}

std::uint32_t vori_vg5_entry_count(const FLASHDIR_TYPE& dir) {
  return std::min<std::uint32_t>(dir.flashdir_header.num_of_images, VORI_FLASHDIR_ENTRIES);
}

bool vori_ufi_within_file(UfiBytes file, std::int32_t vg_type) {
  FILE_HEADER_T header{};
  if (!vori_ufi_read(file, 0, &header)) return false;
  const std::uint64_t header_size = vori_ufi_header_size(header.FH_NumOfImgs);
  if (!vori_ufi_in_file(file, 0, header_size)) return false;
  bool has_flash_image = false;
  for (std::uint32_t i = 0; i < header.FH_NumOfImgs && !has_flash_image; ++i) {
    IMAGE_HEADER_T image{};
    vori_ufi_read(file, sizeof(FILE_HEADER_T) + std::uint64_t{sizeof(IMAGE_HEADER_T)} * i, &image);
    has_flash_image = image.ImageId == VORI_UFI_FLASH_IMAGE_ID;
  }
  if (!has_flash_image) return true; /* nothing of it is read */
  FLASHDIR_TYPE dir{};
  if (get_flash_dir_vg3(header_size, file, &dir) != 0) return true;
  return vg_type == VORI_VG_TYPE_WRENFOLD ? Vg5EntriesInFile(file, header_size, dir)
                                          : Vg3ComponentsInFile(file, header_size, dir);
}
