/*
 * The two lists made from a driver's parameter table: which records each
 * keeps, the change class stored in place of the driver's raw one, and
 * the store into the shared table (fc/params/driver_params_table.h).
 */
#ifndef MGMT_CONFIG_DRIVER_PARAM_LISTS_H
#define MGMT_CONFIG_DRIVER_PARAM_LISTS_H

#include <cstdint>

#include "fc/params/driver_settings.h"

namespace config {

enum class ParamList {
  kAdapter, /* visible, with adapter scope or without global scope */
  kGlobal,  /* visible, with global scope or without adapter scope; `cur` is
               the default */
  kFileGlobal, /* visible, with global scope, with a line in the driver's
                  files (no DP_EXP_NO_FILE); `cur` is the default */
  kSolarisAdapter, /* visible, with adapter scope; the Solaris class */
  kSolarisGlobal,  /* visible, with global scope; `cur` is the default; the
                      Solaris class */
};

/* Whether `list` keeps a record with these DP_EXP_ bits. */
bool ListKeeps(ParamList list, uint16_t exp);

/* The class a list stores for a raw class of the driver: 0 gives 3, 1
 * gives 1, 2 gives 4, 3 gives 5, any other 0. */
uint16_t LibraryClass(uint16_t raw);

/* The class the Solaris lists store for a raw class: 1 gives 1, 2 and 3
 * give 5, any other 0. */
uint16_t SolarisClass(uint16_t raw);

/* Whether the running driver takes a change of a parameter of this raw
 * class (1 and 3, and the classes it does not name; not 0 and 2). */
bool ChangesWhileRunning(uint16_t raw);

/* Stores the records of the first `count` (at most 64) of `table` that
 * `list` keeps into gDriverParamsBuf1 from record 0 on, in order, under
 * the table's lock; the number stored. */
uint32_t StoreParamList(ParamList list, const DriverParam* table, uint32_t count);

}  // namespace config

#endif
