/*
 * Maintenance actions of controllers and functions (event log and FAT data
 * clears, configuration erase, firmware upgrade), the PCI configuration and
 * transceiver dumps, whose values come back as the model's last status
 * text, and the model's own debug level.
 */
#include <cstdio>
#include <cstring>

#include "mal/model_access.h"
#include "mal/value_texts.h"

namespace {

constexpr int kPciBlocks = 4;
constexpr int kPciBlockBytes = 64;
constexpr int32_t kStatusUnread = -1;
constexpr uint32_t kRebootRequired = 55;  // the backend's "firmware updated, reboot to take effect"

void Put(MalActionBlock& block, int slot, const char* text) {
  std::snprintf(block.params[slot], MAL_VALUE_SIZE, "%s", text);
}

/* Runs an action and takes the tokens of the status text it left into
 * `values`: the action and the status read are one call under the model's
 * mutex, so another thread's call cannot replace the text in between (a
 * dump would answer another function's bytes). 0, or the action's status
 * (64 busy, 114 otherwise), or 114 when its status could not be read. */
uint32_t ActionTokens(uint32_t context, uint32_t action, MalActionBlock& block, uint32_t* values, size_t most) {
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE] = {};
  const uint32_t st = MAL_do_action_with_status(context, action, block.params, block.newTags, &code, text);
  if (st != RM_STATUS_OK)
    return st == RM_STATUS_ERROR_ADAPTER_BUSY ? st : uint32_t{RM_STATUS_ERROR_MAL_OR_VORI};
  if (code == kStatusUnread) return RM_STATUS_ERROR_MAL_OR_VORI;
  MalHexTokens(text, sizeof text, values, most);
  return RM_STATUS_OK;
}

/* One block of the PCI dump into `bytes` (64). */
uint32_t PciBlock(uint32_t pci, uint32_t action, int block, uint8_t* bytes) {
  MalActionBlock b;
  std::snprintf(b.params[0], MAL_VALUE_SIZE, "%d", kPciBlockBytes * block);
  std::snprintf(b.params[1], MAL_VALUE_SIZE, "%d", kPciBlockBytes);
  uint32_t values[kPciBlockBytes];
  for (int j = 0; j < kPciBlockBytes; ++j) values[j] = bytes[j];
  if (const uint32_t st = ActionTokens(pci, action, b, values, kPciBlockBytes); st != RM_STATUS_OK) return st;
  for (int j = 0; j < kPciBlockBytes; ++j) bytes[j] = static_cast<uint8_t>(values[j] & 0xFF);
  return RM_STATUS_OK;
}

}  // namespace

uint32_t MalRunAction(uint32_t context, const char* name, MalActionBlock& block) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(context, name, &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  return MAL_do_action(context, action, block.params, block.newTags, 0);
}

uint32_t MalDoActionWithStatus(uint32_t context, uint32_t action, MalActionBlock& block, uint32_t raw, int32_t* code,
                               char* text) {
  int32_t found = kStatusUnread;
  char reason[MAL_STATUS_TEXT_SIZE] = {};
  const uint32_t st = MAL_do_action_with_status(context, action, block.params, block.newTags, &found, reason);
  if (code != nullptr) *code = found;
  if (text != nullptr) std::memcpy(text, reason, sizeof reason);
  // The model's own status stands only when asked for raw, as MAL_do_action gives it.
  if (st == RM_STATUS_OK || raw != 0 || st == RM_STATUS_ERROR_ADAPTER_BUSY) return st;
  return RM_STATUS_ERROR_MAL_OR_VORI;
}

uint32_t MalRunActionWithStatus(uint32_t context, const char* name, MalActionBlock& block, int32_t* code, char* text) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(context, name, &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  return MalDoActionWithStatus(context, action, block, 0, code, text);
}

extern "C" {

uint32_t MAL_ClearEventLog(uint32_t controller) {
  uint32_t log = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, "EventLog", &log, MAL_NODE_GROUP); st != RM_STATUS_OK)
    return st;
  MalActionBlock refresh;
  if (const uint32_t st = MalRunAction(log, "RefreshEventLog", refresh); st != RM_STATUS_OK) return st;
  MalActionBlock clear;
  return MalRunAction(log, "ClearEventLog", clear);
}

uint32_t MAL_ClearFatData(uint32_t controller) {
  uint32_t fat = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, "FATData", &fat, MAL_NODE_GROUP); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  return MalRunAction(fat, "ClearFATData", block);
}

uint32_t MAL_EraseConfiguration(uint32_t iscsiFunction) {
  MalActionBlock block;
  block.params[0][0] = static_cast<char>(MAL_PARAM_ABSENT);  // LogicalHBAInstanceNumber: all of them
  return MalRunAction(iscsiFunction, "EraseConfiguration", block);
}

uint32_t MAL_UpgradeFlash(uint32_t controller, const char* path) {
  if (path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, "UpgradeFlashROM", &action, MAL_NODE_ACTION);
      st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  Put(block, 0, path);  // UFIFileName
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE];
  const uint32_t st = MAL_do_action_with_status(controller, action, block.params, block.newTags, &code, text);
  if (st == RM_STATUS_OK) return code == kStatusUnread ? kRebootRequired : static_cast<uint32_t>(code);
  /* A failure that left no status code of its own is still a failure:
   * code 0 would read as an upgrade done. */
  return code == 0 ? st : static_cast<uint32_t>(code);
}

uint32_t MAL_Dump_PciConfigRegion(uint32_t function, const char* actionName, uint8_t* buffer) {
  if (actionName == nullptr || buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t pci = 0, action = 0;
  if (const uint32_t st = MAL_get_node_tag(function, "PCI", &pci, MAL_NODE_GROUP); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_get_node_tag(pci, actionName, &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  for (int k = 0; k < kPciBlocks; ++k)
    if (const uint32_t st = PciBlock(pci, action, k, buffer + kPciBlockBytes * k); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

uint32_t MAL_Dump_Transceiver(uint32_t port, const char* page, uint32_t* words) {
  if (page == nullptr || words == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(port, "DumpTransceiverData", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  Put(block, 0, page);  // WireAddress
  return ActionTokens(port, action, block, words, MAL_TRANSCEIVER_PAGE_WORDS);
}

uint32_t MAL_SetVoriDebugLevel(int32_t level) {
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(0, "VORIDebugLevel", &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK)
    return st;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(level));
  return MAL_set_property_val(0, tag, text, static_cast<uint32_t>(n));
}

}  // extern "C"
