/*
 * Value checks by datatype, run before a handler sees a value set by a
 * caller or an action parameter. Results: 0 valid, 6 not of the datatype or
 * not in the list, 7 an integer out of range, 8 a string of the wrong
 * length. The IPv6 check rewrites the text (a buffer of 256 bytes) into its
 * full upper-case form of 8 groups of 4 digits.
 */
#ifndef VORI_CORE_VALIDATE_H
#define VORI_CORE_VALIDATE_H

#include <cstdint>

#include "vori/vori_status.h"

VORI_status_t vori_validate(char* val, const char* list, int datatype, int32_t min, int32_t max);
VORI_status_t vori_validate_val_string(const char* val, int32_t min, int32_t max);
VORI_status_t vori_validate_val_integer(const char* val, int32_t min, int32_t max);
/* The number of an integer text as the integer check reads it: the whole
 * text, "0x" hexadecimal, a leading 0 octal, else decimal. Handlers that
 * act on a validated integer read it with this, so that they send the
 * number that was validated. `number` may be null.
 * Return: 0; 6 not a number; 7 beyond the 32-bit range. */
VORI_status_t vori_parse_val_integer(const char* val, int32_t* number);
VORI_status_t vori_validate_ip(char* val);
VORI_status_t vori_validate_ipv6(char* IPAddress);
VORI_status_t vori_validate_subnetmask(const char* val);

/* The kind of a 16-byte IPv6 address, for the fields that take one kind:
 * all zero, ::1, ff00::/8, fe80::/10, or any other (a routable one). */
enum class VoriIpv6Kind { kUnspecified, kLoopback, kMulticast, kLinkLocal, kRoutable };
VoriIpv6Kind vori_ipv6_kind(const std::uint8_t* bytes);
VORI_status_t vori_validate_list(const char* val, const char* list);

#endif
