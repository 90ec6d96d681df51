#include "demo_test_console.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo_library.h"
#include "mavrik/entry_points.h"
#include "mavrik/model_access.h"

namespace {

constexpr uint32_t kPortKind = 0;
constexpr uint32_t kNicKind = 1;

/* The first tag of a listing, 0 for none. */
uint32_t FirstOf(uint32_t status, uint32_t count, const std::vector<uint32_t>& tags) {
  return status == 0 && count > 0 ? tags[0] : 0;
}

uint32_t FirstController() {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  return FirstOf(DEMO_ENTRY(MAL_EnumerateVortigens)(&count, tags.data()), count, tags);
}

uint32_t FirstHba(uint32_t controller, uint32_t kind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  return FirstOf(DEMO_ENTRY(MAL_EnumerateHbas)(controller, kind, &count, tags.data()), count, tags);
}

/* One console command on the node `tag`; its output, then its status. */
void Run(uint32_t command, uint32_t tag) {
  const HBA_NAME port = {};
  const std::string t = std::to_string(tag);
  std::printf("\n-- LRM_MalTest command %u, tag %s --\n", static_cast<unsigned>(command), t.c_str());
  std::fflush(stdout);
  const uint32_t status = DEMO_ENTRY(LRM_MalTest)(port, command, t.c_str(), "", "", "", "", "");
  std::fflush(stdout);
  std::printf("\n-- status %u --\n", static_cast<unsigned>(status));
}

}  // namespace

void ShowTestConsole() {
  std::printf("\nThe test console (LRM_MalTest):\n");
  const uint32_t controller = FirstController();
  Run(1, 0);
  for (uint32_t command = 2; command <= 5; ++command) Run(command, controller);
  Run(20, controller);
  Run(30, FirstHba(controller, kPortKind));
  Run(34, FirstHba(controller, kNicKind));
}
