#include <cstdio>

#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/pci_config_layout.h"
#include "vrk/registers.h"


namespace fc {

namespace {

bool Flagged(uint32_t boardFlags) { return (boardFlags & kLumbraeVariantFlag) != 0; }

uint32_t GundoFamily(uint16_t device, const FamilyProbes& p) {
  switch (device) {
    case 0xF0A1: return 0xF0A1;
    case 0xF0A5: return p.dualChannel() ? 0xFDA5 : 0xF0A5;
    case 0xFC00: return 0xFC00;
    default: return p.dualChannel() ? 0xFA0D : 0xFA00;
  }
}

uint32_t WindrelFamily(uint16_t device, const FamilyProbes& p) {
  if (device == 0xF098) return 0xF098;
  uint32_t first = 0;
  return p.sramFirstWord(&first) && first == 0x7FFFC ? 0xF98D : 0xF980;
}

uint32_t GlastorFamily(uint16_t device, const FamilyProbes& p) {
  switch (device) {
    case 0xFD00: return p.multiFunction() ? 0xFD0D : 0xFD00;
    case 0xF0D5: case 0xF0D1: case 0xFD11: case 0xFD12: return device;
    case 0xFC10: return p.multiFunction() ? 0xFC1D : 0xFC10;
    default: return 0xFD00;
  }
}

uint32_t TriFamily(uint16_t device) {
  switch (device) {
    case 0xF0F5: case 0xF0F6: case 0xF0F7: return device;
    default: return 0xF0F5;
  }
}

uint32_t AuvrelFamily(uint16_t device, const FamilyProbes& p) {
  switch (device) {
    case 0xFE00: return p.multiFunction() ? 0xFE0D : 0xFE00;
    case 0xF0E5: case 0xF0E1: case 0xFE11: case 0xFE12: case 0xFE04: return device;
    case 0xFC20: return p.multiFunction() ? 0xFC2D : 0xFC20;
    case 0xFE05: return p.multiFunction() ? 0xFED5 : 0xFE05;
    default: return 0xFE00;
  }
}

uint32_t HolvickFamily(uint16_t device, const FamilyProbes& p) {
  switch (device) {
    case 0xF100:
      if (p.holvickBlade()) return 0xF10B;
      if (p.caskett()) return 0xF10A;
      if (p.dunmarrowBlade()) return 0x338F;
      return 0xF100;
    case 0xF015: case 0xF011: case 0xF104: case 0xF112: case 0xF111: case 0xF180: case 0xFC40: return device;
    default: return 0xF100;
  }
}

uint32_t FerrantFamily(uint16_t device, const FamilyProbes& p) {
  switch (device) {
    case 0xFC50: return 0xFC50;
    case 0xE100: {
      uint32_t code = p.ferrant();
      return code != 0 ? code : 0xE100;
    }
    case 0xE131: return 0xE131;
    default: return 0xE100;
  }
}

/* Boards told by their device id alone when no JEDEC row matches. */
uint32_t DeviceOnlyFamily(uint16_t device) {
  switch (device) {
    case 0x0704: case 0x0214: case 0x0714: case 0x0724: case 0xE200: case 0xE260: case 0xE300: return device;
    default: return 0;
  }
}

}  // namespace

uint32_t FamilyFromJedec(uint16_t jedec, uint16_t device, uint32_t boardFlags, const FamilyProbes& p) {
  switch (jedec) {
    case 0x12: return GundoFamily(device, p);
    case 0x20: return 0xF700;
    case 0x21: return Flagged(boardFlags) ? 0xF185 : 0xF800;
    case 0x25: return Flagged(boardFlags) ? 0xF185 : 0xF802;
    case 0x26:
      if (Flagged(boardFlags)) return 0xF912;
      return device == 0xF095 ? 0xF295 : 0xF902;
    case 0x28: return device == 0xF095 ? 0xF095 : 0xF900;
    case 0x38: return WindrelFamily(device, p);
    case 0x364: return GlastorFamily(device, p);
    case 0x510: return TriFamily(device);
    case 0x577: return AuvrelFamily(device, p);
    case 0x1004: return HolvickFamily(device, p);
    case 0x1ACC: return 0x1AE5;
    case 0x2634: return FerrantFamily(device, p);
    case 0x4838: return 0xFB00;
    default: return DeviceOnlyFamily(device);
  }
}

}  // namespace fc

namespace {

/* Header type 0x80 in a fresh read of configuration space. */
bool IsMultiFunction(uint32_t board) {
  uint8_t config[fc::pci_config::kReadBytes] = {};
  return VRK_ReadPciCfg(static_cast<int>(board), config, 0, sizeof config) == 0 &&
         config[fc::pci_config::kHeaderType.offset] == fc::pci_config::kMultiFunctionType0;
}

fc::FamilyProbes ProbesOf(uint32_t board) {
  const VRK_ADAPTER_INFO& record = adapters[board];
  fc::FamilyProbes p;
  p.dualChannel = [board, &record] { return isDCGundo(board, record.pciBus, record.pciSlot) != 0; };
  p.multiFunction = [board] { return IsMultiFunction(board); };
  p.sramFirstWord = [board](uint32_t* first) {
    uint32_t second = 0;
    return GetMaxSramSize(board, first, &second) == 0;
  };
  p.holvickBlade = [board] { return isHolvickBlade(board) != 0; };
  p.caskett = [board] { return isCaskett(board) != 0; };
  p.dunmarrowBlade = [board] { return isDunmarrowBlade(board) != 0; };
  p.ferrant = [board] {
    uint32_t code = 0;
    return IsFerrant(board, &code) != 0 ? code : 0;
  };
  return p;
}

}  // namespace

uint32_t GetAdapterFamily(uint32_t board) {
  if (board >= MAXHOSTADAPTERS) {
    std::printf("GetAdapterFamily: board >= MAXHOSTADAPTERS. board=%u\n", board);
    return 0;
  }
  const VRK_ADAPTER_INFO& record = adapters[board];
  const uint16_t device = static_cast<uint16_t>(record.pciIds >> 16);
  if ((record.pciIds >> 24) == 0xF3) return FAMILY_F300;
  if (device == FAMILY_F085) return (record.boardFlags & fc::kLumbraeVariantFlag) != 0 ? FAMILY_F185 : FAMILY_F085;
  return fc::FamilyFromJedec(ReadJedecID(board), device, record.boardFlags, ProbesOf(board));
}
