/*
 * The profile manager of a converged adapter ("ProfileManagement" under
 * its Vortigen group): the profiles, the active and configured profile in
 * one record, the profile actions; and four adapter-level accesses: the
 * FRU VPD bytes, the QFV name, the firmware command line and the factory
 * reset.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/phy_channels.h"

namespace {

constexpr const char* kProfileGroup = "ProfileManagement";
constexpr uint32_t kHeaderFixed = 4;
constexpr size_t kProtocolTextSize = 10;  // protocol names are compared within 9 characters
constexpr size_t kRebootTextSize = 5;
constexpr int kFruTexts = 11;

/* The protocol code of a protocol text (case-sensitive). */
uint32_t ProtocolCode(const char* text) {
  struct Row {
    const char* text;
    uint32_t code;
  };
  static constexpr Row kRows[] = {{"NIC", MAL_PM_PROTOCOL_NIC},
                                  {"iSCSI", MAL_PM_PROTOCOL_ISCSI},
                                  {"FCoE", MAL_PM_PROTOCOL_FCOE},
                                  {"NIC+RoCE", MAL_PM_PROTOCOL_NIC_ROCE}};
  for (const Row& r : kRows)
    if (std::strcmp(r.text, text) == 0) return r.code;
  return MAL_PM_PROTOCOL_OTHER;
}

/* The name a protocol code is sent as; empty for codes not sent. */
const char* ProtocolName(uint32_t code) {
  switch (code) {
    case MAL_PM_PROTOCOL_FCOE: return "FCoE";
    case MAL_PM_PROTOCOL_ISCSI: return "iSCSI";
    case MAL_PM_PROTOCOL_NIC: return "NIC";
    default: return "";
  }
}

/* The value text of property `name` of `group`, cut to `size` - 1 characters. */
uint32_t ReadCut(uint32_t group, const char* name, char* out, size_t size) {
  char value[MAL_VALUE_SIZE] = {};
  if (const uint32_t st = MalValueText(group, name, value); st != RM_STATUS_OK) return st;
  std::snprintf(out, size, "%s", value);
  return RM_STATUS_OK;
}

uint32_t ReadProtocolCode(uint32_t group, const char* name, uint32_t* code) {
  char text[kProtocolTextSize] = {};
  if (const uint32_t st = ReadCut(group, name, text, sizeof text); st != RM_STATUS_OK) return st;
  *code = ProtocolCode(text);
  return RM_STATUS_OK;
}

uint32_t ReadWord(uint32_t group, const char* name, uint32_t* field) {
  MAL_PROP_ENTRY e[] = {MalWord(name, field)};
  return MalRead(MAL_GetIntProperties, group, e);
}

/* The tags of the instances of `name` under `parent`, at most `most`.
 * Return: the listing's or a look-up's status. */
uint32_t Instances(uint32_t parent, const char* name, size_t most, std::vector<uint32_t>& tags) {
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_get_valid_instances(parent, name, instances.data(), &count); st != RM_STATUS_OK)
    return st;
  tags.assign(std::min<size_t>({count, most, MAL_TAG_LIST_SIZE}), 0);
  for (size_t i = 0; i < tags.size(); ++i)
    if (const uint32_t st = MalInstanceTag(parent, name, instances[i], &tags[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

uint32_t ReadProfile(uint32_t group, MAL_PM_PROFILE& p) {
  if (const uint32_t st = ReadCut(group, "ProfileDescription", p.ProfileDescription, sizeof p.ProfileDescription);
      st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = ReadWord(group, "ProfileId", &p.ProfileId); st != RM_STATUS_OK) return st;
  std::vector<uint32_t> protocols;
  if (const uint32_t st = Instances(group, "Protocol", MAL_PM_PROTOCOLS_MOST, protocols); st != RM_STATUS_OK)
    return st;
  p.ProtocolCount = static_cast<uint32_t>(protocols.size());
  for (size_t i = 0; i < protocols.size(); ++i) {
    if (const uint32_t st = ReadProtocolCode(protocols[i], "ProtocolName", &p.Protocols[i].Protocol);
        st != RM_STATUS_OK)
      return st;
    if (const uint32_t st = ReadWord(protocols[i], "FunctionCount", &p.Protocols[i].FunctionCount);
        st != RM_STATUS_OK)
      return st;
  }
  return RM_STATUS_OK;
}

uint32_t ReadPort(uint32_t group, bool active, MAL_PM_PORT& port) {
  if (active)
    if (const uint32_t st = ReadWord(group, "MaxRoCEPFCount", &port.MaxRoCEPFCount); st != RM_STATUS_OK) return st;
  std::vector<uint32_t> functions;
  if (const uint32_t st = Instances(group, "Function", MAL_PM_FUNCTIONS_MOST, functions); st != RM_STATUS_OK)
    return st;
  port.FunctionCount = static_cast<uint32_t>(functions.size());
  for (size_t i = 0; i < functions.size(); ++i)
    if (const uint32_t st = ReadProtocolCode(functions[i], "Protocol", &port.Functions[i].Protocol);
        st != RM_STATUS_OK)
      return st;
  return RM_STATUS_OK;
}

/* "ActiveProfile" or "ConfiguredProfile" of the profile manager `pm`. */
uint32_t ReadConfig(uint32_t pm, const char* name, bool active, MAL_PM_PORT_CONFIG& config) {
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(pm, name, &group); st != RM_STATUS_OK) return st;
  if (const uint32_t st = ReadWord(group, "ProfileId", &config.ProfileId); st != RM_STATUS_OK) return st;
  std::vector<uint32_t> ports;
  if (const uint32_t st = Instances(group, "Port", MAL_PM_PORTS_MOST, ports); st != RM_STATUS_OK) return st;
  config.PortCount = static_cast<uint32_t>(ports.size());
  for (size_t i = 0; i < ports.size(); ++i)
    if (const uint32_t st = ReadPort(ports[i], active, config.Ports[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

/* Runs `action` of the group at `path` under `controller` (raw flag 0),
 * without reading the last status.
 * Return: the look-ups' status, or the action's. */
uint32_t RunAt(uint32_t controller, std::initializer_list<const char*> path, const char* action,
               MalActionBlock& block) {
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(controller, path, &group); st != RM_STATUS_OK) return st;
  return MalRunAction(group, action, block);
}

/* The comma list of the first `count` protocol codes of `port`. */
std::string PortProtocols(const MAL_PM_PORT& port) {
  std::string list;
  for (uint32_t i = 0; i < port.FunctionCount; ++i) {
    if (i > 0) list += ',';
    list += ProtocolName(port.Functions[i].Protocol);
  }
  return list;
}

bool FitsTheBlock(const MAL_PM_PORT_CONFIG& request) {
  if (request.PortCount > MAL_PM_REQUEST_PORTS_MOST) return false;
  for (uint32_t i = 0; i < request.PortCount; ++i)
    if (request.Ports[i].FunctionCount > MAL_PM_FUNCTIONS_MOST) return false;
  return true;
}

}  // namespace

extern "C" {

uint32_t MAL_GetProfileInfo(uint32_t controller, MAL_PROFILE_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t pm = 0;
  if (const uint32_t st = MalChildGroup(controller, kProfileGroup, &pm); st != RM_STATUS_OK) return st;
  info->Fixed[0] = info->Fixed[1] = kHeaderFixed;
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_get_valid_instances(pm, "Profile", instances.data(), &count); st != RM_STATUS_OK)
    return st;
  if (count > MAL_PM_PROFILES_MOST) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  info->ProfileCount = count;
  std::vector<uint32_t> profiles(count);
  for (uint32_t i = 0; i < count; ++i)
    if (const uint32_t st = MalInstanceTag(pm, "Profile", instances[i], &profiles[i]); st != RM_STATUS_OK) return st;
  for (uint32_t i = 0; i < count; ++i)
    if (const uint32_t st = ReadProfile(profiles[i], info->Profiles[i]); st != RM_STATUS_OK) return st;
  if (const uint32_t st = ReadConfig(pm, "ActiveProfile", true, info->Active); st != RM_STATUS_OK) return st;
  if (const uint32_t st = ReadConfig(pm, "ConfiguredProfile", false, info->Configured); st != RM_STATUS_OK)
    return st;
  char reboot[kRebootTextSize] = {};
  if (const uint32_t st = ReadCut(pm, "RebootRequired", reboot, sizeof reboot); st != RM_STATUS_OK) return st;
  info->RebootRequired = std::strcmp(reboot, "Yes") == 0 ? 1 : 0;
  info->Complete = 1;
  return RM_STATUS_OK;
}

uint32_t MAL_SetPortProtocols(uint32_t controller, const MAL_PM_PORT_CONFIG* request) {
  /* The block has six parameters and a port record sixteen functions:
   * larger counts would reach past both. */
  if (request == nullptr || !FitsTheBlock(*request)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  for (uint32_t i = 0; i < request->PortCount; ++i)
    MalPutParam(block, static_cast<int>(i), PortProtocols(request->Ports[i]).c_str());
  if (const uint32_t st = MAL_SetProfileID(controller, static_cast<int32_t>(request->ProfileId)); st != RM_STATUS_OK)
    return st;
  return RunAt(controller, {kProfileGroup}, "SetPortProtocols", block);
}

uint32_t MAL_SetProfileID(uint32_t controller, int32_t profileId) {
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(profileId));  // ProfileId
  return RunAt(controller, {kProfileGroup}, "SetProfileId", block);
}

uint32_t MAL_PM_SetFactoryDefaults(uint32_t controller) {
  MalActionBlock block;
  return RunAt(controller, {kProfileGroup}, "SetFactoryDefaults", block);
}

uint32_t MAL_PM_SaveProfile(uint32_t controller) {
  MalActionBlock block;
  return RunAt(controller, {kProfileGroup}, "SaveProfile", block);
}

uint32_t MAL_SetMaxFunctionNumber(uint32_t controller, int32_t number) {
  MalActionBlock block;
  if (number == -1)
    MalPutParam(block, 0, nullptr);
  else
    std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(number));  // MaxFunctionNumber
  return RunAt(controller, {kProfileGroup, "ConfiguredProfile"}, "SetMaxFunctionNumber", block);
}

uint32_t MAL_GetPMFunctionProfileSetting(uint32_t function, MAL_PM_FUNCTION* f) {
  if (f == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = ReadProtocolCode(function, "Protocol", &f->Protocol); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY mac[] = {{"MACAddress", f->MACAddress, sizeof f->MACAddress}};
  if (const uint32_t st = MalRead(MAL_GetMacAddrProperties, function, mac); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY number[] = {MalWord("FunctionNumber", &f->FunctionNumber)};
  return MalRead(MAL_GetHexProperties, function, number);
}

uint32_t MAL_GetFRUVPD(uint32_t controller, uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*length < MAL_FRU_VPD_SIZE) return RM_STATUS_ERROR_MORE_DATA;
  uint32_t fru = 0;
  if (MalChildGroup(controller, "FRUVPD", &fru) != RM_STATUS_OK) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  char texts[kFruTexts][MAL_VALUE_SIZE] = {};
  char names[kFruTexts][16];
  MAL_PROP_ENTRY e[kFruTexts];
  for (int i = 0; i < kFruTexts; ++i) {
    std::snprintf(names[i], sizeof names[i], "FRUVPDData%d", i);
    e[i] = {names[i], texts[i], MAL_VALUE_SIZE};
  }
  if (const uint32_t st = MalRead(MAL_GetStringProperties, fru, e); st != RM_STATUS_OK) return st;
  return MalVpdBytes(texts, kFruTexts, buffer, *length, length);
}

uint32_t MAL_SetQFVName(uint32_t controller, const char* name) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_VALUE_SIZE];
  std::snprintf(text, sizeof text, "%s", name);
  return MalWriteProperty(controller, "QFVName", text);
}

uint32_t MAL_Run_FwCli(uint32_t controller, const char* command, const char* outputFile) {
  if (command == nullptr || command[0] == '\0' || outputFile == nullptr || outputFile[0] == '\0')
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, "RetrieveFwCliData", &action, MAL_NODE_ACTION);
      st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  MalPutParam(block, 0, outputFile);  // CliOutputFileName
  MalPutParam(block, 1, command);     // FWCliString
  return MAL_do_action(controller, action, block.params, block.newTags, 1);
}

uint32_t MAL_ResetFactoryDefaults(uint32_t controller) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, "ResetFactoryDefaults", &action, MAL_NODE_ACTION);
      st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  MalPutParam(block, 0, nullptr);  // ProfileId: the active profile
  int32_t code = kMalStatusUnread;
  char text[MAL_STATUS_TEXT_SIZE];
  const uint32_t st = MAL_do_action_with_status(controller, action, block.params, block.newTags, &code, text);
  if (st == RM_STATUS_OK) return st;
  /* A failure that left no status code of its own is still a failure:
   * code 0 would read as a reset done. */
  return code == 0 || code == kMalStatusUnread ? st : static_cast<uint32_t>(code);
}

}  // extern "C"

static_assert(sizeof(MAL_PM_FUNCTION) == 16 && offsetof(MAL_PM_FUNCTION, MACAddress) == 8);
static_assert(sizeof(MAL_PM_PORT) == 268 && offsetof(MAL_PM_PORT, Functions) == 8 &&
              offsetof(MAL_PM_PORT, MaxRoCEPFCount) == 264);
static_assert(sizeof(MAL_PM_PORT_CONFIG) == 4300 && offsetof(MAL_PM_PORT_CONFIG, Ports) == 12);
static_assert(sizeof(MAL_PM_PROFILE) == 332 && offsetof(MAL_PM_PROFILE, ProfileDescription) == 12 &&
              offsetof(MAL_PM_PROFILE, Protocols) == 76);
static_assert(sizeof(MAL_PROFILE_INFO) == 19244 && offsetof(MAL_PROFILE_INFO, Active) == 20 &&
              offsetof(MAL_PROFILE_INFO, Configured) == 4320 && offsetof(MAL_PROFILE_INFO, Profiles) == 8620);
