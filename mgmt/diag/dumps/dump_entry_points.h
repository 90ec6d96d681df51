/*
 * The dump entry points' shared lock and the user-initiated dump for a
 * caller that already holds it.
 *
 * Every dump of the process (user-initiated, driver-initiated,
 * temperature, and the converged controllers' FAT, EFD and core dumps)
 * sets the process-wide gDumpType and writes through the open dump files,
 * so each entry point holds DumpMutex() for its whole run: dumps run one
 * at a time whichever thread calls them. A dump that runs another one
 * inside it (the converged EFD dump writes its report with the
 * user-initiated dump) calls the ...Held form, so the lock is never taken
 * twice.
 *
 * These functions have C++ linkage and live in no namespace.
 */
#ifndef MGMT_DIAG_DUMP_ENTRY_POINTS_H
#define MGMT_DIAG_DUMP_ENTRY_POINTS_H

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "mavrik/types.h"

/* The one lock of every dump entry point. */
std::mutex& DumpMutex();

/* The user-initiated dump of `port`; `first` (the name CRM_GenerateDump
 * passes ahead of the port) is not consulted. A non-null `report`
 * replaces the .txt file: no other file is opened, and the dump ends and
 * closes the stream whatever its outcome (the caller never closes it).
 * The caller holds DumpMutex().
 * Return: 0 RM_STATUS_OK; 2 RM_STATUS_ERROR_NOT_SUPPORTED (driver type or
 * driver-interface version not supported); 3
 * RM_STATUS_ERROR_INVALID_HANDLE (no board number); 5
 * RM_STATUS_ERROR_INVALID_WWN_FORMAT (no HBA API handle for the port); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE, 34 RM_STATUS_ERROR_DUMP_CLOSE_FAILED,
 * 1 RM_STATUS_ERROR (file creation and closing); 37
 * RM_STATUS_ERROR_DUMP_NO_STREAM (a forced firmware dump not confirmed);
 * 64 RM_STATUS_ERROR_ADAPTER_BUSY (no lock after 200 attempts); 251
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (no FCoE port name of a Tessaly
 * converged port); an HBA API status; a failed flash-object step's
 * status. */
uint32_t UserInitiatedDumpHeld(HBA_NAME first, HBA_NAME port, FILE* report);

/* The same, taking DumpMutex() for the run. */
uint32_t Dump_UserInitiatedEpt(HBA_NAME first, HBA_NAME port, FILE* report);

#endif
