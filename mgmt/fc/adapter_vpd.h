/*
 * The adapter's VPD as the feature list reads it: the raw VPD of a port
 * rewritten into the library's readable form, a sequence of entries
 * {two keyword characters, a value length byte, the value} ended by a zero
 * byte, and the walk over those entries.
 *
 * The least form of the VPD query: Fibre Channel adapters read config
 * region 14 (Vortigen FCoE functions through the SLI-4 dump command with
 * three tries); the flash VPD files of Tessaly ports and the VPD of
 * converged functions are not read here yet, so those fail with 1.
 */
#ifndef MGMT_FC_ADAPTER_VPD_H
#define MGMT_FC_ADAPTER_VPD_H

#include <cstdint>

#include "mavrik/types.h"

/* The largest raw VPD and readable form. */
inline constexpr uint32_t kVpdMaxBytes = 1536;

/* The readable VPD of `port` into `buffer` of `*length` bytes (cleared
 * first); *length becomes the raw VPD's length. Returns 0; 190 when the
 * port has no board number; 4 for a null argument; 1 when the read fails;
 * 7 when the buffer is shorter than the VPD; else CRM_ConvertVPD's
 * result. */
uint32_t GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

/* Rewrites `length` bytes of raw VPD (PCI VPD resources; words
 * byte-reversed are recognised) in place as the readable form, the rest of
 * the buffer zero. Reads nothing at or past `length`, writes whole entries
 * only and always leaves the ending zero, within `length` and 1536 bytes.
 * Returns 0; 4 for a null buffer; 21 for a length above 1536; 250 when the
 * data do not start with the identifier string. */
uint32_t CRM_ConvertVPD(uint8_t* buffer, uint32_t length);

/* Copies the entry at `position` (keyword as a terminated text, value
 * bytes) into the outputs, both cleared over their sizes first, and returns
 * the next entry; null when an output is too small (keyword below 4 bytes,
 * value below 256), the entry's first byte or its length byte is zero, or
 * a pointer is null. The entries must end with a zero byte. */
const uint8_t* GetNextVpdEntry(const uint8_t* position, char* keyword, uint32_t keywordSize, uint8_t* value,
                               uint32_t valueSize);

#endif
