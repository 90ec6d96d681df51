/* Stand-ins for the parts not built yet (later_stand_ins.h). */
#include "vg/vori-backend/iscsi/later_stand_ins.h"

int add_target_from_file(node*) { return 0; }

int VORI_sync_targets_with_file(node*) { return 0; }

int VORI_get_IPv6configuration_properties(std::int32_t, std::uint32_t, std::uint32_t, int,
                                          char addresses[][VORI_IPV6_TEXT_SIZE], int count) {
  for (int i = 0; addresses != nullptr && i < count; ++i) addresses[i][0] = '\0';
  return 0;
}
