/* The back end's host services: files and their locks, directory modes,
 * host identity and time, the stopwatch, compression and the getters. */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "fake_clock.h"
#include "file_text.h"
#include "other_user.h"
#include "sandbox.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/mailbox_status.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

/* An adapter group of the given instance, as the tree holds one. */
struct FakeAdapter {
  explicit FakeAdapter(int instance) {
    ring.instance = instance;
    grp.multi_instance = &ring;
    n.node_type = VORI_NODE_GROUP;
    n.node_name = name;
    n.u.grp = &grp;
  }
  char name[9] = "Vortigen";
  multi_instance ring{};
  group grp{};
  node n{};
};

/* Through the sandbox's helper: a host file the sandbox shows (/etc/...)
 * is replaced by rename where it cannot be written in place, as for a
 * non-root user, to whom its owner is unmapped. */
void WriteFile(const char* path, const std::string& text) { sim::sandbox::WriteFile(path, text); }

mode_t ModeOf(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(HostServicesTest, StopwatchCountsFromTheSeamPerAdapterSlot) {
  testing_support::ScopedFakeClock clock;
  FakeAdapter three(3), two(2);
  VORI_config_dir_permssions();  /* zeroes every slot */
  ASSERT_EQ(VORI_start_clock(&three.n), 0);
  clock->Advance(std::chrono::milliseconds(1500));
  std::uint64_t ms = 7;
  ASSERT_EQ(VORI_stop_clock(&three.n, &ms), 0);
  EXPECT_EQ(ms, 1500u);
  ASSERT_EQ(VORI_stop_clock(&two.n, &ms), 0);
  EXPECT_EQ(ms, 0u) << "a slot never started measures nothing, not the whole clock";
  EXPECT_EQ(VORI_start_clock(nullptr), 1);
  EXPECT_EQ(VORI_stop_clock(nullptr, &ms), 1);
  FakeAdapter out_of_range(16);
  EXPECT_EQ(VORI_start_clock(&out_of_range.n), 1);
}

TEST(HostServicesTest, CompressionBoundsAndShortDestinations) {
  const struct {
    int len, bound;
  } bounds[] = {{0, 6}, {16384, 16395}, {16385, 16401}, {-1, -1}};
  for (const auto& b : bounds) EXPECT_EQ(GetMaxCompressedLen(b.len), b.bound) << b.len;

  std::vector<std::uint8_t> data(40000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(GetMaxCompressedLen(static_cast<int>(data.size()))));
  const int n = CompressData(data.data(), static_cast<int>(data.size()), packed.data(), static_cast<int>(packed.size()));
  ASSERT_GT(n, 0);
  EXPECT_EQ(packed[0], 0x78) << "a zlib stream, header included";
  EXPECT_EQ(CompressData(data.data(), static_cast<int>(data.size()), packed.data(), n - 1), -1);

  std::vector<std::uint8_t> back(data.size());
  ASSERT_EQ(UncompressData(packed.data(), n, back.data(), static_cast<int>(back.size())), static_cast<int>(data.size()));
  EXPECT_EQ(back, data);
  EXPECT_EQ(UncompressData(packed.data(), n, back.data(), static_cast<int>(back.size()) - 1), -1);
  EXPECT_EQ(UncompressData(packed.data(), n / 2, back.data(), static_cast<int>(back.size())), -1);
  EXPECT_EQ(CompressData(nullptr, 1, packed.data(), 10), -1);
}

TEST(HostServicesTest, SystemTimeGivesTheOffsetEastOfUtcInMinutes) {
  testing_support::ScopedFakeClock clock(1767225600); /* 2026-01-01 00:00:00 UTC */
  const char* saved = std::getenv("TZ");
  const std::string old = saved != nullptr ? saved : "";
  const struct {
    const char* tz;
    int bias;
    std::uint16_t year, month, day, hour, minute;
  } cases[] = {{"IST-5:30", 330, 2026, 1, 1, 5, 30}, {"PST8", -480, 2025, 12, 31, 16, 0}, {"UTC0", 0, 2026, 1, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    std::uint16_t month = 0, year = 0, hour = 0, day = 0, second = 9, minute = 0, milli = 77;
    std::int16_t bias = 1;
    ASSERT_EQ(VORI_get_system_time(&month, &year, &hour, &day, &second, &minute, &milli, &bias), 0);
    EXPECT_EQ(bias, c.bias);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(milli, 77) << "not written";
  }
  if (saved != nullptr) ::setenv("TZ", old.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST(HostServicesTest, PciExpressWordDecodesSpeedAndWidth) {
  const std::uint32_t word = (2u << 16) | (8u << 20) | 0x8000'0000u;
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"PCIExpressLinkSpeed", "5.0GT/s"}, {"pciexpresslinkspeed", "5.0GT/s"}, {"PCIExpressBusWidth", "x8"}};
  for (const auto& c : cases) {
    char value[VORI_VALUE_SIZE] = {};
    vori_decode_pci_express_word(word, c.name, value);
    EXPECT_STREQ(value, c.text) << c.name;
  }
  char value[VORI_VALUE_SIZE] = {};
  vori_decode_pci_express_word(3u << 16, "PCIExpressLinkSpeed", value);
  EXPECT_STREQ(value, "7.5GT/s");
}

TEST(HostServicesTest, ChildsLockWaitsForTheHolder) {
  const char* path = "/tmp/lock-test.txt";
  WriteFile(path, "x");
  std::FILE* held = VORI_file_open(path, "r+");
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(vori_lock_file(held), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::FILE* mine = VORI_file_open(path, "r+");
    const int rc = mine != nullptr ? vori_lock_file(mine) : 1;
    const char c = rc == 0 ? 'L' : 'F';
    (void)!::write(ready[1], &c, 1);
    ::_exit(rc == 0 && vori_unlock_file(mine) == 0 ? 0 : 1);
  }
  ::close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 300), 0) << "the child got the lock while it was held";
  ASSERT_EQ(vori_unlock_file(held), 0);
  char c = 0;
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'L');
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  VORI_file_close(held);
  EXPECT_EQ(vori_lock_file(nullptr), 1);
  VORI_delete_file(path);
  EXPECT_NE(::access(path, F_OK), 0);
}

TEST(HostServicesTest, FileHelpersRefuseMissingArguments) {
  EXPECT_EQ(VORI_file_open(nullptr, "r"), nullptr);
  EXPECT_EQ(VORI_file_open("/tmp/anything", nullptr), nullptr);
  EXPECT_NE(::access("/tmp/anything", F_OK), 0);
  VORI_delete_file("/tmp/never-made");
  VORI_delete_file(nullptr);
}

/* Streams open only where nobody but root can have put the file: no link
 * followed, root's own file with one name, in root's own directory (or a
 * sticky one), a new file owner-only, and nothing truncated before the
 * checks passed. */
TEST(HostServicesTest, FilesOpenOnlyWhereOnlyRootCanHavePutThem) {
  ::mkdir("/tmp/own", 0755);
  ::mkdir("/tmp/open", 0777);
  ::chmod("/tmp/open", 0777);
  ::mkdir("/tmp/sticky", 01777);
  ::chmod("/tmp/sticky", 01777);
  WriteFile("/tmp/own/victim", "v");
  WriteFile("/tmp/own/plain", "p");
  WriteFile("/tmp/open/plain", "p");
  WriteFile("/tmp/sticky/plain", "p");
  ::unlink("/tmp/own/link");
  ::unlink("/tmp/own/second-name");
  ::unlink("/tmp/own/new");
  ASSERT_EQ(::symlink("/tmp/own/victim", "/tmp/own/link"), 0);
  ASSERT_EQ(::link("/tmp/own/victim", "/tmp/own/second-name"), 0);
  const struct {
    const char* path;
    const char* mode;
    bool opens;
  } cases[] = {
      {"/tmp/own/plain", "r", true},         {"/tmp/own/plain", "r+", true},
      {"/tmp/own/plain", "a", true},         {"/tmp/sticky/plain", "r", true},
      {"/tmp/own/link", "r", false},         {"/tmp/own/link", "w", false},
      {"/tmp/own/second-name", "r", false},  {"/tmp/own/second-name", "w", false},
      {"/tmp/open/plain", "r", false},       {"/tmp/own/plain", "q", false},
      {"/tmp/own/missing", "r", false},      {"/tmp/own/", "r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.mode);
    std::FILE* f = VORI_file_open(c.path, c.mode);
    EXPECT_EQ(f != nullptr, c.opens);
    VORI_file_close(f);
  }
  EXPECT_EQ(api_test::Contents("/tmp/own/victim"), "v") << "neither followed nor truncated";
  std::FILE* made = VORI_file_open("/tmp/own/new", "w");
  ASSERT_NE(made, nullptr);
  EXPECT_GE(std::fputs("saved\n", made), 0);
  VORI_file_close(made);
  EXPECT_EQ(ModeOf("/tmp/own/new"), 0600u);
  EXPECT_EQ(api_test::Contents("/tmp/own/new"), "saved\n");
  made = VORI_file_open("/tmp/own/new", "w");
  ASSERT_NE(made, nullptr);
  VORI_file_close(made);
  EXPECT_EQ(api_test::Contents("/tmp/own/new"), "") << "truncated once it passed";
  for (const char* f : {"/tmp/own/victim", "/tmp/own/plain", "/tmp/own/link", "/tmp/own/second-name", "/tmp/own/new",
                        "/tmp/open/plain", "/tmp/sticky/plain"})
    ::unlink(f);
  for (const char* d : {"/tmp/own", "/tmp/open", "/tmp/sticky"}) ::rmdir(d);
}

class DirectoryModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unlink("/etc/banner");
    ::mkdir("/scratch", 0755);
    ::chmod("/scratch", 0755);
    ::mkdir("/scratch/Corvane", 0755);
    ::chmod("/scratch/Corvane", 0755);
    for (const char* f : {"/scratch/Corvane/savetgt.txt", "/scratch/Corvane/savestp.txt"}) ::unlink(f);
  }
};

TEST_F(DirectoryModesTest, ModesAreSetWithoutFollowingAPlantedLink) {
  WriteFile("/etc/issue.net", "Some Linux\n");
  WriteFile("/tmp/victim", "v");
  ::chmod("/tmp/victim", 0644);
  ASSERT_EQ(::symlink("/tmp/victim", "/scratch/Corvane/savetgt.txt"), 0);
  WriteFile("/scratch/Corvane/savestp.txt", "stp");
  ::chmod("/scratch/Corvane/savestp.txt", 0644);

  EXPECT_EQ(VORI_config_dir_permssions(), VORI_HOST_ESX);
  EXPECT_EQ(ModeOf("/scratch"), 0644u);
  EXPECT_EQ(ModeOf("/scratch/Corvane"), 0644u);
  EXPECT_EQ(ModeOf("/scratch/Corvane/savestp.txt"), 0600u);
  EXPECT_EQ(ModeOf("/tmp/victim"), 0644u) << "the link's target kept its mode";
  ::unlink("/scratch/Corvane/savetgt.txt");
  ::chmod("/scratch", 0755);
  ::chmod("/scratch/Corvane", 0755);

  /* A link in the directory's place is refused too. */
  ::mkdir("/tmp/victim-dir", 0755);
  ::rename("/scratch/Corvane", "/scratch/Corvane.real");
  ASSERT_EQ(::symlink("/tmp/victim-dir", "/scratch/Corvane"), 0);
  VORI_config_dir_permssions();
  EXPECT_EQ(ModeOf("/tmp/victim-dir"), 0755u);
  ::unlink("/scratch/Corvane");
  ::rename("/scratch/Corvane.real", "/scratch/Corvane");
}

/* A saved file with a second name, or of another owner, is not root's
 * own: its mode stays. */
TEST_F(DirectoryModesTest, SavedFilesRootDidNotMakeKeepTheirModes) {
  WriteFile("/etc/issue.net", "Some Linux\n");
  WriteFile("/scratch/victim", "v");
  ::chmod("/scratch/victim", 0644);
  ASSERT_EQ(::link("/scratch/victim", "/scratch/Corvane/savetgt.txt"), 0);
  VORI_config_dir_permssions();
  EXPECT_EQ(ModeOf("/scratch/victim"), 0644u);
  ::unlink("/scratch/Corvane/savetgt.txt");
  ::unlink("/scratch/victim");
  ::chmod("/scratch", 0755);
  ::chmod("/scratch/Corvane", 0755);

  WriteFile("/scratch/Corvane/savestp.txt", "stp");
  ::chmod("/scratch/Corvane/savestp.txt", 0644);
  GIVE_TO_OTHER_USER_OR_SKIP("/scratch/Corvane/savestp.txt");
  VORI_config_dir_permssions();
  EXPECT_EQ(ModeOf("/scratch/Corvane/savestp.txt"), 0644u);
  ::unlink("/scratch/Corvane/savestp.txt");
  ::chmod("/scratch", 0755);
  ::chmod("/scratch/Corvane", 0755);
  ::unlink("/etc/issue.net");
}

TEST_F(DirectoryModesTest, EsxiLeavesScratchAlone) {
  WriteFile("/etc/issue.net", "VMware ESXi 6.0.0\n");
  EXPECT_EQ(VORI_config_dir_permssions(), VORI_HOST_ESXI);
  EXPECT_EQ(ModeOf("/scratch"), 0755u);
  EXPECT_EQ(ModeOf("/scratch/Corvane"), 0644u);
  ::chmod("/scratch/Corvane", 0755);
  ::unlink("/etc/issue.net");
}

TEST_F(DirectoryModesTest, OsInfoReadsTheBannerVersion) {
  std::int32_t major = -1, minor = -1;
  char name[VORI_VALUE_SIZE] = {};
  EXPECT_EQ(VORI_get_os_info(&major, &minor, name), 1) << "neither file";
  WriteFile("/etc/banner", "Welcome\nVMware ESXi 5.5.0 build-1331820\n");
  ASSERT_EQ(VORI_get_os_info(&major, &minor, name), 0);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 5);
  EXPECT_STREQ(name, "VMWare ESX Server");
  EXPECT_EQ(VORI_get_esx_version(), VORI_HOST_ESXI) << "a banner names ESXi";
  WriteFile("/etc/banner", "no version here\n");
  major = minor = 42;
  ASSERT_EQ(VORI_get_os_info(&major, &minor, name), 0);
  EXPECT_EQ(major, 42);
  EXPECT_EQ(minor, 42);
  ::unlink("/etc/banner");
}

using HostGettersTest = BackendTest;

TEST_F(HostGettersTest, VirtualFunctionCountByCallbackAndByDevice) {
  std::vector<sim::cna::Adapter> adapters = {sim::cna::MakeAdapter(0, 3, 1)};
  for (auto& f : adapters[0].functions)
    if (f.kind == sim::cna::Kind::kNic) f.vf_count = 3;
  Sim().SetAdapters(adapters);
  for (const bool callbacks : {true, false}) {
    SCOPED_TRACE(callbacks ? "callback" : "device");
    ClearGlob();
    Drivers([&](sim::cna::Drivers& d) { d.nic_callbacks = callbacks; });
    Discover();
    ASSERT_GE(vori_glob.nic.valid_hba, 1);
    std::uint8_t count = 0;
    ASSERT_EQ(VORI_Get_VF_Info(1, &count, 0, nullptr), 0);
    EXPECT_EQ(count, 3);
    os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  }
  std::uint8_t count = 0;
  EXPECT_EQ(VORI_Get_VF_Info(0, &count, 0, nullptr), 1);
}

TEST_F(HostGettersTest, GenerationFourLinkWordComesFromTheNicDriver) {
  std::vector<sim::cna::Adapter> adapters = {sim::cna::MakeAdapter(0, 4, 1)};
  for (auto& f : adapters[0].functions) {
    const std::uint32_t word = (2u << 16) | (8u << 20);
    for (int i = 0; i < 4; ++i) f.config[0xA4 + i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  Sim().SetAdapters(adapters);
  Drivers([](sim::cna::Drivers& d) { d.nic_callbacks = false; });
  Discover();
  ASSERT_GE(vori_glob.nic.valid_hba, 1);
  char value[VORI_VALUE_SIZE] = {};
  ASSERT_EQ(VORI_get_pci_express_data(1, 0, 0, 4, nullptr, "PCIExpressLinkSpeed", value), 0);
  EXPECT_STREQ(value, "5.0GT/s");
  ASSERT_EQ(VORI_get_pci_express_data(1, 0, 0, 4, nullptr, "PCIExpressBusWidth", value), 0);
  EXPECT_STREQ(value, "x8");
  vori_reset_last_status();
  EXPECT_EQ(VORI_get_pci_express_data(9, 0, 0, 4, nullptr, "PCIExpressBusWidth", value), 1);
  VORI_status_t code = 0;
  char text[VORI_LAST_STATUS_SIZE] = {};
  vori_get_last_status(&code, text);
  EXPECT_EQ(code, VORI_STATUS_CANNOT_READ_PCI_DATA);
}

TEST_F(HostGettersTest, OtherGenerationsReadTheLinkWordByTheFirmware) {
  std::vector<sim::cna::Adapter> adapters = {sim::cna::MakeAdapter(0, 3, 1)};
  const std::uint32_t word = (1u << 16) | (4u << 20);
  for (auto& f : adapters[0].functions)
    for (int i = 0; i < 4; ++i) f.config[0xD0 + i] = static_cast<std::uint8_t>(word >> (8 * i));
  Sim().SetAdapters(adapters);
  Discover();
  node nic{};
  char nic_name[] = "NICPhysicalHBA";
  nic.node_name = nic_name;
  char value[VORI_VALUE_SIZE] = {};
  ASSERT_EQ(VORI_get_pci_express_data(1, 0, 0, 3, &nic, "PCIExpressLinkSpeed", value), 0);
  EXPECT_STREQ(value, "2.5GT/s");
  ASSERT_EQ(VORI_get_pci_express_data(1, 0, 0, 3, &nic, "PCIExpressBusWidth", value), 0);
  EXPECT_STREQ(value, "x4");

  /* A reply naming a word past its 256 bytes is refused, not read past. */
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_READ_PCI_CONFIG, 0, [](sim::cna::Command& cmd) {
    sim::fc::PutU32LE(cmd.Payload(), 0, 256);
    cmd.SetActualLength(264);
  });
  vori_reset_last_status();
  EXPECT_EQ(VORI_get_pci_express_data(1, 0, 0, 3, &nic, "PCIExpressBusWidth", value), 1);
  VORI_status_t code = 0;
  vori_get_last_status(&code, nullptr);
  EXPECT_EQ(code, VORI_STATUS_CANNOT_READ_PCI_DATA);
}

TEST_F(HostGettersTest, PciAddressTextsFromTheRecordOrTheNicTable) {
  vori_glob.nic.pci_info[0] = pci_data{.bus_number = 6, .device_number = 0, .pf_num = 1, .rsvd = 0,
                                       .domain_number = 0x12, .pci_device_id = 0};
  MGMT_CONTROLLER_ATTRIBUTES rec{};
  rec.pci_bus_number = 0x1b;
  rec.pci_device_number = 2;
  rec.pci_function_number = 3;
  std::memset(rec.hba_attribs.controller_serial_number, 'S', sizeof rec.hba_attribs.controller_serial_number);
  char domain[36], bus[256], device[256], function[256], serial[33];
  ASSERT_EQ(VORI_get_pci_bdf(1, domain, bus, device, function, serial, VORI_DRIVER_ISCSI, &rec, 0), 0);
  EXPECT_STREQ(domain, "0x0012");
  EXPECT_STREQ(bus, "0x1b");
  EXPECT_STREQ(device, "0x2");
  EXPECT_STREQ(function, "0x3");
  EXPECT_EQ(std::string(serial), std::string(32, 'S')) << "a full field gives its 32 characters";
  ASSERT_EQ(VORI_get_pci_bdf(1, domain, bus, device, function, serial, VORI_DRIVER_NIC, &rec, 1), 0);
  EXPECT_STREQ(bus, "0x6");
  EXPECT_STREQ(function, "0x1");
  EXPECT_STREQ(serial, "0");
  EXPECT_EQ(VORI_get_pci_bdf(1, domain, bus, device, function, serial, VORI_DRIVER_ISCSI, &rec, 1), 1);
  EXPECT_EQ(VORI_get_pci_bdf(1, domain, bus, device, function, serial, VORI_DRIVER_NIC, nullptr, 0), 1);
}

}  // namespace
}  // namespace backend_test
