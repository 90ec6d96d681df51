/*
 * Least forms of the firmware, dump and boot-configuration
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

/* Boot from SAN: validation and the board's boot records answer 2 (3 for
 * a negative board). */
#define API_BOOT_STAND_INS(X)                                    \
  X(CRM_GetBootParamsX86, (void*))                      \
  X(CRM_GetBootParamsEFI, (void*))                      \
  X(CRM_GetBootParamsOB, (void*))                       \
  X(CRM_SetBootParamsX86, (const void*))                \
  X(CRM_SetBootParamsEFI, (const void*))                \
  X(CRM_SetBootParamsOB, (const void*))
API_BOOT_STAND_INS(API_BOARD_STAND_IN_DECLARE)
uint32_t BFS_ValidateBootParamsX86(HBA_NAME port, const void* record);
uint32_t BFS_ValidateBootParamsEFI(HBA_NAME port, const void* record);
uint32_t BFS_ValidateBootParamsOB(HBA_NAME port, const void* record);

#undef API_BOARD_STAND_IN_DECLARE
/* The maintenance dump refuses unknown sub-commands first (21). */
uint32_t CRM_SecretCommand(int32_t board, uint32_t subCommand, uint32_t a, uint32_t b, uint32_t c);

#endif
