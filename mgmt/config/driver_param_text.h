/*
 * The parameter text of a driver-parameter change ("name=value") and the
 * search of a driver's table by name.
 */
#ifndef MGMT_CONFIG_DRIVER_PARAM_TEXT_H
#define MGMT_CONFIG_DRIVER_PARAM_TEXT_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "fc/params/driver_settings.h"

namespace config {

/* The name: the text before its first '=' (all of it without one). */
std::string_view ParamName(const char* text);

/* The value after the first '=': hexadecimal from the character after a
 * leading "0x" (lower-case x only), else decimal. Leading white space is
 * skipped, one sign taken (a minus wraps modulo 2^32), and reading stops at
 * the first character that is no digit of the base; a number past 32 bits
 * reads as 0xFFFFFFFF. nullopt when no digit can be read or there is no
 * '='. */
std::optional<uint32_t> ParamValue(const char* text);

/* Whether `a` and `b` are the same text without regard to (ASCII) case. */
bool SameWithoutCase(std::string_view a, std::string_view b);

/* The position of the first of `count` records whose name equals `name`
 * without regard to case; -1 when none (always for a name of 32
 * characters or more). */
int FindParam(const DriverParam* table, uint32_t count, std::string_view name);

}  // namespace config

#endif
