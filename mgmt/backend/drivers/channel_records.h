/*
 * The records exchanged with the NIC and iSCSI drivers: the 28-byte request
 * header of every management callback, the second parameters of the
 * callbacks the back end invokes, and the character devices' ioctl
 * arguments. Sizes and offsets are the drivers' and hold on 32-bit and
 * 64-bit builds alike.
 */
#ifndef VG_VORI_BACKEND_LINUX_CHANNEL_RECORDS_H
#define VG_VORI_BACKEND_LINUX_CHANNEL_RECORDS_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VORI_PCI_NAME_SIZE = 16;

/* Parameter 1 of every callback (the iSCSI driver's cvniscsi_mgmtReq has the
 * same layout). */
struct cvnnet_mgmtReq {
  std::uint8_t pciDeviceName[VORI_PCI_NAME_SIZE];
  std::uint32_t op;
  std::uint32_t length;
  std::uint32_t status; /* non-zero: the driver failed the request */
};
using cvniscsi_mgmtReq = cvnnet_mgmtReq;
static_assert(sizeof(cvnnet_mgmtReq) == 28);
static_assert(offsetof(cvnnet_mgmtReq, op) == 16);
static_assert(offsetof(cvnnet_mgmtReq, length) == 20);
static_assert(offsetof(cvnnet_mgmtReq, status) == 24);

/* Pass-through: the mailbox command buffer at offset 0, answered in place. */
inline constexpr std::uint32_t VORI_PASSTHROUGH_SIZE = 65536;

struct cvnnet_mgmtSbdfEntry {
  std::uint8_t pciDeviceName[VORI_PCI_NAME_SIZE];
  std::uint8_t uplinkName[32];
};
static_assert(sizeof(cvnnet_mgmtSbdfEntry) == 48);

inline constexpr std::uint32_t VORI_NIC_SBDF_ENTRIES = 32;
inline constexpr std::uint32_t VORI_NIC_SBDF_V1_ENTRIES = 800;

struct cvnnet_mgmtSbdf {
  cvnnet_mgmtSbdfEntry entries[VORI_NIC_SBDF_ENTRIES];
  std::uint32_t num_elements;
};
static_assert(sizeof(cvnnet_mgmtSbdf) == 1540);
static_assert(offsetof(cvnnet_mgmtSbdf, num_elements) == 1536);

struct cvnnet_mgmtSbdfV1 {
  cvnnet_mgmtSbdfEntry entries[VORI_NIC_SBDF_V1_ENTRIES];
  std::uint32_t num_elements;
};
static_assert(sizeof(cvnnet_mgmtSbdfV1) == 38404);
static_assert(offsetof(cvnnet_mgmtSbdfV1, num_elements) == 38400);

inline constexpr std::uint32_t VORI_ISCSI_SBDF_ENTRIES = 128;

struct cvniscsi_mgmtSbdfEntry {
  std::uint8_t pciDevName[VORI_PCI_NAME_SIZE];
  char vmhbaName[32];
};
struct cvniscsi_mgmtSbdf {
  cvniscsi_mgmtSbdfEntry entries[VORI_ISCSI_SBDF_ENTRIES];
  std::uint32_t numElements;
};
static_assert(sizeof(cvniscsi_mgmtSbdfEntry) == 48);
static_assert(sizeof(cvniscsi_mgmtSbdf) == 6148);
static_assert(offsetof(cvniscsi_mgmtSbdf, numElements) == 6144);

/* Driver info (callback 19), packed. */
#pragma pack(push, 1)
struct cvnnet_mgmtVfInfo {
  std::uint8_t mac[6];
  std::uint16_t vlan_id;
  std::uint16_t qos_link_speed;
  std::uint8_t link_status;
  std::uint8_t pad;
};
struct cvnnet_mgmtDrvInfo {
  std::uint8_t number_vfs;
  cvnnet_mgmtVfInfo vfInfo[64];
  std::uint8_t link_down_reason;
  std::uint8_t logical_link_status;
  std::uint16_t mtu;
  std::uint32_t rsvd1;
  std::uint32_t rsvd2;
  std::uint32_t rsvd3;
};
#pragma pack(pop)
static_assert(sizeof(cvnnet_mgmtVfInfo) == 12);
static_assert(sizeof(cvnnet_mgmtDrvInfo) == 785);
static_assert(offsetof(cvnnet_mgmtDrvInfo, link_down_reason) == 769);
static_assert(offsetof(cvnnet_mgmtDrvInfo, mtu) == 771);
static_assert(offsetof(cvnnet_mgmtDrvInfo, rsvd3) == 781);

/* PCI configuration read (callback 33). */
struct cvnnet_mgmtTessalyReadCfg {
  std::uint32_t offset;
  std::uint32_t data_length;
  std::uint8_t pci_data[256];
};
static_assert(sizeof(cvnnet_mgmtTessalyReadCfg) == 264);

/* NIC character device. */
struct bus_dev_fn_info {
  std::uint8_t bus_number;
  std::uint8_t device_number;
  std::uint8_t pf_num;
};
static_assert(sizeof(bus_dev_fn_info) == 3);

inline constexpr std::uint32_t VORI_MAX_CHIPS = 8;
inline constexpr std::uint32_t VORI_MAX_CHIP_PFS = 8;

struct chip_info {
  std::uint8_t bus_number;
  std::uint8_t device_number;
  std::uint8_t num_pfs;
  std::uint8_t pinfo[VORI_MAX_CHIP_PFS];
};
struct enumerate_chip {
  std::uint8_t num_chips;
  chip_info chips[VORI_MAX_CHIPS];
};
static_assert(sizeof(chip_info) == 11);
static_assert(sizeof(enumerate_chip) == 89);

inline constexpr std::uint32_t VORI_MAX_DEVICE_VFS = 60;

struct vg_vf_info {
  std::uint8_t mac[6];
  std::uint16_t vlan_id;
  std::uint16_t qos;
  std::uint8_t link_status;
  std::uint8_t pad;
  std::uint32_t vf_id;
};
struct vg_vf_table {
  std::uint8_t number_vfs;
  std::uint8_t pad[3];
  vg_vf_info vf_info[VORI_MAX_DEVICE_VFS];
};
struct vg_drvinfo {
  std::uint32_t MaxBps;
  std::uint8_t vlan_pri_label;
  std::uint8_t link_down_reason;
  std::uint16_t rsvd;
  std::uint16_t mtu;
  std::uint8_t pad[2];
  vg_vf_table vf_table;
};
struct vg_char_info {
  bus_dev_fn_info bdf_info;
  std::uint8_t pad;
  vg_drvinfo dinfo;
};
static_assert(sizeof(vg_vf_info) == 16);
static_assert(offsetof(vg_vf_info, vf_id) == 12);
static_assert(offsetof(vg_drvinfo, mtu) == 8);
static_assert(offsetof(vg_drvinfo, vf_table) == 12);
static_assert(sizeof(vg_drvinfo) == 976);
static_assert(offsetof(vg_char_info, dinfo) == 4);
static_assert(sizeof(vg_char_info) == 980);

/* PCI configuration read of the NIC device (ioctl 8), packed: the driver
 * writes data_length bytes to `buffer`, an address of the platform's width. */
#pragma pack(push, 1)
struct tessaly_read_cfg {
  bus_dev_fn_info bdf_info;
  std::uint32_t offset;
  std::uint32_t data_length;
  std::uint8_t* buffer;
};
#pragma pack(pop)
static_assert(offsetof(tessaly_read_cfg, offset) == 3);
static_assert(offsetof(tessaly_read_cfg, data_length) == 7);
static_assert(offsetof(tessaly_read_cfg, buffer) == 11);
static_assert(sizeof(tessaly_read_cfg) == 11 + sizeof(void*));

/* The vmhba name the iSCSI device answers (ioctl 1). */
inline constexpr std::size_t VORI_VMHBA_NAME_SIZE = 32;

#endif
