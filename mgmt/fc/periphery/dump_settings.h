/*
 * The two dump settings of the host: the number of dump files to retain
 * (the preference file) and the dump directory (the "DumpDir:" line of the
 * main configuration file).
 */
#ifndef MGMT_FC_DUMP_SETTINGS_H
#define MGMT_FC_DUMP_SETTINGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/* The dump directory's key and the folder every dump directory lies in. */
inline constexpr char kDumpDirKey[] = "DumpDir:";
inline constexpr char kDatastoreRoot[] = "/vmfs/volumes/";
/* The preference file's key and its default. */
inline constexpr char kRetentionKey[] = "DumpFileRetentionCount";
inline constexpr uint32_t kDefaultRetentionCount = 10;
/* Longest line piece the dump directory's reader takes. */
inline constexpr uint32_t kDumpDirLineMax = 1022;

/* Status of a configuration file without a usable "DumpDir:" line; the
 * status table has no text for it. */
inline constexpr uint32_t kNoDumpDirectory = 70;

/* The dump directory of one line piece: the text after its first ":" with
 * one trailing line feed dropped, when the piece holds "DumpDir:" and has
 * at least one character after that ":"; nothing otherwise. */
std::optional<std::string> DumpDirectoryOfLine(std::string_view line);

/* True when `name` is one plain name of a directory entry: not empty, no
 * "/", no line break, not "." or "..". */
bool IsPlainName(std::string_view name);

#endif
