/*
 * Stand-ins for the parts of the iSCSI back end that are not built yet:
 * the replay of the saved targets. Each answers 0 and changes nothing;
 * the code that builds one replaces its definition in later_stand_ins.cpp.
 */
#ifndef VG_VORI_BACKEND_ISCSI_LATER_STAND_INS_H
#define VG_VORI_BACKEND_ISCSI_LATER_STAND_INS_H

#include <cstdint>

#include "vg/vori-backend/value_helpers.h"
#include "vg/vori-backend/iscsi/saved_files.h"
#include "vori/core/hm.h"

/* The saved targets of `lhba` into the tree and the adapter, and the tree's
 * targets back into the file. */
int add_target_from_file(node* logical_hba);
int VORI_sync_targets_with_file(node* logical_hba);

#endif
