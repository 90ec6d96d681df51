/*
 * Texts of a config region in a dump: its words, the decoded wake-up
 * parameters of region 4 and the decoded vital product data of region 14.
 * Each text is built to its length; nothing here reads past the bytes
 * that were read from the region.
 */
#ifndef MGMT_DIAG_CONFIG_REGION_TEXT_H
#define MGMT_DIAG_CONFIG_REGION_TEXT_H

#include <cstdint>
#include <span>
#include <string>

/* Regions the dump reads, and the bytes of each read at most. */
inline constexpr uint32_t kDumpedConfigRegions = 33;
inline constexpr uint32_t kDumpedRegionBytes = 1000;

/* Item texts of the regions, by region number. */
inline constexpr const char* kConfigRegionItems[kDumpedConfigRegions] = {
    "Config Region 0: Non-volatile Params",
    "Config Region 1: reserved",
    "Config Region 2: reserved",
    "Config Region 3: reserved",
    "Config Region 4: Wake-up Params",
    "Config Region 5: PCI Config, Default",
    "Config Region 6: PCI Config, Alternate 1",
    "Config Region 7: PCI Config, Alternate 2",
    "Config Region 8: Boot Params, x86, Basic",
    "Config Region 9: Boot Params, x86, Extended",
    "Config Region 10: Boot Params, EFI",
    "Config Region 11: reserved",
    "Config Region 12: reserved",
    "Config Region 13: reserved",
    "Config Region 14: VPD",
    "Config Region 15: Diagnostic Trace",
    "Config Region 16: reserved",
    "Config Region 17: Physical Environment NV Params",
    "Config Region 18: reserved",
    "Config Region 19: reserved",
    "Config Region 20: reserved",
    "Config Region 21: Saved Wakeup Params",
    "Config Region 22: reserved",
    "Config Region 23: reserved",
    "Config Region 24: reserved",
    "Config Region 25: reserved",
    "Config Region 26: reserved",
    "Config Region 27: reserved",
    "Config Region 28: reserved",
    "Config Region 29: reserved",
    "Config Region 30: reserved",
    "Config Region 31: reserved",
    "Config Region 32: IEEE Address",
};

/* The region's whole 32-bit words (host order) as "%08x, ", eight to a
 * line, lines after the first beginning with "\n ". */
std::string ConfigRegionWordsText(std::span<const uint8_t> bytes);

/* Region 4's first 15 words decoded under padded labels ("Initial Load",
 * "Flags", the program ids); words past the bytes given count as 0. */
std::string WakeupParamsText(std::span<const uint8_t> bytes);

/* VPD resources decoded: "Name: " and the identifier string, the
 * read-only keywords as text, the first read-write keyword as bytes;
 * "Bad VPD Data" when the region does not start with the identifier
 * tag. A length past the bytes, or any other tag, ends the decoding. */
std::string VpdText(std::span<const uint8_t> bytes);

#endif
