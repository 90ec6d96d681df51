/* Identity properties of adapters and functions from the controller
 * attributes record, on a real schema tree. */
#include <cstring>
#include <string>

#include "backend_fixture.h"
#include "backend/adapter/controller_identity.h"
#include "backend/schema/builders.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"

namespace backend_test {
namespace {

class ControllerIdentityTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    vg_ = initialize_Vortigen(root_, nullptr, nullptr, nullptr);
    ASSERT_NE(vg_, nullptr);
  }
  /* The stored value of a property (what a cached get answers). */
  static std::string Prop(node* group, const char* name) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    return p != nullptr ? p->u.prop->val : "<missing>";
  }
  template <std::size_t N>
  static void Fill(char (&field)[N], const char* text) {
    std::strncpy(field, text, N);
  }

  node* vg_ = nullptr;
};

TEST_F(ControllerIdentityTest, AdapterIdentityTable) {
  const struct {
    std::uint32_t modes;
    const char* capabilities;
  } modes[] = {{0x11, "TCP offload,iSCSI Initiator"},
               {0x8011, "Invalid"},
               {0, ""},
               {0x3FF,
                "TCP offload,Raw Ethernet,RDMA Protocol,Virtual Machines,iSCSI Initiator,"
                "iSCSI target plus initiator,FCoE Initiator,FCoE Target,DAL,LRO"}};
  for (const auto& m : modes) {
    char text[VORI_VALUE_SIZE];
    vori_capabilities_text(m.modes, text, sizeof text);
    EXPECT_STREQ(text, m.capabilities) << std::hex << m.modes;
  }

  MGMT_CONTROLLER_ATTRIBUTES rec{};
  std::memset(rec.hba_attribs.manufacturer_name, 'M', sizeof rec.hba_attribs.manufacturer_name);
  std::memset(rec.hba_attribs.controller_serial_number, 'S', sizeof rec.hba_attribs.controller_serial_number);
  std::memset(rec.hba_attribs.firmware_version_string, '1', sizeof rec.hba_attribs.firmware_version_string);
  Fill(rec.hba_attribs.controller_model_number, "CVN-4000");
  Fill(rec.hba_attribs.bios_version_string, "b1");
  rec.hba_attribs.supported_modes = 0x11;
  rec.hba_attribs.hba_status = 7;
  EXPECT_EQ(VORI_update_cntr_attribs(vg_, &rec, 1), 1) << "a failed command writes nothing";
  EXPECT_EQ(Prop(vg_, "Capabilities"), "Unknown");
  ASSERT_EQ(VORI_update_cntr_attribs(vg_, &rec, 0), 0);
  EXPECT_EQ(Prop(vg_, "Manufacturer"), std::string(32, 'M')) << "a full field gives its 32 characters";
  EXPECT_EQ(Prop(vg_, "SerialNumber"), std::string(32, 'S'));
  EXPECT_EQ(Prop(vg_, "ActiveFirmwareVersion"), std::string(32, '1'));
  EXPECT_EQ(Prop(vg_, "ModelNumber"), "CVN-4000");
  EXPECT_EQ(Prop(vg_, "BIOSVersion"), "b1");
  EXPECT_EQ(Prop(vg_, "Capabilities"), "TCP offload,iSCSI Initiator");
  EXPECT_EQ(Prop(vg_, "FirmwareStatus"), "Unknown");
  for (std::uint8_t s = 0; s < 4; ++s) EXPECT_STRNE(vori_firmware_status_text(s), "Unknown");
}

TEST_F(ControllerIdentityTest, IscsiFunctionLdtoByItsChannel) {
  vori_glob.iscsi.pci_info[0].domain_number = 3;
  MGMT_CONTROLLER_ATTRIBUTES rec{};
  rec.pci_vendor_id = 0x19A2;
  rec.pci_device_id = 0x712;
  rec.pci_bus_number = 6;
  rec.pci_function_number = 2;
  rec.hba_attribs.phy_port = 1;
  rec.hba_attribs.iscsi_ver_min_max = 0x10;
  rec.hba_attribs.default_link_down_timeout = 30;
  Fill(rec.hba_attribs.driver_version_string, "12.0.1");
  for (const char flags : {char{0}, static_cast<char>(VORI_CHANNEL_CALLBACK)}) {
    SCOPED_TRACE(static_cast<int>(flags));
    vori_glob.iscsi.driver_type[0] = flags;
    node* phba = initialize_iSCSIPhysicalHBA(vg_, nullptr, nullptr, nullptr);
    ASSERT_NE(phba, nullptr);
    ASSERT_EQ(VORI_update_driver_attribs(1, phba, VORI_DRIVER_ISCSI, &rec, 0), 0);
    node* pci = internal_get_node(phba, "PCI", VORI_NODE_GROUP);
    EXPECT_EQ(Prop(pci, "VendorID"), "0x19a2");
    EXPECT_EQ(Prop(pci, "DeviceID"), "0x0712");
    EXPECT_EQ(Prop(pci, "BusNumber"), "0x6");
    EXPECT_EQ(Prop(pci, "FunctionNumber"), "0x2");
    EXPECT_EQ(Prop(pci, "DomainNumber"), "0x0003");
    EXPECT_EQ(Prop(phba, "PortNumber"), "1");
    EXPECT_EQ(Prop(phba, "iSCSIVersionMin"), "0");
    EXPECT_EQ(Prop(phba, "iSCSIVersionMax"), "1");
    EXPECT_EQ(Prop(phba, "LDTO"), flags != 0 ? "N/A" : "30");
    node* driver = internal_get_node(phba, "Driver", VORI_NODE_GROUP);
    EXPECT_EQ(Prop(driver, "DriverName"), flags != 0 ? "cvniscsi.o" : "vg2iscsi.o");
    EXPECT_EQ(Prop(driver, "DriverVersion"), "12.0.1");
  }
}

TEST_F(ControllerIdentityTest, NicFunctionWithoutAttributesTakesTheTable) {
  vori_glob.nic.pci_info[0] = pci_data{.bus_number = 5, .device_number = 0, .pf_num = 1, .rsvd = 0,
                                       .domain_number = 0, .pci_device_id = 0};
  vori_glob.nic.driver_type[0] = VORI_CHANNEL_CALLBACK;
  std::strcpy(vori_glob.nic.ifnames[0], "vmnic1");
  node* phba = initialize_NICPhysicalHBA(vg_, nullptr, nullptr, nullptr);
  ASSERT_NE(phba, nullptr);
  MGMT_CONTROLLER_ATTRIBUTES rec{};
  Fill(rec.hba_attribs.driver_version_string, "never");
  EXPECT_EQ(VORI_update_driver_attribs(1, phba, VORI_DRIVER_NIC, &rec, 1), 1);
  node* pci = internal_get_node(phba, "PCI", VORI_NODE_GROUP);
  EXPECT_EQ(Prop(pci, "DomainNumber"), "0x0000");
  EXPECT_EQ(Prop(pci, "BusNumber"), "0x5");
  EXPECT_EQ(Prop(pci, "DeviceNumber"), "0x0");
  EXPECT_EQ(Prop(pci, "FunctionNumber"), "0x1");
  EXPECT_EQ(Prop(phba, "IfName"), "vmnic1");
  node* driver = internal_get_node(phba, "Driver", VORI_NODE_GROUP);
  EXPECT_EQ(Prop(driver, "DriverName"), "cvnnet.o");
  EXPECT_NE(Prop(driver, "DriverVersion"), "never");
  EXPECT_EQ(VORI_update_driver_attribs(1, nullptr, VORI_DRIVER_NIC, &rec, 0), 1);
}

}  // namespace
}  // namespace backend_test
