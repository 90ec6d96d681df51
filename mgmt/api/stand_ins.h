/*
 * Least forms of the test console and dump operations the entry points
 * reach, family by family (stand_ins_*.cpp).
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

#endif
