/* Driver type, driver parameters, boot settings and the node address list
 * of ports of a started library on simulated boards. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "fc/params/driver_settings.h"
#include "fc/inventory/os_version.h"
#include "fc_driver.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

using api_test::NameOf;

class DriverSettings : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(api_test::Adapters(3)); }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
};

TEST_F(DriverSettings, DriverTypeFollowsTheDriversMajorVersionAndTheHost) {
  char os[1024] = {};
  CRM_GetOsVersionStr(os, sizeof os);
  const std::string host(os);
  const uint32_t newer = host.find("5.5.") != std::string::npos || host.find("6.0.") != std::string::npos ? 13 : 8;
  struct Case {
    const char* version;
    uint32_t type;
  };
  const Case cases[] = {{"14.4.0.36", newer}, {"8.2", newer}, {"7.9.1", 7}, {"12", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Sim(0).Area<sim::fc::DriverInfoState>().driver_version = c.version;
    uint32_t type = 0;
    EXPECT_EQ(GetDriverType(Port(0), 0, &type), 0u);
    EXPECT_EQ(type, c.type);
  }
  uint32_t type = 0;
  EXPECT_EQ(GetDriverTypeByBoard(2, &type), 0u);
  EXPECT_EQ(type, 7u);
}

TEST_F(DriverSettings, ParameterNamesMatchWithUnderscoreOrDash) {
  Sim(0).Area<sim::fc::DriverInfoState>().driver_version = "8.0";
  auto& params = Sim(0).Area<sim::fc::CfgParamState>().params;
  params[0].name = "log-verbose";
  params[0].current = 0x55;
  params[3].current = 31;
  uint32_t value = 0;
  EXPECT_EQ(GetDriverParamValue(Port(0), "log_verbose", &value), 0u);
  EXPECT_EQ(value, 0x55u);
  EXPECT_EQ(GetDriverParamValue(Port(0), "lun-queue-depth", &value), 0u);
  EXPECT_EQ(value, 31u);
  EXPECT_EQ(GetDriverParamValue(Port(0), "no_such", &value), static_cast<uint32_t>(RM_STATUS_ERROR_DRVPARAM_INTERNAL));

  const std::string longest(254, 'a'), tooLong(255, 'a');
  EXPECT_EQ(GetDriverParamValue(Port(0), longest.c_str(), &value),
            static_cast<uint32_t>(RM_STATUS_ERROR_DRVPARAM_INTERNAL));
  EXPECT_EQ(GetDriverParamValue(Port(0), tooLong.c_str(), &value),
            static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));

  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  EXPECT_EQ(GetDriverParamValue(unknown, "topology", &value), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_WWN_FORMAT));
  Sim(0).Area<sim::fc::DriverInfoState>().driver_version = "7.1";
  EXPECT_EQ(GetDriverParamValue(Port(0), "log_verbose", &value), 0u) << "type 7 has parameters too";
}

TEST_F(DriverSettings, NodeAddressListAsksForRoomThenListsEveryPort) {
  std::vector<uint32_t> list(2 + 3 * 2, 0xEEEEEEEE);
  list[0] = 0;
  EXPECT_EQ(GetAllNodeAddr(Port(0), 0, list.data()), static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE));
  EXPECT_EQ(list[0], 3u);
  EXPECT_EQ(list[1], 0xEEEEEEEEu) << "left alone";
  ASSERT_EQ(GetAllNodeAddr(Port(0), 0, list.data()), 0u);
  EXPECT_EQ(list[0], 3u);
  for (unsigned n = 0; n < 3; ++n)
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&list[2]) + 8 * n, boards_[n].port_wwn.data(), 8), 0);
}

TEST_F(DriverSettings, BootSettingsOfUnknownAndNonNicPortsReleaseTheLock) {
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  EXPECT_EQ(SetBootBiosState(unknown, 1), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
  EXPECT_EQ(SetBootBiosState(Port(0), 0), 0u);
  const HBA_NAME port = Port(0);
  ASSERT_EQ(acquireHbaSemaphore(&port), 0u) << "the lock was released";
  releaseHbaSemaphore(&port);
  EXPECT_EQ(SetNetbootParams(Port(0), 1, nullptr), 0u) << "not a NIC function: nothing done";
}

}  // namespace
