#include "fc/scsi/lun_attributes.h"

#include <dirent.h>
#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc/scsi/scsi_commands.h"
#include "mavrik/host.h"
#include "mavrik/status.h"
#include "port/clock.h"

extern char** environ;

namespace {

constexpr uint32_t kTries = 2;
constexpr uint8_t kDeviceTypeMask = 0x1F;
constexpr uint8_t kDirectAccessDevice = 0;
constexpr uint32_t kInquiryRecordBytes = 255;  // the INQUIRY data and three zero bytes

/* The mapping read starts with room for this many entries and grows once. */
constexpr uint32_t kFirstMappingCapacity = 32;
/* One mapping entry as the HBA API lays it out (296 bytes on the 32-bit
 * host, 304 where its 64-bit LUN is aligned to 8). */
constexpr uint32_t kMappingEntryBytes = sizeof(HBA_FCPSCSIENTRY);
constexpr uint32_t kMappingSlack = 300;

/* Driver types whose ports have device names. */
constexpr uint32_t kNamedDriverTypes[] = {1, 2, 3, 5, 6, 8, 11, 12, 13, 14};

uint32_t BigEndian32(const uint8_t* b) {
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}
uint64_t BigEndian64(const uint8_t* b) { return uint64_t{BigEndian32(b)} << 32 | BigEndian32(b + 4); }

/* Runs the driver's LUN scan and waits for it; its outcome is not used.
 * The command line is fixed: it is started directly, without a shell. */
void RunLunScan() {
  std::string program = fc::kLunScanCommand, all = "all";
  char* argv[] = {program.data(), all.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, fc::kLunScanCommand, nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

/* One LUN's device name as the target mapping gave it. */
struct CachedName {
  HBA_NAME target;
  uint64_t lun;
  std::string name;
};

/* The target mapping of the last port asked about. */
struct CachedNames {
  HBA_NAME port{};
  std::time_t stamp = 0;
  std::vector<CachedName> entries;
};

std::mutex gCacheLock;
CachedNames gCache;  // guarded by gCacheLock

bool SameName(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) == 0; }

bool CacheAnswers(const HBA_NAME& local, std::time_t now) {
  return !gCache.entries.empty() && SameName(gCache.port, local) &&
         gCache.stamp >= now - fc::kDeviceNameCacheSeconds;
}

bool HasDeviceNames(uint32_t driverType) {
  return std::find(std::begin(kNamedDriverTypes), std::end(kNamedDriverTypes), driverType) !=
         std::end(kNamedDriverTypes);
}

/* The port's target mapping: room for 32 entries, then once for the count
 * the HBA API asked for (its own library answers, so libvrk's 1,024-entry
 * driver reply is no limit here); a count whose buffer cannot be had, or
 * whose size does not fit a size_t, gives RM_STATUS_ERROR_BUFFER_ALLOCATION. */
uint32_t ReadMapping(HBA_HANDLE handle, std::vector<uint8_t>& buffer, HBA_FCPTARGETMAPPING** mapping) {
  uint32_t capacity = kFirstMappingCapacity;
  HBA_STATUS status = HBA_STATUS_ERROR;
  for (uint32_t read = 0; read < kTries; ++read) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(std::size_t{capacity}, std::size_t{kMappingEntryBytes}, &bytes) ||
        __builtin_add_overflow(bytes, std::size_t{kMappingSlack}, &bytes))
      return RM_STATUS_ERROR_BUFFER_ALLOCATION;
    try {
      buffer.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
      return RM_STATUS_ERROR_BUFFER_ALLOCATION;
    } catch (const std::length_error&) {
      return RM_STATUS_ERROR_BUFFER_ALLOCATION;
    }
    *mapping = reinterpret_cast<HBA_FCPTARGETMAPPING*>(buffer.data());
    (*mapping)->NumberOfEntries = capacity;
    status = HBA_GetFcpTargetMapping(handle, *mapping);
    if (status != HBA_STATUS_ERROR_MORE_DATA) break;
    capacity = (*mapping)->NumberOfEntries;
  }
  return status == HBA_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR;
}

/* Refills the cache from the port's mapping; an empty mapping is not kept. */
uint32_t RefillCache(const HBA_NAME& local, std::time_t now) {
  gCache.entries.clear();
  gCache.stamp = 0;
  const HBA_HANDLE handle = findHbaByWwn(&local, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  uint32_t type = 0;
  uint32_t status = GetDriverType(local, handle, &type);
  if (status != RM_STATUS_OK || !HasDeviceNames(type)) {
    CloseLocalAdapter(handle);
    return status;
  }
  std::vector<uint8_t> buffer;
  HBA_FCPTARGETMAPPING* mapping = nullptr;
  status = ReadMapping(handle, buffer, &mapping);
  CloseLocalAdapter(handle);
  if (status != RM_STATUS_OK) return status;
  const uint32_t room = static_cast<uint32_t>((buffer.size() - offsetof(HBA_FCPTARGETMAPPING, entry)) /
                                              kMappingEntryBytes);
  const uint32_t count = std::min(mapping->NumberOfEntries, room);
  try {
    gCache.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const HBA_FCPSCSIENTRY& e = mapping->entry[i];
      CachedName entry{};
      std::memcpy(entry.target.wwn, e.FcpId.PortWWN.wwn, sizeof entry.target.wwn);
      entry.lun = e.FcpId.FcpLun;
      entry.name.assign(e.ScsiId.OSDeviceName, strnlen(e.ScsiId.OSDeviceName, sizeof e.ScsiId.OSDeviceName - 1));
      gCache.entries.push_back(std::move(entry));
    }
  } catch (const std::bad_alloc&) {
    gCache.entries.clear();
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  if (!gCache.entries.empty()) {
    gCache.port = local;
    gCache.stamp = now;
  }
  return RM_STATUS_OK;
}

uint32_t LookUp(const HBA_NAME& target, uint64_t lun, char* name) {
  for (const CachedName& e : gCache.entries) {
    if (!SameName(e.target, target) || e.lun != lun) continue;
    std::snprintf(name, fc::kOsDeviceNameBytes, "%s", e.name.c_str());
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
}

/* INQUIRY, with one LUN scan after a first failure. */
uint32_t AppendInquiry(const HBA_NAME& local, const HBA_NAME& target, uint64_t lun, uint8_t** at, uint32_t* count,
                       uint16_t* used, uint16_t limit, bool* directAccess) {
  std::array<uint8_t, 256> data{};
  std::array<uint8_t, fc::kMaxSenseBytes> sense{};
  for (uint32_t attempt = 0; attempt < kTries; ++attempt) {
    data.fill(0);
    sense.fill(0);
    if (GetScsiInquiry(local, target, lun, data.data(), kInquiryRecordBytes, sense.data(), fc::kMaxSenseBytes) ==
        RM_STATUS_OK) {
      *at = appendBinaryCharAttribute(count, *at, fc::kLunAttrInquiryData, data.data(), kInquiryRecordBytes, used,
                                      limit);
      if (*at == nullptr) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
      *directAccess = (data[0] & kDeviceTypeMask) == kDirectAccessDevice;
      return RM_STATUS_OK;
    }
    if (attempt == 0) RunLunScan();
  }
  return RM_STATUS_OK;
}

/* The capacity record, the block length and the last block address; what
 * does not fit past the record is left out. */
uint32_t AppendCapacity(const HBA_NAME& local, const HBA_NAME& target, uint64_t lun, uint8_t** at, uint32_t* count,
                        uint16_t* used, uint16_t limit) {
  std::array<uint8_t, fc::kCapacityBytes> data{};
  std::array<uint8_t, fc::kMaxSenseBytes> sense{};
  for (uint32_t attempt = 0; attempt < kTries; ++attempt) {
    data.fill(0);
    sense.fill(0);
    if (GetScsiReadCapacity(local, target, lun, data.data(), fc::kCapacityBytes, sense.data(), fc::kMaxSenseBytes) ==
        RM_STATUS_OK)
      break;
    if (attempt + 1 == kTries) return RM_STATUS_OK;
  }
  *at = appendBinaryCharAttribute(count, *at, fc::kLunAttrReadCapacityData, data.data(), fc::kCapacityBytes, used,
                                  limit);
  if (*at == nullptr) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  *at = appendInt32Attribute(count, *at, fc::kLunAttrBlockLength, BigEndian32(&data[4]), used, limit);
  if (*at == nullptr) return RM_STATUS_OK;
  const bool large = BigEndian32(&data[0]) == 0xFFFFFFFF;
  const uint64_t last = large ? BigEndian64(&data[8]) : BigEndian32(&data[0]);
  appendInt64Attribute(count, *at, fc::kLunAttrLastBlockAddress, last, used, limit);
  return RM_STATUS_OK;
}

}  // namespace

uint32_t buildLunAttributes(HBA_NAME local, HBA_NAME target, uint64_t lun, uint8_t* position, uint32_t* count,
                            uint16_t* used, uint16_t limit) {
  *count = 0;
  *used = 4;
  if (IsTargetModeUsingWWN(&local) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  uint8_t* at = position;
  bool directAccess = false;
  uint32_t status = AppendInquiry(local, target, lun, &at, count, used, limit, &directAccess);
  if (status != RM_STATUS_OK) return status;
  char name[fc::kOsDeviceNameBytes] = {};
  if (getOSDeviceName(local, target, lun, name) == RM_STATUS_OK && name[0] != '\0') {
    at = appendStringAttribute(count, at, fc::kLunAttrOsDeviceName, name, used, limit);
    if (at == nullptr) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  }
  if (!directAccess) return RM_STATUS_OK;
  return AppendCapacity(local, target, lun, &at, count, used, limit);
}

uint32_t getOSDeviceName(HBA_NAME local, HBA_NAME target, uint64_t lun, char* name) {
  const uint32_t status = getCachedOsDeviceName(local, target, lun, name, 0);
  if (status != RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND) return status;
  return getCachedOsDeviceName(local, target, lun, name, 1);
}

uint32_t getCachedOsDeviceName(HBA_NAME local, HBA_NAME target, uint64_t lun, char* name, uint8_t refresh) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  name[0] = '\0';
  const std::time_t now = port::Now();
  std::lock_guard<std::mutex> hold(gCacheLock);
  if (refresh != 0 || !CacheAnswers(local, now)) {
    const uint32_t status = RefillCache(local, now);
    if (status != RM_STATUS_OK) return status;
  }
  return LookUp(target, lun, name);
}

uint32_t getSysfsTargetOSDeviceName(uint32_t host, uint32_t channel, uint32_t target, char* name) {
  constexpr const char* kRemotePorts = "/sys/class/fc_remote_ports/";
  constexpr uint32_t kNotFound = RM_STATUS_ERROR;
  if (name == nullptr) return kNotFound;
  std::unique_ptr<DIR, int (*)(DIR*)> ports(opendir(kRemotePorts), closedir);
  if (!ports) return kNotFound;
  char wanted[25];
  std::snprintf(wanted, sizeof wanted, "target%u:%u:%u", host, channel, target);
  while (const dirent* port = readdir(ports.get())) {
    if (std::strncmp(port->d_name, "rport", 5) != 0) continue;
    char path[64];
    if (std::snprintf(path, sizeof path, "%s%s/device", kRemotePorts, port->d_name) >= static_cast<int>(sizeof path))
      continue;
    std::unique_ptr<DIR, int (*)(DIR*)> device(opendir(path), closedir);
    if (!device) continue;
    while (const dirent* entry = readdir(device.get())) {
      if (std::strcmp(entry->d_name, wanted) != 0) continue;
      std::snprintf(name, fc::kOsDeviceNameBytes, "%s", port->d_name);
      return RM_STATUS_OK;
    }
  }
  return kNotFound;
}

void Swap_GLL_RM_LunList(void* record, uint32_t count) {
  if (record == nullptr || gHostEndian == 1) return;
  auto* bytes = static_cast<uint8_t*>(record);
  std::reverse(bytes, bytes + 4);
  std::reverse(bytes + 4, bytes + 8);
  constexpr size_t kEntries = 8, kEntryBytes = 12, kEntryField = 8;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* field = bytes + kEntries + kEntryBytes * i + kEntryField;
    std::reverse(field, field + 2);
  }
}
