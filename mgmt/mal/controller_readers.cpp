/*
 * The converged controller: its record read by lists of properties (the
 * rows below, one per field), whether it is alive, its diagnostics
 * setting, event-log entries, the retrieval of its FAT data and the
 * configuration erases of controllers, ports and functions.
 */
#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "mal/model_access.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kNotAvailable = "Not Available";

enum class Kind { kText, kInt, kHex, kBool };

/* One field of the record: the list that reads it (1, T, 2, 3, 4 on the
 * controller; O "OEM", F "FATData", N "NICCIM", S "NCSI"), its reader,
 * property and place. */
struct Row {
  char list;
  Kind kind;
  const char* name;
  size_t offset;
  uint32_t width;
};

#define ROW(list, kind, name, field) \
  Row { list, Kind::kind, name, offsetof(MAL_VG_PROPERTIES, field), sizeof(MAL_VG_PROPERTIES::field) }
constexpr Row kRows[] = {
    ROW('N', kInt, "MaxSupportedController", max_supported_controllers),
    ROW('N', kText, "ControllerType", controller_type),
    ROW('N', kText, "PortControllerName", port_controller_name),
    ROW('N', kText, "ProtocolSupported", protocols_supported),
    ROW('F', kBool, "FATDataValid", fat_data_valid),
    ROW('O', kHex, "PersonalityManagementWord", personality_management_word),
    ROW('T', kInt, "VortigenOnDieTemperature", on_die_temperature),
    ROW('1', kText, "Manufacturer", manufacturer),
    ROW('1', kText, "ModelNumber", model_number),
    ROW('1', kText, "Description", description),
    ROW('1', kText, "SerialNumber", serial_number),
    ROW('1', kText, "Capabilities", capabilities),
    ROW('1', kText, "ActiveFirmwareVersion", active_firmware_version),
    ROW('1', kText, "FirmwareVersionOnFlash", firmware_version_on_flash),
    ROW('1', kText, "BIOSVersion", bios_version),
    ROW('1', kText, "BootCodeVersion", boot_code_version),
    ROW('1', kText, "FirmwareStatus", firmware_status),
    ROW('1', kText, "ControllerStatus", controller_status),
    ROW('O', kText, "CorvaneSerialNumber", maker_serial_number),
    ROW('O', kText, "OEMSerialNumber", oem_serial_number),
    ROW('2', kText, "IPLFileName", ipl_file_name),
    ROW('S', kText, "NCSIVersion", ncsi_version),
    ROW('2', kText, "FCoEUniversalVersion", fcoe_universal_version),
    ROW('2', kText, "FCoEx86BIOSVersion", fcoe_x86_bios_version),
    ROW('2', kText, "FCoEEFIVersion", fcoe_efi_version),
    ROW('2', kText, "FCoEFCODEVersion", fcoe_fcode_version),
    ROW('2', kText, "UEFIBIOSVersion", uefi_bios_version),
    ROW('2', kText, "UEFINICVersion", uefi_nic_version),
    ROW('2', kText, "UEFIFCODEVersion", uefi_fcode_version),
    ROW('2', kText, "UEFISCSIVersion", uefi_iscsi_version),
    ROW('3', kText, "PCIExpressLinkSpeed", pcie_link_speed),
    ROW('3', kText, "PCIExpressBusWidth", pcie_bus_width),
    ROW('1', kText, "PHYConfigurationId", phy_configuration_id),
    ROW('1', kText, "PHYFirmwareVersion", phy_firmware_version),
    ROW('4', kText, "QFVName", qfv_name),
    ROW('2', kText, "PXEBIOSVersion", pxe_bios_version),
};
#undef ROW
constexpr size_t kMostInList = 16;

using Reader = uint32_t (*)(uint32_t, uint32_t, MAL_PROP_ENTRY*);
Reader ReaderOf(Kind kind) {
  switch (kind) {
    case Kind::kInt: return MAL_GetIntProperties;
    case Kind::kHex: return MAL_GetHexProperties;
    case Kind::kBool: return MAL_GetBoolProperties;
    case Kind::kText: break;
  }
  return MAL_GetStringProperties;
}

char* FieldOf(MAL_VG_PROPERTIES* p, const Row& r) { return reinterpret_cast<char*>(p) + r.offset; }

/* The fields of `list` read by `kind`, in the rows' order, on `group`.
 * Return: the reader's status. */
uint32_t ReadList(uint32_t group, char list, Kind kind, MAL_VG_PROPERTIES* p) {
  MAL_PROP_ENTRY entries[kMostInList];
  uint32_t n = 0;
  for (const Row& r : kRows)
    if (r.list == list && r.kind == kind) entries[n++] = {r.name, FieldOf(p, r), r.width};
  return ReaderOf(kind)(group, n, entries);
}

/* "Not Available" into every text of `list` that is still empty. */
void FillEmpty(char list, MAL_VG_PROPERTIES* p) {
  for (const Row& r : kRows)
    if (r.list == list && r.kind == Kind::kText && FieldOf(p, r)[0] == '\0')
      std::snprintf(FieldOf(p, r), r.width, "%s", kNotAvailable);
}

/* The texts of a list on the controller, "Not Available" in the gaps
 * when the reader reports a failure: 0, or 64. */
uint32_t ReadTexts(uint32_t controller, char list, MAL_VG_PROPERTIES* p) {
  const uint32_t st = ReadList(controller, list, Kind::kText, p);
  if (st == RM_STATUS_ERROR_ADAPTER_BUSY) return st;
  if (st != RM_STATUS_OK) FillEmpty(list, p);
  return RM_STATUS_OK;
}

/* The fields of `list` (zeroed first) from the controller's child group
 * `name` when it exists, by the readers in `kinds` in turn; `status` is
 * 114 for a missing group, else the last failure. True to go on, false
 * when the adapter was busy. */
bool ReadGroupList(uint32_t controller, const char* name, char list, std::initializer_list<Kind> kinds,
                   MAL_VG_PROPERTIES* p, uint32_t& status) {
  for (const Row& r : kRows)
    if (r.list == list) std::memset(FieldOf(p, r), 0, r.width);
  uint32_t group = 0;
  const bool found = MalChildGroup(controller, name, &group) == RM_STATUS_OK;
  status = found ? RM_STATUS_OK : RM_STATUS_ERROR_MAL_OR_VORI;
  for (const Kind kind : kinds) {
    if (!found) break;
    const uint32_t st = ReadList(group, list, kind, p);
    if (st == RM_STATUS_ERROR_ADAPTER_BUSY) return false;
    if (st != RM_STATUS_OK) status = st;
  }
  return true;
}

constexpr uint8_t kTemperatureMask = 0xFF;

}  // namespace

extern "C" {

uint32_t MAL_GetVGProperties(uint32_t controller, MAL_VG_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (ReadTexts(controller, '1', p) != RM_STATUS_OK) return RM_STATUS_ERROR_ADAPTER_BUSY;
  const uint32_t temperature = ReadList(controller, 'T', Kind::kInt, p);
  if (temperature == RM_STATUS_ERROR_ADAPTER_BUSY) return temperature;
  if (temperature != RM_STATUS_OK) p->on_die_temperature = 0;
  p->on_die_temperature &= kTemperatureMask;
  for (const char list : {'2', '3', '4'})
    if (ReadTexts(controller, list, p) != RM_STATUS_OK) return RM_STATUS_ERROR_ADAPTER_BUSY;
  uint32_t status = RM_STATUS_OK;
  /* The OEM group's fields keep what the caller set when it is missing. */
  if (uint32_t oem = 0; MalChildGroup(controller, "OEM", &oem) == RM_STATUS_OK) {
    for (const Kind kind : {Kind::kHex, Kind::kText}) {
      const uint32_t st = ReadList(oem, 'O', kind, p);
      if (st == RM_STATUS_ERROR_ADAPTER_BUSY) return st;
      if (st != RM_STATUS_OK && kind == Kind::kHex) p->personality_management_word = 0;
    }
  }
  if (!ReadGroupList(controller, "FATData", 'F', {Kind::kBool}, p, status)) return RM_STATUS_ERROR_ADAPTER_BUSY;
  if (!ReadGroupList(controller, "NICCIM", 'N', {Kind::kInt, Kind::kText}, p, status))
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  if (!ReadGroupList(controller, "NCSI", 'S', {Kind::kText}, p, status)) return RM_STATUS_ERROR_ADAPTER_BUSY;
  if (status != RM_STATUS_OK) FillEmpty('S', p);
  return RM_STATUS_OK;
}

uint32_t MAL_isControllerAlive(uint32_t controller) {
  char status[MAL_VALUE_SIZE] = {};
  if (MalValueText(controller, "ControllerStatus", status) != RM_STATUS_OK) return 1;
  return strcasecmp(status, "Dead") == 0 ? 0 : 1;
}

uint32_t MAL_GetDiagnosticsProperties(uint32_t controller, uint32_t* supported) {
  if (supported == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t diagnostics = 0;
  if (const uint32_t st = MalChildGroup(controller, "Diagnostics", &diagnostics); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"IsLoopbackSupported", supported, 4}};
  return MalRead(MAL_GetBoolProperties, diagnostics, e);
}

uint32_t MAL_GetEventLogEntry(uint32_t controller, uint32_t entry, MAL_EVENT_LOG_ENTRY* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t log = 0, group = 0;
  if (const uint32_t st = MalChildGroup(controller, "EventLog", &log); st != RM_STATUS_OK) return st;
  if (entry == 0) {
    MalActionBlock refresh;  // every parameter empty
    if (const uint32_t st = MalRunAction(log, "RefreshEventLog", refresh); st != RM_STATUS_OK) return st;
  }
  if (const uint32_t st = MalInstanceTag(log, "EventLogEntry", entry, &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY texts[] = {{"Severity", p->severity, sizeof p->severity},
                            {"Description", p->description, sizeof p->description}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, group, texts); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY numbers[] = {{"SequenceNumber", &p->sequence_number, 4},
                              {"TimeStamp", &p->time_stamp, 4},
                              {"ErrorCode", &p->error_code, 4}};
  return MalRead(MAL_GetIntProperties, group, numbers);
}

uint32_t MAL_GetFatData(uint32_t controller, const char* fileName) {
  if (fileName == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t fat = 0;
  if (const uint32_t st = MalChildGroup(controller, "FATData", &fat); st != RM_STATUS_OK) return st;
  uint32_t valid = 0;
  MAL_PROP_ENTRY e[] = {{"FATDataValid", &valid, 4}};
  if (MalRead(MAL_GetBoolProperties, fat, e) == RM_STATUS_OK && valid == 0) return RM_STATUS_ERROR_NO_FAT_DATA;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%s", fileName);  // FATFileName
  const uint32_t st = MalRunAction(fat, "RetrieveFATData", block);
  if (st != RM_STATUS_OK) {
    int32_t code = 0;
    char text[MAL_STATUS_TEXT_SIZE];
    MAL_get_last_status(&code, text);  // so that the reason is traced
  }
  return st;
}

uint32_t MAL_EraseConfig(uint32_t group, const char* actionName, uint8_t firstByte) {
  return MalEraseConfig(group, actionName, firstByte, nullptr);
}

}  // extern "C"

uint32_t MalEraseConfig(uint32_t group, const char* actionName, uint8_t firstByte, int32_t* code) {
  if (actionName == nullptr) return RM_STATUS_ERROR_MAL_OR_VORI;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(group, actionName, &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return RM_STATUS_ERROR_MAL_OR_VORI;
  MalActionBlock block;
  block.params[0][0] = static_cast<char>(firstByte);
  int32_t found = 0;
  char text[MAL_STATUS_TEXT_SIZE];
  const uint32_t st = MAL_do_action_with_status(group, action, block.params, block.newTags, &found, text);
  if (code != nullptr) *code = found;
  if (st == RM_STATUS_OK) return RM_STATUS_OK;
  return st == VORI_STATUS_REBOOT_REQUIRED ? static_cast<uint32_t>(RM_STATUS_ERROR_REBOOT_REQUIRED)
                                           : static_cast<uint32_t>(RM_STATUS_ERROR_MAL_OR_VORI);
}

static_assert(sizeof(MAL_VG_PROPERTIES) == 2772 && offsetof(MAL_VG_PROPERTIES, fat_data_valid) == 772 &&
              offsetof(MAL_VG_PROPERTIES, manufacturer) == 784 && offsetof(MAL_VG_PROPERTIES, serial_number) == 912 &&
              offsetof(MAL_VG_PROPERTIES, controller_status) == 1488 &&
              offsetof(MAL_VG_PROPERTIES, ipl_file_name) == 2256 && offsetof(MAL_VG_PROPERTIES, qfv_name) == 2704 &&
              offsetof(MAL_VG_PROPERTIES, pxe_bios_version) == 2740);
static_assert(sizeof(MAL_EVENT_LOG_ENTRY) == 524 && offsetof(MAL_EVENT_LOG_ENTRY, description) == 264 &&
              offsetof(MAL_EVENT_LOG_ENTRY, error_code) == 520);
