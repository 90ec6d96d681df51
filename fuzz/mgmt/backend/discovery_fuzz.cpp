/* Discovery of the converged functions (mgmt/backend/drivers/): the
 * first byte chooses what the rest of the input is.
 *
 *   PCI name      a name for vori_parse_pci_name; and a name made from four
 *                 numbers of the input must parse back to them
 *   tool output   ethtool's driver information and lspci's header dump: the
 *                 values taken are single lines of the text, trimmed
 *   esx.conf      the file at its fixed path and the PCI addresses of up to
 *                 eight NIC functions whose interface names it gives; a name
 *                 stays within nine characters
 *   discovery     which drivers the host has, then both discoveries as
 *                 start-up runs them, with the NIC and iSCSI enumeration
 *                 replies, the NIC device's chip list and the iSCSI
 *                 devices' vmhba names answered from the input
 *                 (fuzz/support/cna_answers.h); no more than 128 functions,
 *                 every name terminated within its slot */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cna_answers.h"
#include "fuzz_support.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/host_tool.h"
#include "backend/drivers/vori_glob.h"

namespace {

using sim::cna::Route;

constexpr const char* kEsxConf = "/etc/vmware/esx.conf";
constexpr std::size_t kEsxIfnameChars = 9;
constexpr int kMaxNamedNics = 8;
constexpr std::size_t kMaxText = 4096;

const fuzz_support::CnaRequest kDiscoveryReplies[] = {
    {Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF_V1},
    {Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF},
    {Route::kIscsiCallback, CVNISCSI_CB_ENUMERATE_SBDF},
    {Route::kNicDevice, VG_IOCTL_ENUMERATE_CHIPS},
    {Route::kIscsiDevice, VG_IOCTL_GET_VMHBA_NAME},
};

template <std::size_t N>
void CheckTerminated(const char (&text)[N], const char* what, int i) {
  if (strnlen(text, N) == N) fuzz_support::Fail("%s %d is not terminated", what, i);
}

void PciName(FuzzedDataProvider& in) {
  pci_data made{};
  made.domain_number = in.ConsumeIntegral<std::uint16_t>();
  made.bus_number = in.ConsumeIntegral<std::uint8_t>();
  made.device_number = in.ConsumeIntegral<std::uint8_t>();
  made.pf_num = in.ConsumeIntegral<std::uint8_t>();
  char name[32];
  std::snprintf(name, sizeof name, in.ConsumeBool() ? "%04x:%02x:%02x.%x" : "%04X:%02X:%02X.%X",
                static_cast<unsigned>(made.domain_number), static_cast<unsigned>(made.bus_number),
                static_cast<unsigned>(made.device_number), static_cast<unsigned>(made.pf_num));
  pci_data parsed{};
  vori_parse_pci_name(name, &parsed);
  if (std::memcmp(&parsed, &made, sizeof made) != 0) fuzz_support::Fail("\"%s\" parsed otherwise", name);

  const std::string text = in.ConsumeRemainingBytesAsString();
  vori_parse_pci_name(text.c_str(), &parsed);
}

/* A value taken from tool output: one line of `text`, without blanks at
 * its ends when `trimmed`. */
void CheckLineOf(const std::string& text, const std::string& value, bool trimmed, const char* what) {
  if (value.empty()) return;
  if (value.find('\n') != std::string::npos || text.find(value) == std::string::npos)
    fuzz_support::Fail("%s \"%s\" is not one line of the output", what, value.c_str());
  if (trimmed && (value.front() == ' ' || value.back() == ' ' || value.back() == '\r'))
    fuzz_support::Fail("%s \"%s\" is not trimmed", what, value.c_str());
}

void ToolOutput(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRemainingBytesAsString();
  CheckLineOf(text, vori_ethtool_bus_info(text), true, "bus-info");
  const std::string header = vori_lspci_header_line(text);
  CheckLineOf(text, header, false, "header line");
  if (!header.empty() && header.rfind("00:", 0) != 0) fuzz_support::Fail("header line \"%s\"", header.c_str());
}

void EsxConf(FuzzedDataProvider& in) {
  fuzz_support::ClearFunctionTables();
  const int count = in.ConsumeIntegralInRange<int>(0, kMaxNamedNics);
  for (int i = 0; i < count; ++i) {
    pci_data& p = vori_glob.nic.pci_info[i];
    p.bus_number = in.ConsumeIntegral<std::uint8_t>();
    p.device_number = in.ConsumeIntegral<std::uint8_t>();
    p.pf_num = in.ConsumeIntegral<std::uint8_t>();
  }
  const std::string text = in.ConsumeRemainingBytesAsString();
  fuzz_support::WriteInput(kEsxConf, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  VORI_get_interface_names(count, 0);
  for (int i = 0; i < count; ++i)
    if (strnlen(vori_glob.nic.ifnames[i], kEsxIfnameChars + 1) > kEsxIfnameChars)
      fuzz_support::Fail("interface name \"%s\" from esx.conf", vori_glob.nic.ifnames[i]);
}

void SetDrivers(FuzzedDataProvider& in) {
  sim::cna::Drivers d = sim::cna::TheSimulator().GetDrivers();
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  d.nic_callbacks = (bits & 1) == 0;
  d.nic_device = (bits & 2) == 0;
  d.nic_v1_enumeration = (bits & 4) == 0;
  d.iscsi_callbacks = (bits & 8) == 0;
  d.iscsi_device = (bits & 16) == 0;
  sim::cna::TheSimulator().SetDrivers(d);
}

void CheckTables() {
  const auto& g = vori_glob;
  if (g.nic.valid_hba < 0 || g.nic.valid_hba > VORI_MAX_FUNCTIONS || g.iscsi.valid_hba < 0 ||
      g.iscsi.valid_hba > VORI_MAX_FUNCTIONS)
    fuzz_support::Fail("%d NIC and %d iSCSI functions", g.nic.valid_hba, g.iscsi.valid_hba);
  for (int i = 0; i < VORI_MAX_FUNCTIONS; ++i) {
    CheckTerminated(g.nic.ifnames[i], "NIC interface name", i);
    CheckTerminated(g.nic.pci_dev_name[i], "NIC PCI name", i);
    CheckTerminated(g.iscsi.vmhba[i], "vmhba name", i);
    CheckTerminated(g.iscsi.pci_dev_name[i], "iSCSI PCI name", i);
  }
}

void Discovery(FuzzedDataProvider& in) {
  fuzz_support::CnaAnswers answers(in, kDiscoveryReplies);
  SetDrivers(in);
  fuzz_support::ClearFunctionTables();
  vori_glob.iscsi.valid_hba = os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  vori_glob.nic.valid_hba = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  CheckTables();
  for (int i = 1; i <= vori_glob.iscsi.valid_hba && i <= 2; ++i) {
    char name[VORI_VMHBA_NAME_SIZE];
    if (ioctl_get_vmhba_name(i, name) == 0) CheckTerminated(name, "vmhba name of the device", i);
  }
  os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  /* Each reset of the simulator writes esx.conf for its adapters, which NIC
   * discovery through the device reads. */
  sim::cna::TheSimulator().PublishHostFiles(true);
  std::filesystem::create_directories(std::filesystem::path(kEsxConf).parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxText) return 0;
  FuzzedDataProvider in(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: PciName(in); break;
    case 1: ToolOutput(in); break;
    case 2: EsxConf(in); break;
    default: Discovery(in); break;
  }
  return 0;
}
