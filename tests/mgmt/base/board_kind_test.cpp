#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/board_kind.h"
#include "sandbox.h"
#include "scoped_paths.h"

namespace {

struct Case {
  const char* what;
  int answer;
  int expected;
};

TEST(BoardKind, PredicateTable) {
  const Case cases[] = {
      {"isTessalyBoard(0xE240)", isTessalyBoard(0xE240), 0},
      {"isTessalyiSCSIBoard(0xE240)", isTessalyiSCSIBoard(0xE240), 1},
      {"isTessalyFCBoard(0xE300)", isTessalyFCBoard(0xE300), 1},
      {"isTessalyBoard(0xE260)", isTessalyBoard(0xE260), 1},
      {"isBeaconableBladeBoard E208", isBeaconableBladeBoard(0xE208, 0x10DF, 0xE264, 0x10DF), 0},
      {"isBeaconableBladeBoard E200", isBeaconableBladeBoard(0xE200, 0x10DF, 0xE264, 0x10DF), 1},
      {"isBeaconableBladeBoard F100", isBeaconableBladeBoard(0xF100, 0x10DF, 0xF135, 0x10DF), 1},
      {"isHolvickBladeBoard F128", isHolvickBladeBoard(0xF100, 0x10DF, 0xF128, 0x10DF), 0},
      {"isHolvickBladeBoard F12A", isHolvickBladeBoard(0xF100, 0x10DF, 0xF12A, 0x10DF), 1},
      {"isHolvickBladeBoard other maker", isHolvickBladeBoard(0xF100, 0x10DF, 0x1719, 0x103C), 1},
      {"isHolvickBladeBoard other dev", isHolvickBladeBoard(0xF104, 0x10DF, 0xF12A, 0x10DF), 0},
      {"isTessaly32GbFCBladeBoard E200", isTessaly32GbFCBladeBoard(0xE200, 0x10DF, 0xE375, 0x10DF), 0},
      {"isTessaly32GbFCBladeBoard E300", isTessaly32GbFCBladeBoard(0xE300, 0x10DF, 0xE375, 0x10DF), 1},
      {"isTessalyFCBladeBoard 16Gb", isTessalyFCBladeBoard(0xE208, 0x10DF, 0x1054, 0x17AA), 1},
      {"isTessalyFCBladeBoard NIC dev", isTessalyFCBladeBoard(0xE220, 0x10DF, 0xE264, 0x10DF), 0},
      {"isTessalyCNABladeBoard", isTessalyCNABladeBoard(0xE228, 0x10DF, 0x451, 0x1014), 1},
      {"isTessalyFCNICBoard", isTessalyFCNICBoard(0xE200, 0x10DF, 0xE264, 0x10DF), 1},
      {"isGundoBladeBoard any dev", isGundoBladeBoard(0x1234, 0, 0x1702, 0x103C), 1},
      {"isGlastorBladeBoard", isGlastorBladeBoard(0, 0, 0xFD23, 0x10DF), 1},
      {"isAuvrelBladeBoard", isAuvrelBladeBoard(0, 0, 0x1708, 0x103C), 1},
      {"isDualDualChannelAuvrel FE27", isDualDualChannelAuvrel(0xFE00, 0x10DF, 0xFE27), 1},
      {"isDualDualChannelAuvrel FE14", isDualDualChannelAuvrel(0xFE00, 0x10DF, 0xFE14), 0},
      {"isDualDualChannelHolvick", isDualDualChannelHolvick(0xF100, 0x1014, 0x401, 0x1014), 1},
      {"isHolvickDunmarrowBladeBoard", isHolvickDunmarrowBladeBoard(0xF100, 0x10DF, 0x338F, 0x103C), 1},
      {"isMarlowenHPiLOBoard", isMarlowenHPiLOBoard(0x700, 0x10DF, 0x1749, 0x103C), 1},
      {"isMarlowenBoardPhase1(0x211)", isMarlowenBoardPhase1(0x211), 0},
      {"isVortigenBoard(0x72B)", isVortigenBoard(0x72B), 1},
      {"isVortigenNICBoard(0x718)", isVortigenNICBoard(0x718), 1},
      {"isVortigenCopperPhyBoard", isVortigenCopperPhyBoard(0x710, 0xE741), 1},
      {"isVortigenCopperPhyBoard Wrenfold", isVortigenCopperPhyBoard(0x720, 0xE741), 0},
      {"isHolvickBoard(0x338F)", isHolvickBoard(0x338F), 1},
      {"isLumbraeBoard(0x1AE5)", isLumbraeBoard(0x1AE5), 1},
      {"isAuvrelBoard(0xFED5)", isAuvrelBoard(0xFED5), 1},
      {"isFerrantBoard(0xE131)", isFerrantBoard(0xE131), 1},
      {"isGundoBoard(0xFD00)", isGundoBoard(0xFD00), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
}

const uint8_t kWwpn[8] = {0x10, 0x00, 0x00, 0x11, 0x22, 0xab, 0xcd, 0xef};

/* The sysfs trees the tests plant, gone before and after each. */
class PciDomain : public testing::Test {
 protected:
  testing_support::ScopedPaths made_{"/sys/bus/pci/drivers/brfc", "/sys/class/fc_host"};
};

TEST_F(PciDomain, FoundThroughTheDriversSysfsTree) {
  EXPECT_EQ(GetDomainNumber(kWwpn), -1);  // no driver directory
  const std::string driver = "/sys/bus/pci/drivers/brfc";
  sim::sandbox::WriteFile(driver + "/bind", "");
  sim::sandbox::WriteFile(driver + "/0000:05:00.0/host1/fc_host/host1/port_name", "0x10000000c9000001\n");
  sim::sandbox::WriteFile(driver + "/0000:05:00.0/host2/fc_host/host2/port_name",
                          "0x1000001122ABCDEF\n");  // upper-case digits do not match
  sim::sandbox::WriteFile(driver + "/001a:0a:00.1/host3/fc_host:host3/port_name", "0x1000001122abcdef\n");
  EXPECT_EQ(GetDomainNumber(kWwpn), 0x1a);
  EXPECT_EQ(GetDomainNumUsingLibSysFS(), -1);
}

TEST_F(PciDomain, ClassDirectoryServesWhenTheDeviceHasNoFcHost) {
  sim::sandbox::WriteFile("/sys/bus/pci/drivers/brfc/0000:0a:00.1/host7/uevent", "");
  sim::sandbox::WriteFile("/sys/class/fc_host/host7/port_name", "0x1000001122abcdef\n");
  EXPECT_EQ(GetDomainNumUsingSysDir(kWwpn), 0);
  const uint8_t other[8] = {0x20, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(GetDomainNumber(other), -1);
}

}  // namespace
