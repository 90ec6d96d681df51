/* The demonstration's port lists: each port's attribute list by name and
 * value, and a port disabled and enabled again. */
#include "demo_port_lists.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "fc/inventory/board_map.h"
#include "fc/ports/port_attributes.h"
#include "mavrik/port_operations.h"

namespace {

struct AttributeName {
  uint16_t id;
  const char* name;
};

constexpr AttributeName kNames[] = {
    {556, "RM_HBA_ATTR_FUNCTION_TYPE"},
    {769, "RM_PORT_ATTR_NODE_WWN"},
    {770, "RM_PORT_ATTR_PORT_WWN"},
    {771, "RM_PORT_ATTR_SYMBOLIC_NAME"},
    {772, "RM_PORT_ATTR_FC_ID"},
    {773, "RM_PORT_ATTR_PORT_TYPE"},
    {774, "RM_PORT_ATTR_PORT_STATE"},
    {775, "RM_PORT_ATTR_SUPPORTED_COS"},
    {776, "RM_PORT_ATTR_SUPPORTED_FC4_TYPES"},
    {777, "RM_PORT_ATTR_ACTIVE_FC4_TYPES"},
    {778, "RM_PORT_ATTR_SUPPORTED_SPEED"},
    {779, "RM_PORT_ATTR_SPEED"},
    {780, "RM_PORT_ATTR_MAX_FRAME_SIZE"},
    {781, "RM_PORT_ATTR_OS_DEVICE_NAME"},
    {782, "RM_PORT_ATTR_DISCOVERED_PORTS"},
    {783, "RM_PORT_ATTR_FABRIC_NAME"},
    {784, "RM_PORT_ATTR_MAX_MTU_SIZE"},
    {785, "RM_PORT_ATTR_ISCSI_LDTO"},
    {786, "RM_PORT_ATTR_ISCSI_DEFAULT_ETO"},
    {800, "RM_PORT_ATTR_FUNCTION_TYPE"},
    {801, "RM_PORT_ATTR_ISCSI_MAX_CDB_LENGTH"},
    {802, "RM_PORT_ATTR_PHYSICAL_STATE"},
    {803, "RM_PORT_ATTR_IF_NAME"},
    {804, "RM_PORT_ATTR_PERMANENT_MAC"},
    {805, "RM_PORT_ATTR_MTU_SIZE"},
    {806, "RM_PORT_ATTR_PROTOCOL_IF_TYPE"},
    {807, "RM_PORT_ATTR_LINK_TECHNOLOGY"},
    {808, "RM_PORT_ATTR_CAPABILITIES"},
    {809, "RM_PORT_ATTR_ENABLED_CAPABILITIES"},
    {815, "RM_PORT_ATTR_SPEED_TEXT"},
    {816, "RM_PORT_ATTR_MAX_BANDWIDTH"},
    {817, "RM_PORT_ATTR_MAC_ADDRESS"},
    {818, "RM_PORT_ATTR_VNIC_ENABLED"},
    {819, "RM_PORT_ATTR_VNIC_NAME"},
    {820, "RM_PORT_ATTR_VNIC_OUTER_VLAN"},
    {821, "RM_PORT_ATTR_VNIC_MIN_BANDWIDTH"},
    {822, "RM_PORT_ATTR_VNIC_MAX_BANDWIDTH"},
    {823, "RM_PORT_ATTR_PFC_THROTTLE"},
    {824, "RM_PORT_ATTR_10GBT_AN_COMPLETE"},
    {825, "RM_PORT_ATTR_10GBT_ADVERTISED_SPEEDS"},
    {826, "RM_PORT_ATTR_10GBT_LINK_LENGTH"},
    {827, "RM_PORT_ATTR_10GBT_TEMPERATURE"},
    {828, "RM_PORT_ATTR_10GBT_PAIR_A_SNR"},
    {829, "RM_PORT_ATTR_10GBT_PAIR_B_SNR"},
    {830, "RM_PORT_ATTR_10GBT_PAIR_C_SNR"},
    {831, "RM_PORT_ATTR_10GBT_PAIR_D_SNR"},
    {832, "RM_PORT_ATTR_10GBT_TIME_SINCE_LINK"},
    {833, "RM_PORT_ATTR_10GBT_MSE_PAIR_A"},
    {834, "RM_PORT_ATTR_10GBT_MSE_PAIR_B"},
    {835, "RM_PORT_ATTR_10GBT_MSE_PAIR_C"},
    {836, "RM_PORT_ATTR_10GBT_MSE_PAIR_D"},
    {837, "RM_PORT_ATTR_10GBT_LDPC_FRAMES"},
    {838, "RM_PORT_ATTR_10GBT_PHY_CRC8"},
    {839, "RM_PORT_ATTR_10GBT_NVP"},
    {840, "RM_PORT_ATTR_10GBT_AN_ABILITY"},
    {841, "RM_PORT_ATTR_10GBT_PARTNER_AN_ABILITY"},
    {842, "RM_PORT_ATTR_PORT_INFO_TEXT"},
    {845, "RM_PORT_ATTR_PHY_CONFIGURATION_ID"},
    {846, "RM_PORT_ATTR_PHY_FW_VERSION"},
    {847, "RM_PORT_ATTR_AN_SPEEDS_SUPPORTED"},
    {848, "RM_PORT_ATTR_FORCED_SPEEDS_SUPPORTED"},
    {849, "RM_PORT_ATTR_CONFIGURED_SPEED"},
    {850, "RM_PORT_ATTR_SPEED_MODE"},
    {851, "RM_PORT_ATTR_DAC_CABLE_LENGTH"},
    {852, "RM_PORT_ATTR_INTERFACE_TYPE"},
    {853, "RM_PORT_ATTR_SRIOV_STATE"},
    {854, "RM_PORT_ATTR_ISCSI_BOOT_BIOS"},
    {855, "RM_PORT_ATTR_PHY_LINK_DOWN_REASON"},
    {856, "RM_PORT_ATTR_MIN_BANDWIDTH"},
    {864, "RM_PORT_ATTR_FEC_STATE"},
    {865, "RM_PORT_ATTR_VEPA_STATE"},
    {866, "RM_PORT_ATTR_PHY_TYPE"},
};

const char* NameOf(uint16_t id) {
  for (const AttributeName& n : kNames)
    if (n.id == id) return n.name;
  return "(unknown)";
}

/* 4-byte values print as numbers, NUL-ended printable texts of two
 * characters or more as texts, anything else (names) as hex bytes. */
bool PrintableText(const uint8_t* value, uint16_t length) {
  const void* end = std::memchr(value, '\0', length);
  if (end == nullptr || static_cast<const uint8_t*>(end) - value < 2) return false;
  for (const uint8_t* c = value; *c != '\0'; ++c)
    if (*c < 0x20 || *c > 0x7E) return false;
  return true;
}

std::string ValueText(const uint8_t* value, uint16_t length) {
  char buffer[64];
  if (length == 4) {
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    std::snprintf(buffer, sizeof buffer, "%" PRIu32 " (0x%" PRIx32 ")", v, v);
    return buffer;
  }
  if (PrintableText(value, length)) return std::string("\"") + reinterpret_cast<const char*>(value) + "\"";
  std::string hex;
  for (uint16_t i = 0; i < length; ++i) {
    std::snprintf(buffer, sizeof buffer, "%s%02x", i == 0 ? "" : ":", value[i]);
    hex += buffer;
  }
  return hex.empty() ? "(empty)" : hex;
}

void PrintPortList(int board, const HBA_NAME& name) {
  std::vector<uint8_t> buffer(4096);
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status = buildPortAttributes(&name, buffer.data() + 4, &count, &used, 4096);
  std::printf("\nport list of board %d: status %" PRIu32 ", %" PRIu32 " attributes\n", board, status, count);
  const uint8_t* record = buffer.data() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0, length = 0;
    uint8_t* value = nullptr;
    const uint8_t* next = getNextAttr(record, &id, &value, &length);
    std::printf("  %4u %-36s %s\n", id, NameOf(id), ValueText(value, length).c_str());
    record = next;
  }
}

void SetEnabled(const HBA_NAME& name, uint8_t enable) {
  uint8_t result = 0;
  const uint32_t status = CRM_SetPortEnabled(name, enable, &result);
  uint8_t state = 0;
  CRM_GetPhysPortState(name, &state);
  std::printf("CRM_SetPortEnabled(%s): status %" PRIu32 ", code %u; physical state now %u\n",
              enable != 0 ? "enable" : "disable", status, result, state);
}

}  // namespace

void ShowPortLists(int boards) {
  for (int b = 0; b < boards; ++b) {
    HBA_NAME name = {};
    if (CvnGetWwpn(static_cast<uint32_t>(b), &name) == 0) PrintPortList(b, name);
  }
  /* The first port whose driver can hold its link down. */
  for (int b = 0; b < boards; ++b) {
    HBA_NAME name = {};
    if (CvnGetWwpn(static_cast<uint32_t>(b), &name) != 0) continue;
    uint8_t result = 0;
    const uint32_t status = CRM_SetPortEnabled(name, 0, &result);
    if (status != 0) continue;
    std::printf("\nport of board %d disabled: code %u\n", b, result);
    uint8_t state = 0;
    CRM_GetPhysPortState(name, &state);
    std::printf("physical state now %u\n", state);
    SetEnabled(name, 1);
    return;
  }
  std::printf("\nno port can be disabled\n");
}
