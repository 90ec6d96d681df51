/*
 * The dumps the program hosting the library takes (Dump_DriverDumpEpt,
 * Dump_TemperatureDumpEpt), and the converged controllers' firmware
 * event-log configuration as the library's callers see it: the records of CRM_Get_VG_EventLogConfigDataAll
 * and CRM_Set_VG_EventLogConfigDataModule (mavrik/fc_periphery.h).
 *
 * A module logs in up to four modes, each with a port mask (4 bits), a PCI
 * function mask (4 bits on most controllers, 8 bits on Pellix ones) and a
 * trace level in the library's numbering:
 *
 *   library   0    1    2  3  4  5  6  7   8   9   10  11
 *   firmware  -1   255  0  1  4  5  8  16  32  48  64  128
 *
 * where 0 (and -1) means "not set" and 1 switches logging off.
 */
#ifndef MAVRIK_DUMPS_H
#define MAVRIK_DUMPS_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { RM_VG_EVENTLOG_MODES = 4, RM_VG_EVENTLOG_MODULES = 64, RM_VG_EVENTLOG_MODE_NAME = 8, RM_VG_EVENTLOG_NAME = 32 };
/* A mask or trace level that is not set. */
#define RM_VG_EVENTLOG_NOT_SET 0xFFFFFFFFu
/* Bits of SupportedModeBits. */
enum { RM_VG_EVENTLOG_MODE_UART = 0x1, RM_VG_EVENTLOG_MODE_RAM = 0x2 };

/* One logging mode of a module (20 bytes). An empty Mode ends the list. */
typedef struct RM_VG_EVENTLOG_MODE {
  uint32_t PortMask;                   /* RM_VG_EVENTLOG_NOT_SET: not set */
  uint32_t PCIFunctionMask;            /* RM_VG_EVENTLOG_NOT_SET: not set */
  uint32_t TraceLevel;                 /* the library's numbering */
  char Mode[RM_VG_EVENTLOG_MODE_NAME]; /* "UART", "RAM", "NVRAM" or "TFTP" */
} RM_VG_EVENTLOG_MODE;

/* One firmware module (112 bytes). */
typedef struct RM_VG_EVENTLOG_CONFIG_MODULE {
  RM_VG_EVENTLOG_MODE Modes[RM_VG_EVENTLOG_MODES];
  char ModuleName[RM_VG_EVENTLOG_NAME];
} RM_VG_EVENTLOG_CONFIG_MODULE;

/* The whole configuration of a controller (7,220 bytes). */
typedef struct RM_VG_EVENTLOG_CONFIG_ALL {
  uint32_t MaxLogEntries;
  uint32_t LogEntrySize;
  uint32_t NumSupportedModes; /* 0 for no modes, else 1 plus the commas of the list */
  uint32_t NumModules;        /* at most 64: the entries of Modules filled */
  uint32_t SupportedModeBits; /* RM_VG_EVENTLOG_MODE_UART, RM_VG_EVENTLOG_MODE_RAM */
  char LoggingType[RM_VG_EVENTLOG_NAME];
  RM_VG_EVENTLOG_CONFIG_MODULE Modules[RM_VG_EVENTLOG_MODULES];
} RM_VG_EVENTLOG_CONFIG_ALL;

/*
 * The driver-initiated dump of a board: a report and, for Fibre Channel
 * boards, the SLI structures and adapter memory (with the bridge ASIC's
 * logs on 0xFE05 boards); for Tessaly boards the firmware's flash dump
 * object, when the adapter holds one. The board is left in the
 * dump-initialised environment for the driver. `out` and `outSize` are
 * only traced. Prints "\n*** EPT: Dump_DriverDumpEpt" and, after a dump,
 * "*** Dump: Normal Exit" on standard output.
 *
 * Return:
 *   RM_STATUS_OK (0)                        the dump was taken; also a
 *                                           Tessaly board without a dump
 *                                           object (no file made).
 *   RM_STATUS_ERROR (1)                     the board has no port name.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  no HBA API handle for the
 *                                           board's port name.
 *   RM_STATUS_ERROR_CREATE_DIR_OR_FILE (33) a file could not be created.
 *   RM_STATUS_ERROR_DUMP_CLOSE_FAILED (34)  a file could not be closed.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)       no lock after 200 attempts
 *                                           (the board left as it is).
 *   otherwise                               the HBA API's status, or that
 *                                           of the failed flash-object
 *                                           step.
 */
RM_API uint32_t Dump_DriverDumpEpt(uint32_t board, void* out, uint32_t outSize);

/*
 * The dump of a temperature event: a .txt file alone with the event
 * (tempType 1 critical, 2 threshold, 3 normal, others unknown), the
 * temperature `temp` and the revision and adapter information. Takes no
 * lock and leaves the board's environment alone.
 *
 * Return:
 *   RM_STATUS_OK (0)                        the file was written.
 *   RM_STATUS_ERROR (1)                     the board has no port name.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  no HBA API handle for the
 *                                           board's port name (the file
 *                                           holds the fatal-event line).
 *   RM_STATUS_ERROR_CREATE_DIR_OR_FILE (33) the file could not be created.
 *   RM_STATUS_ERROR_DUMP_CLOSE_FAILED (34)  the file could not be closed.
 *   otherwise                               the HBA API's status.
 */
RM_API uint32_t Dump_TemperatureDumpEpt(uint32_t board, uint32_t tempType, int32_t temp);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_VG_EVENTLOG_MODE) == 20 && offsetof(RM_VG_EVENTLOG_MODE, TraceLevel) == 8 &&
              offsetof(RM_VG_EVENTLOG_MODE, Mode) == 12);
static_assert(sizeof(RM_VG_EVENTLOG_CONFIG_MODULE) == 112 && offsetof(RM_VG_EVENTLOG_CONFIG_MODULE, ModuleName) == 80);
static_assert(sizeof(RM_VG_EVENTLOG_CONFIG_ALL) == 7220 &&
              offsetof(RM_VG_EVENTLOG_CONFIG_ALL, SupportedModeBits) == 16 &&
              offsetof(RM_VG_EVENTLOG_CONFIG_ALL, LoggingType) == 20 &&
              offsetof(RM_VG_EVENTLOG_CONFIG_ALL, Modules) == 52);
#endif

/* Bodies for the hosting management daemon. */
#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The automatic core dump, the body of the daemon's own thread: polls
 * every converged controller once a minute and takes one core dump of a
 * controller found dead on two polls in a row (at most once per run). It
 * returns when no controller is found, or after the sleep in which SIGUSR2
 * arrived (the handler it installs sets a flag that is never cleared, so a
 * later run in the same process ends after its first sleep). */
RM_API void Dump_VGAutoDump(void);

/* Removes the owner-writable files of the dump directory whose name ends
 * in its first ".part" (core dumps cut short); nothing without a dump
 * directory.
 * Return: 0 RM_STATUS_OK always. */
RM_API uint32_t Dump_CleanupDumpDir(void);

#ifdef __cplusplus
}
#endif

#endif
