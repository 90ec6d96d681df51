/* Library version and the board's PCI location. */
#include <cstdio>

#include "driver_command.h"
#include "vrk/driver_info.h"

namespace {
constexpr int kVersion[4] = {11, 2, 156, 19};
constexpr std::size_t kVersionBuffer = 31;
}  // namespace

using namespace vrk;

extern "C" int VRK_GetLibVer(char* text) {
  return std::snprintf(text, text != nullptr ? kVersionBuffer : 0, "%d.%d.%d.%d", kVersion[0],
                       kVersion[1], kVersion[2], kVersion[3]);
}

extern "C" int VRK_GetPCIIds(int board, void* location) {
  if (!ValidBoard(board) || location == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_GET_PCI_SBDF, "VRK_GetPCIIds");
  cmd.ForBoard(board).WithoutErrorLine();
  return cmd.Send(location) ? 0 : 1;
}
