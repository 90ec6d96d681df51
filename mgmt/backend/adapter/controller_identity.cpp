/* The identity properties of adapters and functions (controller_identity.h). */
#include "backend/adapter/controller_identity.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "backend/command/state_records.h"
#include "vori/core/debug.h"
#include "backend/linux/backend_linux.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

/* `supported_modes` bits in the order their names are listed. */
constexpr struct {
  std::uint32_t bit;
  const char* name;
} kModes[] = {
    {0x1, "TCP offload"},         {0x2, "Raw Ethernet"},
    {0x4, "RDMA Protocol"},       {0x8, "Virtual Machines"},
    {0x10, "iSCSI Initiator"},    {0x20, "iSCSI target plus initiator"},
    {0x40, "FCoE Initiator"},     {0x80, "FCoE Target"},
    {0x100, "DAL"},               {0x200, "LRO"},
};
constexpr std::uint32_t kModesInvalid = 0x8000;

constexpr const char* kFirmwareStatus[] = {"Working", "Degraded", "Critical", "Failed"};

/* Writes a record text field, never past its width. */
int SetField(node* group, const char* name, std::string_view text) {
  return set_prop_val(group, name, "%.*s", static_cast<int>(text.size()), text.data());
}

/* The four versions and the status, which a re-read refreshes too. */
int SetVersions(node* vg, const MGMT_HBA_ATTRIBUTES& a) {
  int rc = 0;
  rc |= SetField(vg, "ActiveFirmwareVersion", vori_field_text(a.firmware_version_string));
  rc |= SetField(vg, "BIOSVersion", vori_field_text(a.bios_version_string));
  rc |= SetField(vg, "BootCodeVersion", vori_field_text(a.redboot_version_string));
  rc |= SetField(vg, "FirmwareVersionOnFlash", vori_field_text(a.fw_on_flash_version_string));
  rc |= set_prop_val(vg, "FirmwareStatus", "%s", vori_firmware_status_text(a.hba_status));
  return rc;
}

/* The iSCSI-only function properties. */
void SetIscsiLimits(std::int32_t vg_port_number, node* phba, const MGMT_HBA_ATTRIBUTES& a) {
  set_prop_val(phba, "iSCSIVersionMin", "%d", a.iscsi_ver_min_max & 0x0F);
  set_prop_val(phba, "iSCSIVersionMax", "%d", (a.iscsi_ver_min_max >> 4) & 0x0F);
  bool callback = false;
  {
    std::lock_guard lock(vori_tables_mutex());
    callback = (vori_glob.iscsi.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0;
  }
  if (callback)
    set_prop_val(phba, "LDTO", "N/A");
  else
    set_prop_val(phba, "LDTO", "%d", static_cast<int>(a.default_link_down_timeout));
  set_prop_val(phba, "DefaultETO", "%u", static_cast<unsigned>(a.default_extended_timeout));
  set_prop_val(phba, "MaxCDBLength", "%d", static_cast<int>(a.max_cdblength));
}

/* The function mode bit that asks for the switch type to be set. */
constexpr std::uint32_t kSwitchTypeMode = 0x20000;

}  // namespace

node* vori_first_function(node* vg) {
  node* f = get_first_instance(vg, "iSCSIPhysicalHBA");
  return f != nullptr ? f : get_first_instance(vg, "NICPhysicalHBA");
}

void vori_capabilities_text(std::uint32_t supported_modes, char* out, std::size_t size) {
  if (out == nullptr || size == 0) return;
  std::string text;
  for (const auto& m : kModes) {
    if ((supported_modes & m.bit) == 0) continue;
    if (!text.empty()) text += ',';
    text += m.name;
  }
  if (supported_modes & kModesInvalid) text = "Invalid";
  std::snprintf(out, size, "%s", text.c_str());
}

const char* vori_firmware_status_text(std::uint8_t hba_status) {
  return hba_status < std::size(kFirmwareStatus) ? kFirmwareStatus[hba_status] : "Unknown";
}

int VORI_update_cntr_attribs(node* vg, const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status) {
  if (vg == nullptr || pcntr_attribs == nullptr || ioctl_status != 0) return 1;
  const MGMT_HBA_ATTRIBUTES& a = pcntr_attribs->hba_attribs;
  int rc = 0;
  rc |= SetField(vg, "Manufacturer", vori_field_text(a.manufacturer_name));
  rc |= SetField(vg, "ModelNumber", vori_field_text(a.controller_model_number));
  rc |= SetField(vg, "SerialNumber", vori_field_text(a.controller_serial_number));
  rc |= SetField(vg, "Description", vori_field_text(a.controller_description));
  rc |= SetVersions(vg, a);
  char capabilities[VORI_VALUE_SIZE];
  vori_capabilities_text(a.supported_modes, capabilities, sizeof capabilities);
  rc |= set_prop_val(vg, "Capabilities", "%s", capabilities);
  return rc != 0 ? 1 : 0;
}

int vori_update_versions(node* vg, const MGMT_CONTROLLER_ATTRIBUTES& attribs) {
  return SetVersions(vg, attribs.hba_attribs) != 0 ? 1 : 0;
}

int VORI_update_driver_attribs(std::int32_t vg_port_number, node* phba, std::int32_t driver_type,
                               const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status) {
  if (phba == nullptr || pcntr_attribs == nullptr || !vori_valid_function_index(vg_port_number)) return 1;
  node* pci = internal_get_node(phba, "PCI", VORI_NODE_GROUP);
  if (pci == nullptr) return 1;
  const MGMT_CONTROLLER_ATTRIBUTES& r = *pcntr_attribs;
  if (ioctl_status == 0) {
    set_prop_val(pci, "VendorID", "0x%04x", static_cast<unsigned>(r.pci_vendor_id));
    set_prop_val(pci, "DeviceID", "0x%04x", static_cast<unsigned>(r.pci_device_id));
    set_prop_val(pci, "SubsysDeviceID", "0x%04x", static_cast<unsigned>(r.pci_sub_system_id));
    set_prop_val(pci, "SubsysVendorID", "0x%04x", static_cast<unsigned>(r.pci_sub_vendor_id));
    set_prop_val(pci, "BusNumber", "0x%x", static_cast<unsigned>(r.pci_bus_number));
    set_prop_val(pci, "DeviceNumber", "0x%x", static_cast<unsigned>(r.pci_device_number));
    set_prop_val(pci, "FunctionNumber", "0x%x", static_cast<unsigned>(r.pci_function_number));
    set_prop_val(phba, "PortNumber", "%d", static_cast<int>(r.hba_attribs.phy_port));
    if (driver_type == VORI_DRIVER_ISCSI) {
      std::uint16_t domain = 0;
      {
        std::lock_guard lock(vori_tables_mutex());
        domain = vori_glob.iscsi.pci_info[vg_port_number - 1].domain_number;
      }
      set_prop_val(pci, "DomainNumber", "0x%04x", static_cast<unsigned>(domain));
      SetIscsiLimits(vg_port_number, phba, r.hba_attribs);
    }
  }
  if (driver_type == VORI_DRIVER_NIC) {
    std::uint16_t domain = 0;
    {
      std::lock_guard lock(vori_tables_mutex());
      domain = vori_glob.nic.pci_info[vg_port_number - 1].domain_number;
    }
    set_prop_val(pci, "DomainNumber", "0x%04x", static_cast<unsigned>(domain));
    if (ioctl_status != 0) {
      char dom[36], bus[VORI_VALUE_SIZE], device[VORI_VALUE_SIZE], function[VORI_VALUE_SIZE], serial[33];
      if (VORI_get_pci_bdf(vg_port_number, dom, bus, device, function, serial, driver_type, pcntr_attribs,
                           ioctl_status) != 0)
        return 1;
      set_prop_val(pci, "BusNumber", "%s", bus);
      set_prop_val(pci, "DeviceNumber", "%s", device);
      set_prop_val(pci, "FunctionNumber", "%s", function);
    }
    VORI_update_nic_ifname(phba, vg_port_number);
  }
  VORI_get_driver_name(phba, vg_port_number, driver_type);
  if (ioctl_status != 0) return 1;
  return VORI_get_driver_version(phba, vg_port_number, driver_type, pcntr_attribs, ioctl_status);
}

int VORI_get_cntr_attribs(std::int32_t vg_port_number, std::uint32_t phba_port, std::uint32_t domainid,
                          std::int32_t driver_type, MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs) {
  if (pcntr_attribs == nullptr) return 1;
  *pcntr_attribs = MGMT_CONTROLLER_ATTRIBUTES{};
  if (ioctl_fetch_controller_attribs(vg_port_number, pcntr_attribs, domainid, phba_port, driver_type) ==
      VORI_STATUS_SUCCESS)
    return 0;
  vori_set_backend_status(VORI_STATUS_CNTR_ATTRIBS_FAILED);
  return 1;
}

VORI_status_t handle_vg_controller_properties(node* property, char* value, int /*op*/) {
  node* vg = property != nullptr ? property->parent : nullptr;
  if (vg == nullptr || property->node_name == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t vg_type = get_vg_type(vg);
  if (vg_type == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  /* Only the version on flash changes while the adapter runs, except on
   * generation 4, where every get re-reads. */
  if (vg_type != VORI_VG_TYPE_TESSALY && strcasecmp(property->node_name, "FirmwareVersionOnFlash") != 0)
    return handle_internal_property(property, value, VORI_PROP_GET);
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  MGMT_CONTROLLER_ATTRIBUTES attribs{};
  if (VORI_get_cntr_attribs(get_port_number(first), 0, 0, get_the_protocol(get_vg_instance(vg)), &attribs) != 0)
    return VORI_STATUS_FAILURE;
  if (vori_update_versions(vg, attribs) != 0) return VORI_STATUS_FAILURE;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

int VORI_update_switch_type(node* vg, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port) {
  const std::int32_t chip = get_vg_instance(vg);
  std::uint8_t config[VORI_FW_CONFIG_SIZE] = {};
  ioctl_get_fw_config(vg_port_number, config, domainid, phba_port, get_the_protocol(chip));
  std::uint32_t mode = 0;
  std::memcpy(&mode, config + VORI_FW_CONFIG_FUNCTION_MODE, sizeof mode);
  if ((mode & kSwitchTypeMode) == 0) return 0;
  std::uint8_t request[VORI_SWITCH_TYPE_SIZE] = {};
  const VORI_status_t rc = ioctl_set_switch_type(vg_port_number, request, domainid, phba_port, chip);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:ioctl_set_switch_type status = %d\n", "VORI_update_switch_type", rc);
  return 0;
}
