/*
 * The converged port's record with its transceiver pages, its link status
 * and state, and its PHY speed settings with the one operation that
 * changes them.
 */
#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mal/settings.h"
#include "vori/vori_backend_status.h"
#include "vori/vori_status.h"

namespace {

constexpr uint32_t kPortDisabled = 0;
constexpr uint32_t kPortEnabled = 1;
constexpr uint32_t kPortStateNotSupported = 2;

/* One transceiver page into the record's 256 bytes, words in host order. */
uint32_t Page(uint32_t port, const char* name, uint8_t* page) {
  uint32_t words[MAL_TRANSCEIVER_PAGE_WORDS];
  std::memcpy(words, page, sizeof words);
  const uint32_t st = MAL_Dump_Transceiver(port, name, words);
  std::memcpy(page, words, sizeof words);
  return st;
}

/* A "PortState" text as a state: true when it is one. */
bool PortState(const char* text, uint32_t* state) {
  struct Row {
    const char* text;
    uint32_t state;
  };
  static constexpr Row kStates[] = {{"disabled", kPortDisabled},        {"enabled", kPortEnabled},
                                    {"Not Supported", kPortStateNotSupported}, {"NA", kPortStateNotSupported},
                                    {"N/A", kPortStateNotSupported},    {"", kPortStateNotSupported}};
  for (const Row& r : kStates)
    if (strcasecmp(text, r.text) == 0) {
      *state = r.state;
      return true;
    }
  return false;
}

/* The model's reasons for refusing a port speed, as library statuses. */
constexpr MalStatusRow kSpeedRefusals[] = {
    {VORI_STATUS_INVALID_VALUE, RM_STATUS_ERROR_INVALID_SPEED_PARAMS},
    {VORI_STATUS_VALUE_OUT_OF_RANGE, RM_STATUS_ERROR_INVALID_SPEED_PARAMS},
    {VORI_STATUS_SET_LINK_SPEED_FAILED, RM_STATUS_ERROR_SET_PORT_SPEED},
    {VORI_STATUS_SPEED_FORCE, RM_STATUS_ERROR_INVALID_SPEED_PARAMS},
    {VORI_STATUS_SPEED_DAC_CABLE, RM_STATUS_ERROR_CABLE_LENGTH_REQUIRED},
    {VORI_STATUS_SPEED_REQURIED, RM_STATUS_ERROR_SPEED_REQUIRED},
    {VORI_STATUS_SETSPEED_NOT_SUPPORTED_ON_VG2, RM_STATUS_ERROR_HW_NOT_SUPPORTED},
    {VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED, RM_STATUS_ERROR_HW_NOT_SUPPORTED},
    {VORI_STATUS_SPEED_ALREADY_CONFIGURED, RM_STATUS_OK},
    {VORI_STATUS_1GBSPEED_NOT_SUPPORTED, RM_STATUS_ERROR_PORT_SPEED_NOT_SUPPORTED},
};

/* The mode's parameter text, or none for an unknown mode. */
const char* ModeText(uint32_t mode) {
  switch (mode) {
    case MAL_SPEED_MODE_DEFAULT:
      return "Default";
    case MAL_SPEED_MODE_AUTO_NEGOTIATE:
      return "Auto-Negotiate";
    case MAL_SPEED_MODE_FORCE:
      return "Force";
    default:
      return nullptr;
  }
}

void MapModeText(const char* text, uint32_t* mode) {
  static constexpr const char* kModes[] = {"default", "auto-negotiate", "force"};
  for (uint32_t i = 0; i < 3; ++i)
    if (strcasecmp(text, kModes[i]) == 0) *mode = MAL_SPEED_MODE_DEFAULT + i;
}

}  // namespace

extern "C" {

uint32_t MAL_GetGroup_PortDiscoveryAndConfiguration(uint32_t port, MAL_PORT_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY texts[] = {{"PhysicalLinkStatus", p->physical_link_status, sizeof p->physical_link_status},
                            {"PortName", p->port_name, sizeof p->port_name},
                            {"FCoEWWPN", p->fcoe_wwpn, sizeof p->fcoe_wwpn},
                            {"InterfaceType", p->interface_type, sizeof p->interface_type},
                            {"FCoELinkSpeed", p->fcoe_link_speed, sizeof p->fcoe_link_speed}};
  MalRead(MAL_GetStringProperties, port, texts);
  MAL_PROP_ENTRY flags[] = {{"PortState", &p->port_state, 4}, {"BeaconState", &p->beacon_state, 4}};
  MalRead(MAL_GetBoolProperties, port, flags);
  MAL_PROP_ENTRY number[] = {{"PortNumber", &p->port_number, 4}};
  MalRead(MAL_GetIntProperties, port, number);
  MAL_PROP_ENTRY phy[] = {{"PHYType", &p->phy_type, 4}};
  MalRead(MAL_GetHexProperties, port, phy);
  return RM_STATUS_OK;
}

uint32_t MAL_GetPortPhysicalProperties(uint32_t port, MAL_PORT_PROPERTIES* p) {
  if (const uint32_t st = MAL_GetGroup_PortDiscoveryAndConfiguration(port, p); st != RM_STATUS_OK) return st;
  const uint32_t a0 = Page(port, "A0", p->page_a0);
  const uint32_t a2 = Page(port, "A2", p->page_a2);
  return a0 != RM_STATUS_OK ? a0 : a2;
}

uint32_t MAL_GetPhysicalLinkStatus(uint32_t port, char* text, uint32_t* portState) {
  if (text == nullptr || portState == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char value[MAL_VALUE_SIZE] = {};
  if (MalValueText(port, "PhysicalLinkStatus", value) == RM_STATUS_OK) std::memcpy(text, value, sizeof value);
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(port, "PortState", &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK) return st;
  char state[MAL_VALUE_SIZE] = {};
  if (const uint32_t st = MAL_get_property_val(port, tag, state, sizeof state); st != RM_STATUS_OK) return st;
  return PortState(state, portState) ? RM_STATUS_OK : RM_STATUS_ERROR_MAL_OR_VORI;
}

uint32_t MAL_GetPhyPortSpeedSettings(uint32_t port, MAL_PHY_PORT_SPEED_SETTINGS* s) {
  if (s == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char mode[MAL_VALUE_SIZE] = {};
  MAL_PROP_ENTRY texts[] = {{"ANSpeedsSupported", s->an_speeds_supported, MAL_VALUE_SIZE},
                            {"ForceSpeedsSupported", s->force_speeds_supported, MAL_VALUE_SIZE},
                            {"ConfiguredSpeed", s->configured_speed, MAL_VALUE_SIZE},
                            {"Mode", mode, sizeof mode}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, port, texts); st != RM_STATUS_OK) return st;
  if (strcasecmp(s->configured_speed, "n/a") == 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  MapModeText(mode, &s->mode);
  MAL_PROP_ENTRY length[] = {{"DACCableLength", &s->dac_cable_length, 4}};
  return MalRead(MAL_GetIntProperties, port, length);
}

uint32_t MAL_SetPhyPortSpeedSettings(uint32_t port, const char* speed, uint32_t mode, int8_t cableLength) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(port, "SetPortSpeed", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  if (speed == nullptr || speed[0] == '\0')
    block.params[0][0] = static_cast<char>(MAL_PARAM_ABSENT);
  else
    std::snprintf(block.params[0], MAL_VALUE_SIZE, "%s", speed);
  const char* modeText = ModeText(mode);
  if (modeText == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%s", modeText);
  if (cableLength >= 0)
    std::snprintf(block.params[2], MAL_VALUE_SIZE, "%d", static_cast<int>(cableLength));
  else
    block.params[2][0] = static_cast<char>(MAL_PARAM_ABSENT);
  int32_t code = 0;
  const uint32_t st = MalDoActionWithStatus(port, action, block, 0, &code);
  if (st == RM_STATUS_OK || code == kMalStatusUnread) return st;
  return MalMapStatus(kSpeedRefusals, code, RM_STATUS_ERROR_MAL_OR_VORI);
}

}  // extern "C"

static_assert(sizeof(MAL_PORT_PROPERTIES) == 688 && offsetof(MAL_PORT_PROPERTIES, page_a0) == 76 &&
              offsetof(MAL_PORT_PROPERTIES, page_a2) == 332 && offsetof(MAL_PORT_PROPERTIES, phy_type) == 652);
static_assert(sizeof(MAL_PHY_PORT_SPEED_SETTINGS) == 776 && offsetof(MAL_PHY_PORT_SPEED_SETTINGS, mode) == 768);
