/* Stand-in of the Fibre Channel driver's LUN-scan command: records each
 * call (its arguments, one line) in /tmp/lun_scan.calls of the sandbox, so
 * that a test can see how often the library asked for a scan. */
#include <fstream>

int main(int argc, char** argv) {
  std::ofstream calls("/tmp/lun_scan.calls", std::ios::app);
  for (int i = 1; i < argc; ++i) calls << (i > 1 ? " " : "") << argv[i];
  calls << '\n';
  return calls ? 0 : 1;
}
