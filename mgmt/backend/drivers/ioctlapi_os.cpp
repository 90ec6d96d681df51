/* Discovery of the NIC and iSCSI functions and the character-device
 * requests of the NIC and iSCSI drivers. */
#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "backend/drivers/hierarchy_refresh.h"
#include "port/char_devices.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/host_tool.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"

namespace {

// Discovers the adapter's NIC and iSCSI functions and carries requests to their character devices.
// Discovery asks the drivers' management callbacks first and opens device nodes when those report
// nothing. The shared vori_glob tables tie it together: entry n - 1 belongs to function n.
// Requests made through NicDeviceRequest rerun NIC discovery, use descriptor slot 0 and close the
// descriptors again. The tables are guarded by vori_tables_mutex, which nested calls lock again on
// the same thread, so it has to be recursive.
constexpr const char* kEsxConf = "/etc/vmware/esx.conf";
/* Characters of an esx.conf line that one read takes. */
constexpr int kEsxConfLine = 100;
/* Characters of an interface name taken from esx.conf. */
constexpr std::size_t kEsxIfnameChars = 9;
/* The PCI configuration word that ioctl_tessaly_read_pci_conf reads. */
constexpr std::uint32_t kTessalyConfigOffset = 0xA4;
/* Device id 0xE220 as lspci dumps it, least significant byte first. */
constexpr std::string_view kPhysicalFunctionBytes = "20 e2";

// Keeps every loop over a descriptor array within VORI_MAX_FUNCTIONS slots; a negative count
// becomes 0.
int Slots(int max_hba) { return std::clamp(max_hba, 0, VORI_MAX_FUNCTIONS); }

/* One field of a PCI name as hexadecimal, when it is one. */
template <class T>
void TakeHexField(std::string_view field, T* out) {
  // Two digits per byte of T are the most that fit, so the final cast loses nothing: "1f" gives 1
  // * 16 + 15 = 31. The output is written after the last digit has passed, so a bad field changes
  // nothing.
  if (field.empty() || field.size() > 2 * sizeof(T)) return;
  unsigned long v = 0;
  for (const char c : field) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return;
    v = v * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                        : std::tolower(c) - 'a' + 10);
  }
  *out = static_cast<T>(v);
}

/* The interface name of an esx.conf line: after the first '=' up to the
 * next, the text after the first double quote up to the next. */
bool EsxConfName(const char* line, std::string* name) {
  const vori_field value(parse_file(line, 2, "="));
  if (value == nullptr) return false;
  const vori_field quoted(parse_file(value.get(), 2, "\""));
  if (quoted == nullptr) return false;
  *name = std::string(quoted.get(), strnlen(quoted.get(), kEsxIfnameChars));
  return true;
}

/* The bus, device and PF number of NIC function `vg_port_number`. */
bus_dev_fn_info NicAddress(std::int32_t vg_port_number) {
  // Function numbers start at 1 and are not checked here; callers must have validated the index
  // and hold the table lock.
  const pci_data& p = vori_glob.nic.pci_info[vg_port_number - 1];
  return bus_dev_fn_info{p.bus_number, p.device_number, p.pf_num};
}

/* Runs one request on the NIC device after NIC discovery has reopened it,
 * and closes the NIC descriptors again. 0, or 1 when the tree had to be
 * rebuilt or the ioctl failed. */
int NicDeviceRequest(unsigned long request, void* argument, std::size_t length) {
  // On 1 the refresh has already closed the descriptors and marked the tree stale, so there is
  // nothing to clean up.
  if (refresh_vori_hierarchy() == 1) return 1;
  // One NIC device serves all functions, hence slot 0; the address inside the argument selects the
  // function.
  const int rc = vori_devices().ioctl(vori_glob.nic.os_handles[0], request, argument, length);
  // Closing before the result is looked at leaves no descriptor open on either outcome.
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  if (rc < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "status = %d Unable to process command\n", rc);
    return 1;
  }
  return 0;
}

void CloseAll(std::int32_t* os_handles_array, int max_hba) {
  if (os_handles_array == nullptr) return;
  for (int i = 0; i < Slots(max_hba); ++i) {
    // A slot of -1 is empty, so a second call on the same array closes nothing twice.
    if (os_handles_array[i] >= 0) vori_devices().close(os_handles_array[i]);
    os_handles_array[i] = -1;
  }
}

bool PlainInterfaceName(const char* name) {
  // A leading '-' is refused because ethtool would take the name for an option.
  if (name == nullptr || *name == '\0' || *name == '-') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_' && *c != '.') return false;
  return true;
}

// The text comes out of ethtool and becomes an lspci argument, so only hexadecimal digits, ':' and
// '.' pass: "0000:05:00.0" does, an empty value does not.
bool PciAddressText(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
  });
}

}  // namespace

void vori_parse_pci_name(const char* name, pci_data* pci) {
  if (name == nullptr || pci == nullptr) return;
  /* Domain, bus and device end at ':', ':' and '.'; the rest is the
   * function. */
  constexpr char kEnds[3] = {':', ':', '.'};
  std::string_view rest(name);
  std::string_view fields[4];
  int count = 0;
  // "0000:05:00.1" splits into 0000, 05, 00 and 1. Without a domain, "05:00.1" splits into 05 and
  // "00.1": the first lands in the domain, the second is not hexadecimal, and bus, device and
  // function keep their values.
  while (count < 4 && !rest.empty()) {
    const auto end = count < 3 ? rest.find(kEnds[count]) : std::string_view::npos;
    fields[count++] = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (count > 0) TakeHexField(fields[0], &pci->domain_number);
  if (count > 1) TakeHexField(fields[1], &pci->bus_number);
  if (count > 2) TakeHexField(fields[2], &pci->device_number);
  if (count > 3) TakeHexField(fields[3], &pci->pf_num);
}

int os_get_port_instances(std::int32_t* os_handles_array, int max_hba) {
  const char* fn = "os_get_port_instances";
  std::lock_guard lock(vori_tables_mutex());
  // Flags of an earlier discovery must go first, since ioctl_get_vmhba_name chooses its channel by
  // them.
  std::memset(vori_glob.iscsi.driver_type, 0, sizeof vori_glob.iscsi.driver_type);
  const int found = VORI_enumerate_cvniscsi();
  if (found > 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "valid_cvniscsi_instances = %d\n", found);
    return found;
  }
  // The check comes this late because the callback path needs no descriptor array.
  if (os_handles_array == nullptr) return 0;
  const int slots = Slots(max_hba);
  std::fill(os_handles_array, os_handles_array + slots, -1);
  int valid = 0;
  for (int i = 0; i < slots; ++i) {
    const std::string path = VORI_ISCSI_DEVICE_PREFIX + std::to_string(i);
    const int fd = vori_devices().open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Descriptors are packed to the front: when only devices 0 and 2 open, they take slots 0 and
    // 1, so a slot number is not always the device number.
    if (fd >= 0) os_handles_array[valid++] = fd;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:valid_hba = %d\n", fn, valid);
  return valid;
}

void os_put_port_instances(std::int32_t* os_handles_array, int max_hba) { CloseAll(os_handles_array, max_hba); }

void os_put_nic_port_instances(std::int32_t* os_handles_array, int max_hba) { CloseAll(os_handles_array, max_hba); }

int os_get_nic_port_instances(std::int32_t* os_handles_array, int max_hba) {
  const char* fn = "os_get_nic_port_instances";
  if (os_handles_array == nullptr || max_hba <= 0) return 0;
  std::lock_guard lock(vori_tables_mutex());
  // Old descriptors are overwritten, not closed, so the caller has to run
  // os_put_nic_port_instances first, as refresh_vori_hierarchy does.
  std::fill(os_handles_array, os_handles_array + Slots(max_hba), -1);
  std::memset(vori_glob.nic.driver_type, 0, sizeof vori_glob.nic.driver_type);
  const int found = VORI_enumerate_cvn_nics(0);
  if (found > 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "valid_cvnnet_instances = %d\n", found);
    return found;
  }
  const int fd = vori_devices().open(VORI_NIC_DEVICE, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "could not open device node %s\n", VORI_NIC_DEVICE);
    return 0;
  }
  // The descriptor has to be stored before the chip list is read: ioctl_get_chipinfo takes it from
  // vori_glob.nic.os_handles, so this path works only when the caller passes that very array.
  os_handles_array[0] = fd;
  const int count = enumerate_vg_nics(0);
  if (count == 0) return 0;
  if (VORI_get_interface_names(count, 0) == 0) {
    vori_devices().close(fd);
    os_handles_array[0] = -1;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:valid_hba = %d\n", fn, count);
  return count;
}

int enumerate_vg_nics(int cvnnet_count) {
  const char* fn = "enumerate_vg_nics";
  enumerate_chip chips{};
  // Function 1 stands for slot 0, where the NIC device is. Any result other than 0 counts as
  // failure here, positive ones included.
  const int rc = ioctl_get_chipinfo(1, &chips);
  if (rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: ioctl_get_chipinfo failed with status = %d\n", fn, rc);
    return 0;
  }
  std::lock_guard lock(vori_tables_mutex());
  int count = std::clamp(cvnnet_count, 0, VORI_MAX_FUNCTIONS);
  // The driver supplies the chip and PF counts, so both are capped to the array sizes before they
  // serve as bounds.
  const unsigned num_chips = std::min<unsigned>(chips.num_chips, VORI_MAX_CHIPS);
  for (unsigned c = 0; c < num_chips; ++c) {
    const chip_info& chip = chips.chips[c];
    const unsigned pfs = std::min<unsigned>(chip.num_pfs, VORI_MAX_CHIP_PFS);
    // Entries run on across chips: two chips with two PFs each, starting at 0, fill entries 0 to
    // 3. The domain number is left as it was.
    for (unsigned j = 0; j < pfs && count < VORI_MAX_FUNCTIONS; ++j, ++count) {
      pci_data& p = vori_glob.nic.pci_info[count];
      p.bus_number = chip.bus_number;
      p.device_number = chip.device_number;
      p.pf_num = chip.pinfo[j];
    }
  }
  return count;
}

int VORI_get_interface_names(int nic_count, int cvnnet_count) {
  const char* fn = "VORI_get_interface_names";
  std::lock_guard lock(vori_tables_mutex());
  VORI_g_nic& nic = vori_glob.nic;
  std::memset(nic.ifnames, 0, sizeof nic.ifnames);
  const int last = std::clamp(nic_count, 0, VORI_MAX_FUNCTIONS);
  for (int i = std::max(cvnnet_count, 0); i < last; ++i) {
    char key[32];
    // The numbers are decimal and zero-padded: bus 5, device 0, PF 1 gives "005:00.1/vmkname".
    std::snprintf(key, sizeof key, "%03d:%02d.%d/vmkname", nic.pci_info[i].bus_number, nic.pci_info[i].device_number,
                  nic.pci_info[i].pf_num);
    // The file is opened anew for each function, so every search starts at its first line.
    FILE* conf = std::fopen(kEsxConf, "re");
    if (conf == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to open /etc/vmware/esx.conf\n", fn);
      return 0;
    }
    char line[kEsxConfLine];
    // One read takes at most 99 characters; a longer line arrives in pieces, and each is searched
    // separately.
    while (std::fgets(line, sizeof line, conf) != nullptr) {
      line[std::strcspn(line, "\n")] = '\0';
      std::string name;
      if (std::strstr(line, key) == nullptr) continue;
      if (EsxConfName(line, &name)) {
        vori_copy_field(nic.ifnames[i], sizeof nic.ifnames[i], name.c_str(), kEsxIfnameChars);
        nic.driver_type[i] = static_cast<char>(nic.driver_type[i] | VORI_CHANNEL_FIRST_NIC_NAME);
      }
      // The first line holding the key decides, even if no name could be taken from it; the entry
      // then stays empty.
      break;
    }
    std::fclose(conf);
  }
  return nic_count;
}

int ioctl_get_chipinfo(std::int32_t vg_port_number, enumerate_chip* enum_chip) {
  const char* fn = "ioctl_get_chipinfo";
  if (!vori_valid_function_index(vg_port_number) || enum_chip == nullptr) return 1;
  std::lock_guard lock(vori_tables_mutex());
  const int rc = vori_devices().ioctl(vori_glob.nic.os_handles[vg_port_number - 1], VG_IOCTL_ENUMERATE_CHIPS, enum_chip,
                                      sizeof *enum_chip);
  if (rc < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: ioctl_get_chipinfo failed\n", fn);
    return 1;
  }
  // A result of 0 or more is handed on unchanged, so callers must compare with 0 to detect
  // success.
  return rc;
}

int ioctl_get_virt_f_info(std::int32_t vg_port_number, vg_drvinfo* drvr_info, std::uint8_t* nic_lhba_count) {
  const char* fn = "ioctl_get_virt_f_info";
  if (!vori_valid_function_index(vg_port_number) || drvr_info == nullptr || nic_lhba_count == nullptr) return 1;
  std::lock_guard lock(vori_tables_mutex());
  // The request works on a local, zeroed record, so both outputs stay untouched when it fails.
  vg_char_info info{};
  info.bdf_info = NicAddress(vg_port_number);
  if (NicDeviceRequest(VG_IOCTL_GET_VF_INFO, &info, sizeof info) != 0) return 1;
  *drvr_info = info.dinfo;
  *nic_lhba_count = info.dinfo.vf_table.number_vfs;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:char_info.dinfo.vf_table.number_vfs = %d\n", fn,
         info.dinfo.vf_table.number_vfs);
  return 0;
}

// Copies out the whole driver info record, not a single value, and only after the request has
// succeeded.
int ioctl_get_mtu(std::int32_t vg_port_number, vg_drvinfo* drvr_info) {
  if (!vori_valid_function_index(vg_port_number) || drvr_info == nullptr) return 1;
  std::lock_guard lock(vori_tables_mutex());
  vg_char_info info{};
  info.bdf_info = NicAddress(vg_port_number);
  if (NicDeviceRequest(VG_IOCTL_GET_DRIVER_INFO, &info, sizeof info) != 0) return 1;
  *drvr_info = info.dinfo;
  return 0;
}

// The domain and port arguments are ignored: the address comes from the NIC table, and the four
// bytes read lie at the fixed offset 0xA4.
int ioctl_tessaly_read_pci_conf(std::int32_t vg_port_number, std::uint32_t /*domainid*/,
                                std::uint32_t /*phba_port*/, std::uint32_t* value) {
  if (!vori_valid_function_index(vg_port_number) || value == nullptr) return 1;
  std::lock_guard lock(vori_tables_mutex());
  std::uint8_t data[4] = {};
  tessaly_read_cfg request{};
  request.bdf_info = NicAddress(vg_port_number);
  request.offset = kTessalyConfigOffset;
  request.data_length = sizeof data;
  // The request carries a pointer to this local array, which must therefore live until
  // NicDeviceRequest has returned.
  request.buffer = data;
  if (NicDeviceRequest(VG_IOCTL_READ_PCI_CONFIG, &request, sizeof request) != 0)
    return 1;
  std::memcpy(value, data, sizeof data);
  return 0;
}

int ioctl_get_vmhba_name(std::int32_t vg_port_number, char* interface_name) {
  const char* fn = "ioctl_get_vmhba_name";
  if (!vori_valid_function_index(vg_port_number) || interface_name == nullptr) return 1;
  std::lock_guard lock(vori_tables_mutex());
  const int i = vg_port_number - 1;
  // Functions found through the callbacks already have their name in the table, so no descriptor
  // is needed; the others are asked through their device.
  if ((vori_glob.iscsi.driver_type[i] & VORI_CHANNEL_CALLBACK) != 0) {
    vori_copy_field(interface_name, VORI_VMHBA_NAME_SIZE, vori_glob.iscsi.vmhba[i], VORI_VMHBA_NAME_SIZE - 1);
    return 0;
  }
  const int rc = vori_devices().ioctl(vori_glob.iscsi.os_handles[i], VG_IOCTL_GET_VMHBA_NAME, interface_name,
                                      VORI_VMHBA_NAME_SIZE);
  if (rc < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl failed with status = %d\n", fn, rc);
    return 1;
  }
  // The last byte is forced to zero so that the name ends within its 32 bytes whatever the driver
  // filled in.
  interface_name[VORI_VMHBA_NAME_SIZE - 1] = '\0';
  return 0;
}

std::string vori_format_pci_bytes(const std::uint8_t* bytes, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    // The break comes before bytes 16, 32 and so on, so the text neither starts nor ends with a
    // newline.
    if (i > 0 && i % 16 == 0) text += '\n';
    char group[4];
    std::snprintf(group, sizeof group, "%02x ", static_cast<unsigned>(bytes[i]));
    text += group;
  }
  return text;
}

int VORI_get_tessaly_pci_data(std::int32_t vg_port_number, std::uint32_t register_offset, std::uint32_t cnt,
                              char* final_pci_data) {
  constexpr std::size_t kWords = 600;
  constexpr std::size_t kTextSize = 600;
  if (final_pci_data == nullptr) return 1;
  std::uint32_t words[kWords] = {};
  // No index check is needed before this call, as the callback function itself refuses numbers
  // outside 1 to 128.
  if (VORI_read_pci_cfg_callback(vg_port_number, register_offset, cnt, words) != 0) return 1;
  std::uint8_t bytes[256];
  // Each word is taken apart from its lowest byte up: 0x12345678 becomes 78 56 34 12.
  for (std::size_t w = 0; w < 64; ++w)
    for (std::size_t b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<std::uint8_t>(words[w] >> (8 * b));
  const std::string text = vori_format_pci_bytes(bytes, std::min<std::uint32_t>(cnt, sizeof bytes));
  vori_copy_field(final_pci_data, kTextSize, text.c_str(), kTextSize - 1);
  return 0;
}

int VORI_check_valid_interface(const char* ifname) {
  const char* fn = "VORI_check_valid_interface";
  if (!PlainInterfaceName(ifname)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Given Interface name is not valid or not PF.\n", fn);
    return 1;
  }
  std::string info, dump;
  if (vori_run_host_tool({"ethtool", "-i", ifname}, &info) == 0) {
    const std::string bus = vori_ethtool_bus_info(info);
    // The tests run in order: lspci starts only with a well-formed address from ethtool, and its
    // dump is searched only after exit status 0. A failure at any step ends in the shared error
    // below.
    if (PciAddressText(bus) && vori_run_host_tool({"lspci", "-s", bus, "-x"}, &dump) == 0 &&
        vori_lspci_header_line(dump).find(kPhysicalFunctionBytes) != std::string::npos)
      return 0;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Given Interface name is not valid or not PF.\n", fn);
  return 1;
}

int os_prepare_device_for_removal(const char* /*vendor_name*/, const char* /*modelnumber*/) { return 0; }
