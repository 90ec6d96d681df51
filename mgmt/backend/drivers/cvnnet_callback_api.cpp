/* The NIC driver's management callbacks: enumeration, pass-through, driver
 * info and PCI configuration reads. */
#include <algorithm>
#include <cstring>
#include <memory>

#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/mgmt_channel.h"
#include "vori/core/debug.h"

namespace {

constexpr const char* kAttachFailed = "%s:Failed to initialize USer Init with status = %d\n";

/* Takes the first `count` entries of an enumeration reply into the NIC
 * table. */
void TakeNicEntries(const cvnnet_mgmtSbdfEntry* entries, std::uint32_t count, bool second_name) {
  const char flags = second_name ? VORI_CHANNEL_CALLBACK : VORI_CHANNEL_CALLBACK | VORI_CHANNEL_FIRST_NIC_NAME;
  std::lock_guard lock(vori_tables_mutex());
  VORI_g_nic& nic = vori_glob.nic;
  for (std::uint32_t i = 0; i < count; ++i) {
    char text[sizeof entries[i].uplinkName + 1] = {};
    std::memcpy(text, entries[i].uplinkName, sizeof entries[i].uplinkName);
    vori_copy_field(nic.ifnames[i], sizeof nic.ifnames[i], text, 15);
    std::memcpy(text, entries[i].pciDeviceName, sizeof entries[i].pciDeviceName);
    text[sizeof entries[i].pciDeviceName] = '\0';
    vori_copy_field(nic.pci_dev_name[i], sizeof nic.pci_dev_name[i], text, 15);
    nic.driver_type[i] = static_cast<char>(nic.driver_type[i] | flags);
    vori_parse_pci_name(nic.pci_dev_name[i], &nic.pci_info[i]);
  }
}

template <class T>
std::unique_ptr<T, decltype(&std::free)> Zeroed() {
  return {static_cast<T*>(std::calloc(1, sizeof(T))), &std::free};
}

}  // namespace

int VORI_enumerate_cvn_nics(int /*nic_count*/) {
  const char* fn = "VORI_enumerate_cvn_nics";
  const MgmtAttachment channel = MgmtAttachment::Nic(fn, kAttachFailed);
  if (!channel.attached()) return 0;
  auto v1 = Zeroed<cvnnet_mgmtSbdfV1>();
  if (v1 == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate memory\n", fn);
    return 0;
  }
  cvnnet_mgmtReq header{};
  if (channel.Invoke(fn, CVNNET_CB_ENUMERATE_SBDF_V1, header, v1.get(), true) == 0) {
    const std::uint32_t n = std::min({v1->num_elements, VORI_NIC_SBDF_V1_ENTRIES, std::uint32_t{VORI_MAX_FUNCTIONS}});
    TakeNicEntries(v1->entries, n, channel.second_name());
    return static_cast<int>(n);
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to Invoke CallBack version1 with status = %d\n", fn,
         channel.last_result() != 0 ? channel.last_result() : static_cast<int>(header.status));
  v1.reset();
  auto v0 = Zeroed<cvnnet_mgmtSbdf>();
  if (v0 == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate memory\n", fn);
    return 0;
  }
  header = cvnnet_mgmtReq{};
  if (channel.Invoke(fn, CVNNET_CB_ENUMERATE_SBDF, header, v0.get()) != 0) return 0;
  const std::uint32_t n = std::min({v0->num_elements, VORI_NIC_SBDF_ENTRIES, std::uint32_t{VORI_MAX_FUNCTIONS}});
  TakeNicEntries(v0->entries, n, channel.second_name());
  return static_cast<int>(n);
}

int VORI_cvnnet_callback(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint32_t PageLength,
                         void* IoctlBuffer) {
  return vori_passthrough("VORI_cvnnet_callback", true, vg_port_number, PageCode, PageLength, IoctlBuffer);
}

int VORI_cvnnet_vf_callback(std::int32_t vg_port_number, cvnnet_mgmtDrvInfo* pvori_mgmtDrvInfo) {
  const char* fn = "VORI_cvnnet_vf_callback";
  char name[VORI_PCI_NAME_SIZE];
  if (pvori_mgmtDrvInfo == nullptr || !vori_function_pci_name(true, vg_port_number, name)) return 1;
  const MgmtAttachment channel = MgmtAttachment::Nic(fn, kAttachFailed);
  if (!channel.attached()) return 1;
  cvnnet_mgmtReq header = vori_mgmt_request(name, 0, sizeof(cvnnet_mgmtDrvInfo));
  return channel.Invoke(fn, CVNNET_CB_DRV_INFO, header, pvori_mgmtDrvInfo);
}

int VORI_read_pci_cfg_callback(std::int32_t vg_port_number, std::uint32_t register_offset, std::uint32_t cnt,
                               void* pci_data) {
  const char* fn = "VORI_read_pci_cfg_callback";
  char name[VORI_PCI_NAME_SIZE];
  if (pci_data == nullptr || !vori_function_pci_name(true, vg_port_number, name)) return 1;
  const MgmtAttachment channel =
      MgmtAttachment::Nic(fn, kAttachFailed, "%s:vmk_MgmtUserInit failed with status = %d\n");
  if (!channel.attached()) return 1;
  cvnnet_mgmtReq header = vori_mgmt_request(name, 0, sizeof(cvnnet_mgmtTessalyReadCfg));
  cvnnet_mgmtTessalyReadCfg cfg{};
  cfg.offset = register_offset;
  cfg.data_length = cnt;
  if (channel.Invoke(fn, CVNNET_CB_TESSALY_READ_PCI_CFG, header, &cfg) != 0) return 1;
  /* The driver's length is capped at its record and at what was asked. */
  const std::uint32_t n = std::min({cfg.data_length, std::uint32_t{sizeof cfg.pci_data}, cnt});
  std::memcpy(pci_data, cfg.pci_data, n);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:data_length = %d\n", fn, static_cast<int>(cfg.data_length));
  return 0;
}
