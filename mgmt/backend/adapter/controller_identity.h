/*
 * The identity of an adapter and of its PCI functions in the tree, written
 * from the controller attributes record at start-up.
 */
#ifndef VG_VORI_BACKEND_CONTROLLER_IDENTITY_H
#define VG_VORI_BACKEND_CONTROLLER_IDENTITY_H

#include <cstddef>
#include <cstdint>

#include "backend/command/controller_attributes.h"
#include "vori/core/hm.h"

/* The adapter's first iSCSI function, else its first NIC function; none
 * when it has neither. */
node* vori_first_function(node* vg);

/* The names of the `supported_modes` bits joined by "," (no blank), in bit
 * order; "Invalid" when bit 0x8000 is set; empty for none. Into `out`
 * (`size` bytes). */
void vori_capabilities_text(std::uint32_t supported_modes, char* out, std::size_t size);
/* The text of `hba_status`: "Working", "Degraded", "Critical", "Failed",
 * else "Unknown". */
const char* vori_firmware_status_text(std::uint8_t hba_status);

/* Reads the controller attributes of function `vg_port_number` on channel
 * `driver_type` (1 iSCSI, 2 NIC) into `pcntr_attribs` (zeroed first).
 * Return: 0; 1 for a null record, or with status 109
 * (VORI_STATUS_CNTR_ATTRIBS_FAILED) when the command fails. */
int VORI_get_cntr_attribs(std::int32_t vg_port_number, std::uint32_t phba_port, std::uint32_t domainid,
                          std::int32_t driver_type, MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs);

/* Writes the adapter group's Manufacturer, ModelNumber, SerialNumber,
 * Description, the four versions, FirmwareStatus and Capabilities; each
 * text field at most its width. Return: 0; 1 for a null argument, a
 * non-zero `ioctl_status` (nothing written) or a missing property. */
int VORI_update_cntr_attribs(node* vg, const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status);

/* Writes the adapter group's four versions and FirmwareStatus from a fresh
 * record. Return: 0; 1 when a property is missing. */
int vori_update_versions(node* vg, const MGMT_CONTROLLER_ATTRIBUTES& attribs);

/* Writes a function group's PCI identity, port, iSCSI limits, domain,
 * interface name and driver from the record (`ioctl_status` 0) or, for a
 * NIC function whose attributes failed, its address from the NIC table.
 * Return: the result of writing DriverVersion (0 written; 1 otherwise,
 * also after a failed command); 1 for a null argument or a function group
 * without PCI group. */
int VORI_update_driver_attribs(std::int32_t vg_port_number, node* phba, std::int32_t driver_type,
                               const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status);

/* Sets the switch type to 0 on function `vg_port_number` when the
 * firmware configuration's function mode asks for it (bit 0x20000), on the
 * adapter's channel. Return: 0. */
int VORI_update_switch_type(node* vg, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port);

#endif
