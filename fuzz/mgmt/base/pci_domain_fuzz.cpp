/* The driver's sysfs tree (GetDomainNumUsingSysDir, mgmt/base/pci_domain.cpp):
 * the input names one PCI device of the driver and one host under it, the
 * place of the host's port_name file, the file's text and the port name
 * looked for. The tree is written afresh in the sandbox's /sys. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/board_kind.h"
#include "base/paths.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMaxName = 32;
constexpr std::size_t kMaxPortName = 80;

/* A directory name from the input: no "/", never empty, "." or "..". */
std::string DirectoryName(FuzzedDataProvider& input) {
  std::string name = input.ConsumeRandomLengthString(kMaxName);
  std::erase(name, '/');
  std::erase(name, '\0');
  return name.empty() || name == "." || name == ".." ? "0000:05:00.0" : name;
}

/* Where the host's port_name lies: the four places the reader looks. */
std::string PortNamePath(unsigned place, const std::string& device, const std::string& host) {
  const std::string driver = std::string(paths::kFcDriverSysDir) + "/" + device + "/" + host;
  switch (place) {
    case 0: return driver + "/fc_host/" + host + "/port_name";
    case 1: return driver + "/fc_host:" + host + "/port_name";
    case 2: return "/sys/class/fc_host/" + host + "/port_name";
    default: return "/sys/class/scsi_host/" + host + "/port_name";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::error_code ec;
  std::filesystem::remove_all("/sys/bus", ec);
  std::filesystem::remove_all("/sys/class", ec);
  const std::string device = DirectoryName(input);
  const std::string host = "host" + DirectoryName(input);
  const unsigned place = input.ConsumeIntegralInRange<unsigned>(0, 3);
  const std::string port_name = input.ConsumeRandomLengthString(kMaxPortName);
  std::uint8_t wwpn[8];
  const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(sizeof wwpn);
  std::fill(std::copy(bytes.begin(), bytes.end(), wwpn), std::end(wwpn), 0);

  std::filesystem::create_directories(std::string(paths::kFcDriverSysDir) + "/" + device + "/" + host, ec);
  const std::string path = PortNamePath(place, device, host);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  fuzz_support::WriteInput(path, reinterpret_cast<const std::uint8_t*>(port_name.data()), port_name.size());
  GetDomainNumUsingSysDir(wwpn);
  return 0;
}
