#include "demo_converged_model.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

/* Where the started library writes its converged model (the install
 * directory of the simulated host). */
constexpr const char* kModelLog = "/etc/cim/corvane/cnaboardmgmt.log";

/* The lines of the adapter dump that begin an adapter and give its serial. */
constexpr const char* kAdapterTag = "Vortigen tag    : 0x";
constexpr const char* kAdapterSerial = "SerialNumber    : ";

bool StartsWith(const std::string& line, const char* lead) { return line.rfind(lead, 0) == 0; }

}  // namespace

void ShowConvergedModel() {
  std::ifstream log(kModelLog);
  if (!log) {
    std::printf("converged model: no log\n");
    return;
  }
  std::printf("converged model:\n");
  bool boards = false;
  std::string tag;  // of the adapter whose dump is being read
  for (std::string line; std::getline(log, line);) {
    if (line.find("CnaBoardNumMap dump...") != std::string::npos) {
      boards = true;
      continue;
    }
    if (line.find("CnaTempMACMap dump...") != std::string::npos) boards = false;
    if (StartsWith(line, "CNA Count") || StartsWith(line, "CNA port count")) {
      std::printf("  %s\n", line.c_str());
    } else if (StartsWith(line, kAdapterTag)) {
      tag = line.substr(std::strlen(kAdapterTag));
    } else if (StartsWith(line, kAdapterSerial)) {
      std::printf("  CNA adapter 0x%s: serial %s\n", tag.c_str(), line.substr(std::strlen(kAdapterSerial)).c_str());
    } else if (StartsWith(line, "Physical Port: ")) {
      std::string nics;
      std::getline(log, nics);
      const size_t colon = nics.find(':');
      std::printf("    port %s: %s NIC function(s)\n", line.substr(15).c_str(),
                  colon == std::string::npos ? "?" : nics.substr(colon + 2).c_str());
    } else if (boards && StartsWith(line, "first:")) {
      const size_t second = line.find(" .second: ");
      if (second != std::string::npos)
        std::printf("    board %s: %s\n", line.substr(6, second - 6).c_str(), line.substr(second + 10).c_str());
    }
  }
}
