/* The flash upgrade action of an adapter group: which generation the
 * adapter is, whether the given file is for it and for its ASIC revision,
 * and the write by the generation's method. The file is read once; the
 * bytes checked are the bytes written. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "backend/drivers/vori_glob.h"
#include "backend/firmware/flash_upgrade.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "backend/command/state_records.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

/* The firmware configuration's ASIC revision (u32; its low 8 bits count). */
constexpr std::size_t kFwConfigAsicRevision = 4;
static_assert(kFwConfigAsicRevision + 4 <= VORI_FW_CONFIG_SIZE);

/* ASIC classes of a generation-3 file (VORI_get_ufi_type). */
constexpr std::uint32_t kVg3ClassAny = 3;
constexpr std::uint32_t kVg3ClassRev16 = 4;
constexpr std::uint32_t kVg3Revision16 = 16;

/* Whether the adapter's ASIC revision takes a file of `ufi_class`. */
bool RevisionTakes(std::int32_t vg_type, std::uint32_t rev, std::uint32_t ufi_class) {
  if (vg_type == VORI_VG_TYPE_VG3) {
    if (rev > kVg3Revision16 && (ufi_class == kVg3ClassAny || ufi_class == kVg3ClassRev16)) return false;
    if (rev == kVg3Revision16 && ufi_class == kVg3ClassAny) return false;
    return true;
  }
  if (vg_type == VORI_VG_TYPE_WRENFOLD) return ufi_class >= rev;
  return true;
}

bool ReadFile(const char* path, std::vector<std::uint8_t>* bytes) {
  switch (vori_read_firmware_file(path, bytes)) {
    case VoriFileRead::kOk:
      return true;
    case VoriFileRead::kCannotOpen:
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:File Not Found.\n", "do_UpgradeFlashROM");
      vori_set_backend_status(VORI_STATUS_FILE_NOT_FOUND);
      return false;
    case VoriFileRead::kNoMemory:
      break;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", "do_UpgradeFlashROM");
  vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
  return false;
}

struct Target {
  node* vg;
  std::int32_t vg_port_number;
  std::uint32_t domainId;
  std::uint32_t phba_port;
  std::int32_t driver_type;
};

/* Checks a UFI file against the adapter's generation and ASIC revision.
 * Return: true when it may be written (else the status is set). */
bool UfiFits(const Target& t, std::int32_t vg_type, UfiBytes file) {
  std::uint32_t ufi_class = 0;
  const std::int32_t ufi_type = vori_ufi_type_of(file, &ufi_class, vg_type);
  if (ufi_type == VORI_UFI_TYPE_UNKNOWN || ufi_type != vg_type) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Given UFI Type and Adapter Type Mismatched.\n", "do_UpgradeFlashROM");
    vori_set_backend_status(VORI_STATUS_INVALID_FLASH);
    return false;
  }
  std::uint8_t config[VORI_FW_CONFIG_SIZE] = {};
  if (ioctl_get_fw_config(t.vg_port_number, config, t.domainId, t.phba_port, t.driver_type) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:fw_config command failed.\n", "do_UpgradeFlashROM");
    return false;
  }
  const std::uint32_t rev = config[kFwConfigAsicRevision];
  if (!RevisionTakes(vg_type, rev, ufi_class)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Given %s UFI is not supported on this Adapter.\n",
           "do_UpgradeFlashROM", vg_type == VORI_VG_TYPE_VG3 ? "VG3" : "WRF");
    vori_set_backend_status(VORI_STATUS_INVALID_FLASH);
    return false;
  }
  return true;
}

VORI_status_t UpgradeUfi(const Target& t, std::int32_t vg_type, const char* path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, &bytes)) return VORI_STATUS_FAILURE;
  if (!UfiFits(t, vg_type, bytes)) return VORI_STATUS_FAILURE;
  if (vg_type == VORI_VG_TYPE_VG2)
    return vori_flash_vg2_image(t.vg, t.vg_port_number, bytes, t.domainId, t.phba_port, t.driver_type);
  const VORI_status_t rc =
      vori_fw_download_bytes(t.vg, t.vg_port_number, bytes, t.domainId, t.phba_port, t.driver_type, vg_type);
  if (rc == VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_REBOOT_REQUIRED);
    return VORI_STATUS_SUCCESS;
  }
  const bool firmware_answer = rc == VORI_STATUS_INT_REBOOT_REQ || rc == VORI_STATUS_INVALID_DIGITAL_SIGNATURE ||
                               rc == VORI_STATUS_DIGITAL_SIGNATURE_MISSING;
  vori_set_backend_status(firmware_answer ? rc : VORI_STATUS_FAILED_FLASH);
  return rc;
}

VORI_status_t UpgradeObject(const Target& t, const char* path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, &bytes)) return VORI_STATUS_FAILURE;
  TESSALY_OBJ_HEADER header{};
  if (process_obj_file(bytes.data(), bytes.size(), &header) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to process obj file\n", "process_tessaly_flash");
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to update Tessaly firmware.\n", "do_UpgradeFlashROM");
    return VORI_STATUS_FAILURE;
  }
  VORI_status_t rc =
      flash_tessaly_image(t.vg, t.vg_port_number, bytes.data(), bytes.size(), t.domainId, t.phba_port, t.driver_type);
  if (rc != VORI_STATUS_SUCCESS && rc != VORI_STATUS_REBOOT_REQUIRED) rc = VORI_STATUS_FAILURE;
  if (rc == VORI_STATUS_SUCCESS) return rc;
  vori_set_backend_status(rc == VORI_STATUS_REBOOT_REQUIRED ? VORI_STATUS_REBOOT_REQUIRED : VORI_STATUS_FAILED_FLASH);
  return rc == VORI_STATUS_REBOOT_REQUIRED ? VORI_STATUS_SUCCESS : rc;
}

}  // namespace

VORI_status_t do_UpgradeFlashROM(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  Target t{context, 0, get_domain_id(action), get_phba_port_number(action), 0};
  if (vm_flag.load() == 1) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to Update Firmware on SR-IOV related virtual function.\n",
           __func__);
    vori_set_backend_status(VORI_STATUS_FLASH_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  node* function = get_first_instance(context, "iSCSIPhysicalHBA");
  if (function == nullptr) function = get_first_instance(context, "NICPhysicalHBA");
  if (function == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:VORI failed to discover NIC/iSCSI nodes.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  t.vg_port_number = get_port_number(function);
  t.driver_type = get_the_protocol(get_vg_instance(context));
  const std::int32_t vg_type = get_vg_type(context);
  if (vg_type == VORI_VG_TYPE_FAILED) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get adapter type.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  const char* path = params[0];
  return vg_type == VORI_VG_TYPE_TESSALY ? UpgradeObject(t, path) : UpgradeUfi(t, vg_type, path);
}
