/*
 * Settings of NIC functions and ports: network boot, boot VLAN, MAC
 * addresses, the function's VPD bytes, the port's transmit throttle and
 * VN-tag state and provisioning; and the steps the setting operations
 * share.
 */
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "mal/model_access.h"
#include "mal/settings.h"
#include "mavrik/model_settings.h"

namespace {

constexpr const char* kBootGroup = "NetworkBootConfiguration";
constexpr const char* kVnTagProfile = "VNTagProfile";

/* An action of the function's boot group. A failure is a failure whatever
 * the model's last status says: a status code of 0 means only that the
 * action set none. */
uint32_t RunBootAction(uint32_t function, const char* action, MalActionBlock& block) {
  const uint32_t st = MalRunGroupAction(function, kBootGroup, action, block);
  return st == RM_STATUS_OK ? st : static_cast<uint32_t>(RM_STATUS_ERROR_MAL_OR_VORI);
}

uint32_t WriteMac(uint32_t group, const char* name, const MAL_MAC_ADDRESS& mac) {
  char text[MAL_MAC_TEXT_SIZE];
  MalMacText(mac.bytes, text);
  return MalWriteProperty(group, name, text);
}

/* The profile of the port whose FunctionNumber is `number`: 0 with its tag;
 * 251 when the port has none, 114 when none matches; a failing read's status. */
uint32_t FindProfile(uint32_t port, uint32_t number, uint32_t* profile) {
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_get_valid_instances(port, kVnTagProfile, instances.data(), &count); st != RM_STATUS_OK)
    return st;
  for (uint32_t i = 0; i < count && i < MAL_TAG_LIST_SIZE; ++i) {
    uint32_t tag = 0;
    if (MalInstanceTag(port, kVnTagProfile, instances[i], &tag) != RM_STATUS_OK) continue;
    int32_t found = 0;
    MAL_PROP_ENTRY e[] = {{"FunctionNumber", &found, 4}};
    if (const uint32_t st = MalRead(MAL_GetIntProperties, tag, e); st != RM_STATUS_OK) return st;
    if (static_cast<uint32_t>(found) == number) {
      *profile = tag;
      return RM_STATUS_OK;
    }
  }
  return count == 0 ? RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED : RM_STATUS_ERROR_MAL_OR_VORI;
}

}  // namespace

void MalMacText(const uint8_t* m, char (&text)[MAL_MAC_TEXT_SIZE]) {
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
}

void MalIpv4Text(const uint8_t* a, char* text) {
  std::snprintf(text, MAL_VALUE_SIZE, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

void MalAddressText(const MAL_IP_ADDRESS& address, uint8_t flags, char* text) {
  if ((flags & MAL_ADDRESS_IPV6) != 0)
    Ipv6AddressToString(address.ipv6, text);
  else
    MalIpv4Text(address.ipv4, text);
}

void MalPutParam(MalActionBlock& block, int slot, const char* text) {
  if (text == nullptr)
    block.params[slot][0] = static_cast<char>(MAL_PARAM_ABSENT);
  else
    std::snprintf(block.params[slot], MAL_VALUE_SIZE, "%s", text);
}

uint32_t MalRunGroupAction(uint32_t parent, const char* group, const char* action, MalActionBlock& block,
                           int32_t* code) {
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(parent, group, &tag, MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  int32_t found = kMalStatusUnread;
  const uint32_t st = MalRunActionWithStatus(tag, action, block, &found);
  if (st == RM_STATUS_OK) return st;
  if (code != nullptr) *code = found;
  return st;
}

uint32_t MalWriteProperty(uint32_t group, const char* name, const char* text, int32_t* code) {
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(group, name, &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK) return st;
  return MalSetPropertyWithStatus(group, tag, text, static_cast<uint32_t>(std::strlen(text)), code);
}

uint32_t MalVpdBytes(const char (*texts)[MAL_VALUE_SIZE], size_t count, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length) {
  *length = 0;
  uint32_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t need = static_cast<uint32_t>((strnlen(texts[i], MAL_VALUE_SIZE - 1) + 1) / 2);
    if (need > capacity - used) return RM_STATUS_ERROR_MORE_DATA;
    uint32_t free = capacity - used;
    if (const uint32_t st = MAL_StrToByteArray(buffer + used, texts[i], &free); st != RM_STATUS_OK) return st;
    used += free;
  }
  *length = used;
  return RM_STATUS_OK;
}

extern "C" {

uint32_t MAL_SetNetbootParams(uint32_t function, const char* method, uint32_t enable) {
  MalActionBlock block;
  MalPutParam(block, 0, enable != 0 ? "Enabled" : "Disabled");  // NetworkBootState
  MalPutParam(block, 1, method);                                // NetworkBootMethod
  return RunBootAction(function, "SetNetworkBoot", block);
}

uint32_t MAL_SetVLANProps(uint32_t function, uint32_t vlanId, uint32_t priority) {
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%u", static_cast<unsigned>(vlanId));    // VLANId
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%u", static_cast<unsigned>(priority));  // Priority
  return RunBootAction(function, "ConfigureVLAN", block);
}

uint32_t MAL_SetVolatileMACAddress(uint32_t function, MAL_MAC_ADDRESS mac) {
  if (isNewMacAddress(mac.bytes) == 0) return RM_STATUS_ERROR_ILLEGAL_MAC;
  uint32_t boot = 0;
  if (const uint32_t st = MAL_get_node_tag(function, kBootGroup, &boot, MAL_NODE_GROUP); st != RM_STATUS_OK)
    return st;
  return WriteMac(boot, "VolatileMACAddress", mac);
}

uint32_t MAL_SetNonVolatileMACAddress(uint32_t function, MAL_MAC_ADDRESS mac) {
  if (isNewMacAddress(mac.bytes) == 0) return RM_STATUS_ERROR_ILLEGAL_MAC;
  return WriteMac(function, "PermanentMACAddress", mac);
}

uint32_t MAL_GetVPD(uint32_t function, uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*length < MAL_VPD_LEAST_SIZE) return RM_STATUS_ERROR_MORE_DATA;
  uint32_t vpd = 0;
  if (const uint32_t st = MAL_get_node_tag(function, "VPD", &vpd, MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  constexpr int kTexts = 9;
  char texts[kTexts][MAL_VALUE_SIZE] = {};
  char names[kTexts][16];
  MAL_PROP_ENTRY e[kTexts];
  for (int i = 0; i < kTexts; ++i) {
    std::snprintf(names[i], sizeof names[i], "VPDData%d", i);
    e[i] = {names[i], texts[i], MAL_VALUE_SIZE};
  }
  if (const uint32_t st = MalRead(MAL_GetStringProperties, vpd, e); st != RM_STATUS_OK) return st;
  return MalVpdBytes(texts, kTexts, buffer, *length, length);
}

uint32_t MAL_GetTxThrottle(uint32_t port, uint32_t* value) {
  if (value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY e[] = {{"TxThrottle", value, 4}};
  return MalRead(MAL_GetIntProperties, port, e);
}

uint32_t MAL_SetTxThrottle(uint32_t port, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return MalWriteProperty(port, "TxThrottle", text);
}

uint32_t MAL_GetVNTagState(uint32_t port, uint32_t* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0;
  char text[MAL_VALUE_SIZE] = {};
  if (MAL_get_node_tag(port, "VNTagState", &tag, MAL_NODE_PROPERTY) != RM_STATUS_OK ||
      MAL_get_property_val(port, tag, text, sizeof text) != RM_STATUS_OK)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  *state = strcasecmp(text, "enabled") == 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t MAL_SetVNTagState(uint32_t port, uint32_t state) {
  if (state > 1) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t current = 0;
  if (const uint32_t st = MAL_GetVNTagState(port, &current); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalWriteProperty(port, "VNTagState", state == 1 ? "Enabled" : "Disabled");
      st != RM_STATUS_OK)
    return st;
  return state != current ? RM_STATUS_ERROR_REBOOT_REQUIRED : RM_STATUS_OK;
}

uint32_t MAL_VNTagConfigProvisionInfo(uint32_t port, uint32_t functionNumber, const char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t profile = 0;
  if (const uint32_t st = FindProfile(port, functionNumber, &profile); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  MalPutParam(block, 0, text);
  int32_t code = kMalStatusUnread;
  const uint32_t st = MalRunActionWithStatus(profile, "ConfigureProvisionInfo", block, &code);
  if (st == RM_STATUS_OK) return st;
  /* Failed: a status code of 0 means only that the action set none. */
  return code != kMalStatusUnread ? static_cast<uint32_t>(RM_STATUS_ERROR_MAL_OR_VORI) : st;
}

}  // extern "C"
