/* The iSCSI driver's management callbacks: enumeration and pass-through. */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/mgmt_channel.h"
#include "vori/core/debug.h"

int VORI_enumerate_cvniscsi() {
  const char* fn = "VORI_enumerate_cvniscsi";
  const MgmtAttachment channel = MgmtAttachment::Iscsi(fn, "%s:Failed to initialize User Init with status = %d\n");
  if (!channel.attached()) return 0;
  const std::unique_ptr<cvniscsi_mgmtSbdf, decltype(&std::free)> reply(
      static_cast<cvniscsi_mgmtSbdf*>(std::calloc(1, sizeof(cvniscsi_mgmtSbdf))), &std::free);
  if (reply == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate memory\n", fn);
    return 0;
  }
  cvniscsi_mgmtReq header{};
  if (channel.Invoke(fn, CVNISCSI_CB_ENUMERATE_SBDF, header, reply.get()) != 0) return 0;
  const std::uint32_t n = std::min({reply->numElements, VORI_ISCSI_SBDF_ENTRIES, std::uint32_t{VORI_MAX_FUNCTIONS}});
  std::lock_guard lock(vori_tables_mutex());
  VORI_g_iscsi& iscsi = vori_glob.iscsi;
  for (std::uint32_t i = 0; i < n; ++i) {
    const cvniscsi_mgmtSbdfEntry& e = reply->entries[i];
    char text[sizeof e.vmhbaName + 1] = {};
    std::memcpy(text, e.pciDevName, sizeof e.pciDevName);
    vori_copy_field(iscsi.pci_dev_name[i], sizeof iscsi.pci_dev_name[i], text, 15);
    std::memcpy(text, e.vmhbaName, sizeof e.vmhbaName);
    vori_copy_field(iscsi.vmhba[i], sizeof iscsi.vmhba[i], text, 15);
    iscsi.driver_type[i] = static_cast<char>(iscsi.driver_type[i] | VORI_CHANNEL_CALLBACK);
    vori_parse_pci_name(iscsi.pci_dev_name[i], &iscsi.pci_info[i]);
  }
  return static_cast<int>(n);
}

int VORI_cvniscsi_callback(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint32_t PageLength,
                           void* IoctlBuffer) {
  return vori_passthrough("VORI_cvniscsi_callback", false, vg_port_number, PageCode, PageLength, IoctlBuffer);
}
