/* The slot tables of the x86 BIOS, EFI and OpenBoot records, row by row,
 * and the generic reading, writing and checking of their fields. */
#include "config/boot_param_tables.h"

#include <bit>

#include "fc/mailbox/config_region_layout.h"

namespace boot {
namespace {

namespace cr = fc::config_region;

constexpr uint32_t kUnknown = 0xFFFFFFFF;

/* Record speeds (Gbit/s) and their region codes; 0 stays 0. */
constexpr Code kSpeedCodes[] = {{0, 0},
                                {cr::kLinkSpeedCodes[0].gbits, cr::kLinkSpeedCodes[0].code},
                                {cr::kLinkSpeedCodes[1].gbits, cr::kLinkSpeedCodes[1].code},
                                {cr::kLinkSpeedCodes[2].gbits, cr::kLinkSpeedCodes[2].code},
                                {cr::kLinkSpeedCodes[3].gbits, cr::kLinkSpeedCodes[3].code},
                                {cr::kLinkSpeedCodes[4].gbits, cr::kLinkSpeedCodes[4].code},
                                {cr::kLinkSpeedCodes[5].gbits, cr::kLinkSpeedCodes[5].code}};
static_assert(std::size(cr::kLinkSpeedCodes) == 6);

/* x86 option byte bits 2-3; selector byte 16. */
constexpr Code kX86Code3[] = {{0, 0x00}, {1, 0x08}, {2, 0x0C}, {3, 0x04}};
constexpr Code kX86Selector[] = {{1, 1}, {2, 2}, {3, 4}};
/* EFI byte 204; flag bits 2-3; byte 203. */
constexpr Code kEfiCode3[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}};
constexpr Code kEfiFlags23[] = {{0, 0}, {1, cr::efi::kCodeBit2}, {2, cr::efi::kCodeBit3}};
constexpr Code kEfiByte203[] = {{1, 1}, {2, 2}, {3, 3}};
/* OpenBoot byte 10. */
constexpr Code kObCode3[] = {{0, 0}, {1, 8}, {2, 1}, {3, 4}};

constexpr std::span<const Code> kNoCodes{};

constexpr SlotRow None(uint8_t slot, uint32_t max, Check check = Check::kNone) {
  return {slot, 0, 0, max, Encoding::kNone, 0, 0, 0, kNoCodes, 0, 0, 0, 0, check};
}
constexpr SlotRow Bits(uint8_t slot, uint32_t max, uint16_t offset, uint8_t width, uint32_t mask,
                       Check check = Check::kLimit) {
  const Encoding e = std::popcount(mask) == 1 ? Encoding::kNonZero : Encoding::kPlain;
  return {slot, 0, 0, max, e, offset, width, mask, kNoCodes, 0, 0, 0, 0, check};
}
constexpr SlotRow NonZero(uint8_t slot, uint32_t max, uint16_t offset) {
  return {slot, 0, 0, max, Encoding::kNonZero, offset, 1, 0xFF, kNoCodes, 0, 0, 0, 0, Check::kLimit};
}
constexpr SlotRow Mapped(uint8_t slot, uint32_t max, uint16_t offset, uint8_t width, uint32_t mask,
                         std::span<const Code> codes, uint32_t unknownValue, uint32_t unknownRaw,
                         Check check = Check::kLimit, uint32_t gate = 0) {
  return {slot, 0, 0, max, Encoding::kMapped, offset, width, mask, codes, unknownValue, unknownRaw, 0, gate, check};
}

constexpr uint16_t kX86Options = cr::x86::kOptions.offset, kX86Flags = cr::x86::kFlags.offset;
constexpr uint32_t Opt(unsigned bit) { return 1u << bit; }

/* x86 region 8 ("BIOS"). */
constexpr SlotRow kX86Rows[] = {
    None(0, 1, Check::kLimit),  // boot BIOS enabled: the wake-up parameters
    Bits(1, 1, kX86Options, 1, Opt(0)),
    Mapped(2, 8, cr::x86::kLinkSpeed.offset, 4, 0xFFFFFFFF, kSpeedCodes, 0, 0, Check::kSpeed),
    Mapped(3, 3, kX86Options, 1, 0x0C, kX86Code3, 0, 0, Check::kLateLimit),
    None(4, 0),
    None(5, 0),
    Bits(6, 1, kX86Flags, 4, cr::x86::kFlagOption14),
    Bits(7, 3, kX86Options, 1, 0x60),
    None(8, 239, Check::kAlpa),  // region 0 byte 16, and region 8 byte 8 on a Set
    Bits(9, 1, kX86Options, 1, Opt(7)),
    Bits(10, 1, kX86Flags, 4, cr::x86::kFlagOption13),
    Mapped(11, 3, cr::x86::kSelector.offset, 1, 0xFF, kX86Selector, 0, 0, Check::kLimit, cr::x86::kFlagSelector),
    Bits(12, 1, kX86Options, 1, Opt(4)),
    Bits(13, 1, kX86Flags, 4, cr::x86::kFlagOption12),
};
static_assert(std::size(kX86Rows) == BOOT_X86_SLOTS);

constexpr uint16_t kEfiFlags = cr::efi::kFlags.offset;

/* EFI region 10 ("EFIB"). */
constexpr SlotRow kEfiRows[] = {
    None(0, 1, Check::kLimit),
    Bits(1, 1, kEfiFlags, 4, cr::efi::kFlag0),
    Mapped(2, 8, cr::efi::kLinkSpeed.offset, 1, 0xFF, kSpeedCodes, 0, 0, Check::kSpeed),
    Mapped(3, 3, cr::efi::kCode204.offset, 1, 0xFF, kEfiCode3, 0, 0, Check::kLateLimit),
    None(4, 0),
    None(5, 0),
    Mapped(6, 2, kEfiFlags, 4, cr::efi::kCodeBit2 | cr::efi::kCodeBit3, kEfiFlags23, 0, 0),
    None(7, 239, Check::kAlpa),  // region 0 byte 16
    Bits(8, 1, kEfiFlags, 4, cr::efi::kFlag5),
    {9, 256, 1, 4096, Encoding::kPlain, static_cast<uint16_t>(cr::efi::kCount.offset), 2, 0xFFFF, kNoCodes, 0, 0,
     cr::efi::kCountUnset, 0, Check::kLimit},
    Mapped(10, 3, cr::efi::kValue203.offset, 1, 0xFF, kEfiByte203, 0, 0),
    Bits(11, 255, cr::efi::kValue205.offset, 1, 0xFF),
};
static_assert(std::size(kEfiRows) == BOOT_EFI_SLOTS);

/* OpenBoot region 8 ("OPEN", host form). */
constexpr SlotRow kObRows[] = {
    None(0, 1, Check::kLimit),
    NonZero(1, 1, cr::open_boot::kEnable.offset),
    Mapped(2, 8, cr::open_boot::kLinkSpeed.offset, 1, 0xFF, kSpeedCodes, kUnknown, cr::kUnknownSpeedOpenBoot,
           Check::kSpeed),
    Mapped(3, 3, cr::open_boot::kCode.offset, 1, 0xFF, kObCode3, kUnknown, 0xFF, Check::kLateLimit),
    None(4, 0),
    None(5, 0),
    Bits(6, 239, cr::open_boot::kAlpa.offset, 1, 0xFF, Check::kAlpa),
    Bits(7, 3, cr::open_boot::kSelector.offset, 1, 0xFF),
    NonZero(8, 1, cr::open_boot::kFlag13.offset),
};
static_assert(std::size(kObRows) == BOOT_OB_SLOTS);

uint32_t Shift(uint32_t mask) { return static_cast<uint32_t>(std::countr_zero(mask)); }

uint32_t Decode(const SlotRow& row, uint32_t field) {
  const uint32_t raw = field & row.mask;
  switch (row.encoding) {
    case Encoding::kPlain:
      return raw == 0 && row.zeroReads != 0 ? row.zeroReads : raw >> Shift(row.mask);
    case Encoding::kNonZero:
      return raw != 0 ? 1 : 0;
    case Encoding::kMapped:
      for (const Code& c : row.codes)
        if (c.raw == raw) return c.value;
      return row.unknownValue;
    case Encoding::kNone:
      break;
  }
  return 0;
}

/* The field bits of `value` (within the mask), or nothing for a value the
 * field cannot hold. */
uint32_t Encode(const SlotRow& row, uint32_t value) {
  switch (row.encoding) {
    case Encoding::kPlain:
      if (value > (row.mask >> Shift(row.mask))) return 0;
      return (value << Shift(row.mask)) & row.mask;
    case Encoding::kNonZero:
      return value != 0 ? (row.mask & (~row.mask + 1)) : 0;
    case Encoding::kMapped:
      for (const Code& c : row.codes)
        if (c.value == value) return c.raw;
      return row.unknownRaw;
    case Encoding::kNone:
      break;
  }
  return 0;
}

}  // namespace

const SlotTable kX86Table{kX86Rows, kX86Flags, 2, 3, 8};
const SlotTable kEfiTable{kEfiRows, kEfiFlags, 2, 3, 7};
const SlotTable kObTable{kObRows, static_cast<uint16_t>(cr::open_boot::kFlags.offset), 2, 3, 6};

uint32_t LoadLe(const uint8_t* bytes, std::size_t width) {
  uint32_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | bytes[i];
  return v;
}

void StoreLe(uint8_t* bytes, std::size_t width, uint32_t value) {
  for (std::size_t i = 0; i < width; ++i, value >>= 8) bytes[i] = static_cast<uint8_t>(value);
}

void InitSlots(const SlotTable& table, BootParamEntry* slots) {
  for (const SlotRow& row : table.rows)
    slots[row.slot] = BootParamEntry{0, row.defaultValue, row.minimum, row.maximum};
}

void DecodeSlots(const SlotTable& table, const uint8_t* region, BootParamEntry* slots) {
  const uint32_t flags = LoadLe(region + table.flagOffset, 4);
  for (const SlotRow& row : table.rows) {
    if (row.encoding == Encoding::kNone) continue;
    if (row.gate != 0 && (flags & row.gate) == 0) continue;
    slots[row.slot].value = Decode(row, LoadLe(region + row.offset, row.width));
  }
}

void EncodeSlots(const SlotTable& table, const BootParamEntry* slots, uint8_t* region) {
  for (const SlotRow& row : table.rows) {
    if (row.encoding == Encoding::kNone) continue;
    const uint32_t value = slots[row.slot].value;
    if (row.gate != 0) {
      if (value == 0) continue;
      StoreLe(region + table.flagOffset, 4, LoadLe(region + table.flagOffset, 4) | row.gate);
    }
    const uint32_t field = LoadLe(region + row.offset, row.width);
    StoreLe(region + row.offset, row.width, (field & ~row.mask) | Encode(row, value));
  }
}

bool SlotsWithin(const SlotTable& table, const BootParamEntry* slots, Check check) {
  for (const SlotRow& row : table.rows)
    if (row.check == check && slots[row.slot].value > row.maximum) return false;
  return true;
}

}  // namespace boot
