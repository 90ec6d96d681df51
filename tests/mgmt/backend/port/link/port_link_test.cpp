/* The ports' link, state, throttle and speeds and the functions' vNIC and
 * logical link over the simulated adapters, and the speed tables. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/port/link/port_link.h"
#include "backend/schema/handlers.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;

constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kOpLinkStatus = 5;
constexpr std::uint8_t kOpSetSpeed = 57;
constexpr std::uint8_t kOpSetState = 62;
constexpr std::uint8_t kOpSetThrottle = 132;

class PortLinkTest : public StartedTest {
 protected:
  static node* Port(int port = 0) {
    return get_selected_group_node(Adapter(), "PortDiscoveryAndConfiguration", std::to_string(port).c_str());
  }
  static node* Nic(int n = 0) {
    node* nic = get_first_instance(Adapter(), "NICPhysicalHBA");
    for (int i = 0; nic != nullptr && i < n; ++i) nic = vori_next_instance(nic);
    return nic;
  }
  static node* IscsiNicConfig() {
    return Group(Group(get_first_instance(Adapter(), "iSCSIPhysicalHBA"), "Network"), "NICConfiguration");
  }
  static sim::cna::Adapter& Simulated() { return *Sim().FindAdapter(0); }
  static sim::cna::PortLink& Link(int port = 0) { return Simulated().link.ports[port]; }
  static sim::cna::FunctionLink& Fn(std::uint8_t pci_function) { return Simulated().link.functions[pci_function]; }
  static std::uint16_t SentU16(std::uint8_t op, std::size_t at) {
    const auto sent = Commands(kCommon, op);
    if (sent.empty()) return 0xFFFF;
    const auto r = Request(sent.back());
    return static_cast<std::uint16_t>(r[at] | r[at + 1] << 8);
  }
  /* MaxBitsPerSecond of the first NIC function answered by a stand-in
   * (the tree of this start only). */
  static void AnswerMaxBits(property_function f) { Property(Nic(), "MaxBitsPerSecond")->u.prop->func = f; }
};

TEST(PortSpeedTables, TextsAndCodesReadBothWays) {
  EXPECT_STREQ(vori_link_speed_text(6), "25Gb");
  EXPECT_STREQ(vori_link_speed_text(8), "100Gb");
  for (unsigned code : {0u, 9u, 255u}) EXPECT_STREQ(vori_link_speed_text(code), "0 (Link Down)");
  for (unsigned code = 0; code < 16; ++code) {
    const VoriSpeedRow* row = vori_speed_row(code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->speed, static_cast<std::int16_t>(code));
    EXPECT_EQ(vori_speed_code(row->mode, row->speed_name), row->speed);
  }
  EXPECT_EQ(vori_speed_row(16), nullptr);
  EXPECT_EQ(vori_speed_code("force", "40GB"), 14);
  EXPECT_EQ(vori_speed_code("Force", "10Gb/1Gb"), std::nullopt);
  EXPECT_EQ(vori_speed_mask_text(0x2C), "1Gb,10Gb,40Gb");
  EXPECT_EQ(vori_speed_mask_text(0x3F), "10Mb,100Mb,1Gb,10Gb,20Gb,40Gb");
  EXPECT_EQ(vori_speed_mask_text(0), "0");
  EXPECT_STREQ(vori_interface_type_name(10), "QSFP_TYPE");
  EXPECT_STREQ(vori_interface_type_name(13), "INTERFACE_10GB_DISABLED");
  EXPECT_EQ(vori_interface_type_name(14), nullptr);
  const struct {
    unsigned megabits;
    const char* text;
  } kBandwidths[] = {{500, "500Mb"}, {2500, "2.5Gb"}, {9990, "10.0Gb"}, {10000, "10Gb"}, {999, "999Mb"}};
  for (const auto& b : kBandwidths) EXPECT_EQ(vori_bandwidth_text(b.megabits), b.text) << b.megabits;
}

TEST_F(PortLinkTest, PortSpeedFollowsTheLinkStatus) {
  Start({MakeAdapter(0, 3, 2)});
  const struct {
    std::uint8_t code;
    std::uint16_t qos;
    const char* shown;
  } kCases[] = {{6, 0, "25Gb"}, {9, 0, "0 (Link Down)"}, {4, 50, "500Mb"},
                {4, 250, "2.5Gb"}, {4, 999, "10.0Gb"}, {4, 1000, "10Gb"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    Link().speed_code = c.code;
    Link().qos_link_speed = c.qos;
    EXPECT_EQ(Got(Nic(), "PortSpeed"), c.shown);
  }
  /* An iSCSI function's speed needs its first logical HBA's QoS group. */
  EXPECT_EQ(Got(IscsiNicConfig(), "PortSpeed"), "<status 1>");
}

TEST_F(PortLinkTest, BothLinksDownShowLinkDownAfterOneLinkStatus) {
  Start({MakeAdapter(0, 3, 2)});
  Link().speed_code = 0;
  Link().qos_link_speed = 1000;
  Fn(0).driver_logical_link = 0;
  EXPECT_EQ(Got(Nic(), "PortSpeed"), "0 (Link Down)");
  EXPECT_EQ(Commands(kCommon, kOpLinkStatus).size(), 1u);
  EXPECT_EQ(Cached(Nic(), "LogicalLinkStatus"), "Down");
}

VORI_status_t MaxBits25(node* property, char* value, int) {
  set_prop_val(property->parent, property->node_name, "%s", "25");
  return handle_internal_property(property, value, VORI_PROP_GET);
}
VORI_status_t MaxBitsFails(node*, char*, int) { return VORI_STATUS_FAILURE; }

TEST_F(PortLinkTest, GenerationFiveTakesTheBandwidthCapAndReportsItsFailure) {
  Start({MakeAdapter(0, 5, 2)});
  AnswerMaxBits(MaxBits25);
  Link().qos_link_speed = 1000;
  EXPECT_EQ(Got(Nic(), "PortSpeed"), "2.5Gb");
  AnswerMaxBits(MaxBitsFails);
  /* A failed cap read is a failure, not the old speed passed as read. */
  EXPECT_EQ(get_portspeed(Nic(), get_port_number(Nic()), 0, 0, 2, VORI_VG_TYPE_WRENFOLD), 1);
  EXPECT_EQ(Got(Nic(), "PortSpeed"), "<status 1>");
}

TEST_F(PortLinkTest, ConfiguredSpeedModeAndCableLength) {
  Start({MakeAdapter(0, 3, 2)});
  const struct {
    std::uint16_t code;
    const char* speed;
    const char* mode;
  } kCases[] = {{0, "All Supported Speeds", "Default"}, {14, "40Gb", "Force"}, {15, "40Gb", "Auto-Negotiate"},
                {16, "40Gb", "Auto-Negotiate"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    Link().mac_speed = c.code;
    Link().cable_length = 3;
    EXPECT_EQ(Got(Port(), "Mode"), c.mode);
    EXPECT_EQ(Cached(Port(), "ConfiguredSpeed"), c.speed);
    EXPECT_EQ(Cached(Port(), "DACCableLength"), "3");
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 30).Of(kCommon, 134));
  EXPECT_EQ(Got(Port(), "ConfiguredSpeed"), "N/A");
  EXPECT_EQ(Cached(Port(), "Mode"), "N/A");
  EXPECT_EQ(Cached(Port(), "DACCableLength"), "N/A");
}

struct SpeedCase {
  const char* name;
  int generation;
  std::uint16_t interface_type;
  std::uint16_t fixed, autoneg;
  std::uint16_t configured; /* mac_speed before */
  bool vnic;
  std::vector<const char*> params; /* Speed, Mode, DACCableLength */
  VORI_status_t result;
  int status;        /* 0: none expected */
  int sent_speed;    /* -1: no set sent */
  int sent_cable;
};

TEST_F(PortLinkTest, SetPortSpeed) {
  const SpeedCase kCases[] = {
      {"default", 3, 6, 0x0C, 0x0C, 0, false, {"10Gb", "Default", ""}, 0, 0, 0, 0},
      {"force 40Gb", 3, 6, 0x2C, 0x0C, 0, false, {"40Gb", "Force", ""}, 0, 0, 14, 0},
      {"auto two entries", 3, 6, 0x0C, 0x0C, 0, false, {"10Gb/1Gb", "Auto-Negotiate", ""}, 0, 0, 6, 0},
      {"auto one entry", 3, 6, 0x0C, 0x08, 0, false, {"10Gb/1Gb", "Auto-Negotiate", ""}, 1, 229, -1, 0},
      {"qsfp cable", 3, 10, 0x2C, 0x0C, 0, false, {"40Gb", "Force", "5"}, 0, 0, 14, 5},
      {"baset no cable", 3, 6, 0x2C, 0x0C, 0, false, {"40Gb", "Force", "5"}, 0, 0, 14, 0},
      {"sfp+ forced without length", 3, 3, 0x0C, 0x0C, 0, false, {"10Gb", "Force", ""}, 1, 224, -1, 0},
      {"as configured", 3, 6, 0x0C, 0x0C, 1, false, {"10Gb", "Force", "0"}, 0, 240, -1, 0},
      {"without length against 0", 3, 6, 0x0C, 0x0C, 1, false, {"10Gb", "Force", ""}, 0, 0, 1, 0},
      {"forced 1Gb on a vNIC", 3, 6, 0x0C, 0x0C, 0, true, {"1Gb", "Force", ""}, 1, 260, -1, 0},
      {"generation 2", 2, 6, 0x0C, 0x0C, 0, false, {"10Gb", "Force", ""}, 1, 226, -1, 0},
  };
  for (const SpeedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    sim::cna::Adapter a = MakeAdapter(0, c.generation, 2);
    a.interface_type = c.interface_type;
    a.link.ports[0].fixed_speeds = c.fixed;
    a.link.ports[0].auto_speeds = c.autoneg;
    a.link.functions[0].vnic = c.vnic;
    a.link.ports[0].mac_speed = c.configured;
    Start({a});
    const VORI_status_t st = Act(Port(), "SetPortSpeed", {c.params[0], c.params[1], c.params[2]});
    EXPECT_EQ(st, c.result);
    if (c.status != 0) {
      EXPECT_EQ(LastStatusCode(), c.status);
    }
    const auto sets = Commands(kCommon, kOpSetSpeed);
    if (c.sent_speed < 0) {
      EXPECT_TRUE(sets.empty());
      continue;
    }
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(SentU16(kOpSetSpeed, 2), c.sent_speed);
    EXPECT_EQ(SentU16(kOpSetSpeed, 4), c.sent_cable);
  }
}

TEST_F(PortLinkTest, SetPortSpeedAdapterRefusals) {
  Start({MakeAdapter(0, 3, 2)});
  Link().refuse_speed = true;
  EXPECT_EQ(Act(Port(), "SetPortSpeed", {"10Gb", "Force", ""}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED);
  Link().refuse_speed = false;
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kOpSetSpeed));
  EXPECT_EQ(Act(Port(), "SetPortSpeed", {"10Gb", "Force", ""}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_LINK_SPEED_FAILED);
}

TEST_F(PortLinkTest, PhyPropertiesAtStart) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  a.link.ports[0].fixed_speeds = 0x2C;
  a.link.ports[0].auto_speeds = 0;
  a.link.ports[1].name = 'B';
  a.interface_type = 13;
  Start({a});
  EXPECT_EQ(Cached(Port(0), "ForceSpeedsSupported"), "1Gb,10Gb,40Gb");
  EXPECT_EQ(Cached(Port(0), "ANSpeedsSupported"), "0");
  EXPECT_EQ(Cached(Port(0), "InterfaceType"), "Not Supported");
  EXPECT_EQ(Cached(Port(0), "PortName"), "0");
  EXPECT_EQ(Cached(Port(1), "PortName"), "B");

  a.link.ports[0].extended_phy_details = 0;
  a.interface_type = 14;
  Start({a});
  EXPECT_EQ(Cached(Port(0), "ForceSpeedsSupported"), "N/A");
  EXPECT_EQ(Cached(Port(0), "InterfaceType"), "N/A");
  EXPECT_EQ(VORI_update_interfacetype(get_port_number(Port(0)), Port(0)), 1);

  Start({MakeAdapter(0, 2, 4)});
  EXPECT_EQ(Cached(Port(1), "PortName"), "1");
  EXPECT_EQ(Cached(Port(2), "PortName"), "0"); /* the default: no name on generation 2 */
  EXPECT_EQ(Cached(Port(2), "ANSpeedsSupported"), "N/A");
}

TEST_F(PortLinkTest, PortStateDisable) {
  for (int generation : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(generation);
    Start({MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Set(Port(1), "PortState", "disabled"), VORI_STATUS_SUCCESS);
    const auto sets = Commands(kCommon, kOpSetState);
    ASSERT_EQ(sets.size(), 1u);
    const auto r = Request(sets[0]);
    if (generation == 4) {
      EXPECT_EQ(sets[0].MailboxHeader()[12], 1);
      EXPECT_EQ(r[2] & 0x3F, 1);
      EXPECT_EQ(r[0] & 1, 0);
    } else {
      EXPECT_EQ(sets[0].MailboxHeader()[12], 0);
      EXPECT_EQ(r[0] | r[1] | r[2] | r[3], 0);
    }
    EXPECT_EQ(Got(Port(1), "PortState"), "Disabled");
    Sim().ClearJournal();
    EXPECT_EQ(Set(Port(1), "PortState", "DISABLED"), VORI_STATUS_SUCCESS);
    EXPECT_TRUE(Commands(kCommon, kOpSetState).empty());
  }
  vm_flag.store(1);
  std::string value;
  EXPECT_EQ(Get(Port(0), "PortState", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(value, "N/A");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
}

TEST_F(PortLinkTest, TxThrottle) {
  Start({MakeAdapter(0, 5, 2)});
  EXPECT_EQ(Got(Port(), "TXThrottle"), "N/A");
  EXPECT_EQ(Set(Port(), "TXThrottle", "1"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kCommon, kOpSetThrottle).empty());

  Start({MakeAdapter(0, 2, 2)});
  set_prop_val(Group(Adapter(), "Personality"), "CurrentPersonality", "%s", "NIC");
  EXPECT_EQ(Got(Port(), "TXThrottle"), "N/A");
  EXPECT_EQ(Set(Port(), "TXThrottle", "1"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_TX_THROTTEL);
  set_prop_val(Group(Adapter(), "Personality"), "CurrentPersonality", "%s", "FCoE");
  Link().throttle = 1;
  EXPECT_EQ(Got(Port(), "TXThrottle"), "1");
  EXPECT_EQ(Set(Port(), "TXThrottle", "1"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kCommon, kOpSetThrottle).empty());
  EXPECT_EQ(Set(Port(), "TXThrottle", "3"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_VALUE);
  char text[1024] = {};
  VORI_status_t code = -1;
  vori_get_last_status(&code, text);
  EXPECT_STREQ(text, "Invalid Value. Valid values are 1 or 2.");
  EXPECT_EQ(Set(Port(), "TXThrottle", "2"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Link().throttle, 2u);

  Start({MakeAdapter(0, 3, 2)});
  EXPECT_EQ(Set(Port(), "TXThrottle", "1"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_TX_THROTTEL);
}

TEST_F(PortLinkTest, LinkStatusAndActivePort) {
  Start({MakeAdapter(0, 3, 2)});
  Link().speed_code = 0;
  EXPECT_EQ(Got(Port(), "PhysicalLinkStatus"), "Down");
  Link().speed_code = 7;
  EXPECT_EQ(Got(Port(), "PhysicalLinkStatus"), "Up");
  Link().logical_link = 0;
  EXPECT_EQ(Got(IscsiNicConfig(), "LogicalLinkStatus"), "Down");

  Sim().SetCommandHandler(kCommon, kOpLinkStatus, 0, Answering(12, {15}));
  EXPECT_EQ(Got(IscsiNicConfig(), "ActivePort"), "None");
  Sim().SetCommandHandler(kCommon, kOpLinkStatus, 0, Answering(12, {3}));
  EXPECT_EQ(Got(IscsiNicConfig(), "ActivePort"), "None");
  Sim().SetCommandHandler(kCommon, kOpLinkStatus, 0, Answering(12, {1}));
  EXPECT_EQ(Got(IscsiNicConfig(), "ActivePort"), "1");

  Fn(0).driver_logical_link = 1;
  EXPECT_EQ(Got(Nic(), "LogicalLinkStatus"), "Up");
  Fn(0).driver_logical_link = 2;
  EXPECT_EQ(Got(Nic(), "LogicalLinkStatus"), "Up");
}

TEST_F(PortLinkTest, Vnic) {
  Start({MakeAdapter(0, 3, 2)});
  node* vnic = Group(Nic(), "vNIC");
  EXPECT_EQ(Got(vnic, "vNICEnabled"), "False");
  EXPECT_EQ(Got(vnic, "vNICName"), "");
  EXPECT_EQ(Got(vnic, "MaxBandwidth"), "");

  Fn(0).vnic = true;
  Fn(0).vnic_name = "TWELVECHARSX";
  Fn(0).qos_max = 100;
  Fn(0).vlan_id = 7;
  EXPECT_EQ(Got(vnic, "MaxBandwidth"), "100");
  EXPECT_EQ(Cached(vnic, "vNICEnabled"), "true");
  EXPECT_EQ(Cached(vnic, "vNICName"), "TWELVECHARSX");
  EXPECT_EQ(Cached(vnic, "OuterVLANID"), "7");

  Fn(0).knows_vnic = false;
  EXPECT_EQ(Got(vnic, "vNICEnabled"), "False");

  Start({MakeAdapter(0, 4, 2)});
  EXPECT_EQ(Got(Group(Nic(), "vNIC"), "vNICName"), "<status 1>");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
  EXPECT_EQ(Got(Group(IscsiNicConfig(), "vNIC"), "vNICEnabled"), "False");

  vm_flag.store(1);
  std::string value;
  EXPECT_EQ(Get(Group(Nic(), "vNIC"), "vNICEnabled", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(value, "N/A");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_EQ(Got(Group(IscsiNicConfig(), "vNIC"), "vNICEnabled"), "False");
}

TEST_F(PortLinkTest, NicCountAndBandwidthCap) {
  Start({MakeAdapter(0, 3, 2)});
  EXPECT_EQ(get_nic_count(Nic(0)), 1);
  EXPECT_EQ(get_nic_count(Group(Adapter(), "Personality")), -1); /* no PortNumber */
  Fn(0).max_bits_per_second = 40;
  EXPECT_EQ(get_nicphba_params(get_port_number(Nic()), Nic()), 0);
  EXPECT_EQ(Cached(Nic(), "MaxBitsPerSecond"), "40");
  EXPECT_EQ(update_nic_ifname(), 0);
}

}  // namespace
}  // namespace backend_test
