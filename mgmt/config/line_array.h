/*
 * The Linux driver's text files as lines: reading a file once into its
 * pieces, the exported line array (a count, a slot length and one zeroed
 * buffer of count slots), and the keys and values of a parameter's lines.
 */
#ifndef MGMT_CONFIG_LINE_ARRAY_H
#define MGMT_CONFIG_LINE_ARRAY_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

/* The exported line arrays hold a line in pieces of at most this many
 * characters; a longer line is one the scans and changes pass over. */
inline constexpr size_t kLinePiece = 1023;
/* No bound: whole physical lines. */
inline constexpr size_t kWholeLines = std::numeric_limits<size_t>::max();

/* The file's pieces in order, each with its newline when it ends its line
 * (NUL bytes kept). */
using Lines = std::vector<std::string>;

/* Reads `in` to its end once, in pieces of at most `piece` characters. */
Lines ReadPieces(FILE* in, size_t piece = kLinePiece);
/* Reads the file at `path`, which must be a regular file (a FIFO or device
 * in its place is refused at once); false when it cannot be opened so. */
bool ReadPieces(const char* path, Lines* lines, size_t piece = kLinePiece);
/* The same in whole physical lines, as the scans and changes read them. */
bool ReadLines(const char* path, Lines* lines);

/* The exported line array of `lines`: *count the lines, *slot the longest
 * piece + `extra`, a zeroed buffer of (count + `extraSlots`) * slot bytes
 * (at least one) the caller frees with free(). Null with *status
 * RM_STATUS_ERROR_BUFFER_ALLOCATION when it cannot be had. */
char* ToLineArray(const Lines& lines, uint32_t extra, uint32_t* count, uint32_t* slot, uint32_t* status,
                  uint32_t extraSlots = 0);

/* The exported line array of the lines `read` gives (slot: the longest
 * piece + `extra`). Null with *status RM_STATUS_ERROR_DRVPARAM_CONF_OPEN
 * when `read` fails, RM_STATUS_ERROR_INVALID_ARGUMENT for a null count or
 * slot, or ToLineArray's status. */
char* ReadLineArray(const std::function<bool(Lines*)>& read, uint32_t extra, uint32_t* count, uint32_t* slot,
                    uint32_t* status);

/* Replaces the file at `path` with `lines` (safe_file::Rewrite). */
bool WriteLines(const char* path, mode_t mode, const Lines& lines);

/* The slots of a caller's line array as lines (each up to its NUL); false
 * for a negative count, a null buffer with slots, a slot holding a newline
 * before its end or a slot with no NUL within it, so that a slot cannot
 * add lines of its own. */
bool FromLineArray(int count, uint32_t slot, const char* buffer, Lines* lines);

/* A comment line (IsCommentLine up to the line's first NUL). */
bool IsComment(std::string_view line);

/* A line longer than an exported piece (its newline aside): kept as it
 * stands, never read as settings. */
bool IsOverlong(std::string_view line);

/* The lines the scans and rewrites pass over: one character (an empty
 * line), comment lines and overlong lines. */
bool IsPassedOver(std::string_view line);

/* The parameter's name in the files: every '-' as '_'. */
std::string FileName(std::string_view name);
/* "brfc_" + file name. */
std::string GlobalKey(std::string_view name);
/* "brfc<instance>_" + file name. */
std::string AdapterKey(unsigned instance, std::string_view name);

/* The key of a line: the word before its first '=' (empty without one). */
std::string_view LineKey(std::string_view line);
/* Whether `key` is "brfc", a driver instance number and "_" + the file
 * name `fileName`. */
bool IsAdapterKey(std::string_view key, std::string_view fileName);

/* The value of a line or option token: from its first '=' on holding
 * "0x", a hexadecimal number right after the '=', else a signed decimal
 * one (leading white space skipped, as the C library reads them). nullopt
 * without '=' or without a number. */
std::optional<uint32_t> FileValue(std::string_view text);

/* The blank-separated tokens of a modprobe line. */
std::vector<std::string_view> OptionTokens(std::string_view line);

/* Whether `text` holds a control character (a newline among them). */
bool HasControlCharacter(std::string_view text);

}  // namespace config

#endif
