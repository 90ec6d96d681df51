/*
 * The adapter's diagnostic actions (beacon, transceiver and PCI
 * configuration dumps, loopback modes and test, host-to-DDR DMA test) are
 * declared with every action in backend/schema/handlers.h; here the
 * helpers they share with their tests.
 */
#ifndef VG_VORI_BACKEND_DIAGNOSTIC_ACTIONS_H
#define VG_VORI_BACKEND_DIAGNOSTIC_ACTIONS_H

#include <cstdint>
#include <string>

#include "vori/vori_status.h"

/* Maps the loopback test's reply status to a result and last status: 0
 * stays 0; 1 248, 2 249, 3 250, 4 251 (VORI_STATUS_LOOPBACK_*), 5 52
 * (VORI_STATUS_LINK_DOWN), any other 62 (VORI_STATUS_LOOP_BACK_TEST).
 * Return: 0, or the status set. */
VORI_status_t VORI_check_loop_back_status(std::uint32_t loopback_status);

/* The seven result texts of a loopback or DMA run of `loop_count` loops
 * that took `total` milliseconds with `send_errors` and `receive_errors`
 * failed loops. Counts are capped at `loop_count` and the products taken
 * in 64 bits, so no result is negative or wrapped. */
struct VoriDiagnosticResults {
  std::uint64_t total_test_cycles;
  std::uint64_t total_complete_cycles;
  std::uint64_t total_error_cycles;
  std::uint64_t send_error_count;
  std::uint64_t receive_error_count;
  std::uint64_t total_complete_count;
};
VoriDiagnosticResults vori_diagnostic_results(std::uint32_t loop_count, std::uint64_t send_errors,
                                              std::uint64_t receive_errors, std::uint64_t total);

/* A hexadecimal 64-bit pattern text (an optional "0x" allowed). Return: 0
 * with *pattern set; 78 (VORI_STATUS_INVALID_PATTERN) for other
 * characters; 7 (VORI_STATUS_VALUE_OUT_OF_RANGE) for more than 64 bits.
 * Sets no status. */
VORI_status_t vori_parse_pattern(const char* text, std::uint64_t* pattern);

#endif
