/*
 * The two record forms of driver parameters and the copies between them:
 * plain, from the short form, and with the numbers' byte order reversed
 * (SwapDriverParams, mavrik/driver_param_records.h).
 *
 * Names and descriptions are copied as texts: no further than the source
 * field, and always ended by a NUL within the destination field, so a
 * record whose text holds no NUL neither runs into the next fields nor
 * leaves an unended text behind. The destination's bytes behind the NUL
 * are left as they were.
 */
#ifndef MGMT_FC_DRIVER_PARAM_RECORDS_H
#define MGMT_FC_DRIVER_PARAM_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fc/params/driver_settings.h"
#include "mavrik/driver_param_records.h"
#include "mavrik/types.h"

/* The record of the driver types that report 16-character names (116
 * bytes). */
struct DriverParamShort {
  char name[16];
  uint32_t low, high, def, cur;
  uint16_t exp, dyn;
  char desc[fc::kDriverParamDescBytes];
};
static_assert(sizeof(DriverParamShort) == 116);
static_assert(offsetof(DriverParamShort, low) == 16 && offsetof(DriverParamShort, cur) == 28);
static_assert(offsetof(DriverParamShort, exp) == 32 && offsetof(DriverParamShort, dyn) == 34);
static_assert(offsetof(DriverParamShort, desc) == 36);

/* Copies `count` records field by field. */
void CopyDriverParams(DriverParam* destination, const DriverParam* source, uint32_t count);
/* Converts `count` short records into full ones. */
void ConvertDriverParamsToGeneralFormat(DriverParam* destination, const DriverParamShort* source, uint32_t count);

/* Copies a text field: at most `to` - 1 characters of `from`, never past
 * its end, then a NUL. */
template <size_t To, size_t From>
void CopyParamText(char (&to)[To], const char (&from)[From]) {
  static_assert(To > 0);
  const size_t n = strnlen(from, From < To - 1 ? From : To - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

#endif
