/*
 * The back end's host services: host files and their record locks, the
 * modes of the back end's directories, host name, kind and time, the
 * per-adapter stopwatch, one-shot zlib compression and the small NIC,
 * driver and PCI property getters the handlers call.
 *
 * Results are 0 for success and 1 for failure unless a function says
 * otherwise; only the getters that name a status set the model's last
 * status.
 */
#ifndef VG_VORI_BACKEND_LINUX_BACKEND_LINUX_H
#define VG_VORI_BACKEND_LINUX_BACKEND_LINUX_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "backend/command/controller_attributes.h"
#include "vori/core/hm.h"

/* Reading PCI configuration space by the firmware (264 bytes): request
 * offset u32 at 0, data_length u32 at 4; reply offset at 0, data_length at
 * 4 and the space as 64 words from byte 8 (byte 4i+k is bits 8k..8k+7 of
 * word i). */
struct IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS {
  std::uint32_t offset;
  std::uint32_t data_length;
  std::uint32_t pci_data[64];
};
static_assert(sizeof(IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS) == 264);
static_assert(offsetof(IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS, pci_data) == 8);

/* Host kinds of VORI_get_esx_version. */
enum : int { VORI_HOST_ESXI = 2, VORI_HOST_ESX = 3 };

/* Byte switches of the drivers in use. Nothing sets the two iSCSI ones on
 * this platform, so the Open-iSCSI hooks are never taken. */
extern char VORI_NIC_INBOX_DRIVER_LOADED;
extern char VORI_NIC_LEGACY_DRIVER_LOADED;
extern char VORI_ISCSI_INBOX_DRIVER_LOADED;
extern char OPEN_ISCSI_DRIVER_LOADED;

/* ---- files ---- */

/* The stream of `file_name` opened as fopen's `mode` ("r", "w", "a", with
 * "+"; "b" is ignored, "x" creates exclusively) would, but only where no
 * other user can have put it (port::OpenInOwnDirectory): a link is not
 * followed, the file must be a regular file of root's own with one name,
 * in a directory of root's own, and a file made here is owner-only
 * (0600). Null when either argument is null, the mode is none of these,
 * or the open fails or is refused. */
std::FILE* VORI_file_open(const char* file_name, const char* mode);
/* Closes `stream` when it is not null. */
void VORI_file_close(std::FILE* stream);
/* Unlinks `file_name` when it exists and is readable; else nothing. */
void VORI_delete_file(const char* file_name);
/* Takes (waiting) or releases the exclusive record lock over the whole
 * file of `stream`. Return: 0; 1 for a null stream or a refused lock. */
int vori_lock_file(std::FILE* stream);
int vori_unlock_file(std::FILE* stream);

/* Sets the modes of "/scratch/" (not on ESXi) and "/scratch/Corvane/"
 * (0644, made when missing), zeroes the stopwatch and makes the saved
 * target files owner-only (0600). Modes are set on descriptors opened
 * without following a link. Return: the host kind, 2 or 3. */
int VORI_config_dir_permssions();

/* ---- host identity and time ---- */

/* The host name, at most 255 characters and the NUL, into `system_name`
 * (256 bytes). Return: 0; 1 for a null buffer. */
int VORI_get_system_name(char* system_name);
/* 2 when a line of /etc/issue.net names "ESXi" or /etc/banner opens, else 3. */
int VORI_get_esx_version();
/* os_name (at least 18 bytes) = "VMWare ESX Server"; major and minor from
 * the first line of /etc/banner (else /etc/vmware-release) that names a
 * known version, unchanged when none does. Return: 0; 1 when neither file
 * opens or an argument is null. */
int VORI_get_os_info(std::int32_t* os_major, std::int32_t* os_minor, char* os_name);
/* Local time now (month 1-12, year with century, hour, day, second,
 * minute) and the host's offset from UTC in minutes, positive east;
 * milli_sec is not written. Return: 0; 1 for a null argument or a clock
 * that cannot be read. */
int VORI_get_system_time(std::uint16_t* month, std::uint16_t* year, std::uint16_t* hour, std::uint16_t* day,
                         std::uint16_t* second, std::uint16_t* minute, std::uint16_t* milli_sec,
                         std::int16_t* utc_bias);

/* Stopwatch of one adapter: `adapter` is the adapter's group; its instance
 * (0-15) names the slot. Start stores the clock seam's monotonic time in
 * milliseconds; stop gives the milliseconds since, 0 for a slot never
 * started. Return: 0; 1 for a null node or one that is no adapter group. */
int VORI_start_clock(node* adapter);
int VORI_stop_clock(node* adapter, std::uint64_t* duration);

/* ---- compression ---- */

/* src_len + 6 + 5 per started 16 KB block: what a destination needs for
 * CompressData. -1 for a negative length. */
int GetMaxCompressedLen(int src_len);
/* One complete zlib stream of `src` into `dest`. Return: its length, or
 * -1 (null buffers, bad lengths, a destination too small). */
int CompressData(const std::uint8_t* src_buf, int src_len, std::uint8_t* dest_buf, int dest_len);
/* The data of one complete zlib stream into `dest`. Return: its length,
 * or -1 (null buffers, bad stream, a destination too small). */
int UncompressData(const std::uint8_t* src_buf, int src_len, std::uint8_t* dest_buf, int dest_len);

/* ---- NIC, driver and PCI getters ---- */

/* "IfName" of `nic_phba` = the function's interface name. 1 when the
 * property is missing or the index names no function. */
int VORI_update_nic_ifname(node* nic_phba, std::int32_t vg_port_number);
/* "MTUSize" = the NIC driver's mtu. 1 when the callback fails or the
 * property is missing. */
int VORI_get_nic_mtusize(node* nic_phba, std::int32_t vg_port_number);
/* "MACAddress" of `nic_phba` = the MAC query's address (lower-case hex,
 * dashes) from the NIC driver. Return: 0; 1 with status 246
 * (VORI_STATUS_CURRENT_MAC_QUERY) when the query fails. */
int VORI_get_nic_macaddress(node* nic_phba, char* value);
/* Refused on this platform: status 70 (VORI_STATUS_SET_NOT_SUPPORTED), 1. */
int VORI_set_nic_macaddress(node* nic_phba, char* value);
/* The address getters this platform answers with "N/A"; 0. */
int VORI_get_nic_ipaddress(node* phba, char* ip_val, int if_type);
int VORI_get_nic_iftype(node* phba, node* nic_cim, int if_type);
int VORI_get_nic_subnetmask(node* phba, node* nic_cim);
int VORI_get_nic_gateway(node* phba, node* nic_cim);
int VORI_get_nic_ipv6gateway(node* phba, node* nic_cim);
int VORI_get_address_origin(node* parent, const char* ifname, const char* mac, const char* ipaddress);
/* "PHYLinkDownReason" of `baset` from the NIC driver (its callback when the
 * function has one, else the NIC device). 1 when that request fails. */
int VORI_get_over_temperature(node* baset, std::int32_t vg_port_number);
/* "Driver"/"DriverName" for driver_type 2 (NIC) or 1 (iSCSI); other types
 * nothing. 1 when "Driver" or the property is missing. */
int VORI_get_driver_name(node* phba, std::int32_t vg_port_number, std::int32_t driver_type);
/* "Driver"/"DriverVersion" = the record's driver version. 1 without a
 * record, after a failed attributes command, or a missing property. */
int VORI_get_driver_version(node* phba, std::int32_t vg_port_number, std::int32_t driver_type,
                            const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status);
/* PCI address texts of a function: domain (36 bytes), bus, device, function
 * (256 bytes each) and serial_number (33 bytes). From the record when its
 * command succeeded; else, for NIC functions, from the NIC table with
 * serial "0". Return: 0; 1 without a record, or after a failed command
 * for a function that is not NIC. */
int VORI_get_pci_bdf(std::int32_t vg_port_number, char* domain, char* bus, char* device, char* function,
                     char* serial_number, std::int32_t driver_type, const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs,
                     int ioctl_status);
/* The PCI Express link speed ("PCIExpressLinkSpeed": "%.1fGT/s") or width
 * (any other name: "x%d") of a function into `prop_value` (256 bytes):
 * generation 4 reads configuration word 0xA4 through the NIC driver, the
 * others word 0xD0 by the firmware, on the NIC or iSCSI channel as `phba`
 * is named. Return: 0; 1 with status 121
 * (VORI_STATUS_CANNOT_READ_PCI_DATA) when the word cannot be read, also
 * when the reply names a word outside its 256 bytes. */
int VORI_get_pci_express_data(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                              std::int32_t vg_type, node* phba, const char* prop_name, char* prop_value);
/* The text of PCI Express link word `word`: speed for "PCIExpressLinkSpeed"
 * (any case), width for any other name; into `prop_value` (256 bytes). */
void vori_decode_pci_express_word(std::uint32_t word, const char* prop_name, char* prop_value);
/* The number of SR-IOV virtual functions of NIC function `vg_port_number`
 * into `*nic_lhba_count`; with flag 1, one NICLogicalHBA per virtual
 * function under `nic_phba`. Return: 0; 1 when the driver request fails. */
int VORI_Get_VF_Info(std::int32_t vg_port_number, std::uint8_t* nic_lhba_count, int flag, node* nic_phba);
/* Nothing to do on this platform; 0. */
int VORI_update_nic_port_number(node* nic_phba, std::int32_t vg_port_number);
int VORI_enumerate_nic_domain(std::int32_t vg_port_number);

#endif
