/* Fuzz target: a UFI firmware file as the upgrade reads it
 * (mgmt/backend/ufi_image.cpp): the input is the file. Its type
 * for each generation, the directory searches, and the bounds check before
 * any write; when the check passes, every component the generation-3 rows
 * and generation-5 entries would read must lie inside the file. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend/firmware/flash_upgrade.h"
#include "backend/firmware/ufi_image.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckVg3Rows(UfiBytes file, std::uint64_t header_size, const FLASHDIR_TYPE& dir) {
  for (const flash_comp& c : vori_vg3_components())
    if (is_comp_in_ufi(&dir, c.img_type, nullptr) != 0) Require(vori_ufi_in_file(file, header_size + c.offset, c.size));
}

void CheckVg5Entries(UfiBytes file, std::uint64_t header_size, const FLASHDIR_TYPE& dir) {
  for (std::uint32_t i = 0; i < vori_vg5_entry_count(dir); ++i) {
    const FLASHDIR_ENTRY_TYPE& e = dir.flashdir_entry[i];
    std::uint32_t op_type = vori_entry_op_type(e);
    if (op_type == VORI_NO_OP_TYPE && !vori_vg5_op_type_of(e.entry_type, &op_type)) continue;
    Require(vori_ufi_in_file(file, header_size + e.offset, e.max_size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const UfiBytes file(data, size);
  for (const std::int32_t vg_type : {2, 3, 5}) {
    std::uint32_t ufi_class = 0;
    const std::int32_t type = vori_ufi_type_of(file, &ufi_class, vg_type);
    Require(type == 2 || type == 3 || type == 5 || type == VORI_UFI_TYPE_UNKNOWN);
  }
  VG2_FLASHDIR_TYPE vg2_dir{};
  get_flash_dir(file, &vg2_dir);

  FILE_HEADER_T header{};
  if (!vori_ufi_read(file, 0, &header)) return 0;
  const std::uint64_t header_size = vori_ufi_header_size(header.FH_NumOfImgs);
  FLASHDIR_TYPE dir{};
  const bool found = get_flash_dir_vg3(header_size, file, &dir) == 0;
  const bool vg3_inside = vori_ufi_within_file(file, 3);
  const bool vg5_inside = vori_ufi_within_file(file, 5);
  if (!found || !vori_ufi_in_file(file, 0, header_size)) return 0;
  bool has_flash_image = false;
  for (std::uint32_t i = 0; i < header.FH_NumOfImgs && !has_flash_image; ++i) {
    IMAGE_HEADER_T image{};
    Require(vori_ufi_read(file, sizeof(FILE_HEADER_T) + std::uint64_t{sizeof image} * i, &image));
    has_flash_image = image.ImageId == VORI_UFI_FLASH_IMAGE_ID;
  }
  if (!has_flash_image) return 0;
  if (vg3_inside) CheckVg3Rows(file, header_size, dir);
  if (vg5_inside) CheckVg5Entries(file, header_size, dir);
  return 0;
}
