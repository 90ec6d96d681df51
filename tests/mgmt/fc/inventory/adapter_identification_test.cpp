/*
 * Checks how a board is identified: its JEDEC id, adapter family, PCI ids, chip predicates and
 * model text. The table test calls the family decision directly with scripted probe answers, so it
 * needs no board. The fixture tests reach the same decision through GetAdapterFamily, where the
 * answers come from mailbox replies, configuration space, adapter memory and the neighbouring
 * boards of a simulated driver. In those tests UseBoard or UseBoards has to run before simulated
 * state is changed or a query is made, because it puts the boards in place.
 */
#include <string>

#include "fc_fixture.h"

namespace fc_test {
namespace {

/* Probe answers of one family case; every probe not set fails the test
 * when the decision asks it. */
struct Probes {
  // -1 means the probe must not be asked, 0 answers no and 1 answers yes.
  int dual = -1, multi = -1, blade = -1, caskett = -1, dunmarrow = -1;
  // Success of the SRAM read is kept apart from the word it returns, so a failed read can still
  // carry a large word.
  int sramOk = -1;
  uint32_t sram = 0;
  // All ones stands for unset here, because 0 is a real answer: no variant found.
  uint32_t ferrant = 0xFFFFFFFF;
};

// The lambdas capture the probes by copy, so the result stays usable after the argument is gone.
fc::FamilyProbes Make(const Probes& p) {
  auto ask = [](int v, const char* what) {
    // The expectation records a failure without stopping the call; an unset probe then answers no
    // and the decision runs on to its end.
    EXPECT_NE(v, -1) << what << " asked";
    return v == 1;
  };
  fc::FamilyProbes f;
  f.dualChannel = [=] { return ask(p.dual, "dual channel"); };
  f.multiFunction = [=] { return ask(p.multi, "multi-function"); };
  // The word is written even when the read is reported as failed, which lets a row prove that the
  // decision ignores it in that case.
  f.sramFirstWord = [=](uint32_t* first) {
    *first = p.sram;
    return ask(p.sramOk, "SRAM size");
  };
  f.holvickBlade = [=] { return ask(p.blade, "blade"); };
  f.caskett = [=] { return ask(p.caskett, "caskett"); };
  f.dunmarrowBlade = [=] { return ask(p.dunmarrow, "dunmarrow"); };
  f.ferrant = [=] {
    EXPECT_NE(p.ferrant, 0xFFFFFFFF) << "ferrant asked";
    return p.ferrant;
  };
  return f;
}

// Probes left unset in a row also fix the order of questions. For 0x1004 with device 0xF100, a
// blade answer of yes ends the matter, caskett is asked only after a no, and dunmarrow only after
// both. Device 0x9999 shows the default of a JEDEC id, such as 0xFD00 for 0x364. Without a known
// JEDEC id the device id itself is the family for some devices, while 0xF100 gives 0.
TEST(FamilyFromJedecTest, EveryRowOfTheJedecTable) {
  struct Case {
    uint16_t jedec, device;
    uint32_t flags;
    Probes probes;
    uint32_t family;
  };
  // The flag alone can change the result: 0x21 with device 0xF800 gives 0xF185 when it is set and
  // 0xF800 when it is not.
  const uint32_t F = fc::kLumbraeVariantFlag;
  const Case cases[] = {
      {0x12, 0xF0A1, 0, {}, 0xF0A1},
      {0x12, 0xF0A5, 0, {.dual = 1}, 0xFDA5},
      {0x12, 0xF0A5, 0, {.dual = 0}, 0xF0A5},
      {0x12, 0xFC00, 0, {}, 0xFC00},
      {0x12, 0xFA00, 0, {.dual = 1}, 0xFA0D},
      {0x12, 0xFA00, 0, {.dual = 0}, 0xFA00},
      {0x20, 0x1234, F, {}, 0xF700},
      {0x21, 0xF800, F, {}, 0xF185},
      {0x21, 0xF800, 0, {}, 0xF800},
      {0x25, 0xF802, F, {}, 0xF185},
      {0x25, 0xF802, 0, {}, 0xF802},
      {0x26, 0xF095, F, {}, 0xF912},
      {0x26, 0xF095, 0, {}, 0xF295},
      {0x26, 0xF902, 0, {}, 0xF902},
      {0x28, 0xF095, 0, {}, 0xF095},
      {0x28, 0xF900, 0, {}, 0xF900},
      {0x38, 0xF098, 0, {}, 0xF098},
      {0x38, 0xF980, 0, {.sramOk = 1, .sram = 0x7FFFC}, 0xF98D},
      {0x38, 0xF980, 0, {.sramOk = 1, .sram = 0x3FFFC}, 0xF980},
      {0x38, 0xF980, 0, {.sramOk = 0, .sram = 0x7FFFC}, 0xF980},
      {0x364, 0xFD00, 0, {.multi = 1}, 0xFD0D},
      {0x364, 0xFD00, 0, {.multi = 0}, 0xFD00},
      {0x364, 0xF0D5, 0, {}, 0xF0D5},
      {0x364, 0xF0D1, 0, {}, 0xF0D1},
      {0x364, 0xFC10, 0, {.multi = 1}, 0xFC1D},
      {0x364, 0xFC10, 0, {.multi = 0}, 0xFC10},
      {0x364, 0xFD11, 0, {}, 0xFD11},
      {0x364, 0xFD12, 0, {}, 0xFD12},
      {0x364, 0x9999, 0, {}, 0xFD00},
      {0x510, 0xF0F6, 0, {}, 0xF0F6},
      {0x510, 0xF0F7, 0, {}, 0xF0F7},
      {0x510, 0x9999, 0, {}, 0xF0F5},
      {0x577, 0xFE00, 0, {.multi = 1}, 0xFE0D},
      {0x577, 0xFE00, 0, {.multi = 0}, 0xFE00},
      {0x577, 0xFC20, 0, {.multi = 1}, 0xFC2D},
      {0x577, 0xFE05, 0, {.multi = 1}, 0xFED5},
      {0x577, 0xFE05, 0, {.multi = 0}, 0xFE05},
      {0x577, 0xFE04, 0, {}, 0xFE04},
      {0x577, 0xF0E1, 0, {}, 0xF0E1},
      {0x577, 0x9999, 0, {}, 0xFE00},
      {0x1004, 0xF100, 0, {.blade = 1}, 0xF10B},
      {0x1004, 0xF100, 0, {.blade = 0, .caskett = 1}, 0xF10A},
      {0x1004, 0xF100, 0, {.blade = 0, .caskett = 0, .dunmarrow = 1}, 0x338F},
      {0x1004, 0xF100, 0, {.blade = 0, .caskett = 0, .dunmarrow = 0}, 0xF100},
      {0x1004, 0xF180, 0, {}, 0xF180},
      {0x1004, 0xFC40, 0, {}, 0xFC40},
      {0x1004, 0xF015, 0, {}, 0xF015},
      {0x1004, 0x9999, 0, {}, 0xF100},
      {0x1ACC, 0x9999, 0, {}, 0x1AE5},
      {0x2634, 0xFC50, 0, {}, 0xFC50},
      {0x2634, 0xE100, 0, {.ferrant = 0xE10C}, 0xE10C},
      {0x2634, 0xE100, 0, {.ferrant = 0}, 0xE100},
      {0x2634, 0xE131, 0, {}, 0xE131},
      {0x2634, 0x9999, 0, {}, 0xE100},
      {0x4838, 0x9999, 0, {}, 0xFB00},
      {0, 0xE200, 0, {}, 0xE200},
      {0, 0xE260, 0, {}, 0xE260},
      {0, 0xE300, 0, {}, 0xE300},
      {0, 0x0214, 0, {}, 0x0214},
      {0x77, 0x0724, 0, {}, 0x0724},
      {0, 0xF100, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "jedec 0x" << c.jedec << " device 0x" << c.device);
    // The probes run inside this call, so a probe asked against the rules is reported under the
    // trace of its row.
    EXPECT_EQ(fc::FamilyFromJedec(c.jedec, c.device, c.flags, Make(c.probes)), c.family);
  }
}

class AdapterFamilyTest : public FcTest {
 protected:
  static sim::fc::Board Board(uint32_t instance, uint16_t device, uint32_t sli = 3) {
    sim::fc::Board b = sim::fc::MakeBoard(instance);
    b.device_id = device;
    b.sli_mode = sli;
    return b;
  }
};

// The first board is decided by the upper byte of its device id (0xF3AB gives 0xF300). The other
// two share a device id and differ only in a board flag.
TEST_F(AdapterFamilyTest, DeviceIdShortcutsSendNoMailbox) {
  sim::fc::Board f3 = Board(0, 0xF3AB);
  sim::fc::Board plain = Board(1, 0xF085);
  sim::fc::Board flagged = Board(2, 0xF085);
  flagged.board_flags |= 0x20000;
  auto boards = UseBoards({f3, plain, flagged});
  EXPECT_EQ(GetAdapterFamily(0), 0xF300u);
  EXPECT_EQ(GetAdapterFamily(1), 0xF085u);
  EXPECT_EQ(GetAdapterFamily(2), 0xF185u);
  // No recorded mailbox image means that the family came from data already at hand.
  for (auto* b : boards) EXPECT_TRUE(b->Area<sim::fc::MailboxState>().images.empty());
}

TEST_F(AdapterFamilyTest, JedecIdFromTheRevisionOfTheBoard) {
  UseBoard(0xF100);
  EXPECT_EQ(ReadJedecID(0), 0x1004);
  EXPECT_EQ(GetAdapterFamily(0), 0xF100u);

  // Word 2 below 16 (or a 0xF700 device) takes word 3.
  auto& fw = Board0().Area<sim::fc::AdapterFirmwareState>();
  // 15 is the largest value still below the limit of 16, so this tests the edge.
  fw.rev_word2 = 15;
  // The id sits above the low 12 bits of the word: 0x21000 shifted right by 12 gives 0x21.
  fw.rev_word3 = 0x21u << 12;
  EXPECT_EQ(ReadJedecID(0), 0x21);

  // Both READ_REV forms failing: 0.
  Board0().Area<sim::fc::MailboxState>().images.clear();
  // The status is armed for two commands, one for each form; armed once, it would let the second
  // form succeed.
  sim::fc::ArmMailboxStatus(Board0(), 0x11, 0xFE, 2);
  EXPECT_EQ(ReadJedecID(0), 0);
  ASSERT_EQ(Images().size(), 2u);
  // The two requests are told apart by byte 7, where the second has bit 0x08 set as well.
  EXPECT_EQ(Images()[0][7], 0x80);
  EXPECT_EQ(Images()[1][7], 0x88);
}

// Unlike the SLI-3 board above, an SLI-4 board does not turn to word 3. With JEDEC id 0 the family
// rests on the device id: 0xE200 names itself and 0xF100 is unknown.
TEST_F(AdapterFamilyTest, Sli4RevisionWordBelowSixteenMeansNoJedecId) {
  sim::fc::Board tessaly = Board(0, 0xE200, 4);
  sim::fc::Board other = Board(1, 0xF100, 4);
  auto boards = UseBoards({tessaly, other});
  for (auto* b : boards) b->Area<sim::fc::AdapterFirmwareState>().rev_word2 = 15;
  EXPECT_EQ(ReadJedecID(0), 0);
  EXPECT_EQ(GetAdapterFamily(0), 0xE200u);
  EXPECT_EQ(GetAdapterFamily(1), 0u);
}

// The device id is the same in all four rows, so only the subsystem ids can separate them. The
// results are the caskett, dunmarrow, blade and plain outcomes of the JEDEC table.
TEST_F(AdapterFamilyTest, SubsystemIdsTellHolvickVariantsApart) {
  struct Case {
    uint16_t subvendor, subsystem;
    uint32_t family;
  };
  const Case cases[] = {
      {0x103C, 0x3252, 0xF10A},
      {0x103C, 0x338F, 0x338F},
      {0x10DF, 0xF124, 0xF10B},
      {0x10DF, 0xF100, 0xF100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.subvendor << ":" << c.subsystem);
    sim::fc::Board b = Board(0, 0xF100);
    b.subsystem_vendor_id = c.subvendor;
    b.subsystem_id = c.subsystem;
    UseBoards({b});
    EXPECT_EQ(GetAdapterFamily(0), c.family);
  }
}

TEST_F(AdapterFamilyTest, FerrantVariantsBySubsystem) {
  sim::fc::Board b = Board(0, 0xE100);
  b.subsystem_vendor_id = 0x103C;
  b.subsystem_id = 0x323C;
  UseBoards({b});
  EXPECT_EQ(GetAdapterFamily(0), 0xE10Cu);
  b.subsystem_id = 0x1111;
  // The driver has to be given the board again, since changing the local one does not reach the
  // copy handed over before.
  UseBoards({b});
  EXPECT_EQ(GetAdapterFamily(0), 0xE100u);
}

// Two functions count as one dual-channel adapter when bus and device agree and the function
// differs. The third board has the same device number on another bus and so stays single.
TEST_F(AdapterFamilyTest, GundoWithASecondFunctionOnTheSameDeviceIsDualChannel) {
  sim::fc::Board first = Board(0, 0xFA00);
  sim::fc::Board second = Board(1, 0xFA00);
  sim::fc::Board lone = Board(2, 0xFA00);
  first.pci_bus = second.pci_bus = 5;
  first.pci_device = second.pci_device = 3;
  first.pci_function = 0;
  second.pci_function = 1;
  lone.pci_bus = 6;
  lone.pci_device = 3;
  UseBoards({first, second, lone});
  // The low five bits of pciSlot hold the device and the top three the function; these checks make
  // sure the map really holds such a pair before the family is asked.
  ASSERT_EQ(adapters[0].pciSlot & 0x1F, adapters[1].pciSlot & 0x1F);
  ASSERT_NE(adapters[0].pciSlot & 0xE0, adapters[1].pciSlot & 0xE0);
  EXPECT_EQ(GetAdapterFamily(0), 0xFA0Du);
  EXPECT_EQ(GetAdapterFamily(2), 0xFA00u);
}

TEST_F(AdapterFamilyTest, GlastorMultiFunctionFromTheHeaderType) {
  // Bit 7 of the PCI header type marks a multi-function device. 0x81 has that bit too and still
  // gives the single-function family, so the whole byte counts.
  for (auto [header, family] : {std::pair{0x80, 0xFD0Du}, {0x00, 0xFD00u}, {0x81, 0xFD00u}}) {
    UseBoard(0xFD00);
    sim::fc::PciConfig(Board0())[0x0E] = static_cast<uint8_t>(header);
    EXPECT_EQ(GetAdapterFamily(0), family) << header;
  }
}

TEST_F(AdapterFamilyTest, WindrelSramSizeAtAddress0x788) {
  UseBoard(0xF980);
  auto& memory = Board0().Area<sim::fc::RegisterState>().memory;
  const uint32_t big = 0x7FFFC;
  // Stores the word with its low byte first, as FC FF 07 00.
  for (unsigned i = 0; i < 4; ++i) memory[0x788 + i] = static_cast<uint8_t>(big >> (8 * i));
  EXPECT_EQ(GetAdapterFamily(0), 0xF98Du);
  // The large word is still in memory, so falling back to 0xF980 is due to the failed read alone.
  sim::fc::ArmMailboxStatus(Board0(), 0x17, 0xFE);
  EXPECT_EQ(GetAdapterFamily(0), 0xF980u);
}

TEST_F(AdapterFamilyTest, BoardOutsideTheMapIsUnknown) {
  testing::internal::CaptureStdout();
  // 256 is the first number outside the board map; it is answered with 0 and a line on standard
  // output.
  EXPECT_EQ(GetAdapterFamily(256), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetAdapterFamily: board >= MAXHOSTADAPTERS. board=256\n");
}

TEST_F(FcTest, PciIdsFromConfigurationSpace) {
  sim::fc::Board b = sim::fc::MakeBoard(0);
  b.device_id = 0xF180;
  b.subsystem_vendor_id = 0x10DF;
  b.subsystem_id = 0xF180;
  b.revision = 3;
  UseBoards({b});
  sim::fc::PciConfig(Board0())[0x0E] = 0x00;  // a single-function device
  uint16_t dev = 0, ven = 0, sub = 0, subven = 0;
  uint8_t rev = 0, single = 0;
  ASSERT_EQ(GetPciIds(0, &dev, &ven, &sub, &subven, &rev, &single), 0u);
  EXPECT_EQ(dev, 0xF180);
  EXPECT_EQ(ven, 0x10DF);
  EXPECT_EQ(sub, 0xF180);
  EXPECT_EQ(subven, 0x10DF);
  EXPECT_EQ(rev, 3);
  EXPECT_EQ(single, 1);
  EXPECT_EQ(isPyrrin(0), 1u);
  EXPECT_EQ(isCaskett(0), 0u);

  // One null result pointer is enough to have the whole call refused.
  EXPECT_EQ(GetPciIds(0, &dev, nullptr, &sub, &subven, &rev, &single), 0xFFFFFFFFu);
  EXPECT_EQ(ReadHbaPciIds(256, &dev, &ven, &sub, &subven, &rev, &single), 0xFFFFFFFFu);
  // A board the driver does not have: the read fails and every predicate is 0.
  EXPECT_NE(GetPciIds(7, &dev, &ven, &sub, &subven, &rev, &single), 0u);
  EXPECT_EQ(IsHolvickEnterprise(7), 0u);
}

TEST_F(FcTest, ChipPredicatesByBoardNumber) {
  sim::fc::Board bramwick = sim::fc::MakeBoard(0);
  bramwick.device_id = 0xFED5;
  sim::fc::Board tessaly = sim::fc::MakeBoard(1);
  tessaly.device_id = 0xE200;
  tessaly.sli_mode = 4;
  UseBoards({bramwick, tessaly});
  EXPECT_EQ(IsBramwick(0), 1u);
  EXPECT_EQ(IsBramwick(1), 0u);
  EXPECT_EQ(isTessaly(1), 1u);
  EXPECT_EQ(isTessalyFC(1), 1u);
  EXPECT_EQ(isTessaly(0), 0u);
  EXPECT_EQ(IsMarlowenUsingBoardNum(0), 0u);
  // No board 255 is set up here, so this predicate goes by the range of the number alone, and 256
  // is the first number past it.
  EXPECT_EQ(isFCorFCoEAdapterByBoardNum(255), 1u);
  EXPECT_EQ(isFCorFCoEAdapterByBoardNum(256), 0u);
}

// HasExpansionRom answers 0 or -1, so its result must not be used as a truth value. GetAdapterType
// answers 0 when it finds a text and 4 when it does not.
TEST(AdapterModelTest, ExpansionRomAndModelTextByFamily) {
  EXPECT_EQ(HasExpansionRom(0xF100), 0);
  EXPECT_EQ(HasExpansionRom(0xFB00), 0);
  EXPECT_EQ(HasExpansionRom(0xF300), -1);
  EXPECT_EQ(HasExpansionRom(0xE200), -1);
  EXPECT_EQ(HasExpansionRom(0), -1);

  char text[15];
  ASSERT_EQ(GetAdapterType(0xF100, text), 0u);
  // Kept as a copy, because the calls below write into the same buffer.
  const std::string f100 = text;
  EXPECT_FALSE(f100.empty());
  ASSERT_EQ(GetAdapterType(0xF104, text), 0u);
  EXPECT_EQ(f100, text);
  ASSERT_EQ(GetAdapterType(0x7F00F100, text), 0u) << "looked up by the low 24 bits";
  EXPECT_EQ(f100, text);
  // Puts a text in the buffer so that the empty string below shows that the failing call cleared
  // it.
  std::strcpy(text, "x");
  EXPECT_EQ(GetAdapterType(0xE200, text), 4u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetAdapterType(0x1234, text), 4u);
}

}  // namespace
}  // namespace fc_test
