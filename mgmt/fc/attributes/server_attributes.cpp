/* The host attribute list. */
#include <sys/utsname.h>

#include <cstdio>

#include "base/config_repository.h"
#include "fc/attributes/attribute_list_writer.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/os_version.h"
#include "fc/attributes/port_statistics.h"
#include "mavrik/status.h"

namespace {

enum : uint16_t {
  kHostName = 257, kRepositoryDir = 258, kRepositoryDir2 = 259, kLibraryVersion = 260, kOsType = 262,
  kOsVersion = 264, kAttribute265 = 265, kLocalPortCount = 266,
};
constexpr const char* kDefaultHostName = "DEFAULT HostName";
/* The library's version, as "%d.%d.%d.%d". */
constexpr int kVersion[] = {11, 2, 134, 0};
/* Record 265: one byte, value 2, not padded. */
constexpr uint8_t kAttribute265Value = 2;
constexpr uint32_t kOsVersionBytes = kOsVersionTextMax + 1;

}  // namespace

uint32_t buildServerAttributes(const HBA_NAME*, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                               uint16_t limit) {
  if (firstRecord == nullptr || count == nullptr || used == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::AttributeListWriter list(firstRecord, count, used, limit);
  utsname u{};
  const char* host = uname(&u) == 0 ? u.nodename : kDefaultHostName;
  char repository[kPathBufferSize] = {};
  getRepository(repository);
  char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d.%d", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
  char os[kOsVersionBytes] = {};
  const uint32_t osType = CRM_GetOsVersionStr(os, sizeof os);
  const bool fits = list.Text(kHostName, host) && list.Text(kRepositoryDir, repository) &&
                    list.Text(kRepositoryDir2, repository) && list.Text(kLibraryVersion, version) &&
                    list.Int32(kOsType, osType) && list.Text(kOsVersion, os) &&
                    list.Binary(kAttribute265, &kAttribute265Value, sizeof kAttribute265Value) &&
                    list.Int32(kLocalPortCount, GetLocalCorvanePortCount());
  return fits ? RM_STATUS_OK : RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}
