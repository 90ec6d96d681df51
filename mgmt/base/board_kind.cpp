/*
 * The device-id groups and subsystem-id lists behind the board-kind
 * predicates. A pair is (subsystem vendor id, subsystem id).
 */
#include "base/board_kind.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t kMaker = 0x10DF;  // the maker's own subsystem vendor id

struct Pair {
  uint32_t subvendor;
  uint32_t subsys;
};

int In(uint32_t id, std::initializer_list<uint32_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end() ? 1 : 0;
}

int InPairs(uint32_t subvendor, uint32_t subsys, std::initializer_list<Pair> pairs) {
  for (const Pair& p : pairs)
    if (p.subvendor == subvendor && p.subsys == subsys) return 1;
  return 0;
}

/* The maker's subsystem vendor with one of `subsys_ids`. */
int MakerWith(uint32_t subvendor, uint32_t subsys, std::initializer_list<uint32_t> subsys_ids) {
  return subvendor == kMaker ? In(subsys, subsys_ids) : 0;
}

}  // namespace

int isLumbraeBoard(uint32_t dev) {
  return In(dev, {0xF300, 0x1AE5, 0xF700, 0xF800, 0xF802, 0xF085, 0xF185, 0xF900, 0xF902, 0xF912, 0xF095, 0xF295});
}
int isWindrelBoard(uint32_t dev) { return In(dev, {0xF980, 0xF98D, 0xF098}); }
int isGundoBoard(uint32_t dev) { return In(dev, {0xFA00, 0xFA0D, 0xF0A5, 0xFDA5, 0xF0A1, 0xFC00}); }
int isGlastorBoard(uint32_t dev) {
  return In(dev, {0xFD00, 0xFD0D, 0xF0D5, 0xF0D1, 0xFC10, 0xFC1D, 0xFD11, 0xFD12});
}
int isAuvrelBoard(uint32_t dev) {
  return In(dev, {0xFE00, 0xFE0D, 0xF0E5, 0xF0E1, 0xFC20, 0xFC2D, 0xFE11, 0xFE12, 0xFE04, 0xF0F5, 0xF0F6, 0xF0F7,
                  0xFE05, 0xFED5});
}
int isHolvickBoard(uint32_t dev) {
  return In(dev, {0xF100, 0xF015, 0xF011, 0xF104, 0xF111, 0xF112, 0xFC40, 0xF10B, 0x338F, 0xF10A, 0xF180});
}
int isFerrantBoard(uint32_t dev) { return In(dev, {0xE10A, 0xE10C, 0xFC50, 0xE100, 0xE131}); }

int isMarlowenFCoEBoard(uint32_t dev) { return In(dev, {0x214, 0x704}); }
int isMarloweniSCSIBoard(uint32_t dev) { return In(dev, {0x212, 0x702}); }
int isMarlowenNICBoard(uint32_t dev) { return In(dev, {0x211, 0x700}); }
int isMarlowenBoard(uint32_t dev) {
  return isMarlowenFCoEBoard(dev) | isMarloweniSCSIBoard(dev) | isMarlowenNICBoard(dev);
}
int isMarlowenBoardPhase1(uint32_t dev) { return In(dev, {0x700, 0x702, 0x704}); }

int isPellixFCoEBoard(uint32_t dev) { return In(dev, {0x714, 0x71C}); }
int isPellixiSCSIBoard(uint32_t dev) { return In(dev, {0x712, 0x713, 0x71A, 0x71B}); }
int isPellixNICBoard(uint32_t dev) { return In(dev, {0x710, 0x718}); }
int isPellixBoard(uint32_t dev) { return isPellixFCoEBoard(dev) | isPellixiSCSIBoard(dev) | isPellixNICBoard(dev); }

int isWrenfoldFCoEBoard(uint32_t dev) { return In(dev, {0x724, 0x72C}); }
int isWrenfoldiSCSIBoard(uint32_t dev) { return In(dev, {0x722, 0x723, 0x72A, 0x72B}); }
int isWrenfoldNICBoard(uint32_t dev) { return In(dev, {0x720, 0x728}); }
int isWrenfoldBoard(uint32_t dev) {
  return isWrenfoldFCoEBoard(dev) | isWrenfoldiSCSIBoard(dev) | isWrenfoldNICBoard(dev);
}

int isVortigenFCoEBoard(uint32_t dev) {
  return isMarlowenFCoEBoard(dev) | isPellixFCoEBoard(dev) | isWrenfoldFCoEBoard(dev);
}
int isVortigeniSCSIBoard(uint32_t dev) {
  return isMarloweniSCSIBoard(dev) | isPellixiSCSIBoard(dev) | isWrenfoldiSCSIBoard(dev);
}
int isVortigenNICBoard(uint32_t dev) {
  return isMarlowenNICBoard(dev) | isPellixNICBoard(dev) | isWrenfoldNICBoard(dev);
}
int isVortigenBoard(uint32_t dev) { return isMarlowenBoard(dev) | isPellixBoard(dev) | isWrenfoldBoard(dev); }

int isTessalyFCoEBoard(uint32_t dev) { return In(dev, {0xE260, 0xE268}); }
int isTessalyiSCSIBoard(uint32_t dev) { return In(dev, {0xE240, 0xE248}); }
int isTessalyNICBoard(uint32_t dev) { return In(dev, {0xE220, 0xE228}); }
int isTessalyG6Board(uint32_t dev) { return dev == 0xE300 ? 1 : 0; }
int isTessalyFCBoard(uint32_t dev) { return In(dev, {0xE200, 0xE208}) | isTessalyG6Board(dev); }
int isTessalyCNABoard(uint32_t dev) { return isTessalyFCoEBoard(dev) | isTessalyNICBoard(dev); }
int isTessalyBoard(uint32_t dev) { return isTessalyFCBoard(dev) | isTessalyCNABoard(dev) | isTessalyG6Board(dev); }

int isMarlowenHPiLOBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return isMarlowenBoard(dev) && subvendor == 0x103C && In(subsys, {0x174B, 0x1749, 0x1747}) ? 1 : 0;
}

int isTessalyFCNICBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor) {
  return isTessalyFCBoard(dev) && vendor == kMaker && subsys == 0xE264 && subvendor == kMaker ? 1 : 0;
}

int isHolvickBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (dev != 0xF100) return 0;
  return MakerWith(subvendor, subsys,
                   {0xF124, 0xF125, 0xF126, 0xF127, 0xF12A, 0xF12B, 0xF12C, 0xF130, 0xF131, 0xF134, 0xF135, 0xF136,
                    0xF137, 0xF13A, 0xF13B, 0xF13C}) |
         InPairs(subvendor, subsys, {{0x103C, 0x1719}, {0x1734, 0x113C}, {0x1054, 0x3053}});
}

int isHolvickDunmarrowBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return dev == 0xF100 ? InPairs(subvendor, subsys, {{0x103C, 0x338F}}) : 0;
}

int isTessaly8GbFCBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (!isTessalyFCBoard(dev)) return 0;
  return MakerWith(subvendor, subsys, {0xE211, 0xE214, 0xE216, 0xE264, 0xE294}) |
         InPairs(subvendor, subsys, {{0x17AA, 0x1055}});
}

int isTessaly16GbFCBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (!isTessalyFCBoard(dev)) return 0;
  return MakerWith(subvendor, subsys,
                   {0xE202, 0xE282, 0xE209, 0xE20C, 0xE275, 0xE276, 0xE277, 0xE20B, 0xE293, 0xE218, 0xE287}) |
         InPairs(subvendor, subsys, {{0x103C, 0x8001}, {0x1734, 0x1208}, {0x1054, 0x307E}, {0x17AA, 0x1054}});
}

int isTessaly32GbFCBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return isTessalyG6Board(dev) ? MakerWith(subvendor, subsys, {0xE3F0, 0xE374, 0xE375}) : 0;
}

int isTessalyFCBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor) {
  if (!isTessalyFCBoard(dev)) return 0;
  return isTessaly8GbFCBladeBoard(dev, vendor, subsys, subvendor) |
         isTessaly16GbFCBladeBoard(dev, vendor, subsys, subvendor) |
         isTessaly32GbFCBladeBoard(dev, vendor, subsys, subvendor);
}

int isTessalyFCoEBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (!isTessalyFCoEBoard(dev)) return 0;
  return MakerWith(subvendor, subsys, {0xE263, 0xE20C, 0xE264, 0xE275, 0xE276, 0xE277, 0xE266, 0xE272, 0xE274}) |
         (subvendor == 0x1014 ? In(subsys, {0x434, 0x452, 0x4BB}) : 0);
}

int isTessalyNICBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (!isTessalyNICBoard(dev)) return 0;
  return MakerWith(subvendor, subsys,
                   {0xE221, 0xE263, 0xE223, 0xE20C, 0xE264, 0xE275, 0xE276, 0xE277, 0xE266, 0xE272, 0xE274}) |
         (subvendor == 0x1014 ? In(subsys, {0x433, 0x451, 0x4BA}) : 0);
}

int isTessalyCNABladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor) {
  return isTessalyFCoEBladeBoard(dev, vendor, subsys, subvendor) |
         isTessalyNICBladeBoard(dev, vendor, subsys, subvendor);
}

int isBeaconableBladeBoard(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  if (dev == 0xF100) return MakerWith(subvendor, subsys, {0xF134, 0xF135, 0xF136});
  if (dev == 0xE200) return MakerWith(subvendor, subsys, {0xE264, 0xE20B, 0xE21C});
  return 0;
}

int isGundoBladeBoard(uint32_t, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return InPairs(subvendor, subsys, {{0x103C, 0x1702}});
}

int isGlastorBladeBoard(uint32_t, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return MakerWith(subvendor, subsys, {0xFD22, 0xFD23, 0xFD24});
}

int isAuvrelBladeBoard(uint32_t, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return MakerWith(subvendor, subsys, {0xFE22, 0xFE24, 0xFE25, 0xFE26}) |
         InPairs(subvendor, subsys, {{0x1734, 0x10F4}, {0x103C, 0x1708}});
}

int isDualDualChannelHolvick(uint32_t dev, uint32_t, uint32_t subsys, uint32_t subvendor) {
  return dev == 0xF100 ? InPairs(subvendor, subsys, {{kMaker, 0xF121}, {0x1014, 0x401}}) : 0;
}

int isDualDualChannelAuvrel(uint32_t dev, uint32_t, uint32_t subsys) {
  return (dev == 0xFE00 && subsys == 0xFE27) || (dev == 0xFE14 && subsys == 0xFE14) ? 1 : 0;
}

int isVortigenCopperPhyBoard(uint32_t dev, uint32_t id) {
  return isPellixBoard(dev) ? In(id, {0xE703, 0xE723, 0xE743, 0xE741, 0xE727, 0xE701}) : 0;
}
