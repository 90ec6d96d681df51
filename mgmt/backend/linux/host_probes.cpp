/* Host-side probes exported for front ends: firmware file names, the NIC
 * driver in use, the iSCSI functions' PCI addresses, a NIC function's PCI
 * address, the kernel's distribution code and the log directory's modes.
 * Tool output is read through a pipe: nothing is kept in /tmp. */
#include "backend/linux/host_probes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "port/shared_files.h"
#include "backend/linux/backend_linux.h"
#include "backend/linux/file_permissions.h"
#include "backend/drivers/host_tool.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr std::size_t kDevNameSize = 16;
constexpr const char* kLogDir = "/var/opt/corvane/vori/logs/";
constexpr const char* kLogFile = "/tmp/vori2d.log";
constexpr mode_t kLogDirMode = 0644;

constexpr vori_os_distributions kDistributions[] = {
    {"2.6.16.60-0.54.5", 5},  {"2.6.32.12-0.7.1.xs5", 9}, {"2.6.27.42-0.1", 9},   {"2.6.16.60-0.21", 7},
    {"2.6.32.12-0.7", 4},     {"2.6.16.60-0.81.1", 8},    {"2.6.16.60-0.85.1", 8}, {"2.6.18-164", 1},
    {"2.6.18-194", 2},        {"2.6.18-235", 6},          {"2.6.18-238", 6},       {"2.6.18-348", 12},
    {"2.6.32-71", 3},         {"2.6.32-125", 3},          {"2.6.32-131.0.5", 3},   {"2.6.32-131.0.15", 3},
    {"2.6.9-100", 11},        {"2.6.18-262", 10},         {"2.6.18-266", 10},      {"3.0.76-0", 13},
    {"2.6.18-371", 14},       {"3.0.13-0.27", 15},        {"2.6.39-400.206.0", 16}, {"3.8.13-58", 21},
    {"3.8.13-91", 22},        {"3.10.0+0", 18},           {"3.10.0", 17},          {"2.6.32-358", 19},
    {"4.4.0+1", 23},          {"3.12.28", 20}};
static_assert(std::size(kDistributions) == 30);

constexpr const char* kIscsiVendors[] = {"19a2", "10df"};
constexpr const char* kIscsiDevices[] = {"212", "702", "703", "222", "712", "722"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

std::span<const vori_os_distributions> vori_os_distribution_table() { return kDistributions; }

int get_flash_name(const char* filename, char* flash_name) {
  if (filename == nullptr || flash_name == nullptr) return 1;
  const std::string name(filename, strnlen(filename, kNameSize));
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return 1;
  const std::string last = name.substr(slash + 1);
  /* An empty last part, "." or ".." names a directory, not a file. */
  if (last.empty() || last == "." || last == "..") return 1;
  std::snprintf(flash_name, kNameSize, "%s", last.c_str());
  return 0;
}

void VORI_get_nic_driver_type() {
  std::string modules;
  vori_run_host_tool({"lsmod"}, &modules);
  if (modules.find("brnic") != std::string::npos) return;
  std::string info;
  vori_run_host_tool({"modinfo", "vg2net"}, &info);
  bool external = false;
  for (const std::string& line : Lines(info))
    external |= line.find("supported:") != std::string::npos && line.find("external") != std::string::npos;
  if (external) VORI_NIC_LEGACY_DRIVER_LOADED = 1;
  else VORI_NIC_INBOX_DRIVER_LOADED = 1;
}

int VORI_get_all_iscsi_devices() {
  int stored = 0;
  for (const char* vendor : kIscsiVendors) {
    for (const char* device : kIscsiDevices) {
      const std::string id = std::string(vendor) + ":" + device;
      pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s: cmd = lspci -D -d %s\n", __func__, id.c_str());
      std::string out;
      if (vori_run_host_tool({"lspci", "-D", "-d", id}, &out) != 0) continue;
      for (const std::string& line : Lines(out)) {
        const std::string address = line.substr(0, line.find(' '));
        if (address.empty()) continue;
        if (stored == VORI_MAX_FUNCTIONS) return stored;
        std::snprintf(vori_glob.iscsi.pci_dev_name[stored++], kDevNameSize, "%s", address.c_str());
      }
    }
  }
  return stored;
}

int VORI_backend_client_nic_bdf(std::int32_t vg_port_number, char* bus_number, char* fun_number,
                                std::uint32_t* domain_number) {
  if (vg_port_number < 1 || vg_port_number > VORI_MAX_FUNCTIONS || bus_number == nullptr || fun_number == nullptr ||
      domain_number == nullptr)
    return 0;
  const char* ifname = vori_glob.nic.ifnames[vg_port_number - 1];
  std::string out;
  if (ifname[0] == '\0' || vori_run_host_tool({"ethtool", "-i", ifname}, &out) != 0) return 0;
  for (const std::string& address : Lines(vori_ethtool_bus_info(out))) {
    std::string rest = address;
    if (std::count(address.begin(), address.end(), ':') == 2) {
      const std::size_t colon = rest.find(':');
      *domain_number = static_cast<std::uint32_t>(std::strtoul(rest.substr(0, colon).c_str(), nullptr, 16));
      rest = rest.substr(colon + 1);
    }
    const std::size_t colon = rest.find(':');
    const std::size_t dot = rest.find('.');
    std::snprintf(bus_number, kNameSize, "0x%lx", std::strtoul(rest.substr(0, colon).c_str(), nullptr, 16));
    const std::string function = dot == std::string::npos ? "" : rest.substr(dot + 1);
    std::snprintf(fun_number, kNameSize, "0x%lx", std::strtoul(function.c_str(), nullptr, 16));
  }
  return 0;
}

int find_os_distribution() {
  std::string out;
  if (vori_run_host_tool({"uname", "-r"}, &out) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: kernel release not found\n", __func__);
    return -1;
  }
  const std::vector<std::string> lines = Lines(out);
  const std::string release = lines.empty() ? "" : lines.back();
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s: str = %s\n", __func__, release.c_str());
  for (const vori_os_distributions& row : kDistributions)
    if (release.find(row.kernel_name) != std::string::npos) return row.kernel_dist;
  return -1;
}

int VORI_config_log_dir_permissions() {
  if (::access(kLogDir, R_OK) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(kLogDir, ec);
    if (ec) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: cannot create %s\n", __func__, kLogDir);
  }
  if (port::SetModeNoFollow(kLogDir, kLogDirMode) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: cannot set the mode of %s: %s\n", __func__, kLogDir,
           std::strerror(errno));
  VORI_change_permissions_file(kLogFile);
  return 0;
}
