/* The exported host-side probes against the host-tool stand-ins: flash
 * names, the kernel's distribution code, the NIC driver in use, the iSCSI
 * functions' and a NIC function's PCI addresses, and the log directory's
 * modes. */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "backend_fixture.h"
#include "host_settings.h"
#include "sandbox.h"
#include "backend/linux/backend_linux.h"
#include "backend/linux/firmware_download.h"
#include "backend/linux/host_probes.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;

/* Sets an environment variable for the test's life, then puts it back. */
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::set<std::string> TmpEntries() {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator("/tmp")) out.insert(e.path().string());
  return out;
}

TEST(FlashName, IsTheLastPartOfAPathThatNamesAFile) {
  struct Case {
    const char* path;
    int rc;
    const char* name;
  };
  const Case cases[] = {{"/tmp/fw/image.ufi", 0, "image.ufi"}, {"fw/a.bin", 0, "a.bin"}, {"image.ufi", 1, ""},
                        {"/lib/firmware/..", 1, ""},           {"/fw/.", 1, ""},          {"/fw/", 1, ""},
                        {"", 1, ""}};
  for (const Case& c : cases) {
    char name[256] = {};
    EXPECT_EQ(get_flash_name(c.path, name), c.rc) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
  char name[256] = {};
  EXPECT_EQ(get_flash_name(nullptr, name), 1);
}

TEST(Distributions, TheTableHoldsItsThirtyRowsInOrder) {
  const auto table = vori_os_distribution_table();
  ASSERT_EQ(table.size(), 30u);
  EXPECT_STREQ(table[0].kernel_name, "2.6.16.60-0.54.5");
  EXPECT_EQ(table[25].kernel_dist, 18);
  EXPECT_STREQ(table[29].kernel_name, "3.12.28");
  EXPECT_EQ(table[29].kernel_dist, 20);
}

class HostProbesTest : public CommandTest {
 protected:
  void TearDown() override {
    VORI_NIC_INBOX_DRIVER_LOADED = 0;
    VORI_NIC_LEGACY_DRIVER_LOADED = 0;
    CommandTest::TearDown();
  }
};

TEST_F(HostProbesTest, TheKernelReleaseGivesTheCodeOfTheFirstMatchingRow) {
  const std::pair<const char*, int> cases[] = {{"2.6.32-131.0.15.el6.x86_64", 3},
                                               {"3.10.0-123.el7", 17},
                                               {"3.10.0+0.x", 18},
                                               {"6.1.0-generic", -1}};
  const auto before = TmpEntries();
  for (const auto& [release, code] : cases) {
    ScopedEnv env(sim::host::kKernelReleaseVar, release);
    EXPECT_EQ(find_os_distribution(), code) << release;
  }
  EXPECT_EQ(TmpEntries(), before);
}

TEST_F(HostProbesTest, TheNicDriverTypeComesFromTheModules) {
  struct Case {
    const char* modules;
    const char* support; /* nullptr: modinfo finds no module */
    char inbox, legacy;
  };
  const Case cases[] = {{"brnic cvniscsi", "external", 0, 0},
                        {"cvnnet", "external", 0, 1},
                        {"cvnnet", "yes", 1, 0},
                        {"cvnnet", nullptr, 1, 0}};
  for (const Case& c : cases) {
    VORI_NIC_INBOX_DRIVER_LOADED = 0;
    VORI_NIC_LEGACY_DRIVER_LOADED = 0;
    ScopedEnv modules(sim::host::kLoadedModulesVar, c.modules);
    ScopedEnv support(sim::host::kNicSupportVar, c.support);
    VORI_get_nic_driver_type();
    EXPECT_EQ(VORI_NIC_INBOX_DRIVER_LOADED, c.inbox) << c.modules << " " << (c.support ? c.support : "-");
    EXPECT_EQ(VORI_NIC_LEGACY_DRIVER_LOADED, c.legacy) << c.modules << " " << (c.support ? c.support : "-");
  }
}

TEST_F(HostProbesTest, TheIscsiDevicesAreTheIscsiFunctionsAddresses) {
  std::set<std::string> expected;
  for (const auto& a : Sim().Adapters())
    for (const auto& f : a.functions)
      if (f.kind == sim::cna::Kind::kIscsi) expected.insert(f.PciName());
  ASSERT_FALSE(expected.empty());
  const auto before = TmpEntries();
  const int n = VORI_get_all_iscsi_devices();
  std::set<std::string> found;
  for (int i = 0; i < n; ++i) found.insert(vori_glob.iscsi.pci_dev_name[i]);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(static_cast<std::size_t>(n), expected.size());
  EXPECT_EQ(TmpEntries(), before);
}

TEST_F(HostProbesTest, TheNicAddressComesFromTheBusInfo) {
  int index = 0;
  for (int i = 0; i < VORI_MAX_FUNCTIONS && index == 0; ++i)
    if (vori_glob.nic.ifnames[i][0] != '\0') index = i + 1;
  ASSERT_NE(index, 0);
  char bus[256] = {}, function[256] = {};
  std::uint32_t domain = 0xFFFF;
  EXPECT_EQ(VORI_backend_client_nic_bdf(index, bus, function, &domain), 0);
  EXPECT_EQ(domain, 0u);
  EXPECT_STREQ(bus, "0x6");
  EXPECT_STRNE(function, "");
}

TEST_F(HostProbesTest, TheLogFileModeIsSetOnlyOnARegularFileOfItsOwn) {
  const fs::path log = "/tmp/vori2d.log";
  const fs::path aside = "/tmp/vori2d.log.aside";
  const fs::path target = "/tmp/probe-target";
  std::error_code ec;
  const bool had_log = fs::exists(log);
  if (had_log) fs::rename(log, aside);
  std::ofstream(target) << "x";
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  fs::create_symlink(target, log);
  EXPECT_EQ(VORI_config_log_dir_permissions(), 0);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the link is not followed";
  fs::remove(log);
  std::ofstream(log) << "";
  ASSERT_EQ(::chmod(log.c_str(), 0600), 0);
  EXPECT_EQ(VORI_config_log_dir_permissions(), 0);
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat("/var/opt/corvane/vori/logs", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  fs::remove(log);
  fs::remove(target);
  if (had_log) fs::rename(aside, log);
  fs::remove_all("/var/opt/corvane", ec);
}

TEST(FlashErrors, TheFirstLineNamesTheRefusal) {
  const std::pair<const char*, VORI_status_t> cases[] = {
      {"Flashing failed: Required key not available\n", VORI_STATUS_DIGITAL_SIGNATURE_MISSING},
      {"Flashing failed: Key was rejected by service\n", VORI_STATUS_INVALID_DIGITAL_SIGNATURE},
      {"Flashing failed: Resource temporarily unavailable\n", VORI_STATUS_INT_REBOOT_REQ},
      {"Flashing failed: No such file\nRequired key not available\n", VORI_STATUS_FAILURE},
      {"", VORI_STATUS_SUCCESS}};
  for (const auto& [text, status] : cases) EXPECT_EQ(vori_flash_error_status(text), status) << text;
}

/* A firmware file in a folder of its own, the first NIC function's
 * interface, and the host tools' run log. */
class FirmwareDownloadTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Start();
    char dir[] = "/tmp/fw-download-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    file_ = dir_ + "/image.ufi";
    std::ofstream(file_) << "firmware image";
    for (int i = 0; i < VORI_MAX_FUNCTIONS && index_ == 0; ++i)
      if (vori_glob.nic.ifnames[i][0] != '\0') index_ = i + 1;
    ASSERT_NE(index_, 0);
    ifname_ = vori_glob.nic.ifnames[index_ - 1];
    fs::remove(RunLog(), ec_);
  }
  void TearDown() override {
    fs::remove_all(dir_, ec_);
    fs::remove("/lib/firmware/image.ufi", ec_);
    fs::remove_all("/sys/class", ec_);
    ModelTest::TearDown();
  }
  static std::string RunLog() { return sim::cna::StateDir() + "/host-tools.log"; }
  static std::string Text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  VORI_status_t Download(const std::string& file) {
    return VORI_firmware_download(vg_, index_, 3, file.c_str());
  }

  std::error_code ec_;
  std::string dir_, file_, ifname_;
  int index_ = 0;
};

TEST_F(FirmwareDownloadTest, TheSysfsRoadWritesTheBaseNameAndRestoresTheTimeOut) {
  ScopedEnv no_flash(sim::host::kNoEthtoolFlashVar, "1");
  ScopedEnv down(sim::host::kDownInterfacesVar, ifname_.c_str());
  const std::string flash_file = "/sys/class/net/" + ifname_ + "/flash_fw";
  sim::sandbox::WriteFile(flash_file, "");
  sim::sandbox::WriteFile("/sys/class/firmware/timeout", "60\n");
  const auto before = TmpEntries();
  EXPECT_EQ(Download(file_), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_REBOOT_REQUIRED);
  EXPECT_EQ(Text(flash_file), "image.ufi");
  EXPECT_EQ(Text("/sys/class/firmware/timeout"), "60");
  EXPECT_EQ(Text("/lib/firmware/image.ufi"), "firmware image");
  EXPECT_EQ(TmpEntries(), before);
  const std::string log = Text(RunLog());
  EXPECT_NE(log.find("ifconfig " + ifname_ + " up\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ifconfig " + ifname_ + " down\n"), std::string::npos) << log;
}

TEST_F(FirmwareDownloadTest, WithoutAFlashFileTheSysfsRoadFails) {
  ScopedEnv no_flash(sim::host::kNoEthtoolFlashVar, "1");
  EXPECT_EQ(Download(file_), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAILED_FLASH);
  EXPECT_FALSE(fs::exists("/lib/firmware/image.ufi"));
}

TEST_F(FirmwareDownloadTest, EthtoolFlashesTheCopyAndLeavesAPlantedLinkAlone) {
  const fs::path planted = "/tmp/tkd_vori_flash.txt";
  const std::string target = dir_ + "/target";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, planted);
  ScopedEnv selinux(sim::host::kSelinuxVar, "Enforcing");
  EXPECT_EQ(Download(file_), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Text("/lib/firmware/image.ufi"), "firmware image");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(Text(target), "keep");
  fs::remove(planted);
  const std::string log = Text(RunLog());
  const auto off = log.find("setenforce 0\n"), flash = log.find("ethtool -f " + ifname_ + " image.ufi\n"),
             on = log.find("setenforce 1\n");
  ASSERT_NE(flash, std::string::npos) << log;
  EXPECT_TRUE(off < flash && flash < on) << log;
}

TEST_F(FirmwareDownloadTest, ARefusedFlashGivesTheStatusOfItsErrorLine) {
  ScopedEnv error(sim::host::kEthtoolFlashErrorVar, "Flashing failed: Required key not available");
  EXPECT_EQ(Download(file_), VORI_STATUS_DIGITAL_SIGNATURE_MISSING);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DIGITAL_SIGNATURE_MISSING);
}

TEST_F(FirmwareDownloadTest, ANameThatIsADirectoryIsRefused) {
  for (const std::string& name : {dir_ + "/..", dir_ + "/.", dir_ + "/", std::string("image.ufi")}) {
    EXPECT_EQ(Download(name), VORI_STATUS_FAILURE) << name;
    EXPECT_EQ(Text(RunLog()).find("ethtool -f"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::is_directory("/lib/firmware"));
  EXPECT_EQ(VORI_firmware_download(nullptr, index_, 3, file_.c_str()), VORI_STATUS_FAILURE);
}

}  // namespace
}  // namespace backend_test
