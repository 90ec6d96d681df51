/*
 * The controller's extended firmware trace: its configuration read into
 * one record, one module's modes changed, logging switched for all modules
 * or set back to the firmware's defaults; and the two retrievals written
 * to files by the backend, the ARM log snapshot and the core dump.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "mal/model_access.h"
#include "mal/settings.h"
#include "mavrik/model_settings.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kExtFatData = "ExtFATData";
constexpr const char* kModeGroup = "ExtFATMode";
constexpr uint32_t kModeGroups = 2;  // the model's mode groups of a module
constexpr uint32_t kPortMaskBits = 0xF;
constexpr uint32_t kFunctionMaskBits = 0xFF;

const char* YesNo(uint32_t flag) { return flag != 0 ? "Yes" : "No"; }

/* A fixed-width text field as a view, NUL or not. */
template <size_t N>
std::string_view Text(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

/* Mode entry `j` of a module from its mode group. */
uint32_t ReadMode(uint32_t module, uint32_t j, MAL_EXTFAT_MODE& m) {
  uint32_t group = 0;
  if (const uint32_t st = MalInstanceTag(module, kModeGroup, j, &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY name[] = {{"Mode", m.Mode, sizeof m.Mode}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, group, name); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY level[] = {{"TraceLevel", &m.TraceLevel, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, group, level); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY masks[] = {{"PortMask", &m.PortMask, 4}, {"PCIFunctionMask", &m.PCIFunctionMask, 4}};
  const uint32_t st = MalRead(MAL_GetHexProperties, group, masks);
  m.PortMask &= kPortMaskBits;
  m.PCIFunctionMask &= kFunctionMaskBits;
  return st;
}

/* One module's name and its first `modes` mode entries (never past the record's four). */
uint32_t ReadModule(uint32_t module, uint32_t modes, MAL_EXTFAT_MODULE& m) {
  MAL_PROP_ENTRY name[] = {{"ModuleString", m.ModuleString, sizeof m.ModuleString}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, module, name); st != RM_STATUS_OK) return st;
  for (uint32_t j = 0; j < modes && j < MAL_EXTFAT_MODES; ++j)
    if (const uint32_t st = ReadMode(module, j, m.Modes[j]); st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

/* The mode group of `module` whose Mode reads `mode` exactly: 0 with its
 * tag, 21 when neither group has it, or the failing step's status. */
uint32_t FindMode(uint32_t module, std::string_view mode, uint32_t* group) {
  for (uint32_t j = 0; j < kModeGroups; ++j) {
    uint32_t tag = 0, property = 0;
    char value[MAL_VALUE_SIZE] = {};
    if (const uint32_t st = MalInstanceTag(module, kModeGroup, j, &tag); st != RM_STATUS_OK) return st;
    if (const uint32_t st = MAL_get_node_tag(tag, "Mode", &property, MAL_NODE_PROPERTY); st != RM_STATUS_OK)
      return st;
    if (const uint32_t st = MAL_get_property_val(tag, property, value, sizeof value); st != RM_STATUS_OK) return st;
    if (mode == value) {
      *group = tag;
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

/* Writes one value of a mode group unless it is the unchanged marker. */
uint32_t WriteUnlessUnchanged(uint32_t group, const char* name, const char* format, uint32_t value) {
  if (value == MAL_EXTFAT_UNCHANGED) return RM_STATUS_OK;
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return MalWriteProperty(group, name, text);
}

uint32_t WriteMode(uint32_t module, const MAL_EXTFAT_MODE& m) {
  uint32_t group = 0;
  if (const uint32_t st = FindMode(module, Text(m.Mode), &group); st != RM_STATUS_OK) return st;
  if (const uint32_t st = WriteUnlessUnchanged(group, "PCIFunctionMask", "0x%x", m.PCIFunctionMask); st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = WriteUnlessUnchanged(group, "PortMask", "0x%x", m.PortMask); st != RM_STATUS_OK) return st;
  return WriteUnlessUnchanged(group, "TraceLevel", "%d", m.TraceLevel);
}

}  // namespace

uint32_t MalModeCount(const char* text, size_t width) {
  const std::string_view modes(text, strnlen(text, width));
  if (modes.empty()) return 0;
  uint32_t count = 1;
  for (const char c : modes) count += c == ',' ? 1 : 0;
  return count;
}

extern "C" {

uint32_t MAL_GetExtFatData(uint32_t controller, MAL_EXTFAT_DATA* d) {
  if (d == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t ext = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, kExtFatData, &ext, MAL_NODE_GROUP); st != RM_STATUS_OK)
    return st;
  MAL_PROP_ENTRY numbers[] = {{"MaxLogEntries", &d->MaxLogEntries, 4},
                              {"LogEntrySize", &d->LogEntrySize, 4},
                              {"MaxLoggingFunctions", &d->MaxLoggingFunctions, 4},
                              {"MaxLoggingPorts", &d->MaxLoggingPorts, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, ext, numbers); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY texts[] = {{"LoggingType", d->LoggingType, sizeof d->LoggingType},
                            {"SupportedModes", d->SupportedModes, sizeof d->SupportedModes}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, ext, texts); st != RM_STATUS_OK) return st;
  std::vector<uint32_t> modules(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_EnumerateExtFatModules(controller, &count, modules.data()); st != RM_STATUS_OK)
    return st;
  d->NumSupportedModules = std::min<uint32_t>(count, MAL_EXTFAT_MODULES);
  d->NumSupportedModes = MalModeCount(d->SupportedModes, sizeof d->SupportedModes);
  for (uint32_t i = 0; i < d->NumSupportedModules; ++i)
    if (const uint32_t st = ReadModule(modules[i], d->NumSupportedModes, d->Modules[i]); st != RM_STATUS_OK)
      return st;
  return RM_STATUS_OK;
}

uint32_t MAL_SetExtFatModule(uint32_t module, const MAL_EXTFAT_MODULE* m) {
  if (m == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (uint32_t e = 0; e < kModeGroups; ++e) {
    if (m->Modes[e].Mode[0] == '\0') return RM_STATUS_OK;
    if (const uint32_t st = WriteMode(module, m->Modes[e]); st != RM_STATUS_OK) return st;
  }
  return RM_STATUS_OK;
}

uint32_t MAL_EnableLoggingOnAllModules(uint32_t controller, uint32_t traceLevel, uint32_t uart, uint32_t ram,
                                       uint32_t flag3, uint32_t flag4) {
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(traceLevel));  // TraceLevel
  MalPutParam(block, 1, YesNo(uart));                                                 // UARTMode
  MalPutParam(block, 2, YesNo(ram));                                                  // RAMMode
  MalPutParam(block, 3, YesNo(flag3));
  MalPutParam(block, 4, YesNo(flag4));
  return MalRunGroupAction(controller, kExtFatData, "EnableLoggingOnAllModules", block);
}

uint32_t MAL_DisableLoggingOnAllModules(uint32_t controller, uint32_t uart, uint32_t ram, uint32_t flag3,
                                        uint32_t flag4) {
  MalActionBlock block;
  MalPutParam(block, 0, YesNo(uart));  // UARTMode
  MalPutParam(block, 1, YesNo(ram));   // RAMMode
  MalPutParam(block, 2, YesNo(flag3));
  MalPutParam(block, 3, YesNo(flag4));
  return MalRunGroupAction(controller, kExtFatData, "DisableLoggingOnAllModules", block);
}

uint32_t MAL_SetDefaultLoggingConfig(uint32_t controller) {
  MalActionBlock block;
  return MalRunGroupAction(controller, kExtFatData, "SetDefaultLoggingConfiguration", block);
}

uint32_t MAL_RetrieveArmLog(uint32_t controller, const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t ext = 0;
  if (const uint32_t st = MAL_get_node_tag(controller, kExtFatData, &ext, MAL_NODE_GROUP); st != RM_STATUS_OK)
    return st;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(ext, "RetrieveARMLog", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  MalPutParam(block, 0, path);  // ARMLogFileName
  MalPutParam(block, 1, mode);  // SnapshotMode
  int32_t code = 0;
  if (MalDoActionWithStatus(ext, action, block, 0, &code) == RM_STATUS_OK) return RM_STATUS_OK;
  if (code == VORI_STATUS_NO_EXTFAT_DATA) return RM_STATUS_ERROR_NO_ENTITY;
  return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
}

uint32_t MAL_RetrieveCoreDump(uint32_t controller, const char* path, const char* kind) {
  if (path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t action = 0;
  if (MAL_get_node_tag(controller, "RetrieveDuocrestCoreDump", &action, MAL_NODE_ACTION) != RM_STATUS_OK)
    return RM_STATUS_ERROR_MAL_OR_VORI;
  MalActionBlock block;
  MalPutParam(block, 0, path);                                              // CoreDumpFileName
  MalPutParam(block, 1, kind == nullptr || kind[0] == '\0' ? nullptr : kind);  // CoreDumpString
  int32_t code = 0;
  const uint32_t st = MalDoActionWithStatus(controller, action, block, 1, &code);
  /* A failure that left no status code of its own is still a failure:
   * code 0 would read as a dump written. */
  return st != RM_STATUS_OK && code == 0 ? st : static_cast<uint32_t>(code);
}

}  // extern "C"

static_assert(sizeof(MAL_EXTFAT_MODE) == 20 && offsetof(MAL_EXTFAT_MODE, PortMask) == 8 &&
              offsetof(MAL_EXTFAT_MODE, TraceLevel) == 16);
static_assert(sizeof(MAL_EXTFAT_MODULE) == 116 && offsetof(MAL_EXTFAT_MODULE, Modes) == 36);
static_assert(sizeof(MAL_EXTFAT_DATA) == 7512 && offsetof(MAL_EXTFAT_DATA, LoggingType) == 8 &&
              offsetof(MAL_EXTFAT_DATA, MaxLoggingFunctions) == 40 && offsetof(MAL_EXTFAT_DATA, SupportedModes) == 48 &&
              offsetof(MAL_EXTFAT_DATA, NumSupportedModes) == 80 && offsetof(MAL_EXTFAT_DATA, Modules) == 88);
