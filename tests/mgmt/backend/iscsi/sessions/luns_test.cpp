/* LUNs behind a target: the rebuild from REPORT LUNS, the size and
 * inquiry properties, and the ReScanLUNS, StdInquiry and SCSIWrite
 * actions, against the simulated pass-through. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/sessions/luns.h"
#include "backend/iscsi/saved/saved_files.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using backend_test::Le32;
using sim::cna::IscsiLun;

// Names the single target of these tests; TheTarget finds its node by it.
constexpr const char* kName = "iqn.2001-04.com.example:luns";
constexpr std::uint8_t kPassThrough = 59;

// Describes a disk by its last block address, so it has one block more than that: 2097152 blocks
// of 512 bytes, or 1 GB, by default. The number goes into the second byte of the 8-byte LUN, so 5
// shows as 0005000000000000.
IscsiLun Unit(std::uint8_t second_byte, std::uint64_t last_block = 2097151, std::uint32_t block = 512) {
  IscsiLun u;
  u.lun[1] = second_byte;
  u.last_block = last_block;
  u.block_length = block;
  return u;
}

class LunsTest : public IscsiTest {
 protected:
  /* One target with one session (handle `handle`, status `status`)
   * reporting `luns`. */
  void StartWithLuns(std::vector<IscsiLun> luns, std::uint32_t handle = 0x31, std::uint32_t status = 1,
                     std::optional<std::uint32_t> list_length = std::nullopt) {
    StartWith([&](IscsiFunction& fw) {
      fw.targets.push_back(Target(1, kName, {Portal(5)}));
      IscsiSession s = Session(handle, kName);
      s.status = status;
      s.luns = luns;
      // Left empty except where a test wants the reported list length to differ from the entries
      // sent.
      s.reported_lun_list_length = list_length;
      fw.sessions.push_back(s);
    });
  }
  static node* TheTarget() { return TargetNamed(kName); }
  static std::vector<node*> Luns() { return Instances(TheTarget(), "LUN"); }
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST_F(LunsTest, RescanWithoutSessionRemovesEveryLun) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, kName, {Portal(5)})); });
  node* target = TheTarget();
  ASSERT_NE(target, nullptr);
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  // With no session the firmware reports no LUNs, so the node to be removed is made by hand and
  // given a zeroed handle.
  node* lun = initialize_LUN(target, nullptr, nullptr, params);
  ASSERT_NE(lun, nullptr);
  lun->u.grp->handle = vori_dcalloc(sizeof(node_handle));
  // The action succeeds because removing the LUNs is the right outcome; the missing session is
  // told through the last status.
  EXPECT_EQ(Act(target, "ReScanLUNS"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SESSION_NOT_FOUND);
  EXPECT_TRUE(Luns().empty());
}

// Each case restarts with its own units and session status. A length of 0xFFFFFFF8 would mean
// 536870911 entries of 8 bytes, while three were sent.
TEST_F(LunsTest, RebuildTakesWhatSessionsReport) {
  const struct {
    const char* what;
    std::size_t units;
    std::uint32_t status;
    std::optional<std::uint32_t> list_length;
    std::size_t built;
  } kCases[] = {
      {"open session", 3, 1, std::nullopt, 3},
      {"closed session", 3, 0x20, std::nullopt, 0},
      {"failed session", 3, 0x100, std::nullopt, 0},
      {"300 reported", 300, 1, std::nullopt, 255},
      /* A list length far past what was sent: only the entries received. */
      {"length 0xFFFFFFF8", 3, 1, 0xFFFFFFF8u, 3},
  };
  for (const auto& c : kCases) {
    std::vector<IscsiLun> units;
    // The cast wraps past 255, so units 256 to 299 repeat the numbers 0 to 43. The limit of 255
    // LUNs is reached before that.
    for (std::size_t i = 0; i < c.units; ++i) units.push_back(Unit(static_cast<std::uint8_t>(i)));
    StartWithLuns(units, 0x31, c.status, c.list_length);
    Sim().ClearJournal();
    EXPECT_EQ(Act(TheTarget(), "ReScanLUNS"), VORI_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(Luns().size(), c.built) << c.what;
    for (const auto& e : Commands(kInitiator, kPassThrough)) {
      const auto r = Request(e);
      ASSERT_GE(r.size(), 292u);
      // Bytes 34 and 35 hold the data length, low byte first; no request may ask for more than
      // 65243 bytes.
      EXPECT_LE(r[34] | r[35] << 8, 65243) << c.what;
    }
  }
}

// The handle 0x12345 needs 17 bits. Cut to 16 it would be sent as 0x2345 and name another session.
TEST_F(LunsTest, SessionHandleTravelsInAll32Bits) {
  StartWithLuns({Unit(5)}, 0x12345);
  ASSERT_EQ(Luns().size(), 1u);
  Sim().ClearJournal();
  EXPECT_EQ(Got(Luns()[0], "BlockSize"), "512");
  const auto sent = Commands(kInitiator, kPassThrough);
  ASSERT_FALSE(sent.empty());
  for (const auto& e : sent) EXPECT_EQ(Le32(Request(e), 0), 0x12345u);
}

// The sizes sit on the edges between units: 1023 blocks of one byte stay in bytes, and 1024 become
// 1.00 KB. The last case has 2^32 + 1 blocks, and its last address does not fit the 32 bits of the
// short form.
TEST_F(LunsTest, NumberSizeAndInquiry) {
  const struct {
    std::uint64_t last_block;
    std::uint32_t block;
    const char* size;
  } kCases[] = {
      {2097151, 512, "1.00 GB"},
      {1022, 1, "1023 Bytes"},
      {1023, 1, "1.00 KB"},
      {2047, 512, "1.00 MB"},
      /* READ CAPACITY (10) answers 0xFFFFFFFF: the 16-byte form. */
      {std::uint64_t{1} << 32, 512, "2.00 TB"},
  };
  for (const auto& c : kCases) {
    StartWithLuns({Unit(5, c.last_block, c.block)});
    ASSERT_EQ(Luns().size(), 1u);
    node* lun = Luns()[0];
    EXPECT_EQ(Got(lun, "LUNNumber"), "0005000000000000");
    EXPECT_EQ(Got(lun, "BlockSize"), std::to_string(c.block));
    EXPECT_EQ(Got(lun, "LUNSize"), c.size) << c.last_block;
  }
  // Uses the LUN of the last case, still in the tree. The vendor and model texts keep the trailing
  // blanks of their 8-byte and 16-byte INQUIRY fields.
  node* lun = Luns()[0];
  EXPECT_EQ(Got(lun, "LUNType"), "0x0");
  EXPECT_EQ(Got(lun, "DeviceVendorName"), "CORVANE ");
  EXPECT_EQ(Got(lun, "DeviceModelNumber"), "SIMDISK         ");
  EXPECT_EQ(Got(lun, "LUNSerialNumber"), "SIM00001");
}

TEST_F(LunsTest, ScsiWriteSendsZeroBlocksUpTo127) {
  StartWithLuns({Unit(5)});
  node* lun = Luns()[0];
  Sim().ClearJournal();
  ASSERT_EQ(Act(lun, "SCSIWrite", {"7", "1"}), VORI_STATUS_SUCCESS);
  const auto sent = Commands(kInitiator, kPassThrough);
  ASSERT_EQ(sent.size(), 1u);
  const auto r = Request(sent[0]);
  // A 292-byte request header is followed by the data, one block of 512 bytes.
  ASSERT_EQ(r.size(), 292u + 512u);
  EXPECT_EQ(r[12], 2);                        /* data to the target */
  EXPECT_EQ(r[16], 0x2A);                     /* WRITE (10) */
  EXPECT_EQ(r[16 + 5], 7);                    /* block address */
  // The SCSI command has its numbers high byte first, unlike the length at bytes 34 and 35 of the
  // request around it.
  EXPECT_EQ(r[16 + 7] << 8 | r[16 + 8], 1);   /* one block */
  EXPECT_EQ(r[34] | r[35] << 8, 512);
  EXPECT_TRUE(std::all_of(r.begin() + 292, r.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(Fw().sessions[0].luns[0].writes.size(), 1u);

  Sim().ClearJournal();
  // 127 blocks of 512 bytes make 65024, while 128 make 65536, which a 16-bit length cannot hold.
  // The count is refused before anything is sent.
  EXPECT_NE(Act(lun, "SCSIWrite", {"0", "128"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(LastStatusText(), "Count: Value out of range. Valid range is from 1 to 127.");
  EXPECT_TRUE(Commands(kInitiator, kPassThrough).empty());
}

TEST_F(LunsTest, CheckConditionAndFailedCommands) {
  StartWithLuns({Unit(5)});
  node* lun = Luns()[0];
  Fw().sessions[0].luns[0].scsi_status = 2;
  std::string value;
  EXPECT_NE(Get(lun, "BlockSize", &value), VORI_STATUS_SUCCESS);
  // Back to good status, so that the next failure can come from the injected fault alone.
  Fw().sessions[0].luns[0].scsi_status = 0;
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0, 4).Of(kInitiator, kPassThrough));
  EXPECT_NE(Act(lun, "StdInquiry"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PASS_THRU_FAILED);
  Sim().ClearFaults();
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0, 1).Of(kInitiator, kPassThrough));
  // A rescan reports success even when its pass-through command fails; the last status is what
  // tells. StdInquiry above fails outright on a failed command.
  EXPECT_EQ(Act(TheTarget(), "ReScanLUNS"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PASS_THRU_FAILED);
}

}  // namespace
}  // namespace iscsi_test
