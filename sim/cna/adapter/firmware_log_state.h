/* What an adapter's extended trace and FAT commands answer
 * (firmware_log_commands.cpp). */
#ifndef SIM_CNA_FIRMWARE_LOG_STATE_H
#define SIM_CNA_FIRMWARE_LOG_STATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::cna {

struct FirmwareLogState {
  struct Mode {
    std::uint8_t mode = 0; /* 0 UART, 1 RAM, 2 NVRAM, 3 TFTP */
    std::uint16_t port_mask = 0xF;
    std::uint32_t trace_level = 32;
    std::uint64_t function_mask = 0xFF;
  };
  struct Module {
    std::string name;
    std::uint32_t id = 0;
    std::vector<Mode> modes;
  };
  struct Capabilities {
    std::uint32_t max_log_entries = 4096;
    std::uint32_t log_entry_size = 64;
    std::uint8_t logging_type = 0;
    std::uint8_t max_logging_functions = 8;
    std::uint8_t max_logging_ports = 4;
    std::uint32_t supported_modes = 3; /* bit 0 UART, bit 1 RAM */
    std::vector<Module> modules;
  };
  /* The default configuration (get with parameter_type 0), as bytes; the
   * current one (parameter_type 1, replaced by a set) starts equal. */
  std::vector<std::uint8_t> default_config;
  std::vector<std::uint8_t> current_config;
  /* Trace records the flash log and a snapshot hold; record i's bytes are
   * TraceRecordByte(i, b). */
  std::uint32_t trace_records = 1500;
  /* When set, every retrieve answers this many records (a faulty reply). */
  std::optional<std::uint32_t> trace_reply_records;
  std::vector<std::uint8_t> string_table;
  /* When set, every string-table read answers this many bytes returned. */
  std::optional<std::uint32_t> table_reply_bytes;
  /* Bytes a string-table reply reports still to come; unset: what is
   * left of the table. */
  std::optional<std::uint32_t> table_reply_remaining;
  /* The FAT log (empty: no FAT data); a query answers its size. */
  std::vector<std::uint8_t> fat_log;
  /* When set, the size query answers this log_size. */
  std::optional<std::uint32_t> fat_log_size;

  FirmwareLogState();
};

/* The bytes of a capabilities record (64,000 bytes). */
std::vector<std::uint8_t> ExtFatConfig(const FirmwareLogState::Capabilities& c);
/* The default adapter's capabilities: three modules of a UART and a RAM mode. */
FirmwareLogState::Capabilities DefaultExtFatCapabilities();
/* Byte `b` (0 to 63) of trace record `index`. */
std::uint8_t TraceRecordByte(std::uint32_t index, std::uint32_t b);

}  // namespace sim::cna

#endif
