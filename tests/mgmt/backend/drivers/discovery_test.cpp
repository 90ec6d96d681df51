/* The drivers' channels and the discovery of NIC and iSCSI functions. */
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend_fixture.h"
#include "backend/drivers/hierarchy_refresh.h"
#include "backend/drivers/mgmt_channel.h"

namespace backend_test {
namespace {

using sim::cna::Fault;
using sim::cna::Kind;
using sim::cna::Route;

// The pointers lead into the caller's adapters, which must outlive the result and stay unchanged.
// The order is adapter by adapter, then function by function, the same order the discovery tables
// are checked against.
std::vector<const sim::cna::Function*> FunctionsOf(const std::vector<sim::cna::Adapter>& adapters, Kind kind) {
  std::vector<const sim::cna::Function*> out;
  for (const auto& a : adapters)
    for (const auto& f : a.functions)
      if (f.kind == kind) out.push_back(&f);
  return out;
}

// Returns the log of command lines run through the simulated host tools. It is empty when there is
// no log, so comparing two snapshots shows whether a tool was started in between.
std::string HostToolRuns() {
  std::ifstream in(sim::cna::StateDir() + "/host-tools.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using DiscoveryTest = BackendTest;

// Discovery tries two interface names and records in driver_type which one answered: 3 for the
// first name, 2 for the default one. Slots past the three functions found stay 0.
TEST_F(DiscoveryTest, NicFlagsSayWhichInterfaceNameAnswered) {
  const struct {
    const char* driver_name;
    char flags;
  } cases[] = {{VORI_NIC_MGMT_NAME, 3}, {VORI_NIC_DEFAULT_MGMT_NAME, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver_name);
    // The tables are wiped between passes so that entries left by the first name cannot satisfy
    // the checks for the second.
    ClearGlob();
    Drivers([&](sim::cna::Drivers& d) { d.nic_interface = c.driver_name; });
    ASSERT_EQ(os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS), 3);
    EXPECT_EQ(vori_glob.nic.driver_type[0], c.flags);
    EXPECT_EQ(vori_glob.nic.driver_type[1], c.flags);
    EXPECT_EQ(vori_glob.nic.driver_type[3], 0);
    EXPECT_STREQ(vori_glob.nic.ifnames[0], "vmnic0");
    // Slot 1 ties the name to its parsed fields: 0000:06:00.1 gives bus 6 and function 1.
    EXPECT_STREQ(vori_glob.nic.pci_dev_name[1], "0000:06:00.1");
    EXPECT_EQ(vori_glob.nic.pci_info[1].bus_number, 6);
    EXPECT_EQ(vori_glob.nic.pci_info[1].pf_num, 1);
    EXPECT_EQ(vori_glob.nic.os_handles[0], -1) << "the callbacks need no device";
  }
}

// The large enumeration can fail in two ways: the invocation itself errors, or it succeeds and the
// driver puts a bad status in its reply. Both must lead to the small one.
TEST_F(DiscoveryTest, FailedLargeEnumerationFallsBackToTheSmallOne) {
  const Fault faults[] = {
      Fault::OnRequest(Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF_V1, Fault::Kind::kInvocationFails,
                       VMK_MGMT_ERR_BAD_CALLBACK),
      Fault::OnRequest(Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF_V1, Fault::Kind::kDriverStatus, 7),
  };
  for (const Fault& f : faults) {
    Sim().ClearJournal();
    Sim().InjectFault(f);
    EXPECT_EQ(VORI_enumerate_cvn_nics(0), 3);
    const auto journal = Sim().Journal();
    // Exactly two requests, the large one first. The sizes are asserted before the entries are
    // indexed.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].request, CVNNET_CB_ENUMERATE_SBDF_V1);
    EXPECT_EQ(journal[1].request, CVNNET_CB_ENUMERATE_SBDF);
  }
  // With both requests failing there is no third way to try, and the result is a count of 0 rather
  // than an error code.
  Sim().InjectFault(Fault::OnRequest(Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF_V1, Fault::Kind::kDriverStatus, 7));
  Sim().InjectFault(Fault::OnRequest(Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF, Fault::Kind::kDriverStatus, 7));
  EXPECT_EQ(VORI_enumerate_cvn_nics(0), 0) << "both enumerations failed";
}

TEST_F(DiscoveryTest, EnumerationTakesNoMoreThanTheReplyAndTheTableHold) {
  /* 160 NIC functions: the driver counts them all, the large reply holds
   * 800 entries, the small one 32, the table 128. */
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 3, 0);
  // 20 devices of 8 functions make 160. MakeFunction gives them all the same device number, so it
  // is set here to keep the addresses distinct.
  for (std::uint8_t slot = 0; slot < 20; ++slot)
    for (std::uint8_t fn = 0; fn < 8; ++fn) {
      sim::cna::Function f = sim::cna::MakeFunction(a, Kind::kNic, 0, fn);
      f.device = slot;
      a.functions.push_back(f);
    }
  Sim().SetAdapters({a});
  EXPECT_EQ(VORI_enumerate_cvn_nics(0), VORI_MAX_FUNCTIONS);
  // Entry 127 is the last the table holds: 127 = 15 * 8 + 7, hence device 0x0f, function 7. The 32
  // functions after it are dropped.
  EXPECT_STREQ(vori_glob.nic.pci_dev_name[127], "0000:06:0f.7");
  // Without the large request the small reply becomes the limit, and the count falls from 128 to
  // 32.
  Drivers([](sim::cna::Drivers& d) { d.nic_v1_enumeration = false; });
  EXPECT_EQ(VORI_enumerate_cvn_nics(0), 32);
}

// Device and function start at 0xEE, so a field the parser did not set can be told from one it set
// to 0. A bad field does not stop the ones after it: in 0003:05:zz.2 the device keeps 0xEE while
// the function becomes 2.
TEST(PciName, FieldsAreHexadecimalAndAMissingOneKeepsItsValue) {
  const struct {
    const char* name;
    std::uint16_t domain;
    std::uint8_t bus, device, function;
  } cases[] = {
      {"0000:03:00.1", 0, 3, 0, 1},
      {"0000:0a:1f.7", 0, 10, 31, 7},
      {"0001:ff:00.0", 1, 255, 0, 0},
      {"0002:04", 2, 4, 0xEE, 0xEE},      /* device and function missing */
      {"0003:05:zz.2", 3, 5, 0xEE, 2},    /* a field that is not hexadecimal */
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pci_data p{};
    p.device_number = 0xEE;
    p.pf_num = 0xEE;
    vori_parse_pci_name(c.name, &p);
    EXPECT_EQ(p.domain_number, c.domain);
    EXPECT_EQ(p.bus_number, c.bus);
    EXPECT_EQ(p.device_number, c.device);
    EXPECT_EQ(p.pf_num, c.function);
  }
}

// Table slots count from 0 while the request functions count from 1, so function 2 in
// ioctl_get_vmhba_name is slot 1, the one holding vmhba33.
TEST_F(DiscoveryTest, IscsiFunctionsByCallbackKeepTheirNames) {
  ASSERT_EQ(os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS), 3);
  const auto adapters = Sim().Adapters();
  const auto iscsi = FunctionsOf(adapters, Kind::kIscsi);
  EXPECT_STREQ(vori_glob.iscsi.pci_dev_name[0], iscsi[0]->PciName().c_str());
  EXPECT_STREQ(vori_glob.iscsi.vmhba[1], "vmhba33");
  EXPECT_EQ(vori_glob.iscsi.driver_type[0], VORI_CHANNEL_CALLBACK);
  EXPECT_EQ(vori_glob.iscsi.pci_info[1].pf_num, iscsi[1]->function);
  char name[VORI_VMHBA_NAME_SIZE] = {};
  EXPECT_EQ(ioctl_get_vmhba_name(2, name), 0);
  EXPECT_STREQ(name, "vmhba33");
}

TEST_F(DiscoveryTest, IscsiDevicesFillTheFrontSlots) {
  /* Three iSCSI functions whose middle one has no device. */
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 3, 0);
  for (std::uint8_t fn = 0; fn < 3; ++fn) a.functions.push_back(sim::cna::MakeFunction(a, Kind::kIscsi, fn, fn));
  // The gap sits in the middle on purpose: a table filled by function number would leave slot 1
  // empty, while one filled in order of success puts the third function there.
  a.functions[1].has_device = false;
  Sim().SetAdapters({a});
  // Switching the callbacks off makes discovery open the device files, which is what puts real
  // handles into the slots.
  Drivers([](sim::cna::Drivers& d) { d.iscsi_callbacks = false; });
  std::int32_t* slots = vori_glob.iscsi.os_handles;
  ASSERT_EQ(os_get_port_instances(slots, VORI_MAX_FUNCTIONS), 2);
  EXPECT_GE(slots[0], 0);
  EXPECT_GE(slots[1], 0);
  EXPECT_NE(slots[0], slots[1]);
  for (int i = 2; i < VORI_MAX_FUNCTIONS; ++i) ASSERT_EQ(slots[i], -1) << i;
  char name[VORI_VMHBA_NAME_SIZE] = {};
  EXPECT_EQ(ioctl_get_vmhba_name(2, name), 0) << "function 2 is the third device";
  EXPECT_STREQ(name, "vmhba34");
  // Closing resets the handles to -1, and a later request for such a slot fails instead of using
  // an old descriptor.
  os_put_port_instances(slots, VORI_MAX_FUNCTIONS);
  EXPECT_EQ(slots[0], -1);
  EXPECT_EQ(ioctl_get_vmhba_name(1, name), 1) << "a closed device answers nothing";
}

// Here the functions come from the NIC device and their interface names from the host
// configuration file. driver_type records the first NIC name without the callback channel.
TEST_F(DiscoveryTest, NicDeviceAndHostConfigurationGiveTheFunctions) {
  Drivers([](sim::cna::Drivers& d) { d.nic_callbacks = false; });
  ASSERT_EQ(os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS), 3);
  EXPECT_GE(vori_glob.nic.os_handles[0], 0) << "the device stays open";
  EXPECT_EQ(vori_glob.nic.pci_info[1].bus_number, 6);
  EXPECT_EQ(vori_glob.nic.pci_info[1].pf_num, 1);
  EXPECT_STREQ(vori_glob.nic.ifnames[1], "vmnic1");
  EXPECT_EQ(vori_glob.nic.driver_type[1], VORI_CHANNEL_FIRST_NIC_NAME);

  /* Without the host configuration the names are missing and the device is
   * closed again. */
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  Sim().PublishHostFiles(false);
  ASSERT_EQ(::unlink(sim::cna::kEsxConfPath), 0);
  // The count is still 3, because it comes from the device; only the names depend on the
  // configuration.
  EXPECT_EQ(os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS), 3);
  EXPECT_EQ(vori_glob.nic.os_handles[0], -1);
  EXPECT_STREQ(vori_glob.nic.ifnames[0], "");
}

TEST_F(DiscoveryTest, NicDeviceRequestsRediscoverAndCloseTheDevice) {
  sim::cna::Adapter a = sim::cna::DefaultAdapters()[0];
  // functions[1] becomes NIC function 2 in the requests below, which count from 1. Only it gets
  // three virtual functions and the larger MTU, so an answer for the wrong function would show.
  a.functions[1].vf_count = 3;
  a.functions[1].mtu = 9000;
  Sim().SetAdapters({a});
  Drivers([](sim::cna::Drivers& d) { d.nic_callbacks = false; });
  Discover();
  ASSERT_EQ(vori_glob.nic.valid_hba, 2);

  vg_drvinfo info{};
  std::uint8_t vfs = 0;
  // The device was not left open for this: the request finds the functions again, asks, and
  // closes. Virtual function ids count from 0, so the third entry has id 2.
  ASSERT_EQ(ioctl_get_virt_f_info(2, &info, &vfs), 0);
  EXPECT_EQ(vfs, 3);
  EXPECT_EQ(info.mtu, 9000);
  EXPECT_EQ(info.vf_table.vf_info[2].vf_id, 2u);
  EXPECT_EQ(vori_glob.nic.os_handles[0], -1) << "closed after the request";
  // info still holds the previous answer when it is passed in. An MTU of 1500 and no virtual
  // functions show that this reply replaced it.
  ASSERT_EQ(ioctl_get_mtu(1, &info), 0);
  EXPECT_EQ(info.mtu, 1500);
  EXPECT_EQ(info.vf_table.number_vfs, 0) << "the driver-info request carries no VF table";
  std::uint32_t word = 0;
  ASSERT_EQ(ioctl_tessaly_read_pci_conf(1, 0, 0, &word), 0);
  // The bytes are put together with the lowest address in the lowest place, so 0xA4 ends up at the
  // bottom of the word.
  EXPECT_EQ(word, 0xA7A6A5A4u) << "configuration bytes 0xA4-0xA7";

  Sim().InjectFault(Fault::OnRequest(Route::kNicDevice, VG_IOCTL_GET_DRIVER_INFO, Fault::Kind::kIoctlErrno, EIO));
  // The errno from the device is reduced to a plain failure result of 1.
  EXPECT_EQ(ioctl_get_mtu(1, &info), 1);
}

// A refresh answers 0 while the number of NIC functions is the one discovered and 1 once it
// differs. Removing one function takes the count from 3 to 2.
TEST_F(DiscoveryTest, ChangedNicCountIsReportedBeforeAnyRequest) {
  Discover();
  ASSERT_EQ(vori_glob.nic.valid_hba, 3);
  EXPECT_EQ(refresh_vori_hierarchy(), 0);
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  std::erase_if(adapters[0].functions, [](const sim::cna::Function& f) { return f.kind == Kind::kNic && f.function == 1; });
  Sim().SetAdapters(adapters);
  EXPECT_EQ(refresh_vori_hierarchy(), 1);
  // The NIC handle must be back at -1 when the change is reported, so no device is left open by
  // the check.
  EXPECT_EQ(vori_glob.nic.os_handles[0], -1);
}

// A pass-through has two results: that of the invocation and the driver's own status inside the
// reply. Success needs both, and the command buffer may change only then.
TEST_F(DiscoveryTest, PassThroughSucceedsOnlyWhenTheDriverDoes) {
  Discover();
  // The buffer is a 16-byte header followed by room for 540 bytes of answer. Header bytes 8 and 9
  // carry that length low byte first: 540 is 0x21C, so 0x1C and then 0x02.
  std::uint8_t command[16 + 540] = {};
  command[0] = 32; /* controller attributes */
  command[1] = 1;
  command[8] = 540 & 0xFF;
  command[9] = 540 >> 8;
  std::uint8_t before[sizeof command];
  std::memcpy(before, command, sizeof command);

  Sim().InjectFault(Fault::OnCommands(0, Fault::Kind::kDriverStatus, 5));
  EXPECT_EQ(VORI_cvnnet_callback(1, 32, sizeof command, command), 1);
  EXPECT_EQ(Requests(Route::kNicCallback, CVNNET_CB_PASSTHROUGH).back().result, 0) << "the invoke itself succeeded";
  EXPECT_EQ(std::memcmp(command, before, sizeof command), 0) << "nothing copied back";
  // The failed call left the buffer as it was, so the same command can go out again over the iSCSI
  // channel. There the answer is copied back and its fields start after the 16 header bytes.
  EXPECT_EQ(VORI_cvniscsi_callback(1, 32, sizeof command, command), 0);
  EXPECT_EQ(command[16 + 447], 0) << "iSCSI function 1 sits on port 0";
  EXPECT_EQ(command[16 + 510], 2) << "its PCI function";

  Sim().ClearJournal();
  // 65537 is one byte more than the 65536 the pass-through parameter holds on both channels. The
  // size is refused before the driver is called, as the empty journal shows.
  std::vector<std::uint8_t> big(65537);
  EXPECT_EQ(VORI_cvnnet_callback(1, 32, 65537, big.data()), 1);
  EXPECT_EQ(VORI_cvniscsi_callback(1, 32, 65537, big.data()), 1);
  EXPECT_TRUE(Sim().Journal().empty());
}

// Functions are numbered from 1 to 128, so 0 and 129 are the nearest values outside and -1 covers
// the negative side. Each entry point has to refuse them before it touches a table slot or sends a
// request.
TEST_F(DiscoveryTest, FunctionIndexOutsideTheTablesSendsNothing) {
  Discover();
  // Discovery itself sends requests, so the journal is cleared after it; otherwise the final check
  // could not hold.
  Sim().ClearJournal();
  std::uint8_t command[16] = {};
  cvnnet_mgmtDrvInfo info{};
  std::uint8_t cfg[256];
  char name[VORI_VMHBA_NAME_SIZE];
  vg_drvinfo drv{};
  std::uint8_t vfs = 0;
  std::uint32_t word = 0;
  enumerate_chip chips{};
  for (std::int32_t index : {-1, 0, 129}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(VORI_cvnnet_callback(index, 32, sizeof command, command), 1);
    EXPECT_EQ(VORI_cvniscsi_callback(index, 32, sizeof command, command), 1);
    EXPECT_EQ(VORI_cvnnet_vf_callback(index, &info), 1);
    EXPECT_EQ(VORI_read_pci_cfg_callback(index, 0, 16, cfg), 1);
    EXPECT_EQ(ioctl_get_vmhba_name(index, name), 1);
    EXPECT_EQ(ioctl_get_virt_f_info(index, &drv, &vfs), 1);
    EXPECT_EQ(ioctl_get_mtu(index, &drv), 1);
    EXPECT_EQ(ioctl_tessaly_read_pci_conf(index, 0, 0, &word), 1);
    EXPECT_EQ(ioctl_get_chipinfo(index, &chips), 1);
  }
  EXPECT_TRUE(Sim().Journal().empty());
}

TEST_F(DiscoveryTest, DriverInfoAndConfigurationThroughTheCallbacks) {
  sim::cna::Adapter a = sim::cna::DefaultAdapters()[0];
  a.functions[0].vf_count = 2;
  a.functions[0].mtu = 9000;
  Sim().SetAdapters({a});
  Discover();
  cvnnet_mgmtDrvInfo info{};
  ASSERT_EQ(VORI_cvnnet_vf_callback(1, &info), 0);
  EXPECT_EQ(info.number_vfs, 2);
  const std::uint16_t mtu = info.mtu; /* packed: read by value */
  EXPECT_EQ(mtu, 9000);
  EXPECT_EQ(info.vfInfo[1].mac[5], 0x81);

  char text[600];
  // The dump starts at offset 0x40 and runs for 17 bytes. Each is two digits and a blank, with a
  // line break after 16, which leaves 50 alone on the second line.
  ASSERT_EQ(VORI_get_tessaly_pci_data(1, 0x40, 17, text), 0);
  EXPECT_STREQ(text, "40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f \n50 ");
  std::uint8_t bytes[8] = {};
  ASSERT_EQ(VORI_read_pci_cfg_callback(1, 0, 4, bytes), 0);
  // The vendor id is stored low byte first in the first two configuration bytes.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, a.vendor_id);
  EXPECT_EQ(bytes[4], 0) << "no more than was asked";
}

TEST_F(DiscoveryTest, PhysicalFunctionByTheHostTools) {
  /* A generation-4 adapter: its NIC functions are 0xE220, a VF 0xE228. */
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 4, 1);
  sim::cna::Function vf = sim::cna::MakeFunction(a, Kind::kNic, 0, 5);
  vf.vf = true;
  vf.device_id = sim::cna::DeviceIdOf(4, Kind::kNic, true);
  // The device id goes into the configuration bytes as well, low byte first, because the check
  // reads it from the lspci dump and not from the simulator's own fields.
  vf.config[2] = static_cast<std::uint8_t>(vf.device_id);
  vf.config[3] = static_cast<std::uint8_t>(vf.device_id >> 8);
  vf.ifname = "vmnic7";
  a.functions.push_back(vf);
  Sim().SetAdapters({a});
  // 0 means a usable physical function. ethtool supplies the PCI address of the interface, and
  // lspci then dumps the configuration of that address, so the two runs have to appear in this
  // order.
  EXPECT_EQ(VORI_check_valid_interface("vmnic0"), 0);
  EXPECT_EQ(VORI_check_valid_interface("vmnic7"), 1) << "a virtual function";
  EXPECT_EQ(VORI_check_valid_interface("vmnic9"), 1) << "no such interface";
  EXPECT_NE(HostToolRuns().find("ethtool -i vmnic0\nlspci -s 0000:06:00.0 -x\n"), std::string::npos)
      << HostToolRuns();

  // The log so far is kept so that any tool run for the names below would show up as a difference.
  // They cover a path, a blank, a leading dash that a tool would take for an option, an empty name
  // and a shell separator.
  const std::string runs = HostToolRuns();
  for (const char* bad : {"vmnic0/../x", "vm nic", "-h", "", "vmnic0;reboot"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(VORI_check_valid_interface(bad), 1);
  }
  EXPECT_EQ(VORI_check_valid_interface(nullptr), 1);
  EXPECT_EQ(HostToolRuns(), runs) << "no tool started for a name that is not plain";
}

TEST(Channels, SimulatedCallbackRowsAreTheDrivers) {
  /* id, size of parameter 2, direction (1 out, 2 in-out). */
  const struct {
    std::uint64_t id;
    std::uint32_t size, dir;
  } nic[] = {{16, 12288, 1}, {17, 1540, 1},  {18, 65536, 2}, {19, 785, 1},   {20, 4, 1},
             {21, 167, 1},   {22, 192, 1},   {23, 24, 1},    {24, 16, 1},    {25, 6, 1},
             {26, 4, 1},     {27, 50404, 1}, {28, 9604, 1},  {29, 4, 1},     {30, 64008, 2},
             {31, 4, 2},     {32, 38404, 1}, {33, 264, 2},   {34, 32768, 1}},
    iscsi[] = {{16, 65536, 2}, {17, 6148, 2}};
  // Compares two tables with the same rows: the shapes the simulator accepts and the descriptors
  // the library registers. A change to only one of them therefore fails here. The first parameter
  // is the same throughout: 28 bytes, in and out.
  const auto check = [](auto& rows, std::span<const sim::vmkmgmt::CallbackShape> shapes,
                        std::span<const vmk_MgmtCallbackDesc> library) {
    // The sizes are asserted first because the loop indexes all three tables with one counter. A
    // failed assertion leaves only this lambda, so the other channel is still checked.
    ASSERT_EQ(shapes.size(), std::size(rows));
    ASSERT_EQ(library.size(), std::size(rows));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      SCOPED_TRACE(rows[i].id);
      EXPECT_EQ(shapes[i].id, rows[i].id);
      EXPECT_EQ(shapes[i].param_count, 2);
      EXPECT_EQ(shapes[i].sizes[0], 28u);
      EXPECT_EQ(shapes[i].dirs[0], VMK_MGMT_PARAM_INOUT);
      EXPECT_EQ(shapes[i].sizes[1], rows[i].size);
      EXPECT_EQ(shapes[i].dirs[1], rows[i].dir);
      const std::uint64_t id = library[i].callbackId; /* packed: read by value */
      EXPECT_EQ(id, rows[i].id);
      EXPECT_EQ(library[i].paramSizes[1], rows[i].size);
      EXPECT_EQ(library[i].paramDirs[1], rows[i].dir);
      EXPECT_EQ(library[i].location, 1u);
      EXPECT_EQ(library[i].synchronous, 1);
    }
  };
  check(nic, sim::cna::NicCallbackShapes(), cvnnet_mgmtCallbacks);
  check(iscsi, sim::cna::IscsiCallbackShapes(), cvniscsi_mgmtCallbacks);
}

// Three answers are told apart: a known name that no loaded driver holds is not registered, an
// unknown name has no channel, and a held name opens.
TEST(Channels, NameNoDriverHoldsAnswersWhatItsCallerExpects) {
  Sim().Reset();
  sim::cna::Drivers d;
  // The NIC driver takes the default name, which leaves the first name without a holder, and the
  // iSCSI driver is not loaded at all.
  d.nic_interface = VORI_NIC_DEFAULT_MGMT_NAME;
  d.iscsi_loaded = false;
  Sim().SetDrivers(d);
  vmk_MgmtHandle handle = nullptr;
  EXPECT_EQ(vmk_MgmtUserInit(&mgmtSig, 0, &handle), VMK_MGMT_ERR_NOT_REGISTERED);
  EXPECT_EQ(vmk_MgmtUserInit(&cvniscsiMgmtSig, 0, &handle), VMK_MGMT_ERR_NOT_REGISTERED);
  // Copied from the signature that does connect, with only the name changed, so the name alone
  // decides the answer.
  vmk_MgmtSignature other = defaultMgmtSig;
  std::strcpy(other.name, "someOtherDriver");
  EXPECT_EQ(vmk_MgmtUserInit(&other, 0, &handle), VMK_MGMT_ERR_NO_CHANNEL);
  ASSERT_EQ(vmk_MgmtUserInit(&defaultMgmtSig, 0, &handle), VMK_MGMT_OK);
  EXPECT_EQ(vmk_MgmtUserDestroy(handle), VMK_MGMT_OK);
  // These tests have no fixture to clean up after them, so the altered drivers are put back by
  // hand.
  Sim().Reset();
}

TEST(DeviceSeam, HostCallsServeWithoutARegistration) {
  vori_set_device_ops(nullptr);
  // Cleared first so that ENOENT must come from this open and not from an earlier call.
  errno = 0;
  EXPECT_EQ(vori_devices().open(VORI_NIC_DEVICE, O_RDWR | O_CLOEXEC), -1) << "no such device on this host";
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace backend_test
