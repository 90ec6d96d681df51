/* Stand-in for the host's ethtool: "ethtool -i IFNAME" prints the driver
 * information of a simulated NIC function, its PCI address as bus-info;
 * "ethtool -h" the usage (with the flash option unless the setting takes
 * it away); "ethtool -f IFNAME FILE" flashes FILE of /lib/firmware. */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_settings.h"
#include "host_view_file.h"

namespace {

bool KnownInterface(const char* ifname) {
  for (const sim::host::HostFunction& f : sim::host::ReadHostView())
    if (f.ifname == ifname) return true;
  return false;
}

int Usage() {
  std::printf("ethtool version 5.16\nUsage:\n        ethtool DEVNAME\tDisplay standard information about device\n"
              "        ethtool -i|--driver DEVNAME\tShow driver information\n");
  if (std::getenv(sim::host::kNoEthtoolFlashVar) == nullptr)
    std::printf("        ethtool -f|--flash DEVNAME FILENAME [ REGION-NUMBER-TO-FLASH ]\tFlash firmware image\n");
  return 0;
}

int Flash(const char* ifname, const char* file) {
  if (!KnownInterface(ifname)) {
    std::fprintf(stderr, "Cannot get control socket: No such device\n");
    return 255;
  }
  if (const char* error = std::getenv(sim::host::kEthtoolFlashErrorVar)) {
    std::fprintf(stderr, "%s\n", error);
    return 255;
  }
  const std::string path = std::string("/lib/firmware/") + file;
  if (::access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "Flashing failed: No such file or directory\n");
    return 255;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) return Usage();
  if (argc == 4 && std::strcmp(argv[1], "-f") == 0) return Flash(argv[2], argv[3]);
  if (argc != 3 || std::strcmp(argv[1], "-i") != 0) {
    std::fprintf(stderr, "ethtool: only -i IFNAME, -h and -f IFNAME FILE are simulated\n");
    return 1;
  }
  for (const sim::host::HostFunction& f : sim::host::ReadHostView()) {
    if (f.ifname != argv[2]) continue;
    std::printf("driver: cvnnet\nversion: 11.2.156.0\nfirmware-version: 11.2.156.0\n"
                "expansion-rom-version: \nbus-info: %s\nsupports-statistics: yes\n",
                f.pci_name.c_str());
    return 0;
  }
  std::fprintf(stderr, "Cannot get driver information: No such device\n");
  return 71;
}
