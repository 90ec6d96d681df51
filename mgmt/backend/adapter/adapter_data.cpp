/* Additional attributes, function and FRU VPD, PCI Express link and the
 * flex-function name (adapter_data.h). */
#include "backend/adapter/adapter_data.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/adapter/ipl_names.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

/* The version properties and their fields. */
constexpr struct {
  const char* name;
  std::size_t offset;
} kVersions[] = {
    {"FCoEUniversalVersion", VORI_ADDITIONAL_FCOE_UNIVERSAL},
    {"FCoEx86BIOSVersion", VORI_ADDITIONAL_FCOE_X86},
    {"FCoEEFIVersion", VORI_ADDITIONAL_FCOE_EFI},
    {"FCoEFCODEVersion", VORI_ADDITIONAL_FCOE_FCODE},
    {"UEFIBIOSVersion", VORI_ADDITIONAL_UEFI_BIOS},
    {"UEFINICVersion", VORI_ADDITIONAL_UEFI_NIC},
    {"UEFIFCODEVersion", VORI_ADDITIONAL_UEFI_FCODE},
    {"UEFISCSIVersion", VORI_ADDITIONAL_UEFI_ISCSI},
    {"PXEBIOSVersion", VORI_ADDITIONAL_PXE_BIOS},
};

/* The IPL file's name: its own text, else the table's row followed by the
 * version in hexadecimal, else "N/A". */
std::string IplFileName(const std::uint8_t* attribs, std::int32_t generation) {
  if (attribs[VORI_ADDITIONAL_IPL_FILE_NAME] != 0)
    return FieldText(attribs + VORI_ADDITIONAL_IPL_FILE_NAME, VORI_ADDITIONAL_IPL_NAME_WIDTH);
  const char* row = vori_ipl_file_name(generation, Le16(attribs + VORI_ADDITIONAL_IPL_FILE_NUMBER));
  if (row == nullptr) return "N/A";
  char text[VORI_VALUE_SIZE];
  std::snprintf(text, sizeof text, "%s%X", row, static_cast<unsigned>(attribs[VORI_ADDITIONAL_IPL_FILE_VERSION]));
  return text;
}

/* The PCI function number of a FunctionNumber text in C notation (0x2 is
 * 2); -1 for a text that is not wholly a non-negative number. */
long PciFunctionNumber(const char* text) {
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 0);
  if (end == text || *end != '\0' || errno != 0 || n < 0) return -1;
  return n;
}

/* VPDData0 to 8 of `vpd` from the 1,024 bytes of `data`. */
void FillVpd(node* vpd, const std::uint8_t* data) {
  for (int i = 0; i < VORI_VPD_SEGMENTS; ++i) {
    const std::size_t start = VORI_VPD_SEGMENT_BYTES * static_cast<std::size_t>(i);
    const std::size_t end = i + 1 < VORI_VPD_SEGMENTS ? start + VORI_VPD_SEGMENT_BYTES : VORI_VPD_DATA_SIZE;
    set_prop_val(vpd, ("VPDData" + std::to_string(i)).c_str(), "%s", HexText(data + start, end - start).c_str());
  }
}

/* The version 0 request's function number and type. */
void VersionZeroRequest(std::uint8_t* buffer, std::int32_t generation, std::int32_t driver_type,
                        std::uint32_t phba_port, std::int32_t pf_num) {
  std::uint16_t number = 0;
  std::uint8_t type = 0;
  if (driver_type == VORI_DRIVER_NIC) {
    if (generation == VORI_VG_TYPE_VG2)
      number = phba_port == 0 ? 2 : phba_port == 1 ? 3 : 0;
    else
      number = static_cast<std::uint16_t>(pf_num);
  } else if (driver_type == VORI_DRIVER_ISCSI) {
    number = static_cast<std::uint16_t>(pf_num);
    type = 1;
  }
  PutLe16(buffer + VORI_VPD_FUNCTION_NUM, number);
  buffer[VORI_VPD_FUNCTION_TYPE] = type;
}

/* The VPD read of an adapter of `generation` into `vpd`. */
int ReadVpd(std::int32_t generation, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
            node* vpd, std::int32_t driver_type, std::int32_t pf_num) {
  if (generation == VORI_VG_TYPE_TESSALY) {
    const Buffer buffer = Allocate(VORI_VPD_BUFFER_SIZE);
    if (buffer == nullptr) {
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
      return VORI_STATUS_FAILURE;
    }
    if (ioctl_get_tessaly_vpd_data(vg_port_number, buffer.get(), VORI_VPD_BUFFER_SIZE, domainid, phba_port,
                                   driver_type) == VORI_STATUS_SUCCESS) {
      FillVpd(vpd, buffer.get());
      return VORI_STATUS_SUCCESS;
    }
  }
  const Buffer buffer = Allocate(VORI_VPD_BUFFER_SIZE);
  if (buffer == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_FAILURE;
  }
  VersionZeroRequest(buffer.get(), generation, driver_type, phba_port, pf_num);
  const VORI_status_t rc =
      ioctl_get_vpd_data(vg_port_number, buffer.get(), VORI_VPD_BUFFER_SIZE, domainid, phba_port, driver_type);
  if (rc != VORI_STATUS_SUCCESS) return rc;
  FillVpd(vpd, buffer.get());
  return VORI_STATUS_SUCCESS;
}

/* The function whose PCI Express link the adapter's properties show: the
 * first iSCSI function, else the NIC function numbered 0x0, else the first
 * NIC function. */
node* PciExpressFunction(node* vg) {
  if (node* iscsi = get_first_instance(vg, "iSCSIPhysicalHBA")) return iscsi;
  node* first = get_first_instance(vg, "NICPhysicalHBA");
  for (node* nic = first; nic != nullptr; nic = vori_next_instance(nic)) {
    node* pci = Group(nic, "PCI");
    if (pci == nullptr) return nullptr;
    char number[VORI_VALUE_SIZE] = {};
    if (Read(pci, "FunctionNumber", number) && strcasecmp(number, "0x0") == 0) return nic;
  }
  return first;
}

VORI_status_t PciExpressProperty(node* property, char* value) {
  node* vg = property != nullptr ? property->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  node* function = PciExpressFunction(vg);
  if (function == nullptr) return VORI_STATUS_FAILURE;
  char text[VORI_VALUE_SIZE] = {};
  if (VORI_get_pci_express_data(get_port_number(function), 0, get_phba_port_number(function), generation, function,
                                property->node_name, text) != 0)
    return VORI_STATUS_FAILURE;
  return AnswerText(property, value, text);
}

/* The flex-function name command through the adapter's first function. */
VORI_status_t SendQfv(node* vg, std::uint8_t* record) {
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  return ioctl_qfv_params(get_port_number(first), record, 0, get_phba_port_number(first), get_vg_instance(vg));
}

VORI_status_t GetQfvName(node* property, char* value, node* vg) {
  std::uint8_t record[VORI_QFV_SIZE] = {};
  const VORI_status_t rc = SendQfv(vg, record);
  if (rc == VORI_STATUS_NOT_SUPPORTED) {
    Write(property->parent, property->node_name, "N/A");
    Answer(property, value);
    return VORI_STATUS_FAILURE;
  }
  if (rc != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  std::size_t length = (Le32(record) >> 8) & 0xFF;
  if (length > VORI_QFV_STRING_WIDTH) length = VORI_QFV_STRING_WIDTH;
  return AnswerText(property, value, FieldText(record + VORI_QFV_STRING, length));
}

VORI_status_t SetQfvName(node* property, const char* value, node* vg) {
  std::uint8_t record[VORI_QFV_SIZE] = {};
  PutLe32(record, 1u | static_cast<std::uint32_t>(VORI_QFV_STRING_WIDTH) << 8);
  std::strncpy(reinterpret_cast<char*>(record + VORI_QFV_STRING), value, VORI_QFV_STRING_WIDTH);
  const VORI_status_t rc = SendQfv(vg, record);
  if (rc == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  if (rc == VORI_STATUS_NOT_SUPPORTED) Write(property->parent, property->node_name, "N/A");
  return VORI_STATUS_FAILURE;
}

}  // namespace

int VORI_update_cntr_additional_attribs(node* vg) {
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  node* first = vori_first_function(vg);
  if (generation == VORI_VG_TYPE_FAILED || first == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t attribs[VORI_ADDITIONAL_ATTRIBUTES_SIZE] = {};
  const VORI_status_t rc = ioctl_get_cnt_additional_attribs(get_port_number(first), attribs, 0, 0,
                                                            get_the_protocol(get_vg_instance(vg)));
  if (rc != VORI_STATUS_SUCCESS) return rc;
  int failed = 0;
  for (const auto& v : kVersions)
    failed |= Write(vg, v.name, FieldText(attribs + v.offset, VORI_ADDITIONAL_VERSION_WIDTH));
  const bool phy = generation != VORI_VG_TYPE_TESSALY && attribs[VORI_ADDITIONAL_EXT_PHY_VERSION] != 0;
  failed |= Write(vg, "PHYFirmwareVersion",
                  phy ? FieldText(attribs + VORI_ADDITIONAL_EXT_PHY_VERSION, VORI_ADDITIONAL_VERSION_WIDTH) : "N/A");
  failed |= Write(vg, "PHYConfigurationId",
                  phy ? "0x" + FieldText(attribs + VORI_ADDITIONAL_EXT_PHY_CRC_LABEL, VORI_ADDITIONAL_EXT_PHY_CRC_WIDTH)
                      : "N/A");
  failed |= Write(vg, "IPLFileName", IplFileName(attribs, generation));
  return failed != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

VORI_status_t handle_vg_controller_additional_properties(node* property, char* value, int /*op*/) {
  node* vg = property != nullptr ? property->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY && VORI_update_cntr_additional_attribs(vg) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

int get_vpd_data(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vpd,
                 std::int32_t driver_type, std::int32_t pf_num) {
  node* vg = vpd != nullptr && vpd->parent != nullptr ? vpd->parent->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  return ReadVpd(generation, vg_port_number, domainid, phba_port, vpd, driver_type, pf_num);
}

int VORI_update_vpd_data(node* phba, std::int32_t vg_port_number, std::int32_t driver_type) {
  node* vg = phba != nullptr ? phba->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  node* vpd = Group(phba, "VPD");
  char number[VORI_VALUE_SIZE] = {};
  if (vpd == nullptr || !Read(Group(phba, "PCI"), "FunctionNumber", number)) return VORI_STATUS_FAILURE;
  const long pf_num = PciFunctionNumber(number);
  if (pf_num < 0) return VORI_STATUS_FAILURE;
  return ReadVpd(generation, vg_port_number, 0, get_phba_port_number(phba), vpd, driver_type,
                 static_cast<std::int32_t>(pf_num));
}

int VORI_read_FRU_VPD(std::uint32_t offset, std::uint32_t size, int data_type, node* fruvpd, node* vg) {
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (first == nullptr || fruvpd == nullptr) return VORI_STATUS_FAILURE;
  const Buffer buffer = Allocate(VORI_FRU_EEPROM_SIZE);
  if (buffer == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_FAILURE;
  }
  PutLe32(buffer.get() + VORI_FRU_TRANSFER_SIZE, size);
  PutLe32(buffer.get() + VORI_FRU_EEPROM_OFFSET, offset);
  if (ioctl_read_fruvpd_data(get_port_number(first), buffer.get(), VORI_FRU_EEPROM_SIZE, 0,
                             get_phba_port_number(first), get_the_protocol(get_vg_instance(vg))) != VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  const int segments = data_type == 0 ? 9 : 2;
  const int first_property = data_type == 0 ? 0 : 9;
  std::size_t start = 0;
  for (int i = 0; i < segments; ++i) {
    const std::size_t end =
        i + 1 < segments ? static_cast<std::size_t>(i + 1) * VORI_VPD_SEGMENT_BYTES : VORI_FRU_EEPROM_SIZE;
    const std::string text = HexText(buffer.get() + start, end - start).substr(0, VORI_FRU_TEXT_MAX);
    set_prop_val(fruvpd, ("FRUVPDData" + std::to_string(first_property + i)).c_str(), "%s", text.c_str());
    start = end;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_fru_vpd_data(node* property, char* value, int /*op*/) {
  if (property == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) {
    Write(property->parent, property->node_name, "N/A");
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  node* fruvpd = property->parent;
  node* vg = fruvpd != nullptr ? fruvpd->parent : nullptr;
  if (vg == nullptr || get_vg_type(vg) == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (VORI_read_FRU_VPD(0, VORI_FRU_EEPROM_SIZE, 0, fruvpd, vg) != 0 ||
      VORI_read_FRU_VPD(VORI_FRU_EEPROM_SIZE, 256, 1, fruvpd, vg) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_PCIExpressBusWidth(node* property, char* value, int /*op*/) {
  return PciExpressProperty(property, value);
}

VORI_status_t handle_PCIExpressLinkSpeed(node* property, char* value, int /*op*/) {
  return PciExpressProperty(property, value);
}

VORI_status_t handle_QFVName(node* property, char* value, int op) {
  node* vg = property != nullptr ? property->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET && InVirtualFunction()) {
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3) {
    if (op == VORI_PROP_GET) return AnswerText(property, value, "N/A");
    if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
    vori_set_backend_status(VORI_STATUS_QFV_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  if (op == VORI_PROP_GET) return GetQfvName(property, value, vg);
  if (op == VORI_PROP_SET) return SetQfvName(property, value, vg);
  return VORI_STATUS_SUCCESS;
}

namespace {

void AdditionalAttributesStep(node* vg) { VORI_update_cntr_additional_attribs(vg); }
void VpdStep(node* phba, std::int32_t vg_port_number, std::int32_t driver_type) {
  VORI_update_vpd_data(phba, vg_port_number, driver_type);
}

[[maybe_unused]] const bool kStepsRegistered = [] {
  vori_register_adapter_step(VoriAdapterStep::kAdditionalAttributes, AdditionalAttributesStep);
  vori_register_function_step(VoriFunctionStep::kVpd, VpdStep);
  return true;
}();

}  // namespace
