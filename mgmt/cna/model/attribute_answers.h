/*
 * The converged model's attribute answers: the refresh scopes, the text,
 * 32-bit and 64-bit attributes of a function by attribute id, and the
 * texts they format (bandwidth, link rate, hardware revision). Each answer
 * takes the model (cna_mgmt.h) it reads; the tables they follow are data
 * in attribute_answers.cpp, one row per id, and are listed here so that a
 * test can walk them.
 *
 * Threads: a refresh stores what it read, and an answer copies out, under
 * the model's values lock (model_lock.h); model calls stay outside it.
 */
#ifndef MGMT_CNA_ATTRIBUTE_ANSWERS_H
#define MGMT_CNA_ATTRIBUTE_ANSWERS_H

#include <cstdint>
#include <span>
#include <string>

#include "mavrik/types.h"

class CCvnCNAMgmt;

/* Refresh scopes of RefreshCNAAttrs. */
enum : uint32_t {
  kRefreshAdapter = 1,
  kRefreshPhysical = 2,
  kRefreshFull = 4,
  kRefreshLinks = 8,
  kRefreshAdapterAndPhysical = 10
};

/* Least time between two throttled refreshes of one function. */
inline constexpr uint64_t kAttrRefreshIntervalMs = 3000;

/* Function kinds a row answers, as bits. */
enum : uint8_t { kKindISCSI = 1, kKindFCoE = 2, kKindNIC = 4 };
inline constexpr uint8_t kKindsAll = kKindISCSI | kKindFCoE | kKindNIC;
inline constexpr uint8_t kKindsNicISCSI = kKindISCSI | kKindNIC;
/* The bit of a function kind (NIC and RoCE share one); 0 for another. */
uint8_t KindBit(uint32_t kind);

/* The ids that have a text rule, and those with a 32-bit and a 64-bit
 * rule, in table order. */
std::span<const uint32_t> TextAttributeIds();
std::span<const uint32_t> Int32AttributeIds();
std::span<const uint32_t> Int64AttributeIds();

/* The answers of model `m`; statuses as the Cvn entry points of the same
 * names (mavrik/converged.h). */
uint32_t RefreshCNAAttrs(CCvnCNAMgmt& m, HBA_NAME name, uint32_t scope);
/* Re-read the function's adapter, or its port and then the function:
 * true when the (function's) read answers 0. */
bool GetAdapterAttrs(CCvnCNAMgmt& m, HBA_NAME name);
inline bool GetVortigenAttrs(CCvnCNAMgmt& m, HBA_NAME name) { return GetAdapterAttrs(m, name); }
bool GetPhysicalAttrs(CCvnCNAMgmt& m, HBA_NAME name);
uint32_t GetCNAAttrString(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint8_t* buffer, uint32_t length);
uint32_t GetCNAAttrInt32(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint32_t* value);
uint32_t GetCNAAttrInt64(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint64_t* value);
/* `text` holds 255 bytes; `unused` is not read. */
uint32_t GetPortSpeed(CCvnCNAMgmt& m, HBA_NAME name, char* text, uint32_t id, const void* unused);
/* The hardware revision text; "Unknown" for an unknown function. */
std::string getHWRevFromPCIRegs(const CCvnCNAMgmt& m, HBA_NAME name);

/* The bandwidth text of ids 821 and 822: `value` counts 10 Mbit/s;
 * "No Limit" for a maximum of 0, 65535 or 4294967295. */
std::string BandwidthText(uint32_t value, bool maximum);
/* A rate in Mbit/s: at least 1000 as Gbit/s with four significant
 * digits, else Mbit/s ("%g"). */
std::string RateText(float mbits);
/* The hardware revision text of a PCI revision byte: on a Tessaly
 * adapter "A0", "B0", "P3" or "0x" and the byte; else "E", the ASIC
 * generation text, a blank, 'A' plus the high nibble, the low nibble. */
std::string HardwareRevisionText(uint8_t revision, bool tessaly, const std::string& generation);

#endif
