/* SCSI commands, LUN attribute lists, device names and persistent bindings
 * of a started library's ports on simulated boards. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "work_files.h"
#include "adapter_state.h"
#include "attribute_list_reader.h"
#include "callback_ids.h"
#include "config_regions.h"
#include "fake_clock.h"
#include "fc/scsi/lun_attributes.h"
#include "fc/scsi/persistent_bindings.h"
#include "fc/scsi/scsi_commands.h"
#include "fc_driver.h"
#include "file_text.h"
#include "hba_state.h"
#include "base/attributes.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_queries.h"
#include "mavrik/status.h"
#include "sandbox.h"
#include "scsi_queries.h"
#include "scsi_target.h"
#include "started_library.h"

namespace {

namespace fs = std::filesystem;
using api_test::NameOf;

HBA_NAME ToName(const sim::fc::Wwn& w) {
  HBA_NAME n;
  std::memcpy(n.wwn, w.data(), 8);
  return n;
}

// Copies the eight FCP LUN bytes in memory order, so the number is not the LUN number: LunOf(1) is
// not 1 on a little-endian host. Calls for a numbered LUN need this conversion.
uint64_t LunOf(uint16_t number) {
  const auto bytes = sim::fc::FcpLun(number);
  uint64_t lun = 0;
  std::memcpy(&lun, bytes.data(), sizeof lun);
  return lun;
}

/* A start an hour past the last one's (and past the real time), so that
 * the device names an earlier test of the process cached are stale. */
std::time_t NextClockStart() {
  // The static value outlives each test. Every call moves it on by 3,600 seconds, well past the
  // five minutes for which device names are kept.
  static std::time_t last = std::time(nullptr);
  return last += 3600;
}

class ScsiAndBindings : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    // Cleared before the library starts, so the counts include whatever its start reads.
    sim::hbaapi::ClearScsiCounts();
    Start(api_test::Adapters(2));
  }
  // Members are built before SetUp runs, so the library already starts under the fake clock.
  testing_support::ScopedFakeClock clock_{NextClockStart()};
  HBA_NAME Port(unsigned n = 0) const { return NameOf(boards_[n]); }
  HBA_NAME Target(unsigned n = 0, unsigned t = 0) const { return ToName(boards_[n].remote_ports[t].port_wwn); }
  static sim::fc::Board& Sim(unsigned n = 0) { return *sim::fc::TheDriver().FindBoard(n); }
  // A reference into the live board: changing a LUN here changes what the next command is
  // answered. The target must exist, since the pointer is dereferenced unchecked.
  static std::vector<sim::fc::Lun>& LunsOf(unsigned n, unsigned t) {
    return *sim::fc::Luns(Sim(n), Sim(n).remote_ports[t].port_wwn);
  }

  /* The LUN's attribute list in a buffer of `limit` bytes. */
  std::vector<fc_test::Attribute> LunList(uint16_t lun, uint16_t limit = 2048, uint32_t* status = nullptr) {
    // The records start 4 bytes in, behind the place of the list's count. `limit` is the room for
    // the records alone, hence the 4 extra bytes.
    std::vector<uint8_t> buffer(limit + 4);
    uint32_t count = 0;
    uint16_t used = 0;
    const uint32_t s = buildLunAttributes(Port(), Target(), LunOf(lun), buffer.data() + 4, &count, &used, limit);
    if (status != nullptr) *status = s;
    return fc_test::ReadAttributes(buffer.data(), count);
  }
};

// The sizes used are one below what each call needs: 17 of 18 sense bytes, 15 of 16 capacity
// bytes, 3 of 4 bytes for the LUN list's length. The absence of any mapping read shows that the
// calls were refused early.
TEST_F(ScsiAndBindings, ScsiBufferChecksComeBeforeAnythingIsSent) {
  uint8_t data[252], sense[300];
  EXPECT_EQ(GetScsiInquiry(Port(), Target(), 0, data, 252, sense, 17), RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_EQ(GetScsiInquiry(Port(), Target(), 0, nullptr, 252, sense, 18), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(GetScsiReadCapacity(Port(), Target(), 0, data, 15, sense, 18), RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_EQ(GetVpScsiReportLUNs(Port(), Port(1), Target(), data, 3, sense, 18),
            RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_EQ(sim::hbaapi::MappingReads(0), 0u);

  // The fill marks bytes the call must leave alone. Of the 300 offered, indexes 0 to 254 may be
  // written, so index 255 keeps 0xEE. The 0x70 at the front is the SCSI response code of current,
  // fixed-format sense data.
  std::memset(sense, 0xEE, sizeof sense);
  EXPECT_EQ(GetScsiReadCapacity(Port(), Target(), LunOf(7), data, 16, sense, sizeof sense),
            RM_STATUS_ERROR_SCSI_CHECK_CONDITION)
      << "no LUN 7";
  EXPECT_EQ(sense[0], 0x70);
  EXPECT_EQ(sense[255], 0xEE) << "at most 255 sense bytes";
}

TEST_F(ScsiAndBindings, LargeLunsTakeTheirCapacityFromReadCapacity16) {
  LunsOf(0, 0)[1].blocks = (uint64_t{1} << 33) + 5;
  uint8_t data[16], sense[18];
  ASSERT_EQ(GetScsiReadCapacity(Port(), Target(), LunOf(1), data, 16, sense, 18), 0u);
  // The last block is 2^33 + 4, too large for the first four bytes, which are therefore all 0xFF.
  // Next comes the block length, 0x200 = 512, and then the last block in eight big-endian bytes: 2
  // in the upper half, 4 in the lower.
  const uint8_t expected[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 4};
  EXPECT_EQ(std::memcmp(data, expected, 16), 0);
  const auto list = LunList(1);
  ASSERT_EQ(fc_test::IdsOf(list), (std::vector<uint16_t>{1537, 1539, 1538, 1540, 1541}));
  uint64_t last = 0;
  // The attribute holds the number in the host's byte order, unlike the big-endian SCSI data
  // above.
  std::memcpy(&last, list[4].value.data(), 8);
  EXPECT_EQ(last, (uint64_t{1} << 33) + 4);

  // The first command's answer survives and the follow-up is lost. The last eight bytes, filled by
  // the call before, must come back as zero, so a caller seeing 0xFFFFFFFF cannot take a stale
  // 64-bit value for the capacity.
  sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_HBA_SEND_FCP, sim::fc::Fault::InvocationFails(1, 1));
  ASSERT_EQ(GetScsiReadCapacity(Port(), Target(), LunOf(1), data, 16, sense, 18), 0u) << "still 0";
  const uint8_t cut[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0};
  EXPECT_EQ(std::memcmp(data, cut, 16), 0);
}

TEST_F(ScsiAndBindings, AVirtualPortReadsTheLunItNames) {
  LunsOf(0, 0)[1].blocks = 4096;
  uint8_t data[16], sense[18];
  ASSERT_EQ(GetVpScsiReadCapacity(Port(), Port(1), Target(), LunOf(1), data, 16, sense, 18), 0u);
  // 4095 is 0x0FFF, so bytes 2 and 3 are 0x0F and 0xFF. LUN 0's 2047 is 0x07FF and would differ in
  // byte 2 only.
  EXPECT_EQ(data[2], 0x0F) << "last block 4095 of LUN 1, not LUN 0's 2047";
  EXPECT_EQ(data[3], 0xFF);
}

TEST_F(ScsiAndBindings, LunListsFollowWhatTheLunAnswers) {
  EXPECT_EQ(fc_test::IdsOf(LunList(0)), (std::vector<uint16_t>{1537, 1539, 1538, 1540, 1541}));
  // SCSI device type 1 is a sequential-access device. The INQUIRY data and the name stay in the
  // list, and the three capacity records go.
  LunsOf(0, 0)[1].device_type = 1;
  EXPECT_EQ(fc_test::IdsOf(LunList(1)), (std::vector<uint16_t>{1537, 1539})) << "not a disk: no capacity";

  uint32_t status = 1;
  // The room ends after the third record. Leaving out the later records is still a success,
  // whereas a buffer too small for the INQUIRY data is an error.
  EXPECT_EQ(fc_test::IdsOf(LunList(0, 4 + 259 + 24 + 20, &status)), (std::vector<uint16_t>{1537, 1539, 1538}));
  EXPECT_EQ(status, 0u);
  LunList(0, 200, &status);
  EXPECT_EQ(status, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE) << "no room for the INQUIRY data";

  char other[256];
  // Looking up a name on another port displaces port 0's mapping. Otherwise the list below could
  // take its name from the cache, and the driver type would not be put to the test.
  ASSERT_EQ(getOSDeviceName(Port(1), Target(1), LunOf(0), other), 0u) << "the cache now holds port 1";
  Sim().Area<sim::fc::DriverInfoState>().driver_version = "7.9.1";
  EXPECT_EQ(fc_test::IdsOf(LunList(0)), (std::vector<uint16_t>{1537, 1538, 1540, 1541})) << "driver type 7 has no names";
}

TEST_F(ScsiAndBindings, AFailedInquiryRunsTheLunScanOnce) {
  if (!fs::exists(fc::kLunScanCommand)) GTEST_SKIP() << "the sandbox could not place the LUN-scan stand-in";
  // The log is appended to, so lines from an earlier run would spoil the comparison.
  fs::remove("/tmp/lun_scan.calls");
  // Two failures cover the first INQUIRY and its repeat after the scan, so the list goes on
  // without the INQUIRY data and without capacity. With one failure, below, the repeat succeeds
  // and 1537 is back. The scan runs once in either case.
  sim::hbaapi::FailInquiries(0, 2);
  EXPECT_EQ(fc_test::IdsOf(LunList(0)), (std::vector<uint16_t>{1539})) << "the name, no capacity";
  EXPECT_EQ(api_test::Contents("/tmp/lun_scan.calls"), "all\n");
  sim::hbaapi::FailInquiries(0, 1);
  EXPECT_EQ(fc_test::IdsOf(LunList(0)).front(), 1537);
  EXPECT_EQ(api_test::Contents("/tmp/lun_scan.calls"), "all\nall\n");
}

TEST_F(ScsiAndBindings, DeviceNamesComeFromOneMappingReadPerPortAndFiveMinutes) {
  char name[256];
  ASSERT_EQ(getOSDeviceName(Port(), Target(0, 1), LunOf(1), name), 0u);
  EXPECT_STREQ(name, "vmhba0:C0:T1:L1");
  ASSERT_EQ(getOSDeviceName(Port(), Target(), LunOf(0), name), 0u);
  EXPECT_EQ(sim::hbaapi::MappingReads(0), 1u);
  // A LUN the cached mapping lacks may have appeared since, so the mapping is read again before
  // the lookup fails. The name is emptied on failure, not left at the last one found.
  EXPECT_EQ(getOSDeviceName(Port(), Target(), LunOf(9), name), RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND);
  EXPECT_EQ(sim::hbaapi::MappingReads(0), 2u) << "an unknown LUN reads the mapping afresh";
  EXPECT_STREQ(name, "");
}

/* The HBA API answers from its own library, not from a driver reply of at
 * most 1,024 entries: a larger mapping still names every LUN. */
TEST_F(ScsiAndBindings, MoreThan1024MappedLunsAllHaveDeviceNames) {
  auto& luns = LunsOf(0, 0);
  luns.resize(1100);
  // LUNs added by resize would all have the same default number. Each needs its own, or the
  // lookups could not tell them apart.
  for (uint16_t n = 0; n < luns.size(); ++n) luns[n].number = n;
  for (const uint16_t lun : {0, 1023, 1024, 1099}) {
    std::vector<uint8_t> list(2048);
    // Goes in as the size of the buffer, and is set anew for each LUN because the call takes it by
    // pointer.
    uint32_t size = static_cast<uint32_t>(list.size());
    ASSERT_EQ(LRM_GetLunAttributes(Port(), Target(), LunOf(lun), list.data(), &size), 0u) << lun;
    uint32_t count = 0;
    // The list opens with its number of records, which ReadAttributes needs in order to know where
    // to stop.
    std::memcpy(&count, list.data(), sizeof count);
    const auto attributes = fc_test::ReadAttributes(list.data(), count);
    ASSERT_EQ(fc_test::IdsOf(attributes), (std::vector<uint16_t>{1537, 1539, 1538, 1540, 1541})) << lun;
    EXPECT_EQ(attributes[1].Text(), "vmhba0:C0:T0:L" + std::to_string(lun));
  }
  EXPECT_EQ(sim::hbaapi::MappingReads(0), 2u) << "room for 32, then for the count asked";
}

/* 40,000 LUNs make a list of 320,008 bytes, more than one command of the
 * driver carries (262,144): the caller, who is not told the length
 * delivered, is told the list did not fit rather than given its own bytes
 * as LUNs. A list cut at the caller's own buffer is the usual answer. */
TEST_F(ScsiAndBindings, AVirtualPortsLunListPastTheDriversBufferIsRefused) {
  auto& luns = LunsOf(0, 0);
  luns.resize(40000);
  for (uint16_t n = 0; n < luns.size(); ++n) luns[n].number = n;
  uint8_t sense[18];
  std::vector<uint8_t> response(400000, 0xEE);
  // Here the target comes before the virtual port, while GetVpScsiReportLUNs takes the virtual
  // port first. Both are HBA_NAME, so the compiler does not notice a swap.
  EXPECT_EQ(LRM_VpScsiReportLUNs(Port(), Target(), Port(1), response.data(), 400000, sense, sizeof sense),
            RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);

  std::vector<uint8_t> head(64, 0xEE);
  // The caller can learn the needed size from the length in the first four bytes: 0x0004E200 is
  // 320,000, that is 40,000 LUNs of 8 bytes, without the 8-byte head.
  ASSERT_EQ(LRM_VpScsiReportLUNs(Port(), Target(), Port(1), head.data(), 64, sense, sizeof sense), 0u);
  EXPECT_EQ(std::vector<uint8_t>(head.begin(), head.begin() + 4), (std::vector<uint8_t>{0, 0x04, 0xE2, 0x00}))
      << "the whole list's length, 320,000";

  luns.resize(32767); /* 262,144 bytes: exactly one command's data */
  ASSERT_EQ(LRM_VpScsiReportLUNs(Port(), Target(), Port(1), response.data(), 400000, sense, sizeof sense), 0u);
  // LUN 32,766 starts at 8 + 32,766 * 8 = 262,136, and its second byte is the low byte of 0x7FFE.
  // Offset 262,144 is the first one past the data and keeps the fill.
  EXPECT_EQ(response[262137], 0xFE) << "the last LUN, 32,766";
  EXPECT_EQ(response[262144], 0xEE);
}

/* INQUIRY's allocation length is one byte: a buffer of 256 or more asks for
 * 255 bytes, not for the length's low byte. */
TEST_F(ScsiAndBindings, AVirtualPortsInquiryFillsBuffersOf256AndMore) {
  // The sizes lie around the limits of one byte. The low byte of 256 and of 512 is 0, which would
  // ask for nothing and leave the fill in place of the product name at offset 16.
  for (const uint32_t size : {252u, 255u, 256u, 511u, 512u}) {
    std::vector<uint8_t> response(size, 0xEE);
    uint8_t sense[18];
    ASSERT_EQ(LRM_VpScsiInquiry(Port(), Target(), Port(1), LunOf(0), response.data(), size, sense, sizeof sense), 0u)
        << size;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(response.data()) + 16, 14), "Simulated disk") << size;
  }
}

TEST_F(ScsiAndBindings, TwoPortsLookUpNamesAtOnce) {
  std::vector<std::thread> threads;
  // Atomic because both threads add to it. The threads only count, and the check is made after
  // both have been joined.
  std::atomic<int> failures{0};
  for (unsigned n = 0; n < 2; ++n)
    threads.emplace_back([&, n] {
      // Each thread has its own buffer, and `n` is captured by value because the loop goes on
      // changing it. What the two share is the library's name cache, which the two ports keep
      // competing for.
      char name[256];
      for (int i = 0; i < 50; ++i)
        if (getOSDeviceName(Port(n), Target(n), LunOf(0), name) != 0) ++failures;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

TEST_F(ScsiAndBindings, SysfsGivesTheRemotePortOfATarget) {
  // Only the directory names matter: the target is found as a subdirectory, and the answer is the
  // remote port directory above it. The uevent files are empty and merely make the directories
  // exist.
  sim::sandbox::WriteFile("/sys/class/fc_remote_ports/rport-0:0-1/device/target0:0:1/uevent", "");
  sim::sandbox::WriteFile("/sys/class/fc_remote_ports/rport-0:0-2/device/target0:0:2/uevent", "");
  char name[256] = {};
  EXPECT_EQ(getSysfsTargetOSDeviceName(0, 0, 2, name), 0u);
  EXPECT_STREQ(name, "rport-0:0-2");
  EXPECT_EQ(getSysfsTargetOSDeviceName(0, 0, 3, name), 1u);
}

// Gives each test a fresh driver configuration, reached through a symbolic link as the rewriting
// code requires. Board 0 has a method line, an automap line and a commented-out automap line;
// board 1 has only an automap line, which the tests use as the incomplete case.
class Bindings : public ScsiAndBindings {
 protected:
  void SetUp() override {
    ScsiAndBindings::SetUp();
    fs::create_directories("/etc/brfc.d");
    fs::remove(fc::kDriverConfigLink);
    fs::remove_all("/etc/brfc.d/brfc.conf.%");
    WriteConfig("# driver settings\nint brfc0_fcp_bind_method = 2;\n  # int brfc0_automap = 1;\n"
                "int brfc0_automap = 1;\nint brfc1_automap = 0;\n");
    // The target is relative, so it is resolved from the directory that holds the link.
    fs::create_symlink("brfc.d/brfc.conf", fc::kDriverConfigLink);
  }
  static void WriteConfig(const std::string& text) { sim::sandbox::WriteFile(kConfig, text); }
  static std::string Config() { return api_test::Contents(kConfig); }
  static constexpr const char* kConfig = "/etc/brfc.d/brfc.conf";
  // Each call starts a new, empty list and drops the one before, so a test must fill it through
  // the returned reference and not call this again to add entries.
  std::vector<sim::fc::Binding>& DriverBindings() {
    auto& state = Sim().Area<sim::fc::HbaState>();
    state.bindings.emplace();
    return *state.bindings;
  }
  std::vector<uint8_t> ListBuffer(uint32_t room) {
    // 8 bytes of head and 568 for each entry. `count` is the room on the way in and the number of
    // entries on the way out, so it has to be set before each call.
    std::vector<uint8_t> b(8 + 568 * room);
    reinterpret_cast<FcpBindingList*>(b.data())->count = room;
    return b;
  }
};

TEST_F(Bindings, RewritingTheDriverConfigurationTouchesOnlyTheBoardsLines) {
  const std::string before = Config();
  // 0x0003 has two method bits set at once, which no single method line could express. It is
  // refused before the file is touched.
  EXPECT_EQ(SetLinuxBindingSupport(0, Port(), 0x0003), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Config(), before);
  // 0x1000 turns automap on and 0x0004 becomes method 1. Automap was 1 already, so only the method
  // line changes, and the commented-out line is not taken for the setting.
  EXPECT_EQ(SetLinuxBindingSupport(0, Port(), 0x1004), 0u);
  EXPECT_EQ(Config(),
            "# driver settings\nint brfc0_fcp_bind_method = 1;\n  # int brfc0_automap = 1;\n"
            "int brfc0_automap = 1;\nint brfc1_automap = 0;\n");
  EXPECT_EQ(api_test::Contents("/etc/brfc.d/brfc.conf.old"), before);
  EXPECT_EQ(SetLinuxBindingSupport(0, Port(), 0x0000), 0u) << "method 0 keeps the method line";
  EXPECT_NE(Config().find("int brfc0_fcp_bind_method = 1;\n"), std::string::npos);
  EXPECT_NE(Config().find("int brfc0_automap = 0;\n"), std::string::npos);
  // An error here does not mean an unchanged file: the automap line is rewritten even though the
  // method line to go with it is missing.
  EXPECT_EQ(SetLinuxBindingSupport(0, Port(1), 0x1000), RM_STATUS_ERROR) << "board 1 has no method line";
  EXPECT_NE(Config().find("int brfc1_automap = 1;\n"), std::string::npos) << "replaced all the same";
}

TEST_F(Bindings, APlainFileOrAFailedReplaceLeavesTheConfigurationWhole) {
  const std::string before = Config();
  {
    // The failure lasts for this block only, so that the file can be read and written normally
    // afterwards.
    const testing_support::ScopedWritesFail writes_fail;  // the new text cannot be written
    EXPECT_EQ(SetLinuxBindingSupport(0, Port(), 0x0002), RM_STATUS_ERROR);
  }
  EXPECT_EQ(Config(), before);
  // Puts a plain file in place of the link. The rewrite refuses it and leaves its text alone,
  // although the content would be valid.
  fs::remove(fc::kDriverConfigLink);
  sim::sandbox::WriteFile(fc::kDriverConfigLink, before);
  EXPECT_EQ(SetLinuxBindingSupport(0, Port(), 0x0002), RM_STATUS_ERROR);
  EXPECT_EQ(api_test::Contents(fc::kDriverConfigLink), before);
}

TEST_F(Bindings, CurrentSupportComesFromTheDriverParameters) {
  auto& params = Sim().Area<sim::fc::CfgParamState>().params;
  params.push_back({"automap", 0, 1, 0, 1, 0x1, 1, ""});
  params.push_back({"fcp-bind-method", 1, 4, 2, 2, 0x1, 1, ""});
  uint32_t support = 0;
  EXPECT_EQ(GetCurrentBindingSupport(Port(), 0, &support), 0u);
  // Automap 1 contributes 0x1000 and method 2 contributes 0x0002, the same bits
  // SetLinuxBindingSupport takes.
  EXPECT_EQ(support, 0x1002u);
}

TEST_F(Bindings, TheRangeIsBusZeroAndTargetsUpTo254OnKnownPorts) {
  BindingRange range{};
  EXPECT_EQ(GetRangeValue(Port(), 0, &range), 0u);
  const BindingRange expected{{0, 0, 0, 254, 0, 0, 0}};
  EXPECT_EQ(std::memcmp(&range, &expected, sizeof range), 0);
  HBA_NAME unknown{};
  unknown.wwn[0] = 0x5F;
  // The nines show that a failed call does not write a range; word 3, which would become 254, is
  // the one checked.
  BindingRange untouched{{9, 9, 9, 9, 9, 9, 9}};
  EXPECT_EQ(GetRangeValue(unknown, 0, &untouched), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(untouched.word[3], 9u);
}

TEST_F(Bindings, CurrentBindingsAndNodesFromTheDriversList) {
  auto& list = DriverBindings();
  const sim::fc::Wwn n{1}, p{2};
  // Four entries have flag 0x04 without 0x01: targets 5, 6, 7 and 9. Target 8 has both flags, and
  // the two with 0x20 are no bindings. The node list filters by address instead: it drops 0xFFFFFE
  // and 0xFFFFFC and keeps the other five.
  list = {{2, 5, 0x10, n, p, 0x04}, {1, 6, 0x11, n, p, 0x04}, {3, 7, 0x12, n, p, 0x04}, {2, 8, 0x13, n, p, 0x05},
          {2, 9, 0xFFFFFE, n, p, 0x04}, {2, 3, 0xFFFFFC, n, p, 0x20}, {2, 4, 0x14, n, p, 0x20}};
  auto buffer = ListBuffer(2);
  auto* bindings = reinterpret_cast<FcpBindingList*>(buffer.data());
  EXPECT_EQ(GetCurrentPersistentBindings(Port(), 0, bindings), RM_STATUS_ERROR_MORE_DATA);
  // The count is the number available, not the number stored. Only two entries had room, and both
  // are filled, so a caller can use them or come back with room for four.
  EXPECT_EQ(bindings->count, 4u) << "flag 0x04 without 0x01";
  EXPECT_EQ(bindings->entry[0].Type, uint32_t{RM_BIND_BY_WWPN});
  EXPECT_EQ(bindings->entry[1].Type, uint32_t{RM_BIND_BY_WWNN});
  EXPECT_EQ(bindings->entry[1].targetID, 6u);

  auto nodes = ListBuffer(8);
  auto* all = reinterpret_cast<FcpBindingList*>(nodes.data());
  ASSERT_EQ(GetAllNodeInfo(Port(), 0, all), 0u);
  ASSERT_EQ(all->count, 5u) << "no fabric or name-server node";
  for (uint32_t i = 0; i < all->count; ++i) {
    EXPECT_NE(all->entry[i].d_id, 0xFFFFFEu);
    EXPECT_NE(all->entry[i].d_id, 0xFFFFFCu);
  }
  // The last node comes from flag 0x20 and not from a binding. It has a type of its own, and the
  // driver's target number 4 is not passed on.
  EXPECT_EQ(all->entry[4].Type, 8u);
  EXPECT_EQ(all->entry[4].targetID, 0u);
  // The count now holds the previous answer, so it is set back to a room of 2 to provoke the short
  // case.
  all->count = 2;
  EXPECT_EQ(GetAllNodeInfo(Port(), 0, all), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(all->count, 5u);
}

/* The node list's two bounds: a device path cut to the entry's 255
 * characters, and a driver list too long for one reply refused. */
TEST_F(Bindings, NodeListPathsAreCutAndTheDriversCountIsBounded) {
  const std::string longName(254, 'p');
  const struct {
    const char* what;
    std::string portName;
    uint32_t driverEntries;
    uint32_t status;
    std::string firstPath;
  } cases[] = {
      {"short name", "", 2, 0, "vmhba00,5"},
      {"cut at 255", longName, 2, 0, (longName + "0,5").substr(0, 255)},
      {"most entries", "", fc::kMaxDriverBindEntries - 1, 0, "vmhba00,5"},
      {"one reply too many", "", fc::kMaxDriverBindEntries, RM_STATUS_ERROR_BUFFER_ALLOCATION, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sim().os_device_name = c.portName;
    DriverBindings().assign(c.driverEntries, {2, 5, 0x10, sim::fc::Wwn{1}, sim::fc::Wwn{2}, 0x04});
    auto nodes = ListBuffer(fc::kMaxDriverBindEntries);
    auto* all = reinterpret_cast<FcpBindingList*>(nodes.data());
    ASSERT_EQ(GetAllNodeInfo(Port(), 0, all), c.status);
    // A refused call promises nothing about the list, so its contents are not looked at.
    if (c.status != RM_STATUS_OK) continue;
    EXPECT_EQ(all->count, c.driverEntries);
    EXPECT_EQ(std::string(all->entry[0].OSDeviceName), c.firstPath);
  }
  Sim().os_device_name.clear();
}

TEST_F(Bindings, BindingsAppliedAtOnceCarryTheirOwnResults) {
  auto buffer = ListBuffer(3);
  auto* list = reinterpret_cast<FcpBindingList*>(buffer.data());
  list->count = 3;
  for (uint32_t i = 0; i < 3; ++i) {
    list->entry[i].Type = RM_BIND_BY_WWPN;
    // A different value for each entry, so a result written to the wrong entry would show.
    list->entry[i].nodeState = 0x50 + i;
  }
  list->entry[2].Type = 0x77;  // no kind of binding
  errno = ENOENT;  // a stale error number must not be taken for the call's
  EXPECT_EQ(SetPersistentBindingsImmediate(Port(), list), 0u);
  /* The driver's bind call fails without an error number: the result stays as it was. */
  EXPECT_EQ(list->entry[0].nodeState, 0x50u);
  EXPECT_EQ(list->entry[1].nodeState, 0x51u);
  // The call as a whole returned 0, yet this entry failed. Callers have to look at each entry's
  // nodeState and not at the return value alone.
  EXPECT_EQ(list->entry[2].nodeState, uint32_t{RM_STATUS_ERROR});
}

TEST_F(Bindings, BindingsSetAtOnceAndStoredAreAllMarkedStored) {
  auto buffer = ListBuffer(2);
  auto* list = reinterpret_cast<FcpBindingList*>(buffer.data());
  for (uint32_t i = 0; i < 2; ++i) {
    list->entry[i].Type = RM_BIND_BY_WWPN;
    list->entry[i].targetID = 3 + i;
    std::memcpy(list->entry[i].wwpn, Target(0, i).wwn, 8);
  }
  ASSERT_EQ(LRM_SetPersistentBinding(Port(), RM_BINDING_PERSISTENT | RM_BINDING_IMMEDIATE, list), 0u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(list->entry[i].nodeState, 0u) << "entry " << i;
  /* Stored with the board's non-volatile state: a reboot and a second
   * process see them. */
  sim::fc::TheDriver().Reboot();
  auto read = ListBuffer(4);
  auto* stored = reinterpret_cast<FcpBindingList*>(read.data());
  ASSERT_EQ(LRM_GetPersistentBinding(Port(), RM_BINDING_SOURCE_STORED, stored), 0u);
  EXPECT_EQ(stored->count, 2u);
  EXPECT_TRUE(fs::exists(sim::fc::BoardStateDir(Sim()) + "/hbaapi-bindings")) << "kept in the state directory";
  // The stored bindings outlive a reboot, so they are removed here to keep them from the tests
  // that follow.
  EXPECT_EQ(LRM_RemoveAllPersistentBindings(Port()), 0u);
}

TEST(BindingData, SwapReversesNumbersAndKeepsNames) {
  FcpBindingEntry in[2] = {};
  in[0].Type = 0x01020304;
  in[0].wwpn[0] = 0x21;
  in[0].fcpLun[0] = 0xAA;
  std::strcpy(in[0].OSDeviceName, "sda");
  FcpBindingEntry out[2] = {};
  // One byte short of two entries, so only the first is whole, and the second must stay zero.
  EXPECT_EQ(SwapBindingData(out, in, sizeof in - 1), 1u);
  EXPECT_EQ(out[0].Type, 0x04030201u);
  EXPECT_EQ(out[0].wwpn[0], 0x21);
  // The LUN is reversed as one eight-byte number, moving byte 0 to byte 7, while the port name
  // above keeps its byte order.
  EXPECT_EQ(out[0].fcpLun[7], 0xAA);
  EXPECT_STREQ(out[0].OSDeviceName, "sda");
  EXPECT_EQ(out[1].Type, 0u) << "only whole entries";
  EXPECT_TRUE(IsCommentLine(" \t# x"));
  EXPECT_FALSE(IsCommentLine("int x = 1; # y"));
}

TEST(BindingsFile, CommentLines) {
  struct Case {
    const char* line;
    bool comment;
  };
  // A line is a comment only if its first character after blanks and tabs is '#'. Empty and blank
  // lines are not, and neither is a setting with a remark behind it.
  const Case cases[] = {{"#", true}, {"  #", true}, {"\t#", true},
                        {"", false}, {"   ", false}, {"a = 1 # x", false}};
  for (const Case& c : cases) EXPECT_EQ(IsCommentLine(c.line), c.comment) << '"' << c.line << '"';
}

}  // namespace
