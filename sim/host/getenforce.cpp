/* Stand-in for the host's getenforce: prints the SELinux mode of the
 * setting. */
#include <cstdio>

#include "host_settings.h"
#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  std::printf("%s\n", sim::host::Setting(sim::host::kSelinuxVar, "Disabled").c_str());
  return 0;
}
