/* Reading the host view and logging a stand-in's run. */
#include "host_view_file.h"

#include <fstream>
#include <sstream>

#include "cna_sim.h"

namespace sim::host {

std::vector<HostFunction> ReadHostView() {
  std::vector<HostFunction> out;
  std::ifstream in(sim::cna::HostViewPath());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    HostFunction f;
    std::string ifname, hex;
    if (!(fields >> f.pci_name >> ifname >> hex) || hex.size() != 2 * f.config.size()) continue;
    if (ifname != "-") f.ifname = ifname;
    for (std::size_t i = 0; i < f.config.size(); ++i)
      f.config[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    out.push_back(std::move(f));
  }
  return out;
}

void LogRun(int argc, char** argv) {
  std::ofstream log(sim::cna::StateDir() + "/host-tools.log", std::ios::app);
  for (int i = 0; i < argc; ++i) log << (i == 0 ? "" : " ") << argv[i];
  log << '\n';
}

}  // namespace sim::host
