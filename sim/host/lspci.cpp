/* Stand-in for the host's lspci: "lspci -s SSSS:BB:DD.F -x" prints the
 * function's line and the first 64 bytes of its configuration header in
 * lines of 16; "-d VENDOR:DEVICE" (hexadecimal) keeps the functions of
 * those ids, "-D" shows the domain. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_view_file.h"

namespace {

const char* ClassText(std::uint8_t base_class) {
  switch (base_class) {
    case 0x01: return "Mass storage controller";
    case 0x02: return "Ethernet controller";
    case 0x0C: return "Fibre Channel";
    default: return "Device";
  }
}

/* Whether the function's vendor and device ids are those of "VVVV:DDDD". */
bool HasIds(const sim::host::HostFunction& f, const std::string& ids) {
  const std::size_t colon = ids.find(':');
  if (colon == std::string::npos) return false;
  const unsigned long vendor = std::strtoul(ids.substr(0, colon).c_str(), nullptr, 16);
  const unsigned long device = std::strtoul(ids.substr(colon + 1).c_str(), nullptr, 16);
  return vendor == static_cast<unsigned long>(f.config[0] | f.config[1] << 8) &&
         device == static_cast<unsigned long>(f.config[2] | f.config[3] << 8);
}

}  // namespace

int main(int argc, char** argv) {
  sim::host::LogRun(argc, argv);
  std::string slot, ids;
  bool dump = false, domain = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-x") == 0) {
      dump = true;
    } else if (std::strcmp(argv[i], "-D") == 0) {
      domain = true;
    } else if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc) {
      ids = argv[++i];
    } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      slot = argv[++i];
    } else {
      std::fprintf(stderr, "lspci: only -s SLOT, -x, -D and -d ID are simulated\n");
      return 1;
    }
  }
  for (const sim::host::HostFunction& f : sim::host::ReadHostView()) {
    if (!slot.empty() && f.pci_name != slot && f.pci_name.substr(5) != slot) continue;
    if (!ids.empty() && !HasIds(f, ids)) continue;
    std::printf("%s %s: Converged adapter function\n", (domain ? f.pci_name : f.pci_name.substr(5)).c_str(),
                ClassText(f.config[0x0B]));
    if (!dump) continue;
    for (std::size_t row = 0; row < f.config.size(); row += 16) {
      std::printf("%02zx:", row);
      for (std::size_t i = 0; i < 16; ++i) std::printf(" %02x", static_cast<unsigned>(f.config[row + i]));
      std::printf("\n");
    }
    std::printf("\n");
  }
  return 0;
}
