/* The NIC ports of dead converged controllers over a fake model access
 * layer, and the forwarders to the dump code and the model. */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"

namespace {

using periphery_test::ScopedNeighbours;

/* A fake model: controllers by tag, each with its NIC functions' MACs. */
struct FakeController {
  bool alive;
  const char* serial;
  const char* model;
  std::vector<uint32_t> functions;
};
std::map<uint32_t, FakeController> g_controllers;
std::map<uint32_t, MAL_NIC_PHYS_PROPERTIES> g_functions;
uint32_t g_failing_function = 0;

uint32_t Enumerate(uint32_t* count, uint32_t* tags) {
  if (*count != kMalTagListSize) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  uint32_t n = 0;
  for (const auto& [tag, c] : g_controllers) tags[n++] = tag;
  *count = n;
  return RM_STATUS_OK;
}
uint32_t Alive(uint32_t tag) { return g_controllers.at(tag).alive ? 1 : 0; }
uint32_t Properties(uint32_t tag, MAL_VG_PROPERTIES* p) {
  std::strncpy(p->serial_number, g_controllers.at(tag).serial, sizeof p->serial_number);
  std::strncpy(p->model_number, g_controllers.at(tag).model, sizeof p->model_number);
  return RM_STATUS_OK;
}
uint32_t Functions(uint32_t tag, uint32_t kind, uint32_t* count, uint32_t* tags) {
  if (kind != kMalNicPhysicalHba || *count != kMalTagListSize) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  uint32_t n = 0;
  for (const uint32_t f : g_controllers.at(tag).functions) tags[n++] = f;
  *count = n;
  return RM_STATUS_OK;
}
uint32_t Nic(uint32_t tag, MAL_NIC_PHYS_PROPERTIES* p) {
  if (tag == g_failing_function) return RM_STATUS_ERROR_ADAPTER_BUSY;
  *p = g_functions.at(tag);
  return RM_STATUS_OK;
}

MAL_NIC_PHYS_PROPERTIES Mac(uint8_t current, uint8_t permanent) {
  MAL_NIC_PHYS_PROPERTIES p{};
  if (current != 0) std::memset(p.mac, current, 6);
  if (permanent != 0) std::memset(p.permanent_mac, permanent, 6);
  return p;
}

class DeadNicPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes->enumerate_vortigens = Enumerate;
    fakes->is_controller_alive = Alive;
    fakes->get_vg_properties = Properties;
    fakes->enumerate_hbas = Functions;
    fakes->get_nic_phys_properties = Nic;
    g_failing_function = 0;
    g_functions = {{11, Mac(0x11, 0)}, {12, Mac(0x12, 0x21)}, {13, Mac(0, 0)}, {21, Mac(0x31, 0)},
                   {22, Mac(0x32, 0)}, {31, Mac(0x41, 0)}};
    // Serial numbers that fill their field keep no terminator.
    g_controllers = {{1, {false, "SERIAL-ONE", "MODEL-A", {11, 12, 13}}},
                     {2, {true, "ALIVE", "MODEL-B", {31}}},
                     {3, {false, "SERIAL-THREE-0123456789012345678901234567890123456789012345678901",
                          "MODEL-C-0123456789012345678901234", {21, 22}}}};
  }
  ScopedNeighbours fakes;
};

TEST_F(DeadNicPorts, ListsThePortsOfDeadControllersAndSaysWhenOneHadNoMac) {
  RM_DEAD_NIC_PORT ports[8];
  std::memset(ports, 0xEE, sizeof ports);
  uint32_t count = 8;
  ASSERT_EQ(CRM_ListDeadNicPorts(ports, &count), RM_STATUS_ERROR_PARTIAL_DATA);
  ASSERT_EQ(count, 4u);
  const uint8_t macs[] = {0x11, 0x21, 0x31, 0x32};  // the permanent address first
  for (unsigned i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ports[i].mac[0], macs[i]);
    EXPECT_EQ(ports[i].mac[5], macs[i]);
  }
  EXPECT_EQ(std::string(ports[0].serial_number, sizeof ports[0].serial_number),
            "SERIAL-ONE" + std::string(54, '\0'));
  EXPECT_EQ(std::string(ports[0].model_number, 7), "MODEL-A");
  EXPECT_EQ(std::string(ports[2].serial_number, 64), std::string(g_controllers[3].serial, 64));
  EXPECT_EQ(std::string(ports[2].model_number, 32), std::string(g_controllers[3].model, 32));
  EXPECT_EQ(ports[4].mac[0], 0xEE);

  g_functions[13] = Mac(0x13, 0);
  count = 8;
  EXPECT_EQ(CRM_ListDeadNicPorts(ports, &count), RM_STATUS_OK);
  EXPECT_EQ(count, 5u);
}

TEST_F(DeadNicPorts, FullArrayAndFailures) {
  RM_DEAD_NIC_PORT ports[2];
  uint32_t count = 2;
  EXPECT_EQ(CRM_ListDeadNicPorts(ports, &count), RM_STATUS_ERROR_INSUFFICIENT_BUFF);
  EXPECT_EQ(count, 2u);

  g_failing_function = 12;
  count = 2;
  EXPECT_EQ(CRM_ListDeadNicPorts(ports, &count), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(count, 1u);  // the entries filled before the failure

  ThePeripheryNeighbours().Register(nullptr);  // the least form: no model
  count = 2;
  EXPECT_EQ(CRM_ListDeadNicPorts(ports, &count), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(CRM_ListDeadNicPorts(nullptr, &count), RM_STATUS_ERROR_NULL_BUFFER);
}

/* What the fakes of the forwarders saw. */
std::string g_seen;
uint32_t ConfigAll(HBA_NAME port, void*) {
  g_seen = "config " + std::to_string(port.wwn[7]);
  return 41;
}
uint32_t Trace(HBA_NAME, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  g_seen = "trace " + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d) +
           std::to_string(e);
  return 42;
}
uint32_t Props(HBA_NAME, RM_VF_MAC mac, void*) {
  g_seen = "vf " + std::to_string(mac.bytes[5]);
  return 43;
}
uint32_t Action(const char* path, uint32_t argc, char** argv, uint32_t* modelStatus) {
  g_seen = std::string("action ") + path + " " + std::to_string(argc) + " " + argv[0];
  *modelStatus = 5;
  return 44;
}
uint32_t Report(uint32_t, FILE* out) { return out == stdout ? 3 : 0; }

TEST_F(DeadNicPorts, ForwardersPassTheirArgumentsAndAnswerTheCalleesStatus) {
  fakes->get_event_log_config_all = ConfigAll;
  fakes->set_event_log_trace_level = Trace;
  fakes->nic_sriov_vf_props = Props;
  fakes->do_action_from_path = Action;
  fakes->vori_report = Report;
  HBA_NAME port{{0, 0, 0, 0, 0, 0, 0, 9}};
  char record[8];
  EXPECT_EQ(CRM_Get_VG_EventLogConfigDataAll(port, record), 41u);
  EXPECT_EQ(g_seen, "config 9");
  EXPECT_EQ(CRM_Set_VG_EventLogTraceLevel(port, 1, 2, 3, 4, 5), 42u);
  EXPECT_EQ(g_seen, "trace 12345");
  EXPECT_EQ(CRM_GetSriovVfProps(port, RM_VF_MAC{{1, 2, 3, 4, 5, 6, 0, 0}}, record), 43u);
  EXPECT_EQ(g_seen, "vf 6");
  char argument[] = "Name=1";
  char* argv[] = {argument};
  uint32_t model = 0;
  EXPECT_EQ(CRM_DoVoriActionFromPath("ROOT/x", 1, argv, &model), 44u);
  EXPECT_EQ(g_seen, "action ROOT/x 1 Name=1");
  EXPECT_EQ(model, 5u);
  EXPECT_EQ(CRM_DumpVoriReport(0, nullptr), 3u);  // standard output when no stream is given

  g_seen.clear();
  EXPECT_EQ(CRM_Get_VG_EventLogConfigDataAll(port, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_Set_VG_EventLogConfigDataModule(port, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(g_seen, "");
  // The least forms fail honestly; paths reach the model access layer, which has no model here.
  ThePeripheryNeighbours().Register(nullptr);
  uint32_t length = sizeof record;
  EXPECT_EQ(CRM_GetVoriPropValFromPath("ROOT/x", record, &length, &model), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_GetVoriPropValFromPath("/Vortigen0/x", record, &length, &model), RM_STATUS_ERROR_TARGET_NOT_FOUND);
  EXPECT_EQ(CRM_GenerateCoreDump(port, "core"), RM_STATUS_ERROR_NOT_SUPPORTED);
  // A list of one entry for a port that is no NIC function: 251, from the least form and the real one alike.
  const uint32_t oneEntry = 1;
  std::memcpy(record, &oneEntry, sizeof oneEntry);
  EXPECT_EQ(CRM_GetSriovVfAddrList(port, record), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_RunningInVM(), 0u);
}

}  // namespace
