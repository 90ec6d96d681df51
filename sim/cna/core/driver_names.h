/*
 * The simulated converged drivers' own names: the management interfaces
 * the NIC and iSCSI drivers register, their callback ids, their character
 * devices and the ioctl requests those take. Transcribed from the drivers'
 * interface tables, apart from the management library's names, so that an
 * id wrong on one side shows in the tests instead of cancelling out.
 */
#ifndef SIM_CNA_DRIVER_NAMES_H
#define SIM_CNA_DRIVER_NAMES_H

#include <cstdint>

namespace sim::cna {

/* Management-interface signatures. */
inline constexpr std::uint32_t VORI_MGMT_SIGNATURE_VERSION = 0x01000000;
inline constexpr char VORI_MGMT_VENDOR[] = "corvane";
/* The NIC driver's interface and its second name. */
inline constexpr char VORI_NIC_MGMT_NAME[] = "brnicMgmtToKernel";
inline constexpr char VORI_NIC_DEFAULT_MGMT_NAME[] = "cvnnetMgmtToKernel";
/* The iSCSI driver's interface: the platform's reverse-domain prefix and
 * ".cvniscsi.ima". */
inline constexpr char VORI_ISCSI_MGMT_NAME[] = "com.platform.cvniscsi.ima";

/* NIC driver callbacks the simulated driver answers. */
enum : std::uint64_t {
  CVNNET_CB_ENUMERATE_SBDF = 17,
  CVNNET_CB_PASSTHROUGH = 18,
  CVNNET_CB_DRV_INFO = 19,
  CVNNET_CB_ENUMERATE_SBDF_V1 = 32,
  CVNNET_CB_TESSALY_READ_PCI_CFG = 33
};

/* iSCSI driver callbacks. */
enum : std::uint64_t {
  CVNISCSI_CB_PASSTHROUGH = 16,
  CVNISCSI_CB_ENUMERATE_SBDF = 17
};

/* Character devices: one per iSCSI function (the prefix followed by its
 * number in decimal) and one for every NIC function. */
inline constexpr char VORI_ISCSI_DEVICE_PREFIX[] = "/vmfs/devices/char/vmkdriver/vg2iscsi_";
inline constexpr char VORI_NIC_DEVICE[] = "/vmfs/devices/char/vmkdriver/vg_esx_nic";

/* Ioctl requests of the character devices. */
enum : unsigned long {
  VG_IOCTL_GET_VMHBA_NAME = 1,  /* iSCSI device: char[32] */
  VG_IOCTL_GET_DRIVER_INFO = 4, /* NIC device */
  VG_IOCTL_ENUMERATE_CHIPS = 6, /* NIC device */
  VG_IOCTL_GET_VF_INFO = 7,     /* NIC device: with the VF table */
  VG_IOCTL_READ_PCI_CONFIG = 8, /* NIC device */
  VG_IOCTL_MAILBOX = 0x4580     /* iSCSI device: a mailbox command buffer */
};

}  // namespace sim::cna

#endif
