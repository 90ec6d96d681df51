/*
 * Text conversions of the feature module: bytes, port names and MAC
 * addresses to text and back, a number parser and a random offset. None
 * fails: a null pointer gives an empty text.
 */
#ifndef MGMT_FC_CONVERSIONS_H
#define MGMT_FC_CONVERSIONS_H

#include <cstdint>
#include <ios>
#include <string>

#include "mavrik/types.h"

class Convert {
 public:
  /* "%x": 0 gives "0", 26 gives "1a". */
  static std::string toString(uint8_t value);
  /* With `length` 6 and two leading zero bytes: the six bytes as twelve
   * "%02x" digits. Otherwise the text at `bytes` up to its first zero byte
   * (`length` is then not used; the text must be terminated). */
  static std::string toString(const uint8_t* bytes, uint32_t length);
  /* The eight bytes as "%02x" joined by ':'. */
  static std::string toString(const HBA_NAME* name);
  /* "%02x-%02x-%02x-%02x-%02x-%02x". */
  static std::string MACtoString(const uint8_t* mac);
  /* Eight hexadecimal fields, each starting one character after the end of
   * the one before (any separator); each gives the low 8 bits of its value;
   * fields the text does not reach are 0. */
  static HBA_NAME StringToHbaName(const char* text);
  /* When the text holds "0x" anywhere: hexadecimal from its third
   * character; otherwise decimal from its start. Reading stops at the first
   * character that is no digit; no digits give 0; the low 32 bits. */
  static uint32_t StringToInt32(const char* text);
  /* Seeds the C generator with the current second and returns `value` plus
   * its next number modulo 10. */
  static int GenerateRandomNear(int value);
  /* True when any of the six bytes is not zero. */
  static bool isValidMACAddress(const uint8_t* mac);
};

/* The value written to a fresh string stream after `manipulator`
 * (std::hex: lower-case digits, no prefix, no leading zeros). */
std::string ConvertHexToString(uint16_t value, std::ios_base& (*manipulator)(std::ios_base&));

#endif
