/*
 * The PCI domain of a Fibre Channel port, found by looking for its port
 * name under the driver's PCI devices in sysfs.
 */
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/board_kind.h"
#include "base/paths.h"

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

constexpr size_t kPortNameRead = 50;
constexpr size_t kPortNameKept = 19;
constexpr size_t kPortNameCompared = 18;

std::string Format(const char* format, const char* a, const char* b = "", const char* c = "", const char* d = "") {
  char path[1024];
  std::snprintf(path, sizeof path, format, a, b, c, d);
  return path;
}

/* The start of the port_name text of host `host` under device `device`,
 * or an empty text when no port_name file of it can be read. */
std::string ReadPortName(const char* driver, const char* device, const char* host) {
  const std::string candidates[] = {
      Format(paths::kFcHostPortName, driver, device, host, host),
      Format(paths::kFcHostColonPortName, driver, device, host, host),
      Format(paths::kClassFcHostPortName, host),
      Format(paths::kClassScsiHostPortName, host),
  };
  for (const std::string& path : candidates) {
    FILE* in = std::fopen(path.c_str(), "re");
    if (in == nullptr) continue;
    char text[kPortNameRead + 1] = {};
    const size_t n = std::fread(text, 1, kPortNameRead, in);
    std::fclose(in);
    return std::string(text, std::min(n, kPortNameKept));
  }
  return {};
}

/* True when device `device` of the driver has a host with the port name. */
bool DeviceHasPort(const char* driver, const char* device, const std::string& wanted) {
  Dir dir(opendir(Format("%s/%s", driver, device).c_str()));
  if (!dir) return false;
  while (const dirent* host = readdir(dir.get())) {
    if (std::strncmp(host->d_name, "host", 4) != 0) continue;
    const std::string name = ReadPortName(driver, device, host->d_name);
    if (!name.empty() && name.compare(0, kPortNameCompared, wanted, 0, kPortNameCompared) == 0) return true;
  }
  return false;
}

}  // namespace

int GetDomainNumUsingLibSysFS() { return -1; }

int GetDomainNumUsingSysDir(const uint8_t* wwpn) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0x%02x%02x%02x%02x%02x%02x%02x%02x", wwpn[0], wwpn[1], wwpn[2], wwpn[3],
                wwpn[4], wwpn[5], wwpn[6], wwpn[7]);
  Dir driver(opendir(paths::kFcDriverSysDir));
  if (!driver) return -1;
  while (const dirent* device = readdir(driver.get())) {
    if (!DeviceHasPort(paths::kFcDriverSysDir, device->d_name, wanted)) continue;
    // The domain is the part of the PCI address before its first colon.
    const std::string address = device->d_name;
    return static_cast<int>(std::strtoul(address.substr(0, address.find(':')).c_str(), nullptr, 16));
  }
  return -1;
}

int GetDomainNumber(const uint8_t* wwpn) {
  const int domain = GetDomainNumUsingLibSysFS();
  if (static_cast<unsigned>(domain) < 255) return domain;
  return GetDomainNumUsingSysDir(wwpn);
}
