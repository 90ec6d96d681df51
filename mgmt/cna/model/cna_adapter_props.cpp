/* The converged adapter's controller properties, its personality, VN-tag
 * state and configuration erase. */
#include <algorithm>
#include <cstring>

#include "cna/model/cna_adapter.h"
#include "cna/model/model_lock.h"
#include "mavrik/controller_settings.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"
#include "port/clock.h"

namespace {

/* Least time between two reads of the controller properties. */
constexpr uint64_t kRefreshIntervalMs = 3000;
constexpr const char* kNoSerial = "N/A";

bool UsableSerial(const std::string& s) { return !s.empty() && s != "N/A" && s != "n/a"; }

template <size_t N>
std::string Text(const char (&field)[N]) {
  return FieldText(field);
}

}  // namespace

uint32_t CnaAdapter::GetProps() {
  std::lock_guard<std::mutex> hold(RefreshLock);
  // Monotonic time: a wall clock set back must not freeze the values.
  const uint64_t now = port::MonotonicMs();
  if (Refreshed && now - LastRefreshMs < kRefreshIntervalMs) return LastRefreshStatus;
  if (MAL_isControllerAlive(Handle) == 0) {
    LastRefreshStatus = RM_STATUS_ERROR;
    return LastRefreshStatus;
  }
  MAL_VG_PROPERTIES p{};
  if (const uint32_t st = MAL_GetVGProperties(Handle, &p); st != RM_STATUS_OK) {
    Entry("[GetProps]MAL_GetBEProperties returned status= " + std::to_string(st) + "\n .vg tag= " +
          std::to_string(Handle) + "\n");
    return st;
  }
  const ModelValuesHold values;
  ActiveFirmwareVersion = Text(p.active_firmware_version);
  FirmwareVersionOnFlash = Text(p.firmware_version_on_flash);
  BIOSVersion = Text(p.bios_version);
  BootCodeVersion = Text(p.boot_code_version);
  FirmwareStatus = FirmwareStatusCode(Text(p.firmware_status));
  if (Description.empty()) Description = Text(p.description);
  if (Model.empty()) Model = Text(p.model_number);
  for (const CnaPort* port : Ports) {
    if (port->FCoECount == 0 || port->FcBoardNumber == -1 || port->ModelText.empty() || port->ModelText == Model)
      continue;
    Model = port->ModelText;
    break;
  }
  Manufacturer = Text(p.manufacturer);
  MakerSerialNumber = Text(p.maker_serial_number);
  OEMSerialNumber = Text(p.oem_serial_number);
  if (m_Name.empty() || m_Name == "0") {
    m_Name = Text(p.serial_number);
    if (!UsableSerial(m_Name))
      m_Name = UsableSerial(OEMSerialNumber) ? OEMSerialNumber : UsableSerial(MakerSerialNumber) ? MakerSerialNumber
                                                                                                 : kNoSerial;
  }
  PersonalityManagementWord = p.personality_management_word;
  Capabilities = Text(p.capabilities);
  IPLFileName = Text(p.ipl_file_name);
  NCSIVersion = Text(p.ncsi_version);
  FCoEUniversalVersion = Text(p.fcoe_universal_version);
  FCoEx86BIOSVersion = Text(p.fcoe_x86_bios_version);
  FCoEEFIVersion = Text(p.fcoe_efi_version);
  FCoEFCODEVersion = Text(p.fcoe_fcode_version);
  UEFIBIOSVersion = Text(p.uefi_bios_version);
  UEFINICVersion = Text(p.uefi_nic_version);
  UEFIFCODEVersion = Text(p.uefi_fcode_version);
  UEFIiSCSIVersion = Text(p.uefi_iscsi_version);
  PHYConfigurationId = Text(p.phy_configuration_id);
  PHYFirmwareVersion = Text(p.phy_firmware_version);
  PXEBIOSVersion = Text(p.pxe_bios_version);
  bool known = false;
  if (const char g = GenerationAfterPrefix(Description, &known); g != 0) Generation = std::string(1, g);
  if (known) GenerationKnown = true;
  ControllerType = Text(p.controller_type);
  PortControllerName = Text(p.port_controller_name);
  ProtocolsSupported = Text(p.protocols_supported);
  MaxSupportedControllers = static_cast<uint32_t>(p.max_supported_controllers);
  if (!PCIeInfoKnown) {
    PCIeLinkSpeed = Text(p.pcie_link_speed);
    PCIeBusWidth = Text(p.pcie_bus_width);
  }
  TemperatureWord = (TemperatureWord & ~0xFFu) | (static_cast<uint32_t>(p.on_die_temperature) & 0xFFu);
  LastRefreshMs = now;
  Refreshed = true;
  LastRefreshStatus = RM_STATUS_OK;
  return RM_STATUS_OK;
}

uint32_t CnaAdapter::GetAdapterPersonalityInfo(RM_PersonalityInfo* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PERSONALITY_INFO p{};
  const uint32_t st = MAL_GetAdapterPersonalityInfo(Handle, &p);
  Comment("CVortigen::GetAdapterPersonalityInfo. m_VortigenTag: 0x" + HexText(Handle) + "\n");
  Entry("MAL_GetAdapterPersonalityInfo status: 0x" + HexText(st) + "\n");
  if (st != RM_STATUS_OK) return st;
  const uint32_t count = std::min<uint32_t>(p.count, MAL_PERSONALITY_MAX);
  if (info->NumberOfEntries < count) {
    Entry("Returning RM_STATUS_ERROR_MORE_DATA...\n    (in)pPersInfo->NumberOfEntries:" +
          std::to_string(info->NumberOfEntries) +
          "\n    (required)PersonalityProp.NumAvailPersonalities:" + std::to_string(count) + "\n");
    info->NumberOfEntries = count;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  info->NumberOfEntries = count;
  const auto indexOf = [&](const char* name) -> int64_t {
    for (uint32_t k = 0; k < count; ++k)
      if (std::memcmp(p.available_personalities[k], name, MAL_PERSONALITY_TEXT_SIZE) == 0) return k;
    return -1;
  };
  if (const int64_t i = indexOf(p.current_personality); i >= 0) info->CurrentPersonalityInd = static_cast<uint32_t>(i);
  if (const int64_t j = indexOf(p.configured_personality); j >= 0) info->ConfigPersonalityInd = static_cast<uint32_t>(j);
  Entry("pPersInfo->NumberOfEntries:        " + std::to_string(info->NumberOfEntries) +
        "\npPersInfo->CurrentPersonalityInd:  " + std::to_string(info->CurrentPersonalityInd) +
        "\npPersInfo->ConfigPersonalityInd:   " + std::to_string(info->ConfigPersonalityInd) + "\n");
  static_assert(static_cast<int>(RM_PERSONALITY_NAME_SIZE) == static_cast<int>(MAL_PERSONALITY_TEXT_SIZE));
  for (uint32_t k = 0; k < count; ++k) {
    std::memcpy(RM_PersonalitySlot(info, k), p.available_personalities[k], RM_PERSONALITY_NAME_SIZE);
    Entry("PersonalityProp.AvailPersonalities[" + std::to_string(k) + "].Name:  " +
          Text(p.available_personalities[k]) + "\n");
  }
  return RM_STATUS_OK;
}

uint32_t CnaAdapter::ChangeAdapterPersonality(const char* personality) {
  if (personality == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_PERSONALITY_TEXT_SIZE] = {};
  std::memcpy(text, personality, strnlen(personality, sizeof text - 1));
  // The access layer maps the model's refusals (6, 151) to 320.
  const uint32_t st = MAL_ChangeAdapterPersonality(Handle, text);
  Comment("CVortigen::ChangeAdapterPersonality. m_VortigenTag: 0x" + HexText(Handle) + "\n");
  Entry("MAL_ChangeAdapterPersonality status: 0x" + HexText(st) + " . NewPersonality: " + text + "\n");
  return st;
}

uint32_t CnaAdapter::GetVNTagState(uint32_t* state) {
  // VN-tag is set per port, never for the ASIC as a whole.
  return state == nullptr ? static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT)
                          : static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
}

uint32_t CnaAdapter::SetVNTagState(uint32_t) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }

uint32_t CnaAdapter::EraseConfig() { return EraseNeedingReboot(Handle, "EraseAllConfiguration"); }
