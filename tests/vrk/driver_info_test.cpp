/*
 * Checks the calls that describe the driver and its boards: the driver information record, SLI
 * mode, adapter type, and the version and module queries. The record is put together from several
 * driver replies, so the tests change single replies or make one fail and look at what reaches the
 * caller. Output is filled with a marker beforehand in many places, which tells a field that was
 * written from one left alone. How failures come back differs between the functions, both in the
 * code returned and in what happens to the output.
 */
#include <unistd.h>

#include <cstring>

#include "adapter_state.h"
#include "vrk/driver_info.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

// Info gives direct access to the simulated board's replies, so a change there shows in the next
// query. A failed assertion in SetUp keeps the test body from running, so the tests can count on
// boards 0 to 3.
class DriverInfoTest : public VrkTest {
 protected:
  void SetUp() override {
    VrkTest::SetUp();
    ASSERT_EQ(Enumerate(), 4);
  }
  static sim::fc::DriverInfoState& Info(std::uint32_t instance) {
    return driver().FindBoard(instance)->Area<sim::fc::DriverInfoState>();
  }
};

TEST_F(DriverInfoTest, RecordIsAssembledFromTheDriversReplies) {
  Info(2).feature_list = 0x2060;
  Info(2).feature_word2 = 0xABCD;
  VRK_DRV_INFO info;
  // The marker shows which bytes the library skips, such as 2 and 7. The version is an input and
  // has to be set after the fill.
  std::memset(&info, 0xEE, sizeof info);
  info.version = 4;
  ASSERT_EQ(VRK_GetDrvInfo(2, &info), 0);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&info);
  EXPECT_EQ(raw[0], 4) << "the caller's version";
  EXPECT_EQ(raw[1], 21);
  EXPECT_EQ(raw[2], 0xEE) << "not written";
  EXPECT_EQ(raw[4], 4);
  EXPECT_EQ(raw[5], 0);
  EXPECT_EQ(raw[6], 1);
  EXPECT_EQ(raw[7], 0xEE);
  // Compared over a given length, so these checks do not need a terminator in the field.
  EXPECT_EQ(std::string(info.drvVersion, 9), "14.4.0.36");
  EXPECT_EQ(std::string(info.drvName, 4), "brfc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.driverBytes), 7), "drvinfo");
  EXPECT_EQ(info.driverBytes2[7], 8);
  for (std::uint32_t w : info.reserved3) EXPECT_EQ(w, 0u);
  const sim::fc::Board& b = *driver().FindBoard(2);
  EXPECT_EQ(info.portFcId, b.port_fc_id);
  EXPECT_EQ(0, std::memcmp(info.portWwn, b.port_wwn.data(), 8));
  EXPECT_EQ(0, std::memcmp(info.nodeWwn, b.node_wwn.data(), 8));
  char host[64] = {};
  gethostname(host, sizeof host);
  // A host name of 32 or more characters fills the field and leaves no room for a terminator, so
  // the read is bounded and the expected name is cut to 32.
  EXPECT_EQ(std::string(info.hostName, strnlen(info.hostName, 32)), std::string(host).substr(0, 32));
  EXPECT_EQ(info.reserved4, 0u);
  EXPECT_EQ(info.sliMode, 4u);
  EXPECT_EQ(info.featureList, 0x2060u | VRK_FEATURE_EXT_SLI_CONFIG);
  EXPECT_EQ(info.featureList2, 0xABCDu);
}

/* Bit 0x1000 only for SLI-4 boards whose driver answers the probe. */
TEST_F(DriverInfoTest, ExtendedSliConfigBitNeedsSli4AndTheProbe) {
  // Board 3 now has the SLI mode but not the probe, board 2 has both, and board 0 runs in mode 3,
  // as checked at the end.
  Info(3).sli_config_ext_supported = false;
  const struct {
    int board;
    bool bit;
  } cases[] = {{0, false}, {2, true}, {3, false}};
  for (const auto& c : cases) {
    VRK_DRV_INFO info{};
    ASSERT_EQ(VRK_GetDrvInfo(c.board, &info), 0) << c.board;
    EXPECT_EQ((info.featureList & VRK_FEATURE_EXT_SLI_CONFIG) != 0, c.bit) << c.board;
  }
  std::uint32_t mode = 0;
  EXPECT_EQ(get_sli_mode(0, &mode), 0);
  EXPECT_EQ(mode, 3u);
}

// Each of the three queries fails in turn, and the record stays as it was even when the others
// succeed. Byte 1 is the one to watch, since a successful call sets it to 21. get_sli_mode depends
// on the same three queries and also leaves its output alone.
TEST_F(DriverInfoTest, FailingQueriesLeaveTheRecordUntouched) {
  for (std::uint64_t callback :
       {cb::BRFC_MGMT_GET_BRFCVRK_INFO, cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, cb::BRFC_MGMT_HBA_PORTATTRIBUTES}) {
    SCOPED_TRACE(callback);
    driver().InjectFault(callback, Fault::DriverStatus(0xBAD0003));
    VRK_DRV_INFO info;
    std::memset(&info, 0x3C, sizeof info);
    EXPECT_EQ(VRK_GetDrvInfo(1, &info), 2);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&info)[1], 0x3C);
    std::uint32_t mode = 77;
    driver().InjectFault(callback, Fault::InvocationFails(5));
    EXPECT_EQ(get_sli_mode(1, &mode), 2);
    EXPECT_EQ(mode, 77u);
  }
  VRK_DRV_INFO info{};
  EXPECT_EQ(VRK_GetDrvInfo(4, &info), 3);
  EXPECT_EQ(VRK_GetDrvInfo(0, nullptr), 3);
}

TEST_F(DriverInfoTest, AdapterTypeAndItsFailures) {
  std::uint32_t type = 99;
  EXPECT_EQ(get_hba_type(2, &type), 0);
  EXPECT_EQ(type, 0xE200u);
  // Here the driver's status comes back raw and the output is set to 0, unlike get_sli_mode; a
  // failed invocation becomes 1 whatever its number.
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::DriverStatus(0xBAD0021));
  EXPECT_EQ(get_hba_type(2, &type), 0xBAD0021);
  EXPECT_EQ(type, 0u);
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::InvocationFails(9));
  EXPECT_EQ(get_hba_type(0, &type), 1);
  EXPECT_EQ(get_hba_type(0, nullptr), 3);
}

TEST_F(DriverInfoTest, VersionAndModuleQueries) {
  // Minor starts at 9 because the expected answer is 0, which would otherwise pass without being
  // written.
  std::uint32_t major = 0, minor = 9;
  EXPECT_EQ(GetVrkRev(&major, &minor), 0);
  EXPECT_EQ(major, 4u);
  EXPECT_EQ(minor, 0u);

  std::uint8_t driver_version[72] = {};
  VRK_SIGNATURE_INFO library;
  std::memset(&library, 0xFF, sizeof library);
  // Drops the entry of GetVrkRev, so that the journal holds just CallVer and then ModInfo.
  driver().ClearJournal();
  EXPECT_EQ(CallVer(driver_version, &library), 0);
  EXPECT_EQ(library.version, 0x02000101u);
  EXPECT_STREQ(library.name, "brfc-mgmt");
  EXPECT_STREQ(library.vendor, "CRV");
  EXPECT_EQ(library.callbackCount, 78u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(driver_version) + 4), "14.4.0.36");

  // As large as the second size sent with the request, 6276 bytes; static keeps it off the stack.
  static std::uint8_t module[6276];
  EXPECT_EQ(ModInfo(module), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(module), "brfc");
  const auto journal = driver().Journal();
  ASSERT_EQ(journal.size(), 2u);
  for (const auto& e : journal) EXPECT_EQ(e.header[0], 0u) << "driver-wide";
  EXPECT_EQ(journal[1].sizes, (std::vector<std::uint32_t>{48, 6276}));

  /* The raw outcome comes back as it stands. */
  driver().InjectFault(cb::BRFC_MGMT_MOD_INFO, Fault::DriverStatus(0xBAD0014));
  EXPECT_EQ(ModInfo(module), 0xBAD0014);
  driver().InjectFault(cb::BRFC_MGMT_CALL_VER, Fault::InvocationFails(6));
  EXPECT_EQ(CallVer(driver_version, &library), 6);
  EXPECT_EQ(ModInfo(nullptr), 3);
}

}  // namespace
