/* Stand-ins for the parts not built yet (later_stand_ins.h). */
#include "vg/vori-backend/iscsi/later_stand_ins.h"

int add_target_from_file(node*) { return 0; }

int VORI_sync_targets_with_file(node*) { return 0; }

