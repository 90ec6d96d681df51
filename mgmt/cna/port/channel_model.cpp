/*
 * Wraps the model access layer for converged ports: tag look-ups, feature answers, lists of
 * children and property texts by name. The list functions share Listed, which supplies the buffer
 * and trims it, while a property is reached in two steps, its name resolved to a tag and the tag
 * then read or written. Statuses from below are passed on, except that Feature turns a failure
 * into 0 and RejectSlowPorts passes over a port it cannot read.
 */
#include "cna/port/channel_model.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cna/port/channel_texts.h"
#include "mal/model_access.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace channel_model {
namespace {

/* Runs an enumerator into a list of 1,024 and cuts it to its count. */
template <class F>
uint32_t Listed(TagList* tags, F enumerate) {
  // The buffer must have its full size before the call, because the enumerator writes straight
  // into it. `count` goes in as the room available and comes back as the number listed.
  tags->assign(MAL_TAG_LIST_SIZE, 0);
  uint32_t count = MAL_TAG_LIST_SIZE;
  const uint32_t status = enumerate(&count, tags->data());
  // A count of 3 leaves three tags. A failure, or a count above the room, leaves an empty list, so
  // a successful status does not promise any entries.
  tags->resize(status == RM_STATUS_OK && count <= MAL_TAG_LIST_SIZE ? count : 0);
  return status;
}

}  // namespace

uint32_t LookUp(HBA_NAME port, Tags* tags) { return CvnGetCNAPortDiscoConfigTags(port, &tags->controller, &tags->port); }

uint32_t Feature(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK ? answer : 0;
}

uint32_t PortGroups(uint32_t controller, TagList* groups) {
  return Listed(groups, [&](uint32_t* count, uint32_t* tags) { return MAL_EnumerateHbas(controller, 0, count, tags); });
}

uint32_t ProfilePorts(uint32_t controller, const char* profile, TagList* ports) {
  return Listed(ports,
                [&](uint32_t* count, uint32_t* tags) { return MAL_EnumeratePMPorts(controller, profile, count, tags); });
}

uint32_t PortFunctions(uint32_t profilePort, TagList* functions) {
  return Listed(functions,
                [&](uint32_t* count, uint32_t* tags) { return MAL_EnumeratePMPortFunctions(profilePort, count, tags); });
}

uint32_t Channels(uint32_t port, TagList* channels) {
  return Listed(channels, [&](uint32_t* count, uint32_t* tags) { return MAL_EnumerateChannels(port, count, tags); });
}

uint32_t ReadText(uint32_t group, const char* name, char* text, uint32_t size) {
  uint32_t property = 0;
  uint32_t status = MAL_get_node_tag(group, name, &property, MAL_NODE_PROPERTY);
  if (status != RM_STATUS_OK) return status;
  char value[MAL_VALUE_SIZE] = {};
  status = MAL_get_property_val(group, property, value, sizeof value);
  // On failure `text` is not touched, so callers set it to a usable value beforehand.
  if (status == RM_STATUS_OK) std::snprintf(text, size, "%s", value);
  return status;
}

uint32_t Child(uint32_t parent, const char* name, uint32_t* group) {
  return MAL_get_node_tag(parent, name, group, MAL_NODE_GROUP);
}

uint32_t WriteText(uint32_t group, const char* name, const char* text, int32_t* code) {
  uint32_t property = 0;
  const uint32_t status = MAL_get_node_tag(group, name, &property, MAL_NODE_PROPERTY);
  if (status != RM_STATUS_OK) return status;
  return MalSetPropertyWithStatus(group, property, text, static_cast<uint32_t>(std::strlen(text)), code);
}

uint32_t RejectSlowPorts(const TagList& groups) {
  for (const uint32_t group : groups) {
    MAL_PHY_PORT_SPEED_SETTINGS speeds{};
    if (MAL_GetPhyPortSpeedSettings(group, &speeds) != RM_STATUS_OK) continue;
    // The first slow port decides; the groups after it are not read.
    if (channel_texts::SlowPort(speeds.configured_speed)) return RM_STATUS_ERROR_MULTICHANNEL_SLOW_PORT;
  }
  return RM_STATUS_OK;
}

}  // namespace channel_model
