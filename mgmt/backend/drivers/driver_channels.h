/*
 * The NIC and iSCSI drivers' two channels and the discovery that fills the
 * function tables of vori_glob.
 *
 * Management callbacks: each call attaches to the driver's interface
 * (the NIC driver under its first name, else its second), invokes one
 * callback and detaches; a call succeeds only when the invocation returned
 * 0 and the driver answered status 0 in the callback header.
 * Character devices: reached through the device seam (port/char_devices.h).
 *
 * Every function that takes a function index refuses one outside 1 to 128
 * with 1 (failure) before it reads a table. None of them sets the model's
 * last status.
 */
#ifndef VG_VORI_BACKEND_LINUX_DRIVER_CHANNELS_H
#define VG_VORI_BACKEND_LINUX_DRIVER_CHANNELS_H

#include <cstdint>
#include <string>

#include "backend/drivers/channel_records.h"
#include "backend/drivers/vori_glob.h"

/* ---- management callbacks ---- */

/* Lists the NIC functions into the NIC table (PCI names, interface names,
 * channel flags 3 under the first interface name, 2 under the second, PCI
 * addresses), by the 800-entry enumeration, else the 32-entry one; at most
 * 128. The argument is not used. Return: the number of functions taken, 0
 * when none or on failure. */
int VORI_enumerate_cvn_nics(int nic_count);
/* One mailbox command (`PageLength` bytes: header and payload, at most
 * 65,536) through the NIC pass-through callback, answered in place.
 * Return: 0, or 1 with the buffer untouched. */
int VORI_cvnnet_callback(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint32_t PageLength,
                         void* IoctlBuffer);
/* The 785-byte driver info of a NIC function. Return: 0 or 1. */
int VORI_cvnnet_vf_callback(std::int32_t vg_port_number, cvnnet_mgmtDrvInfo* pvori_mgmtDrvInfo);
/* Reads `cnt` bytes of a NIC function's PCI configuration space at
 * `register_offset` into `pci_data` (at most 256 and at most `cnt` bytes
 * are written). Return: 0 or 1. */
int VORI_read_pci_cfg_callback(std::int32_t vg_port_number, std::uint32_t register_offset, std::uint32_t cnt,
                               void* pci_data);
/* Lists the iSCSI functions into the iSCSI table (PCI names, vmhba names,
 * channel flag 2, PCI addresses), at most 128. Return: their number, 0 on
 * failure. */
int VORI_enumerate_cvniscsi();
/* One mailbox command through the iSCSI pass-through callback. Return: 0,
 * or 1 with the buffer untouched. */
int VORI_cvniscsi_callback(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint32_t PageLength,
                           void* IoctlBuffer);

/* ---- discovery and the character devices ---- */

/* iSCSI discovery: by the management callbacks, else by opening the iSCSI
 * devices 0 to max_hba - 1 into the front slots of `os_handles_array` (the
 * rest -1). Return: the number of iSCSI functions. */
int os_get_port_instances(std::int32_t* os_handles_array, int max_hba);
/* NIC discovery: by the management callbacks, else through the NIC device
 * (slot 0), its chip list and the host configuration's interface names.
 * Return: the number of NIC functions. */
int os_get_nic_port_instances(std::int32_t* os_handles_array, int max_hba);
/* Close every open descriptor of the array and set every slot to -1. */
void os_put_port_instances(std::int32_t* os_handles_array, int max_hba);
void os_put_nic_port_instances(std::int32_t* os_handles_array, int max_hba);
/* Appends the NIC device's PCI functions to the NIC table from entry
 * `cvnnet_count` on. Return: the new function count, 0 on failure. */
int enumerate_vg_nics(int cvnnet_count);
/* Interface names of NIC functions `cvnnet_count` to `nic_count` - 1 from
 * /etc/vmware/esx.conf. Return: `nic_count`, 0 when the file cannot be read. */
int VORI_get_interface_names(int nic_count, int cvnnet_count);

/* Single character-device requests. Return: 0 or 1 (ioctl_get_chipinfo:
 * the ioctl's result, or 1 when it failed). */
int ioctl_get_chipinfo(std::int32_t vg_port_number, enumerate_chip* enum_chip);
int ioctl_get_virt_f_info(std::int32_t vg_port_number, vg_drvinfo* drvr_info, std::uint8_t* nic_lhba_count);
int ioctl_get_mtu(std::int32_t vg_port_number, vg_drvinfo* drvr_info);
int ioctl_tessaly_read_pci_conf(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                std::uint32_t* value);
/* The vmhba name (`interface_name`, 32 bytes) of an iSCSI function. */
int ioctl_get_vmhba_name(std::int32_t vg_port_number, char* interface_name);

/* Bytes of a function's PCI configuration space. */
inline constexpr std::uint32_t VORI_PCI_CONFIG_SPACE_SIZE = 256;
/* `n` bytes of configuration space as text: "%02x " per byte, a newline
 * before every sixteenth. */
std::string vori_format_pci_bytes(const std::uint8_t* bytes, std::size_t n);

/* `cnt` bytes (at most 256) of PCI configuration space as text: "%02x "
 * per byte, a newline before every sixteenth; into `final_pci_data` (600
 * bytes). Return: 0 or 1. */
int VORI_get_tessaly_pci_data(std::int32_t vg_port_number, std::uint32_t register_offset, std::uint32_t cnt,
                              char* final_pci_data);
/* Whether `ifname` names a physical function of the generation-4 family:
 * its PCI configuration header, by the host's ethtool and lspci, holds device
 * id 0xE220. Return: 0 yes; 1 no, or a name that is not a plain interface
 * name (no tool is then run). */
int VORI_check_valid_interface(const char* ifname);
/* Nothing to do on this platform. Return: 0. */
int os_prepare_device_for_removal(const char* vendor_name, const char* modelnumber);

/* Splits a PCI name "SSSS:BB:DD.F" into `pci` (domain, bus, device,
 * function, each hexadecimal); a missing or malformed field leaves its value
 * unchanged. */
void vori_parse_pci_name(const char* name, pci_data* pci);

#endif
