/*
 * The image of a Solaris driver configuration file: its lines as strings
 * (so that a rewritten value never spills into another line), a state per
 * line, the lines added after the file's own; the entries' keys; the path
 * of a file by driver kind and name; and the write that merges the added
 * lines, keeps a copy of the old file and puts the new one in place.
 */
#ifndef MGMT_CONFIG_SOLARIS_CONF_IMAGE_H
#define MGMT_CONFIG_SOLARIS_CONF_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/line_array.h"
#include "mavrik/solaris_driver_files.h"

namespace config::solaris {

/* Driver kinds. */
inline constexpr uint32_t kKindDefault = 3, kKindFc = 6, kKindXs = 9;
inline constexpr std::string_view kDefaultDriver = "brfc";
inline constexpr std::string_view kLegacySuffix = "_legacy";

/* The file of a kind and name; nullptr for a kind without files. */
const char* PathOf(uint32_t kind, std::string_view name);

/* The driver a file's per-instance entries name: `name` without a final
 * "_legacy". */
std::string_view DriverOf(std::string_view name);

struct ConfImage {
  Lines lines;                 /* the file's lines, then the added ones */
  std::vector<uint8_t> states; /* one per line */
  size_t fileLines = 0;        /* how many of `lines` the file gave */

  /* Adds a pending line after the file's. */
  void Add(std::string line);
  bool Dropped(size_t at) const { return states[at] == SOLARIS_LINE_DROPPED; }
};

/* The image of `text` as a file's lines, all pending. */
ConfImage ImageOf(Lines fileLines);

/* An entry line's key: per-instance when it is the driver's name, an
 * instance number and '-' before the parameter. */
struct EntryKey {
  std::string_view param;
  std::optional<uint64_t> instance; /* set for a per-instance entry */
};
/* The key of a line holding '=' (blanks around the key left out); nullopt
 * without '='. */
std::optional<EntryKey> KeyOf(std::string_view line, std::string_view driver);

/* Blank and comment lines, which no scan or change looks at. */
bool IsSkipped(std::string_view line);

/* The lines the write of `image` gives (see SolarisWriteConfFile). */
Lines MergedLines(const ConfImage& image, std::string_view driver);

/* A permanent change of one parameter in an image: the value, the
 * default, and whether the value's text was hexadecimal. */
struct ParamChange {
  std::string param;
  uint32_t value = 0;
  uint32_t def = 0;
  bool hex = false;
};

/* The value of the last global entry of `param` that gives one
 * (hexadecimal when "0x" follows the '='). */
std::optional<uint32_t> GlobalValue(const ConfImage& image, std::string_view driver, std::string_view param);

/* Every entry of the parameter goes but the first global one, which takes
 * the default; true when the image had any. */
bool ResetToDefault(ConfImage* image, std::string_view driver, const ParamChange& change);

/* The first global entry takes the value (or goes when `dropDefault` and
 * the value is the default); every other entry of the parameter goes;
 * without a global entry one is added in decimal (not when dropped). */
void SetGlobal(ConfImage* image, std::string_view driver, const ParamChange& change, bool dropDefault);

/* Drops the entries of `instance`; true when there were any. */
bool DropInstance(ConfImage* image, std::string_view driver, std::string_view param, uint64_t instance);

/* The entry of `instance` takes the value, or goes when the value equals
 * the effective global value (the first global entry's when it differs
 * from the default, else the default); without one an entry is added when
 * they differ. Values take the global entry's form; later duplicates of
 * the global and the instance entry go. */
void SetInstance(ConfImage* image, std::string_view driver, const ParamChange& change, uint64_t instance);

/* Loads the file of `kind` and `name` (one of kind 6 or 9 made empty when
 * missing). Return: RM_STATUS_OK; RM_STATUS_ERROR_DRVPARAM_CONF_OPEN. */
uint32_t ReadImage(uint32_t kind, std::string_view name, ConfImage* image);

/* Writes the merge of `image` to the file of `kind` and `name`: to a work
 * file of the write's own beside it (safe_file::Rewrite), then a copy of
 * the file at <path>.old, then one rename over the file.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_DRVPARAM_CONF_WRITE. */
uint32_t WriteImage(const ConfImage& image, uint32_t kind, std::string_view name);

}  // namespace config::solaris

#endif
