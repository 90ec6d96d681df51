/*
 * The host operating system's version text and the library's OS type code,
 * as the host attribute list reports them.
 */
#ifndef MGMT_FC_OS_VERSION_H
#define MGMT_FC_OS_VERSION_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

/* The OS type code of the host this library is built for. */
inline constexpr uint32_t kHostOsType = 0x40000;

/* Longest version text (the buffer holds it and a terminating zero). */
inline constexpr size_t kOsVersionTextMax = 63;

/* The version text formed from the key=value lines of `file` (null: no
 * file); logs it when a version line was found. At most 63 characters. */
std::string FormOsVersionText(FILE* file);

/* The host's version text, padded with zero bytes to `length`, into
 * `text` (callers pass at least 64 bytes; a shorter buffer gets the text
 * cut, still terminated). Missing version files give "VMware ".
 * Return: kHostOsType; it never fails. */
uint32_t CRM_GetOsVersionStr(char* text, uint32_t length);

#endif
