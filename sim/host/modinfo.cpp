/* Stand-in for the host's modinfo: "modinfo vg2net" prints the NIC
 * module's fields, its "supported:" line among them; any other module, or
 * vg2net when no support is set, is not found. */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_settings.h"
#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  const char* support = std::getenv(sim::host::kNicSupportVar);
  if (argc != 2 || std::strcmp(argv[1], "vg2net") != 0 || support == nullptr) {
    std::fprintf(stderr, "modinfo: ERROR: Module %s not found.\n", argc > 1 ? argv[argc - 1] : "");
    return 1;
  }
  std::printf("filename:       /lib/modules/vg2net.ko\nlicense:        GPL\nsupported:      %s\n", support);
  return 0;
}
