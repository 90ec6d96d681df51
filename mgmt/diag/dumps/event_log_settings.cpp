#include "diag/dumps/event_log_settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kPortMaskMost = 0xF;
constexpr uint32_t kFunctionMaskMost2 = 0xF;
constexpr uint32_t kFunctionMaskMost3 = 0xFF;
constexpr size_t kModePieceMost = 31;
constexpr uint32_t kModuleTags = 1024;

bool InMask(uint32_t value, uint32_t most) { return value == RM_VG_EVENTLOG_NOT_SET || value <= most; }

uint32_t FunctionMaskMost(uint32_t format) {
  return format == kEventLogFormat3 ? kFunctionMaskMost3 : kFunctionMaskMost2;
}

bool KnownModeName(const char (&mode)[RM_VG_EVENTLOG_MODE_NAME]) {
  for (const char* name : kEventLogModeNames)
    if (std::strncmp(mode, name, sizeof mode) == 0) return true;
  return false;
}

void UpperCase(char* text, size_t bytes) {
  for (size_t i = 0; i < bytes && text[i] != '\0'; ++i)
    text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

/* A text field copied into a wider or equal one, always terminated. */
template <size_t To, size_t From>
void CopyText(char (&to)[To], const char (&from)[From]) {
  const size_t n = strnlen(from, std::min(From, To - 1));
  std::memcpy(to, from, n);
  to[n] = '\0';
}

/* True when feature 424 is plainly off for the port. */
bool EventLogOff(HBA_NAME port) {
  uint32_t answer = 1;
  return _IntGetHBAFeature(port, FEATURE_TAG_MW_EXTFATDUMP, &answer) == RM_STATUS_OK && answer == 0;
}

uint32_t FormatOf(HBA_NAME port) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, FEATURE_TAG_IS_PELLIX, &answer) == RM_STATUS_OK && answer == 1 ? kEventLogFormat3
                                                                                                : kEventLogFormat2;
}

uint32_t ControllerOf(HBA_NAME port, uint32_t* controller) {
  uint32_t portTag = 0;
  return CvnGetCNAPortDiscoConfigTags(port, controller, &portTag);
}

/* The module tags and the model's record of the controller. */
struct ModelModules {
  uint32_t count = kModuleTags;
  uint32_t tags[kModuleTags] = {};
  MAL_EXTFAT_DATA data{};
};
uint32_t ReadModules(uint32_t controllerTag, ModelModules& m) {
  if (const uint32_t st = MAL_EnumerateExtFatModules(controllerTag, &m.count, m.tags); st != RM_STATUS_OK) return st;
  return MAL_GetExtFatData(controllerTag, &m.data);
}
/* Modules both the listing and the record hold. */
uint32_t ModulesHeld(const ModelModules& m) {
  return std::min({m.count, m.data.NumSupportedModules, static_cast<uint32_t>(MAL_EXTFAT_MODULES)});
}

}  // namespace

uint32_t EventLogModeBits(const char* supportedModes) {
  if (supportedModes == nullptr) return 0;
  uint32_t bits = 0;
  const std::string text(supportedModes);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find_first_of(" ,", at), text.size());
    std::string piece = text.substr(at, std::min(end - at, kModePieceMost));
    UpperCase(piece.data(), piece.size());
    if (piece == "UART") bits |= RM_VG_EVENTLOG_MODE_UART;
    if (piece == "RAM") bits |= RM_VG_EVENTLOG_MODE_RAM;
    at = end + 1;
  }
  return bits;
}

uint32_t Dmp_MapToMal_TraceLevel(uint32_t* out, uint32_t level) {
  if (out == nullptr) return RM_STATUS_ERROR;
  if (level == RM_VG_EVENTLOG_NOT_SET) {
    *out = RM_VG_EVENTLOG_NOT_SET;
    return RM_STATUS_OK;
  }
  for (const TraceLevelRow& row : kTraceLevels)
    if (row.library == level) {
      *out = row.firmware;
      return RM_STATUS_OK;
    }
  return RM_STATUS_ERROR;
}

uint32_t Dmp_MapFromMal_TraceLevel(uint32_t* out, uint32_t level) {
  if (out == nullptr) return RM_STATUS_ERROR;
  for (const TraceLevelRow& row : kTraceLevels)
    if (row.firmware == level) {
      *out = row.library;
      return RM_STATUS_OK;
    }
  return RM_STATUS_ERROR;
}

uint32_t ValidateConfigDataModule(uint32_t, RM_VG_EVENTLOG_CONFIG_MODULE* module, uint8_t* valid, uint32_t format) {
  if (module == nullptr || valid == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *valid = 1;
  auto invalid = [valid] {
    *valid = 0;
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  };
  if (module->ModuleName[0] == '\0') return invalid();
  for (uint32_t i = 0; i < RM_VG_EVENTLOG_MODES; ++i) {
    RM_VG_EVENTLOG_MODE& m = module->Modes[i];
    UpperCase(m.Mode, sizeof m.Mode);
    if (!KnownModeName(m.Mode)) return i == 0 ? invalid() : RM_STATUS_OK;
    if (!InMask(m.PCIFunctionMask, FunctionMaskMost(format)) || !InMask(m.PortMask, kPortMaskMost)) return invalid();
  }
  return RM_STATUS_OK;
}

uint32_t Dmp_CopyFromMal_ConfigDataModule(uint32_t format, RM_VG_EVENTLOG_CONFIG_MODULE* out,
                                          const MAL_EXTFAT_MODULE* in) {
  if (out == nullptr || in == nullptr) return RM_STATUS_ERROR;
  *out = {};
  CopyText(out->ModuleName, in->ModuleString);
  for (uint32_t i = 0; i < RM_VG_EVENTLOG_MODES; ++i) {
    const MAL_EXTFAT_MODE& from = in->Modes[i];
    RM_VG_EVENTLOG_MODE& to = out->Modes[i];
    to.PortMask = from.PortMask;
    to.PCIFunctionMask = from.PCIFunctionMask & FunctionMaskMost(format);
    if (Dmp_MapFromMal_TraceLevel(&to.TraceLevel, from.TraceLevel) != RM_STATUS_OK) return RM_STATUS_ERROR;
    std::memcpy(to.Mode, from.Mode, sizeof to.Mode);
  }
  return RM_STATUS_OK;
}

uint32_t Dmp_CopyToMal_ConfigDataModule(MAL_EXTFAT_MODULE* out, const RM_VG_EVENTLOG_CONFIG_MODULE* in) {
  if (out == nullptr || in == nullptr) return RM_STATUS_ERROR;
  *out = {};
  CopyText(out->ModuleString, in->ModuleName);
  uint32_t copied = 0;
  for (; copied < RM_VG_EVENTLOG_MODES && in->Modes[copied].Mode[0] != '\0'; ++copied) {
    const RM_VG_EVENTLOG_MODE& from = in->Modes[copied];
    MAL_EXTFAT_MODE& to = out->Modes[copied];
    std::memcpy(to.Mode, from.Mode, sizeof to.Mode);
    to.PCIFunctionMask = from.PCIFunctionMask;
    to.PortMask = from.PortMask;
    if (Dmp_MapToMal_TraceLevel(&to.TraceLevel, from.TraceLevel) != RM_STATUS_OK) return RM_STATUS_ERROR;
  }
  if (copied == 0) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (copied < RM_VG_EVENTLOG_MODES) {
    MAL_EXTFAT_MODE& end = out->Modes[copied];
    end.PortMask = end.PCIFunctionMask = end.TraceLevel = MAL_EXTFAT_UNCHANGED;
  }
  return RM_STATUS_OK;
}

uint32_t GetVgEventLogConfigDataAll(uint32_t controllerTag, RM_VG_EVENTLOG_CONFIG_ALL* config, uint32_t format) {
  if (config == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto m = std::make_unique<ModelModules>();
  if (const uint32_t st = ReadModules(controllerTag, *m); st != RM_STATUS_OK) return st;
  const MAL_EXTFAT_DATA& d = m->data;
  config->MaxLogEntries = d.MaxLogEntries;
  config->LogEntrySize = d.LogEntrySize;
  config->NumSupportedModes = d.NumSupportedModes;
  config->NumModules = std::min<uint32_t>(d.NumSupportedModules, RM_VG_EVENTLOG_MODULES);
  char modes[sizeof d.SupportedModes + 1] = {};
  std::memcpy(modes, d.SupportedModes, sizeof d.SupportedModes);
  config->SupportedModeBits = EventLogModeBits(modes);
  std::memcpy(config->LoggingType, d.LoggingType, sizeof config->LoggingType);
  const uint32_t held = ModulesHeld(*m);
  for (uint32_t i = 0; i < held; ++i)
    if (const uint32_t st = Dmp_CopyFromMal_ConfigDataModule(format, &config->Modules[i], &d.Modules[i]);
        st != RM_STATUS_OK)
      return st;
  return RM_STATUS_OK;
}

uint32_t SetVgEventLogConfigDataModule(uint32_t controllerTag, RM_VG_EVENTLOG_CONFIG_MODULE* module, uint32_t format) {
  if (module == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint8_t valid = 0;
  if (ValidateConfigDataModule(controllerTag, module, &valid, format) != RM_STATUS_OK || valid == 0)
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  auto m = std::make_unique<ModelModules>();
  if (const uint32_t st = ReadModules(controllerTag, *m); st != RM_STATUS_OK) return st;
  const uint32_t held = ModulesHeld(*m);
  uint32_t found = 0;
  while (found < held &&
         std::strncmp(m->data.Modules[found].ModuleString, module->ModuleName, sizeof module->ModuleName) != 0)
    ++found;
  if (found == held) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  MAL_EXTFAT_MODULE record{};
  if (const uint32_t st = Dmp_CopyToMal_ConfigDataModule(&record, module); st != RM_STATUS_OK) return st;
  return MAL_SetExtFatModule(m->tags[found], &record);
}

uint32_t SetVgEventLogTraceLevel(uint32_t controllerTag, uint32_t level, uint32_t uart, uint32_t ram, uint32_t flag3,
                                 uint32_t flag4) {
  if (uart == 0 && ram == 0 && flag3 == 0 && flag4 == 0) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (level == kTraceLevelOff) return MAL_DisableLoggingOnAllModules(controllerTag, uart, ram, flag3, flag4);
  uint32_t firmware = 0;
  if (Dmp_MapToMal_TraceLevel(&firmware, level) != RM_STATUS_OK) return RM_STATUS_ERROR;
  return MAL_EnableLoggingOnAllModules(controllerTag, firmware, uart, ram, flag3, flag4);
}

uint32_t SetVgDefaultLoggingConfig(uint32_t controllerTag) { return MAL_SetDefaultLoggingConfig(controllerTag); }

uint32_t Dump_Get_VG_EventLogConfigDataAll(HBA_NAME port, void* config) {
  if (config == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (EventLogOff(port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t format = FormatOf(port);
  uint32_t controller = 0;
  if (const uint32_t st = ControllerOf(port, &controller); st != RM_STATUS_OK) return st;
  return GetVgEventLogConfigDataAll(controller, static_cast<RM_VG_EVENTLOG_CONFIG_ALL*>(config), format);
}

uint32_t Dump_Set_VG_EventLogConfigDataModule(HBA_NAME port, const char* module) {
  if (module == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (EventLogOff(port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t format = FormatOf(port);
  uint32_t controller = 0;
  if (const uint32_t st = ControllerOf(port, &controller); st != RM_STATUS_OK) return st;
  /* The caller's record may be constant: its mode names are upper-cased
   * in a copy, and the copy is checked and written. */
  RM_VG_EVENTLOG_CONFIG_MODULE copy;
  std::memcpy(&copy, module, sizeof copy);
  return SetVgEventLogConfigDataModule(controller, &copy, format);
}

uint32_t Dump_Set_VG_EventLogTraceLevel(HBA_NAME port, uint32_t level, uint32_t uart, uint32_t ram, uint32_t flag3,
                                        uint32_t flag4) {
  if (EventLogOff(port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t controller = 0;
  if (const uint32_t st = ControllerOf(port, &controller); st != RM_STATUS_OK) return st;
  return SetVgEventLogTraceLevel(controller, level, uart, ram, flag3, flag4);
}

uint32_t Dump_Set_VG_DefaultLoggingConfig(HBA_NAME port) {
  if (EventLogOff(port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t controller = 0;
  if (const uint32_t st = ControllerOf(port, &controller); st != RM_STATUS_OK) return st;
  return SetVgDefaultLoggingConfig(controller);
}
