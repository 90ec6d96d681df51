/*
 * Least forms of the firmware, diagnostic and dump, and boot-configuration
 * operations the entry points reach, family by family (stand_ins_*.cpp).
 * None of these parts is built yet: each operation checks what it can
 * without them (a board number, a command number) and otherwise answers
 * that it is not available, touching no adapter and no caller buffer.
 * Board numbers may be negative (the entry points pass an unknown port's
 * -1 on); no least form indexes anything with one.
 */
#ifndef MGMT_API_STAND_INS_H
#define MGMT_API_STAND_INS_H

#include <cstdint>

#include "api/diagnostic_records.h"
#include "mavrik/types.h"

/* The Tessaly test console: 2 (no Tessaly-family adapter is served). */
uint32_t CRM_TessalyTest(HBA_NAME port, uint32_t command, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                         uint32_t f);

/* The diagnostic engine: 63 (diagnostics not available) for every test,
 * read and result. */
#define API_DIAGNOSTIC_STAND_INS(X)                                                                    \
  X(_IntDiagGetLoadListParams, (HBA_NAME, void*))                                                      \
  X(_IntDiagGetWakeupParams, (HBA_NAME, void*))                                                        \
  X(_IntDiagGetLoopMap, (HBA_NAME, void*))                                                             \
  X(_IntDiagBeacon, (HBA_NAME, uint32_t))                                                              \
  X(_IntDiagBeaconState, (HBA_NAME, uint32_t*))                                                        \
  X(_IntDiagRunPOST, (HBA_NAME, uint32_t*))                                                            \
  X(_IntDiagLoopBackTest, (HBA_NAME, uint8_t, int32_t, uint8_t, uint32_t*))                            \
  X(_IntDiagLoopBackTestV2, (HBA_NAME, uint8_t, int32_t, uint8_t, uint32_t*, uint8_t, const char*))    \
  X(_IntDiagLoopBackTestV3, (HBA_NAME, uint32_t, int32_t, uint8_t, uint32_t*, uint8_t, const char*))   \
  X(_IntDiagPciLoopBackTest, (HBA_NAME, int32_t, uint8_t, uint32_t*))                                  \
  X(_IntDiagPciLoopBackTestV2, (HBA_NAME, int32_t, uint8_t, uint32_t*, uint8_t, const char*))          \
  X(_IntDiagEchoTest, (HBA_NAME, HBA_NAME, uint32_t, uint8_t, uint32_t*))                              \
  X(_IntDiagEchoTestV2, (HBA_NAME, HBA_NAME, uint32_t, uint8_t, uint32_t*, uint8_t, const char*))      \
  X(_IntDiagGetResults, (HBA_NAME, uint32_t, void*))                                                   \
  X(_IntDiagCancelDiagnostic, (HBA_NAME, uint32_t))                                                    \
  X(_IntDiagRunMDIOSelfTest, (HBA_NAME, uint32_t*))                                                    \
  X(_IntDiagRunTDRTest, (HBA_NAME, uint32_t*, uint32_t))                                               \
  X(_IntDiagReadPCIRegisters, (HBA_NAME, uint32_t, uint8_t*, uint32_t))                                \
  X(_IntDiagReadPCIRegistersV2, (HBA_NAME, uint32_t, uint8_t*, uint32_t))                              \
  X(_IntDiagRunDPort, (HBA_NAME, uint32_t*))                                                           \
  X(_IntDPortGetResults, (HBA_NAME, uint32_t, _RM_DIAG_RESULTS_DPORT*))

#define API_STAND_IN_DECLARE(name, params) uint32_t name params;
API_DIAGNOSTIC_STAND_INS(API_STAND_IN_DECLARE)
#undef API_STAND_IN_DECLARE

/* Dumps of converged adapters: no converged port is served, so the FAT
 * dump answers 2, the dead-board core dump finds no controller (2), and
 * the FAT logs of all functions write nothing. */
uint32_t Dump_GenerateFATDump(HBA_NAME port);
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME port, const char* fileName);
void Dump_Marlowens();

/* Operations on a board number: the lists below give the parameters after
 * the board. */
#define API_UNPAREN(...) __VA_ARGS__
#define API_BOARD_STAND_IN_DECLARE(name, rest) uint32_t name(int32_t board, API_UNPAREN rest);

#undef API_BOARD_STAND_IN_DECLARE
/* The maintenance dump refuses unknown sub-commands first (21). */
uint32_t CRM_SecretCommand(int32_t board, uint32_t subCommand, uint32_t a, uint32_t b, uint32_t c);

#endif
