/*
 * Core dumps of a converged adapter: the segments of component 1 that the
 * generation's template names, and those the adapter lists for its other
 * components, read piece by piece through the core-dump commands
 * (core_dump_records.h) and written to one file made for the dump
 * (linux/output_file.h), ended by the trailer. The firmware command-line
 * action uses the same segment command.
 *
 * One dump at a time per process: successful_segments and
 * VORI_CORE_DUMP_STATUS belong to the dump in progress (the model's
 * adapter lock orders actions on one adapter, not across adapters).
 */
#ifndef VG_VORI_BACKEND_CORE_DUMP_H
#define VG_VORI_BACKEND_CORE_DUMP_H

#include <cstdint>

#include "base/output_file.h"
#include "backend/command/property_answers.h"
#include "vori/core/hm.h"

/* Segments written to the current file; reset after its trailer. */
extern int successful_segments;
/* 1 once a piece could not be read or no NIC function 0 exists; reset
 * after the trailer. */
extern std::uint8_t VORI_CORE_DUMP_STATUS;

/* The generation of an adapter from its SLI interface word and ASIC id:
 * 65535 for a word of 0; else by the word's sixth hexadecimal digit
 * (without leading zeros): '0' 2, '1' 3, 'a'/'b' 4, '2'/'f' with ASIC id
 * 0x410 or 0x411 5, 'f' with 0x500 6; *asic_type unchanged otherwise.
 * Return: 0. */
int VORI_get_asic_type(std::uint32_t sli_intf, std::int32_t* asic_type, std::uint32_t asic_id);
/* Nothing on this platform. Return: 0. */
int vori_get_sli_intf(std::uint32_t* sli_intf, std::uint32_t* asic_id, std::int32_t phba);

/* Component properties (command 22). Return: 0; 1 with status 266 when
 * the command fails or an output is null. */
int VORI_get_coredump_comp_props(std::uint32_t comp_id, std::int32_t vg_port_number, std::uint32_t domainid,
                                 std::uint32_t phba_port, node* adapter, std::uint32_t* num_segs,
                                 std::uint32_t* comp_status);
/* Segment properties (command 23). Return: 0; 1 with status 267. */
int VORI_get_coredump_seg_props(std::uint32_t comp_id, std::uint32_t seg_id, std::int32_t vg_port_number,
                                std::uint32_t domainid, std::uint32_t phba_port, node* adapter,
                                std::uint32_t* max_seg_instance, std::uint32_t* seg_status,
                                std::uint32_t* max_seg_length, std::uint8_t* seg_lo_ver, std::uint8_t* seg_hi_ver);
/* One piece of a segment (command 24, 64,008 payload bytes) through the
 * adapter's NIC function 0; the byte code goes with component 1 only.
 * Return: the reply (segment_status at 0, length at 4, data from 8); null
 * without a file or adapter, without function 0, with status 31 when
 * memory is short, or with status 269 when the command fails. */
vori_props::Buffer VORI_get_coredump_segment(std::uint32_t comp_id, std::uint32_t seg_id, std::uint32_t instance,
                                             std::uint32_t offset, std::uint32_t length,
                                             std::uint32_t bytecode_length, const std::uint32_t* byte_code,
                                             VoriOutputFile* file, node* adapter, void* pci_bars);
/* Reads one instance of a segment in pieces of at most 64,000 bytes, each
 * asked for where the last one's data ended (a piece of 0 bytes ends the
 * reading), compresses it when asked, and appends its header and data.
 * Return: 0 the data was written; 1 it was not (no adapter or function 0,
 * a bad function number, status 16 for memory, status 270 for the file). */
int VORI_write_each_segment_data(std::uint32_t comp_id, std::uint32_t seg_id, std::uint32_t seg_inst,
                                 std::uint32_t offset, std::uint32_t max_seg_len, std::uint32_t bcode_len,
                                 const std::uint32_t* bcode, VoriOutputFile* file, node* adapter,
                                 std::uint8_t compress_flag, std::uint8_t seg_lo_ver, std::uint8_t seg_hi_ver,
                                 void* pci_bars);
/* Appends a segment header. Return: 0; 1 for a null file, or with status
 * 257 when it cannot be written. */
int VORI_core_dump_segment_header(VoriOutputFile* file, std::uint32_t comp_id, std::uint32_t seg_id,
                                  std::uint16_t func_id, std::uint32_t offset, std::uint32_t length,
                                  std::uint32_t status, std::uint32_t instance, std::uint32_t duration,
                                  std::uint32_t flag, std::uint8_t seg_lo_ver, std::uint8_t seg_hi_ver);
/* Appends `length` data bytes. Return: 0; 1 (status 257 on a write error). */
int VORI_writing_segment_data(VoriOutputFile* file, const std::uint8_t* buffer, std::size_t length);
/* Builds and appends the trailer (host name and system, end time, the
 * counts of this dump); an empty `coredump_str` becomes "live" while
 * VORI_CORE_DUMP_STATUS is set. Return: 0; 1 for a null file or text, or
 * with status 257 (319 when the write is not permitted). */
int VORI_record_core_dump(VoriOutputFile* file, std::uint8_t chip_state, std::uint32_t asic_id,
                          std::uint32_t sli_intf, std::uint8_t low_version, std::uint8_t high_version,
                          std::uint16_t month, std::uint16_t day, std::uint16_t year, std::uint16_t hour,
                          std::uint16_t minute, std::uint16_t second, std::int16_t utc_bias, char* coredump_str);
/* Component 1 by the template of `asic_type` (or the test template for a
 * "Test" kind): the dead rows when user_req_dump is 1 or the chip is dead,
 * else the live rows, every instance of each. Return: 0 (also at once for
 * generation 4); 1 for bad input, no template, or no readable function 0. */
int VORI_get_byte_code_info(std::int32_t asic_type, const char* dump_type, VoriOutputFile* file, node* adapter,
                            int user_req_dump, std::uint8_t chip_state);

/* The actions RetrieveDuocrestCoreDump and RetrieveFwCliData are declared
 * in backend/schema/handlers.h. */

#endif
