/* Stand-in for the host's ethtool: "ethtool -i IFNAME" prints the driver
 * information of a simulated NIC function, its PCI address as bus-info. */
#include <cstdio>
#include <cstring>

#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  if (argc != 3 || std::strcmp(argv[1], "-i") != 0) {
    std::fprintf(stderr, "ethtool: only -i IFNAME is simulated\n");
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
