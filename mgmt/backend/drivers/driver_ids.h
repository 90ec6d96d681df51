/*
 * Names of the converged adapter's driver channels: the management
 * interfaces the NIC and iSCSI drivers register, their callback ids, the
 * character devices and their ioctl requests. The simulated drivers answer
 * under these names.
 */
#ifndef VG_VORI_BACKEND_LINUX_DRIVER_IDS_H
#define VG_VORI_BACKEND_LINUX_DRIVER_IDS_H

#include <cstdint>

/* Management-interface signatures. */
inline constexpr std::uint32_t VORI_MGMT_SIGNATURE_VERSION = 0x01000000;
inline constexpr char VORI_MGMT_VENDOR[] = "corvane";
/* The NIC driver's interface, tried first, and its second name. */
inline constexpr char VORI_NIC_MGMT_NAME[] = "brnicMgmtToKernel";
inline constexpr char VORI_NIC_DEFAULT_MGMT_NAME[] = "cvnnetMgmtToKernel";
/* The iSCSI driver's interface: the platform's reverse-domain prefix and
 * ".cvniscsi.ima". */
#define VORI_PLATFORM_INTERFACE_PREFIX "com.platform"
inline constexpr char VORI_ISCSI_MGMT_NAME[] = VORI_PLATFORM_INTERFACE_PREFIX ".cvniscsi.ima";

/* NIC driver callbacks, in the order the signature lists them. */
enum CVNNET_MGMT_CB_TYPES : std::uint64_t {
  CVNNET_CB_GET_PRIV_STATS = 16,
  CVNNET_CB_ENUMERATE_SBDF = 17,
  CVNNET_CB_PASSTHROUGH = 18,
  CVNNET_CB_DRV_INFO = 19,
  CVNNET_CB_CIM_GET_LINK_STATE = 20,
  CVNNET_CB_CIM_GET_LINK_STATUS = 21,
  CVNNET_CB_CIM_GET_DRVR_INFO = 22,
  CVNNET_CB_CIM_GET_WOL = 23,
  CVNNET_CB_CIM_GET_COALESCE_PARAMS = 24,
  CVNNET_CB_CIM_GET_PERM_MAC = 25,
  CVNNET_CB_CIM_GET_STAT_COUNT = 26,
  CVNNET_CB_CIM_GET_STAT_STRINGS = 27,
  CVNNET_CB_CIM_GET_STATS = 28,
  CVNNET_CB_GET_FAT_DUMP_SIZE = 29,
  CVNNET_CB_GET_FAT_DUMP = 30,
  CVNNET_CB_GET_SET_DBG_MASK = 31,
  CVNNET_CB_ENUMERATE_SBDF_V1 = 32,
  CVNNET_CB_TESSALY_READ_PCI_CFG = 33,
  CVNNET_CB_GET_PRIV_STATS_V1 = 34
};

/* iSCSI driver callbacks. */
enum CVNISCSI_MGMT_CB_TYPES : std::uint64_t {
  CVNISCSI_CB_PASSTHROUGH = 16,
  CVNISCSI_CB_ENUMERATE_SBDF = 17
};

/* Character devices: one per iSCSI function (the prefix followed by its
 * number in decimal) and one for every NIC function. */
inline constexpr char VORI_ISCSI_DEVICE_PREFIX[] = "/vmfs/devices/char/vmkdriver/vg2iscsi_";
inline constexpr char VORI_NIC_DEVICE[] = "/vmfs/devices/char/vmkdriver/vg_esx_nic";

/* Ioctl requests of the character devices. */
enum : unsigned long {
  VG_IOCTL_GET_VMHBA_NAME = 1,     /* iSCSI device: char[32] */
  VG_IOCTL_GET_DRIVER_INFO = 4,    /* NIC device: vg_char_info */
  VG_IOCTL_ENUMERATE_CHIPS = 6,    /* NIC device: enumerate_chip */
  VG_IOCTL_GET_VF_INFO = 7,        /* NIC device: vg_char_info with the VF table */
  VG_IOCTL_READ_PCI_CONFIG = 8,    /* NIC device: tessaly_read_cfg */
  VG_IOCTL_MAILBOX = 0x4580        /* iSCSI device: a mailbox command buffer */
};

#endif
