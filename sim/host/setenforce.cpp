/* Stand-in for the host's setenforce: accepts 0 or 1 (the run log shows
 * which). */
#include <cstdio>
#include <cstring>

#include "host_view_file.h"

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  if (argc != 2 || (std::strcmp(argv[1], "0") != 0 && std::strcmp(argv[1], "1") != 0)) {
    std::fprintf(stderr, "usage:  setenforce [ Enforcing | Permissive | 1 | 0 ]\n");
    return 1;
  }
  return 0;
}
