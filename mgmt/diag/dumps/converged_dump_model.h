/*
 * The model calls of the converged controllers' dumps that act on the
 * adapter (the FAT, EFD and core-dump actions) and list the controllers
 * and their states (the dead-board search and the automatic dump), as one
 * table: the model access layer's own functions unless a test registers a
 * table of its own, so that statuses no firmware answer gives on these
 * paths and many controllers' states poll by poll are still reached. The
 * rest of the dumps' model calls go to the model access layer directly.
 *
 * Contract for a registered table: every entry is set and the table
 * outlives every call made through it; it is changed only while no dump
 * runs.
 */
#ifndef MGMT_DIAG_CONVERGED_DUMP_MODEL_H
#define MGMT_DIAG_CONVERGED_DUMP_MODEL_H

#include <cstdint>

#include "base/registered_table.h"
#include "mavrik/model_access.h"

struct ConvergedDumpModel {
  /* As MAL_EnumerateVortigens and MAL_isControllerAlive. */
  uint32_t (*enumerate_vortigens)(uint32_t* count, uint32_t* tags);
  uint32_t (*is_controller_alive)(uint32_t controller);
  /* As MAL_GetFatData, MAL_ClearFatData, MAL_RetrieveArmLog and
   * MAL_RetrieveCoreDump (the model's status, unmapped). */
  uint32_t (*get_fat_data)(uint32_t controller, const char* fileName);
  uint32_t (*clear_fat_data)(uint32_t controller);
  uint32_t (*retrieve_arm_log)(uint32_t controller, const char* path, const char* mode);
  uint32_t (*retrieve_core_dump)(uint32_t controller, const char* path, const char* kind);
};

/* The table in use: the model access layer's functions until another is
 * registered. */
RegisteredTable<ConvergedDumpModel>& TheConvergedDumpModel();

#endif
