/*
 * Host-side probes that the library exports for front ends and that
 * nothing inside the back end calls: the last part of a firmware file's
 * path, the NIC driver in use, the iSCSI functions' PCI addresses, a NIC
 * function's PCI address, the kernel release's distribution code and the
 * log directory's modes. Each runs its tools through vori_run_host_tool
 * (no command interpreter, no files in /tmp).
 */
#ifndef VG_VORI_BACKEND_LINUX_HOST_PROBES_H
#define VG_VORI_BACKEND_LINUX_HOST_PROBES_H

#include <cstdint>
#include <span>

/* One row of the kernel-release table of find_os_distribution. */
struct vori_os_distributions {
  char kernel_name[32]; /* a release prefix */
  int kernel_dist;      /* its distribution code */
};
/* The table, in the order rows are tried. */
std::span<const vori_os_distributions> vori_os_distribution_table();

/* The last '/'-separated part of `filename` (at most 256 characters read)
 * into `flash_name` (256 bytes).
 * Return: 0; 1 for a null argument, a name without '/', or a last part
 *   that is empty, "." or ".." (it would name a directory). */
int get_flash_name(const char* filename, char* flash_name);

/* Sets VORI_NIC_INBOX_DRIVER_LOADED (the in-box NIC driver) or
 * VORI_NIC_LEGACY_DRIVER_LOADED (the externally supported one) when the
 * "brnic" module is not loaded, from `modinfo vg2net`'s "supported:" line. */
void VORI_get_nic_driver_type();

/* Stores the PCI address of every iSCSI function that `lspci -D -d` lists
 * for the known vendor and device ids into the iSCSI pci_dev_name table
 * (at most 128, each cut to 15 characters).
 * Return: the number stored. */
int VORI_get_all_iscsi_devices();

/* The PCI bus and function (texts "0x%lx", 256 bytes each) and, for an
 * address with a domain, the domain of NIC function `vg_port_number`, from
 * the bus-info of `ethtool -i` on its interface. Return: 0. */
int VORI_backend_client_nic_bdf(std::int32_t vg_port_number, char* bus_number, char* fun_number,
                                std::uint32_t* domain_number);

/* The distribution code of the running kernel's release (`uname -r`):
 * the code of the first table row whose text occurs in it.
 * Return: the code; -1 when the release cannot be had or no row matches. */
int find_os_distribution();

/* Makes the log directory when missing and sets its mode to 0644, and that
 * of the log file "/tmp/vori2d.log" when it is a regular file of the
 * effective user (VORI_change_permissions_file). Return: 0. */
int VORI_config_log_dir_permissions();

#endif
