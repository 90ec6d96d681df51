/* Stand-in for the host's lsmod: a header line, then one line per loaded
 * module. */
#include <cstdio>
#include <sstream>
#include <string>

#include "host_settings.h"
#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  std::printf("Module                  Size  Used by\n");
  std::istringstream modules(sim::host::Setting(sim::host::kLoadedModulesVar, "cvnnet cvniscsi"));
  for (std::string m; modules >> m;) std::printf("%-24s%6d  0\n", m.c_str(), 65536);
  return 0;
}
