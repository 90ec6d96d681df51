#include <cstring>
#include <functional>
#include <map>

#include "adapter_state.h"
#include "vrk/registers.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

class RegistersTest : public vrk_test::EnumeratedVrkTest {};

TEST_F(RegistersTest, ConfigurationSpaceCarriesTheIdsAndACapabilityList) {
  std::uint8_t space[256];
  ASSERT_EQ(VRK_ReadPciCfg(2, space, 0, sizeof space), 0);
  EXPECT_EQ(space[0] | space[1] << 8, 0x10DF);
  EXPECT_EQ(space[2] | space[3] << 8, 0xE200);
  EXPECT_EQ(space[0x0B], 0x0C) << "serial bus controller";
  ASSERT_NE(space[6] & 0x10, 0) << "capability list present";
  std::vector<std::uint8_t> ids;
  for (std::uint8_t at = space[0x34]; at != 0 && ids.size() < 16; at = space[at + 1]) ids.push_back(space[at]);
  EXPECT_EQ(ids, (std::vector<std::uint8_t>{0x01, 0x05, 0x11, 0x10, 0x03}));
  std::uint8_t ext[4];
  ASSERT_EQ(ReadPciCfg(2, ext, 0x100, 4), 0);
  EXPECT_EQ(ext[0], 0x01) << "advanced error reporting";
  const auto e = driver().Journal().front();
  EXPECT_EQ(e.header[1], 0u);
  EXPECT_EQ(e.header[2], 256u);
}

TEST_F(RegistersTest, ConfigurationWritesRoundTrip) {
  const std::uint8_t data[6] = {0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34};
  ASSERT_EQ(WritePciCfg(1, data, 0xC0, sizeof data), 0);
  std::uint8_t back[8] = {};
  ASSERT_EQ(VRK_ReadPciCfg(1, back, 0xC0, 8), 0);
  EXPECT_EQ(0, std::memcmp(back, data, sizeof data));
  EXPECT_EQ(back[6], 0);
  std::uint8_t other[8];
  ASSERT_EQ(VRK_ReadPciCfg(0, other, 0xC0, 8), 0);
  EXPECT_EQ(other[0], 0) << "each function has its own space";

  driver().FindBoard(1)->Area<sim::fc::PciState>().writes_refused = true;
  EXPECT_EQ(WritePciCfg(1, data, 0x80, 4), 22);
  driver().InjectFault(cb::BRFC_MGMT_READ_PCI, Fault::InvocationFails(4));
  EXPECT_EQ(VRK_ReadPciCfg(1, back, 0x80, 8), 1);
}

TEST_F(RegistersTest, BadOffsetsAndLengthsAreRefusedWithoutACommand) {
  std::uint8_t buffer[4096 + 8];
  const struct {
    const char* name;
    std::function<int()> call;
  } cases[] = {
      {"read, unaligned offset", [&] { return VRK_ReadPciCfg(0, buffer, 2, 4); }},
      {"read, too long", [&] { return VRK_ReadPciCfg(0, buffer, 0, 4097); }},
      {"read, unaligned length", [&] { return VRK_ReadPciCfg(0, buffer, 0, 6); }},
      {"read, offset beyond", [&] { return VRK_ReadPciCfg(0, buffer, 4100, 4); }},
      {"read, null", [&] { return VRK_ReadPciCfg(0, nullptr, 0, 4); }},
      {"read, bad board", [&] { return VRK_ReadPciCfg(4, buffer, 0, 4); }},
      {"write, offset beyond", [&] { return WritePciCfg(0, buffer, 4100, 4); }},
      {"write, unaligned offset", [&] { return WritePciCfg(0, buffer, 6, 4); }},
      {"write, too long", [&] { return WritePciCfg(0, buffer, 0, 4097); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), 1) << c.name;
  EXPECT_TRUE(driver().Journal().empty());
}

TEST_F(RegistersTest, RegistersAndMemoryBelowSli4) {
  const std::uint32_t value = 0xCAFEF00D;
  ASSERT_EQ(WriteCtlReg(0, &value, 0x20), 0);
  std::uint32_t back = 0;
  ASSERT_EQ(ReadCtlReg(0, &back, 0x20), 0);
  EXPECT_EQ(back, value);
  const auto journal = driver().Journal();
  EXPECT_EQ(journal.back().callback_id, cb::BRFC_MGMT_READ_CTLREG);
  EXPECT_EQ(journal.back().header[1], 0x20u);

  std::vector<std::uint8_t> data(4096);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  ASSERT_EQ(WriteMem(1, data.data(), 0x10000, 4096), 0);
  std::vector<std::uint8_t> read(4096);
  ASSERT_EQ(ReadMem(1, read.data(), 0x10000, 4096), 0);
  EXPECT_EQ(read, data);

  driver().InjectFault(cb::BRFC_MGMT_READ_CTLREG, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(ReadCtlReg(0, &back, 0x20), 22);
  driver().InjectFault(cb::BRFC_MGMT_WRITE_MEM, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(WriteMem(1, data.data(), 0, 16), 22);
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(ReadMem(1, read.data(), 0, 16), 1) << "SLI mode unreadable";

  driver().ClearJournal();
  EXPECT_EQ(ReadMem(1, read.data(), 0, 4097), 3);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_READ_MEM).size(), 0u);
}

TEST_F(RegistersTest, Sli4BoardsRefuseRegisterAndMemoryAccess) {
  std::uint32_t value = 77;
  std::uint8_t data[16];
  EXPECT_EQ(ReadCtlReg(3, &value, 0), 2);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(WriteCtlReg(3, &value, 0), 2);
  EXPECT_EQ(ReadMem(3, data, 0, 16), 4);
  EXPECT_EQ(WriteMem(3, data, 0, 16), 4);
  for (const auto& e : driver().Journal())
    EXPECT_TRUE(e.callback_id == cb::BRFC_MGMT_GET_BRFCVRK_INFO || e.callback_id == cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES ||
                e.callback_id == cb::BRFC_MGMT_HBA_PORTATTRIBUTES || e.callback_id == cb::BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP)
        << e.callback_id;
}

}  // namespace
