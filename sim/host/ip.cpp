/* Stand-in for the host's ip tool: it changes nothing. Each run appends
 * its arguments to the state directory's "ip-runs" file, one run a line,
 * the arguments separated by the unit separator (0x1f), so that a test
 * sees where one argument ends; it exits with the number in "ip-exit"
 * there (0 when there is no such file). */
#include <fstream>
#include <string>

#include "cna_sim.h"

int main(int argc, char** argv) {
  const std::string dir = sim::cna::StateDir();
  {
    std::ofstream runs(dir + "/ip-runs", std::ios::app);
    for (int i = 1; i < argc; ++i) runs << (i == 1 ? "" : "\x1f") << argv[i];
    runs << '\n';
  }
  int status = 0;
  std::ifstream exit_file(dir + "/ip-exit");
  if (exit_file >> status) return status;
  return 0;
}
