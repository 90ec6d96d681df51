/*
 * Least forms of the dump operations the entry points reach, family by
 * family (stand_ins_*.cpp).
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

/* Dumps of converged adapters: no converged port is served, so the FAT
 * dump answers 2, the dead-board core dump finds no controller (2), and
 * the FAT logs of all functions write nothing. */
uint32_t Dump_GenerateFATDump(HBA_NAME port);
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME port, const char* fileName);
void Dump_Marlowens();

#endif
