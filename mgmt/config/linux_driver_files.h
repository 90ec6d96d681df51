/*
 * The Linux driver's files inside the library: the line arrays the dump
 * report reads, the configuration file's writer, the choice of modprobe
 * options file and its clean-up, and the global lists of driver types 4
 * (/etc/brfc.conf) and 5 (the modprobe options file). The permanent
 * changes are exported (mavrik/driver_files.h).
 */
#ifndef MGMT_CONFIG_LINUX_DRIVER_FILES_H
#define MGMT_CONFIG_LINUX_DRIVER_FILES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/line_array.h"
#include "fc/params/driver_settings.h"
#include "mavrik/driver_files.h"
#include "mavrik/types.h"

namespace config {

inline constexpr const char* kConfFile = "/etc/brfc.conf";
/* The longest link target the writer follows. */
inline constexpr size_t kConfTargetMax = 255;

/* The modprobe options files by kind, their backups and texts. */
inline constexpr uint32_t kModprobeNone = 0, kModprobeDir = 1, kModprobeConf = 2;
inline constexpr const char* kModprobeDirectory = "/etc/modprobe.d";
inline constexpr const char* kModprobeDirFile = "/etc/modprobe.d/cvn-brfc.conf";
inline constexpr const char* kModprobeConfFile = "/etc/modprobe.conf";
inline constexpr const char* kModprobeNewFile = "/etc/modprobe.conf.new";
inline constexpr const char* kModprobeDirBackup = "/etc/cvn-brfc.conf.old";
inline constexpr const char* kModprobeConfBackup = "/etc/modprobe.conf.old";
inline constexpr const char* kOptionsComment = "# Corvane brfc options";
inline constexpr const char* kOptionsStart = "options brfc ";
inline constexpr const char* kNewOptionsFileLine = "# This file is used to configure brfc parameters and aliases";

/* The driver's table of the port and the record a change names (null for
 * a name taken without a record). */
struct NamedChange {
  std::vector<DriverParam> table = std::vector<DriverParam>(fc::kMaxDriverParams);
  const DriverParam* record = nullptr;
  uint32_t value = 0;
};

/* Reads the port's table and the change of `text` ("name=value") into
 * `change`, in this order of checks: a null text or one holding a control
 * character, the table read, the value, the name (a name equal to
 * `withoutRecord`, when given, is taken with no record and no range), the
 * range.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT (4);
 * RM_STATUS_ERROR_PARAM_VALUE_INVALID (21);
 * RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208);
 * RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE (156); the table read's. */
uint32_t ReadChange(HBA_NAME port, const char* text, NamedChange* change, std::string_view withoutRecord = {});

/* A record's name as text. */
std::string_view RecordName(const DriverParam& record);

/* A value in a file: "0x%x" when `hex`, else "%d". */
std::string NumberText(uint32_t value, bool hex);

/* Rewrites /etc/brfc.conf's link target from `lines`, after a backup of
 * it as the target + ".old" (a relative target taken from /etc).
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159) no
 * link, a target over 255 characters, a failed backup or rewrite (the
 * file unchanged); RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160) unreadable. */
uint32_t WriteConfLines(const Lines& lines);

/* The lines of a driver-wide change of parameter `name`: each line of
 * its key brfc_<name> gets `value` ("0x%x" when the line holds "0x",
 * else "%d"), each per-adapter line brfc<n>_<name> of it -1. A rewritten
 * line keeps its text through its first '=', then " ", the value, ";"
 * and a newline. Comment and one-character lines stay. */
void RewriteDriverWide(Lines* lines, std::string_view name, uint32_t value);
/* The lines of a change for driver instance `instance`: each line
 * brfc<instance>_<name> gets `value`, in hexadecimal when the last line
 * of the driver-wide key above it holds "0x". */
void RewriteForAdapter(Lines* lines, std::string_view name, unsigned instance, uint32_t value);

/* The global values of a driver-wide key in the lines of /etc/brfc.conf
 * or of a modprobe options file, into `cur` of `count` records. */
enum class FileFormat { kConf, kModprobe };
void ScanGlobalValues(FileFormat format, const Lines& lines, DriverParam* records, uint32_t count);

/* The global list of a driver type's file: the visible driver-wide
 * records of the port's table without DP_EXP_NO_FILE into
 * gDriverParamsBuf1, `cur` from the file where it gives a value.
 * Return: RM_STATUS_OK (also when the file cannot be read);
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null count; the table read's. */
uint32_t GlobalFileList(FileFormat format, HBA_NAME port, uint32_t* count);

/* The options file's lines (whole, or in pieces of at most `piece`
 * characters); false when none can be found, made or read. */
bool ReadModprobeLines(Lines* lines, size_t piece = kWholeLines);

/* The target-mode check over the lines of a Solaris configuration. */
bool TargetModeEnabled(const Lines& lines);

}  // namespace config

/* Line array of /etc/brfc.conf (slot: longest piece + 1).
 * Return: the buffer (the caller frees it) with *status RM_STATUS_OK;
 * null with *status RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160),
 * RM_STATUS_ERROR_BUFFER_ALLOCATION (193), or
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a null count or slot. */
char* LinuxReadConfFile(uint32_t* count, uint32_t* slot, uint32_t* status);

/* Rewrites /etc/brfc.conf from a line array, after its backup.
 * Return: WriteConfLines's statuses; RM_STATUS_ERROR_INVALID_ARGUMENT (4) a
 * negative count, a null buffer with slots, a slot holding a newline
 * before its end or without NUL. */
uint32_t LinuxWriteConfFile(int count, uint32_t slot, const char* buffer);

/* The global list of driver type 4: the visible driver-wide records of
 * the port's table that have a file line (no DP_EXP_NO_FILE) into
 * gDriverParamsBuf1, `cur` from /etc/brfc.conf where it has a value,
 * else the default.
 * Return: RM_STATUS_OK (also without the file); the table read's 3, 5,
 * 164 (*count the records read); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a
 * null count. */
uint32_t GetDriverParamsGlobalLinuxV1(HBA_NAME port, uint32_t* count);

/* The options file's kind: 1 /etc/modprobe.d/cvn-brfc.conf, 2
 * /etc/modprobe.conf; with neither and an /etc/modprobe.d directory the
 * first is made, and the kind is 1.
 * Return: 0 kind 1 or 2; 1 kind 0 (none); RM_STATUS_ERROR_INVALID_ARGUMENT
 * (4) a null kind. */
uint32_t getDriverParamFileType(uint32_t* kind);

/* Line array of the options file (slot: longest piece + 32).
 * Return: as LinuxReadConfFile. */
char* LinuxReadModprobeFile(uint32_t* count, uint32_t* slot, uint32_t* status);

/* The global list of driver type 5, `cur` from the options file's
 * brfc_<name>=<value> tokens. Return: as GetDriverParamsGlobalLinuxV1. */
uint32_t GetDriverParamsGlobalLinuxV2(HBA_NAME port, uint32_t* count);

/* Removes the comment line "# Corvane brfc options" from the file at
 * `path` when no options line is left in it, after a copy of the file as
 * /etc/modprobe.conf.old.
 * Return: RM_STATUS_OK (also with nothing to remove);
 * RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159) unreadable, or the copy or
 * the rewrite failed (the file unchanged); RM_STATUS_ERROR_INVALID_ARGUMENT
 * (4) a null path. */
uint32_t LinuxCleanupModprobeFile(const char* path);

#endif
