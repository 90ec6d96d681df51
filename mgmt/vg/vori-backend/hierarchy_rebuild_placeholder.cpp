/*
 * Stand-in for the rebuild of the property tree after a hardware change
 * until the back end's start-up exists: nothing is rebuilt, so the change
 * check keeps reporting the change.
 *
 * This file holds exactly vori_rebuild_hierarchy, so that the start-up can
 * bring its own.
 */
#include "vg/vori-backend/hierarchy_refresh.h"

void vori_rebuild_hierarchy() {}
