/* Library information and pass-through services: versions, the install
 * directory, services handed on to other parts, and the stubs of the
 * exported interface. */
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "base/paths.h"
#include "fc/adapter/adapter_vpd.h"
#include "fc/inventory/board_map.h"
#include "fc/features/feature_predicates.h"
#include "fc/periphery/least_services.h"
#include "mavrik/secure_management.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/library_information.h"
#include "mavrik/local_adapter_info.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"

namespace {

/* The installer's version of kind 108: two numbers, a letter, a number. */
constexpr int kInstallerMajor = 11, kInstallerMinor = 2, kInstallerBuild = 156;
constexpr char kInstallerLetter = 'a';

/* Longest driver-interface version text handed out. */
constexpr size_t kVrkVersionChars = 31;

const char* VersionLabel(uint32_t kind) {
  switch (kind) {
    case RM_VERSION_MANAGEMENT_APP: return "Zandrel Version: ";
    case RM_VERSION_LIBRARY: return "MAVRIK Version:     ";
    case RM_VERSION_DISCOVERY: return "Discovery Version: ";
    case RM_VERSION_VRK_LIBRARY: return "VRKlib Version:    ";
    case RM_VERSION_VORI_SERVICE: return "VORI Serv Version: ";
    case RM_VERSION_VORI_LIBRARY: return "VORI Lib Version:  ";
    case RM_VERSION_AGENT: return "Quorlix Version:   ";
    case RM_VERSION_INSTALLER: return "Helmsby Version: ";
    default: return "BAD VERSION TYPE   ";
  }
}

std::string LibraryVersion() {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild);
  return text;
}

std::string VrkVersion() {
  char text[64] = {};
  VRK_GetLibVer(text);
  return std::string(text, strnlen(text, kVrkVersionChars));
}

/* The text of a kind that has one; status 2 or 11 for the others. */
uint32_t VersionText(uint32_t kind, std::string* text) {
  switch (kind) {
    case RM_VERSION_MANAGEMENT_APP:
    case RM_VERSION_LIBRARY:
    case RM_VERSION_DISCOVERY: *text = LibraryVersion(); return RM_STATUS_OK;
    case RM_VERSION_VRK_LIBRARY: *text = VrkVersion(); return RM_STATUS_OK;
    case RM_VERSION_VORI_SERVICE: {
      const char* vori = Feature_GetVoriVersion();
      *text = vori != nullptr ? std::string(vori, strnlen(vori, sizeof VoriServiceVersion)) : std::string();
      return RM_STATUS_OK;
    }
    case RM_VERSION_INSTALLER: {
      char v[48];
      std::snprintf(v, sizeof v, "%d.%d%c%d", kInstallerMajor, kInstallerMinor, kInstallerLetter, kInstallerBuild);
      *text = v;
      return RM_STATUS_OK;
    }
    case RM_VERSION_VORI_LIBRARY:
    case RM_VERSION_AGENT: return RM_STATUS_ERROR_NOT_SUPPORTED;
    default: return RM_STATUS_ERROR_BAD_VERSION_TYPE;
  }
}

}  // namespace

extern "C" {

void RM_Revision(uint32_t* major, uint32_t* minor, uint8_t* revision, uint32_t* build) {
  if (major != nullptr) *major = kVersionMajor;
  if (minor != nullptr) *minor = kVersionMinor;
  if (revision != nullptr) *revision = static_cast<uint8_t>(kVersionRelease);
  if (build != nullptr) *build = kVersionBuild;
}

uint32_t RM_GetVersion(uint32_t kind, char* text, uint32_t* length) {
  if (text == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string version;
  const uint32_t room = *length;
  uint32_t status = VersionText(kind, &version);
  if (status == RM_STATUS_OK) {
    if (room > version.size())
      std::memcpy(text, version.c_str(), version.size() + 1);
    else
      status = RM_STATUS_ERROR_BUFFER_OVERFLOW;
    *length = static_cast<uint32_t>(version.size());
  }
  if ((Options.LOG_MODE & kLogVersionQuery) != 0) {
    if (status == RM_STATUS_OK)
      rm_fprintf(LogFp, "\nRM_GetVersion OK: [%" PRIu32 "] %s %s VerStrSize=%" PRIu32 " returnedSize=%zu", kind,
                 VersionLabel(kind), version.c_str(), room, version.size());
    else
      rm_fprintf(LogFp, "\nRM_GetVersion FAILED: error=%" PRIu32 " VersType=%" PRIu32, status, kind);
  }
  return status;
}

uint32_t RM_GetVrkLibVer(char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::string version = VrkVersion();
  std::memcpy(text, version.c_str(), version.size() + 1);
  return RM_STATUS_OK;
}

uint32_t RM_VoriVersion(char* text, uint32_t size) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string version;
  VersionText(RM_VERSION_VORI_SERVICE, &version);
  if (version.size() >= size) return RM_STATUS_ERROR_BUFFER_OVERFLOW;
  std::memcpy(text, version.c_str(), version.size() + 1);
  return RM_STATUS_OK;
}

uint32_t RM_GetAppInstallDirA(char* buffer, uint32_t size) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* The directory is written whole or not at all: never past `size`. */
  if (size < sizeof paths::kInstallDir) return RM_STATUS_ERROR_BUFFER_OVERFLOW;
  return GetAppInstallDirA(buffer);
}

uint32_t RM_GetAppInstallDirW(wchar_t* buffer, uint32_t) { return GetAppInstallDirW(buffer); }

const uint8_t* RM_GetNextVpdEntry(const uint8_t* position, char* keyword, uint32_t keywordSize, uint8_t* value,
                                  uint32_t valueSize) {
  return GetNextVpdEntry(position, keyword, keywordSize, value, valueSize);
}

uint32_t RM_ValidateWwn(const uint8_t* name) { return ValidateWwn(name); }

char* RM_IPtoStrA(const _RM_IP_INFO* address, char* text) { return CRM_IPtoStrA(address, text); }

uint16_t* RM_IPtoStrW(const _RM_IP_INFO* address, uint16_t* text) { return CRM_IPtoStrW(address, text); }

int RM_RunningInVM(void) { return CRM_RunningInVM() != 0 ? 1 : 0; }

uint32_t RM_AuthenticateUser(const char* user, const char* password, uint32_t* group) {
  return SM_AuthenticateUser(user, password, group);
}

uint32_t RM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count) { return CRM_ListDeadNicPorts(ports, count); }

uint32_t RM_GetVoriPropValFromPath(const char* path, char* value, uint32_t* length, uint32_t* modelStatus) {
  return CRM_GetVoriPropValFromPath(path, value, length, modelStatus);
}

uint32_t RM_SetVoriPropValFromPath(const char* path, const char* value, uint32_t length, uint32_t* modelStatus) {
  return CRM_SetVoriPropValFromPath(path, value, length, modelStatus);
}

uint32_t RM_DoVoriActionFromPath(const char* path, uint32_t count, char** arguments, uint32_t* modelStatus) {
  return CRM_DoVoriActionFromPath(path, count, arguments, modelStatus);
}

uint32_t RM_GetSecureMgmtConfig(uint32_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *enabled = getSecureEnabled() != 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t RM_VoriReport(uint32_t option, FILE* stream) {
  const uint32_t nodes = CRM_DumpVoriReport(option, stream);
  std::printf("\nTotal nodes: %d\n", static_cast<int>(nodes));
  return RM_STATUS_OK;
}

uint32_t RM_UpdateTargetMode(HBA_NAME port) {
  uint32_t local = 0;
  RM_IsLocalHBA(port, &local);
  if (local == 0) return RM_STATUS_ERROR_LOCAL_ADAPTERS_ONLY;
  return CRM_UpdateTargetMode();
}

uint32_t RM_CloseAdapter(void) { return RM_STATUS_OK; }
uint32_t RM_GenerateSANReport(uint32_t, uint8_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
void RM_NewThread(void) {}
void RM_ThreadExit(void) {}

}  // extern "C"
