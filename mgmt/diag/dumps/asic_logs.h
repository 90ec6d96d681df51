/*
 * Logs the adapters keep beside the ordinary report: the text logs and
 * the panic record of the FCoE bridge ASIC of Bramwick boards (written
 * into the .cee file), and the non-volatile event log of Holvick boards
 * (a host block record of the .dmp file, with a note in the .txt file).
 *
 * Every count and size the ASIC reports is read within the reply that
 * carries it: log descriptions within the table's buffer, slots within
 * the log's buffer (sizes worked out in 64 bits), panic slots within the
 * panic record's size.
 */
#ifndef MGMT_DIAG_ASIC_LOGS_H
#define MGMT_DIAG_ASIC_LOGS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "base/registered_table.h"
#include "config/obrenne_commands.h"

/* The four ASIC commands the log dump sends; the bridge ASIC's own
 * operations (config/obrenne_commands.h) unless a test registers others
 * (a static table, every entry set). */
struct AsicLogCommands {
  uint32_t (*get_config)(uint32_t board, ObrenneConfig* config);
  uint32_t (*get_log_config)(uint32_t board, void* buffer, uint32_t size);
  uint32_t (*get_log_data)(uint32_t board, uint32_t logNumber, void* buffer, uint32_t size);
  uint32_t (*get_panic_log)(uint32_t board, void* buffer, uint32_t size);
};
RegisteredTable<AsicLogCommands>& TheAsicLogCommands();

/* Bytes of the table's head before its log descriptions, and of one
 * description. */
inline constexpr uint32_t kAsicLogTableHead = offsetof(ObrenneLogConfig, Logs);
inline constexpr uint32_t kAsicLogDescBytes = sizeof(ObrenneLogDesc);
/* The most bytes of descriptions a table can hold: its count is 16 bits.
 * A configuration that declares more is not believed (188, nothing
 * written). */
inline constexpr uint32_t kAsicLogMostDescBytes = 0xFFFF * kAsicLogDescBytes;

/* The descriptions of a table reply of `table.size()` bytes that the
 * reply holds whole: at most its count, at most what fits. */
uint32_t AsicLogCount(std::span<const uint8_t> table);
/* Description `n` (below AsicLogCount) in host order. */
ObrenneLogDesc AsicLogDescAt(std::span<const uint8_t> table, uint32_t n);

/* The table head and one line per log ("\n %2d      %4d    %4d    %s"). */
std::string AsicLogTableText(std::span<const uint8_t> table);

/* The slots of a ring in print order, each "\n%3d: %s": `slots` holds
 * what the reply carries after its head; `entries` slots of `size` bytes
 * are declared, of which only those `slots` holds whole are read. When
 * the head slot holds text the ring has wrapped: head to last, then 0 to
 * head - 1; otherwise 0 to head - 1. A head at or past the count counts
 * as the count. A text ends at its NUL or at the end of its slot. */
std::string AsicRingText(std::span<const uint8_t> slots, uint32_t entries, uint32_t size, uint32_t head);

/* Writes the ASIC's logs and panic record into the .cee file.
 * Return: 0 RM_STATUS_OK; 35 RM_STATUS_ERROR_NO_MEMORY; 37
 * RM_STATUS_ERROR_DUMP_NO_STREAM (no .cee stream); the failure of the
 * configuration, table or log query (the panic query's failure leaves
 * its section empty). */
uint32_t Dump_BramwickLogs_v2(uint32_t board, FILE* cee);

/* Reads the Holvick board's non-volatile event log (whole, or in blocks
 * of 1,024 bytes when the whole read fails) and writes it as the .dmp
 * record 0x9B, with a note in the .txt file.
 * Return: 0 RM_STATUS_OK (or the .dmp writer's status); 1
 * RM_STATUS_ERROR the log could not be read (the .txt file says why); 35
 * RM_STATUS_ERROR_NO_MEMORY. */
uint32_t Dump_HolvickNVLog(uint32_t board, FILE* txt, FILE* dmp);

#endif
