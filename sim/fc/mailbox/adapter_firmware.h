/*
 * Per-board firmware state behind the mailbox commands the management
 * library builds for itself (revision, link and status counters, ULA, link
 * configuration, memory and config-region dumps and updates). Reached as
 * board.Area<AdapterFirmwareState>(); tests set it after SetBoards() or
 * Reset(). Images the firmware saw are in the board's MailboxState.
 */
#ifndef SIM_FC_ADAPTER_FIRMWARE_H
#define SIM_FC_ADAPTER_FIRMWARE_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* Word 1 of command 0x98 without which the firmware refuses it. */
inline constexpr std::uint32_t kUlaAccessWord = 0x5A5A0098;

struct FcCounters {
  std::uint16_t active_xri = 2;
  std::uint16_t active_rpi = 3;
  std::uint32_t tx_sequences = 52000;
  std::uint32_t rx_sequences = 51000;
  std::uint32_t exchanges_originated = 26000;
  std::uint32_t exchanges_responded = 25500;
  std::uint32_t p_busy = 0;
  std::uint32_t f_busy = 0;
  std::uint32_t primitive_seq_timeouts = 0;
  std::uint32_t elastic_overruns = 0;
  std::uint32_t arbitration_timeouts = 0;
};

/* What one read adds to the sequence and exchange counters. */
inline constexpr std::uint32_t kSequencesPerRead = 40, kExchangesPerRead = 20;

struct AdapterFirmwareState {
  /* READ_REV reply words 2 and 3; unset: the flash JEDEC id of the board's
   * device in bits 12-27 of both. */
  std::optional<std::uint32_t> rev_word2;
  std::optional<std::uint32_t> rev_word3;
  /* u16 at bytes 26-27 of the SLI-4 READ_CONFIG reply: the forced link
   * code (0xFFFF automatic), 0 when the port has no forced speeds. */
  std::uint16_t forced_link_speeds = 0xFFFF;
  /* u16 at bytes 36-37 of that reply: the link-speed capability word. */
  std::uint16_t link_speed_capability = 0;
  /* The two ULA words. */
  std::array<std::uint32_t, 2> ula{0x00112233, 0x44556677};
  unsigned link_counter_clears = 0;
  unsigned status_clears = 0;
  /* The traffic counters READ_STATUS and READ_LNK_STAT report (the other
   * reply words carry ReplyPattern): an hour of light traffic, grown by
   * each read after it answered, back to 0 at a read that clears them. */
  FcCounters counters;
  /* The temperature block of DUMP_MEMORY type 4 (selector 0x1040):
   * temperature, critical and warning thresholds, fan-on and fan-off
   * temperatures. */
  std::array<std::uint32_t, 5> temperature{45, 90, 80, 50, 40};
  /* The adapter has reached its critical temperature: the temperature
   * read completes with the over-temperature status. */
  bool at_critical_temperature = false;
  /* The 24-byte block of the SLI-4 topology command 0x95. */
  std::array<std::uint8_t, 24> topology{0x01, 0x02, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40, 0x55, 0x66, 0x77, 0x88,
                                        0x99, 0xAA, 0xBB, 0xCC, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78};
  /* The field-replaceable-unit VPD command 0x35 reads, at most 116 bytes a
   * command; empty: FruVpdPattern(). */
  std::vector<std::uint8_t> fru_vpd;
};

/* Bytes of the FRU VPD a board holds by default: 13 pieces of 116. */
inline constexpr std::size_t kFruVpdBytes = 13 * 116;
/* Byte i of the default FRU VPD: names its piece and place. */
constexpr std::uint8_t FruVpdPattern(std::size_t i) { return static_cast<std::uint8_t>(i / 116 * 16 + i % 13 + 1); }

/* The flash JEDEC id a board of this device id reports by default (0 when
 * the simulator gives none). */
std::uint16_t DefaultJedecId(std::uint16_t device_id);

/* Reply word n of the read-only commands: a pattern that names the command
 * and the word, so a test sees which words were copied where. */
constexpr std::uint32_t ReplyPattern(std::uint8_t command, unsigned n) {
  return 0xA5000000u | (std::uint32_t{command} << 16) | n;
}

}  // namespace sim::fc

#endif
