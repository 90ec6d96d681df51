/* Stand-in for the host's uname: "uname -r" prints the kernel release. */
#include <cstdio>
#include <cstring>

#include "host_settings.h"
#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  if (argc != 2 || std::strcmp(argv[1], "-r") != 0) {
    std::fprintf(stderr, "uname: only -r is simulated\n");
    return 1;
  }
  std::printf("%s\n", sim::host::Setting(sim::host::kKernelReleaseVar, "5.14.0-sim").c_str());
  return 0;
}
