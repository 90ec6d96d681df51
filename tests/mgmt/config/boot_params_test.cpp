/* Boot-from-SAN records: each slot and device through its region and
 * back, the checks, the byte-order conversion, and Get and Set on started
 * simulated boards of each kind. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "base/feature_query.h"
#include "base/log.h"
#include "config_regions.h"
#include "hba_vendor.h"
#include "mailbox.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/boot_params.h"
#include "mavrik/entry_points.h"
#include "mavrik/config_regions.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "started_library.h"

namespace {

// Checks the boot record code in two layers. The BootRecords cases need no board: they build
// regions from a record, look at the raw bytes, parse them back and compare, and also try the
// small checks and the byte swap. The BootParams cases start the library on one simulated board
// and go through validation, Get and Set, reading the stored regions to see what was written. The
// feature answers are globals that StartOn resets, so a case changes them after calling it;
// TearDown puts the library's query and the options back.
constexpr uint8_t kName[8] = {0x10, 0x00, 0x00, 0x00, 0xC9, 0xAB, 0xCD, 0xEF};
/* The name as regions 8, 9 and 10 hold it: each half reversed. */
constexpr uint8_t kStoredName[8] = {0x00, 0x00, 0x00, 0x10, 0xEF, 0xCD, 0xAB, 0xC9};

// Reads n bytes, at most 4, with the lowest byte first: 34 12 gives 0x1234. Starting from the last
// byte lets each step shift the earlier ones up.
uint32_t Le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

/* One slot value, the region byte (or word) it lands on and its code. */
struct SlotCase {
  // raw is the code in its place under the mask, not shifted down: x86 slot 3 value 1 is 0x08
  // within mask 0x0C.
  uint32_t slot, value;
  size_t offset;
  int width;
  uint32_t mask, raw;
};

TEST(BootRecords, X86SlotsAndDevicesThroughRegions8And9) {
  // Some slots are stored as codes and not as their value. Slot 2 stores 16 as 0x11 and 32 as
  // 0x14; slot 3 stores 1, 2 and 3 as 0x08, 0x0C and 0x04; slot 11 stores 3 as 4. Several slots
  // share byte 9, so the mask picks out the bits of the one under test.
  const SlotCase cases[] = {
      {1, 1, 9, 1, 0x01, 0x01},          {2, 16, 37, 4, 0xFFFFFFFF, 0x11}, {2, 32, 37, 4, 0xFFFFFFFF, 0x14},
      {3, 1, 9, 1, 0x0C, 0x08},          {3, 2, 9, 1, 0x0C, 0x0C},         {3, 3, 9, 1, 0x0C, 0x04},
      {6, 1, 4, 4, 1u << 14, 1u << 14},  {7, 3, 9, 1, 0x60, 0x60},         {9, 1, 9, 1, 0x80, 0x80},
      {10, 1, 4, 4, 1u << 13, 1u << 13}, {11, 1, 16, 1, 0xFF, 1},          {11, 2, 16, 1, 0xFF, 2},
      {11, 3, 16, 1, 0xFF, 4},           {12, 1, 9, 1, 0x10, 0x10},        {13, 1, 4, 4, 1u << 12, 1u << 12},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " value " + std::to_string(c.value));
    BootParamsX86 r;
    // Starting from the init record leaves the slot under test as the one change in each round.
    BFS_InitBootStructX86(&r);
    r.slot[c.slot].value = c.value;
    uint8_t r8[BFS_REGION8_X86_BYTES], r9[BFS_REGION9_BYTES];
    ASSERT_EQ(BFS_BuildConfigRegion8_X86(&r, r8), 0u);
    ASSERT_EQ(BFS_BuildConfigRegion9(&r, r9), 0u);
    EXPECT_EQ(Le(r8 + c.offset, c.width) & c.mask, c.raw);
    // Slot 11 lands in two places: its code in byte 16 and bit 6 of the flag word at offset 4.
    if (c.slot == 11) {
      EXPECT_NE(Le(r8 + 4, 4) & (1u << 6), 0u) << "the selector's flag";
    }
    const uint8_t r0[BFS_REGION0_BYTES] = {}, wakeup[BFS_WAKEUP_PARAMS_BYTES] = {};
    BootParamsX86 back;
    ASSERT_EQ(BFS_BuildBootStructX86(0, r0, r8, r9, wakeup, &back), 0u);
    EXPECT_EQ(back.valid, 1u);
    EXPECT_EQ(back.slot[c.slot].value, c.value);
  }
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  for (uint32_t k = 0; k < BOOT_X86_DEVICES; ++k) {
    std::memcpy(r.device[k].portName, kName, 8);
    // Device 2 gets D_ID 0x010203, whose low byte validation refuses. The builders do not check,
    // so it must still come back unchanged.
    r.device[k].did = 0x010200 + k + 1;
    r.device[k].lun = 200 + k;
  }
  uint8_t r8[BFS_REGION8_X86_BYTES], r9[BFS_REGION9_BYTES];
  BFS_BuildConfigRegion8_X86(&r, r8);
  BFS_BuildConfigRegion9(&r, r9);
  EXPECT_EQ(std::memcmp(r8 + 17, kStoredName, 8), 0);
  EXPECT_EQ(std::memcmp(r9 + 4, kStoredName, 8), 0);
  EXPECT_EQ(Le(r8 + 25, 3), 0x010201u);
  // The LUN has a single byte here, which is why validation refuses 256. 200 also shows that the
  // byte is read back unsigned.
  EXPECT_EQ(r8[28], 200);
  // With the slots left at their init values the flag word is 0x782: bits 1, 7, 8, 9 and 10.
  EXPECT_EQ(Le(r8 + 4, 4), (1u << 1) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10));
  const uint8_t r0[BFS_REGION0_BYTES] = {}, wakeup[BFS_WAKEUP_PARAMS_BYTES] = {};
  BootParamsX86 back;
  BFS_BuildBootStructX86(0, r0, r8, r9, wakeup, &back);
  EXPECT_EQ(std::memcmp(back.device, r.device, sizeof r.device), 0);
}

TEST(BootRecords, EfiSlotsAndDevicesThroughRegion10) {
  // Slot 3 swaps two codes: 2 is stored as 3 and 3 as 2. Slot 6 is a two-bit field under mask
  // 0x0C, so 1 and 2 become 0x04 and 0x08.
  const SlotCase cases[] = {
      {1, 1, 196, 4, 0x01, 0x01}, {2, 8, 206, 1, 0xFF, 0x08},    {3, 2, 204, 1, 0xFF, 3},
      {3, 3, 204, 1, 0xFF, 2},    {6, 1, 196, 4, 0x0C, 0x04},    {6, 2, 196, 4, 0x0C, 0x08},
      {8, 1, 196, 4, 0x20, 0x20}, {9, 4096, 200, 2, 0xFFFF, 4096}, {10, 3, 203, 1, 0xFF, 3},
      {11, 255, 205, 1, 0xFF, 255},
  };
  const uint8_t r0[BFS_REGION0_BYTES] = {}, wakeup[BFS_WAKEUP_PARAMS_BYTES] = {};
  for (const SlotCase& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " value " + std::to_string(c.value));
    BootParamsEFI r;
    BFS_InitBootStructEFI(&r);
    r.slot[c.slot].value = c.value;
    uint8_t r10[BFS_REGION10_BYTES];
    ASSERT_EQ(BFS_BuildConfigRegion10(&r, r10), 0u);
    EXPECT_EQ(Le(r10 + c.offset, c.width) & c.mask, c.raw);
    BootParamsEFI back;
    ASSERT_EQ(BFS_BuildBootStructEFI(0, r0, r10, wakeup, &back), 0u);
    EXPECT_EQ(back.slot[c.slot].value, c.value);
  }
  BootParamsEFI r;
  BFS_InitBootStructEFI(&r);
  std::memcpy(r.device[5].portName, kName, 8);
  r.device[5].did = 0x0A0B01;
  r.device[5].lun[0] = 0x12;
  r.device[5].lun[1] = 0x34;
  uint8_t r10[BFS_REGION10_BYTES];
  BFS_BuildConfigRegion10(&r, r10);
  // Entries are 24 bytes long and follow a 4-byte head, so device 5 starts at 4 + 120 = 124.
  const uint8_t* e = r10 + 4 + 24 * 5;
  EXPECT_EQ(std::memcmp(e, kStoredName, 8), 0);
  // The first two LUN bytes are stored swapped: 12 34 in the record is 34 12 in the region.
  EXPECT_EQ(e[8], 0x34);
  EXPECT_EQ(e[9], 0x12);
  EXPECT_EQ(Le(e + 16, 3), 0x0A0B01u);
  EXPECT_EQ(e[19], 0x03) << "name and D_ID flags";
  // Clears the 16-bit field of slot 9 after the build, to reach the stored 0 that the last check
  // reads.
  r10[200] = r10[201] = 0;
  BootParamsEFI back;
  BFS_BuildBootStructEFI(0, r0, r10, wakeup, &back);
  EXPECT_EQ(std::memcmp(&back.device[5], &r.device[5], sizeof r.device[5]), 0);
  EXPECT_EQ(back.slot[9].value, 256u) << "a stored 0 reads as 256";
}

TEST(BootRecords, OpenBootSlotsAndDeviceThroughRegion8) {
  // Slot 3 has other codes than in the x86 region: 1, 2 and 3 become 8, 1 and 4, and they fill
  // byte 10 alone.
  const SlotCase cases[] = {
      {1, 1, 9, 1, 0xFF, 1},    {2, 4, 37, 1, 0xFF, 4},   {2, 7, 37, 1, 0xFF, 0xFF}, {3, 1, 10, 1, 0xFF, 8},
      {3, 2, 10, 1, 0xFF, 1},   {3, 3, 10, 1, 0xFF, 4},   {6, 0x2A, 8, 1, 0xFF, 0x2A}, {7, 2, 16, 1, 0xFF, 2},
      {8, 1, 13, 1, 0xFF, 1},
  };
  const uint8_t wakeup[BFS_WAKEUP_PARAMS_BYTES] = {};
  for (const SlotCase& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " value " + std::to_string(c.value));
    BootParamsOB r;
    BFS_InitBootStructOB(&r);
    r.slot[c.slot].value = c.value;
    uint8_t r8[BFS_REGION8_OB_BYTES];
    ASSERT_EQ(BFS_BuildConfigRegion8_OB(&r, r8), 0u);
    EXPECT_EQ(Le(r8 + c.offset, c.width) & c.mask, c.raw);
    BootParamsOB back;
    ASSERT_EQ(BFS_BuildBootStructOB(0, r8, wakeup, &back), 0u);
    // Slot 2 value 7 is the one row that does not survive the round trip, so the expected value is
    // switched for it.
    EXPECT_EQ(back.slot[c.slot].value, c.value == 7 && c.slot == 2 ? 0xFFFFFFFF : c.value)
        << "an unknown speed is stored 0xFF and reads back unknown";
  }
  BootParamsOB r;
  BFS_InitBootStructOB(&r);
  std::memcpy(r.portName, kName, 8);
  r.did = 0x0C0D02;
  r.byteValue = 7;
  r.wordValue = 0x1234;
  r.lun[0] = 9;
  uint8_t r8[BFS_REGION8_OB_BYTES];
  BFS_BuildConfigRegion8_OB(&r, r8);
  // Same offset, 17, as in the x86 region 8, but without the reversal of each half.
  EXPECT_EQ(std::memcmp(r8 + 17, kName, 8), 0) << "plain order";
  // The flag word is 0x184; bit 2 is set here where the x86 region sets bit 1.
  EXPECT_EQ(Le(r8 + 4, 4), (1u << 2) | (1u << 7) | (1u << 8));
  BootParamsOB back;
  BFS_BuildBootStructOB(0, r8, wakeup, &back);
  EXPECT_EQ(std::memcmp(back.portName, kName, 8), 0);
  EXPECT_EQ(back.did, r.did);
  EXPECT_EQ(back.byteValue, 7u);
  EXPECT_EQ(back.wordValue, 0x1234u);
  EXPECT_EQ(back.lun[0], 9);
}

TEST(BootRecords, LinkSpeedAndAlpaChecks) {
  // The mask has one bit per speed: 0x08 for 4 and 0x40 for 32. 33 and 3 have no bit, so even 0x7F
  // refuses them with 21. Speed 0 passes with any mask listed here. Mask -1 is what
  // GetSupportedLinkSpeedv2 returns on failure; it is not read as all bits set, since 16 passes
  // but 32 gives 1.
  const struct {
    int32_t mask;
    uint32_t speed, result;
  } speeds[] = {
      {0x08, 4, 0}, {0x07, 4, 21}, {0x40, 32, 0}, {0x7F, 33, 21}, {0x7F, 3, 21}, {0, 0, 0},
      {-1, 16, 0},  {-1, 32, 1},   {-1, 0, 0},
  };
  for (const auto& s : speeds)
    EXPECT_EQ(ValidateLinkSpeed(s.mask, s.speed), s.result) << s.mask << " " << s.speed;
  unsigned valid = 0;
  // Adding up the answers counts valid values only while isValidAlpa returns exactly 0 or 1.
  for (uint32_t a = 0; a < 0x100; ++a) valid += isValidAlpa(a);
  EXPECT_EQ(valid, 127u);
  for (uint32_t a : {0x00u, 0x01u, 0xEFu}) EXPECT_EQ(isValidAlpa(a), 1u) << a;
  // 0x100 and 0x101 must be judged whole: cut to a byte they would be 0x00 and 0x01, which are
  // valid.
  for (uint32_t a : {0x03u, 0xF0u, 0x100u, 0x101u}) EXPECT_EQ(isValidAlpa(a), 0u) << a;
}

TEST(BootRecords, XfrCopiesSwapsAndRefusesUnknownKindsAndModes) {
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  r.valid = 1;
  r.slot[2].value = 8;
  r.device[1].did = 0x010203;
  std::memcpy(r.device[1].portName, kName, 8);
  BootParamsX86 swapped, twice;
  // The swap turns round each 32-bit field, so 8 becomes 0x08000000 and D_ID 0x010203 becomes
  // 0x03020100.
  ASSERT_EQ(BFS_XfrBootParams(&swapped, &r, BOOT_PARAMS_KIND_X86, BOOT_PARAMS_XFR_SWAP), 0u);
  EXPECT_EQ(swapped.valid, 0x01000000u);
  EXPECT_EQ(swapped.slot[2].value, 0x08000000u);
  EXPECT_EQ(swapped.slot[2].maximum, 0x08000000u);
  EXPECT_EQ(swapped.device[1].did, 0x03020100u);
  EXPECT_EQ(std::memcmp(swapped.device[1].portName, kName, 8), 0) << "port names stay";
  // Swapping twice must restore every byte, which also shows that no field was missed in one
  // direction.
  ASSERT_EQ(BFS_XfrBootParams(&twice, &swapped, BOOT_PARAMS_KIND_X86, BOOT_PARAMS_XFR_SWAP), 0u);
  EXPECT_EQ(std::memcmp(&twice, &r, sizeof r), 0);
  BootParamsEFI efi{}, efiSwapped, efiTwice;
  efi.device[0].lun[0] = 1;
  BFS_XfrBootParams(&efiSwapped, &efi, BOOT_PARAMS_KIND_EFI, BOOT_PARAMS_XFR_SWAP);
  // The EFI LUN is turned round as one 8-byte value, so byte 0 moves to byte 7.
  EXPECT_EQ(efiSwapped.device[0].lun[7], 1);
  BFS_XfrBootParams(&efiTwice, &efiSwapped, BOOT_PARAMS_KIND_EFI, BOOT_PARAMS_XFR_SWAP);
  EXPECT_EQ(std::memcmp(&efiTwice, &efi, sizeof efi), 0);
  BootParamsOB ob{}, copy;
  ob.wordValue = 5;
  ASSERT_EQ(BFS_XfrBootParams(&copy, &ob, BOOT_PARAMS_KIND_OB, BOOT_PARAMS_XFR_COPY), 0u);
  EXPECT_EQ(std::memcmp(&copy, &ob, sizeof ob), 0);
  BootParamsOB untouched;
  // The fill pattern makes any write by a refused call visible in the target.
  std::memset(&untouched, 0xEE, sizeof untouched);
  EXPECT_EQ(BFS_XfrBootParams(&untouched, &ob, 4, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(BFS_XfrBootParams(&untouched, &ob, BOOT_PARAMS_KIND_OB, 2), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&untouched)[0], 0xEE) << "nothing copied";
}

/* Feature answers the cases choose; other tags go to the library. */
uint32_t gBootFromSan = 1, gNewestTessaly = 0, gMarlowen = 0;
// Stands in for the library's feature query. The comma expressions store the answer first and then
// return the status.
uint32_t ChosenFeatures(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (tag == FEATURE_TAG_BOOTFROMSAN) return *answer = gBootFromSan, RM_STATUS_OK;
  if (tag == FEATURE_TAG_IS_TESSALY_G6) return *answer = gNewestTessaly, RM_STATUS_OK;
  // Unlike the two tags above, a 0 here is not an answer: the question then goes on to the
  // library.
  if (tag == FEATURE_TAG_IS_MW && gMarlowen != 0) return *answer = 1, RM_STATUS_OK;
  return _IntGetHBAFeature(port, tag, answer);
}
constexpr FeatureQuery kChosenQuery = {ChosenFeatures};
constexpr FeatureQuery kLibraryQuery = {_IntGetHBAFeature};

constexpr uint16_t kSli3Device = 0xF100, kTessalyFcDevice = 0xE200;
constexpr uint8_t kWriteNv = 0x03;

class BootParams : public api_test::StartedLibrary {
 protected:
  // Each case calls this first. TearDown writes saved_ back to Options, and the board helpers need
  // the started board. The options are saved before Start so that changes made from then on are
  // undone, and stored regions are erased so that nothing from an earlier case is read.
  void StartOn(uint16_t device, uint32_t sli, uint32_t speedGb = 16) {
    saved_ = Options;
    sim::fc::EraseStoredRegions();
    sim::fc::Board b = sim::fc::MakeBoard(0);
    b.device_id = device;
    b.sli_mode = sli;
    b.link_speed_gb = speedGb;
    Start({b});
    gBootFromSan = 1, gNewestTessaly = 0, gMarlowen = 0;
    // Registered after Start, so the start itself does not see the chosen answers.
    RegisterFeatureQuery(&kChosenQuery);
  }
  void TearDown() override {
    // The library's own query returns before the base class tears down, so the shutdown no longer
    // depends on the globals.
    RegisterFeatureQuery(&kLibraryQuery);
    Options = saved_;
    StartedLibrary::TearDown();
    sim::fc::EraseStoredRegions();
  }
  static sim::fc::Board& Sim() { return *sim::fc::TheDriver().FindBoard(0); }
  // Returns a copy, and an empty vector for a region that was not stored; the cases use empty() to
  // mean "nothing written".
  static std::vector<uint8_t> Stored(uint32_t region) {
    const auto* r = sim::fc::StoredRegion(Sim(), region);
    return r != nullptr ? *r : std::vector<uint8_t>{};
  }
  HBA_NAME Port() const { return api_test::NameOf(boards_[0]); }
  RM_OPTIONS saved_{};
};

TEST_F(BootParams, GetOfNeverWrittenRegionsGivesTheInitRecordAndRegion0Alpa) {
  StartOn(kSli3Device, 3);
  std::vector<uint8_t> r0(20, 0);
  // Byte 16 of region 0 is where Get finds the AL_PA. It must appear in slot 8 although region 8
  // was not written and the record is therefore not valid.
  r0[16] = 0xE8;
  sim::fc::StoreRegion(Sim(), 0, r0);
  BootParamsX86 r;
  // The fill shows that Get sets the checked fields itself, zeros included.
  std::memset(&r, 0xEE, sizeof r);
  ASSERT_EQ(LRM_GetBootParamsX86(Port(), &r), RM_STATUS_OK);
  EXPECT_EQ(r.valid, 0u);
  EXPECT_EQ(r.slot[8].value, 0xE8u);
  // 239 is 0xEF, the highest valid AL_PA.
  EXPECT_EQ(r.slot[8].maximum, 239u);
  EXPECT_EQ(r.slot[2].maximum, 8u);
  EXPECT_EQ(r.slot[2].value, 0u);
  gBootFromSan = 0;
  EXPECT_EQ(LRM_GetBootParamsX86(Port(), &r), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(LRM_GetBootParamsEFI(Port(), nullptr), RM_STATUS_OK) << "the raw print asks no feature";
}

TEST_F(BootParams, MarlowenRecordSkipsSpeedAlpaAndSlot3Checks) {
  StartOn(kSli3Device, 3);
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  r.slot[0].value = 1;
  r.slot[2].value = r.slot[3].value = r.slot[8].value = BOOT_PARAM_NOT_APPLICABLE;
  gMarlowen = 1;
  // Any question for the port's speed would now fail, so an OK shows that the speed check was
  // skipped.
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR, 10);
  EXPECT_EQ(BFS_ValidateBootParamsX86(Port(), &r), RM_STATUS_OK) << "the speed is not asked";
  // Drops the failures still queued, which would otherwise spoil the checks for an ordinary board
  // below.
  sim::hbaapi::ClearFaults();
  BootParamsEFI efi;
  BFS_InitBootStructEFI(&efi);
  // In the EFI record the AL_PA is slot 7, where the x86 record has slot 8.
  efi.slot[2].value = efi.slot[3].value = efi.slot[7].value = BOOT_PARAM_NOT_APPLICABLE;
  EXPECT_EQ(BFS_ValidateBootParamsEFI(Port(), &efi), RM_STATUS_OK);

  /* On any other board "not applicable" is no AL_PA: it would be written
   * as 0xFF, read back as 0xFF and refused when set again. */
  gMarlowen = 0;
  EXPECT_EQ(BFS_ValidateBootParamsX86(Port(), &r), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(BFS_ValidateBootParamsEFI(Port(), &efi), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  // A fresh record, so that the AL_PA alone is wrong when the refusal is tried through Set.
  BFS_InitBootStructX86(&r);
  r.slot[8].value = BOOT_PARAM_NOT_APPLICABLE;
  EXPECT_EQ(LRM_SetBootParamsX86(Port(), &r), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_TRUE(Stored(8).empty()) << "nothing written";
}

/* What a Set writes a Get reads back, and setting that record again is
 * taken: the AL_PA through region 0. */
TEST_F(BootParams, AlpaMakesASetGetSetRoundTrip) {
  StartOn(kSli3Device, 3);
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  r.slot[1].value = 1;
  r.slot[8].value = 0x01;
  ASSERT_EQ(LRM_SetBootParamsX86(Port(), &r), RM_STATUS_OK);
  BootParamsX86 back;
  ASSERT_EQ(LRM_GetBootParamsX86(Port(), &back), RM_STATUS_OK);
  EXPECT_EQ(back.slot[8].value, 0x01u);
  EXPECT_EQ(back.slot[1].value, 1u);
  ASSERT_EQ(LRM_SetBootParamsX86(Port(), &back), RM_STATUS_OK) << "the record read back is taken";
  BootParamsX86 again;
  ASSERT_EQ(LRM_GetBootParamsX86(Port(), &again), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(&again, &back, sizeof again), 0);

  BootParamsEFI efi;
  BFS_InitBootStructEFI(&efi);
  // Differs from the 0x01 set through the x86 record above, so a leftover AL_PA on the board
  // cannot pass for this one.
  efi.slot[7].value = 0xE8;
  ASSERT_EQ(LRM_SetBootParamsEFI(Port(), &efi), RM_STATUS_OK);
  BootParamsEFI efiBack;
  ASSERT_EQ(LRM_GetBootParamsEFI(Port(), &efiBack), RM_STATUS_OK);
  EXPECT_EQ(efiBack.slot[7].value, 0xE8u);
  EXPECT_EQ(LRM_SetBootParamsEFI(Port(), &efiBack), RM_STATUS_OK);
}

TEST_F(BootParams, ValidationByPortSpeedsAndHostileRecords) {
  StartOn(kSli3Device, 3, 4);
  BootParamsX86 good;
  BFS_InitBootStructX86(&good);
  good.slot[2].value = 4;
  EXPECT_EQ(BFS_ValidateBootParamsX86(Port(), &good), RM_STATUS_OK) << "mask 0x08 holds 4";
  BootParamsX86 r = good;
  r.slot[2].value = 8;
  EXPECT_EQ(BFS_ValidateBootParamsX86(Port(), &r), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  // Each row spoils one field of a good record. AL_PA 0x100 would become the valid 0x00 if cut to
  // a byte, and D_ID 0x010203 fails because its low byte, 0x03, is no AL_PA.
  const struct {
    const char* name;
    void (*spoil)(BootParamsX86&);
  } hostile[] = {
      {"LUN 256", [](BootParamsX86& x) { x.device[3].lun = 256; }},
      {"D_ID low byte 0x03", [](BootParamsX86& x) { x.device[0].did = 0x010203; }},
      {"AL_PA 0xF0", [](BootParamsX86& x) { x.slot[8].value = 0xF0; }},
      {"AL_PA 0x100", [](BootParamsX86& x) { x.slot[8].value = 0x100; }},
      {"slot 11 above 3", [](BootParamsX86& x) { x.slot[11].value = 4; }},
      {"slot 3 above 3", [](BootParamsX86& x) { x.slot[3].value = 4; }},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.name);
    // Restores the good record, so that one fault does not hide the next.
    r = good;
    h.spoil(r);
    EXPECT_EQ(LRM_SetBootParamsX86(Port(), &r), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
    EXPECT_TRUE(Stored(8).empty()) << "nothing written";
  }
  BootParamsEFI efi;
  BFS_InitBootStructEFI(&efi);
  efi.slot[9].value = 4096;
  EXPECT_EQ(BFS_ValidateBootParamsEFI(Port(), &efi), RM_STATUS_OK);
  // The field is 16 bits wide and could hold 4097; the limit of 4096 comes from validation.
  efi.slot[9].value = 4097;
  EXPECT_EQ(BFS_ValidateBootParamsEFI(Port(), &efi), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  BootParamsOB ob;
  BFS_InitBootStructOB(&ob);
  ob.lun[0] = 0xFF;
  ob.did = 0xFFFFFFFF;
  EXPECT_EQ(BFS_ValidateBootParamsOB(Port(), &ob), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << "D_ID low byte 0xFF";
}

TEST_F(BootParams, SetOnUninitialisedRegion0WritesDefaultsAndCarriesTheAlpa) {
  StartOn(kSli3Device, 3);
  Options.FILLBYTE = 0x5A;
  sim::fc::Regions(Sim()).read_statuses.push_back(sim::fc::kRegionNotInitialised);  // the region 0 read
  std::vector<uint8_t> written;
  sim::fc::SetMailboxHandler(Sim(), kWriteNv, [&](sim::fc::MailboxCall& m) {
    // Keeps the 20 bytes of parameters from the mailbox image. assign replaces the earlier
    // content, so the last write is what gets checked.
    written.assign(m.image.begin() + 20, m.image.begin() + 40);
    return sim::fc::kMbxSuccess;
  });
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  r.slot[8].value = 0xE8;
  r.slot[1].value = 1;
  ASSERT_EQ(CRM_SetBootParamsX86(0, &r), RM_STATUS_OK);
  ASSERT_EQ(written.size(), 20u);
  EXPECT_EQ(written[16], 0x5A) << "the default NV parameters carry the fill byte";
  const auto r8 = Stored(8);
  ASSERT_EQ(r8.size(), 60u);
  // The AL_PA asked for is in byte 8 of region 8, while region 0 got the fill byte at its own
  // AL_PA place.
  EXPECT_EQ(r8[8], 0xE8);
  EXPECT_EQ(r8[4] & 0x01, 0x01);
}

TEST_F(BootParams, SetStopsAtTheFirstFailedWriteAndKeepsEarlierOnes) {
  StartOn(kSli3Device, 3);
  // Region 8 is written before region 9, so failing 9 leaves one write done and not rolled back.
  sim::fc::Regions(Sim()).missing[9] = 100;  // region 9 cannot be written
  BootParamsX86 r;
  BFS_InitBootStructX86(&r);
  r.slot[1].value = 1;
  EXPECT_NE(CRM_SetBootParamsX86(0, &r), RM_STATUS_OK);
  EXPECT_EQ(Stored(8).size(), 60u) << "region 8 stays written";
  EXPECT_TRUE(Stored(9).empty());
}

TEST_F(BootParams, NullSetOnNewestTessalyWritesDefaultsAndReportsTheFirstFailure) {
  StartOn(kTessalyFcDevice, 4);
  // Has to follow StartOn, which sets the answer back to 0.
  gNewestTessaly = 1;
  ASSERT_EQ(LRM_SetBootParamsX86(Port(), nullptr), RM_STATUS_OK);
  const auto r8 = Stored(8);
  ASSERT_GE(r8.size(), 60u);
  EXPECT_EQ(std::memcmp(r8.data(), "BIOS", 4), 0);
  // 0x04 in byte 9 is the x86 code for slot 3 value 3; the other slots that share this byte are
  // off.
  EXPECT_EQ(r8[9], 0x04);
  EXPECT_EQ(std::memcmp(Stored(9).data(), "EXTB", 4), 0);
  sim::fc::EraseStoredRegions();
  // Clears the board's own regions as well as the stored ones, so the signatures found below come
  // from the second call.
  sim::fc::Regions(Sim()).regions.clear();
  // Makes the region 0 write fail. A Set with a null record goes on to the later regions and
  // returns that failure, unlike a Set with a record, which stops at it.
  sim::fc::SetMailboxHandler(Sim(), kWriteNv, [](sim::fc::MailboxCall&) { return uint16_t{0x05}; });
  EXPECT_NE(CRM_SetBootParamsX86(0, nullptr), RM_STATUS_OK) << "a failed region 0 write comes back";
  ASSERT_GE(Stored(8).size(), 4u) << "the later writes were still made";
  ASSERT_GE(Stored(9).size(), 4u);
  EXPECT_EQ(std::memcmp(Stored(8).data(), "BIOS", 4), 0);
  EXPECT_EQ(std::memcmp(Stored(9).data(), "EXTB", 4), 0);
}

TEST_F(BootParams, SupportedSpeedsAfterStaleAnswersAndABusyLock) {
  StartOn(kSli3Device, 3, 8);
  const HBA_NAME port = Port();
  EXPECT_EQ(GetSupportedLinkSpeedv2(port), 0x10);
  // One stale answer is queued, so the retry after the refresh meets a good one.
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 1);
  EXPECT_EQ(GetSupportedLinkSpeedv2(port), 0x10) << "stale once: refreshed and asked again";
  FILE* const savedLog = LogFp;
  FILE* const log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  LogFp = log;
  // The trace bit is switched on in the shared options; TearDown restores them.
  Options.LOG_MODE |= kLogLockTrace;
  EXPECT_EQ(GetSupportedLinkSpeedv2(port), 0x10);
  // The second query fails too, so the retry gives up with -1; it must still release the lock and
  // close the handle.
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 1);
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR_STALE_DATA, 1);  // no port name
  EXPECT_EQ(GetSupportedLinkSpeedv2(port), -1) << "stale twice, the second without a port name";
  // The library's log goes back before the temporary file is closed, so LogFp does not point to a
  // closed file.
  LogFp = savedLog;
  std::string text(4096, '\0');
  std::rewind(log);
  text.resize(std::fread(text.data(), 1, text.size(), log));
  std::fclose(log);
  EXPECT_NE(text.find("GetSupportedLinkSpeedv2: calling releaseHbaSemaphore(4): "), std::string::npos) << text;
  EXPECT_NE(text.find("GetSupportedLinkSpeedv2: calling releaseHbaSemaphore(2): "), std::string::npos) << text;
  EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), 0);
  // Taking the lock here proves the calls above gave it back, and holding it sets up the busy case
  // that follows.
  ASSERT_EQ(acquireHbaSemaphore(&port), RM_STATUS_OK) << "the lock was released";
  EXPECT_EQ(GetSupportedLinkSpeedv2(port), -1) << "the lock is held";
  // The case took the lock itself, so it has to release it before the teardown.
  releaseHbaSemaphore(&port);
  EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), 0) << "the handle closed";
}

}  // namespace
