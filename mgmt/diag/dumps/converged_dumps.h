/*
 * Dumps of the converged controllers into the dump directory: the FAT
 * file (firmware trace, cleared on the adapter once read), the EFD file
 * (a firmware log snapshot) with the port's .txt report, and the core
 * dump, written as base + ".core.part" and moved to base + ".core" when
 * the transfer ends; for one port, for one controller, for the dead
 * controller owning a MAC address, or for every controller at once.
 *
 * Every file name is a base name from Dump_GenerateCnaFilenameBase and an
 * extension. The serial number in the base always passes the serial-number
 * rule (DumpSerialOrNone): a serial text holding anything but letters,
 * digits, "-" and "+" is "NO_SERIAL_NUM", so no name leaves the dump
 * directory; such a controller's files carry "NO_SERIAL_NUM-" and the MAC
 * address of its first NIC function (DumpControllerSerialText), alike on
 * every road and in purge and delete, so that two serial-less controllers
 * never share a name.
 *
 * Each entry point (Dump_...) holds DumpMutex() for its whole run; the
 * helpers GenerateEfdDump and GenerateCoreDump take no lock.
 */
#ifndef MGMT_DIAG_CONVERGED_DUMPS_H
#define MGMT_DIAG_CONVERGED_DUMPS_H

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "mavrik/model_access.h"
#include "mavrik/types.h"

/* True when `kind` (null: the empty text) begins with "dead": a core dump
 * of that kind first stops the management daemon's automatic dump. */
bool DumpKindStopsAutoDump(const char* kind);

/* True when the six bytes `mac` name the NIC function: they equal its
 * PermanentMACAddress, or that is all zero and they equal its MACAddress. */
bool DumpMacMatches(const uint8_t* mac, const MAL_NIC_PHYS_PROPERTIES& function);

/* The snapshot mode's text ("FLASH", "RAM", "DDR" for 0, 1, 2) into
 * `out` (`size` bytes).
 * Return: 0 RM_STATUS_OK; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (a null
 * buffer, a size under 6 or an unknown mode; `out` untouched). */
uint32_t Dmp_CopyToMal_SnapshotMode(char* out, uint32_t size, uint32_t mode);

/* The controller's firmware log snapshot of `mode` into `fileName`.
 * Return: 0 RM_STATUS_OK; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (null file
 * name, unknown mode); 108 RM_STATUS_ERROR_NO_ENTITY (no log entries); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE (the action failed); 114
 * RM_STATUS_ERROR_MAL_OR_VORI (no such group or action). */
uint32_t GenerateEfdDump(uint32_t controller, uint32_t mode, const char* fileName);

/* The controller's core dump of `kind` (null: none given) into `fileName`.
 * Return, from the model's status: 0 RM_STATUS_OK (0); 4
 * RM_STATUS_ERROR_INVALID_ARGUMENT (6, 17); 247
 * RM_STATUS_ERROR_REBOOT_REQUIRED (239); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE (319); 114 RM_STATUS_ERROR_MAL_OR_VORI
 * (any other). 37 RM_STATUS_ERROR_DUMP_NO_STREAM for a null file name. */
uint32_t GenerateCoreDump(uint32_t controller, const char* kind, const char* fileName);

/* The port's FAT file (base + ".fat"), then the trace cleared.
 * Return: 0 RM_STATUS_OK; 2 RM_STATUS_ERROR_NOT_SUPPORTED (not a converged
 * port, or a Tessaly one); 600 RM_STATUS_ERROR_NO_FAT_DATA (the adapter
 * has no valid trace; nothing cleared); the controller lookup's, the base
 * name's, the trace read's or the clearing's failure. */
uint32_t Dump_GenerateFATDump(HBA_NAME port);

/* The port's EFD file of snapshot `mode` (base + ".efd") and its .txt
 * report through the user-initiated dump; `unused` is not read. Older
 * .fat, .efd and .txt files of the adapter are purged first.
 * Return: 0 RM_STATUS_OK; 2 RM_STATUS_ERROR_NOT_SUPPORTED (no extended FAT
 * dump); 4 RM_STATUS_ERROR_INVALID_ARGUMENT (unknown mode); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE (the report not created); the
 * lookup's, purge's, base name's, snapshot's or report's failure. */
uint32_t Dump_GenerateEfdDump(HBA_NAME port, uint32_t mode, uint32_t unused);

/* The FAT and EFD files (snapshot "FLASH") of every converged controller
 * with valid FAT data whose first NIC function is not a 0xE220 or 0xE228
 * device. Nothing is purged; failures end the work on one controller, a
 * base name that cannot be built ends the run. */
void Dump_Marlowens();

/* The port's core dump of `kind`; a kind beginning with "dead" first sends
 * SIGUSR2 to the management daemon (a process of this effective user),
 * whose automatic dump then stops. Older .core files are purged first.
 * Return: the core dump's status (GenerateCoreDump); 2
 * RM_STATUS_ERROR_NOT_SUPPORTED (no core dump feature); 190
 * RM_STATUS_ERROR_NOT_CORVANE_PORT (the port is unknown); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE (the finished dump could not be
 * moved to its ".core" name: the ".part" file stays); the lookup's,
 * purge's or base name's failure. */
uint32_t Dump_GenerateCoreDump(HBA_NAME port, const char* kind);

/* The controller's core dump of `kind`, as Dump_GenerateCoreDump without
 * the feature gate and the stop signal.
 * Return: as Dump_GenerateCoreDump; 1 RM_STATUS_ERROR (the serial number
 * unreadable). */
uint32_t Dump_RetrieveCoreDump(uint32_t controller, const char* kind);

/* The core dump of the first dead controller one of whose NIC functions
 * has the MAC address in bytes 0-5 of `mac` (DumpMacMatches).
 * Return: Dump_RetrieveCoreDump's result; 249 RM_STATUS_ERROR_INVALID_WWN
 * (no dead controller has it); the enumeration's or properties' failure. */
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME mac, const char* kind);

/* Set by autoDumpSignalHandler alone and never cleared: 0 at load; once
 * 1, the automatic dump (Dump_VGAutoDump) ends after its current sleep. */
extern volatile sig_atomic_t g_bStopAutoDumpFlag;

/* The SIGUSR2 handler of the automatic dump: sets g_bStopAutoDumpFlag. */
void autoDumpSignalHandler(int signal);

/* Removes the owner-writable files of the dump directory whose name ends
 * in its first ".part" (core dumps cut short). Return: 0 always. */
uint32_t Dump_CleanupDumpDirUnix();

/* True when `name` is a left-over of a core dump: its first ".part" ends
 * it. */
bool DumpNameIsPartFile(std::string_view name);

#endif
