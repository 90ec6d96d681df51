/* Stand-in for the host's ifconfig: "ifconfig IFNAME" shows a simulated
 * interface with its flags (UP unless the setting lists it as down);
 * "ifconfig IFNAME up|down" succeeds for a known interface. */
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "host_settings.h"
#include "host_view_file.h"

namespace {

bool Known(const std::string& ifname) {
  for (const sim::host::HostFunction& f : sim::host::ReadHostView())
    if (f.ifname == ifname) return true;
  return false;
}

bool Down(const std::string& ifname) {
  std::istringstream down(sim::host::Setting(sim::host::kDownInterfacesVar, ""));
  for (std::string d; down >> d;)
    if (d == ifname) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "up") != 0 && std::strcmp(argv[2], "down") != 0)) {
    std::fprintf(stderr, "ifconfig: only IFNAME [up|down] is simulated\n");
    return 1;
  }
  if (!Known(argv[1])) {
    std::fprintf(stderr, "%s: error fetching interface information: Device not found\n", argv[1]);
    return 1;
  }
  if (argc == 3) return 0;
  std::printf("%s: flags=%s  mtu 1500\n", argv[1],
              Down(argv[1]) ? "4098<BROADCAST,MULTICAST>" : "4163<UP,BROADCAST,RUNNING,MULTICAST>");
  return 0;
}
