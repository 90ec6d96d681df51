/*
 * The steps the dump entry points share: the kind of port, the version
 * gate of the driver and the driver-interface library, the board's dump
 * environments, the lock attempts, the Tessaly flash-object copy, the
 * adapter attributes from the HBA API and the property-model report
 * block of a dump's .txt file.
 *
 * These functions have C++ linkage and live in no namespace. None takes
 * DumpMutex(): the entry points hold it.
 */
#ifndef MGMT_DIAG_DUMP_STEPS_H
#define MGMT_DIAG_DUMP_STEPS_H

#include <ctime>  // hbaapi.h uses struct tm

#include <hbaapi.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "diag/fc/diag_log.h"
#include "diag/dumps/dump_sections.h"
#include "fc/attributes/hba_attributes.h"
#include "mavrik/types.h"

/* Adapter families the dumps treat apart (PCI device ids). */
inline constexpr uint32_t kFamilyHolvick = 0xF100;
inline constexpr uint32_t kFamilyHolvickFC40 = 0xFC40;
inline constexpr uint32_t kFamilyHolvickF180 = 0xF180;
inline constexpr uint32_t kFamilyTessalyFc = 0xE200;
inline constexpr uint32_t kFamilyTessalyFcoe = 0xE260;
inline constexpr uint32_t kFamilyBramwick = 0xFE05;
inline constexpr uint32_t kFamilyBramwickD5 = 0xFED5;
/* True for the families with a non-volatile event log, and with an ASIC
 * log (.cee file). */
bool DumpFamilyHasNvLog(uint32_t family);
bool DumpFamilyHasAsicLog(uint32_t family);

/* Tessaly kinds (4 and 5), and the converged functions (1, 2, 3: tag 400
 * set and tag 201 clear). */
bool DumpKindIsTessaly(uint32_t kind);
bool DumpKindIsConverged(uint32_t kind);

/* The feature tags the kind is decided from, as a port answers them: a
 * tag counts as set when the query succeeds and answers 1. */
using DumpFeatureAsk = bool (*)(HBA_NAME port, uint32_t tag);
/* The kind of `port`: the first row of the kind table whose tags are all
 * set, else 0 (Fibre Channel). */
DumpPortKind DumpPortKindOf(HBA_NAME port, DumpFeatureAsk ask);
/* DumpPortKindOf with the library's feature query. */
DumpPortKind DumpPortKindOf(HBA_NAME port);

/* The numbers of a driver-interface library's version text as the gate
 * reads them for a driver type: for types 1, 2, 4, 5, 7, 8, 11, 12, 13
 * and 14 the text split at "v", "V", "." and "," (four numbers for types
 * 1, 2, 11, 12, 14, three for the others); for types 3, 6 and 9 the
 * number before the first "." and the one after it up to the first
 * lowercase letter. A missing number is 0; a number past 32 bits stops
 * at UINT32_MAX. */
std::array<uint32_t, 4> DumpReadVersion(uint32_t driverType, std::string_view text);

/* The driver-interface major version of a board (byte 4 of the version
 * 2 driver information record); false when it cannot be read. */
using DumpInterfaceMajor = bool (*)(uint32_t board, uint8_t* major);
bool DumpDriverInterfaceMajor(uint32_t board, uint8_t* major);

/* The version gate: true when a dump of a port with this driver type and
 * library version text may go on (the gate table in dump_steps.cpp). */
bool DumpVersionPasses(uint32_t driverType, std::string_view libVersion, uint32_t board, DumpInterfaceMajor major);

/* Board dump environments (VRK_SetDumpEnv). */
enum DumpBoardEnv : uint32_t {
  DDI_QUERY = 0,
  DDI_ONDI = 1,
  DDI_OFFDI = 2,
  DDI_INITFFDI = 3,
};
/* Asks the board's environment and sets `env` only when the answer
 * differs. Return: true when it was set, with *state the setting's
 * answer (VRK_SetDumpEnv's). */
bool DumpBringBoardTo(uint32_t board, uint32_t env, int* state);

/* Tries of a dump's lock loop; no pause between them (the lock functions
 * wait where they wait). */
inline constexpr uint32_t kDumpLockAttempts = 200;
/* The lock loop: `acquire` tried up to kDumpLockAttempts times, each try
 * traced (LOG_MODE 0x2000 or 0x1000) as `calling` and "retry=%x", the
 * taken lock as `success`. Return: true when a try took the lock. */
template <class Acquire>
bool DumpTakeLock(Acquire&& acquire, const char* calling, const char* success);
bool DumpLockTraceOn();
template <class Acquire>
bool DumpTakeLock(Acquire&& acquire, const char* calling, const char* success) {
  for (uint32_t attempt = 0; attempt < kDumpLockAttempts; ++attempt) {
    if (DumpLockTraceOn()) DiagLogLine("%sretry=%x", calling, attempt);
    if (acquire() == 0) {
      if (DumpLockTraceOn()) DiagLogLine("%s", success);
      return true;
    }
  }
  return false;
}

/* Dump-collection traces (LOG_MODE 0x2000); DUMP_TRACE formats its line
 * only when they are on. */
bool DumpTraceOn();
#define DUMP_TRACE(...)                        \
  do {                                         \
    if (DumpTraceOn()) DiagLogLine(__VA_ARGS__); \
  } while (0)
/* An error line of a dump step ("<what>error: status=0x%x"), written
 * whatever LOG_MODE holds. */
void DumpErrorLine(const char* what, uint32_t status);

/* The adapter's attributes the report sections take. */
struct DumpAttributes {
  HBA_ADAPTERATTRIBUTES adapter;
  HBA_PORTATTRIBUTES port;
  ADDL_HBA_ATTRIBUTES addl;
};
/* Reads the adapter attributes (asked once more after a refresh on stale
 * data), the attributes of port 0 (likewise, a second stale answer taken
 * as it is) and, with `withAddl`, the additional attributes of `name`
 * through the open `handle` into the cleared `out`; the handle stays
 * open. Return: 0 HBA_STATUS_OK; the failing query's status. */
uint32_t DumpReadAttributes(HBA_HANDLE handle, const HBA_NAME& name, bool withAddl, DumpAttributes* out);

/* The property-model report block of a .txt file: its head, the report
 * and the number of nodes reported. Nothing without a stream. */
void DumpWriteModelReport(FILE* txt);

/* The dump's files, ended and closed. Return: Dump_CloseDumpFiles's. */
struct DumpFiles {
  FILE* txt = nullptr;
  FILE* dmp = nullptr;
  FILE* cee = nullptr;
  FILE* bin = nullptr;
};
uint32_t DumpEndAndClose(DumpFiles* files, uint32_t family);

/* Copies the adapter's flash dump object into `bin` (Dump_GetFFSDump
 * with `forcedByLibrary`) and deletes it from the adapter, logging each
 * step's success (LOG_MODE 0x2000) as "<who>: <text>" and each failure
 * with its error line. `copied` and `deleted` are the success texts.
 * Return: 0 RM_STATUS_OK; the copy's failure (*deleteStatus untouched);
 * else *deleteStatus the deletion's status. */
uint32_t DumpCopyAndDeleteFlashObject(uint32_t board, FILE* bin, uint32_t forcedByLibrary, const char* who,
                                      const char* copied, const char* deleted, uint32_t* deleteStatus);

#endif
