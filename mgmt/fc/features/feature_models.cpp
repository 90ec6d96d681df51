/* The exception table, one group a block, in table order. */
#include "fc/features/feature_models.h"

const std::array<std::string_view, 57> models = {
    // 1: every port; no feature item
    "all", "EOL",
    // 2: device ids 0xE180, 0xE100, 0xE10A, 0xE10C, 0xFC50, 0xE131
    "e180", "e100", "e10a", "e10c", "fc50", "e131", "fwdownload=0", "flashloadlist=0", "wakeups=0", "pciregs=2",
    "beacon=0", "quicktest=2", "intloop=0", "extloop=0", "echotest=0", "dhchap=0", "EOL",
    // 3: the FCoE functions of the Marlowen and Pellix converged ASICs
    "0704", "714", "0214", "fwdownload=0", "flashloadlist=0", "wakeups=0", "pciregs=2", "quicktest=0",
    "posttest=0", "pciloop=0", "intloop=0", "echotest=0", "bootfromsan=2", "advdiag=0", "diagdump=0", "loopmap=0",
    "enablebfs=0", "EOL",
    // 4: ports of the COMSTAR target-mode driver
    "comstar", "changewwn=0", "bootfromsan=0", "advdiag=0", "wakeups=0", "flashloadlist=0", "beacon=0",
    "quicktest=0", "posttest=0", "echotest=0", "diagdump=0", "pciloop=0", "intloop=0", "extloop=0", "pciregs=0",
    "loopmap=0", "wwnmgmtdialog=0", "enablebfs=0", "EOL",
    // 5: empty, closed by the end of the table
    "EOF",
};

std::vector<CSubFeatureList> SplitModels(std::span<const std::string_view> table) {
  std::vector<CSubFeatureList> groups;
  CSubFeatureList group;
  for (std::string_view text : table) {
    if (text == kModelsEndOfGroup || text == kModelsEndOfTable) {
      groups.push_back(group);
      group = CSubFeatureList();
      if (text == kModelsEndOfTable) break;
    } else {
      group.InitSubList(std::string(text));
    }
  }
  return groups;
}
