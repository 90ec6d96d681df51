/*
 * Channel management of converged adapters and ports: the adapter's
 * multi-channel types, the channels of a port, and the writers and actions
 * that change the adapter's type and one channel's state, LPVID, type and
 * bandwidth.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/log.h"
#include "mavrik/phy_channels.h"
#include "vori/vori_status.h"

namespace {

constexpr const char* kChannelGroup = "ChannelManagement";
constexpr const char* kProfileGroup = "ProfileManagement";

/* The multi-channel types this layer configures ("N/A" switches channel
 * management off); compared case-sensitively. */
constexpr std::string_view kConfigurableTypes[] = {"N/A", "QMC", "vNIC1", "vNIC2", "UFP", "NPAR"};

bool Configurable(const char* type) {
  const std::string_view text(type, strnlen(type, MAL_CHANNEL_TEXT_SIZE));
  for (const std::string_view t : kConfigurableTypes)
    if (t == text) return true;
  return false;
}

MAL_PROP_ENTRY Text(const char* name, char (&field)[MAL_CHANNEL_TEXT_SIZE]) { return {name, field, sizeof field}; }

/* Reads one text property of the group at `path` under `controller`. */
uint32_t ReadAt(uint32_t controller, std::initializer_list<const char*> path, const char* name,
                char (&field)[MAL_CHANNEL_TEXT_SIZE]) {
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(controller, path, &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {Text(name, field)};
  return MalRead(MAL_GetStringProperties, group, e);
}

}  // namespace

uint32_t MalRunActionLogged(uint32_t context, const char* name, MalActionBlock& block, const char* operation,
                            int32_t* modelCode) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(context, name, &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE] = {};
  const uint32_t st = MalDoActionWithStatus(context, action, block, 0, &code, text);
  if (modelCode != nullptr) *modelCode = code;
  if (st == RM_STATUS_OK) return st;
  if (code != kMalStatusUnread && LogFp != nullptr) LogMessage2(LogFp, "%s: \n%s", operation, text);
  return st;
}

extern "C" {

uint32_t MAL_GetChannelMgmtCnaInfo(uint32_t controller, MAL_CHANNEL_MGMT_CNA_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(controller, kChannelGroup, &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {Text("SupportedMCTypes", info->SupportedTypes), Text("CurrentManagementType", info->CurrentType),
                        Text("ConfiguredManagementType", info->ConfiguredType)};
  return MalRead(MAL_GetStringProperties, group, e);
}

uint32_t MAL_GetChannelMgmtCnaInfoWrf(uint32_t controller, MAL_CHANNEL_MGMT_CNA_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = ReadAt(controller, {kProfileGroup, "ActiveProfile", "Port0"}, "MCType", info->CurrentType);
      st != RM_STATUS_OK)
    return st;
  if (const uint32_t st =
          ReadAt(controller, {kProfileGroup, "ConfiguredProfile", "Port0"}, "MCType", info->ConfiguredType);
      st != RM_STATUS_OK)
    return st;
  return ReadAt(controller, {kChannelGroup}, "SupportedMCTypes", info->SupportedTypes);
}

uint32_t MAL_GetChannelMgmtChannelInfo(uint32_t channel, MAL_CHANNEL_INFO* c) {
  if (c == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t st = MalReads()
                          .Then(MAL_GetIntProperties, channel,
                                {MalWord("LPVID", &c->LPVID), MalWord("OuterVLANID", &c->OuterVLANID),
                                 MalWord("MinBandwidth", &c->MinBandwidth), MalWord("MaxBandwidth", &c->MaxBandwidth)})
                          .Then(MAL_GetHexProperties, channel, {MalWord("FunctionNumber", &c->FunctionNumber)})
                          .Then(MAL_GetStringProperties, channel, {Text("Type", c->Type), Text("vNICName", c->vNICName)})
                          .Then(MAL_GetBoolProperties, channel, {MalWord("LogicalLinkState", &c->LogicalLinkState)})
                          .status();
  if (st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY mac[] = {{"MACAddress", c->MACAddress, sizeof c->MACAddress}};
  return MalRead(MAL_GetMacAddrProperties, channel, mac);
}

uint32_t MAL_GetChannelMgmtPortInfo(uint32_t port, MAL_CHANNEL_INFO* channels) {
  if (channels == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_EnumerateChannels(port, &count, tags.data()); st != RM_STATUS_OK) return st;
  if (count == 0) return RM_STATUS_ERROR;
  for (uint32_t i = 0; i < count && i < MAL_PORT_CHANNELS_MOST; ++i)
    if (const uint32_t st = MAL_GetChannelMgmtChannelInfo(tags[i], &channels[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

uint32_t MAL_SetChannelMgmtCnaInfo(uint32_t controller, const MAL_CHANNEL_MGMT_CNA_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char type[MAL_CHANNEL_TEXT_SIZE] = {};
  std::memcpy(type, info->ConfiguredType, sizeof type - 1);
  if (!Configurable(type)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const bool off = std::strcmp(type, "N/A") == 0;
  MalActionBlock block;
  MalPutParam(block, 0, off ? "Disabled" : "Enabled");  // ChannelManagementState
  MalPutParam(block, 1, off ? nullptr : type);          // ChannelManagementType
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(controller, kChannelGroup, &group); st != RM_STATUS_OK) return st;
  return MalRunActionLogged(group, "ConfigureChannelManagement", block, "MAL_SetChannelMgmtCnaInfo");
}

uint32_t MAL_SetChannelMgmtLogicalLinkState(uint32_t channel, uint8_t state) {
  if (state > 1) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return MalWriteProperty(channel, "LogicalLinkState", state == 1 ? "Enabled" : "Disabled");
}

uint32_t MAL_SetChannelMgmtLPVID(uint32_t channel, int32_t lpvid) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(lpvid));
  return MalWriteProperty(channel, "LPVID", text);
}

uint32_t MAL_SetChannelMgmtPortType(uint32_t channel, const char* type) {
  if (type == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_VALUE_SIZE];
  std::snprintf(text, sizeof text, "%s", type);
  return MalWriteProperty(channel, "Type", text);
}

uint32_t MAL_SetChannelMgmtBandwidth(uint32_t channel, int32_t minimum, int32_t maximum) {
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(minimum));  // MinBandwidth
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%d", static_cast<int>(maximum));  // MaxBandwidth
  /* The action's own status comes back with it, in one hold of the
   * model's mutex: another thread's call cannot replace it in between. */
  int32_t code = 0;
  const uint32_t st = MalRunActionLogged(channel, "ConfigureQoS", block, "MAL_SetChannelMgmtBandwidth", &code);
  if (st != RM_STATUS_ERROR_MAL_OR_VORI) return st;
  /* The model's own reason for a refusal (the shares, the channel, the
   * firmware's answer), so the caller knows what was refused. */
  return code > VORI_STATUS_FAILURE ? static_cast<uint32_t>(code) : st;
}

}  // extern "C"

static_assert(sizeof(MAL_CHANNEL_MGMT_CNA_INFO) == 96 && offsetof(MAL_CHANNEL_MGMT_CNA_INFO, SupportedTypes) == 64);
static_assert(sizeof(MAL_CHANNEL_INFO) == 96 && offsetof(MAL_CHANNEL_INFO, MACAddress) == 40 &&
              offsetof(MAL_CHANNEL_INFO, LPVID) == 48 && offsetof(MAL_CHANNEL_INFO, vNICName) == 56 &&
              offsetof(MAL_CHANNEL_INFO, MaxBandwidth) == 92);
