/*
 * The converged controllers' firmware event-log configuration in the
 * library's records (mavrik/dumps.h): read all modules, set one module,
 * set the trace level of all modules, restore the default configuration.
 * The model access layer reads and writes the model's records
 * (MAL_EXTFAT_DATA, mavrik/model_settings.h); this code maps the trace
 * levels between the library's numbering and the firmware's and checks a
 * module record before it is written.
 *
 * Record format: 3 for a Pellix board (PCI function masks of 8 bits),
 * else 2 (4 bits). Port masks have 4 bits in both.
 */
#ifndef MGMT_DIAG_EVENT_LOG_SETTINGS_H
#define MGMT_DIAG_EVENT_LOG_SETTINGS_H

#include <cstdint>

#include "mavrik/dumps.h"
#include "mavrik/model_settings.h"
#include "mavrik/types.h"

inline constexpr uint32_t kEventLogFormat2 = 2;
inline constexpr uint32_t kEventLogFormat3 = 3;

/* One row of the trace levels: the library's number and the firmware's. */
struct TraceLevelRow {
  uint32_t library;
  uint32_t firmware;
};
inline constexpr TraceLevelRow kTraceLevels[] = {
    {0, RM_VG_EVENTLOG_NOT_SET},
    {1, 255},
    {2, 0},
    {3, 1},
    {4, 4},
    {5, 5},
    {6, 8},
    {7, 16},
    {8, 32},
    {9, 48},
    {10, 64},
    {11, 128},
};
/* The library's level that switches logging off. */
inline constexpr uint32_t kTraceLevelOff = 1;

/* The mode names a module record may carry. */
inline constexpr const char* kEventLogModeNames[] = {"UART", "RAM", "NVRAM", "TFTP"};

/* The supported-mode bits of a SupportedModes text: its pieces between
 * blanks and commas, cut to 31 characters and upper-cased, "UART" giving
 * RM_VG_EVENTLOG_MODE_UART and "RAM" RM_VG_EVENTLOG_MODE_RAM. */
uint32_t EventLogModeBits(const char* supportedModes);

/* Entry points for a port (what CRM_Get_VG_EventLogConfigDataAll and its
 * neighbours forward to). Each asks feature 424 first: a port that answers
 * 0 gets 2 RM_STATUS_ERROR_NOT_SUPPORTED. The module record is read as a
 * RM_VG_EVENTLOG_CONFIG_MODULE and checked and written as a copy; the
 * caller's record is never written.
 * Return: 0 RM_STATUS_OK; 2 RM_STATUS_ERROR_NOT_SUPPORTED; 4
 * RM_STATUS_ERROR_INVALID_ARGUMENT (a null record); the controller
 * lookup's failure; the operation's result below. */
uint32_t Dump_Get_VG_EventLogConfigDataAll(HBA_NAME port, void* config);
uint32_t Dump_Set_VG_EventLogConfigDataModule(HBA_NAME port, const char* module);
uint32_t Dump_Set_VG_EventLogTraceLevel(HBA_NAME port, uint32_t level, uint32_t uart, uint32_t ram, uint32_t flag3,
                                        uint32_t flag4);
uint32_t Dump_Set_VG_DefaultLoggingConfig(HBA_NAME port);

/* All modules of the controller into `config`.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (a firmware trace level
 * outside the table); 4 RM_STATUS_ERROR_INVALID_ARGUMENT (null record);
 * the model access layer's failure. */
uint32_t GetVgEventLogConfigDataAll(uint32_t controllerTag, RM_VG_EVENTLOG_CONFIG_ALL* config, uint32_t format);
/* Checks `module` (upper-casing its mode names in place) and writes it to
 * the controller's module of the same name.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (a trace level outside the
 * table); 4 RM_STATUS_ERROR_INVALID_ARGUMENT (null record); 21
 * RM_STATUS_ERROR_PARAM_VALUE_INVALID (the record is invalid, no module
 * of its name, no mode entry); the model access layer's failure. */
uint32_t SetVgEventLogConfigDataModule(uint32_t controllerTag, RM_VG_EVENTLOG_CONFIG_MODULE* module, uint32_t format);
/* Level 1 disables logging on all modules, another level enables it at
 * that level; the first flag chooses UART, the second RAM.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (a level outside the table);
 * 21 RM_STATUS_ERROR_PARAM_VALUE_INVALID (all four flags 0); the layer's
 * failure. */
uint32_t SetVgEventLogTraceLevel(uint32_t controllerTag, uint32_t level, uint32_t uart, uint32_t ram, uint32_t flag3,
                                 uint32_t flag4);
/* Return: the layer's status. */
uint32_t SetVgDefaultLoggingConfig(uint32_t controllerTag);

/* Checks a module record; upper-cases each mode name it reaches in place.
 * Return: 0 RM_STATUS_OK (*valid 1); 21 RM_STATUS_ERROR_PARAM_VALUE_INVALID
 * (*valid 0: an empty module name, a first mode name not known, a mask
 * out of range); 4 RM_STATUS_ERROR_INVALID_ARGUMENT (a null argument). */
uint32_t ValidateConfigDataModule(uint32_t controllerTag, RM_VG_EVENTLOG_CONFIG_MODULE* module, uint8_t* valid,
                                  uint32_t format);
/* The model's module record in the library's form.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (a firmware level outside the
 * table ends the copy; a null argument). */
uint32_t Dmp_CopyFromMal_ConfigDataModule(uint32_t format, RM_VG_EVENTLOG_CONFIG_MODULE* out,
                                          const MAL_EXTFAT_MODULE* in);
/* The library's module record in the model's form, up to its first empty
 * mode name; the entry after the last copied one is marked as the end.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (a level outside the table
 * ends the copy; a null argument); 21 RM_STATUS_ERROR_PARAM_VALUE_INVALID
 * (no mode entry). */
uint32_t Dmp_CopyToMal_ConfigDataModule(MAL_EXTFAT_MODULE* out, const RM_VG_EVENTLOG_CONFIG_MODULE* in);
/* Trace levels, library to firmware and back (library -1 also maps to
 * firmware -1).
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (not in the table, or a null
 * `out`). */
uint32_t Dmp_MapToMal_TraceLevel(uint32_t* out, uint32_t level);
uint32_t Dmp_MapFromMal_TraceLevel(uint32_t* out, uint32_t level);

#endif
