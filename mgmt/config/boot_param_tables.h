/*
 * The slot tables of the three boot records: one row per slot with its
 * init limits, its place in the boot region and encoding, and its check.
 * The region builders, the record builders and the validators all read
 * these rows.
 */
#ifndef MGMT_CONFIG_BOOT_PARAM_TABLES_H
#define MGMT_CONFIG_BOOT_PARAM_TABLES_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "mavrik/boot_params.h"

namespace boot {

/* A record value and the region code that stands for it. */
struct Code {
  uint32_t value;
  uint32_t raw;
};

enum class Encoding : uint8_t {
  kNone,       // not in the boot region (wake-up, AL_PA, unused)
  kPlain,      // value = (field & mask) >> shift
  kNonZero,    // a non-zero field reads 1; a non-zero value sets the mask's low bit
  kMapped,     // through `codes`; others read `unknownValue`, are stored `unknownRaw`
};

enum class Check : uint8_t {
  kNone,
  kLimit,      // value <= maximum, checked first
  kAlpa,       // a valid AL_PA or BOOT_PARAM_NOT_APPLICABLE
  kSpeed,      // a supported link speed (unless the port forces it)
  kLateLimit,  // value <= maximum, checked with the speed
};

struct SlotRow {
  uint8_t slot;
  uint32_t defaultValue, minimum, maximum;  // set by init
  Encoding encoding;
  uint16_t offset;  // region byte offset of the field
  uint8_t width;    // field bytes (little-endian), 0 for kNone
  uint32_t mask;
  std::span<const Code> codes;
  uint32_t unknownValue, unknownRaw;
  uint32_t zeroReads;  // the value a zero field reads as (kPlain)
  uint32_t gate;       // a flag bit that must be set to read, is set on a non-zero write
  Check check;
};

/* A record kind: its slot rows, where its flag word lies in the region,
 * and the slots the Marlowen boards and the checks single out. */
struct SlotTable {
  std::span<const SlotRow> rows;
  uint16_t flagOffset;
  uint8_t speedSlot, codeSlot, alpaSlot;
};

extern const SlotTable kX86Table;
extern const SlotTable kEfiTable;
extern const SlotTable kObTable;

/* Sets the limits of every row into `slots`, values 0. */
void InitSlots(const SlotTable& table, BootParamEntry* slots);
/* Reads the region fields of every row into the slot values. */
void DecodeSlots(const SlotTable& table, const uint8_t* region, BootParamEntry* slots);
/* Writes the slot values into the region fields. */
void EncodeSlots(const SlotTable& table, const BootParamEntry* slots, uint8_t* region);
/* True when every row of `check` passes it (kLimit, kLateLimit). */
bool SlotsWithin(const SlotTable& table, const BootParamEntry* slots, Check check);

/* Little-endian fields of a region image. */
uint32_t LoadLe(const uint8_t* bytes, std::size_t width);
void StoreLe(uint8_t* bytes, std::size_t width, uint32_t value);

}  // namespace boot

#endif
