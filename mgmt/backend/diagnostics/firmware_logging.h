/*
 * The firmware's extended trace facility (logging modules and their
 * modes, the ARM trace log with its string table) and the FAT data. The
 * handlers and actions are declared with the others in
 * backend/schema/handlers.h; here the pieces the back end's
 * start-up and the tests call.
 */
#ifndef VG_VORI_BACKEND_FIRMWARE_LOGGING_H
#define VG_VORI_BACKEND_FIRMWARE_LOGGING_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vori/core/hm.h"
#include "vori/vori_status.h"

/* Where a walk of a capabilities record's modules ends. */
enum class VoriModuleWalk : std::uint8_t {
  kFound,  /* the module record is whole inside the record */
  kBeyond, /* the position is not below num_modules */
  kBad     /* a record up to it says more than 4 modes or runs past the end */
};

/* Finds module record `position` (0 the first) of the capabilities record
 * `config` of `size` bytes: its offset and num_modes. */
VoriModuleWalk vori_extfat_find_module(const std::uint8_t* config, std::size_t size, std::uint32_t position,
                                       std::size_t* offset, std::uint32_t* num_modes);

/* Builds the ExtFATData values and its module and mode instances of
 * adapter group `vg` from the firmware's default configuration.
 * Return: 0; 1 without an ExtFATData group, with an unknown generation or
 *   when an instance cannot be made; 259 (generation 4); the command's
 *   status with 201 set when the capabilities cannot be had. */
VORI_status_t VORI_extfat_modules(node* vg);

/* Reads the mode record of `mode_group` from the current configuration
 * into its TraceLevel, PortMask and PCIFunctionMask.
 * Return: 0 (also for a module the firmware does not list); 1; 201. */
VORI_status_t get_extfat_data(node* extfat_data, node* mode_group);

/* Changes one field (`property_name`: TraceLevel, PortMask or
 * PCIFunctionMask) of the mode record of `mode_group` to `value`.
 * Return: 0; 1; 6 (a bad mask, message set); 201; 203. */
VORI_status_t set_extfat_data(node* extfat_data, node* mode_group, const char* property_name, const char* value);

/* Sets the trace level of the chosen modes of every module: the body of
 * the enable (`enable` 1: params TraceLevel, UARTMode, RAMMode) and
 * disable (0: UARTMode, RAMMode; level 255) actions.
 * Return: 0; 1; the command's status; 201; 203. */
VORI_status_t set_extfat_modes(node* extfat_data, char params[][VORI_VALUE_SIZE], int enable);

/* Sets `trace_level` on the mode records (of the capabilities record
 * `module_records`, `size` bytes) whose ExtFATMode instance's Mode is
 * `mode_name` (any case; nullptr: every mode), pairing the k-th
 * ExtFATModule instance with the k-th record.
 * Return: 0; 1 when a Mode cannot be read; 201 for a bad record. */
VORI_status_t update_trace_level_for_mode(node* extfat_data, const char* mode_name, std::uint8_t* module_records,
                                          std::size_t size, std::uint32_t trace_level);

/* Reads the firmware's whole string table of adapter group `vg` into
 * `table`, in pieces of 62,992 bytes.
 * Return: 0; 1 with status 207 when a read fails or answers more than it
 *   was asked. */
VORI_status_t read_extfat_string_table(node* vg, node* action, std::vector<std::uint8_t>* table);

#endif
