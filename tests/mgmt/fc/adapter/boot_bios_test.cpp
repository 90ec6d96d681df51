/* The boot BIOS of a started library's ports: the wakeup record's slots,
 * the expansion-ROM copy, the flash load list walk, the boot-BIOS queries,
 * the SLI-4 boot configuration and expansion-ROM presentation, and
 * SetBootBiosState over them. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adapter_state.h"
#include "boot_config_state.h"
#include "config_regions.h"
#include "fc/adapter/boot_bios.h"
#include "fc/params/driver_settings.h"
#include "fc/mailbox/sli_config.h"
#include "fc_driver.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "started_library.h"
#include "wakeup_boards.h"

namespace {

using fc::ProgramId;
using fc::WakeupParms;
using wakeup_boards::Boot;
using wakeup_boards::PutWakeup;
using wakeup_boards::Sim;
using wakeup_boards::StoredWakeup;

// Drives the boot-BIOS calls against three simulated boards and checks what they leave in the
// board state as well as what they return. A test puts a wakeup record, a flash load list or a set
// of descriptors on one board, calls the library and reads the same board back. The board decides
// the path: the first works from the wakeup record and the load list, the second answers from its
// record alone and also copies images into its expansion ROM, and the third uses a boot
// configuration and descriptors. These constants index the boards set up by the fixture, so their
// values must follow that order.
constexpr uint32_t kSli3 = 0, kRom = 1, kSli4 = 2;  // boards of the fixture

// The top byte of the first word is the program type and selects the slot in the wakeup record:
// 0x02 is the initial load, 0x03 a boot BIOS.
constexpr ProgramId kFirmware{{0x02000101, 0x11}};
constexpr ProgramId kBiosA{{0x03000201, 0x22}};
constexpr ProgramId kBiosB{{0x03000301, 0x33}};

class BootBios : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    // The boards are described completely before Start.
    auto boards = api_test::Adapters(3, 1);
    boards[kSli3].device_id = 0xF900;
    boards[kRom].device_id = 0xFA00;
    boards[kSli4].device_id = 0xE200;
    boards[kSli4].sli_mode = 4;
    Start(boards);
  }
  HBA_NAME Port(uint32_t n) const { return api_test::NameOf(boards_[n]); }

  static void PutWord(uint32_t n, uint32_t address, uint32_t value) { sim::fc::PutMemoryWord(Sim(n), address, value); }
  /* A flash load list of these programs (entries from 0x1000), each image a
   * program header and a body whose text pointer stays inside it. */
  static void PutLoadList(uint32_t n, const std::vector<ProgramId>& ids) {
    // The image is 12 header words and 10 body words. The text pointer is word 2 of the body, and
    // its 16 stays below the body's 40 bytes.
    std::vector<uint32_t> image(12 + 10, 0);
    image[12 + 2] = 16;  // the text 16 bytes into the body (load address 0)
    std::vector<sim::fc::ListedProgram> programs;
    for (const ProgramId& id : ids) programs.push_back({{id.word[0], id.word[1]}, image});
    sim::fc::LayOutPrograms(Sim(n), programs, {});
  }
  static bool Same(const ProgramId& a, const ProgramId& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(BootBios, EachProgramTypeGoesToItsSlot) {
  struct Case {
    ProgramId id;
    // A pointer to a member lets one loop address a different slot of the record in each case.
    ProgramId WakeupParms::*slot;
  };
  const Case cases[] = {{kFirmware, &WakeupParms::initialLoad},
                        {kBiosA, &WakeupParms::boot_bios_wd},
                        {{{0x06000001, 1}}, &WakeupParms::sli1_prog_id},
                        {{{0x07000001, 2}}, &WakeupParms::sli2_prog_id},
                        {{{0x0B000001, 3}}, &WakeupParms::sli3_prog_id}};
  WakeupParms before{};
  // The flags and the SLI-4 slot hold recognizable values that no case touches, so the comparison
  // of the whole record also catches a write to the wrong place.
  before.flags = 0xA5A5A5A5;
  before.sli4_prog_id = {{0x0C000009, 9}};
  for (const Case& c : cases) {
    // The record is put back for each case, otherwise the slots filled by earlier cases would add
    // up.
    PutWakeup(kSli3, before);
    ASSERT_EQ(UpdateWakeupParms(kSli3, &c.id), 0u);
    WakeupParms expected = before;
    expected.*c.slot = c.id;
    const WakeupParms after = StoredWakeup(kSli3);
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << std::hex << c.id.word[0];
  }
  // Type 0x05 has no slot; the call must fail before it writes.
  const ProgramId noSlot{{0x05000001, 0}};
  PutWakeup(kSli3, before);
  EXPECT_EQ(UpdateWakeupParms(kSli3, &noSlot), RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE);
  EXPECT_EQ(StoredWakeup(kSli3).flags, before.flags);
  EXPECT_TRUE(fc::IsEmptyProgram(StoredWakeup(kSli3).initialLoad)) << "nothing written";
}

TEST_F(BootBios, DisablingEmptiesOnlyTheBootSlot) {
  WakeupParms r{};
  r.initialLoad = kFirmware;
  r.boot_bios_wd = kBiosA;
  PutWakeup(kSli3, r);
  ASSERT_EQ(DisableBootBios(kSli3), 0u);
  const WakeupParms after = StoredWakeup(kSli3);
  EXPECT_TRUE(fc::IsEmptyProgram(after.boot_bios_wd));
  EXPECT_TRUE(Same(after.initialLoad, kFirmware));
}

TEST_F(BootBios, ABootBiosOnAnExpansionRomAdapterIsCopiedIntoTheRom) {
  PutWakeup(kRom, WakeupParms{});
  ASSERT_EQ(UpdateWakeupParms(kRom, &kBiosA), 0u);
  // A first copy runs four steps. Once the ROM slot names the same image, only the first of them
  // is run, as shown below.
  EXPECT_EQ(Boot(kRom).rom_steps, (std::vector<uint8_t>{8, 9, 9, 10}));
  const WakeupParms after = StoredWakeup(kRom);
  EXPECT_TRUE(Same(after.boot_bios_wd, kBiosA));
  EXPECT_TRUE(Same(after.EROM_prog_wd, kBiosA));

  Boot(kRom).rom_steps.clear();
  // The call takes a record it may change, so it gets a copy and the one read above stays intact.
  WakeupParms record = after;
  EXPECT_EQ(processLoadExpRom(kRom, &record, 1), 0u) << "already copied: the record is written";
  EXPECT_EQ(Boot(kRom).rom_steps, (std::vector<uint8_t>{8}));
  EXPECT_TRUE(Boot(kSli3).rom_steps.empty());
}

TEST_F(BootBios, TheLoadListNamesTheBootImagesAndWhichIsEnabled) {
  WakeupParms r{};
  r.boot_bios_wd = kBiosA;
  PutWakeup(kSli3, r);
  // A is enabled because the boot slot names it, and B is a second boot image that the slot does
  // not name. The firmware is in the list but is not counted as a boot image.
  PutLoadList(kSli3, {kFirmware, {{0, 0}}, kBiosA, kBiosB});
  fc::BootBiosState state{};
  // The return value follows the last boot image in the list, so it says disabled although A is
  // enabled. A caller that wants to know whether any image is enabled has to look at enabledCount.
  EXPECT_EQ(IsBootBiosEnabled(kSli3, &state), fc::kBootBiosDisabled) << "the last image decides";
  EXPECT_EQ(state.enabledCount, 1u);
  EXPECT_EQ(state.disabledCount, 1u);
  EXPECT_TRUE(Same(state.entries[0].id, kBiosA));
  EXPECT_EQ(state.entries[0].enabled, 1);
  EXPECT_TRUE(Same(state.entries[1].id, kBiosB));
  EXPECT_EQ(state.entries[1].enabled, 0);

  fc::LoadList list{};
  EXPECT_EQ(ReadFlashLoadList(kSli3, &list), 0u);
  EXPECT_EQ(list.count, 3u) << "the empty entry is skipped";

  PutLoadList(kSli3, {});
  EXPECT_EQ(ReadFlashLoadList(kSli3, &list), fc::kLoadListEmpty);
  EXPECT_EQ(IsBootBiosEnabled(kSli3, &state), fc::kBootBiosAbsent);
}

TEST_F(BootBios, ALongOrEndlessLoadListFillsNoMoreThanItsRoom) {
  PutWakeup(kSli3, WakeupParms{});
  // The list offers 25 images. Reading stops when the room is full and still returns 0, so the
  // status does not show that entries were left out.
  PutLoadList(kSli3, std::vector<ProgramId>(25, kBiosB));
  fc::LoadList list{};
  EXPECT_EQ(ReadFlashLoadList(kSli3, &list), 0u);
  EXPECT_EQ(list.count, fc::kLoadListEntries);
  // The first entry now leads back to itself and the walk never meets an end; only the limit on
  // entries stops it.
  PutWord(kSli3, 0x1000, 0x1000);  // an entry that points at itself
  fc::BootBiosState state{};
  EXPECT_EQ(IsBootBiosEnabled(kSli3, &state), fc::kBootBiosDisabled);
  EXPECT_EQ(state.disabledCount, fc::kLoadListEntries);
}

TEST_F(BootBios, AnExpansionRomAdapterAnswersFromItsWakeupRecord) {
  WakeupParms r{};
  PutWakeup(kRom, r);
  // The listed boot image makes no difference on this board: with both record slots empty the
  // answer is absent.
  PutLoadList(kRom, {kBiosB});
  fc::BootBiosState state{};
  EXPECT_EQ(IsBootBiosEnabled(kRom, &state), fc::kBootBiosAbsent);
  // The ROM slot alone means that an image is there but disabled; with the boot slot filled too it
  // is enabled.
  r.EROM_prog_wd = kBiosA;
  PutWakeup(kRom, r);
  EXPECT_EQ(IsBootBiosEnabled(kRom, &state), fc::kBootBiosDisabled);
  EXPECT_EQ(state.disabledCount, 1u);
  EXPECT_TRUE(Same(state.entries[0].id, kBiosA));
  r.boot_bios_wd = kBiosA;
  PutWakeup(kRom, r);
  EXPECT_EQ(IsBootBiosEnabled(kRom, &state), fc::kBootBiosEnabled);
  EXPECT_EQ(state.enabledCount, 1u);
  // This value does not match the image in the ROM slot and still gives enabled, so the boot slot
  // is tested for being empty and not compared.
  r.boot_bios_wd = {{0xFFFFFFFF, 0}};
  PutWakeup(kRom, r);
  EXPECT_EQ(IsBootBiosEnabled(kRom, &state), fc::kBootBiosEnabled) << "only a zero word 0 empties a slot";
}

TEST_F(BootBios, EnablingSelectsTheImageTheRecordDoesNotAndDisablingClearsIt) {
  PutWakeup(kSli3, WakeupParms{});
  PutLoadList(kSli3, {kFirmware, kBiosB});
  const uint32_t on = SetBootBiosState(Port(kSli3), 1);
  // Whether the port may switch its boot BIOS depends on its features, so a refusal for that
  // reason skips the test instead of failing it.
  if (on == RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED) GTEST_SKIP() << "the port's features allow no boot BIOS switch";
  ASSERT_EQ(on, 0u);
  EXPECT_TRUE(Same(StoredWakeup(kSli3).boot_bios_wd, kBiosB));
  EXPECT_EQ(SetBootBiosState(Port(kSli3), 0), 0u);
  EXPECT_TRUE(fc::IsEmptyProgram(StoredWakeup(kSli3).boot_bios_wd));
  // With only firmware in the list there is no image to select, and enabling reports that.
  PutLoadList(kSli3, {kFirmware});
  EXPECT_EQ(SetBootBiosState(Port(kSli3), 1), static_cast<uint32_t>(RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT));
}

/* An expansion-ROM descriptor: presentation state and whether it may change. */
sim::fc::ProfileDescriptor Xrom(uint8_t state, bool changeable) {
  sim::fc::ProfileDescriptor d{};
  d[0] = 0x40;
  d[3] = 0xC0;
  // The state sits in the top two bits and 0x20 marks it as changeable: state 1 and changeable
  // gives 0x40 + 0x20 + 0x18 = 0x78.
  d[23] = static_cast<uint8_t>((state << 6) | (changeable ? 0x20 : 0) | 0x18);
  return d;
}

TEST_F(BootBios, Sli4BootConfigurationAndRomPresentation) {
  Boot(kSli4).boot_config = 0;
  sim::fc::ProfileDescriptor other{};
  other[0] = 0x10;
  Boot(kSli4).descriptors = {other, other, Xrom(1, true)};  // found on the second read only
  // 9 is neither possible answer, so a value of 0 or 1 afterwards proves that the call wrote it.
  uint8_t presented = 9, fixed = 9;
  ASSERT_EQ(SC_GetXROMPresentation(kSli4, &presented, &fixed), 0u);
  // State 1 reads as not presented and state 2 as presented; fixed is the opposite of the
  // changeable bit.
  EXPECT_EQ(presented, 0);
  EXPECT_EQ(fixed, 0);

  ASSERT_EQ(SC_SetXROMPresentation(kSli4, 1), 0u);
  const auto& d = Boot(kSli4).descriptors[2];
  // State 2 alone in the byte is 0x80; the 0x20 and 0x18 bits of the descriptor that was read are
  // not written back.
  EXPECT_EQ(d[23], 2 << 6) << "presented, every change bit cleared";
  EXPECT_EQ(d[3], 0);
  EXPECT_EQ(d[12], 0xFF);
  EXPECT_EQ(d[16], 0xFF);
  EXPECT_EQ(d[17], 0xFF);

  Boot(kSli4).descriptors = {Xrom(2, false)};
  EXPECT_EQ(SC_GetXROMPresentation(kSli4, &presented, &fixed), 0u);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(fixed, 1);
  EXPECT_EQ(SC_SetXROMPresentation(kSli4, 0), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  // The one write counted is the successful change above.
  EXPECT_EQ(Boot(kSli4).profile_writes, 1u) << "a fixed presentation is not written";
  Boot(kSli4).descriptors = {Xrom(3, true)};
  // State 3 is neither of the two known ones. The call fails and still sets presented to 0, which
  // held 1 before.
  EXPECT_EQ(SC_GetXROMPresentation(kSli4, &presented, &fixed), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_STATE));
  EXPECT_EQ(presented, 0);

  uint8_t config = 9;
  EXPECT_EQ(SC_PerformCommonGetBootConfig(kSli4, &config), 0u);
  EXPECT_EQ(config, 0);
  EXPECT_EQ(SC_PerformCommonSetBootConfig(kSli4, 1), 0u);
  EXPECT_EQ(Boot(kSli4).boot_config, 1);
}

TEST_F(BootBios, AnAbsurdDescriptorCountSizesNoRead) {
  sim::fc::ProfileDescriptor other{};
  other[0] = 0x10;
  Boot(kSli4).descriptors = {other, other, Xrom(2, true)};
  // The count reported by the board is unrelated to the three descriptors it has, so it must not
  // be used as the size of a read.
  Boot(kSli4).reported_count = 0xFFFFFFFF;
  uint8_t presented = 9, fixed = 9;
  ASSERT_EQ(SC_GetXROMPresentation(kSli4, &presented, &fixed), 0u) << "found on the second read";
  EXPECT_EQ(presented, 1);
  Boot(kSli4).descriptors = {other, other};
  presented = fixed = 9;
  // A missing descriptor is not an error for either call: the query leaves its outputs alone and
  // the change writes nothing. A caller has to preset the outputs to notice it.
  EXPECT_EQ(SC_GetXROMPresentation(kSli4, &presented, &fixed), 0u);
  EXPECT_EQ(presented, 9) << "absent: untouched";
  EXPECT_EQ(SC_SetXROMPresentation(kSli4, 1), 0u);
  EXPECT_EQ(Boot(kSli4).profile_writes, 0u);
}

TEST_F(BootBios, ProfileReadsAskForRoomAndWritesTakeWhatFits) {
  Boot(kSli4).descriptors = {Xrom(1, true), Xrom(1, true), Xrom(1, true)};
  // Room for two descriptors of 72 bytes, filled so that a copied one can be recognized by its
  // first byte, 0x40.
  std::vector<uint8_t> room(2 * 72, 0xEE);
  uint32_t count = 2;
  EXPECT_EQ(SC_CommonGetProfileConfig_V0(kSli4, 0, 0, 0, room.data(), &count), RM_STATUS_ERROR_MORE_DATA);
  // The count goes in as the room and comes back as the number needed, so a caller can enlarge its
  // buffer and ask again.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(room[72], 0x40) << "the descriptors that fit are copied";
  // Room for no descriptor is an invalid argument, not a way to ask for the count.
  count = 0;
  EXPECT_EQ(SC_CommonGetProfileConfig_V0(kSli4, 0, 0, 0, room.data(), &count), RM_STATUS_ERROR_INVALID_ARGUMENT);
  std::vector<uint8_t> three(3 * 72);
  // Three descriptors are more than one write takes; the call refuses them all instead of writing
  // a part.
  EXPECT_EQ(SC_CommonSetProfileConfig_V0(kSli4, 0, 0, three.data(), 3), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SC_CommonSetProfileConfig_V0(kSli4, 0, 0, nullptr, 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Boot(kSli4).profile_writes, 0u);
}

TEST_F(BootBios, Sli4SetBootBiosStateWritesOnlyWhatDiffers) {
  // Configuration 1 and state 2 are what enabling would set, so the first call has nothing to
  // write.
  Boot(kSli4).boot_config = 1;
  Boot(kSli4).descriptors = {Xrom(2, true)};
  const uint32_t same = SetBootBiosState(Port(kSli4), 1);
  if (same == RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED) GTEST_SKIP() << "the port's features allow no boot BIOS switch";
  EXPECT_EQ(same, 0u);
  EXPECT_EQ(Boot(kSli4).boot_config_writes, 0u);
  EXPECT_EQ(Boot(kSli4).profile_writes, 0u);
  // Disabling changes both places: the configuration goes to 0 and the descriptor from state 2 to
  // state 1.
  EXPECT_EQ(SetBootBiosState(Port(kSli4), 0), 0u);
  EXPECT_EQ(Boot(kSli4).boot_config, 0);
  EXPECT_EQ(Boot(kSli4).descriptors[0][23] >> 6, 1) << "the expansion ROM is no longer presented";
}

}  // namespace
