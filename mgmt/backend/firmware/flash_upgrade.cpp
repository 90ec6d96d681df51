/* Writing UFI firmware files of generations 3 and 5 to a converged
 * adapter, component by component through the flash-write command. */
#include "backend/firmware/flash_upgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "backend/command/flash_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char kActiveFirmwareVersion[] = "ActiveFirmwareVersion";
/* NC-SI firmware is written to adapters running a version above this. */
constexpr char kNcsiBaseVersion[] = "3.102.148.0";
constexpr std::size_t kNcsiCompared = sizeof kNcsiBaseVersion - 1;
/* Firmware versions written with their own op types, without offsets. */
constexpr const char kOwnOpTypeVersion[] = "10.0";
constexpr std::uint16_t kPhyTypeFlashed = 13;
constexpr std::uint16_t kInterfaceTypeFlashed = 6;
constexpr std::size_t kPhyDetailsSize = 24;
/* Firmware statuses of a component query or write asking for a second
 * download. */
constexpr VORI_status_t kFwStatusRetry2 = 2;
constexpr VORI_status_t kFwStatusRetry3 = 3;

bool ReadFully(int fd, std::uint8_t* at, std::size_t len) {
  while (len > 0) {
    const ssize_t n = ::read(fd, at, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

VoriFileRead vori_read_firmware_file(const char* path, std::vector<std::uint8_t>* bytes) {
  if (path == nullptr || path[0] == '\0') return VoriFileRead::kCannotOpen;
  /* Non-blocking, so that a FIFO put in the file's place cannot hold the
   * caller; only a regular file is read. */
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return VoriFileRead::kCannotOpen;
  struct stat st {};
  VoriFileRead result = VoriFileRead::kOk;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = VoriFileRead::kCannotOpen;
  } else if (static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::uint32_t>::max() ||
             static_cast<std::uint64_t>(st.st_size) > bytes->max_size()) {
    result = VoriFileRead::kNoMemory;
  } else {
    try {
      bytes->assign(static_cast<std::size_t>(st.st_size), 0);
      if (!ReadFully(fd, bytes->data(), bytes->size())) result = VoriFileRead::kCannotOpen;
    } catch (const std::bad_alloc&) {
      result = VoriFileRead::kNoMemory;
    }
  }
  ::close(fd);
  if (result != VoriFileRead::kOk) bytes->clear();
  return result;
}

int get_ufi_header(UfiBytes file, VG2_FILE_HEADER_T* header) {
  if (vori_ufi_read(file, 0, header) && vori_ufi_signature_ok(header->FH_Signature)) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "No signature found\n");
  return 1;
}

std::int32_t vori_ufi_type_of(UfiBytes file, std::uint32_t* flash_ufi_type, std::int32_t vg_type) {
  if (vg_type == VORI_VG_TYPE_VG2) {
    VG2_FILE_HEADER_T h{};
    if (get_ufi_header(file, &h) != 0) return VORI_UFI_TYPE_UNKNOWN;
    return h.FH_Build[0] == '2' ? VORI_VG_TYPE_VG2 : VORI_UFI_TYPE_UNKNOWN;
  }
  FILE_HEADER_T h{};
  if (!vori_ufi_read(file, 0, &h) || !vori_ufi_signature_ok(h.FH_Signature)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "No signature found\n");
    return VORI_UFI_TYPE_UNKNOWN;
  }
  switch (h.FH_Build[0]) {
    case '3':
      *flash_ufi_type = h.ASIC_Support == 16 ? 4 : h.ASIC_Support == 17 ? 11 : 3;
      return VORI_VG_TYPE_VG3;
    case '4':
      if (h.ASIC_Support == 16 || h.ASIC_Support == 17 || h.ASIC_Support == 32) {
        *flash_ufi_type = h.ASIC_Support;
        pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:ASIC_Support = 0x%x\n", __func__, h.ASIC_Support);
      }
      return VORI_VG_TYPE_WRENFOLD;
    default:
      return VORI_UFI_TYPE_UNKNOWN;
  }
}

std::int32_t VORI_get_ufi_type(const char* filename, std::uint32_t* flash_ufi_type, std::int32_t vg_type) {
  std::vector<std::uint8_t> bytes;
  const VoriFileRead read = vori_read_firmware_file(filename, &bytes);
  if (read == VoriFileRead::kCannotOpen) return VORI_STATUS_FILE_NOT_FOUND;
  if (read == VoriFileRead::kNoMemory) return VORI_UFI_TYPE_UNKNOWN;
  return vori_ufi_type_of(bytes, flash_ufi_type, vg_type);
}

namespace {

/* Writes `data` as component `op_type` (at flash offset `offset` when
 * offset-based writing is on). Return: the write's result; nullopt when
 * the command block cannot be had (status 16 set). */
std::optional<VORI_status_t> WriteComponent(std::int32_t vg_port_number, std::uint32_t op_type, UfiBytes data,
                                             std::uint32_t offset, bool offset_supported, std::uint32_t domainId,
                                             std::uint32_t phba_port, std::int32_t driver_type) {
  std::vector<std::uint8_t> block;
  try {
    block.resize(offsetof(FLASHROM_PARAMS, data_buffer) + std::max<std::size_t>(data.size(), 4));
  } catch (const std::bad_alloc&) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate Memory.\n", __func__);
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return std::nullopt;
  }
  FLASHROM_PARAMS params{};
  params.op_code = VORI_FLASHROM_WRITE_COMMIT;
  params.op_type = op_type;
  params.data_buffer_size = static_cast<std::uint32_t>(data.size());
  params.offset = offset_supported ? offset : 0;
  std::memcpy(block.data(), &params, offsetof(FLASHROM_PARAMS, data_buffer));
  if (!data.empty()) std::memcpy(block.data() + offsetof(FLASHROM_PARAMS, data_buffer), data.data(), data.size());
  return ioctl_upgrade_flash(vg_port_number, block.data(), domainId, phba_port, driver_type,
                             offset_supported ? 1 : 0);
}

/* The bytes of a component at flash offset `offset`; empty when they do
 * not lie in the file (checked before the first write). */
UfiBytes Component(UfiBytes file, std::uint64_t header_size, std::uint32_t offset, std::uint32_t size) {
  if (!vori_ufi_in_file(file, header_size + offset, size)) return {};
  return file.subspan(static_cast<std::size_t>(header_size + offset), size);
}

bool FindDirectory(UfiBytes file, std::uint32_t num_of_images, std::uint64_t* header_size, FLASHDIR_TYPE* dir) {
  *header_size = vori_ufi_header_size(num_of_images);
  if (get_flash_dir_vg3(*header_size, file, dir) == 0) return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid Cookie. UFI corrupted.\n", "VORI_flash_image");
  return false;
}

/* The 4 bytes the adapter holds at `offset` of component `op_type`. The
 * query block lives on the stack: there is no allocation to fail, so a
 * component is never skipped for want of memory. Return: the query's. */
VORI_status_t QueryFlashedCrc(std::int32_t vg_port_number, std::uint32_t op_type, std::uint32_t offset,
                              std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type,
                              std::uint32_t* crc) {
  std::uint8_t block[VORI_FLASH_DETAILS_PAYLOAD] = {};
  FLASHROM_PARAMS params{};
  params.op_code = VORI_FLASHROM_READ_BACK;
  params.op_type = op_type;
  params.data_buffer_size = sizeof *crc;
  params.offset = offset;
  std::memcpy(block, &params, offsetof(FLASHROM_PARAMS, data_buffer));
  const VORI_status_t rc = ioctl_get_flash_component_details(vg_port_number, block, domainId, phba_port, driver_type);
  std::memcpy(crc, block + offsetof(FLASHROM_PARAMS, data_buffer), sizeof *crc);
  return rc;
}

bool ReadFirmwareVersion(node* vg, char* version) {
  return vg != nullptr && internal_get_property(vg, kActiveFirmwareVersion, version) == VORI_STATUS_SUCCESS;
}

}  // namespace

int is_ncsi_required(node* vg) {
  char version[VORI_VALUE_SIZE] = {};
  if (!ReadFirmwareVersion(vg, version)) return 1;
  return std::memcmp(version, kNcsiBaseVersion, kNcsiCompared) > 0 ? 1 : 0;
}

int phy_flashing_required(node* vg) {
  node* function = get_first_instance(vg, "iSCSIPhysicalHBA");
  std::int32_t driver_type = VORI_DRIVER_ISCSI;
  if (function == nullptr) {
    function = get_first_instance(vg, "NICPhysicalHBA");
    driver_type = VORI_DRIVER_NIC;
  }
  if (function == nullptr) return 1;
  std::uint8_t details[kPhyDetailsSize] = {};
  const VORI_status_t rc =
      ioctl_get_phy_details(get_port_number(function), details, get_domain_id(vg), get_phba_port_number(vg), driver_type);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:status of ioctl_get_phy_details= %d\n", __func__, rc);
  if (rc != VORI_STATUS_SUCCESS) return 0;
  std::uint16_t phy_type = 0, interface_type = 0;
  std::memcpy(&phy_type, details, sizeof phy_type);
  std::memcpy(&interface_type, details + 2, sizeof interface_type);
  return phy_type == kPhyTypeFlashed && interface_type == kInterfaceTypeFlashed ? 1 : 0;
}

VORI_status_t is_required_flash(std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                std::uint32_t phba_port, std::int32_t driver_type, std::uint16_t optype,
                                std::uint32_t img_size, std::uint32_t img_start, std::uint64_t header_size,
                                std::uint8_t offset_supported) {
  if (file.empty()) return 0;
  std::uint32_t ufi_crc = 0;
  const std::uint64_t crc_at = header_size + img_start + img_size - sizeof ufi_crc;
  if (img_size < sizeof ufi_crc || !vori_ufi_read(file, crc_at, &ufi_crc)) return 1;
  std::uint32_t flashed_crc = 0;
  const VORI_status_t rc =
      QueryFlashedCrc(vg_port_number, optype, offset_supported != 0 ? img_start + img_size - 4 : img_size - 4,
                      domainId, phba_port, driver_type, &flashed_crc);
  if (rc == kFwStatusRetry2 || rc == kFwStatusRetry3) return VORI_STATUS_INT_REBOOT_REQ;
  if (rc != VORI_STATUS_SUCCESS) return 1;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:ufi_crc = 0x%x flashed_crc = 0x%x\n", __func__, ufi_crc, flashed_crc);
  return ufi_crc != flashed_crc ? 1 : 0;
}

VORI_status_t VORI_flash_vg3_image(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t num_of_images,
                                   std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type) {
  std::uint64_t header_size = 0;
  FLASHDIR_TYPE dir{};
  if (!FindDirectory(file, num_of_images, &header_size, &dir)) return VORI_STATUS_FAILURE;
  for (const flash_comp& c : vori_vg3_components()) {
    if (is_comp_in_ufi(&dir, c.img_type, nullptr) == 0) continue;
    if (c.optype == ENUM_MGMT_FLASHROM_OPTYPE_CODE_NCSI_FW && is_ncsi_required(vg) == 0) continue;
    if (c.optype == VORI_VG3_OPTYPE_PHY_FW && phy_flashing_required(vg) == 0) continue;
    const UfiBytes data = Component(file, header_size, c.offset, c.size);
    if (data.empty()) return VORI_STATUS_FAILURE;
    const std::optional<VORI_status_t> rc =
        WriteComponent(vg_port_number, c.optype, data, 0, false, domainId, phba_port, driver_type);
    if (!rc) return VORI_STATUS_FAILURE;
    if (*rc == VORI_STATUS_SUCCESS) continue;
    if (c.optype == VORI_VG3_OPTYPE_PHY_FW && (*rc == 2 || *rc == 3)) continue;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Flash Failed. Status = %d\n", *rc);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t VORI_flash_wrenfold_image(node* vg, std::int32_t vg_port_number, UfiBytes file,
                                        std::uint32_t num_of_images, std::uint32_t domainId, std::uint32_t phba_port,
                                        std::int32_t driver_type) {
  std::uint64_t header_size = 0;
  FLASHDIR_TYPE dir{};
  if (!FindDirectory(file, num_of_images, &header_size, &dir)) return VORI_STATUS_FAILURE;
  bool offset_based = false;
  for (std::uint32_t i = 0; i < vori_vg5_entry_count(dir); ++i) {
    const FLASHDIR_ENTRY_TYPE& e = dir.flashdir_entry[i];
    const std::uint32_t org = vori_entry_op_type(e);
    std::uint32_t op_type = org;
    if (org != VORI_NO_OP_TYPE) {
      char version[VORI_VALUE_SIZE] = {};
      ReadFirmwareVersion(vg, version);
      if (std::strstr(version, kOwnOpTypeVersion) == nullptr) {
        pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:Using offset based method.\n", __func__);
        op_type = ENUM_MGMT_FLASHROM_OPTYPE_ROM_OFFSET_SPECIFIED;
        offset_based = true;
      }
      const VORI_status_t need = is_required_flash(vg_port_number, file, domainId, phba_port, driver_type,
                                                   static_cast<std::uint16_t>(op_type), e.max_size, e.offset,
                                                   header_size, offset_based ? 1 : 0);
      if (need == VORI_STATUS_INT_REBOOT_REQ) return VORI_STATUS_INT_REBOOT_REQ;
      if (need == 0) continue;
    } else if (!vori_vg5_op_type_of(e.entry_type, &op_type)) {
      continue;
    }
    const UfiBytes data = Component(file, header_size, e.offset, e.max_size);
    if (data.size() != e.max_size) return VORI_STATUS_FAILURE;
    const std::optional<VORI_status_t> rc =
        WriteComponent(vg_port_number, op_type, data, e.offset, offset_based, domainId, phba_port, driver_type);
    if (!rc) return VORI_STATUS_FAILURE;
    if (*rc == VORI_STATUS_SUCCESS || org == VORI_NO_OP_TYPE) continue;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Failed to flash firmware with status = 0x%x\n", *rc);
    if (*rc == kFwStatusRetry3) return VORI_STATUS_INT_REBOOT_REQ;
    if (*rc == VORI_STATUS_INVALID_DIGITAL_SIGNATURE || *rc == VORI_STATUS_DIGITAL_SIGNATURE_MISSING) return *rc;
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_fw_download_bytes(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type, std::int32_t vg_type) {
  FILE_HEADER_T header{};
  if (!vori_ufi_read(file, 0, &header) || !vori_ufi_signature_ok(header.FH_Signature)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid signature in UFI Header.\n", "VORI_fw_download");
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_FORMAT);
    return VORI_STATUS_FAILURE;
  }
  if (!vori_ufi_within_file(file, vg_type)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:UFI file truncated: a header or component lies beyond its end.\n",
           "VORI_fw_download");
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_FORMAT);
    return VORI_STATUS_FAILURE;
  }
  VORI_status_t result = VORI_STATUS_SUCCESS;
  for (std::uint32_t i = 0; i < header.FH_NumOfImgs; ++i) {
    IMAGE_HEADER_T image{};
    vori_ufi_read(file, sizeof(FILE_HEADER_T) + std::uint64_t{sizeof(IMAGE_HEADER_T)} * i, &image);
    if (image.ImageId != VORI_UFI_FLASH_IMAGE_ID) continue;
    result = vg_type == VORI_VG_TYPE_WRENFOLD
                 ? VORI_flash_wrenfold_image(vg, vg_port_number, file, header.FH_NumOfImgs, domainId, phba_port,
                                             driver_type)
                 : VORI_flash_vg3_image(vg, vg_port_number, file, header.FH_NumOfImgs, domainId, phba_port,
                                        driver_type);
  }
  return result;
}

VORI_status_t VORI_fw_download(node* vg, std::int32_t vg_port_number, const char* filename, std::uint32_t domainId,
                               std::uint32_t phba_port, std::int32_t driver_type, std::int32_t vg_type) {
  std::vector<std::uint8_t> bytes;
  switch (vori_read_firmware_file(filename, &bytes)) {
    case VoriFileRead::kCannotOpen:
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to open %s\n", __func__, filename != nullptr ? filename : "");
      vori_set_backend_status(VORI_STATUS_FILE_NOT_FOUND);
      return VORI_STATUS_FAILURE;
    case VoriFileRead::kNoMemory:
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate Memory.\n", __func__);
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
      return VORI_STATUS_FAILURE;
    case VoriFileRead::kOk:
      break;
  }
  return vori_fw_download_bytes(vg, vg_port_number, bytes, domainId, phba_port, driver_type, vg_type);
}

/* ---- generation 2 ---- */

namespace {

/* Where a generation-2 file is looked for when its name cannot be opened. */
constexpr const char kProductDirectory[] = "/opt/Corvane/Duocrest/";
constexpr std::size_t kMaxJoinedPath = 260;
/* The boot code's checksum: its last 4 bytes, in the file and in flash. */
constexpr std::uint32_t kBootCodeCrcFlashOffset = 0x3FFFC;
constexpr std::uint64_t kBootCodeCrcFileOffset = VORI_VG2_HEADER_SIZE + kBootCodeCrcFlashOffset;
static_assert(kBootCodeCrcFileOffset == 262236);

/* Reads `filename`, else the same name under the product's directory.
 * Return: false with status 39 when neither can be read. */
bool ReadVg2File(const char* filename, std::vector<std::uint8_t>* bytes) {
  if (vori_read_firmware_file(filename, bytes) == VoriFileRead::kOk) return true;
  std::string joined = std::string(kProductDirectory) + filename;
  if (joined.size() <= kMaxJoinedPath && vori_read_firmware_file(joined.c_str(), bytes) == VoriFileRead::kOk)
    return true;
  vori_set_backend_status(VORI_STATUS_FILE_NOT_FOUND);
  return false;
}

/* Return: 0 a generation-2 file with its signature and directory, else 1. */
int CheckVg2(UfiBytes file, VG2_FILE_HEADER_T* header, VG2_FLASHDIR_TYPE* dir) {
  return get_ufi_header(file, header) == 0 && get_flash_dir(file, dir) == 0 ? 0 : 1;
}

/* Whether the boot code differs from what the adapter holds. */
int BootCodeDiffers(std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId, std::uint32_t phba_port,
                    std::int32_t driver_type) {
  std::uint32_t ufi_crc = 0;
  if (!vori_ufi_read(file, kBootCodeCrcFileOffset, &ufi_crc)) return 1;
  std::uint32_t flashed_crc = 0;
  const VORI_status_t rc = QueryFlashedCrc(vg_port_number, ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT,
                                           kBootCodeCrcFlashOffset, domainId, phba_port, driver_type, &flashed_crc);
  return rc == VORI_STATUS_SUCCESS && ufi_crc == flashed_crc ? 0 : 1;
}

VORI_status_t FailVg2(VORI_status_t rc) {
  vori_set_backend_status(VORI_STATUS_FAILED_FLASH);
  return rc;
}

}  // namespace

int if_required_redboot_flash(std::int32_t vg_port_number, const char* filename, std::uint32_t domainId,
                              std::uint32_t phba_port, std::int32_t driver_type) {
  std::vector<std::uint8_t> bytes;
  if (vori_read_firmware_file(filename, &bytes) != VoriFileRead::kOk) return 0;
  return BootCodeDiffers(vg_port_number, bytes, domainId, phba_port, driver_type);
}

int ChkForValidUFI(const char* filename, VG2_FILE_HEADER_T* header, VG2_FLASHDIR_TYPE* dir) {
  std::vector<std::uint8_t> bytes;
  if (filename == nullptr || !ReadVg2File(filename, &bytes)) return 1;
  if (CheckVg2(bytes, header, dir) == 0) return 0;
  vori_set_backend_status(VORI_STATUS_INVALID_FILE_FORMAT);
  return 1;
}

int ProcessWriteFlash(const char* filename, std::uint32_t image_start, std::uint32_t size,
                      std::vector<std::uint8_t>* data) {
  if (filename == nullptr || filename[0] == '\0' || filename[0] == '\n') {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_FATAL, "\n No filename entered !\n\n");
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadVg2File(filename, &bytes)) return 1;
  const UfiBytes component = Component(bytes, VORI_VG2_HEADER_SIZE, image_start, size);
  if (component.size() != size) return 1;
  try {
    data->assign(component.begin(), component.end());
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

int ProcessFlashFirmwareCmd(const char* filename, std::uint32_t image_start, std::uint32_t size,
                            std::vector<std::uint8_t>* data) {
  VG2_FILE_HEADER_T header{};
  VG2_FLASHDIR_TYPE dir{};
  if (ChkForValidUFI(filename, &header, &dir) != 0) return 1;
  return ProcessWriteFlash(filename, image_start, size, data);
}

VORI_status_t vori_flash_vg2_image(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type) {
  VG2_FILE_HEADER_T header{};
  VG2_FLASHDIR_TYPE dir{};
  if (CheckVg2(file, &header, &dir) != 0) return FailVg2(VORI_STATUS_FAILURE);
  for (const flash_comp& c : vori_vg2_components()) {
    if (!vori_ufi_in_file(file, VORI_VG2_HEADER_SIZE + c.offset, c.size)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:UFI file truncated: a component lies beyond its end.\n", __func__);
      return FailVg2(VORI_STATUS_FAILURE);
    }
  }
  const std::int32_t protocol = get_the_protocol(get_vg_instance(vg));
  for (const flash_comp& c : vori_vg2_components()) {
    if (c.optype == ENUM_MGMT_FLASHROM_OPTYPE_CODE_REDBOOT &&
        (protocol == VORI_DRIVER_ISCSI || protocol == VORI_DRIVER_NIC) &&
        BootCodeDiffers(vg_port_number, file, domainId, phba_port, protocol) == 0)
      continue;
    const std::optional<VORI_status_t> rc =
        WriteComponent(vg_port_number, c.optype, Component(file, VORI_VG2_HEADER_SIZE, c.offset, c.size), 0, false,
                       domainId, phba_port, driver_type);
    if (!rc) return FailVg2(VORI_STATUS_FAILURE);
    if (*rc != VORI_STATUS_SUCCESS) return FailVg2(*rc);
  }
  vori_set_backend_status(VORI_STATUS_REBOOT_REQUIRED);
  return VORI_STATUS_SUCCESS;
}
