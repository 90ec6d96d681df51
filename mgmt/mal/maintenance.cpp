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

/* The tokens of the model's last status text into `values`: 0, or the read's status. */
uint32_t LastStatusTokens(uint32_t* values, size_t most) {
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE] = {};
  if (const uint32_t st = MAL_get_last_status(&code, text); st != RM_STATUS_OK) return st;
  MalHexTokens(text, sizeof text, values, most);
  return RM_STATUS_OK;
}

/* One block of the PCI dump into `bytes` (64). */
uint32_t PciBlock(uint32_t pci, uint32_t action, int block, uint8_t* bytes) {
  MalActionBlock b;
  std::snprintf(b.params[0], MAL_VALUE_SIZE, "%d", kPciBlockBytes * block);
  std::snprintf(b.params[1], MAL_VALUE_SIZE, "%d", kPciBlockBytes);
  if (const uint32_t st = MAL_do_action(pci, action, b.params, b.newTags, 0); st != RM_STATUS_OK) return st;
  uint32_t values[kPciBlockBytes];
  for (int j = 0; j < kPciBlockBytes; ++j) values[j] = bytes[j];
  if (const uint32_t st = LastStatusTokens(values, kPciBlockBytes); st != RM_STATUS_OK) return st;
  for (int j = 0; j < kPciBlockBytes; ++j) bytes[j] = static_cast<uint8_t>(values[j] & 0xFF);
  return RM_STATUS_OK;
}

}  // namespace

uint32_t MalRunAction(uint32_t context, const char* name, MalActionBlock& block) {
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(context, name, &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  return MAL_do_action(context, action, block.params, block.newTags, 0);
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
  MalActionBlock block;
  Put(block, 0, page);  // WireAddress
  if (const uint32_t st = MalRunAction(port, "DumpTransceiverData", block); st != RM_STATUS_OK) return st;
  return LastStatusTokens(words, MAL_TRANSCEIVER_PAGE_WORDS);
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
