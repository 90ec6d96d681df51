/*
 * The enumerators of group instances: one walk, with the intermediate
 * groups, the refresh and the group name of each enumerator from a table,
 * turning the model's instance numbers into group tags.
 */
#include <cstdio>
#include <vector>

#include "mal/model_access.h"

namespace {

/* Most characters of an instance name, NUL not counted. */
constexpr size_t kInstanceNameSize = 35;

/* What an enumerator lists: the group `group` in the child groups `via`
 * (none, one or two, in order) of its parent; `refresh` has the model
 * re-read the last of them first. */
struct Listing {
  const char* via[2];
  bool refresh;
  const char* group;
};

constexpr Listing kVortigens = {{}, false, "Vortigen"};
constexpr Listing kHbas[] = {
    {{}, false, "PortDiscoveryAndConfiguration"},
    {{}, false, "NICPhysicalHBA"},
    {{}, false, "iSCSIPhysicalHBA"},
    {{}, false, "LogicalHBA"},
};
constexpr Listing kTargets = {{}, false, "Target"};
constexpr Listing kTargetSubGroups[] = {
    {{}, false, "TargetPortal"},
    {{}, false, "Session"},
    {{}, false, "LUN"},
};
constexpr Listing kSendTargetPortals = {{"Discovery"}, false, "SendTargetPortal"};
constexpr Listing kExtFatModules = {{"ExtFATData"}, false, "ExtFATModule"};
constexpr Listing kChannels = {{"ChannelManagement"}, true, "Channel"};
constexpr Listing kProfiles = {{"ProfileManagement"}, false, "Profile"};
constexpr Listing kProtocols = {{}, false, "Protocol"};
constexpr Listing kPMPortFunctions = {{}, false, "Function"};

/* Capacity first (29), then the kind selector (21). */
uint32_t Check(const uint32_t* count, const uint32_t* tags, bool kindKnown) {
  if (count == nullptr || tags == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*count < MAL_TAG_LIST_SIZE) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  return kindKnown ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

/* The one walk of every enumerator; `listing` is null for an unknown kind. */
uint32_t Enumerate(uint32_t parent, const Listing* listing, uint32_t* count, uint32_t* tags) {
  if (const uint32_t st = Check(count, tags, listing != nullptr); st != RM_STATUS_OK) return st;
  for (const char* via : listing->via) {
    if (via == nullptr) break;
    if (const uint32_t st = MAL_get_node_tag(parent, via, &parent, MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  }
  if (listing->refresh)
    if (const uint32_t st = MAL_refresh_group(parent); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_get_valid_instances(parent, listing->group, tags, count); st != RM_STATUS_OK) return st;
  for (uint32_t i = 0; i < *count; ++i)
    if (const uint32_t st = MalInstanceTag(parent, listing->group, tags[i], &tags[i]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

template <size_t N>
const Listing* Kind(const Listing (&kinds)[N], uint32_t kind) {
  return kind < N ? &kinds[kind] : nullptr;
}

}  // namespace

uint32_t MalInstanceTag(uint32_t parent, const char* group, uint32_t instance, uint32_t* tag) {
  char name[kInstanceNameSize];
  std::snprintf(name, sizeof name, "%s%u", group, instance);
  return MAL_get_node_tag(parent, name, tag, MAL_NODE_GROUP);
}

extern "C" {

uint32_t MAL_EnumerateVortigens(uint32_t* count, uint32_t* tags) { return Enumerate(0, &kVortigens, count, tags); }

uint32_t MAL_EnumerateHbas(uint32_t controller, uint32_t kind, uint32_t* count, uint32_t* tags) {
  return Enumerate(controller, Kind(kHbas, kind), count, tags);
}

uint32_t MAL_EnumerateTargets(uint32_t logicalHba, uint32_t* count, uint32_t* tags) {
  return Enumerate(logicalHba, &kTargets, count, tags);
}

uint32_t MAL_EnumerateTargetSubGroup(uint32_t target, uint32_t kind, uint32_t* count, uint32_t* tags) {
  return Enumerate(target, Kind(kTargetSubGroups, kind), count, tags);
}

uint32_t MAL_EnumerateSendTargetPortals(uint32_t logicalHba, uint32_t* count, uint32_t* tags) {
  return Enumerate(logicalHba, &kSendTargetPortals, count, tags);
}

uint32_t MAL_EnumerateExtFatModules(uint32_t controller, uint32_t* count, uint32_t* tags) {
  return Enumerate(controller, &kExtFatModules, count, tags);
}

uint32_t MAL_EnumerateChannels(uint32_t port, uint32_t* count, uint32_t* tags) {
  return Enumerate(port, &kChannels, count, tags);
}

uint32_t MAL_EnumerateProfiles(uint32_t controller, uint32_t* count, uint32_t* tags) {
  return Enumerate(controller, &kProfiles, count, tags);
}

uint32_t MAL_EnumerateProtocols(uint32_t profile, uint32_t* count, uint32_t* tags) {
  return Enumerate(profile, &kProtocols, count, tags);
}

uint32_t MAL_EnumeratePMPorts(uint32_t controller, const char* profileGroup, uint32_t* count, uint32_t* tags) {
  if (profileGroup == nullptr) {
    const uint32_t st = Check(count, tags, true);
    return st != RM_STATUS_OK ? st : static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT);
  }
  const Listing ports = {{"ProfileManagement", profileGroup}, false, "Port"};
  return Enumerate(controller, &ports, count, tags);
}

uint32_t MAL_EnumeratePMPortFunctions(uint32_t profilePort, uint32_t* count, uint32_t* tags) {
  return Enumerate(profilePort, &kPMPortFunctions, count, tags);
}

uint32_t MAL_TagToInstance(uint32_t parent, const char* group, uint32_t groupTag, uint32_t* instance) {
  if (group == nullptr || instance == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE);
  uint32_t count = 0;
  if (const uint32_t st = MAL_get_valid_instances(parent, group, instances.data(), &count); st != RM_STATUS_OK)
    return st;
  for (uint32_t i = 0; i < count && i < MAL_TAG_LIST_SIZE; ++i) {
    uint32_t tag = 0;
    if (const uint32_t st = MalInstanceTag(parent, group, instances[i], &tag); st != RM_STATUS_OK) return st;
    if (tag == groupTag) {
      *instance = instances[i];
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

}  // extern "C"
