#include <functional>
#include <map>

#include "vrk/driver_info.h"
#include "vrk/hba_queries.h"
#include "vrk/loopback.h"
#include "vrk/passthru.h"
#include "vrk/registers.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::kNothingSent;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

/* The simple command functions of the driver-information, register and
 * loopback areas: callback, header words (every other word 0) and buffer
 * sizes of the one command each sends; the stubs send nothing. */
TEST_F(VrkTest, SimpleCommandsSendTheirHeaderWordsAndBuffers) {
  ASSERT_EQ(Enumerate(), 4);
  static std::uint8_t buffer[8448];
  static std::uint8_t module[6276];
  VRK_SIGNATURE_INFO library;
  std::uint32_t type = 0;
  const std::uint32_t value = 0x1234;
  std::uint32_t read = 0;
  const vrk_test::SimpleCommand cases[] = {
      {"ModInfo", [] { return ModInfo(module); }, cb::BRFC_MGMT_MOD_INFO, {}, {48, 6276}},
      {"CallVer", [&] { return CallVer(buffer, &library); }, cb::BRFC_MGMT_CALL_VER, {}, {48, 72}},
      {"get_hba_type", [&] { return get_hba_type(3, &type); }, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
       {{0, 3}, {2, 120}}, {48, 120}},
      {"GetCfgParam", [] { return GetCfgParam(1, buffer) == 5 ? 0 : 1; }, cb::BRFC_MGMT_GETCFG,
       {{0, 1}, {2, 8448}}, {48, 8448}},
      {"SetCfgParam", [] { return SetCfgParam(1, 2, 16); }, cb::BRFC_MGMT_SETCFG, {{0, 1}, {1, 2}, {4, 16}}, {48}},
      {"VRK_ConfigLoopback", [] { return VRK_ConfigLoopback(2, 1, 15); }, cb::BRFC_MGMT_LOOPBACK_MODE,
       {{0, 2}, {5, 1}, {7, 15}}, {48}},
      {"EventTest", [] { return EventTest(1, 5, 6); }, cb::BRFC_MGMT_EVENT_TEST, {{0, 1}, {6, 5}, {4, 6}}, {48}},
      {"WritePciCfg", [] { return WritePciCfg(1, buffer, 0x40, 8); }, cb::BRFC_MGMT_WRITE_PCI,
       {{0, 1}, {1, 0x40}, {2, 8}}, {48, 4096}},
      {"VRK_ReadPciCfg", [] { return VRK_ReadPciCfg(3, buffer, 0x40, 8); }, cb::BRFC_MGMT_READ_PCI,
       {{0, 3}, {1, 0x40}, {2, 8}}, {48, 4096}},
      {"WriteCtlReg", [&] { return WriteCtlReg(1, &value, 0x18); }, cb::BRFC_MGMT_WRITE_CTLREG,
       {{0, 1}, {1, 0x18}, {4, 0x1234}}, {48}},
      {"ReadCtlReg", [&] { return ReadCtlReg(1, &read, 0x18); }, cb::BRFC_MGMT_READ_CTLREG, {{0, 1}, {1, 0x18}}, {48}},
      {"WriteMem", [] { return WriteMem(0, buffer, 0x200, 64); }, cb::BRFC_MGMT_WRITE_MEM,
       {{0, 0}, {1, 0x200}, {2, 64}}, {48, 4096}},
      {"ReadMem", [] { return ReadMem(0, buffer, 0x200, 64); }, cb::BRFC_MGMT_READ_MEM,
       {{0, 0}, {1, 0x200}, {2, 64}}, {48, 4096}},
      {"VRK_SendObrenneCommand", [&] { return VRK_SendObrenneCommand(1, buffer, 12, module, &read); },
       kNothingSent, {}, {}, 2},
      {"AddBind", [] { return AddBind(1, 'P', buffer, 3); }, kNothingSent, {}, {}, 2},
      {"DelBind", [] { return DelBind(1, 'D', buffer, 3); }, kNothingSent, {}, {}, 2},
  };
  ExpectSimpleCommands(cases, vrk_test::OtherCommands::kAllowed);
}

}  // namespace
