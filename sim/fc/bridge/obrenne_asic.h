/*
 * The simulated FCoE bridge ASIC of the converged boards (PCI device
 * 0xFE05 and 0xFED5): one sender with the shape of the driver's ASIC
 * command call, answering every command code of the ASIC at its reply
 * offsets from per-board state (board.Area<obrenne::AsicState>(), the board
 * number taken as the driver instance).
 *
 * Words travel little-endian. A test that plays a big-endian host on this
 * machine sets `swapped_host`: the ASIC then reads and writes every word and
 * 16-bit field in the other order, as such a host's converted words arrive;
 * byte fields (versions, MAC addresses, names, pages) stay as they are.
 *
 * Every command is journaled as received (its bytes and the reply room the
 * caller gave). Faults, each for `count` commands after `after` others: a non-zero ASIC
 * status, a failed exchange (the sender's return value, nothing written),
 * the reply size reported lowered or raised. A board that is no such ASIC
 * fails the exchange with 2.
 *
 * A download (command 2: code, image size, image type, then the image)
 * keeps the image and its type; `refused_downloads` downloads are answered
 * status 1 first. Reset 0 runs the operational image and reset 1 the golden
 * one (FwType follows).
 */
#ifndef SIM_FC_OBRENNE_ASIC_H
#define SIM_FC_OBRENNE_ASIC_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::fc::obrenne {

struct Log {
  std::uint16_t id = 0;
  std::uint16_t entries = 0;
  std::uint16_t size = 0; /* bytes per entry */
  std::uint16_t head = 0;
  std::string name;
  std::vector<std::string> lines; /* at most `entries`, from slot 0 */
};

struct Fip {
  std::uint32_t mode = 0;
  std::array<std::uint8_t, 28> block{}; /* reply bytes 8-35 */
};

struct Channel {
  Fip fip;
  std::vector<std::array<std::uint8_t, 44>> fcfs; /* reply entries as on the wire */
  std::optional<std::uint32_t> total;              /* else the number of fcfs */
  std::optional<std::uint32_t> returned;           /* else the entries carried */
  std::uint32_t word3 = 0;
};

/* A fault for `count` commands after the next `after` ones. */
struct Fault {
  std::uint32_t value = 0;
  unsigned count = 0;
  unsigned after = 0;
};

/* FwType of the images. */
inline constexpr std::uint32_t kFwOperational = 0xABCD0001u, kFwGolden = 0xABCD0002u;

/* The configuration reply's words from byte 4: each per-channel value
 * differs between the channels and between defaults and current values. */
inline constexpr std::array<std::uint32_t, 23> kDefaultConfig{
    0x11, 0x12,          /* default pause type, channels 0 and 1 */
    0x21, 0x22,          /* default priority */
    0x31, 0x32,          /* default FCoE class of service */
    0x41, 0x42,          /* default UIF port type */
    4 * 28, 160 + 4 * 64, /* LogConfigSize, PanicLogSize */
    1, 0,                /* DcxPresent */
    0x51, 0x52,          /* current pause type */
    0x61, 0x62,          /* current priority */
    0x71, 0x72,          /* current FCoE class of service */
    0x81, 0x82,          /* current UIF port type */
    2, 3, 7,             /* FcoeFormat, FcoeFormatCurrent, FcoeFormatSupported */
};

struct AsicState {
  bool swapped_host = false;
  std::array<std::uint8_t, 4> fw_version{0x04, 0x03, 0x01, 0x02}; /* byte 3: major */
  std::uint32_t bb_credit = 16, frame_size = 2112, reset_status = 0, maint_status = 0;
  std::uint32_t fw_type = kFwOperational, fru_valid = 1;
  std::array<std::uint32_t, 23> config = kDefaultConfig;
  std::vector<Log> logs;
  std::uint32_t panic_type = 0, panic_epc = 0, panic_cause = 0, panic_stat = 0;
  std::array<std::uint32_t, 32> panic_gp{};
  Log panic_log;
  std::uint64_t mac0 = 0, mac1 = 0;
  std::uint32_t fru_flags = 0;
  std::array<std::uint8_t, 256> page_a0{}, page_a2{};
  std::array<std::uint32_t, 6> lb_mode{};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> memory; /* address, word */
  std::array<std::uint8_t, 80> ets{};                           /* reply bytes 4-83 */
  std::array<Channel, 2> channels;
  std::uint32_t addl1 = 0, addl2 = 0, pfc_flag = 0;
  Fault asic_status, exchange_fails, reply_size;
  std::vector<std::uint8_t> image; /* the last image downloaded */
  std::uint32_t image_type = 0;
  unsigned refused_downloads = 0;
};

struct Command {
  std::uint32_t board = 0;
  std::vector<std::uint8_t> bytes; /* as received */
  std::uint32_t reply_room = 0;    /* the reply size the caller gave */
  /* Word n as a little-endian word (0 past the end). */
  std::uint32_t Word(unsigned n) const;
};

/* The sender: 0 with the reply written, else the exchange failed. */
int Send(std::uint32_t board, const void* command, std::uint32_t commandBytes, void* reply,
         std::uint32_t* replyBytes);

/* The state of the board's ASIC (the board must exist). */
AsicState& StateOf(std::uint32_t board);

std::vector<Command> Journal();
void ClearJournal();

/* The commands journaled with a given code (a little-endian word 0). */
std::vector<Command> Sent(std::uint32_t code);

}  // namespace sim::fc::obrenne

#endif
