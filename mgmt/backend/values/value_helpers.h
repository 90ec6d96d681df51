/*
 * The back end's value helpers: splitting saved lines and property texts
 * into fields, hexadecimal and number conversion, address bytes, and the
 * validators of the address and name texts users type.
 *
 * The validators' acceptance rules are the system's own (they refuse some
 * texts the C library takes, such as "::1" or a leading "0.0"); a value
 * they refuse never reaches the adapter. None of them writes outside its
 * 4-, 6- or 16-byte output or past its text, whatever the input.
 */
#ifndef VG_VORI_BACKEND_VALUE_HELPERS_H
#define VG_VORI_BACKEND_VALUE_HELPERS_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vori/vori_status.h"

/* ---- fields ---- */

/* A field copy of parse_file or vori_parse, freed with vori_dfree. */
struct vori_field_free {
  void operator()(char* field) const;
};
using vori_field = std::unique_ptr<char, vori_field_free>;

/* Replaces in place every character of `str` found in the set `sep` with
 * NUL. Return: how many were replaced; 0 for a null `str` or `sep`. */
int backend_split(char* str, const char* sep);

/* Field `col` (1-based) of `str`, fields separated by any character of
 * `de_limiter`, empty fields counted; a trailing newline of the field is
 * dropped. Return: a copy from vori_dmalloc (free with vori_dfree); null
 * when `str` or `de_limiter` is null, `str` holds no delimiter at all (col 1
 * too), `col` is below 1, `col` - 1 exceeds the number of delimiters, or
 * memory is short. */
char* parse_file(const char* str, int col, const char* de_limiter);

/* As parse_file, but runs of delimiters separate like one, so empty fields
 * are skipped. Return: null also for a `col` beyond the last non-empty
 * field. */
char* vori_parse(const char* str, int col, const char* de_limiter);

/* Clears `dest` (`dest_len` bytes) and copies the characters of `src` up to
 * its first `delim` or its end, at most `dest_len` - 1 of them (a cut field
 * is logged). A `dest_len` of 0 copies nothing. Return: 1 when `src` begins
 * with `delim`, else 0 (also for a null `src`). */
int get_field(const char* src, char delim, char* dest, std::size_t dest_len);

/* Return: the non-overlapping occurrences of `sep` in `str`; 0 for a null
 * `str` or a null or empty `sep`. */
int word_count(const char* str, const char* sep);

/* ---- hexadecimal and numbers ---- */

/* Return: 1 when each of the first `len` characters of `str` is a
 * hexadecimal digit (the text's end is not one), else 0; 0 for null. */
int is_hex(const char* str, int len);

/* Writes `src_len` / 2 bytes to `dest`, each from a pair of characters of
 * `src` read as hexadecimal up to the pair's first non-digit (past the end
 * of `src` nothing is read: such a pair is 0).
 * Return: 0; -1 for a null `src` or `dest`. */
int convert_hex_to_bin(const char* src, int src_len, std::uint8_t* dest);

/* The value of the digits of base `base` (2 to 36; 0-9, then letters of
 * either case) at the start of `buf`, up to the first character that is
 * not one; the value wraps at 32 bits. Each digit read is replaced in place
 * by its value. Return: the value; 0 for a null `buf` or another base. */
std::uint32_t convert(char* buf, int base);

/* `n` shifted right / left by `len` bits; 0 for a count of 32 or more. */
std::uint32_t ULShr(std::uint32_t n, std::uint32_t len);
std::uint32_t ULShl(std::uint32_t n, std::uint32_t len);

/* Copies the text `mac_addr` with its NUL to `buf`, every `delimiter`
 * replaced by `replace_delimiter`; `buf` must hold the whole text.
 * Return: 0; 1 for a null `mac_addr` or `buf`. */
int VORI_convert_mac_addr(const char* mac_addr, char delimiter, char* buf, char replace_delimiter);

/* ---- address bytes ---- */

inline constexpr std::size_t VORI_IPV6_BYTES = 16;
/* The full text form: 8 groups of 4 digits and 7 colons. */
inline constexpr std::size_t VORI_IPV6_FULL_TEXT = 39;
/* Bytes of the buffers IPv6 texts are written into. */
inline constexpr std::size_t VORI_IPV6_TEXT_SIZE = 40;
inline constexpr std::size_t VORI_ISCSI_NAME_SIZE = 224;

/* Copies 16 address bytes. */
void copy_U8IP(std::uint8_t* dest_ip, const std::uint8_t* src_ip);
/* Widens 16 address bytes into 16 32-bit words. */
void copy_U32IP(std::uint32_t* dest_ip, const std::uint8_t* src_ip);

/* Packs the hexadecimal digits of `str`, two per byte (the first in the
 * high half), into the 16 bytes of `ip`; other characters are skipped,
 * digits past the 32nd ignored, bytes without digits left 0. The text is
 * expected in the full form validateIPv6Address writes; an empty or null
 * text is the all-zero address. */
void StrToU8IPv6(const char* str, std::uint8_t* ip);

/* Formats the 16 bytes of `ip` as compressed lower-case text into
 * `str_ip` (40 bytes, cleared first): groups without leading zeros, the
 * first run of zero groups after the first group written as "::"; the
 * all-zero address is the empty text. */
void U8IPv6ToStr(const std::uint8_t* ip, char* str_ip);

/* ---- validators ---- */

/* Kinds of IPv4 address validateIPAddress checks. */
enum : int {
  VORI_IPV4_NONZERO = 0,   /* any address but 0.0.0.0 */
  VORI_IPV4_HOST = 1,      /* a host address */
  VORI_IPV4_HOST_STRICT = 2, /* a host address whose last byte is neither 0 nor 255 */
  VORI_IPV4_UNICAST = 3,   /* a host address outside 224 to 247 */
  VORI_IPV4_SYNTAX = 4,    /* dotted decimal, any value */
  VORI_IPV4_SUBNET_MASK = 5
};

/* Checks the first 15 characters of `IPAddress` as dotted decimal of kind
 * `addrType` (any other kind checks the syntax only). Return: 1 valid, with
 * the 4 bytes stored in `ipaddress` (when not null); 0 invalid. */
int validateIPAddress(const char* IPAddress, std::uint8_t* ipaddress, int addrType);

/* Checks an IPv6 text (hexadecimal groups of at most 4 digits, at most one
 * "::" and not at the start) and rewrites it in place in its full upper-case
 * form; `IPAddress` must hold 40 bytes. A text of more than 8 groups is
 * refused before anything is written.
 * Return: 0 (VORI_STATUS_SUCCESS) valid; 6 (VORI_STATUS_INVALID_VALUE)
 * invalid: empty, a character other than a digit or ":", a longer group,
 * a second "::", a leading "::" or a single colon at either end, more
 * than 8 groups (text untouched), or fewer than 8 groups without "::"
 * (text rewritten to the groups found). */
VORI_status_t validateIPv6Address(char* IPAddress);

/* Checks the first 17 characters of `MACAddress`: six groups of one or two
 * characters separated by "-" or ":", each converted as hexadecimal.
 * Return: 1 valid, with the 6 bytes stored in `macaddress` (when not null);
 * 0 invalid. */
int validateMACAddress(const char* MACAddress, std::uint8_t* macaddress);

/* Checks an iSCSI name: 1 to 223 characters of a-z, 0-9, "-", "." and ":"
 * (A-Z accepted), and writes its lower-case copy to `iscsi_name` (at least
 * 224 bytes).
 * Return: 0 valid; 1 invalid (null, empty, 224 characters or more, or
 * another character), with the last status 30
 * (VORI_STATUS_INVALID_ISCSI_NAME). */
int validateISCSIName(const char* intr_name, char* iscsi_name);

#endif
