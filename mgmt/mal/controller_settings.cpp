/*
 * Controller-level settings changed by action: the ports' loopback, the
 * adapter personality and the link configuration of the next start.
 */
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "mal/loopback_types.h"
#include "mal/model_access.h"
#include "mal/personality_texts.h"
#include "mal/record_steps.h"
#include "mavrik/controller_settings.h"
#include "vori/vori_backend_status.h"
#include "vori/vori_status.h"

namespace {

/* The loopback types callers name, as the action's "LoopbackType" texts. */
struct LoopbackType {
  int32_t type;
  const char* text;
};
constexpr LoopbackType kLoopbackTypes[] = {
    {MAL_LOOPBACK_MAC, "MacLoopBack"},
    {MAL_LOOPBACK_PHY, "PhyLoopBack"},
    {MAL_LOOPBACK_ONE_PORT, "OnePortLoopBack"},
};

/* Why a personality could not be read, by the backend's last status. */
constexpr MalStatusRow kPersonalityReadFailures[] = {
    {VORI_STATUS_GET_AVAIL_PERSONALITIES_FAILED, RM_STATUS_ERROR_GET_PERSONALITIES},
    {VORI_STATUS_GET_CONF_PERSONALITY_FAILED, RM_STATUS_ERROR_GET_CONFIGURED_PERSONALITY},
};

/* The refusals of a personality change: the model's parameter check and
 * the adapter's own. */
constexpr MalStatusRow kPersonalityRefusals[] = {
    {VORI_STATUS_INVALID_VALUE, RM_STATUS_ERROR_INVALID_PERSONALITY},
    {VORI_STATUS_PERSONALITY_NOT_SUPPORTED, RM_STATUS_ERROR_INVALID_PERSONALITY},
};

void PutNumber(MalActionBlock& block, int slot, int32_t value) {
  std::snprintf(block.params[slot], MAL_VALUE_SIZE, "%d", static_cast<int>(value));
}

/* The backend's text for personalities it cannot tell: one piece, not two. */
constexpr std::string_view kNotAvailable = "N/A";

}  // namespace

const char* MalLoopbackText(int32_t type) {
  for (const LoopbackType& t : kLoopbackTypes)
    if (t.type == type) return t.text;
  return nullptr;
}

void MalSplitPersonalities(std::string_view text, MAL_PERSONALITY_INFO& info) {
  uint32_t count = 0;
  if (text.size() == kNotAvailable.size() && strncasecmp(text.data(), kNotAvailable.data(), text.size()) == 0) {
    std::snprintf(info.available_personalities[count++], MAL_PERSONALITY_TEXT_SIZE, "%s", kNotAvailable.data());
    text = {};
  }
  while (!text.empty() && count < MAL_PERSONALITY_MAX) {
    const size_t end = std::min(text.find('/'), text.size());
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (piece.empty()) continue;
    char* out = info.available_personalities[count++];
    const size_t n = std::min(piece.size(), static_cast<size_t>(MAL_PERSONALITY_TEXT_SIZE - 1));
    std::memcpy(out, piece.data(), n);
    out[n] = '\0';
  }
  info.count = count;
}

extern "C" {

uint32_t MAL_EnterLoopbackMode(uint32_t controller, int32_t source, int32_t destination, int32_t type) {
  uint32_t diagnostics = 0;
  if (const uint32_t st = MalFindGroup(controller, {"Diagnostics"}, &diagnostics); st != RM_STATUS_OK) return st;
  const char* text = MalLoopbackText(type);
  if (text == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  MalActionBlock block;
  PutNumber(block, 0, source);       // SourcePortNumber
  PutNumber(block, 1, destination);  // DestinationPortNumber
  std::snprintf(block.params[2], MAL_VALUE_SIZE, "%s", text);  // LoopbackType
  return MalRunAction(diagnostics, "EnterLoopBackMode", block);
}

uint32_t MAL_ExitLoopbackMode(uint32_t controller, int32_t source, int32_t destination) {
  uint32_t diagnostics = 0;
  if (const uint32_t st = MalFindGroup(controller, {"Diagnostics"}, &diagnostics); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  PutNumber(block, 0, source);
  PutNumber(block, 1, destination);
  return MalRunAction(diagnostics, "ExitLoopBackMode", block);
}

uint32_t MAL_GetAdapterPersonalityInfo(uint32_t controller, MAL_PERSONALITY_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(controller, {"Personality"}, &group); st != RM_STATUS_OK) return st;
  char current[MAL_PERSONALITY_TEXT_SIZE] = {};
  char configured[MAL_PERSONALITY_TEXT_SIZE] = {};
  char available[MAL_VALUE_SIZE] = {};
  /* One text at a time, the reason of a failure read with it in one hold
   * of the model's mutex: the model keeps only the last call's status, and
   * another thread's call could replace it in between. */
  MAL_PROP_ENTRY texts[] = {{"CurrentPersonality", current, sizeof current},
                            {"ConfiguredPersonality", configured, sizeof configured},
                            {"AvailablePersonalities", available, sizeof available}};
  for (MAL_PROP_ENTRY& e : texts)
    if (int32_t code = 0; MalGetStringPropertiesWithStatus(group, 1, &e, &code) != RM_STATUS_OK)
      return MalMapStatus(kPersonalityReadFailures, code, RM_STATUS_ERROR_MAL_OR_VORI);
  std::memcpy(info->current_personality, current, sizeof current);
  std::memcpy(info->configured_personality, configured, sizeof configured);
  MalSplitPersonalities(available, *info);
  return RM_STATUS_OK;
}

uint32_t MAL_ChangeAdapterPersonality(uint32_t controller, const char* personality) {
  if (personality == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0, action = 0;
  if (const uint32_t st = MalFindGroup(controller, {"Personality"}, &group); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_get_node_tag(group, "SetPersonality", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%s", personality);  // NewPersonality
  /* The action's own status comes back with it, in one hold of the
   * model's mutex: another thread's call cannot replace it in between. */
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE] = {};
  if (MAL_do_action_with_status(group, action, block.params, block.newTags, &code, text) == RM_STATUS_OK)
    return RM_STATUS_OK;
  /* A failed change is a failure whatever the last status says: one the
   * backend refused without a status of its own (code 0) is not done. */
  return MalMapStatus(kPersonalityRefusals, code, RM_STATUS_ERROR_MAL_OR_VORI);
}

uint32_t MAL_GetPortLinkReconfigInfo(uint32_t controller, MAL_LINK_RECONFIG_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(controller, {"LinkReconfiguration"}, &group); st != RM_STATUS_OK) return st;
  uint32_t instances[MAL_TAG_LIST_SIZE] = {};
  uint32_t found = 0;
  if (const uint32_t st = MAL_get_valid_instances(group, "LinkConfig", instances, &found); st != RM_STATUS_OK)
    return st;
  const uint32_t count = std::min<uint32_t>(found, MAL_LINK_CONFIG_MAX);
  const uint32_t ids = MalReads()
                           .Then(MAL_GetIntProperties, group,
                                 {MalWord("ActiveLinkConfigID", &info->active_id),
                                  MalWord("ConfiguredLinkConfigID", &info->configured_id)})
                           .status();
  if (ids != RM_STATUS_OK) return ids;
  uint32_t tags[MAL_LINK_CONFIG_MAX] = {};
  for (uint32_t i = 0; i < count; ++i)
    if (const uint32_t st = MalInstanceTag(group, "LinkConfig", instances[i], &tags[i]); st != RM_STATUS_OK) return st;
  info->count = 0;
  for (uint32_t i = 0; i < count; ++i) {
    MAL_LINK_CONFIG_ENTRY& e = info->entries[i];
    if (const uint32_t st = MalReads().Then(MAL_GetIntProperties, tags[i], {MalWord("linkConfigID", &e.id)}).status();
        st != RM_STATUS_OK)
      return st;
    if (e.id != 0) ++info->count;
    const uint32_t st =
        MalReads()
            .Then(MAL_GetStringProperties, tags[i], {{"LinkConfigDescription", e.description, sizeof e.description}})
            .status();
    if (st != RM_STATUS_OK) return st;
  }
  return RM_STATUS_OK;
}

uint32_t MAL_SetPortLinkReConfigInfo(uint32_t controller, int32_t id, uint8_t factoryDefaults) {
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(controller, {"LinkReconfiguration"}, &group); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  PutNumber(block, 0, id);  // LinkConfigID; the factory-defaults action takes none and ignores it
  return MalRunAction(group, factoryDefaults != 0 ? "SetLinkConfigFactoryDefaults" : "SetLinkConfigID", block);
}

}  // extern "C"

static_assert(sizeof(MAL_PERSONALITY_INFO) == 1004 && offsetof(MAL_PERSONALITY_INFO, count) == 40 &&
              offsetof(MAL_PERSONALITY_INFO, available_personalities) == 44);
static_assert(sizeof(MAL_LINK_CONFIG_ENTRY) == 36 && offsetof(MAL_LINK_CONFIG_ENTRY, description) == 4);
static_assert(sizeof(MAL_LINK_RECONFIG_INFO) == 1164 && offsetof(MAL_LINK_RECONFIG_INFO, count) == 8 &&
              offsetof(MAL_LINK_RECONFIG_INFO, entries) == 12);
