/*
 * Which program ids a Fibre Channel adapter family accepts: the 193
 * program-id tables (one per program type and family key), the selection
 * of a table by family code, and the checks of PRG programs and absolute
 * images built on them. The family code is the adapter's PCI device id
 * (AdapterFamily). No state; nothing touches an adapter. The absolute
 * checks write their refusals to the library log under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_PROGRAM_ID_TABLES_H
#define MGMT_FIRMWARE_PROGRAM_ID_TABLES_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "fc/adapter/boot_bios.h"

/* A count (1 to 7), then that many id bytes. */
struct ProgramIdTable {
  uint8_t count;
  uint8_t id[7];
};
static_assert(sizeof(ProgramIdTable) == 8);

/* The id byte (bits 16-23) and version byte (bits 8-15) of word 0. */
inline constexpr uint8_t ProgramIdByte(uint32_t word0) { return static_cast<uint8_t>(word0 >> 16); }
inline constexpr uint8_t ProgramVersionByte(uint32_t word0) { return static_cast<uint8_t>(word0 >> 8); }

/* Kind bytes of AWC images (GetAbsImageType). */
inline constexpr uint8_t kAwcKindC0 = 0xC0;
inline constexpr uint8_t kAwcKindE0 = 0xE0;

/* 0 when `id` is one of the table's ids, 1 otherwise (also for a null
 * table). */
uint32_t checkId(uint8_t id, const ProgramIdTable* table);

/* Whether family 0xF800 refuses a program of this word 0 by its version:
 * major digit above 2 and minor digit above 7 (no other family does). */
bool ProgramVersionRefused(uint32_t family, uint32_t word0);

/*
 * The checks of one PRG program by its type: functional firmware (2), boot
 * BIOS (3, the pSeries flag plays no part), SLI-1 (6), SLI-2 (7) and SLI-3
 * (11). A family without a table of the type accepts every id.
 * Return:
 *   RM_STATUS_OK (0)                          the id fits, or no rule.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null program id.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  the table lacks the id.
 *   RM_STATUS_ERROR_FW_VERSION (0xFFF70002)   types 2, 6 and 7 on family
 *                                             0xF800: a version above 2
 *                                             whose minor digit is above 7.
 */
uint32_t CheckFuncFwPrg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries);
uint32_t CheckBootBiosPrg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries);
uint32_t CheckSli1Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries);
uint32_t CheckSli2Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries);
uint32_t CheckSli3Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries);

/*
 * The checks of absolute images: a DWC's SLI-2 program id byte (the SLI-2
 * tables), a BWC's boot program id byte (the boot BIOS tables), an FWC's
 * id byte (only family 0xF180 has a rule), and an AWC by the device and
 * kind byte GetAbsImageType gives it.
 * Return:
 *   RM_STATUS_OK (0)                          the image fits (a DWC on the
 *                                             0xE1xx and 0xFC50 families
 *                                             without an SLI-2 table too).
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  refused, or no rule.
 */
uint32_t CheckDWCImageType(uint32_t family, uint8_t id, uint8_t pSeries);
uint32_t CheckBWCImageType(uint32_t family, uint8_t id);
uint32_t CheckFWCImageType(uint32_t family, uint8_t id);
uint32_t CheckAWCImageType(uint32_t family, uint32_t imageDevice, uint8_t imageKind, uint8_t pSeries);

namespace firmware {

/* Every program-id table by its name, for the checks of the data. */
struct NamedProgramIdTable {
  const char* name;
  const ProgramIdTable* table;
};
std::span<const NamedProgramIdTable> ProgramIdTables();

}  // namespace firmware

#endif
